// --replay: the record file read from disk and checked against the world it is played on.
#pragma once

#include <cstdint>
#include <string>

#include "app/GameEvents.h"

namespace mirt {

// Files larger than this are refused unread: a record holds a line per event, and an hour of
// play takes well under a megabyte.
constexpr uintmax_t MaxRecordBytes = 16u << 20;

// Reads the record at `path` into `schedule`. A file that cannot be read, a malformed line or
// a record of another world (whose fingerprint differs from `worldFingerprint`, unless `force`)
// gives one line on stderr and false. A record cut short gives a warning line and is played
// as far as it goes.
bool LoadReplay(const std::string& path, bool force, uint32_t worldFingerprint,
                TEventSchedule& schedule);

} // namespace mirt
