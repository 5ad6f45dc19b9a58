// The window's frame placement, whole-number scale, pointer mapping and own keys.
#include <gtest/gtest.h>

#include "platform/WindowView.h"

namespace mirt {
namespace {

// The expected scale is the smaller of width / 640 and height / 380, both rounded down, but at
// least 1. For 1920 x 1080 that is min(3, 2) = 2, a picture of 1280 x 760. Without Centred the
// frame stays at 0, 0 and the spare space lies to its right and below.
TEST(WindowViewTest, ScaleIsTheLargestWholeMultipleThatFits) {
    struct {
        int Width, Height;
        bool Centred;
        // Left and Top are drawable pixels, half of what the scaled frame leaves over: (1920 -
        // 1280) / 2 = 320 and (1080 - 760) / 2 = 160. They go negative when a centred frame is
        // larger than the screen, as (600 - 640) / 2 = -20, which cuts both sides equally.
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

// The order matters: a window position is first turned into drawable pixels, then the view's
// offset comes off, then the scale divides. On the dense display x = 247 becomes 494, and 494 / 4
// gives column 123. The division must round down, not toward zero: 319 - 320 = -1 has to give
// column -1, where truncation would give 0 and turn a click on the bar into one on the picture.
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
    // Positions outside the picture are not clamped to its edge. They come back below 0 or from
    // 640 and 380 up, so a caller can tell a bar from the game's picture.
    for (const auto& c : cases) {
        int fx = 0, fy = 0;
        WindowToFrame(c.View, c.WindowW, c.WindowH, c.DrawableW, c.DrawableH, c.X, c.Y, fx, fy);
        EXPECT_EQ(fx, c.FrameX) << "(" << c.X << ", " << c.Y << ")";
        EXPECT_EQ(fy, c.FrameY) << "(" << c.X << ", " << c.Y << ")";
    }
}

TEST(WindowViewTest, FrameToWindowLandsOnThePixelItCameFrom) {
    // The scale 3 view puts f = 379 at 320 + 3 * 379 = 1457, outside the 1000-wide window, so the
    // round trip also holds only if neither direction clamps to the window.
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

// The base size here is 640 x 480, the whole designed window, not the 380 rows of the frame. The
// last two arguments come off the usable area before the division: 1440 / 480 = 3, but (1440 - 30)
// / 480 rounds down to 2.
TEST(WindowViewTest, AutoScaleFitsTheUsableArea) {
    EXPECT_EQ(ChooseAutoScale(1920, 1080, 640, 480, 0, 0), 2);
    EXPECT_EQ(ChooseAutoScale(1920, 1440, 640, 480, 0, 0), 3);
    EXPECT_EQ(ChooseAutoScale(1920, 1440, 640, 480, 0, 30), 2); // the title bar counts
    EXPECT_EQ(ChooseAutoScale(3840, 2160, 640, 480, 0, 0), 4);
    EXPECT_EQ(ChooseAutoScale(1024, 768, 640, 480, 0, 0), 1);
    EXPECT_EQ(ChooseAutoScale(800, 600, 640, 480, 10, 40), 1);
    // The area would hold 156 times the width and 208 times the height, so this pins the upper
    // limit of 8.
    EXPECT_EQ(ChooseAutoScale(100000, 100000, 640, 480, 0, 0), 8);
}

// FrameW counts the pixels of the detailed frame, while Scale counts whole drawable pixels for
// each pixel of the 380-row picture. Detail 2 at twice its size is therefore scale 4. A shrunk
// frame keeps its proportions: 1920 x 1140 in a 960-wide window becomes 960 x 570, with Top at
// (2000 - 570) / 2 = 715. At detail 1 a window that is too small cuts the frame off instead of
// shrinking it.
TEST(WindowViewTest, DetailedFramesScaleWholeShrinkToFitOrFill) {
    struct {
        const char* Name;
        int FrameW, Detail, DrawableW, DrawableH;
        bool Centred, Fill;
        // Scale alone does not give the shown size once the frame is stretched. For 1376 x 760
        // filling 1920 x 1080, the height needs the larger factor, 1080 / 760, so the width is
        // 1955.4, rounded up to 1956, and Left is (1920 - 1956) / 2 = -18. Scale still reads 2,
        // from 1080 / 380 rounded down.
        int Scale, Left, Top, Width, Height;
        bool Whole;
    } const cases[] = {
        {"640 x 380 as designed", 640, 1, 640, 480, false, false, 1, 0, 0, 640, 380, true},
        {"640 x 380, a small window", 640, 1, 600, 300, false, false, 1, 0, 0, 640, 380, true},
        {"detail 2 at 1:1", 1280, 2, 1280, 960, false, false, 2, 0, 0, 1280, 760, true},
        {"detail 2 at scale 2", 1280, 2, 2560, 1600, false, false, 4, 0, 0, 2560, 1520, true},
        {"detail 3 shrunk", 1920, 3, 640, 480, false, false, 1, 0, 0, 640, 380, false},
        {"tall window, shrunk", 1920, 3, 960, 2000, true, false, 1, 0, 715, 960, 570, false},
        {"16:9 fullscreen", 688, 1, 1920, 1080, true, false, 2, 272, 160, 1376, 760, true},
        {"fill 1080p", 1376, 2, 1920, 1080, true, true, 2, -18, 0, 1956, 1080, false},
        {"fill, windowed too", 1376, 2, 1920, 1080, false, true, 2, -18, 0, 1956, 1080, false},
        {"fill, frame narrower", 640, 1, 700, 380, false, true, 1, 0, -18, 700, 416, false},
        {"fill, exact fit", 1280, 2, 1280, 760, true, true, 2, 0, 0, 1280, 760, true},
    };
    for (const auto& c : cases) {
        const TFrameView view =
            PlaceDetailedFrame(c.FrameW, c.Detail, c.DrawableW, c.DrawableH, c.Centred, c.Fill);
        EXPECT_EQ(view.Scale, c.Scale) << c.Name;
        EXPECT_EQ(view.Left, c.Left) << c.Name;
        EXPECT_EQ(view.Top, c.Top) << c.Name;
        EXPECT_EQ(ShownWidth(view), c.Width) << c.Name;
        EXPECT_EQ(ShownHeight(view), c.Height) << c.Name;
        // Whole means that each frame pixel covers a whole number of drawable pixels. Filling does
        // not rule it out: the exact fit is still whole.
        EXPECT_EQ(WholeScale(view), c.Whole) << c.Name;
        if (c.Fill) { // edge to edge: no drawable pixel left outside the frame
            EXPECT_LE(view.Left, 0) << c.Name;
            EXPECT_LE(view.Top, 0) << c.Name;
            EXPECT_GE(view.Left + ShownWidth(view), c.DrawableW) << c.Name;
            EXPECT_GE(view.Top + ShownHeight(view), c.DrawableH) << c.Name;
        }
    }
}

// Whatever the frame's width, the result counts from the left edge of the middle 640 columns. A
// frame 896 wide has (896 - 640) / 2 = 128 extra columns on each side, so its column 127 is -1.
// One 496 wide lacks 72 on each side, so its column 0 is 72.
TEST(WindowViewTest, ClicksOnDetailedFramesLandOnThe640x380PixelUnderThem) {
    const TFrameView detail3 = PlaceDetailedFrame(1920, 3, 1920, 1440, false, false);
    const TFrameView wide = PlaceDetailedFrame(896, 1, 896, 480, false, false);   // 21:9
    const TFrameView narrow = PlaceDetailedFrame(496, 1, 496, 480, false, false); // 4:3
    // This frame is 688 columns wide at detail 1, 24 extra on each side, and is shown 1956 wide
    // from -18. Window x = 0 is 18 pixels into it, 18 * 688 / 1956 rounds down to 6, and 6 - 24 =
    // -18.
    const TFrameView fill = PlaceDetailedFrame(1376, 2, 1920, 1080, true, true);
    const TFrameView dense = PlaceDetailedFrame(1920, 3, 3840, 2880, false, false);
    struct {
        const char* Name;
        TFrameView View;
        int WindowW, WindowH, DrawableW, DrawableH, X, Y, FrameX, FrameY;
    } const cases[] = {
        {"detail 3", detail3, 1920, 1440, 1920, 1440, 3 * 123, 3 * 45, 123, 45},
        {"detail 3, its last", detail3, 1920, 1440, 1920, 1440, 3 * 123 + 2, 3 * 45 + 2, 123, 45},
        {"detail 3, next", detail3, 1920, 1440, 1920, 1440, 3 * 124, 3 * 46, 124, 46},
        {"detail 3, corner", detail3, 1920, 1440, 1920, 1440, 1919, 1139, 639, 379},
        {"detail 3, below", detail3, 1920, 1440, 1920, 1440, 1919, 1140, 639, 380},
        {"21:9, left side column", wide, 896, 480, 896, 480, 127, 0, -1, 0},
        {"21:9, first column", wide, 896, 480, 896, 480, 128, 0, 0, 0},
        {"21:9, last column", wide, 896, 480, 896, 480, 767, 379, 639, 379},
        {"21:9, right side column", wide, 896, 480, 896, 480, 768, 0, 640, 0},
        {"21:9, far right", wide, 896, 480, 896, 480, 895, 0, 767, 0},
        {"4:3 shows the middle", narrow, 496, 480, 496, 480, 0, 0, 72, 0},
        {"4:3, its last column", narrow, 496, 480, 496, 480, 495, 0, 567, 0},
        {"fill 1080p, centre", fill, 1920, 1080, 1920, 1080, 960, 540, 320, 190},
        {"fill 1080p, left edge", fill, 1920, 1080, 1920, 1080, 0, 0, -18, 0},
        {"fill 1080p, right edge", fill, 1920, 1080, 1920, 1080, 1919, 1079, 657, 379},
        {"dense display", dense, 1920, 1440, 3840, 2880, 3 * 123, 3 * 45, 123, 45},
    };
    for (const auto& c : cases) {
        int fx = 0, fy = 0;
        WindowToFrame(c.View, c.WindowW, c.WindowH, c.DrawableW, c.DrawableH, c.X, c.Y, fx, fy);
        EXPECT_EQ(fx, c.FrameX) << c.Name;
        EXPECT_EQ(fy, c.FrameY) << c.Name;
    }
    // And back: the pad's pointer lands on the pixel it stands for in every view (the 4:3
    // frame shows columns 72 to 567).
    for (const TFrameView& view : {detail3, wide, narrow, fill})
        for (int f : {72, 73, 200, 379}) {
            int x = 0, y = 0, fx = 0, fy = 0;
            // In the filled view the steps are uneven, so rounding matters. Column 72 starts at 96
            // * 1956 / 688 = 272.9, less 18 for the offset. Window columns 255 to 257 map back to
            // 72, but 254 maps to 71, so a start merely rounded down would miss by one.
            FrameToWindow(view, 1920, 1080, 1920, 1080, f, f, x, y);
            WindowToFrame(view, 1920, 1080, 1920, 1080, x, y, fx, fy);
            EXPECT_EQ(fx, f) << ShownWidth(view);
            EXPECT_EQ(fy, f) << ShownWidth(view);
        }
}

// Alt decides only for code 13 among the codes tried both ways: 122 toggles fullscreen with or
// without it, while 13 does so only with Alt held.
TEST(WindowViewTest, OnlyF11AltEnterAndF12AreTheWindows) {
    EXPECT_EQ(WindowKeyOf(122, false), TWindowKey::ToggleFullscreen); // F11
    EXPECT_EQ(WindowKeyOf(122, true), TWindowKey::ToggleFullscreen);
    EXPECT_EQ(WindowKeyOf(13, true), TWindowKey::ToggleFullscreen); // Alt+Enter
    EXPECT_EQ(WindowKeyOf(13, false), TWindowKey::None);            // Enter alone: the game's
    EXPECT_EQ(WindowKeyOf(123, false), TWindowKey::Screenshot);     // F12
    EXPECT_EQ(WindowKeyOf(120, false), TWindowKey::StepDetail);     // F9
    EXPECT_EQ(WindowKeyOf(119, false), TWindowKey::ToggleFill);     // F8
    for (uint16_t vk : {27, 37, 38, 39, 40, 49, 50, 51, 18, 121, 124})
        EXPECT_EQ(WindowKeyOf(vk, true), TWindowKey::None) << vk;
}

} // namespace
} // namespace mirt
