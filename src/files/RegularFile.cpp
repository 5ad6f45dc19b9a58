// OpenRegularFile on POSIX: a non-blocking open, then fstat on the descriptor itself, so what is
// checked is what is read even if the name changes in between.
#ifndef _WIN32 // Windows: files/WindowsFiles.cpp
#include "files/RegularFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirt {

namespace {

const char* const NotRegularFault = "is not a regular file (a FIFO, socket or device)";
const char* const FolderFault = "is a folder, not a file";

// What stands at path instead of a regular file, or null when it is one or nothing is there.
const char* NonRegularFault(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return nullptr;
    return S_ISDIR(info.st_mode) ? FolderFault : NotRegularFault;
}

// The stream of a descriptor opened without waiting, or null with fault set (and the descriptor
// closed) when it is not a regular file. Reads and writes of a regular file never wait anyway:
// the flag only mattered for the open.
std::FILE* StreamIfRegular(int fd, const char* mode, const char* openFault, std::string& fault) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        fault = S_ISDIR(info.st_mode) ? FolderFault : NotRegularFault;
        close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, mode);
    if (!file) {
        fault = openFault;
        close(fd);
    }
    return file;
}

} // namespace

std::FILE* OpenRegularFile(const std::string& path, std::string& fault) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        fault = "missing or cannot be opened";
        return nullptr;
    }
    return StreamIfRegular(fd, "rb", "missing or cannot be opened", fault);
}

std::FILE* CreateRegularFile(const std::string& path, bool replace, std::string& fault) {
    // A FIFO with no reader fails at once with ENXIO instead of waiting for one; a FIFO with a
    // reader, or a device, opens and is refused below, unwritten (O_TRUNC leaves those alone).
    const int flags =
        O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (replace ? O_TRUNC : O_EXCL);
    const int fd = open(path.c_str(), flags, 0666);
    if (fd < 0) {
        const int error = errno;
        // Only to name the fault: whatever is there was not opened.
        const char* what = NonRegularFault(path);
        if (error == EISDIR || error == ENXIO || (what && error == EEXIST))
            fault = what ? what : (error == EISDIR ? FolderFault : NotRegularFault);
        else if (error == EEXIST)
            fault = ExistingFileFault;
        else
            fault = std::string("cannot be created: ") + std::strerror(error);
        return nullptr;
    }
    return StreamIfRegular(fd, "wb", "cannot be created", fault);
}

} // namespace mirt

#endif
