// Command line and the two ways to run the main window: in an SDL window or headless.
#include "app/Program.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <CLI/CLI.hpp>

#include "app/Form1.h"
#include "app/HeadlessHost.h"
#include "app/WindowedRun.h"

namespace mirt {

namespace {

struct TOptions {
    bool Headless = false;
    int Ticks = 100;
};

int RunHeadless(const TOptions& options) {
    THeadlessHost host;
    TForm1 form(host);
    form.FormCreate();
    if (form.SetupFailed) {
        std::fprintf(stderr, "mirt: %s\n", host.LastError.c_str());
        return 1;
    }
    form.FormActivate();
    for (int tick = 0; tick < options.Ticks && !form.Closed; ++tick)
        form.Timer1Timer();
    return 0;
}

} // namespace

int RunProgram(int argc, char** argv) {
    TOptions options;
    CLI::App app{"MIRT: a voxel landscape renderer with a small chase game.\n"
                 "Run from the folder that holds Summer/ and CursorCross.cur.",
                 "mirt"};
    app.set_version_flag("--version", std::string("mirt ") + MIRT_VERSION);
    app.add_flag("--headless", options.Headless,
                 "Run without a window: set up the world, activate, run the ticks, exit");
    app.add_option("--ticks", options.Ticks, "Timer ticks to run in headless mode")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::printf("%s\n", app.version().c_str());
        return 0;
    } catch (const CLI::ParseError& error) {
        std::fprintf(stderr, "mirt: %s (see mirt --help)\n", error.what());
        return 2;
    }
    if (options.Headless)
        return RunHeadless(options);
    return RunWindowed();
}

} // namespace mirt
