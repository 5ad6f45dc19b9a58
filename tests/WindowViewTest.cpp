// The window's frame placement, whole-number scale, pointer mapping and own keys.
#include <gtest/gtest.h>

#include "platform/WindowView.h"

namespace mirt {
namespace {

TEST(WindowViewTest, ScaleIsTheLargestWholeMultipleThatFits) {
    struct {
        int Width, Height;
        bool Centred;
        int Scale, Left, Top;
    } const cases[] = {
        {640, 480, false, 1, 0, 0},      // the designed window: 1:1 at the top-left
        {638, 450, false, 1, 0, 0},      // smaller than the frame: still 1, cut off
        {1280, 960, false, 2, 0, 0},     // --scale 2
        {1279, 960, false, 1, 0, 0},     // one column short of scale 2
        {1280, 759, false, 1, 0, 0},     // one row short
        {5120, 3040, false, 8, 0, 0},    // --scale 8, frame-sized
        {1920, 1080, true, 2, 320, 160}, // fullscreen, centred
        {3840, 2160, true, 5, 320, 130}, // 4K: 2160 / 380 = 5
        {1024, 768, true, 1, 192, 194},  //
        {600, 300, true, 1, -20, -40},   // a screen smaller than the frame
        {1921, 1081, true, 2, 320, 160}, // odd leftovers round toward the top-left
    };
    for (const auto& c : cases) {
        const TFrameView view = PlaceFrame(c.Width, c.Height, c.Centred);
        EXPECT_EQ(view.Scale, c.Scale) << c.Width << "x" << c.Height;
        EXPECT_EQ(view.Left, c.Left) << c.Width << "x" << c.Height;
        EXPECT_EQ(view.Top, c.Top) << c.Width << "x" << c.Height;
    }
}

TEST(WindowViewTest, PointerMapsBackByOffsetScaleAndFloor) {
    const TFrameView scale2{2, 0, 0};
    const TFrameView full{2, 320, 160};
    const TFrameView dense{4, 0, 0}; // a 1280 x 960 window drawn on 2560 x 1920 pixels
    struct {
        TFrameView View;
        int WindowW, WindowH, DrawableW, DrawableH, X, Y, FrameX, FrameY;
    } const cases[] = {
        {scale2, 1280, 960, 1280, 960, 2 * 123 + 1, 2 * 45 + 1, 123, 45},
        {scale2, 1280, 960, 1280, 960, 2 * 123, 2 * 45, 123, 45},
        {scale2, 1280, 960, 1280, 960, 1279, 759, 639, 379},
        {scale2, 1280, 960, 1280, 960, 1279, 760, 639, 380}, // the strip below: row 380
        {full, 1920, 1080, 1920, 1080, 320, 160, 0, 0},
        {full, 1920, 1080, 1920, 1080, 319, 159, -1, -1}, // the bar left of and above
        {full, 1920, 1080, 1920, 1080, 1599, 919, 639, 379},
        {full, 1920, 1080, 1920, 1080, 1600, 920, 640, 380}, // the bars right and below
        {full, 1920, 1080, 1920, 1080, 0, 0, -160, -80},
        {dense, 1280, 960, 2560, 1920, 2 * 123 + 1, 2 * 45 + 1, 123, 45},
        {dense, 1280, 960, 2560, 1920, 639, 379, 319, 189},
    };
    for (const auto& c : cases) {
        int fx = 0, fy = 0;
        WindowToFrame(c.View, c.WindowW, c.WindowH, c.DrawableW, c.DrawableH, c.X, c.Y, fx, fy);
        EXPECT_EQ(fx, c.FrameX) << "(" << c.X << ", " << c.Y << ")";
        EXPECT_EQ(fy, c.FrameY) << "(" << c.X << ", " << c.Y << ")";
    }
}

TEST(WindowViewTest, FrameToWindowLandsOnThePixelItCameFrom) {
    const TFrameView views[] = {{1, 0, 0}, {2, 0, 0}, {3, 320, 160}, {4, 0, 0}};
    for (const TFrameView& view : views)
        for (int f : {0, 1, 200, 379}) {
            const int drawable = view.Scale == 4 ? 2 : 1; // the 4 is a 2x dense display
            int x = 0, y = 0, fx = 0, fy = 0;
            FrameToWindow(view, 1000, 1000, 1000 * drawable, 1000 * drawable, f, f, x, y);
            WindowToFrame(view, 1000, 1000, 1000 * drawable, 1000 * drawable, x, y, fx, fy);
            EXPECT_EQ(fx, f) << "scale " << view.Scale;
            EXPECT_EQ(fy, f) << "scale " << view.Scale;
        }
}

TEST(WindowViewTest, AutoScaleFitsTheUsableArea) {
    EXPECT_EQ(ChooseAutoScale(1920, 1080, 640, 480, 0, 0), 2);
    EXPECT_EQ(ChooseAutoScale(1920, 1440, 640, 480, 0, 0), 3);
    EXPECT_EQ(ChooseAutoScale(1920, 1440, 640, 480, 0, 30), 2); // the title bar counts
    EXPECT_EQ(ChooseAutoScale(3840, 2160, 640, 480, 0, 0), 4);
    EXPECT_EQ(ChooseAutoScale(1024, 768, 640, 480, 0, 0), 1);
    EXPECT_EQ(ChooseAutoScale(800, 600, 640, 480, 10, 40), 1);
    EXPECT_EQ(ChooseAutoScale(100000, 100000, 640, 480, 0, 0), 8);
}

TEST(WindowViewTest, OnlyF11AltEnterAndF12AreTheWindows) {
    EXPECT_EQ(WindowKeyOf(122, false), TWindowKey::ToggleFullscreen); // F11
    EXPECT_EQ(WindowKeyOf(122, true), TWindowKey::ToggleFullscreen);
    EXPECT_EQ(WindowKeyOf(13, true), TWindowKey::ToggleFullscreen); // Alt+Enter
    EXPECT_EQ(WindowKeyOf(13, false), TWindowKey::None);            // Enter alone: the game's
    EXPECT_EQ(WindowKeyOf(123, false), TWindowKey::Screenshot);     // F12
    for (uint16_t vk : {27, 37, 38, 39, 40, 49, 50, 51, 18, 121, 124})
        EXPECT_EQ(WindowKeyOf(vk, true), TWindowKey::None) << vk;
}

} // namespace
} // namespace mirt
