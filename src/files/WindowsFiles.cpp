// OpenRegularFile, OutputFileFault and WriteFileReplacing on Windows, through the
// wide-character file functions so that any folder name works. The same promises as on POSIX:
// only a file on disk is read, and an output is written beside its place, flushed to the disk
// and moved over the old file in one step, or not at all.
#ifdef _WIN32

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include "files/Errors.h"
#include "files/OutputFile.h"
#include "files/RegularFile.h"
#include "files/Utf8Path.h"

namespace mirt {

namespace {

constexpr int TemporaryNameTries = 100;
std::atomic<unsigned> TemporaryCount{0};

std::wstring Wide(const std::string& utf8) {
    return PathOf(utf8).wstring();
}

// The attributes of what path names; INVALID_FILE_ATTRIBUTES when nothing is there.
DWORD AttributesOf(const std::string& path) {
    return GetFileAttributesW(Wide(path).c_str());
}

[[noreturn]] void FailWrite(const std::string& path, const std::string& reason) {
    throw EPlatformError(path + ": cannot write: " + reason);
}

// The system's words for a failed Windows call, on one line.
std::string SystemReason(DWORD error) {
    char text[256] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                   text, sizeof(text), nullptr);
    std::string reason(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == '.' || reason.back() == ' '))
        reason.pop_back();
    return reason.empty() ? "error " + std::to_string(error) : reason;
}

// "is a folder, not a file" where path names a folder; empty otherwise.
std::string FolderFault(const std::string& path) {
    const DWORD attributes = AttributesOf(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return "is a folder, not a file";
    return std::string();
}

// `file` when it is a file on disk; else closed, with the fault said, and nullptr. A device
// (NUL, CON, COM1) opens like a file, and neither reads nor writes as one.
std::FILE* OnlyDiskFile(std::FILE* file, std::string& fault) {
    if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))) == FILE_TYPE_DISK)
        return file;
    fault = "is not a regular file (a FIFO, socket or device)";
    std::fclose(file);
    return nullptr;
}

} // namespace

std::FILE* OpenRegularFile(const std::string& path, std::string& fault) {
    fault = FolderFault(path);
    if (!fault.empty())
        return nullptr;
    std::FILE* file = _wfopen(Wide(path).c_str(), L"rb");
    if (!file) {
        fault = "missing or cannot be opened";
        return nullptr;
    }
    return OnlyDiskFile(file, fault);
}

std::FILE* CreateRegularFile(const std::string& path, bool replace, std::string& fault) {
    fault = FolderFault(path);
    if (!fault.empty())
        return nullptr;
    // "x" creates only where nothing has the name, in the same step as the open.
    std::FILE* file = OpenFile(path, replace ? "wb" : "wbx");
    if (!file) {
        const int error = errno;
        fault = error == EEXIST ? std::string(ExistingFileFault)
                                : std::string("cannot be created: ") + std::strerror(error);
        return nullptr;
    }
    return OnlyDiskFile(file, fault);
}

std::string OutputFileFault(const std::string& path) {
    return FolderFault(path);
}

void WriteFileReplacing(const std::string& path, const void* bytes, size_t size) {
    const std::string fault = OutputFileFault(path);
    if (!fault.empty())
        throw EPlatformError(path + ": " + fault);
    std::wstring temporary;
    int fd = -1;
    for (int attempt = 1; fd < 0; ++attempt) {
        temporary = Wide(path + ".tmp-" + std::to_string(_getpid()) + "-" +
                         std::to_string(TemporaryCount++));
        fd = _wopen(temporary.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                    _S_IREAD | _S_IWRITE);
        if (fd < 0 && (errno != EEXIST || attempt == TemporaryNameTries))
            FailWrite(path, std::strerror(errno));
    }
    std::string reason;
    const auto* next = static_cast<const uint8_t*>(bytes);
    for (size_t left = size; left > 0 && reason.empty();) {
        const unsigned chunk = left > (1u << 30) ? (1u << 30) : static_cast<unsigned>(left);
        const int written = _write(fd, next, chunk);
        if (written <= 0)
            reason = std::strerror(written < 0 ? errno : ENOSPC);
        else {
            next += written;
            left -= static_cast<size_t>(written);
        }
    }
    if (reason.empty() && _commit(fd) != 0)
        reason = std::strerror(errno);
    if (_close(fd) != 0 && reason.empty())
        reason = std::strerror(errno);
    if (reason.empty() && !MoveFileExW(temporary.c_str(), Wide(path).c_str(),
                                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        reason = SystemReason(GetLastError());
    if (!reason.empty()) {
        _wunlink(temporary.c_str());
        FailWrite(path, reason);
    }
}

} // namespace mirt

#endif
