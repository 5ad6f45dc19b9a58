// Checks of command-line values that CLI11 would otherwise take in surprising ways.
#pragma once

#include <cstdint>

#include <CLI/CLI.hpp>

namespace mirt {

// A whole number from `min` to `max` (both at least 0) in decimal digits only. CLI11 alone reads
// 010 as octal, 0x10 as hex and +2 as 2; the leading zeros are dropped before its conversion sees
// the number.
CLI::Validator DecimalNumber(int64_t min, int64_t max);

// A tick count: DecimalNumber(0, 1000000000).
CLI::Validator DecimalTicks();

// A file name that is not empty: an empty one would silently write nothing.
CLI::Validator FileName();

// An output file that is a regular file or not there yet: a FIFO would hold the program at its
// end and a device would swallow the file, so they are refused before the run, as a folder is.
CLI::Validator OutputFile();

} // namespace mirt
