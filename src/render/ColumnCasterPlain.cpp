// The column caster written out step by step: the reference that the fast caster must match.
#include "render/ColumnCaster.h"

#include <cmath>

#include "terrain/Samplers.h"
#include "world/ExactMath.h"
#include "world/World.h"

namespace mirt {

namespace {

constexpr int32_t LastSample = DistanceSamples - 1;
// Beyond this distance the cast stops after the sample it has just handled.
constexpr double FarthestDistance = 0.9;
// Up to this distance hidden samples are skipped three at a time, beyond it two at a time.
constexpr double DenseSkipDistance = 0.07;

// A map position along the ray, kept as a float. c * d is exact in double.
inline float RayPosition(float origin, float step, float d) {
    return static_cast<float>(static_cast<double>(origin) +
                              static_cast<double>(step) * static_cast<double>(d));
}

// Brings a coordinate into [0, 1]; 1 itself stays. Coming down from |x| >= 1 toward 0 is exact in
// float, so only the last step can round, as it would in double.
inline float WrapCoordinate(float x) {
    while (x < 0.0f)
        x += 1.0f;
    while (x > 1.0f)
        x -= 1.0f;
    return x;
}

// Fills rows top - 1 up to row (row < top) of the strip, bottom first. Blend step and fog level
// advance in 16.16 fixed point from the previous sample (bottom) to the current one (top row).
inline void FillStrip(int32_t column, int32_t width, int32_t top, int32_t row, uint8_t prevColour,
                      int32_t prevFog, uint8_t colour, int32_t fog, uint8_t depth) {
    const int32_t n = top - row;
    const uint32_t stepC = 2097152u / static_cast<uint32_t>(n) - 1u;
    uint32_t posC = stepC;
    const int32_t stepF = (fog - prevFog) * 65536 / n;
    int32_t posF = prevFog * 65536;
    const uint16_t* blend = BlendColor16[prevColour][colour];
    for (int32_t y = top - 1; y >= row; --y) {
        const uint16_t pixel = FogTable[posF >> 16][blend[posC >> 16]];
        uint16_t* out = &FrameBuffer[y][column];
        uint8_t* code = &DepthBuffer[y][column];
        for (int32_t w = 0; w < width; ++w) {
            out[w] = pixel;
            code[w] = depth;
        }
        posC += stepC;
        posF += stepF;
    }
}

} // namespace

void CastColumnPlain(int32_t Column, const float* Distances, float OriginX, float OriginY,
                     float RayAngle, int32_t StartIndex, float DistanceLimit, int32_t PassShift,
                     float LinearAngle) {
    const int32_t width = 1 << PassShift;
    const float fishEye = static_cast<float>(
        1.0 / ExactCos(static_cast<double>(CameraHeading) - static_cast<double>(LinearAngle)));
    const float c = static_cast<float>(ExactCos(static_cast<double>(RayAngle)));
    const float s = static_cast<float>(ExactSin(static_cast<double>(RayAngle)));
    const double eye = CameraZ;
    const double scale = ProjectionScale;

    int32_t top = ColumnTop[Column];
    bool resample = false;
    int32_t i = StartIndex;
    float d = Distances[i];

    // The carried sample: the far end of the blend into the next filled rows. Taken where the ray
    // stands, without the wrap, unless the near pass left one for this column.
    uint8_t colour;
    int32_t fog;
    auto takeCarried = [&] {
        const float x = RayPosition(OriginX, c, d);
        const float y = RayPosition(OriginY, s, d);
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
        const float x = WrapCoordinate(RayPosition(OriginX, c, d));
        const float y = WrapCoordinate(RayPosition(OriginY, s, d));
        const float h = SampleHeight(x, y);
        const double m = (static_cast<double>(h) - eye) * scale / static_cast<double>(d) *
                         static_cast<double>(fishEye);
        int32_t row = HorizonRow - static_cast<int32_t>(std::lrint(m));
        if (row < 0)
            row = 0;
        if (row >= top) {
            // Hidden behind what is drawn already: skip ahead, and forget the carried colour so
            // that the far pass samples afresh.
            i += d <= DenseSkipDistance ? 2 : 1;
            resample = true;
            for (int32_t w = 0; w < width; ++w)
                ColumnColor[Column + w] = 0;
        } else if (resample) {
            // First visible sample after hidden ones: step back so that the fill up to it blends
            // from the sample just in front of it rather than from the last one drawn.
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
            FillStrip(Column, width, top, row, prevColour, prevFog, colour, fog,
                      static_cast<uint8_t>(255 - i));
            for (int32_t w = 0; w < width; ++w) {
                ColumnTop[Column + w] = row;
                ColumnFog[Column + w] = fog;
            }
            if (width == 4) {
                for (int32_t w = 0; w < width; ++w)
                    ColumnColor[Column + w] = colour;
            }
            top = row;
        }
        if (d > FarthestDistance)
            break;
        ++i;
    }
}

} // namespace mirt
