// Writing an output file so that it is either complete or not written at all.
#pragma once

#include <cstddef>
#include <string>

namespace mirt {

// Empty when path names a regular file (a link is followed) or nothing yet; otherwise what is
// there instead ("is a folder, not a file", "is not a regular file (a FIFO, socket or
// device)"). Checked before a run, so an output that would block or swallow it is refused at
// once rather than after the run.
std::string OutputFileFault(const std::string& path);

// Writes the bytes to a new file beside path (same folder, a name no other writer takes, the
// mode of any newly created file), flushes it to the disk and renames it over path; a link at
// path has its target replaced. On any failure the new file is removed, whatever was at path
// stays as it was, and EPlatformError says "path: cannot write: " and the system's reason.
void WriteFileReplacing(const std::string& path, const void* bytes, size_t size);

} // namespace mirt
