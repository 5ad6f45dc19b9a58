// The status's font and placing: every character the status uses has a glyph, the text lands
// in the band below the frame at every window scale, in a corner when the frame fills the
// screen, and a different count gives different pixels.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/PlayStatus.h"
#include "platform/PadMapping.h"
#include "platform/StatusText.h"

namespace mirt {
namespace {

// Checks the layout of the status as plain rectangles, so no window is needed. Rects lays a string
// out at the origin in a buffer of 1000 entries and trims it to the count TextRects returns; the
// glyph tests judge those rectangles. The placing tests first compute a frame view from a window
// size, then hand that same view to PlaceStatus or MarkerRects and compare against the frame's own
// edges. The last test covers the pad's side of the status, the button that sends Enter.
std::vector<TPixelRect> Rects(const char* text, int pixel = 1) {
    std::vector<TPixelRect> rects(1000);
    rects.resize(static_cast<size_t>(TextRects(text, 0, 0, pixel, rects.data(), 1000)));
    return rects;
}

TEST(StatusText, EveryCharacterOfTheStatusHasAGlyphWithinItsCell) {
    TPlayStatus finished, scripted;
    finished.BestTicks = 1234;
    scripted.ByHand = false;
    std::set<char> used;
    char first[StatusLineCapacity], second[StatusLineCapacity];
    // The default, finished and scripted states are composed in turn, and the set gathers each
    // character they produce. Both lines must end in a zero within StatusLineCapacity, because
    // strlen measures them.
    for (const TPlayStatus& status : {TPlayStatus{}, finished, scripted}) {
        ComposeStatus(status, 123456, first, second);
        used.insert(first, first + std::strlen(first));
        used.insert(second, second + std::strlen(second));
    }
    // Letters, digits and punctuation are added by hand, so a later change of wording within this
    // set still finds its glyphs.
    for (const char* extra :
         {"0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", ".,:!-()/'"})
        used.insert(extra, extra + std::strlen(extra));
    for (char c : used) {
        if (c == ' ')
            continue;
        int lit = 0;
        for (int row = 0; row < GlyphRows; ++row) {
            // A glyph row may use the low five bits only: 0x1F passes, 0x20 would light a sixth
            // column. The other check counts rows with any bit set, so a glyph missing from the
            // font shows as zero lit rows.
            EXPECT_EQ(GlyphRow(c, row) & ~0x1F, 0) << c;
            lit += GlyphRow(c, row) != 0;
        }
        EXPECT_GT(lit, 0) << "no glyph for '" << c << "'";
    }
    // A space and a character outside the tested set both yield no rectangles, so unknown input
    // leaves a gap.
    EXPECT_TRUE(Rects(" ").empty());
    EXPECT_TRUE(Rects("\x7f").empty());
}

TEST(StatusText, TextIsWholePixelsAndACountChangeShows) {
    for (int pixel : {1, 2, 6}) {
        for (const TPixelRect& r : Rects("Creatures left 20 of 21", pixel)) {
            EXPECT_EQ(r.X % pixel, 0);
            EXPECT_EQ(r.Y % pixel, 0);
            EXPECT_EQ(r.H, pixel);
            EXPECT_EQ(r.W % pixel, 0);
            EXPECT_LT(r.Y, GlyphRows * pixel);
            // The string has 23 characters. The strict comparison means that even the last glyph
            // leaves the right edge of its cell blank, which keeps neighbours apart.
            EXPECT_LT(r.X + r.W, 23 * CellWidth * pixel);
        }
    }
    const auto same = [](const std::vector<TPixelRect>& a, const std::vector<TPixelRect>& b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](const auto& p, const auto& q) {
                   return p.X == q.X && p.Y == q.Y && p.W == q.W && p.H == q.H;
               });
    };
    EXPECT_TRUE(same(Rects("left 21 of 21"), Rects("left 21 of 21")));
    EXPECT_FALSE(same(Rects("left 21 of 21"), Rects("left 20 of 21")));
    // The buffer's end is respected.
    TPixelRect few[3];
    // Four letters need more than three rectangles, so the returned count is the number written,
    // capped at the capacity. Rects relies on this when it resizes to the result.
    EXPECT_EQ(TextRects("MMMM", 0, 0, 1, few, 3), 3);
}

TEST(StatusText, TheBandBelowTheFrameElseACornerOverlay) {
    // In the band everything grows with the window scale: glyph pixel 2, Left 12 and Top 408 at
    // scale 1 become 4, 24 and 816 at scale 2. In the corner both margins are 7 glyph pixels, so
    // pixel 5 gives 35. Extra height alone changes nothing: 640 x 900 gives the same place as 640
    // x 480.
    struct {
        const char* Name;
        int Width, Height;
        bool Fullscreen;
        bool Band;
        int Pixel, Left, Top;
    } const cases[] = {
        {"as designed", 640, 480, false, true, 2, 12, 408},
        {"scale 2", 1280, 960, false, true, 4, 24, 816},
        {"scale 3", 1920, 1440, false, true, 6, 36, 1224},
        {"taller by hand", 640, 900, false, true, 2, 12, 408},
        {"no room below", 700, 400, false, false, 1, 7, 7},
        {"fullscreen 1080p", 1920, 1080, true, false, 2, 14, 14},
        {"fullscreen 4k", 3840, 2160, true, false, 5, 35, 35},
    };
    for (const auto& c : cases) {
        const TFrameView view = PlaceFrame(c.Width, c.Height, c.Fullscreen);
        const TStatusPlace place = PlaceStatus(view, c.Width, c.Height, c.Fullscreen, 40, 2);
        EXPECT_EQ(place.Band, c.Band) << c.Name;
        EXPECT_EQ(place.Pixel, c.Pixel) << c.Name;
        EXPECT_EQ(place.Left, c.Left) << c.Name;
        EXPECT_EQ(place.Top, c.Top) << c.Name;
        // Bottom edge of two text lines, matching the line count of 2 passed to PlaceStatus.
        const int bottom = place.Top + 2 * CellHeight * place.Pixel;
        if (place.Band) {
            // Wholly below the frame and inside the window.
            EXPECT_GE(place.Top, view.Top + ViewFrameHeight * view.Scale) << c.Name;
            EXPECT_LE(bottom, c.Height) << c.Name;
        } else {
            EXPECT_GE(place.Left, place.Box.X) << c.Name;
            EXPECT_LE(bottom, place.Box.Y + place.Box.H) << c.Name;
            EXPECT_LE(place.Box.X + place.Box.W, c.Width) << c.Name;
        }
    }
}

TEST(StatusText, TheMarkerSurroundsTheClickedPixelAtEveryScale) {
    for (const TFrameView view :
         {TFrameView{1, 0, 0}, TFrameView{2, 0, 0}, TFrameView{2, 320, 160}}) {
        TPixelRect sides[4];
        MarkerRects(view, 363, 167, sides);
        // Top left drawable pixel of the clicked frame pixel. With scale 2 and offset (320, 160)
        // it is (320 + 726, 160 + 334) = (1046, 494), and the clicked pixel covers columns 1046
        // and 1047.
        const int cx = view.Left + 363 * view.Scale, cy = view.Top + 167 * view.Scale;
        EXPECT_LT(sides[0].X, cx);
        EXPECT_GT(sides[0].X + sides[0].W, cx + view.Scale);
        EXPECT_LT(sides[0].Y, cy);
        EXPECT_GT(sides[1].Y, cy + view.Scale);
        // The sides come in the order top, bottom, left, right. The left one may end at cx and the
        // right one may start at cx + Scale, touching the clicked pixel without covering it.
        EXPECT_LT(sides[2].X + sides[2].W, cx + 1);
        EXPECT_GT(sides[3].X, cx + view.Scale - 1);
    }
}

TEST(StatusText, TheMarkerSurroundsTheClickedPixelOnDetailedFrames) {
    struct {
        const char* Name;
        TFrameView View;
    } const cases[] = {
        {"detail 3", PlaceDetailedFrame(1920, 3, 1920, 1440, false, false)},
        {"21:9", PlaceDetailedFrame(896, 1, 1920, 1080, true, false)},
        {"fill 1080p", PlaceDetailedFrame(1376, 2, 1920, 1080, true, true)},
    };
    for (const auto& c : cases) {
        TPixelRect sides[4];
        MarkerRects(c.View, 363, 167, sides);
        // The clicked pixel's drawable pixels, found the pointer's way.
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // The corners of pixels (363, 167) and (364, 168) bracket the clicked pixel. Its width is
        // taken from their difference, since on these views it need not equal View.Scale.
        FrameToDrawable(c.View, 363, 167, x0, y0);
        FrameToDrawable(c.View, 364, 168, x1, y1);
        EXPECT_LT(sides[0].X, x0) << c.Name;
        EXPECT_GT(sides[0].X + sides[0].W, x1) << c.Name;
        EXPECT_LT(sides[0].Y, y0) << c.Name;
        EXPECT_GT(sides[1].Y, y1) << c.Name;
        EXPECT_LT(sides[2].X + sides[2].W, x0 + 1) << c.Name;
        EXPECT_GT(sides[3].X, x1 - 1) << c.Name;
        EXPECT_EQ(sides[0].W, MarkerSide * c.View.Scale) << c.Name;
        // The pixel is the one a click there picks.
        int fx = 0, fy = 0;
        // The round trip must return the same pair, so the rounding in FrameToDrawable and
        // WindowToFrame has to agree.
        WindowToFrame(c.View, 1920, 1440, 1920, 1440, x0, y0, fx, fy);
        EXPECT_EQ(fx, 363) << c.Name;
        EXPECT_EQ(fy, 167) << c.Name;
    }
}

TEST(StatusText, ThePadsStartIsEnterWhichRestarts) {
    TPadMapper pad;
    TPadActions down = pad.Button(TPadButton::Start, true);
    ASSERT_EQ(down.Count, 1);
    EXPECT_EQ(down.Items[0].Kind, TPadAction::TKind::KeyDown);
    EXPECT_EQ(down.Items[0].Key, 13);
    // Start is still held here, and three more buttons go down without a release, so ReleaseAll
    // has four keys to let go.
    pad.Button(TPadButton::DpadUp, true);
    pad.Button(TPadButton::West, true);
    pad.Button(TPadButton::Back, true);
    EXPECT_EQ(pad.ReleaseAll().Count, 4); // Enter among the keys let go
}

} // namespace
} // namespace mirt
