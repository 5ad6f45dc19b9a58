// The shape a window draws: the detail that fits, the width that follows the window, F9's step.
#include <gtest/gtest.h>

#include "app/FrameChoice.h"

namespace mirt {
namespace {

// Each row pairs a choice and a drawable size with the detail and width expected. Automatic detail
// takes the largest that fits, at 380 rows per detail, so 1140 rows allow 3 and 1139 only 2. A
// fixed detail is kept even where its frame is larger than the window.
TEST(WindowFrameShapeTest, ShapeFollowsTheChoiceAndTheDrawable) {
    constexpr int DetailAuto = 0;
    // DetailAuto becomes Detail 1 with AutoDetail set; an aspect of 0 by 0 means none is chosen.
    const auto choice = [](int detail, int aw, int ah, bool fill) {
        return TFrameChoice{detail == DetailAuto ? 1 : detail, detail == DetailAuto, aw, ah, fill};
    };
    struct {
        const char* Name;
        TFrameChoice Choice;
        int DrawableW, DrawableH;
        int Detail, Width;
    } const cases[] = {
        {"default", choice(1, 0, 0, false), 1920, 1080, 1, 640},
        {"fixed detail", choice(3, 0, 0, false), 640, 480, 3, 1920},
        {"fixed aspect", choice(2, 16, 9, false), 640, 480, 2, 1376},
        {"auto on 1080p", choice(DetailAuto, 0, 0, false), 1920, 1080, 2, 1280},
        {"auto, one row short of 3", choice(DetailAuto, 0, 0, false), 1920, 1139, 2, 1280},
        {"auto, exactly 3", choice(DetailAuto, 0, 0, false), 1920, 1140, 3, 1920},
        {"auto, one column short", choice(DetailAuto, 0, 0, false), 1919, 1140, 2, 1280},
        {"auto on 4K", choice(DetailAuto, 0, 0, false), 3840, 2160, 4, 2560},
        {"auto in a small window", choice(DetailAuto, 0, 0, false), 500, 300, 1, 640},
        {"auto, 21:9 on 2560x1080", choice(DetailAuto, 21, 9, false), 2560, 1080, 2, 1792},
        {"auto, 21:9 too wide for 3", choice(DetailAuto, 21, 9, false), 2687, 1440, 2, 1792},
        {"auto fill on 1080p", choice(DetailAuto, 0, 0, true), 1920, 1080, 2, 1376},
        {"auto fill on 4K", choice(DetailAuto, 0, 0, true), 3840, 2160, 4, 2752},
        {"auto fill on 3440x1440", choice(DetailAuto, 0, 0, true), 3440, 1440, 3, 2736},
        {"fill at 3 on 1080p", choice(3, 0, 0, true), 1920, 1080, 3, 2064},
        {"fill beats the aspect", choice(1, 16, 9, true), 640, 480, 1, 496},
        {"fill, minimised: the aspect", choice(2, 16, 9, true), 0, 0, 2, 1376},
    };
    // Widths are multiples of 16 columns per detail: 21:9 at detail 3 is 1140 * 21 / 9 = 2660,
    // which becomes 2688, one more than 2687, so that row expects detail 2.
    for (const auto& c : cases) {
        const TFrameShape shape = WindowFrameShape(c.Choice, c.DrawableW, c.DrawableH);
        EXPECT_EQ(shape.Detail, c.Detail) << c.Name;
        EXPECT_EQ(shape.Width(), c.Width) << c.Name;
        // Detail 1 is the floor and may overflow, as in the 500 by 300 window.
        if (c.Choice.AutoDetail && c.Detail > 1) { // it fits at scale 1
            EXPECT_LE(shape.Width(), c.DrawableW) << c.Name;
            EXPECT_LE(shape.Height(), c.DrawableH) << c.Name;
        }
    }
}

// Automatic detail has the same top of 4: on 4K, 5 would need only 1900 of the 2160 rows.
TEST(WindowFrameShapeTest, F9StepsTheDetailRound) {
    EXPECT_EQ(NextDetail(1), 2);
    EXPECT_EQ(NextDetail(2), 3);
    EXPECT_EQ(NextDetail(3), 4);
    EXPECT_EQ(NextDetail(4), 1);
}

} // namespace
} // namespace mirt
