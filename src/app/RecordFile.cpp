// Writing and reading the lines of a record file.
#include "app/RecordFile.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <vector>

#include "files/ShownText.h"
#include "platform/KeyCodes.h"

namespace mirt {

namespace {

// Must stay a string literal: RecordHeader prints it through data() with %s, which needs the
// terminating zero that a string_view does not promise.
constexpr std::string_view Magic = "mirt-record";
constexpr long MaxCoordinate = 100000; // as for --click: far outside any window, still an int

// A pair read in both directions: WordOf goes from kind to word when writing, ReadEventLine from
// word to kind when reading.
struct TEventWord {
    std::string_view Word;
    TEventKind Kind;
};

// A new kind of event needs a row here, and ReadEventLine needs its number of values and its word
// in the error text. The word end is not listed because it closes the record and is no event.
constexpr TEventWord EventWords[] = {
    {"down", TEventKind::KeyDown},          {"up", TEventKind::KeyUp},
    {"click", TEventKind::Click},           {"activate", TEventKind::Activate},
    {"deactivate", TEventKind::Deactivate}, {"close", TEventKind::Close},
    {"render", TEventKind::Render},         {"restart", TEventKind::Restart},
};

// A kind without a row gives a question mark, which ReadEventLine refuses as an unknown event.
std::string_view WordOf(TEventKind kind) {
    for (const TEventWord& word : EventWords)
        if (word.Kind == kind)
            return word.Word;
    return "?";
}

// The words are views into the line, so they last only as long as the text behind it. Blanks in a
// row give no empty words: in "12  down" the second blank is found at its own start, stop equals
// start, and nothing is added.
std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t start = 0;
    while (start < line.size()) {
        const size_t space = line.find_first_of(" \t", start);
        const size_t stop = space == std::string_view::npos ? line.size() : space;
        if (stop > start)
            words.push_back(line.substr(start, stop - start));
        // After the last word this steps one past the size, which ends the loop.
        start = stop + 1;
    }
    return words;
}

// The whole text must be the number: "12x" fails because reading stops before the end, a leading
// plus or blank fails at once, and a number too big for a long comes back as an error. Both bounds
// are included. The value may have been overwritten even when the answer is false.
bool ReadNumber(std::string_view text, long low, long high, long& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end && value >= low && value <= high;
}

// The version is checked before the rest of the line, so a record of another format is reported as
// such and not as a malformed header.
uint32_t ReadHeader(std::string_view line) {
    const std::vector<std::string_view> words = SplitWords(line);
    if (words.empty() || words[0] != Magic)
        throw ERecordFormat(1, "not a MIRT record (it starts with 'mirt-record')");
    long version = 0;
    if (words.size() < 2 || !ReadNumber(words[1], 0, LONG_MAX, version))
        throw ERecordFormat(1, "no format version after 'mirt-record'");
    if (version != RecordVersion)
        throw ERecordFormat(1, "format version " + std::to_string(version) +
                                   " is not known (this mirt reads version 1)");
    uint32_t crc = 0;
    // Null unless there are four words; the size test that opens the next condition keeps words[3]
    // from being touched in that case.
    const char* end = words.size() == 4 ? words[3].data() + words[3].size() : nullptr;
    // Eight hex digits fill 32 bits exactly, so the number cannot overflow, and reaching the end
    // proves that all eight were digits. A prefix such as 0x stops the reading early and is
    // refused.
    if (words.size() != 4 || words[2] != "crc32" || words[3].size() != 8 ||
        std::from_chars(words[3].data(), end, crc, 16).ptr != end)
        throw ERecordFormat(1, "expected 'mirt-record 1 crc32 XXXXXXXX' (8 hex digits)");
    return crc;
}

// One event line; `isEnd` tells the end line apart (its event is left unset).
TGameEvent ReadEventLine(std::string_view line, int lineNumber, bool& isEnd) {
    // Builds the exception and leaves the throw to the caller, so each place that gives up still
    // shows it.
    const auto bad = [lineNumber](const std::string& why) {
        return ERecordFormat(lineNumber, why);
    };
    const std::vector<std::string_view> words = SplitWords(line);
    if (words.size() < 2)
        throw bad("expected 'TICK EVENT', e.g. '12 down Up'");
    long tick = 0;
    if (!ReadNumber(words[0], 0, MaxRecordTicks, tick))
        throw bad("the tick " + Quoted(words[0]) + " is not a whole number from 0 to " +
                  std::to_string(MaxRecordTicks) + " (a day of play at " +
                  std::to_string(TicksPerSecond) + " ticks a second)");
    TGameEvent event;
    event.Tick = static_cast<int32_t>(tick);
    isEnd = words[1] == "end";
    // Stays 0 for end and for the events that are a word alone.
    size_t arguments = 0;
    if (!isEnd) {
        bool known = false;
        for (const TEventWord& word : EventWords)
            if (words[1] == word.Word) {
                event.Kind = word.Kind;
                known = true;
            }
        if (!known)
            throw bad("unknown event " + Quoted(words[1]) +
                      " (down, up, click, activate, deactivate, close, render, restart, end)");
        if (event.Kind == TEventKind::KeyDown || event.Kind == TEventKind::KeyUp)
            arguments = 1;
        else if (event.Kind == TEventKind::Click)
            arguments = 2;
    }
    // The count must match exactly, which also keeps the reads of words[2] and words[3] below in
    // bounds. "5 click 10" has three words where four are needed, so the message says that click
    // takes 2 and the line has 1.
    if (words.size() != 2 + arguments)
        throw bad(Quoted(words[1]) + " takes " + std::to_string(arguments) +
                  " value(s), the line has " + std::to_string(words.size() - 2));
    if (arguments == 1 && !ParseKeyName(std::string(words[2]), event.Key))
        throw bad("unknown key " + Quoted(words[2]));
    if (arguments == 2) {
        long x = 0, y = 0;
        if (!ReadNumber(words[2], -MaxCoordinate, MaxCoordinate, x) ||
            !ReadNumber(words[3], -MaxCoordinate, MaxCoordinate, y))
            throw bad("a click takes two whole numbers X Y from -100000 to 100000");
        event.X = static_cast<int32_t>(x);
        event.Y = static_cast<int32_t>(y);
    }
    return event;
}

// What has happened so far, to tell whether the next line could follow it.
struct TRecordSoFar {
    // The tick of the last line accepted, the end line included; ParseRecord takes it as the
    // schedule's EndTick.
    int32_t Tick = 0;
    bool Active = false; // the window starts without the focus
    // Set by a close event or by Escape going down. Only an end line at the same tick may follow.
    bool Closed = false;
    bool Rendered = false;
    bool Ended = false;
};

// Looks at the shape alone; the tick is checked when TakeLine reads the line in full.
bool IsEndLine(std::string_view line) {
    const std::vector<std::string_view> words = SplitWords(line);
    return words.size() == 2 && words[1] == "end";
}

// Several lines may share a tick; the rules on closing and activity apply only when time moves on.
// After "10 deactivate", "10 activate" is fine but "12 activate" is refused, since ticks 11 and 12
// could not have run. End lines are held to the same rules.
void CheckOrder(TRecordSoFar& soFar, int32_t tick, int lineNumber) {
    if (tick < soFar.Tick)
        throw ERecordFormat(lineNumber, "tick " + std::to_string(tick) + " comes after tick " +
                                            std::to_string(soFar.Tick));
    if (tick > soFar.Tick && soFar.Closed)
        throw ERecordFormat(lineNumber,
                            "tick " + std::to_string(tick) + " comes after the window was closed");
    if (tick > soFar.Tick && !soFar.Active)
        throw ERecordFormat(lineNumber, "tick " + std::to_string(tick) +
                                            " comes while the window is inactive (no tick runs "
                                            "from 'deactivate' to 'activate')");
    soFar.Tick = tick;
}

void TakeLine(TRecord& record, TRecordSoFar& soFar, std::string_view line, int lineNumber) {
    if (soFar.Ended) {
        if (line.empty()) // an editor may leave a blank line at the end of a file
            return;
        throw ERecordFormat(lineNumber, "a line after 'end'");
    }
    bool isEnd = false;
    const TGameEvent event = ReadEventLine(line, lineNumber, isEnd);
    // Runs before the flags below change, because the ticks up to this event ran in the state the
    // earlier lines left.
    CheckOrder(soFar, event.Tick, lineNumber);
    // Returns before the event is stored, as its kind means nothing here; its tick has already
    // been kept by CheckOrder. Coming before the test of Closed, it lets a closed game have its
    // end line.
    if (isEnd) {
        soFar.Ended = true;
        return;
    }
    // CheckOrder refuses only later ticks after a close, so an event at the very same tick has to
    // be caught here.
    if (soFar.Closed)
        throw ERecordFormat(lineNumber, "an event after the window was closed");
    if (event.Kind == TEventKind::Render && soFar.Rendered)
        throw ERecordFormat(lineNumber, "a second 'render' (a game draws one frame without a "
                                        "tick at most, that of --ticks 0)");
    // Escape going down counts as a close, so not even the matching key up may follow it.
    if (event.Kind == TEventKind::Activate)
        soFar.Active = true;
    else if (event.Kind == TEventKind::Deactivate)
        soFar.Active = false;
    else if (event.Kind == TEventKind::Render)
        soFar.Rendered = true;
    else if (event.Kind == TEventKind::Close ||
             (event.Kind == TEventKind::KeyDown && event.Key == VkEscape))
        soFar.Closed = true;
    record.Schedule.Events.push_back(event);
}

} // namespace

ERecordFormat::ERecordFormat(int line, const std::string& why)
    : std::runtime_error("line " + std::to_string(line) + ": " + why), Line(line) {}

// The fingerprint is padded with zeros because ReadHeader insists on eight digits: 0x1a2b is
// written as 00001a2b.
std::string RecordHeader(uint32_t worldFingerprint) {
    char line[64];
    std::snprintf(line, sizeof line, "%s %d crc32 %08x\n", Magic.data(), RecordVersion,
                  static_cast<unsigned>(worldFingerprint));
    return line;
}

// The counterpart of ReadEventLine, giving lines such as "12 down Up" and "30 click 100 200". The
// values written must agree in number with what that function expects, and a key's name must be
// free of blanks or it would be read back as two words.
std::string RecordEventLine(const TGameEvent& event) {
    std::string line = std::to_string(event.Tick) + ' ' + std::string(WordOf(event.Kind));
    if (event.Kind == TEventKind::KeyDown || event.Kind == TEventKind::KeyUp)
        line += ' ' + KeyName(event.Key);
    else if (event.Kind == TEventKind::Click)
        line += ' ' + std::to_string(event.X) + ' ' + std::to_string(event.Y);
    return line + '\n';
}

// A record without this line is read back as incomplete.
std::string RecordEndLine(int32_t tick) {
    return std::to_string(tick) + " end\n";
}

// Throws ERecordFormat at the first line that breaks a rule, but a record cut short is no error:
// what came before the cut is returned with Complete false.
TRecord ParseRecord(std::string_view text) {
    TRecord record;
    TRecordSoFar soFar;
    if (text.empty())
        throw ERecordFormat(1, "the file is empty, not a MIRT record");
    size_t start = 0;
    // A newline at the very end of the text leaves start at the size, so it does not produce one
    // more empty line.
    for (int lineNumber = 1; start < text.size(); ++lineNumber) {
        const size_t newline = text.find('\n', start);
        const bool cut = newline == std::string_view::npos;
        std::string_view line = text.substr(start, cut ? std::string_view::npos : newline - start);
        start = cut ? text.size() : newline + 1;
        // Accepts files whose lines end in a carriage return and a newline.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // The header is read even if its newline was lost; a header cut any shorter fails the test
        // for eight digits.
        if (lineNumber == 1) {
            record.WorldFingerprint = ReadHeader(line);
            continue;
        }
        // Every line is written with its newline: one without it is what is left of a write
        // that a killed run cut short, and may read as something else ("down U" of "down Up").
        // Nothing but the newline can follow "end", so an end line is whole even without it.
        if (cut && !soFar.Ended && !IsEndLine(line))
            break;
        TakeLine(record, soFar, line, lineNumber);
    }
    record.Complete = soFar.Ended;
    // For a cut record this is the tick of the last whole event: if "40 up Left" was the last line
    // kept, the replay ends at tick 40, whatever ran after it.
    record.Schedule.EndTick = soFar.Tick;
    return record;
}

} // namespace mirt
