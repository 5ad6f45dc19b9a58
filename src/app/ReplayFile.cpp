// Reading a record file for --replay, with its refusals and warnings on stderr.
#include "app/ReplayFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/RecordFile.h"
#include "files/Utf8Path.h"

namespace mirt {

namespace {

bool ReadWholeFile(const std::string& path, std::string& text) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(PathOf(path), error);
    if (!std::filesystem::exists(status)) {
        std::fprintf(stderr, "mirt: %s: no such record file\n", path.c_str());
        return false;
    }
    // A FIFO or a device would block the start or never end.
    if (!std::filesystem::is_regular_file(status)) {
        std::fprintf(stderr, "mirt: %s: not a regular file, not a record\n", path.c_str());
        return false;
    }
    const uintmax_t size = std::filesystem::file_size(PathOf(path), error);
    if (!error && size > MaxRecordBytes) {
        std::fprintf(stderr, "mirt: %s: %ju bytes, larger than any record (at most %ju)\n",
                     path.c_str(), size, MaxRecordBytes);
        return false;
    }
    std::ifstream file(PathOf(path), std::ios::binary);
    std::ostringstream contents;
    if (file)
        contents << file.rdbuf();
    if (!file) {
        std::fprintf(stderr, "mirt: %s: cannot read the record: %s\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    text = contents.str();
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
