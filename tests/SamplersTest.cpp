// Terrain height, colour and fog samplers at texel corners, across the wrap and at the haze edges.
#include <cstdint>

#include <gtest/gtest.h>

#include "terrain/Samplers.h"
#include "world/World.h"

namespace mirt {
namespace {

// A height map in which neighbouring texels differ, so a wrong neighbour shows.
void FillHeights() {
    for (int r = 0; r < MapSize; ++r)
        for (int c = 0; c < MapSize; ++c)
            HeightMap[r][c] = static_cast<uint8_t>((c * 7 + r * 13) & 255);
}

TEST(SampleHeight, TexelCornersAreTheMapBytes) {
    ResetWorld();
    FillHeights();
    struct TCase {
        int Column;
        int Row;
    };
    for (const TCase& t :
         {TCase{0, 0}, TCase{1, 0}, TCase{0, 1}, TCase{255, 255}, TCase{17, 200}, TCase{128, 3}}) {
        SCOPED_TRACE(testing::Message() << t.Column << "," << t.Row);
        EXPECT_EQ(SampleHeight(t.Column / 256.0f, t.Row / 256.0f),
                  HeightMap[t.Row][t.Column] / 2048.0f);
    }
}

TEST(SampleHeight, WrapsAcrossTheLastColumnAndRow) {
    ResetWorld();
    FillHeights();
    for (float y : {0.0f, 0.3f, 0.999f}) {
        EXPECT_EQ(SampleHeight(1.0f, y), SampleHeight(0.0f, y));
        EXPECT_EQ(SampleHeight(y, 1.0f), SampleHeight(y, 0.0f));
    }
    // Halfway through the last column: columns 255 and 0 of row 0 are 249 and 0.
    EXPECT_EQ(SampleHeight(255.5f / 256, 0.0f), 124.5f / 2048);
    // Halfway through the last row of column 0: rows 255 and 0 hold 243 and 0.
    EXPECT_EQ(SampleHeight(0.0f, 255.5f / 256), 121.5f / 2048);
}

TEST(SampleHeight, NegativeCoordinatesExtrapolate) {
    ResetWorld();
    HeightMap[0][0] = 100;
    HeightMap[0][1] = 140;
    HeightMap[0][255] = 7; // would be used by an interpolation between columns 255 and 0
    // x = -0.25 texel: base column 0, fraction -0.25, so 1.25 * 100 - 0.25 * 140 = 90.
    EXPECT_EQ(SampleHeight(-0.25f / 256, 0.0f), 90.0f / 2048);
    HeightMap[1][0] = 60;
    // Along Y likewise: 1.5 * 100 - 0.5 * 60 = 120.
    EXPECT_EQ(SampleHeight(0.0f, -0.5f / 256), 120.0f / 2048);
}

// BlendIndex that names its own step: a blend of a toward b at step t is a when t < 16, else b.
// Sampling then shows which texels and which steps were used.
void FillStepBlend() {
    for (int a = 0; a < PaletteSize; ++a)
        for (int b = 0; b < PaletteSize; ++b)
            for (int t = 0; t < BlendSteps; ++t)
                BlendIndex[a][b][t] = static_cast<uint8_t>(t < 16 ? a : b);
}

TEST(SampleColor, PicksTexelsAndStepsByTheNeighbourRule) {
    ResetWorld();
    FillStepBlend();
    for (int r = 0; r < MapSize; ++r)
        for (int c = 0; c < MapSize; ++c)
            ColorMap[r][c] = static_cast<uint8_t>((c + 3 * r) % 128);
    ColorMap[10][20] = 1;
    ColorMap[10][21] = 2;
    ColorMap[11][20] = 3;
    ColorMap[11][21] = 4;
    ColorMap[255][100] = 5;
    ColorMap[255][101] = 6;
    ColorMap[0][100] = 7;
    ColorMap[0][101] = 8;
    ColorMap[40][255] = 9;
    ColorMap[41][255] = 10;
    ColorMap[40][0] = 11;
    ColorMap[255][255] = 12;
    ColorMap[0][0] = 13;
    struct TCase {
        float X;
        float Y;
        uint8_t Expected;
    };
    const float q = 1.0f / 8192; // one blend step
    const TCase cases[] = {
        {20.0f / 256, 10.0f / 256, 1},                     // corner: step 0 keeps the base
        {20.0f / 256 + 16 * q, 10.0f / 256, 2},            // right neighbour
        {20.0f / 256, 10.0f / 256 + 16 * q, 3},            // lower neighbour
        {20.0f / 256 + 16 * q, 10.0f / 256 + 16 * q, 4},   // diagonal neighbour
        {20.0f / 256 + 15 * q, 10.0f / 256 + 15 * q, 1},   // still step 15
        {100.0f / 256 + 16 * q, 255.0f / 256 + 16 * q, 5}, // last row: both lower ones are the base
        {100.0f / 256, 255.0f / 256 + 16 * q, 5},          // never row 0
        {255.0f / 256 + 16 * q, 40.0f / 256, 9},           // last column: never column 0
        {255.0f / 256, 40.0f / 256 + 16 * q, 10},          // it still blends down
        {255.0f / 256 + 16 * q, 255.0f / 256 + 16 * q, 12}, // last texel blends nowhere
        {1.0f, 40.0f / 256, 11},                            // x = 1.0 wraps to column 0
        {-1.5f / 256, 0.0f, 12}, // cx = 255 (from -1), fx = 16 (from -48): base again
        {-0.5f / 256, 0.0f, 7},  // cx = 0, fx = 16: column 0 toward column 1
    };
    ColorMap[0][255] = 12;
    ColorMap[0][1] = 7;
    for (const TCase& t : cases) {
        SCOPED_TRACE(testing::Message() << t.X * 256 << "," << t.Y * 256);
        EXPECT_EQ(SampleColor(t.X, t.Y), t.Expected);
    }
}

TEST(SampleColor, CornerUsesStepZeroOfEachBlend) {
    ResetWorld();
    // Step 0 is mostly the first colour but need not be it: here it maps a to a + 1.
    for (int a = 0; a < PaletteSize; ++a)
        for (int b = 0; b < PaletteSize; ++b)
            for (int t = 0; t < BlendSteps; ++t)
                BlendIndex[a][b][t] = static_cast<uint8_t>((a + b + t + 1) % 128);
    ColorMap[5][6] = 10;
    ColorMap[5][7] = 20;
    ColorMap[6][6] = 30;
    ColorMap[6][7] = 40;
    const int left = (10 + 30 + 1) % 128;
    const int right = (20 + 40 + 1) % 128;
    EXPECT_EQ(SampleColor(6.0f / 256, 5.0f / 256), (left + right + 1) % 128);
}

TEST(FogLevel, HazeAndFarFogFigures) {
    struct TCase {
        float Eye;
        float Distance;
        float Height;
        int32_t Expected;
    };
    const TCase cases[] = {
        {0.5f, 0.45f, 0.05f, 0},   // both above the haze, not yet in the far fog
        {0.5f, 0.1f, 0.046f, 0},   //
        {0.5f, 0.675f, 0.1f, 11},  // far fog only: f = 0.5
        {0.5f, 0.9f, 0.1f, 22},    // f just below 1
        {0.5f, 0.9001f, 0.1f, 23}, //
        {0.5f, 16.0f, 0.1f, 23},   // capped
        {0.1f, 0.1f, 0.0f, 6},     // L = 0.045, f = 0.273375
        {0.03f, 0.1f, 0.0f, 15},   // eye inside the haze: f = 0.675
        {0.03f, 0.2f, 0.0f, 23},   // f = 1.35, capped
        {0.03f, 0.1f, 0.06f, 0},   // leaves the haze: L = 0.05, f = 0.03375
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(testing::Message() << t.Eye << " " << t.Distance << " " << t.Height);
        ResetWorld();
        CameraZ = t.Eye;
        EXPECT_EQ(FogLevel(t.Distance, t.Height), t.Expected);
    }
}

TEST(FogLevel, EyeAndSampleOnTheHazeTopDoNotDivideByZero) {
    ResetWorld();
    CameraZ = 0.045f; // above the double haze top, as is the sample
    EXPECT_EQ(FogLevel(0.3f, 0.045f), 0);
    CameraZ = 0.044f;
    EXPECT_GE(FogLevel(0.3f, 0.045f), 0);
}

} // namespace
} // namespace mirt
