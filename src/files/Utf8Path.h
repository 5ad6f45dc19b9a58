// Paths as the program holds them: UTF-8 strings, from the command line to every file it opens.
// On Linux they pass to the system as they are; on Windows they become UTF-16 for the system's
// wide-character file functions, since its narrow ones take the ANSI code page and cannot name
// every folder a user has.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace mirt {

// The path named by a UTF-8 string. std::filesystem::path(std::string) would read the string
// in the ANSI code page on Windows.
std::filesystem::path PathOf(const std::string& utf8);

// std::fopen on a UTF-8 path. A mode with "x" creates the file only if nothing has that name
// yet, in one step, on every system (errno EEXIST otherwise).
std::FILE* OpenFile(const std::string& utf8, const char* mode);

// std::remove on a UTF-8 path.
int RemoveFile(const std::string& utf8);

} // namespace mirt
