// Terrain strips cast over small synthetic maps: fills, hiding, step-back, carried samples, stops.
#include <array>
#include <cstdint>

#include <gtest/gtest.h>

#include "render/ColumnCaster.h"
#include "world/World.h"

namespace mirt {
namespace {

// Tables that let a test read back what each pixel was made of: BlendColor16 encodes the two
// palette entries (below 8) and the step, FogTable puts the level on top.
struct TPixel {
    int Fog;
    int From;
    int To;
    int Step;
};

TPixel Decode(uint16_t pixel) {
    return {pixel >> 11, (pixel >> 8) & 7, (pixel >> 5) & 7, pixel & 31};
}

// The ray runs along +X through map row 128 from x = 0.25; sample i lies at distance (i + 1) / 256,
// on the corner of column 65 + i, so it reads exactly that texel's height and colour.
constexpr float StartX = 0.25f;
constexpr float StartY = 0.5f;
constexpr int MapRow = 128;

int SampleColumn(int i) {
    return 65 + i;
}

std::array<float, DistanceSamples> TexelSteps() {
    std::array<float, DistanceSamples> d{};
    for (int i = 0; i < DistanceSamples; ++i)
        d[i] = (i + 1) / 256.0f;
    return d;
}

// Flat ground at height byte 128 (0.0625, above the haze) with the eye 1/256 above it, colour 3,
// no fish-eye. With ProjectionScale 64 sample i projects to row 190 + 64 / (i + 1).
void PrepareFlatWorld() {
    ResetWorld();
    for (int a = 0; a < PaletteSize; ++a)
        for (int b = 0; b < PaletteSize; ++b)
            for (int t = 0; t < BlendSteps; ++t) {
                BlendIndex[a][b][t] = static_cast<uint8_t>(t < 16 ? a : b);
                BlendColor16[a][b][t] = static_cast<uint16_t>(((a & 7) << 8) | ((b & 7) << 5) | t);
            }
    for (int n = 0; n < FogLevels; ++n)
        for (int c = 0; c < 2048; ++c)
            FogTable[n][c] = static_cast<uint16_t>((n << 11) | c);
    for (auto& row : HeightMap)
        for (uint8_t& h : row)
            h = 128;
    for (auto& row : ColorMap)
        for (uint8_t& c : row)
            c = 3;
    for (int32_t& top : ColumnTop)
        top = FrameHeight;
    CameraZ = 17.0f / 256;
    CameraHeading = 0.0f;
    ProjectionScale = 64.0f;
}

void SetTexel(int column, uint8_t height, uint8_t colour) {
    for (int r = 0; r < MapSize; ++r)
        HeightMap[r][column] = height;
    ColorMap[MapRow][column] = colour;
}

struct TRowCheck {
    int Row;
    int Depth;
    TPixel Pixel;
};

void ExpectRows(int column, int width, std::initializer_list<TRowCheck> checks) {
    for (const TRowCheck& c : checks) {
        for (int x = column; x < column + width; ++x) {
            SCOPED_TRACE(testing::Message() << "row " << c.Row << " column " << x);
            EXPECT_EQ(DepthBuffer[c.Row][x], c.Depth);
            const TPixel p = Decode(FrameBuffer[c.Row][x]);
            EXPECT_EQ(p.Fog, c.Pixel.Fog);
            EXPECT_EQ(p.From, c.Pixel.From);
            EXPECT_EQ(p.To, c.Pixel.To);
            EXPECT_EQ(p.Step, c.Pixel.Step);
        }
    }
}

// Every strip case runs on the fast caster (on the path this processor takes and on the scalar
// path) and on the plain one.
using TCaster = void (*)(int32_t, const float*, float, float, float, int32_t, float, int32_t,
                         float);

// The fast caster held to its scalar sampling path.
void CastColumnScalar(int32_t column, const float* distances, float originX, float originY,
                      float rayAngle, int32_t startIndex, float distanceLimit, int32_t passShift,
                      float linearAngle) {
    const bool batched = BatchedSamplingInUse();
    UseBatchedSampling(false);
    CastColumn(column, distances, originX, originY, rayAngle, startIndex, distanceLimit, passShift,
               linearAngle);
    UseBatchedSampling(batched);
}

// Casts near-pass strips (4 columns) with no fish-eye unless a case sets PassShift to 1.
class CastStrip : public testing::TestWithParam<TCaster> {
protected:
    void Cast(int32_t column, const float* distances, float originX, float originY, float rayAngle,
              int32_t startIndex, float distanceLimit) {
        GetParam()(column, distances, originX, originY, rayAngle, startIndex, distanceLimit,
                   PassShift, 0.0f);
    }
    int32_t PassShift = 2;
};

INSTANTIATE_TEST_SUITE_P(FastAndPlain, CastStrip,
                         testing::Values(&CastColumn, &CastColumnScalar, &CastColumnPlain));

TEST_P(CastStrip, FlatGroundFillsBottomUpWithBlendStepsAndDepthCodes) {
    PrepareFlatWorld();
    const auto d = TexelSteps();
    Cast(100, d.data(), StartX, StartY, 0.0f, 0, 100.0f);
    ExpectRows(100, 4,
               {
                   {379, 255, {0, 3, 3, 0}},  // sample 0 at row 254, blended with itself
                   {254, 255, {0, 3, 3, 31}}, //
                   {253, 254, {0, 3, 3, 0}},  // sample 1 at row 222: a 32-row fill
                   {238, 254, {0, 3, 3, 15}}, //
                   {222, 254, {0, 3, 3, 31}}, //
                   {197, 247, {0, 3, 3, 31}}, // sample 8 one row above sample 7: step 31
                   {190, 128, {2, 3, 3, 31}}, // sample 127: m = -0.5 rounds to 0, the horizon
               });
    for (int x = 100; x < 104; ++x) {
        EXPECT_EQ(ColumnTop[x], 190);
        EXPECT_EQ(DepthBuffer[189][x], 0);
        EXPECT_EQ(ColumnColor[x], 0); // the samples after the horizon row were hidden
        EXPECT_EQ(ColumnFog[x], 2);
    }
    for (int y = 0; y < FrameHeight; ++y) {
        EXPECT_EQ(DepthBuffer[y][99], 0);
        EXPECT_EQ(DepthBuffer[y][104], 0);
    }
}

TEST_P(CastStrip, WallHidesWhatLiesBehindAndTheStripStepsBackAfterIt) {
    PrepareFlatWorld();
    SetTexel(SampleColumn(9), 160, 5); // row 171
    for (int i = 28; i <= 33; ++i)
        SetTexel(SampleColumn(i), 255, 6); // sample 28 at row 157, 29 at 158
    const auto d = TexelSteps();
    Cast(100, d.data(), StartX, StartY, 0.0f, 0, 100.0f);
    // Samples 10..27 are hidden and skipped; 29 is the first visible one met, so the strip steps
    // back, re-samples 27 as the previous sample and draws 28 from it.
    ExpectRows(100, 4,
               {
                   {196, 246, {0, 3, 5, 1}}, // 26 rows: the bottom one already at step 1
                   {171, 246, {0, 3, 5, 31}},
                   {170, 227, {0, 3, 6, 2}}, // 14 rows
                   {157, 227, {0, 3, 6, 31}},
               });
    for (int x = 100; x < 104; ++x) {
        EXPECT_EQ(ColumnTop[x], 157);
        EXPECT_EQ(DepthBuffer[156][x], 0);
        EXPECT_EQ(ColumnColor[x], 0);
    }
}

TEST_P(CastStrip, SampleAboveTheFrameFillsToRowZeroAndHidesTheRest) {
    PrepareFlatWorld();
    SetTexel(SampleColumn(1), 255, 5); // m = 476
    const auto d = TexelSteps();
    Cast(100, d.data(), StartX, StartY, 0.0f, 0, 100.0f);
    ExpectRows(100, 4, {{253, 254, {0, 3, 5, 0}}, {0, 254, {0, 3, 5, 31}}});
    for (int x = 100; x < 104; ++x) {
        EXPECT_EQ(ColumnTop[x], 0);
        EXPECT_EQ(ColumnColor[x], 0);
    }
}

TEST_P(CastStrip, StripAlreadyFullDrawsNothingButDropsTheCarriedColour) {
    PrepareFlatWorld();
    for (int x = 100; x < 104; ++x) {
        ColumnTop[x] = 0;
        ColumnColor[x] = 7;
    }
    const auto d = TexelSteps();
    Cast(100, d.data(), StartX, StartY, 0.0f, 0, 100.0f);
    for (int y = 0; y < FrameHeight; ++y)
        for (int x = 100; x < 104; ++x)
            ASSERT_EQ(DepthBuffer[y][x], 0) << y;
    for (int x = 100; x < 104; ++x) {
        EXPECT_EQ(ColumnTop[x], 0);
        EXPECT_EQ(ColumnColor[x], 0);
    }
}

// Far pass at sample 40 (row 192) over a strip whose top the near pass left at `Top`.
TEST_P(CastStrip, FarPassBlendsFromTheCarriedSample) {
    struct TCase {
        uint8_t CarriedColour;
        int32_t CarriedFog;
        int32_t Top;
        std::initializer_list<TRowCheck> Rows;
    };
    const TCase cases[] = {
        {5, 20, 193, {{192, 215, {20, 5, 3, 31}}}}, // one row: previous fog
        {5,
         20,
         224,
         {{223, 215, {20, 5, 3, 0}}, // 32 rows from fog 20 to 0
          {222, 215, {19, 5, 3, 1}},
          {207, 215, {10, 5, 3, 16}},
          {192, 215, {0, 5, 3, 31}}}},
        {0, 20, 193, {{192, 215, {0, 3, 3, 31}}}}, // nothing carried: sampled afresh
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(testing::Message() << int{t.CarriedColour} << " top " << t.Top);
        PrepareFlatWorld();
        PassShift = 1;
        for (int x = 200; x < 202; ++x) {
            ColumnTop[x] = t.Top;
            ColumnColor[x] = t.CarriedColour;
            ColumnFog[x] = t.CarriedFog;
        }
        const auto d = TexelSteps();
        Cast(200, d.data(), StartX, StartY, 0.0f, 40, 100.0f);
        ExpectRows(200, 2, t.Rows);
        EXPECT_EQ(DepthBuffer[192][199], 0);
        EXPECT_EQ(DepthBuffer[192][202], 0);
    }
}

TEST_P(CastStrip, NearPassColourZeroMakesTheFarPassSampleAfresh) {
    struct TCase {
        uint8_t NearColour;
        int ExpectedFrom;
    };
    for (const TCase& t : {TCase{0, 4}, TCase{2, 2}}) {
        SCOPED_TRACE(int{t.NearColour});
        PrepareFlatWorld();
        PassShift = 2;
        for (int i = 0; i < DistanceSamples; ++i)
            ColorMap[MapRow][(SampleColumn(i)) & 255] = i < 3 ? t.NearColour : 4;
        const auto d = TexelSteps();
        // The near pass ends on sample 2 (row 211), the first beyond the limit, drawn.
        Cast(100, d.data(), StartX, StartY, 0.0f, 0, d[1]);
        for (int x = 100; x < 104; ++x) {
            EXPECT_EQ(ColumnTop[x], 211);
            EXPECT_EQ(ColumnColor[x], t.NearColour);
        }
        PassShift = 1;
        Cast(102, d.data(), StartX, StartY, 0.0f, 40, 100.0f);
        ExpectRows(102, 2, {{210, 215, {0, t.ExpectedFrom, 4, 1}}}); // 19 rows
    }
}

TEST_P(CastStrip, StopsAfterTheFirstSamplePastTheLimitOrPastNineTenths) {
    // Eye far above flat ground: every sample from 0.85 on is visible, ten rows apart.
    std::array<float, DistanceSamples> d{};
    for (int i = 0; i < DistanceSamples; ++i)
        d[i] = static_cast<float>((85 + 5 * i) / 100.0); // d[1] is 0.9 as a float, below 0.9
    struct TCase {
        float Limit;
        int32_t Top;
    };
    const TCase cases[] = {
        {100.0f, 358}, // 0.95 is past 0.9: drawn, then the end
        {0.87f, 368},  // 0.9 is past the limit
        {0.85f, 368},  // equal is not past
        {0.84f, 380},  // the first test already fails: nothing drawn
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Limit);
        PrepareFlatWorld();
        ProjectionScale = 40960.0f; // sample at distance d projects to 190 + 160 / d
        Cast(100, d.data(), StartX, StartY, 0.0f, 0, t.Limit);
        EXPECT_EQ(ColumnTop[100], t.Top);
        EXPECT_EQ(DepthBuffer[t.Top - 1][100], 0);
    }
}

TEST_P(CastStrip, NegativePositionsWrapButTheCarriedSampleDoesNot) {
    // One sample at distance 1 (past 0.9). From x = -0.25 - 0.5/256 the sample wraps to texel
    // 191.5, between heights 100 and 200; unwrapped it would extrapolate from texels 192 and 193.
    std::array<float, DistanceSamples> d{};
    for (int i = 0; i < DistanceSamples; ++i)
        d[i] = 1.0f + static_cast<float>(i);
    for (float origin : {-1.251953125f, -2.251953125f}) {
        SCOPED_TRACE(origin);
        PrepareFlatWorld();
        for (auto& row : HeightMap)
            for (uint8_t& h : row)
                h = 0;
        SetTexel(191, 100, 1);
        SetTexel(192, 200, 2);
        SetTexel(193, 0, 3);
        CameraZ = 0.0f;
        ProjectionScale = 256.0f; // m = 150 / 8 = 18.75
        Cast(100, d.data(), origin, StartY, 0.0f, 0, 100.0f);
        EXPECT_EQ(ColumnTop[100], 171);
        // The carried colour blends texel 192 halfway toward 193; the sample 191 toward 192.
        const TPixel p = Decode(FrameBuffer[171][100]);
        EXPECT_EQ(p.From, 3);
        EXPECT_EQ(p.To, 2);
    }
}

} // namespace
} // namespace mirt
