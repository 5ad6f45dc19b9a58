// A scratch folder per fuzzing process, for the targets whose code under test reads files.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace mirt::fuzz {

// The folder, made once: under the temporary folder, named by the process id so that
// parallel fuzzing jobs do not share it.
inline const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("mirt_fuzz_" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

inline void WriteBytes(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        __builtin_trap(); // the fuzzing set-up itself is broken
    if (size)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
}

} // namespace mirt::fuzz
