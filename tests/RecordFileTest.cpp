// The record file's lines, its reader's refusals and cut-short records, and the schedule of
// a key script.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "BmpFixtures.h"
#include "app/GameEvents.h"
#include "app/InputScript.h"
#include "app/RecordFile.h"
#include "app/Recorder.h"
#include "platform/KeyCodes.h"
#include "world/World.h"

namespace mirt {
namespace {

// The leading zero of the fingerprint matters: it shows that the number is padded to 8 hex digits,
// which the reader insists on.
const char* const Header = "mirt-record 1 crc32 0badcafe\n";

// Fields that an event does not use are compared too, so a key event must read back with the same
// default X and Y that it was built with.
bool SameEvent(const TGameEvent& a, const TGameEvent& b) {
    return a.Tick == b.Tick && a.Kind == b.Kind && a.Key == b.Key && a.X == b.X && a.Y == b.Y;
}

TEST(RecordFile, EveryEventReadsBackAsWritten) {
    // The order has to be one the reader accepts: ticks never go back, the window is active
    // whenever the tick moves on, and Close comes last. The click between Deactivate and Activate
    // is allowed because all three share tick 7.
    const TGameEvent events[] = {
        {0, TEventKind::Activate},           {0, TEventKind::Render},
        {0, TEventKind::KeyDown, VkUp},      {3, TEventKind::KeyDown, '3'},
        {3, TEventKind::KeyDown, 'Q'},       {4, TEventKind::KeyUp, VkTab},
        {4, TEventKind::KeyDown, VkQuote},   {7, TEventKind::Click, 0, 320, 250},
        {7, TEventKind::Deactivate},         {7, TEventKind::Click, 0, -3, 100000},
        {7, TEventKind::Activate},           {12, TEventKind::KeyUp, VkUp},
        {MaxRecordTicks, TEventKind::Close},
    };
    std::string text = RecordHeader(0x0badcafe);
    EXPECT_EQ(text, Header);
    for (const TGameEvent& event : events)
        text += RecordEventLine(event);
    text += RecordEndLine(MaxRecordTicks);

    const TRecord record = ParseRecord(text);
    EXPECT_EQ(record.WorldFingerprint, 0x0badcafeu);
    EXPECT_TRUE(record.Complete);
    EXPECT_EQ(record.Schedule.EndTick, MaxRecordTicks);
    ASSERT_EQ(record.Schedule.Events.size(), std::size(events));
    for (size_t i = 0; i < std::size(events); ++i)
        EXPECT_TRUE(SameEvent(record.Schedule.Events[i], events[i])) << RecordEventLine(events[i]);
    EXPECT_EQ(RecordEventLine(events[2]), "0 down Up\n");
    EXPECT_EQ(RecordEventLine(events[7]), "7 click 320 250\n");
}

// The counter is wider than the 16-bit code because a uint16_t would wrap from 65535 to 0 and the
// loop would never end. ASSERT stops at the first bad code instead of reporting thousands.
TEST(RecordFile, EveryKeyCodeHasANameThatReadsBack) {
    for (unsigned code = 0; code <= 65535; ++code) {
        const std::string name = KeyName(static_cast<uint16_t>(code));
        uint16_t read = 0;
        ASSERT_TRUE(ParseKeyName(name, read)) << code << " as '" << name << "'";
        ASSERT_EQ(read, code) << "'" << name << "'";
    }
    EXPECT_EQ(KeyName(VkEscape), "Esc");
    // A bare "9" already names the digit key, whose code is 57, so code 9 is written with a
    // leading zero to keep the two apart when read back.
    EXPECT_EQ(KeyName(9), "09"); // Tab, not the digit key 9
}

TEST(RecordFile, MalformedRecordsNameTheirLine) {
    const std::string start = std::string(Header) + "0 activate\n";
    struct {
        std::string Text;
        int Line;
        const char* Why;
    } const cases[] = {
        {"", 1, "empty"},
        {"MIRT record\n0 end\n", 1, "not a MIRT record"},
        {"mirt-record 2 crc32 0badcafe\n", 1, "version 2"},
        {"mirt-record 1 crc32 0badcafg\n", 1, "8 hex digits"},
        {"mirt-record 1 crc32 badcafe\n", 1, "8 hex digits"},
        {"mirt-record 1\n", 1, "8 hex digits"},
        {start + "\n", 3, "TICK EVENT"},
        {start + "1 jump\n", 3, "unknown event 'jump'"},
        {start + "-1 down Up\n", 3, "not a whole number"},
        {start + "+1 down Up\n", 3, "not a whole number"},
        {start + "2147483648 end\n", 3, "not a whole number"},
        {start + "1728001 end\n", 3, "from 0 to 1728000 (a day of play"},
        {start + "1000000000 end\n", 3, "'1000000000' is not a whole number"},
        {start + "0 render\n9 render\n", 4, "a second 'render'"},
        {start + "1 down\n", 3, "takes 1 value"},
        {start + "1 down Up Left\n", 3, "takes 1 value"},
        {start + "1 down Sideways\n", 3, "unknown key"},
        {start + "1 up 65536\n", 3, "unknown key"},
        {start + "1 click 1\n", 3, "takes 2 value"},
        {start + "1 click 1 y\n", 3, "two whole numbers"},
        {start + "1 click 1 100001\n", 3, "two whole numbers"},
        {start + "1 activate now\n", 3, "takes 0 value"},
        {start + "5 end\n6 activate\n", 4, "after 'end'"},
        {start + "5 down Up\n4 up Up\n", 4, "tick 4 comes after tick 5"},
        {start + "5 deactivate\n5 click 1 1\n6 activate\n", 5, "inactive"},
        {std::string(Header) + "3 activate\n", 2, "inactive"},
        {start + "5 down Esc\n5 up Esc\n", 4, "after the window was closed"},
        {start + "5 close\n6 end\n", 4, "after the window was closed"},
        {start + "5 end\n\n\n6 up Up\n", 6, "after 'end'"},
        {start + "5 end\n \n", 4, "after 'end'"},
        {start + "5 end\nx", 4, "after 'end'"},
    };
    for (const auto& c : cases) {
        try {
            ParseRecord(c.Text);
            // Reached when ParseRecord returns without throwing; the text is printed so that the
            // accepted case can be told from the others.
            ADD_FAILURE() << "accepted:\n" << c.Text;
        } catch (const ERecordFormat& error) {
            EXPECT_EQ(error.Line, c.Line) << c.Text << error.what();
            EXPECT_NE(std::string(error.what()).find(c.Why), std::string::npos)
                << c.Text << error.what();
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the message begins with the line number.
            EXPECT_EQ(std::string(error.what()).rfind("line " + std::to_string(c.Line) + ": ", 0),
                      0u)
                << error.what();
        }
    }
}

// Text from the file ends up in messages, so control bytes, bytes outside ASCII and backslashes
// are shown as escapes, and at most 40 characters are quoted before the dots.
TEST(RecordFile, MessagesQuoteTheFileEscapedAndCutShort) {
    const std::string start = std::string(Header) + "0 activate\n";
    const std::string huge(1 << 20, 'x');
    // The limit counts characters as shown. After 39 letters the escape byte would need four more,
    // making 43, so it is dropped whole rather than split; exactly 40 letters fit and get no dots.
    struct {
        std::string Line;
        std::string Shown;
    } const cases[] = {
        {"1 " + huge, "unknown event 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...' ("},
        {huge + " end", "the tick 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...' is"},
        {"1 \x1b[2J\x1b]0;owned\x07", "event '\\x1b[2J\\x1b]0;owned\\x07' ("},
        {"1 down \r\xc3\xa9\\", "key '\\x0d\\xc3\\xa9\\\\'"},
        {"1 " + std::string(39, 'y') + "\x1b", "event '" + std::string(39, 'y') + "...' ("},
        {"1 " + std::string(40, 'y'), "event '" + std::string(40, 'y') + "' ("},
    };
    for (const auto& c : cases) {
        try {
            ParseRecord(start + c.Line + "\n");
            ADD_FAILURE() << "accepted: " << c.Shown;
        } catch (const ERecordFormat& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.Shown), std::string::npos) << message;
            EXPECT_LT(message.size(), 200u);
            // This holds for signed and unsigned char alike: a byte above 0x7f is either negative
            // and fails the first test, or large and fails the second.
            for (const char byte : message)
                EXPECT_TRUE(byte >= 0x20 && byte < 0x7f) << message;
        }
    }
}

TEST(RecordFile, ARecorderStopsAtADayOfPlay) {
    mirt::testing::TScratchFolder folder;
    const std::string path = folder.Host("r.txt").string();
    // The ends are the last tick allowed, one past it, and one far past it.
    const int32_t endTicks[] = {MaxRecordTicks, MaxRecordTicks + 1, 2000000000};
    for (const int32_t endTick : endTicks) {
        // Every round writes to the same path, so the file of the round before has to go first.
        std::filesystem::remove(path);
        TRecorder recorder;
        ASSERT_TRUE(recorder.Create(path, false, 0x0badcafe)) << recorder.Error();
        ::testing::internal::CaptureStderr();
        recorder.Write({0, TEventKind::Activate});
        recorder.Write({MaxRecordTicks, TEventKind::KeyDown, VkUp});
        // Only the last round writes an event past the limit. In the round that ends one tick past
        // it, Finish alone has to notice.
        if (endTick > MaxRecordTicks + 1)
            recorder.Write({MaxRecordTicks + 1, TEventKind::KeyUp, VkUp});
        // Going past the limit is no failure: Finish still succeeds and ends the record at the
        // limit.
        EXPECT_TRUE(recorder.Finish(endTick));
        const std::string warning = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(warning.find("a day of play") != std::string::npos, endTick > MaxRecordTicks)
            << warning;
        // In the last round both Write and Finish go past the limit, yet the warning may appear
        // only once.
        EXPECT_LE(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
        // The file is read while the recorder still exists, so Finish itself must have written
        // everything out.
        std::ifstream file(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
        const TRecord record = ParseRecord(text);
        EXPECT_TRUE(record.Complete) << text;
        EXPECT_EQ(record.Schedule.EndTick, MaxRecordTicks);
        // Activate and the key going down at the limit are kept; the release one tick later is
        // left out.
        EXPECT_EQ(record.Schedule.Events.size(), 2u) << text;
    }
}

// Without an "end" line the schedule ends at the tick of the last complete event, here 40, and the
// record counts as incomplete. An unfinished last line is dropped without an error.
TEST(RecordFile, ARecordCutShortPlaysToItsLastCompleteLine) {
    const std::string lines = std::string(Header) + "0 activate\n0 down Up\n40 up Up\n";
    struct {
        std::string Tail;
        size_t Events;
        int32_t EndTick;
        bool Complete;
    } const cases[] = {
        {"", 3, 40, false},
        {"45 down U", 3, 40, false}, // "down U" would read as the key U
        {"45 en", 3, 40, false},
        {"45 end", 3, 45, true}, // nothing but its newline can be missing
        {"45 end\n", 3, 45, true},
        {"45 end\r\n", 3, 45, true},     // a record that went through an editor on Windows
        {"45 end\n\n\r\n", 3, 45, true}, // or one that left blank lines at its end
    };
    for (const auto& c : cases) {
        const TRecord record = ParseRecord(lines + c.Tail);
        EXPECT_EQ(record.Schedule.Events.size(), c.Events) << c.Tail;
        EXPECT_EQ(record.Schedule.EndTick, c.EndTick) << c.Tail;
        EXPECT_EQ(record.Complete, c.Complete) << c.Tail;
    }
    // A header alone is a valid record cut short: it has no events and ends at tick 0.
    EXPECT_FALSE(ParseRecord(Header).Complete);
    EXPECT_EQ(ParseRecord(Header).Schedule.EndTick, 0);
}

// Within a tick the clicks come first, then releases, then presses. A click after tick T becomes
// an event of tick T + 1, so the clicks given for 4 and 1 land in 5 and 2, sorted. "3@5" is held
// for one tick and released at 6. With the end at 8, the click after tick 8, the release of Down
// at 9 and Esc at 9 fall away.
TEST(Schedule, AScriptBecomesTheEventsOfItsTicksInOrder) {
    const std::vector<TScriptedKey> keys = ParseKeyScript("Up@0-5,Left@2-5,3@5,Down@5-9,Esc@9");
    const std::vector<TScriptedClick> clicks = {{4, 10, 20}, {1, 7, 8}, {8, 1, 1}};
    const TEventSchedule schedule = ScheduleFromScript(keys, clicks, 8);
    const TGameEvent expected[] = {
        {0, TEventKind::Activate},         {0, TEventKind::KeyDown, VkUp},
        {2, TEventKind::Click, 0, 7, 8},   {2, TEventKind::KeyDown, VkLeft},
        {5, TEventKind::Click, 0, 10, 20}, // a click after tick 4 comes before tick 5's keys
        {5, TEventKind::KeyUp, VkUp},      {5, TEventKind::KeyUp, VkLeft},
        {5, TEventKind::KeyDown, '3'},     {5, TEventKind::KeyDown, VkDown},
        {6, TEventKind::KeyUp, '3'},
    };
    EXPECT_EQ(schedule.EndTick, 8);
    ASSERT_EQ(schedule.Events.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_TRUE(SameEvent(schedule.Events[i], expected[i]))
            << i << ": " << RecordEventLine(schedule.Events[i]);

    // With no ticks to run, the schedule asks for a frame through Render. The click after tick 0
    // would belong to tick 1, past the end, so it is left out.
    const TEventSchedule still = ScheduleFromScript({}, {{0, 1, 1}}, 0);
    ASSERT_EQ(still.Events.size(), 2u);
    EXPECT_EQ(still.Events[1].Kind, TEventKind::Render);
}

TEST(Schedule, ARecordLeavesOutKeyEventsThatChangeNothing) {
    ResetWorld();
    // Up is the one key held, so pressing it again or releasing Left changes nothing, while
    // releasing Up or pressing Left does. Codes 255 and 300 are expected to count as no change.
    KeyState[VkUp] = 1;
    struct {
        TGameEvent Event;
        bool Changes;
    } const cases[] = {
        {{0, TEventKind::KeyDown, VkUp}, false}, {{0, TEventKind::KeyDown, VkLeft}, true},
        {{0, TEventKind::KeyUp, VkUp}, true},    {{0, TEventKind::KeyUp, VkLeft}, false},
        {{0, TEventKind::KeyDown, 255}, false},  {{0, TEventKind::KeyUp, 300}, false},
        {{0, TEventKind::Click, 0, 1, 1}, true}, {{0, TEventKind::Activate}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EventChangesWorld(c.Event), c.Changes) << RecordEventLine(c.Event);
    // A held key's repeat would normally be left out; Esc is kept even then, because closing the
    // window has to reach the record.
    KeyState[VkEscape] = 1;
    EXPECT_TRUE(EventChangesWorld({0, TEventKind::KeyDown, VkEscape})) << "Esc always closes";
    // KeyState is shared by all tests in the program, so the held keys are cleared before the next
    // one runs.
    ResetWorld();
}

} // namespace
} // namespace mirt
