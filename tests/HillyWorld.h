// A hilly test world with colour tables whose entries all differ, shared by the caster tests.
#pragma once

#include <cmath>
#include <cstdint>

#include "render/DistanceTable.h"
#include "terrain/Samplers.h"
#include "world/World.h"

namespace mirt {

inline uint32_t Hash(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7FEB352Du;
    v ^= v >> 15;
    v *= 0x846CA68Bu;
    return v ^ (v >> 16);
}

// Rolling periodic hills with a little grain, colours that follow height with some noise, and
// colour tables whose entries all differ, so any wrong lookup changes the picture. A larger gain
// cuts the hills off at height byte 255, the highest terrain there can be.
inline void BuildHillyWorld(double gain = 255) {
    ResetWorld();
    const double tau = 6.283185307179586;
    for (int r = 0; r < MapSize; ++r)
        for (int c = 0; c < MapSize; ++c) {
            const double u = c / 256.0;
            const double v = r / 256.0;
            const double h = 0.5 + 0.25 * std::sin(tau * 3 * u) * std::cos(tau * 2 * v) +
                             0.15 * std::sin(tau * (7 * u + 5 * v)) +
                             0.05 * ((Hash(r * 256 + c) & 255) / 255.0 - 0.5);
            const int height = static_cast<int>(h * gain);
            HeightMap[r][c] = static_cast<uint8_t>(height < 0 ? 0 : (height > 255 ? 255 : height));
            ColorMap[r][c] =
                static_cast<uint8_t>((HeightMap[r][c] / 2 + (Hash(r ^ c << 8) & 7)) & 127);
        }
    for (int a = 0; a < PaletteSize; ++a)
        for (int b = 0; b < PaletteSize; ++b)
            for (int t = 0; t < BlendSteps; ++t) {
                const uint32_t e = (a * 128u + b) * 32u + t;
                BlendIndex[a][b][t] = static_cast<uint8_t>((a * (31 - t) + b * (t + 1)) / 32);
                BlendColor16[a][b][t] = static_cast<uint16_t>(Hash(e));
            }
    for (int n = 0; n < FogLevels; ++n)
        for (int c = 0; c < ColorCount; ++c)
            FogTable[n][c] = static_cast<uint16_t>(n == 0 ? c : Hash(n * 65536u + c));
    // A sky whose pixels all differ, so that a sky drawn out of place shows too.
    for (int r = 0; r < SkyHeight; ++r)
        for (int c = 0; c < SkyWidth; ++c)
            SkyImage[r][c] = static_cast<uint16_t>(Hash(0x51u << 20 | r << 10 | c));
    FogColor16 = 0x738E;
    RandomState = 12;
    for (int i = 0; i < 32; ++i)
        UniformRandom();
    BuildDistanceTable(UniformRandom);
}

// A repeatable stream of numbers in [0, 1) for placing eyes over the hilly world.
struct TEyeStream {
    uint32_t Seed;
    double Next() { return (Seed = Hash(Seed + 0x9E3779B9u)) / 4294967296.0; }
};

// The game's fields of view with their projection scales, in turn by view number.
inline void UseFieldOfView(int view) {
    constexpr float fieldsOfView[][2] = {{1.5707964f, 320.0f},
                                         {1.4279966f, 369.29968f},
                                         {1.0471976f, 554.25623f},
                                         {0.5235988f, 1194.2562f}};
    FieldOfView = fieldsOfView[view % 4][0];
    ProjectionScale = fieldsOfView[view % 4][1];
}

// A random eye, low or high, on or a little off the map, looking any way.
inline void PlaceRandomEye(TEyeStream& eyes, int view) {
    CameraX = static_cast<float>(eyes.Next() * 1.4 - 0.2);
    CameraY = static_cast<float>(eyes.Next() * 1.4 - 0.2);
    CameraZ = static_cast<float>(SampleHeight(CameraX, CameraY) + 0.001 +
                                 eyes.Next() * eyes.Next() * 0.2);
    CameraHeading = static_cast<float>(eyes.Next() * 20.0 - 10.0);
    UseFieldOfView(view);
}

} // namespace mirt
