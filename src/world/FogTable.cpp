// The fog table, built from three small per-level channel tables.
#include "world/FogTable.h"

#include <cstdint>

#include "world/World.h"

namespace mirt {

namespace {

// A channel field widened to 8 bits by a plain shift, moved level/24 of the way toward the fog
// channel and narrowed back. The rounding term is 11, so an exact half rounds down.
uint16_t FadeChannel(int wide, int level, int fog, int narrowShift, int fieldShift) {
    const int faded = (wide * (FogLevels - level) + level * fog + 11) / FogLevels;
    return static_cast<uint16_t>(static_cast<unsigned>(faded) >> narrowShift << fieldShift);
}

} // namespace

void BuildFogTable(int red, int green, int blue) {
    FogColor16 = static_cast<uint16_t>((static_cast<unsigned>(red) >> 3 << 11) +
                                       (static_cast<unsigned>(green) >> 2 << 5) +
                                       (static_cast<unsigned>(blue) >> 3));
    // Each channel already in its RGB565 bit position, so a colour is three lookups ored.
    static uint16_t RedFog[FogLevels][32];
    static uint16_t GreenFog[FogLevels][64];
    static uint16_t BlueFog[FogLevels][32];
    for (int n = 0; n < FogLevels; ++n) {
        for (int j = 0; j < 32; ++j) {
            RedFog[n][j] = FadeChannel(8 * j, n, red, 3, 11);
            BlueFog[n][j] = FadeChannel(8 * j, n, blue, 3, 0);
        }
        for (int j = 0; j < 64; ++j)
            GreenFog[n][j] = FadeChannel(4 * j, n, green, 2, 5);
    }
    for (int n = 0; n < FogLevels; ++n)
        for (int c = 0; c < ColorCount; ++c)
            FogTable[n][c] = RedFog[n][c >> 11] | GreenFog[n][(c >> 5) & 63] | BlueFog[n][c & 31];
}

} // namespace mirt
