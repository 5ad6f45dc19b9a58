// Smooth motion in frames of other shapes: frames blended between the ticks, shape changes
// among them, and clicks that pick exactly as the game without smooth motion does.
#include <string>

#include <gtest/gtest.h>

#include "DefaultWorldRuns.h"
#include "app/ScheduledRun.h"
#include "app/SmoothPresenter.h"
#include "render/ShapedFrame.h"

namespace mirt {
namespace {

using namespace testing_runs;

// Plays the schedule as the window does with smooth motion: each tick without its frame, two
// frames blended after it (a quarter and three quarters of the way), and the shape switched to
// `later` halfway through; every click lands between blended frames.
std::string PlaySmoothly(const TEventSchedule& schedule, const TFrameShape& first,
                         const TFrameShape& later) {
    TDefaultWorld world;
    SetFrameShape(first);
    TSmoothPresenter smooth(world.Host, world.Form);
    smooth.Start(false, 0);
    size_t next = 0;
    for (int32_t tick = 0; tick < schedule.EndTick; ++tick) {
        while (next < schedule.Events.size() && schedule.Events[next].Tick <= tick)
            DispatchGameEvent(world.Form, schedule.Events[next++], nullptr);
        if (tick == schedule.EndTick / 2)
            SetFrameShape(later);
        const double at = 50.0 * tick;
        world.Form.TickWithoutFrame();
        smooth.TickDone(at, 50);
        smooth.DrawFrame(at + 12.5);
        smooth.DrawFrame(at + 37.5);
    }
    while (next < schedule.Events.size())
        DispatchGameEvent(world.Form, schedule.Events[next++], nullptr);
    SetFrameShape({});
    return StateWithoutCaption(world.Form);
}

TEST(SmoothShapes, ClicksBetweenBlendedFramesPickAsWithoutSmoothMotion) {
    if (!HaveDefaultWorld())
        GTEST_SKIP() << "no default world in " << MIRT_BINARY_DIR;
    int hits = 0;
    const TEventSchedule schedule =
        ScheduleWithHits("Right@0-10,Up@10-120,3@50-60,Left@70-90", 120, hits);
    ASSERT_GE(hits, 3) << "the script shows too few creatures to click on";
    std::string exact;
    {
        TDefaultWorld world;
        RunScheduleHeadless(world.Form, schedule, nullptr, true);
        exact = StateWithoutCaption(world.Form);
    }
    struct {
        const char* Name;
        TFrameShape First, Later;
    } const cases[] = {
        {"default", {}, {}},
        {"detail 2", ShapeFor(2, 0, 0), ShapeFor(2, 0, 0)},
        {"21:9 then the default", ShapeFor(1, 21, 9), {}},
        {"the default then detail 3 16:9", {}, ShapeFor(3, 16, 9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string state = PlaySmoothly(schedule, c.First, c.Later);
        EXPECT_TRUE(state == exact) << FirstDifference(exact, state);
    }
}

} // namespace
} // namespace mirt
