// OpenRegularFile on POSIX: a non-blocking open, then fstat on the descriptor itself, so what is
// checked is what is read even if the name changes in between.
#ifndef _WIN32 // Windows: files/WindowsFiles.cpp
#include "files/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirt {

std::FILE* OpenRegularFile(const std::string& path, std::string& fault) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        fault = "missing or cannot be opened";
        return nullptr;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        fault = S_ISDIR(info.st_mode) ? "is a folder, not a file"
                                      : "is not a regular file (a FIFO, socket or device)";
        close(fd);
        return nullptr;
    }
    // Reads of a regular file never wait anyway; the flag only mattered for the open.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "rb");
    if (!file) {
        fault = "missing or cannot be opened";
        close(fd);
    }
    return file;
}

} // namespace mirt

#endif
