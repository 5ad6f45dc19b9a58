// The frame around the game on the default world: a game played to the finish, its time, a
// restart in a record, and the summary; old records that hold the key R.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/Form1.h"
#include "app/GameEvents.h"
#include "app/HeadlessHost.h"
#include "app/InputScript.h"
#include "app/PlayStatus.h"
#include "app/RecordFile.h"
#include "app/ScheduledRun.h"
#include "app/StateJson.h"
#include "game/Picking.h"
#include "platform/KeyCodes.h"
#include "world/World.h"

namespace mirt {
namespace {

// Turning on the spot with bursts of driving: the creatures come into sight and close in.
const char* const HuntKeys = "Left@0-20000,Up@0-60,Up@400-460,Up@900-960";
constexpr int32_t HuntLimit = 6000;

class TDefaultWorld : public TDefaultWorldGame {
public:
    TDefaultWorld() { Status.Start(); }
    // Plays the schedule as --headless does and returns the state without the caption.
    std::string Play(const TEventSchedule& schedule) {
        EXPECT_FALSE(Form.SetupFailed) << Host.LastError;
        RunScheduleHeadless(Form, schedule, nullptr, false, &Status);
        return StateWithoutCaption(Form);
    }
    TPlayStatus Status;
};

// Hunts every creature through the form: after every fourth tick the frame is drawn and each
// creature in it is clicked. Returns the clicks; `lastTick` is the tick after which the last
// creature went (-1 if the limit came first).
std::vector<TScriptedClick> HuntAll(int32_t& lastTick) {
    TDefaultWorld world;
    const TEventSchedule keys = ScheduleFromScript(ParseKeyScript(HuntKeys), {}, HuntLimit);
    std::vector<TScriptedClick> clicks;
    size_t next = 0;
    lastTick = -1;
    for (int32_t tick = 0; tick < HuntLimit && lastTick < 0; ++tick) {
        while (next < keys.Events.size() && keys.Events[next].Tick == tick)
            ApplyGameEvent(world.Form, keys.Events[next++]);
        world.Form.TickWithoutFrame();
        if (tick % 4 != 3)
            continue;
        world.Form.RenderFrame();
        int x = 0, y = 0;
        while (FindCreaturePixel(x, y)) {
            clicks.push_back({tick, x, y});
            world.Form.FormMouseDown(x, y);
        }
        if (CountCreatures() == 0)
            lastTick = tick;
    }
    return clicks;
}

TEST(Play, ClearingEveryCreatureFinishesAtTheLastClickAndTheClockStops) {
    if (!HaveDefaultWorld())
        GTEST_SKIP() << "no default world in " << MIRT_BINARY_DIR;
    int32_t lastTick = -1;
    const std::vector<TScriptedClick> clicks = HuntAll(lastTick);
    ASSERT_GE(lastTick, 0) << "the hunt removed " << clicks.size() << " creatures in " << HuntLimit
                           << " ticks";

    // The same game as --keys and --click, run on past the finish.
    const int32_t ticks = lastTick + 100;
    TDefaultWorld world;
    EXPECT_EQ(world.Status.Creatures(), 21);
    world.Play(ScheduleFromScript(ParseKeyScript(HuntKeys), clicks, ticks));
    EXPECT_EQ(FrameCount, ticks);
    EXPECT_TRUE(world.Status.Finished());
    EXPECT_EQ(world.Status.Left(), 0);
    // A click after tick T comes when T + 1 ticks have run.
    EXPECT_EQ(world.Status.PlayedTicks(), lastTick + 1);
    EXPECT_EQ(SummaryLine(world.Status),
              "creatures left 0 of 21, time " + SecondsText(lastTick + 1) + " s, finished yes");
    char first[StatusLineCapacity], second[StatusLineCapacity];
    ComposeStatus(world.Status, ticks, first, second);
    EXPECT_NE(std::string(first).find("Creatures left 0 of 21   Time " + SecondsText(lastTick + 1)),
              std::string::npos)
        << first;
    EXPECT_NE(std::string(second).find("All gone in " + SecondsText(lastTick + 1)),
              std::string::npos)
        << second;
}

// The hunt's game with a restart after the finish, written as a record and read back.
TEST(Play, ARecordWithARestartReplaysToTheSameWorldAndSummary) {
    if (!HaveDefaultWorld())
        GTEST_SKIP() << "no default world in " << MIRT_BINARY_DIR;
    int32_t lastTick = -1;
    const std::vector<TScriptedClick> clicks = HuntAll(lastTick);
    ASSERT_GE(lastTick, 0);
    const int32_t restartAt = lastTick + 30, ticks = restartAt + 250;
    std::vector<TScriptedKey> keys = ParseKeyScript(HuntKeys);
    keys.push_back({0, restartAt, restartAt + 1, true});
    const TEventSchedule schedule = ScheduleFromScript(keys, clicks, ticks);

    std::string text = RecordHeader(0x12345678u);
    for (const TGameEvent& event : schedule.Events)
        text += RecordEventLine(event);
    text += RecordEndLine(ticks);
    ASSERT_NE(text.find(std::to_string(restartAt) + " restart\n"), std::string::npos);
    const TRecord record = ParseRecord(text);

    std::string played, replayed, summary;
    {
        TDefaultWorld world;
        played = world.Play(schedule);
        summary = SummaryLine(world.Status);
    }
    {
        TDefaultWorld world;
        replayed = world.Play(record.Schedule);
        EXPECT_EQ(SummaryLine(world.Status), summary);
    }
    EXPECT_EQ(played, replayed);
    EXPECT_EQ(summary, "creatures left 21 of 21, time 12.50 s, finished no");

    // After the restart the game is the one a fresh start gives with the same keys held: the
    // restart keeps the held keys.
    std::vector<TScriptedKey> fresh;
    for (const TScriptedKey& key : ParseKeyScript(HuntKeys))
        if (key.To > restartAt)
            fresh.push_back({key.Key, std::max(0, key.From - restartAt), key.To - restartAt});
    TDefaultWorld world;
    EXPECT_EQ(world.Play(ScheduleFromScript(fresh, {}, ticks - restartAt)), played);
}

// A key R held in a record made before restarts existed is a key, not a restart.
TEST(Play, AnOldRecordThatHoldsRReplaysAsBefore) {
    if (!HaveDefaultWorld())
        GTEST_SKIP() << "no default world in " << MIRT_BINARY_DIR;
    const std::string start = "mirt-record 1 crc32 00000000\n0 activate\n0 down Up\n";
    const std::string end = "90 up Up\n120 end\n";
    std::string plain, withR;
    {
        TDefaultWorld world;
        plain = world.Play(ParseRecord(start + end).Schedule);
        EXPECT_EQ(FrameCount, 120);
    }
    TDefaultWorld world;
    withR = world.Play(ParseRecord(start + "40 down R\n41 down 13\n60 up R\n" + end).Schedule);
    EXPECT_EQ(withR, plain);
    EXPECT_EQ(FrameCount, 120);
}

TEST(Play, RestartsComeFromTheScriptWordAndFreshPressesOfROrEnter) {
    const std::vector<TScriptedKey> keys = ParseKeyScript("restart@7,R@3,Up@0-9");
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_TRUE(keys[0].Restart);
    EXPECT_EQ(keys[0].From, 7);
    EXPECT_FALSE(keys[1].Restart);
    EXPECT_EQ(keys[1].Key, 'R');
    EXPECT_THROW(ParseKeyScript("restart@3-5"), std::invalid_argument);
    EXPECT_THROW(ParseKeyScript("restarts@3"), std::invalid_argument);

    const TEventSchedule schedule = ScheduleFromScript(keys, {}, 10);
    int restarts = 0;
    for (const TGameEvent& event : schedule.Events)
        if (event.Kind == TEventKind::Restart) {
            ++restarts;
            EXPECT_EQ(event.Tick, 7);
        }
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(RecordEventLine({7, TEventKind::Restart}), "7 restart\n");
    const TRecord record =
        ParseRecord("mirt-record 1 crc32 00000000\n0 activate\n7 restart\n9 end\n");
    ASSERT_EQ(record.Schedule.Events.size(), 2u);
    EXPECT_EQ(record.Schedule.Events[1].Kind, TEventKind::Restart);
    EXPECT_EQ(record.Schedule.Events[1].Tick, 7);

    ResetWorld();
    struct TCase {
        TGameEvent Event;
        bool HeldBefore;
        bool Restarts;
    } const cases[] = {
        {{0, TEventKind::KeyDown, 'R'}, false, true},
        {{0, TEventKind::KeyDown, VkEnter}, false, true},
        {{0, TEventKind::KeyDown, 'R'}, true, false}, // a repeat of a held key
        {{0, TEventKind::KeyUp, 'R'}, true, false},
        {{0, TEventKind::KeyDown, 'T'}, false, false},
        {{0, TEventKind::Click, 0, 'R', 13}, false, false},
    };
    for (const TCase& c : cases) {
        KeyState[VkR] = KeyState[VkEnter] = c.HeldBefore;
        EXPECT_EQ(PressStartsRestart(c.Event), c.Restarts)
            << RecordEventLine(c.Event) << " held " << c.HeldBefore;
    }
    ResetWorld();
}

TEST(Play, TimesAreWholeTicksOfFiftyMilliseconds) {
    const struct {
        int32_t Ticks;
        const char* Text;
    } cases[] = {{0, "0.00"},  {1, "0.05"},     {19, "0.95"},
                 {20, "1.00"}, {1267, "63.35"}, {2147483647, "107374182.35"}};
    for (const auto& c : cases)
        EXPECT_EQ(SecondsText(c.Ticks), c.Text);
}

} // namespace
} // namespace mirt
