// Reading a record file for --replay, with its refusals and warnings on stderr.
#include "app/ReplayFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "app/RecordFile.h"
#include "files/RegularFile.h"

namespace mirt {

namespace {

bool ReadWholeFile(const std::string& path, std::string& text) {
    // Opened before it is looked at, so a FIFO put in its place is refused, not waited on.
    std::string fault;
    std::FILE* file = OpenRegularFile(path, fault);
    if (!file) {
        std::fprintf(stderr, "mirt: %s: %s, not a record\n", path.c_str(), fault.c_str());
        return false;
    }
    // Read in blocks up to one byte more than a record may hold, which tells a file too large.
    std::string contents;
    char block[1 << 16];
    size_t got = 0;
    while (contents.size() <= MaxRecordBytes &&
           (got = std::fread(block, 1, sizeof block, file)) > 0)
        contents.append(block, got);
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) {
        std::fprintf(stderr, "mirt: %s: cannot read the record: %s\n", path.c_str(),
                     std::strerror(error));
        return false;
    }
    if (contents.size() > MaxRecordBytes) {
        std::fprintf(stderr, "mirt: %s: larger than any record (at most %ju bytes)\n", path.c_str(),
                     MaxRecordBytes);
        return false;
    }
    text = std::move(contents);
    return true;
}

} // namespace

bool LoadReplay(const std::string& path, bool force, uint32_t worldFingerprint,
                TEventSchedule& schedule) {
    std::string text;
    if (!ReadWholeFile(path, text))
        return false;
    TRecord record;
    try {
        record = ParseRecord(text);
    } catch (const ERecordFormat& error) {
        std::fprintf(stderr, "mirt: %s: %s\n", path.c_str(), error.what());
        return false;
    }
    if (record.WorldFingerprint != worldFingerprint && !force) {
        std::fprintf(stderr,
                     "mirt: %s: recorded on another world (crc32 %08x; this world is %08x); "
                     "--force plays it anyway\n",
                     path.c_str(), static_cast<unsigned>(record.WorldFingerprint),
                     static_cast<unsigned>(worldFingerprint));
        return false;
    }
    if (!record.Complete)
        std::fprintf(stderr,
                     "mirt: warning: %s: the record was cut short (no end line); it is played "
                     "up to its last complete tick, %d\n",
                     path.c_str(), static_cast<int>(record.Schedule.EndTick));
    schedule = std::move(record.Schedule);
    return true;
}

} // namespace mirt
