// Scheduled headless runs on the default world: frames left undrawn change nothing, clicks
// that hit included, and a run's record plays back to the same world.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "DefaultWorldRuns.h"
#include "FrameCompare.h"
#include "app/Form1.h"
#include "app/GameEvents.h"
#include "app/HeadlessHost.h"
#include "app/RecordFile.h"
#include "app/Recorder.h"
#include "app/ScheduledRun.h"
#include "app/StateJson.h"
#include "world/World.h"

namespace mirt {
namespace {

using namespace testing_runs;

// Plays one key script with clicks on fresh default worlds and compares how the runs end. A first
// playthrough finds pixels to click on and yields the schedule; each later run plays that schedule
// in a world of its own, drawing every frame or only some. The frame and depth buffers are global,
// so each run's outcome is copied out before the next world is set up.
const char* const Script = "Right@0-10,Up@10-240,3@120-130,Left@170-185,1@200";
constexpr int32_t ScriptTicks = 240;

// The world and the frame a run ends with; the caption's measured time left out.
struct TOutcome {
    std::string State;
    std::vector<uint16_t> Frame;
    std::vector<uint8_t> Depth;
    // Left out of the comparison in ExpectSame, since the runs are meant to differ in it.
    int FramesDrawn = 0;
};

TOutcome OutcomeOf(const TDefaultWorld& world) {
    // The buffers are copied as flat arrays; the frame's size in bytes is halved because a pixel
    // takes two.
    return {StateWithoutCaption(world.Form),
            std::vector<uint16_t>(&FrameBuffer[0][0], &FrameBuffer[0][0] + sizeof FrameBuffer / 2),
            std::vector<uint8_t>(&DepthBuffer[0][0], &DepthBuffer[0][0] + sizeof DepthBuffer),
            world.Host.FramesDrawn};
}

TEventSchedule ScheduleWithHits(int& hits) {
    return testing_runs::ScheduleWithHits(Script, ScriptTicks, hits);
}

TOutcome PlaySchedule(const TEventSchedule& schedule, bool everyFrame,
                      TRecorder* recorder = nullptr) {
    TDefaultWorld world;
    EXPECT_FALSE(world.Form.SetupFailed) << world.Host.LastError;
    // The run returns the tick it reached, so one that stops early fails here.
    EXPECT_EQ(RunScheduleHeadless(world.Form, schedule, recorder, everyFrame), schedule.EndTick);
    return OutcomeOf(world);
}

void ExpectSame(const TOutcome& a, const TOutcome& b) {
    // Compared inside EXPECT_TRUE so that a failure prints the text around the first difference,
    // not two whole states.
    EXPECT_TRUE(a.State == b.State) << FirstDifference(a.State, b.State);
    // The sizes are compared first because SameFrame gets bare pointers.
    EXPECT_TRUE(a.Frame.size() == b.Frame.size() &&
                SameFrame("last-frame", a.Frame.data(), b.Frame.data()))
        << "the last frames differ";
    EXPECT_TRUE(a.Depth == b.Depth) << "the depth codes differ";
}

TEST(FastForward, FramesLeftUndrawnChangeNothingClicksIncluded) {
    if (!HaveDefaultWorld())
        GTEST_SKIP() << "no default world in " << MIRT_BINARY_DIR;
    int hits = 0;
    const TEventSchedule schedule = ScheduleWithHits(hits);
    // Without hits the runs would agree even if clicks were picked wrongly in undrawn frames.
    ASSERT_GE(hits, 3) << "the script shows too few actors to click on";

    const TOutcome every = PlaySchedule(schedule, true);
    const TOutcome fast = PlaySchedule(schedule, false);
    ExpectSame(every, fast);
    EXPECT_EQ(every.FramesDrawn, ScriptTicks);
    // The schedule has at most 17 clicks: one in each 15 ticks, at 9, 24 and so on to 234, and one
    // on the last tick. The limit leaves little room for frames beyond one per click.
    EXPECT_LT(fast.FramesDrawn, 20);
    EXPECT_NE(every.State.find("\"FrameCount\":240,"), std::string::npos);
}

TEST(FastForward, ARunsRecordPlaysBackToTheSameWorld) {
    if (!HaveDefaultWorld())
        GTEST_SKIP() << "no default world in " << MIRT_BINARY_DIR;
    int hits = 0;
    const TEventSchedule schedule = ScheduleWithHits(hits);
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("mirt-fast-forward-record-" + std::to_string(getpid()) + ".txt"))
                                 .string();
    // Create is called without leave to overwrite, so a leftover file would make it fail.
    std::filesystem::remove(path);

    TRecorder recorder;
    ASSERT_TRUE(recorder.Create(path, false, 0x12345678u)) << recorder.Error();
    const TOutcome played = PlaySchedule(schedule, false, &recorder);
    // Finished before the file is read back, with the end tick that the replay must reach.
    ASSERT_TRUE(recorder.Finish(ScriptTicks)) << recorder.Error();
    TRecorder again;
    EXPECT_FALSE(again.Create(path, false, 0)) << "an existing record was overwritten";

    std::stringstream text;
    {
        // Closed before the removal, which Windows refuses for an open file.
        std::ifstream file(path, std::ios::binary);
        text << file.rdbuf();
    }
    std::filesystem::remove(path);
    const TRecord record = ParseRecord(text.str());
    EXPECT_EQ(record.WorldFingerprint, 0x12345678u);
    EXPECT_TRUE(record.Complete);
    // A line per event, but none for an event that changes nothing.
    EXPECT_LE(record.Schedule.Events.size(), schedule.Events.size());
    // The recorded run skipped frames and the playback draws each one, so this compares the record
    // and the skipping together.
    ExpectSame(played, PlaySchedule(record.Schedule, true));
}

} // namespace
} // namespace mirt
