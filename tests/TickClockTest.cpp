// The window loop's clock: when a tick is due, how long the loop waits, and the frame pace.
#include <gtest/gtest.h>

#include "app/TickClock.h"

namespace mirt {
namespace {

// The loop's questions in turn on one clock: asked before a wait at `Now`, then after a tick.
TEST(TickClockTest, TicksComeAnIntervalApartAndMissedOnesAreDropped) {
    struct TStep {
        uint64_t Now;
        bool Enabled;
        int Wait;     // TimeToTick's answer
        bool Due;     // TickDue's answer at the same time
        bool RunTick; // a tick runs, TickRan at Now
    };
    const TStep steps[] = {
        {100, false, -1, false, false}, // off: wait for ever
        {120, true, 50, false, false},  // just on: the first tick an interval on
        {150, true, 20, false, false},
        {170, true, 0, true, true}, // due: the next at 220
        {171, true, 49, false, false},
        {300, true, 0, true, true}, // overran: the next at 300 itself, the missed one dropped
        {300, true, 0, true, true}, // so due again at once: the next at 350
        {310, true, 40, false, false},
        {320, false, -1, false, false}, // off again, and on: an interval from then
        {400, true, 50, false, false},
    };
    TTickClock clock;
    for (const TStep& step : steps) {
        EXPECT_EQ(TimeToTick(clock, step.Enabled, 50, step.Now), step.Wait) << step.Now;
        EXPECT_EQ(TickDue(clock, step.Enabled, step.Now), step.Due) << step.Now;
        if (step.RunTick)
            TickRan(clock, 50, step.Now);
    }
}

TEST(TickClockTest, FramesKeepTheirPaceUnlessAPeriodLate) {
    EXPECT_EQ(NextFrameDue(100, 16, 101), 116); // a little late: the pace holds
    EXPECT_EQ(NextFrameDue(100, 16, 116), 116);
    EXPECT_EQ(NextFrameDue(100, 16, 117), 133); // later than a period: from now
    EXPECT_EQ(TimeUntil(116, 100.2), 16);       // rounded up, so a wait never ends early
    EXPECT_EQ(TimeUntil(116, 130), 0);
    EXPECT_EQ(SoonerWait(-1, 7), 7);
    EXPECT_EQ(SoonerWait(7, -1), 7);
    EXPECT_EQ(SoonerWait(9, 7), 7);
    EXPECT_EQ(SoonerWait(-1, -1), -1);
}

} // namespace
} // namespace mirt
