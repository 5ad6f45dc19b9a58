// The command line as both programs read it: --help and --version answered, a bad option named.
#pragma once

#include <optional>

#include <CLI/CLI.hpp>

namespace mirt {

// Parses argc/argv into `app`. --help prints the help on stdout and --version the version, each
// with status 0; an option CLI11 rejects prints "PROGRAM: what is wrong (see PROGRAM --help)" on
// stderr with status 2. Returns that status, or nothing when the program goes on.
std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv, const char* program);

} // namespace mirt
