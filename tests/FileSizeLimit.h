// A full disk for the writes of one scope, on any file system and without privileges.
#pragma once

#include <csignal>

#include <sys/resource.h>

namespace mirt {

// Lowers the largest file this process may write: a write beyond it fails with EFBIG, as a
// write to a full disk fails with ENOSPC, and what was written before it stays in the file.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &Saved);
        // SIGXFSZ would end the process where the write should only fail.
        SavedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = Saved;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &Saved);
        std::signal(SIGXFSZ, SavedHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit Saved{};
    void (*SavedHandler)(int) = SIG_DFL;
};

} // namespace mirt
