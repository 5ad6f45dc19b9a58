// Terrain height, palette-space colour and fog level at any map point, for every terrain sample.
//
// X runs along the map columns and Y along the rows; 1.0 spans the 256 texels. All three read the
// world's maps and CameraZ only and keep no state. They run for every sample of every strip, so
// they are inline, straight-line and allocation-free. Each expression is evaluated in double and
// rounded to float exactly where a value is kept as a float; the casts mark those places.
#pragma once

#include <cstdint>

#include "world/World.h"

namespace mirt {

// Top of the ground haze. Held in double: no float height equals it, so the clipped cases below
// never divide zero by zero.
constexpr double HazeTop = 0.045;
// The haze top where it stands as an end height of the clipped sight line: rounded to a float.
constexpr double HazeTopSingle = static_cast<double>(0.045f);
constexpr int32_t MaxFogLevel = FogLevels - 1;

// Bilinear height in map height units (a byte h stands for h / 2048). The fraction is taken
// against the truncated coordinate, so below 0 it is negative and the result extrapolates from
// texels iu and iu + 1 instead of interpolating. The map repeats in both directions.
inline float SampleHeight(float x, float y) {
    // Scaling by a power of two and taking the fraction are exact in float, so single precision
    // gives the same texel and fraction as double here.
    const float u = x * 256.0f;
    const int32_t iu = static_cast<int32_t>(u);
    const float fu = u - static_cast<float>(iu);
    const float v = y * 256.0f;
    const int32_t iv = static_cast<int32_t>(v);
    const float fv = v - static_cast<float>(iv);
    const int32_t x0 = iu & 255;
    const int32_t x1 = (x0 + 1) & 255;
    const int32_t y0 = iv & 255;
    const int32_t y1 = (y0 + 1) & 255;
    const float top = static_cast<float>(HeightMap[y0][x1] * static_cast<double>(fu) +
                                         (1.0 - static_cast<double>(fu)) * HeightMap[y0][x0]);
    const float bottom = static_cast<float>(HeightMap[y1][x1] * static_cast<double>(fu) +
                                            (1.0 - static_cast<double>(fu)) * HeightMap[y1][x0]);
    return static_cast<float>((bottom * static_cast<double>(fv) +
                               (1.0 - static_cast<double>(fv)) * static_cast<double>(top)) *
                              0.00048828125);
}

// Palette index blended in 32 steps per texel, first along Y in both columns, then along X. The
// colour map does not repeat: a neighbour beyond the last row or column is the base texel itself,
// while the masks still wrap the coordinate (x = 1.0 lands on column 0).
inline uint8_t SampleColor(float x, float y) {
    // Products with powers of two are exact in float.
    const int32_t fx = static_cast<int32_t>(x * 8192.0f) & 31;
    const int32_t fy = static_cast<int32_t>(y * 8192.0f) & 31;
    const int32_t cx = static_cast<int32_t>(x * 256.0f) & 255;
    const int32_t cy = static_cast<int32_t>(y * 256.0f) & 255;
    // Offsets from the base texel; 0 where the neighbour falls back to the base texel. The
    // diagonal one needs both a right and a lower neighbour.
    const int32_t right = cx < 255 ? 1 : 0;
    const int32_t down = cy < 255 ? MapSize : 0;
    const int32_t diagonal = (cx < 255 && cy < 255) ? MapSize + 1 : 0;
    const uint8_t* base = &ColorMap[cy][cx];
    const uint8_t c00 = base[0];
    const uint8_t c01 = base[right];
    const uint8_t c10 = base[down];
    const uint8_t c11 = base[diagonal];
    const uint8_t left = BlendIndex[c00][c10][fy];
    const uint8_t rightColor = BlendIndex[c01][c11][fy];
    return BlendIndex[left][rightColor][fx];
}

// Fog level 0..23 of a point at `distance` along the view and at `height`: the ground haze that
// the sight line from the eye (at CameraZ) crosses below HazeTop, plus a far fog that starts at
// distance 0.45 and reaches one full unit at 0.9.
inline int32_t FogLevel(float distance, float height) {
    const double eye = CameraZ;
    const double h = height;
    const double d = distance;
    float covered; // length of the sight line inside the haze layer
    double nearEnd;
    double farEnd;
    if (eye < HazeTop) {
        nearEnd = eye;
        if (h < HazeTop) {
            covered = distance;
            farEnd = h;
        } else {
            covered = static_cast<float>((eye - HazeTop) * d / (eye - h));
            farEnd = HazeTopSingle;
        }
    } else {
        nearEnd = HazeTopSingle;
        if (h <= HazeTop) {
            covered = static_cast<float>((HazeTop - h) * d / (eye - h));
            farEnd = h;
        } else {
            covered = 0.0f;
            farEnd = HazeTopSingle;
        }
    }
    const double nearDepth = HazeTop - nearEnd;
    const double farDepth = HazeTop - farEnd;
    float fog = static_cast<float>((nearDepth * nearDepth + farDepth * farDepth) *
                                   static_cast<double>(covered) * 3000.0);
    if (2.0 * d > 0.9)
        fog = static_cast<float>(static_cast<double>(fog) + 1.0 - (0.9 - d) * 2.0 / 0.9);
    const int32_t level = static_cast<int32_t>(23.0 * static_cast<double>(fog));
    return level > MaxFogLevel ? MaxFogLevel : level;
}

} // namespace mirt
