// Opening the files MIRT reads: only regular files, never a folder, FIFO or device.
#pragma once

#include <cstdio>
#include <string>

namespace mirt {

// Opens path for reading if it names a regular file (links are followed). A FIFO in its place
// is opened without waiting for a writer and then refused, so a start never blocks on one.
// Returns null with fault set to what is wrong ("missing or cannot be opened", "is a folder,
// not a file", "is not a regular file"); the caller owns the stream and closes it.
std::FILE* OpenRegularFile(const std::string& path, std::string& fault);

// Opens path for writing as a regular file: created if nothing is there; an existing regular
// file is emptied when `replace`, else refused. A FIFO is opened without waiting for a reader
// and refused, as are folders and devices, so a run never blocks on one nor writes into one.
// Returns null with fault set to what is wrong ("exists", "is a folder, not a file", "is not a
// regular file (...)", or "cannot be created: " and the system's reason); the caller owns the
// stream and closes it.
std::FILE* CreateRegularFile(const std::string& path, bool replace, std::string& fault);

// The fault CreateRegularFile gives for an existing file it was not asked to replace.
inline constexpr const char* ExistingFileFault = "exists";

} // namespace mirt
