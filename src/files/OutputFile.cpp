// WriteFileReplacing on POSIX: a temporary file created exclusively, every write, the fsync and
// the close checked, then one rename, which either replaces the old file whole or not at all.
#ifndef _WIN32 // Windows: files/WindowsFiles.cpp
#include "files/OutputFile.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/Errors.h"

namespace mirt {

namespace {

// Tries at names taken by someone else before giving up; each try takes a new number.
constexpr int TemporaryNameTries = 100;

// Numbers the temporary files of this process; the process id tells processes apart.
std::atomic<unsigned> TemporaryCount{0};

[[noreturn]] void FailWrite(const std::string& path, int error) {
    throw EPlatformError(path + ": cannot write: " + std::strerror(error));
}

// 0, or the errno of the write that failed. A short write is followed by another, which
// then reports why the rest did not fit.
int WriteAll(int fd, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : EIO;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return 0;
}

// The file a link at path leads to, so that replacing it keeps the link; path otherwise.
std::string ReplacedFile(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)))
        return path;
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    return error ? path : target.string();
}

} // namespace

std::string OutputFileFault(const std::string& path) {
    struct stat info {};
    // Nothing there, or a folder that cannot be reached: the write itself will say why.
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return std::string();
    return S_ISDIR(info.st_mode) ? "is a folder, not a file"
                                 : "is not a regular file (a FIFO, socket or device)";
}

void WriteFileReplacing(const std::string& path, const void* bytes, size_t size) {
    const std::string target = ReplacedFile(path);
    // A rename would put a file in place of a device or a FIFO; those are refused instead.
    const std::string fault = OutputFileFault(target);
    if (!fault.empty())
        throw EPlatformError(path + ": " + fault);
    std::string temporary;
    int fd = -1;
    for (int attempt = 1; fd < 0; ++attempt) {
        temporary =
            target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(TemporaryCount++);
        // 0666 as for any new file: the umask takes off what the user does not give out.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == TemporaryNameTries))
            FailWrite(path, errno);
    }
    int error = WriteAll(fd, static_cast<const uint8_t*>(bytes), size);
    // Renamed before its blocks are on the disk, a crash could leave an empty file in place.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && std::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        FailWrite(path, error);
    }
}

} // namespace mirt

#endif
