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

} // namespace mirt
