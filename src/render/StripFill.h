// Filling the rows of one terrain strip from the last drawn sample up to the new one. Used only by
// the column caster (ColumnCaster.cpp); the pixels and depth codes are those of CastColumnPlain.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "render/FrameShape.h"
#include "render/StripTarget.h"
#include "world/World.h"

namespace mirt::caster {

// W identical copies of a value, for one store across the strip.
template <int W>
struct TStripWord;
template <>
struct TStripWord<1> {
    using TPixels = uint16_t;
    using TCodes = uint8_t;
};
template <>
struct TStripWord<4> {
    using TPixels = uint64_t;
    using TCodes = uint32_t;
};
template <>
struct TStripWord<2> {
    using TPixels = uint32_t;
    using TCodes = uint16_t;
};

template <int W>
inline typename TStripWord<W>::TPixels Repeat16(uint16_t v) {
    using TPixels = typename TStripWord<W>::TPixels;
    if constexpr (W == 1) {
        return v;
    } else {
        TPixels ones = static_cast<TPixels>(W == 4 ? 0x0001000100010001ull : 0x00010001ull);
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__) || defined(__aarch64__))
        // One multiplication per row; left to itself the compiler spells it out in shifts and
        // adds, three instructions for two copies and six for four.
        asm("" : "+r"(ones));
#endif
        return static_cast<TPixels>(v) * ones;
    }
}

template <int W>
inline typename TStripWord<W>::TCodes Repeat8(uint8_t v) {
    return static_cast<typename TStripWord<W>::TCodes>(v * (W == 4   ? 0x01010101u
                                                            : W == 2 ? 0x0101u
                                                                     : 1u));
}

// The blend step of a fill n rows high, 2097152 / n - 1, for every height a frame can have: a
// load from a small table instead of a division, whose latency every fill would wait for.
constexpr int32_t TallestFill = FrameHeight * MaxDetail;
inline constexpr std::array<uint32_t, TallestFill + 1> FillBlendSteps = [] {
    std::array<uint32_t, TallestFill + 1> steps{};
    for (int32_t n = 1; n <= TallestFill; ++n)
        steps[n] = 2097152u / static_cast<uint32_t>(n) - 1u;
    return steps;
}();

// Fills rows top - 1 up to row of the strip, bottom first (see CastColumnPlain). The pixels go
// two rows a step and the depth codes four, since fills are short and their loop exits
// unpredictable. A strip W columns wide takes W / TTarget::Spread entries of the target's rows.
template <int W, class TTarget>
[[gnu::always_inline]] inline void FillStrip(const TTarget& target, int32_t column, int32_t top,
                                             int32_t row, uint8_t prevColour, int32_t prevFog,
                                             uint8_t colour, int32_t fog, uint8_t depth) {
    constexpr int Copies = W / TTarget::Spread;
    const int32_t n = top - row;
    const uint32_t stepC = FillBlendSteps[n];
    const uint16_t* blend = BlendColor16[prevColour][colour];

    const int32_t stride = target.Stride;
    uint8_t* code = target.CodesAt(top - 1, column);
    const typename TStripWord<Copies>::TCodes codes = Repeat8<Copies>(depth);
    int32_t k = n;
    for (; k >= 4; k -= 4, code -= 4 * stride)
        for (int r = 0; r < 4; ++r)
            std::memcpy(code - r * stride, &codes, sizeof codes);
    for (; k > 0; --k, code -= stride)
        std::memcpy(code, &codes, sizeof codes);

    uint16_t* out = target.PixelsAt(top - 1, column);
    const auto store = [](uint16_t* at, uint16_t pixel) {
        const typename TStripWord<Copies>::TPixels pixels = Repeat16<Copies>(pixel);
        std::memcpy(at, &pixels, sizeof pixels);
    };
    // Row k of the fill (0 at the bottom) takes blend step ((k + 1) * stepC) >> 16.
    const auto fill = [&](auto pixelAt) {
        uint32_t posC = stepC;
        int32_t left = n;
        if (left & 1) {
            store(out, pixelAt(posC, 0));
            posC += stepC;
            out -= stride;
            --left;
        }
        for (int32_t fillRow = (n & 1); left > 0; left -= 2, fillRow += 2) {
            store(out, pixelAt(posC, fillRow));
            store(out - stride, pixelAt(posC + stepC, fillRow + 1));
            posC += 2 * stepC;
            out -= 2 * stride;
        }
    };
    // Most strips keep one fog level from bottom to top (the fog step is then 0, as any
    // difference of levels times 65536 exceeds the row count), and near ones have none at all:
    // level 0 is the identity, so the clear strips skip the fog lookup.
    if (fog == prevFog) {
        const uint16_t* fogged = FogTable[fog];
        if (fog == 0)
            fill([&](uint32_t posC, int32_t) { return blend[posC >> 16]; });
        else
            fill([&](uint32_t posC, int32_t) { return fogged[blend[posC >> 16]]; });
        return;
    }
    const int32_t stepF = (fog - prevFog) * 65536 / n;
    const int32_t firstF = prevFog * 65536;
    fill([&](uint32_t posC, int32_t k) {
        return FogTable[(firstF + k * stepF) >> 16][blend[posC >> 16]];
    });
}

} // namespace mirt::caster
