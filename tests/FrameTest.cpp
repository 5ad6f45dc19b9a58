// The frame renderer: projection scale, sky scrolling, the clear and its depth codes.
#include <bit>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "render/Frame.h"
#include "world/World.h"

namespace mirt {
namespace {

TEST(Frame, ProjectionScaleForEachFieldOfView) {
    struct {
        double FieldOfView;
        float Scale;
    } const cases[] = {
        {std::numbers::pi / 2, 320.0f},
        {std::numbers::pi / 2.2, 369.29968f},
        {std::numbers::pi / 3, 554.25623f},
        {std::numbers::pi / 6, 1194.2562f},
    };
    for (const auto& c : cases) {
        FieldOfView = static_cast<float>(c.FieldOfView);
        ComputeProjectionScale();
        EXPECT_EQ(ProjectionScale, c.Scale) << c.FieldOfView;
    }
    ResetWorld();
}

TEST(Frame, SkyOffsetStaysInRangeForAnyHeading) {
    EXPECT_EQ(SkyOffset(0.0f), 172);
    EXPECT_EQ(SkyOffset(-static_cast<float>(std::numbers::pi / 2)), 172);
    for (float heading : {62.0f, -62.0f, 1000.5f, -1e7f, 3.0e9f}) {
        const int offset = SkyOffset(heading);
        EXPECT_GE(offset, 0) << heading;
        EXPECT_LT(offset, 640) << heading;
    }
    // A growing heading moves the sky toward higher frame columns.
    EXPECT_LT(SkyOffset(0.01f), SkyOffset(0.0f));
}

TEST(Frame, SkyWrapsAroundTheStrip) {
    ResetWorld();
    for (int r = 0; r < SkyHeight; ++r)
        for (int x = 0; x < SkyWidth; ++x)
            SkyImage[r][x] = static_cast<uint16_t>(r % 60 * 1000 + x);
    DrawSky(0.0f);
    for (int x : {0, 467, 468, 639})
        EXPECT_EQ(FrameBuffer[100][x], 40 * 1000 + (x + 172) % 640) << x;
}

TEST(Frame, EmptyWorldShowsSkyAndFogWithDepthZero) {
    ResetWorld();
    FogColor16 = 0x738E;
    for (auto& row : SkyImage)
        for (uint16_t& pixel : row)
            pixel = 0x1234;
    // Everything far below the eye and no sprites: the terrain fills the lower rows only.
    CameraZ = 1000.0f;
    BeginFrame();
    EXPECT_EQ(FrameBuffer[0][0], 0x1234);
    EXPECT_EQ(FrameBuffer[190][639], 0x1234);
    EXPECT_EQ(FrameBuffer[191][0], 0x738E);
    EXPECT_EQ(FrameBuffer[379][639], 0x738E);
    for (const auto& row : DepthBuffer)
        for (uint8_t code : row)
            ASSERT_EQ(code, 0);
    for (int32_t top : ColumnTop)
        ASSERT_EQ(top, 380);
    ResetWorld();
}

} // namespace
} // namespace mirt
