// Things that are not regular files, put where a file is expected.
#pragma once

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

namespace mirt {

// A folder (kind 0), a FIFO (1, which would block a plain open for ever) and a link to an endless
// device (2).
inline void PutNonRegular(const std::filesystem::path& path, int kind) {
    std::filesystem::remove_all(path);
    if (kind == 0)
        std::filesystem::create_directory(path);
    else if (kind == 1)
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    else
        std::filesystem::create_symlink("/dev/zero", path);
}

} // namespace mirt
