// The best-times file: read leniently, written atomically.
#include "app/BestTimes.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "files/Errors.h"
#include "files/InstallPaths.h"
#include "files/OutputFile.h"
#include "files/RegularFile.h"
#include "files/Utf8Path.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace mirt {

namespace {

constexpr const char* Header = "mirt-best-times 1";
// A list of every world anyone plays stays far below this; a larger file is not ours.
constexpr uintmax_t MaxFileBytes = 1u << 20;

bool ParseLine(const std::string& line, uint32_t& world, int32_t& ticks) {
    const size_t space = line.find(' ');
    if (space != 8 || line.size() < 10)
        return false;
    const char* text = line.data();
    const char* end = text + line.size();
    const auto crc = std::from_chars(text, text + 8, world, 16);
    const auto count = std::from_chars(text + 9, end, ticks);
    return crc.ptr == text + 8 && crc.ec == std::errc() && count.ptr == end &&
           count.ec == std::errc() && ticks > 0;
}

} // namespace

std::string BestTimesPath() {
    const std::filesystem::path folder = UserStateHome();
    return folder.empty() ? std::string() : (folder / "mirt" / "best-times").string();
}

bool ReadBestTimes(const std::string& path, TBestTimes& times, std::string& warning) {
    std::error_code unknown;
    const std::filesystem::file_status link =
        std::filesystem::symlink_status(PathOf(path), unknown);
    if (!std::filesystem::exists(link))
        return true;
    // Written through, a link would have its target replaced, whatever file that is.
    if (std::filesystem::is_symlink(link)) {
        warning = path + ": is a symbolic link, not a best-times file; it is left alone and the "
                         "best time is kept for this run only";
        return false;
    }
    const std::string notSmallFile =
        path + ": not a best-times file (not a small regular file); it is left alone";
    if (!std::filesystem::is_regular_file(link)) {
        warning = notSmallFile;
        return false;
    }
    // Opened as a regular file, in case something else took its place since the look above.
    std::string fault;
    errno = 0;
    std::FILE* file = OpenRegularFile(path, fault);
    if (!file) {
        warning = path + ": cannot read the best times: " + (errno ? std::strerror(errno) : fault);
        return false;
    }
    std::string bytes(MaxFileBytes + 1, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    const int error = std::ferror(file) ? (errno != 0 ? errno : EIO) : 0;
    std::fclose(file);
    if (error != 0) {
        warning = path + ": cannot read the best times: " + std::strerror(error);
        return false;
    }
    if (bytes.size() > MaxFileBytes) {
        warning = notSmallFile;
        return false;
    }
    std::istringstream text(bytes);
    std::string line;
    int number = 0, bad = 0;
    while (std::getline(text, line)) {
        ++number;
        // A file edited on Windows ends its lines in CR LF.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (number == 1 && line != Header) {
            warning = path + ": not a best-times file (no '" + Header +
                      "' header); it is left alone and the best time is kept for this run only";
            return false;
        }
        if (number == 1)
            continue;
        uint32_t world = 0;
        int32_t ticks = 0;
        if (!ParseLine(line, world, ticks)) {
            bad += 1;
            continue;
        }
        const auto [place, added] = times.emplace(world, ticks);
        if (!added && ticks < place->second)
            place->second = ticks;
    }
    if (number == 0)
        warning = path + ": empty, not a best-times file; the best times start afresh";
    else if (bad > 0)
        warning = path + ": " + std::to_string(bad) + " damaged line(s) left out of the best times";
    return true;
}

bool WriteBestTimes(const std::string& path, const TBestTimes& times, std::string& error) {
    const std::filesystem::path target = PathOf(path);
    std::error_code made;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(target, made))) {
        error = path + ": is a symbolic link; the best times are not written through it";
        return false;
    }
    std::filesystem::create_directories(target.parent_path(), made);
    if (made) {
        error = path + ": its folder cannot be created: " + made.message();
        return false;
    }
    std::string text = std::string(Header) + '\n';
    for (const auto& [world, ticks] : times) {
        char line[32];
        std::snprintf(line, sizeof line, "%08x %d\n", static_cast<unsigned>(world),
                      static_cast<int>(ticks));
        text += line;
    }
    try {
        WriteFileReplacing(path, text.data(), text.size());
    } catch (const EPlatformError& failure) {
        error = failure.what();
        return false;
    }
#ifndef _WIN32 // Windows: the move is written through to the disk
    // The rename itself reaches the disk with the folder's own flush.
    const int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
#endif
#ifdef __EMSCRIPTEN__
    // The page's files go with the page; its entry puts this copy back at the next visit.
    EM_ASM(
        {
            try {
                localStorage.setItem('mirt-best-times', UTF8ToString($0));
            } catch (e) {
            }
        },
        text.c_str());
#endif
    return true;
}

int32_t RecordFinish(const std::string& path, uint32_t world, int32_t ticks) {
    // Finishes that could not be kept in the file, by file: a restart in the same run still
    // measures against them.
    static std::map<std::string, TBestTimes> unwritten;
    if (path.empty()) {
        std::fprintf(stderr, "mirt: warning: neither XDG_STATE_HOME nor HOME is set; the best "
                             "time is not kept\n");
        return -1;
    }
    TBestTimes times;
    std::string warning;
    const bool readable = ReadBestTimes(path, times, warning);
    if (!warning.empty())
        std::fprintf(stderr, "mirt: warning: %s\n", warning.c_str());
    TBestTimes& session = unwritten[path];
    for (const auto& [kept, best] : session)
        if (const auto [place, added] = times.emplace(kept, best); !added && best < place->second)
            place->second = best;
    const auto known = times.find(world);
    const int32_t before = known == times.end() ? -1 : known->second;
    if (before >= 0 && before <= ticks)
        return before;
    times[world] = ticks;
    std::string error;
    if (readable && WriteBestTimes(path, times, error)) {
        session.clear(); // all in the file now
        return before;
    }
    if (!error.empty())
        std::fprintf(stderr, "mirt: warning: %s\n", error.c_str());
    session[world] = ticks;
    return before;
}

} // namespace mirt
