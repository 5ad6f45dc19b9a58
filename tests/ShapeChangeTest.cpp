// Changing the frame's shape between ticks, as the window does on a resize, F9 or F8: picking
// still reads the exact frame of the last tick.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "DefaultWorldRuns.h"
#include "render/Frame.h"
#include "render/ShapedFrame.h"

namespace mirt {
namespace {

using namespace testing_runs;

TEST(ShapeChange, PickingReadsTheLastTicksExactFrameAfterAChange) {
    if (!HaveDefaultWorld())
        GTEST_SKIP() << "no default world in " << MIRT_BINARY_DIR;
    struct {
        const char* Name;
        TFrameShape From, To;
    } const cases[] = {
        {"detail 2 to the default", ShapeFor(2, 0, 0), TFrameShape{}},
        {"detail 2 to detail 3", ShapeFor(2, 0, 0), ShapeFor(3, 0, 0)},
        {"21:9 to 16:9", ShapeFor(1, 21, 9), ShapeFor(1, 16, 9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDefaultWorld world;
        SetFrameShape(c.From);
        const TEventSchedule schedule =
            ScheduleFromScript(ParseKeyScript("Right@0-10,Up@10-40"), {}, 40);
        size_t next = 0;
        for (int32_t tick = 0; tick < 40; ++tick) {
            while (next < schedule.Events.size() && schedule.Events[next].Tick == tick)
                ApplyGameEvent(world.Form, schedule.Events[next++]);
            world.Form.Timer1Timer();
        }
        SetFrameShape(c.To);
        MakeExactFrame(); // as a click does before it picks
        std::vector<uint8_t> picked(&DepthBuffer[0][0], &DepthBuffer[0][0] + sizeof DepthBuffer);
        std::vector<uint16_t> shown(&FrameBuffer[0][0],
                                    &FrameBuffer[0][0] + FrameHeight * FrameWidth);
        ComputeProjectionScale();
        RenderFrameBuffer(); // the last tick's exact frame, drawn afresh
        EXPECT_EQ(std::memcmp(picked.data(), DepthBuffer, sizeof DepthBuffer), 0);
        EXPECT_EQ(std::memcmp(shown.data(), FrameBuffer, sizeof FrameBuffer), 0);
        SetFrameShape({});
    }
}

} // namespace
} // namespace mirt
