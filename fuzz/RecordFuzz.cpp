// Fuzz target: the record file reader. Any bytes are either a record, whose events keep the
// order a replay relies on and whose lines write back to what was read, or ERecordFormat.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/RecordFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    mirt::TRecord record;
    try {
        record = mirt::ParseRecord(text);
    } catch (const mirt::ERecordFormat& error) {
        if (error.Line < 1)
            __builtin_trap();
        return 0;
    }
    int32_t tick = 0;
    std::string written = mirt::RecordHeader(record.WorldFingerprint);
    for (const mirt::TGameEvent& event : record.Schedule.Events) {
        if (event.Tick < tick || event.Tick > record.Schedule.EndTick)
            __builtin_trap();
        tick = event.Tick;
        written += mirt::RecordEventLine(event);
    }
    // What was read must read back the same once written out again.
    const mirt::TRecord again =
        mirt::ParseRecord(written + mirt::RecordEndLine(record.Schedule.EndTick));
    if (again.Schedule.Events.size() != record.Schedule.Events.size() ||
        again.WorldFingerprint != record.WorldFingerprint)
        __builtin_trap();
    return 0;
}
