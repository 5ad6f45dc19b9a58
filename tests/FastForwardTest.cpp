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

#include "FrameCompare.h"
#include "TestSupport.h"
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

const char* const Script = "Right@0-10,Up@10-240,3@120-130,Left@170-185,1@200";
constexpr int32_t ScriptTicks = 240;

// The world and the frame a run ends with; the caption's measured time left out.
struct TOutcome {
    std::string State;
    std::vector<uint16_t> Frame;
    std::vector<uint8_t> Depth;
    int FramesDrawn = 0;
};

std::string WithoutCaption(std::string state) {
    const size_t start = state.find("\"Caption\":");
    const size_t end = state.find(',', start);
    return state.erase(start, end + 1 - start);
}

// Where two states first differ, with some text of each around it.
std::string FirstDifference(const std::string& a, const std::string& b) {
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const size_t from = at < 120 ? 0 : at - 120;
    return "at character " + std::to_string(at) + ":\n  " + a.substr(from, 200) + "\n  " +
           b.substr(from, 200);
}

// A world set up from the default world's files, in the folder the build writes it to.
class TDefaultWorld : public TDefaultWorldGame {
public:
    TOutcome Outcome() const {
        return {
            WithoutCaption(WorldStateJson(Form)),
            std::vector<uint16_t>(&FrameBuffer[0][0], &FrameBuffer[0][0] + sizeof FrameBuffer / 2),
            std::vector<uint8_t>(&DepthBuffer[0][0], &DepthBuffer[0][0] + sizeof DepthBuffer),
            Host.FramesDrawn};
    }
};

// A pixel strictly inside a computer actor's billboard square where that billboard was drawn,
// that is, a click there removes it. False when no actor shows in the last frame.
bool FindActorPixel(int& x, int& y) {
    for (int i = 0; i < ActorSlots; ++i) {
        const TActor& actor = Actors[i];
        if (!actor.Active || actor.SpriteIndex < 0)
            continue;
        const TSprite& s = Sprites[actor.SpriteIndex];
        const int h = s.ScreenSize / 2;
        for (y = std::max(0, s.ScreenY - h + 1); y < std::min(FrameHeight, s.ScreenY + h); ++y)
            for (x = std::max(0, s.ScreenX - h + 1); x < std::min(FrameWidth, s.ScreenX + h); ++x)
                if (DepthBuffer[y][x] == s.Depth)
                    return true;
    }
    return false;
}

int ActiveComputerActors() {
    int count = 0;
    for (int i = 0; i < ActorSlots; ++i)
        count += Actors[i].Active && i != PlayerIndex;
    return count;
}

// Plays the script with every frame drawn, clicking on a shown actor after every 15th tick;
// returns the script's schedule with those clicks.
TEventSchedule ScheduleWithHits(int& hits) {
    TDefaultWorld world;
    const std::vector<TScriptedKey> keys = ParseKeyScript(Script);
    const TEventSchedule plain = ScheduleFromScript(keys, {}, ScriptTicks);
    std::vector<TScriptedClick> clicks;
    size_t next = 0;
    for (int32_t tick = 0; tick < ScriptTicks; ++tick) {
        while (next < plain.Events.size() && plain.Events[next].Tick == tick)
            ApplyGameEvent(world.Form, plain.Events[next++]);
        world.Form.Timer1Timer();
        int x = 0, y = 0;
        if (tick % 15 == 9 && FindActorPixel(x, y)) {
            clicks.push_back({tick, x, y});
            world.Form.FormMouseDown(x, y);
        }
    }
    // A click after the last tick too, on the frame the screenshot shows.
    clicks.push_back({ScriptTicks - 1, 320, 250});
    hits = 21 - ActiveComputerActors();
    return ScheduleFromScript(keys, clicks, ScriptTicks);
}

TOutcome PlaySchedule(const TEventSchedule& schedule, bool everyFrame,
                      TRecorder* recorder = nullptr) {
    TDefaultWorld world;
    EXPECT_FALSE(world.Form.SetupFailed) << world.Host.LastError;
    EXPECT_EQ(RunScheduleHeadless(world.Form, schedule, recorder, everyFrame), schedule.EndTick);
    return world.Outcome();
}

void ExpectSame(const TOutcome& a, const TOutcome& b) {
    EXPECT_TRUE(a.State == b.State) << FirstDifference(a.State, b.State);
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
    ASSERT_GE(hits, 3) << "the script shows too few actors to click on";

    const TOutcome every = PlaySchedule(schedule, true);
    const TOutcome fast = PlaySchedule(schedule, false);
    ExpectSame(every, fast);
    EXPECT_EQ(every.FramesDrawn, ScriptTicks);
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
    std::filesystem::remove(path);

    TRecorder recorder;
    ASSERT_TRUE(recorder.Create(path, false, 0x12345678u)) << recorder.Error();
    const TOutcome played = PlaySchedule(schedule, false, &recorder);
    ASSERT_TRUE(recorder.Finish(ScriptTicks)) << recorder.Error();
    TRecorder again;
    EXPECT_FALSE(again.Create(path, false, 0)) << "an existing record was overwritten";

    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    std::filesystem::remove(path);
    const TRecord record = ParseRecord(text.str());
    EXPECT_EQ(record.WorldFingerprint, 0x12345678u);
    EXPECT_TRUE(record.Complete);
    // A line per event, but none for an event that changes nothing.
    EXPECT_LE(record.Schedule.Events.size(), schedule.Events.size());
    ExpectSame(played, PlaySchedule(record.Schedule, true));
}

} // namespace
} // namespace mirt
