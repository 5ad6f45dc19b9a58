// Casting one terrain strip fast: the plain caster's steps, specialised on the strip width.
//
// Results are bit for bit those of CastColumnPlain; only the shape of the work differs. The strip
// width is a template constant, so the fill writes a strip row and the column state with one
// store each, and the projection is rounded without a library call.
#include "render/ColumnCaster.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "terrain/Samplers.h"
#include "world/World.h"

namespace mirt {

namespace {

constexpr int32_t LastSample = DistanceSamples - 1;
constexpr double FarthestDistance = 0.9;
constexpr double DenseSkipDistance = 0.07;
// No height byte exceeds 255, so no terrain stands above this anywhere on any map.
constexpr double HighestTerrain = 255.0 / 2048.0;

// Nearest integer, halves to even, as std::lrint does in the default rounding mode; the SSE2
// conversion rounds by that same mode, inline. |v| stays far below 2^31 for any projected row.
inline int32_t RoundHalfEven(double v) {
#if defined(__SSE2__)
    return _mm_cvtsd_si32(_mm_set_sd(v));
#else
    return static_cast<int32_t>(std::lrint(v));
#endif
}

inline float RayPosition(double origin, double step, float d) {
    return static_cast<float>(origin + step * static_cast<double>(d));
}

// Into [0, 1]; see CastColumnPlain. The usual position is inside already.
inline float WrapCoordinate(float x) {
    if (x >= 0.0f && x <= 1.0f)
        return x;
    while (x < 0.0f)
        x += 1.0f;
    while (x > 1.0f)
        x -= 1.0f;
    return x;
}

// W identical copies of a value, for one store across the strip.
template <int W>
struct TStripWord;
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
    return static_cast<typename TStripWord<W>::TPixels>(v) *
           static_cast<typename TStripWord<W>::TPixels>(W == 4 ? 0x0001000100010001ull
                                                               : 0x00010001ull);
}

template <int W>
inline typename TStripWord<W>::TCodes Repeat8(uint8_t v) {
    return static_cast<typename TStripWord<W>::TCodes>(v * (W == 4 ? 0x01010101u : 0x0101u));
}

template <int W>
inline void FillStrip(int32_t column, int32_t top, int32_t row, uint8_t prevColour, int32_t prevFog,
                      uint8_t colour, int32_t fog, uint8_t depth) {
    const int32_t n = top - row;
    const uint32_t stepC = 2097152u / static_cast<uint32_t>(n) - 1u;
    uint32_t posC = stepC;
    const uint16_t* blend = BlendColor16[prevColour][colour];
    const typename TStripWord<W>::TCodes codes = Repeat8<W>(depth);
    uint16_t* out = &FrameBuffer[top - 1][column];
    uint8_t* code = &DepthBuffer[top - 1][column];
    const auto store = [&](uint16_t pixel) {
        const typename TStripWord<W>::TPixels pixels = Repeat16<W>(pixel);
        std::memcpy(out, &pixels, sizeof pixels);
        std::memcpy(code, &codes, sizeof codes);
        out -= FrameWidth;
        code -= FrameWidth;
        posC += stepC;
    };
    // Most strips keep one fog level from bottom to top (the fog step is then 0, as any
    // difference of levels times 65536 exceeds the row count), and near ones have none at all:
    // level 0 is the identity, so the clear strips skip the fog lookup.
    if (fog == prevFog) {
        const uint16_t* fogged = FogTable[fog];
        if (fog == 0) {
            for (int32_t k = 0; k < n; ++k)
                store(blend[posC >> 16]);
        } else {
            for (int32_t k = 0; k < n; ++k)
                store(fogged[blend[posC >> 16]]);
        }
        return;
    }
    const int32_t stepF = (fog - prevFog) * 65536 / n;
    int32_t posF = prevFog * 65536;
    for (int32_t k = 0; k < n; ++k) {
        store(FogTable[posF >> 16][blend[posC >> 16]]);
        posF += stepF;
    }
}

template <int W>
void CastStrip(int32_t Column, const float* Distances, float OriginX, float OriginY, float RayAngle,
               int32_t StartIndex, float DistanceLimit, float LinearAngle) {
    const float fishEye = static_cast<float>(
        1.0 / std::cos(static_cast<double>(CameraHeading) - static_cast<double>(LinearAngle)));
    const double c = static_cast<float>(std::cos(static_cast<double>(RayAngle)));
    const double s = static_cast<float>(std::sin(static_cast<double>(RayAngle)));
    const double originX = OriginX;
    const double originY = OriginY;
    const double eye = CameraZ;
    const double scale = ProjectionScale;
    const double factor = fishEye;

    int32_t top = ColumnTop[Column];
    bool resample = false;
    int32_t i = StartIndex;
    float d = Distances[i];

    uint8_t colour;
    int32_t fog;
    auto takeCarried = [&] {
        const float x = RayPosition(originX, c, d);
        const float y = RayPosition(originY, s, d);
        colour = SampleColor(x, y);
        fog = FogLevel(d, SampleHeight(x, y));
    };
    if (StartIndex == 0 || ColumnColor[Column] == 0) {
        takeCarried();
    } else {
        colour = ColumnColor[Column];
        fog = ColumnFog[Column];
    }

    while (i <= LastSample && d <= DistanceLimit) {
        d = Distances[i];
        const float x = WrapCoordinate(RayPosition(originX, c, d));
        const float y = WrapCoordinate(RayPosition(originY, s, d));
        const float h = SampleHeight(x, y);
        const double m = (static_cast<double>(h) - eye) * scale / static_cast<double>(d) * factor;
        int32_t row = HorizonRow - RoundHalfEven(m);
        if (row < 0)
            row = 0;
        if (row >= top) {
            i += d <= DenseSkipDistance ? 2 : 1;
            resample = true;
            std::memset(&ColumnColor[Column], 0, W);
            // Farther samples of the highest possible terrain project no higher than this one
            // (and terrain at or below the eye never above the horizon). Once even that is
            // hidden, every later sample is too: they would only be skipped, so stop here.
            const double highest = (HighestTerrain - eye) * scale / static_cast<double>(d) * factor;
            const int32_t highestRow =
                highest > 0.0 ? HorizonRow - RoundHalfEven(highest) : HorizonRow;
            if (highestRow >= top)
                break;
        } else if (resample) {
            resample = false;
            d = Distances[i - 2];
            i -= 1;
            takeCarried();
            continue;
        } else {
            const uint8_t prevColour = colour;
            const int32_t prevFog = fog;
            colour = SampleColor(x, y);
            fog = FogLevel(d, h);
            FillStrip<W>(Column, top, row, prevColour, prevFog, colour, fog,
                         static_cast<uint8_t>(255 - i));
            for (int32_t w = 0; w < W; ++w) {
                ColumnTop[Column + w] = row;
                ColumnFog[Column + w] = fog;
            }
            if constexpr (W == 4)
                std::memset(&ColumnColor[Column], colour, W);
            top = row;
        }
        if (d > FarthestDistance)
            break;
        ++i;
    }
}

} // namespace

void CastColumn(int32_t Column, const float* Distances, float OriginX, float OriginY,
                float RayAngle, int32_t StartIndex, float DistanceLimit, int32_t PassShift,
                float LinearAngle) {
    if (PassShift == 2)
        CastStrip<4>(Column, Distances, OriginX, OriginY, RayAngle, StartIndex, DistanceLimit,
                     LinearAngle);
    else
        CastStrip<2>(Column, Distances, OriginX, OriginY, RayAngle, StartIndex, DistanceLimit,
                     LinearAngle);
}

} // namespace mirt
