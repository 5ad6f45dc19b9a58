// --record: writes a game's events to its record file while the game runs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/GameEvents.h"

namespace mirt {

class TRecorder {
public:
    TRecorder() = default;
    ~TRecorder();
    TRecorder(const TRecorder&) = delete;
    TRecorder& operator=(const TRecorder&) = delete;

    // Creates the file and writes its first line; an existing file is refused unless `force`.
    // False with Error() set (naming the path) when the file cannot be created.
    bool Create(const std::string& path, bool force, uint32_t worldFingerprint);
    // One line, flushed at once: a run that is killed keeps every event before its last tick.
    // An event after MaxRecordTicks ends the record at that tick instead, with a warning on
    // stderr, so that what is written can always be replayed; the game goes on unrecorded.
    void Write(const TGameEvent& event);
    // The end line (at MaxRecordTicks at most, as for Write), then the file is closed. False
    // with Error() set when any write failed.
    bool Finish(int32_t endTick);
    // Closes and removes the file (a run that never started).
    void Discard();
    const std::string& Error() const { return LastError; }

private:
    void Put(const std::string& line);
    void EndAtLimit();

    std::FILE* File = nullptr;
    std::string Path;
    bool WriteFailed = false;
    int WriteError = 0; // errno of the first failed write
    bool Ended = false; // the end line is written: the record reached MaxRecordTicks
    std::string LastError;
};

} // namespace mirt
