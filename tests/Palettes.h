// A realistic 128-colour palette for the blend-table tests and benchmarks.
#pragma once

#include <cstdint>
#include <random>

#include "world/BlendTables.h"

namespace mirt::testing {

// Hilly-landscape colours: a few ramps of greens, browns and greys with some noise.
inline TPalette LandscapePalette(unsigned seed) {
    std::mt19937 random(seed);
    TPalette palette;
    for (int i = 0; i < PaletteSize; ++i) {
        const int shade = 30 + (i % 32) * 7;
        const int noise = static_cast<int>(random() % 16);
        switch (i / 32) {
        case 0:
            palette[i] = {uint8_t(shade / 3 + noise), uint8_t(shade), uint8_t(shade / 4), 0};
            break;
        case 1:
            palette[i] = {uint8_t(shade), uint8_t(shade * 3 / 4), uint8_t(shade / 2 + noise), 0};
            break;
        case 2:
            palette[i] = {uint8_t(shade), uint8_t(shade), uint8_t(shade - noise), 0};
            break;
        default:
            palette[i] = {uint8_t(random()), uint8_t(random()), uint8_t(random()), 0};
        }
    }
    return palette;
}

} // namespace mirt::testing
