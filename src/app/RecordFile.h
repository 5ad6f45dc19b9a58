// The record file of a game: its text format, written line by line and read back whole.
//
//   mirt-record 1 crc32 5f0c2a91      format, version, CRC-32 of the world's seven files
//   0 activate                        then one event a line, after the ticks run before it
//   0 down Up
//   31 click 320 250
//   60 end
//
// Events: down KEY, up KEY (KEY as in --keys), click X Y (frame position), activate,
// deactivate, close (the window's close button), render (one frame without a tick), restart
// (the game set up anew), end. Version 1 still: restart is a new event, and every record
// written before it reads as it did.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/GameEvents.h"
#include "app/Tick.h"

namespace mirt {

constexpr int RecordVersion = 1;

// The most ticks a record holds: a day of play, far beyond any session
// and a few minutes of a headless replay. A record that goes further is refused; a game that
// goes on longer is recorded up to here (TRecorder).
constexpr int32_t MaxRecordTicks = 24 * 60 * 60 * TicksPerSecond;

// The first line, with its newline.
std::string RecordHeader(uint32_t worldFingerprint);
// One event's line, with its newline.
std::string RecordEventLine(const TGameEvent& event);
// The last line of a complete record: the run ended after the events of this tick.
std::string RecordEndLine(int32_t tick);

struct TRecord {
    uint32_t WorldFingerprint = 0;
    TEventSchedule Schedule;
    // False when the end line is missing (a run that was killed): the schedule then ends
    // after the events of the last tick the file reached.
    bool Complete = false;
};

// A line that is not part of a well-formed record; what() reads "line N: why".
class ERecordFormat : public std::runtime_error {
public:
    ERecordFormat(int line, const std::string& why);
    int Line;
};

// Reads a whole record from its text; pure, so it can be fed any bytes. Besides the syntax
// it checks that the events could have happened: ticks never go back nor past MaxRecordTicks,
// ticks run only while the window is active, one frame at most is drawn without a tick (the
// 'render' of --ticks 0), nothing follows the window's close but the end at the same tick,
// and nothing but empty lines follows the end. A last line without its newline is taken for a
// write cut short and left out (the record is then not complete), unless it is a whole end
// line. Text from the file in a message is quoted, escaped and cut short. Throws ERecordFormat.
TRecord ParseRecord(std::string_view text);

} // namespace mirt
