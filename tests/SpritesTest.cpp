// Sprite projection and drawing: near limit, size limits, clipping, image stepping, depth and fog.
#include <cstdint>

#include <gtest/gtest.h>

#include "render/Sprites.h"
#include "world/World.h"

namespace mirt {
namespace {

// Every image pixel names its own row and column (never 0), so a frame pixel shows which image
// pixel it took.
uint16_t ImagePixel(int row, int column) {
    return static_cast<uint16_t>(1 + row * 128 + column);
}

TSpriteImage& NamedImage() {
    for (int r = 0; r < SpriteImageSize; ++r)
        for (int c = 0; c < SpriteImageSize; ++c)
            TreeImage.Pixels[r][c] = ImagePixel(r, c);
    return TreeImage;
}

// Camera at (0, 0.5) looking along +X, eye and sprites at 0.1, above the haze; row 0 of the
// distance table holds (i + 1) / 256. A sprite at X = 0.25 has scale 1280, depth code 191
// (0.25 is entry 63) and fog level 0.
void PrepareView() {
    ResetWorld();
    CameraX = 0.0f;
    CameraY = 0.5f;
    CameraZ = 0.1f;
    CameraHeading = 0.0f;
    ProjectionScale = 320.0f;
    for (int i = 0; i < DistanceSamples; ++i)
        DistanceTable[0][i] = (i + 1) / 256.0f;
}

TSprite MakeSprite(float x, float y, float size) {
    TSprite s{};
    s.Active = 1;
    s.X = x;
    s.Y = y;
    s.Z = 0.1f;
    s.Size = size;
    s.Image = &NamedImage();
    return s;
}

int CountDepth(uint8_t code) {
    int n = 0;
    for (auto& row : DepthBuffer)
        for (uint8_t d : row)
            n += d == code;
    return n;
}

TEST(ProjectSprite, NearLimitAndDepthCodes) {
    struct TCase {
        float Depth;
        int32_t ScreenX;
        uint8_t Code;
    };
    const TCase cases[] = {
        {0.0015f, 320, 255},  // projected; nearer than the first sample
        {0.0014f, -1000, 77}, // too close: only ScreenX changes
        {-0.3f, -1000, 77},   // behind the camera
        {0.25f, 320, 191},    // equal to entry 63: the first larger one is 64
        {0.2499f, 320, 192},  //
        {20.0f, 320, 77},     // beyond the last entry: the code stays
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Depth);
        PrepareView();
        TSprite s = MakeSprite(t.Depth, 0.5f, 0.0001f);
        s.ScreenY = 11;
        s.ScreenSize = 12;
        s.Depth = 77;
        ProjectSprite(s);
        EXPECT_EQ(s.ScreenX, t.ScreenX);
        EXPECT_EQ(s.Depth, t.Code);
        if (t.ScreenX == -1000) {
            EXPECT_EQ(s.ScreenY, 11);
            EXPECT_EQ(s.ScreenSize, 12);
        } else {
            EXPECT_EQ(s.ScreenY, 190);
        }
    }
}

TEST(ProjectSprite, SideAndHeightPlaceTheCentre) {
    PrepareView();
    TSprite s = MakeSprite(0.25f, 0.5f + 0.0625f, 0.1f); // toward +Y: left, 80 pixels
    s.Z = 0.1f + 0.0078125f;                             // above the eye, 10 pixels
    ProjectSprite(s);
    EXPECT_EQ(s.ScreenX, 240);
    EXPECT_EQ(s.ScreenY, 180);
    EXPECT_EQ(s.ScreenSize, 128);
}

TEST(DrawSprite, SizeLimits) {
    struct TCase {
        int32_t Size;
        int Drawn; // pixels carrying the sprite's code
    };
    for (const TCase& t : {TCase{1, 0}, TCase{2, 4}, TCase{380, 380 * 380}, TCase{381, 0}}) {
        SCOPED_TRACE(t.Size);
        PrepareView();
        TSprite s = MakeSprite(0.25f, 0.5f, static_cast<float>(t.Size / 1280.0));
        DrawSprite(s);
        EXPECT_EQ(s.ScreenSize, t.Size);
        EXPECT_EQ(CountDepth(191), t.Drawn);
    }
    // The 2 x 2 block lies at columns ScreenX - 1 and ScreenX, rows ScreenY - 1 and ScreenY.
    EXPECT_EQ(DepthBuffer[189][319], 0); // from the 381 case: nothing
    PrepareView();
    TSprite small = MakeSprite(0.25f, 0.5f, 2 / 1280.0f);
    DrawSprite(small);
    for (int y : {189, 190})
        for (int x : {319, 320})
            EXPECT_EQ(DepthBuffer[y][x], 191);
    EXPECT_EQ(FrameBuffer[189][319], ImagePixel(0, 0));
    EXPECT_EQ(FrameBuffer[190][320], ImagePixel(64, 64)); // step 63.5: halves to even
    // 380 pixels cover the whole frame height, centred on column 320.
    PrepareView();
    TSprite large = MakeSprite(0.25f, 0.5f, 380 / 1280.0f);
    DrawSprite(large);
    EXPECT_EQ(DepthBuffer[0][130], 191);
    EXPECT_EQ(DepthBuffer[379][509], 191);
    EXPECT_EQ(DepthBuffer[0][129], 0);
    EXPECT_EQ(DepthBuffer[0][510], 0);
    EXPECT_EQ(FrameBuffer[0][130], ImagePixel(0, 0));
}

TEST(DrawSprite, HalfOffTheLeftEdgeShowsTheRightPartOfItsImage) {
    PrepareView();
    TSprite s = MakeSprite(0.25f, 0.75f, 0.1f); // centre at column 0, 128 pixels
    DrawSprite(s);
    ASSERT_EQ(s.ScreenX, 0);
    ASSERT_EQ(s.ScreenSize, 128);
    // Columns -64..63, rows 126..253; image steps of 127/128 from column 64 * 127/128 = 63.5.
    EXPECT_EQ(FrameBuffer[126][0], ImagePixel(0, 64));
    EXPECT_EQ(FrameBuffer[127][0], ImagePixel(1, 64));
    EXPECT_EQ(FrameBuffer[126][63], ImagePixel(0, 126));
    EXPECT_EQ(FrameBuffer[253][63], ImagePixel(126, 126));
    EXPECT_EQ(DepthBuffer[126][64], 0);
    EXPECT_EQ(DepthBuffer[125][0], 0);
    EXPECT_EQ(DepthBuffer[254][0], 0);
}

TEST(DrawSprite, RowsAboveTheFrameAreSkippedButCountInTheImage) {
    PrepareView();
    TSprite s = MakeSprite(0.25f, 0.5f, 0.1f);
    s.Z = 0.1f + 0.0578125f;           // centre at row 190 - 74 = 116 ... set below
    s.Z = 0.1f + (190 - 54) / 1280.0f; // centre at row 54: top -10
    DrawSprite(s);
    ASSERT_EQ(s.ScreenY, 54);
    EXPECT_EQ(FrameBuffer[0][256], ImagePixel(10, 0)); // v = 10 * 127/128 = 9.92
}

TEST(DrawSprite, TransparentPixelsAndTheDepthTest) {
    PrepareView();
    for (auto& row : FrameBuffer)
        for (uint16_t& p : row)
            p = 0xBEEF;
    DepthBuffer[126][257] = 191;               // equal code: stays in front
    DepthBuffer[126][258] = 190;               // farther: covered
    TSprite s = MakeSprite(0.25f, 0.5f, 0.1f); // columns 256..383, rows 126..253
    TreeImage.Pixels[0][0] = 0;
    DrawSprite(s);
    EXPECT_EQ(FrameBuffer[126][256], 0xBEEF); // transparent
    EXPECT_EQ(DepthBuffer[126][256], 0);
    EXPECT_EQ(FrameBuffer[126][257], 0xBEEF);
    EXPECT_EQ(DepthBuffer[126][257], 191);
    EXPECT_EQ(FrameBuffer[126][258], ImagePixel(0, 2));
    EXPECT_EQ(DepthBuffer[126][258], 191);
}

TEST(DrawSprite, NearestSpriteCoversAllTerrainButSampleZero) {
    PrepareView();
    DepthBuffer[190][320] = 255;
    DepthBuffer[190][321] = 254;
    TSprite s = MakeSprite(0.002f, 0.5f, 0.0001f); // scale 160000: 16 pixels
    DrawSprite(s);
    EXPECT_EQ(s.Depth, 255);
    EXPECT_EQ(FrameBuffer[190][320], 0);
    EXPECT_EQ(DepthBuffer[190][321], 255);
    EXPECT_NE(FrameBuffer[190][321], 0);
}

TEST(DrawSprite, FarSpriteIsFogged) {
    PrepareView();
    for (int c = 0; c < ColorCount; ++c)
        FogTable[2][c] = static_cast<uint16_t>(c ^ 0x4000);
    // At 0.5 the code is 127, whose table distance 129/256 lies in the far fog at level 2.
    TSprite s = MakeSprite(0.5f, 0.5f, 0.1f); // 64 pixels: columns 288..351, rows 158..221
    DrawSprite(s);
    ASSERT_EQ(s.Depth, 127);
    EXPECT_EQ(FrameBuffer[158][288], ImagePixel(0, 0) ^ 0x4000);
}

TEST(DrawSprite, WithoutAnImageIsProjectedButNotDrawn) {
    PrepareView();
    TSprite s = MakeSprite(0.25f, 0.5f, 0.1f);
    s.Image = nullptr;
    DrawSprite(s);
    EXPECT_EQ(s.ScreenX, 320);
    EXPECT_EQ(s.ScreenSize, 128);
    EXPECT_EQ(s.Depth, 191);
    EXPECT_EQ(CountDepth(191), 0);
}

} // namespace
} // namespace mirt
