/*
 * Runs the CLI11 parse and turns the exceptions that end it early into printed text and an exit
 * status.
 */
#include "files/CommandLine.h"

#include <cstdio>

namespace mirt {

std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv, const char* program) {
    try {
        // CallForHelp and CallForVersion derive from ParseError, so their handlers must stand
        // before its own.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::printf("%s\n", app.version().c_str());
        return 0;
    } catch (const CLI::ParseError& error) {
        std::fprintf(stderr, "%s: %s (see %s --help)\n", program, error.what(), program);
        return 2;
    }
    return std::nullopt;
}

} // namespace mirt
