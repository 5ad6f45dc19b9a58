// The best finishing time of every world played, kept between runs in a small text file:
//
//   mirt-best-times 1
//   fd33db6a 1268          a world's fingerprint (WorldFingerprint), its best finish in ticks
//
// Only a game played in a window reads and writes it; replays, scripts and headless runs leave
// it alone. Trouble with the file costs a warning, never the game.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace mirt {

using TBestTimes = std::map<uint32_t, int32_t>; // fingerprint -> ticks

// $XDG_STATE_HOME/mirt/best-times, with ~/.local/state for an unset, empty or relative
// XDG_STATE_HOME; empty when HOME is unknown too.
std::string BestTimesPath();

// Reads the file into `times`. A missing file is an empty list. Bad lines set `warning` (one
// line naming the file) and are left out; CR LF line ends are read as LF. A file that is not
// the list (a symbolic link, no header line, not a small regular file) or cannot be read at
// all sets `warning` and returns false: it is then not to be written over.
bool ReadBestTimes(const std::string& path, TBestTimes& times, std::string& warning);

// Writes the whole list atomically: a temporary file in the same folder, flushed to the disk,
// then renamed over the old one, so a run killed at any moment leaves the old file or the new
// one, never a part. Creates the folder. Never writes through a symbolic link. False with
// `error` (one line naming the cause) when it cannot.
bool WriteBestTimes(const std::string& path, const TBestTimes& times, std::string& error);

// A finish of `ticks` on `world`: returns the best before it (-1 for none) and writes the file
// when the finish beats it (and the old file could be read). A best the file cannot take is kept
// in memory until the program ends, so later finishes of this run measure against it. Warnings
// go to stderr, one line each.
int32_t RecordFinish(const std::string& path, uint32_t world, int32_t ticks);

} // namespace mirt
