// Paths: on Windows through the wide-character functions, elsewhere as they are.
#include "files/Utf8Path.h"

#ifdef _WIN32
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#endif

namespace mirt {

#ifdef _WIN32

std::filesystem::path PathOf(const std::string& utf8) {
    // A char8_t string is taken as UTF-8 on every system.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::FILE* OpenFile(const std::string& utf8, const char* mode) {
    const std::wstring path = PathOf(utf8).wstring();
    if (!std::strchr(mode, 'x')) {
        const std::wstring wideMode(mode, mode + std::strlen(mode));
        return _wfopen(path.c_str(), wideMode.c_str());
    }
    // msvcrt, the C runtime MinGW links, ignores fopen's "x" and would empty an existing file;
    // its open() has the same O_EXCL.
    const int fd =
        _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return nullptr;
    std::FILE* file = _fdopen(fd, "wb");
    if (!file) {
        const int error = errno; // for the caller, past the close
        _close(fd);
        errno = error;
    }
    return file;
}

int RemoveFile(const std::string& utf8) {
    return _wremove(PathOf(utf8).c_str());
}

#else

std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(utf8);
}

std::FILE* OpenFile(const std::string& utf8, const char* mode) {
    return std::fopen(utf8.c_str(), mode);
}

int RemoveFile(const std::string& utf8) {
    return std::remove(utf8.c_str());
}

#endif

} // namespace mirt
