// Command line and the two ways to run the main window: in an SDL window or headless.
#include "app/Program.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/Bench.h"
#include "app/Form1.h"
#include "app/HeadlessHost.h"
#include "app/InputScript.h"
#include "app/OptionChecks.h"
#include "app/StateJson.h"
#include "app/WindowedRun.h"
#include "platform/Errors.h"
#include "platform/PngFile.h"
#include "world/World.h"

namespace mirt {

namespace {

struct TOptions {
    bool Headless = false;
    bool Bench = false;
    int Ticks = 100;
    std::string Screenshot;
    std::string State;
    std::string KeyScript;
    std::vector<std::string> Clicks;
};

void WriteTextFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file)
        throw EPlatformError(path + ": cannot write the file");
}

int RunHeadless(const TOptions& options, const std::vector<TScriptedKey>& keys,
                const std::vector<TScriptedClick>& clicks) {
    THeadlessHost host;
    TForm1 form(host);
    form.FormCreate();
    if (form.SetupFailed) {
        std::fprintf(stderr, "mirt: %s\n", host.LastError.c_str());
        return 1;
    }
    form.FormActivate();
    if (options.Ticks == 0)
        form.Button2Click();
    for (int tick = 0; tick < options.Ticks; ++tick) {
        ApplyScriptedKeys(form, keys, tick);
        if (form.Closed)
            break;
        form.Timer1Timer();
        for (const TScriptedClick& click : clicks)
            if (click.Tick == tick)
                form.FormMouseDown(click.X, click.Y);
    }
    try {
        if (!options.Screenshot.empty())
            WriteRgb565Png(options.Screenshot, &FrameBuffer[0][0], FrameWidth, FrameHeight);
        if (!options.State.empty())
            WriteTextFile(options.State, WorldStateJson(form));
    } catch (const EPlatformError& error) {
        std::fprintf(stderr, "mirt: %s\n", error.what());
        return 1;
    }
    return 0;
}

} // namespace

int RunProgram(int argc, char** argv) {
    TOptions options;
    CLI::App app{"MIRT: a voxel landscape renderer with a small chase game.\n"
                 "Run it from the folder that holds Summer/ and CursorCross.cur.",
                 "mirt"};
    app.set_version_flag("--version", std::string("mirt ") + MIRT_VERSION);
    app.add_flag("--headless", options.Headless,
                 "No window: set up the world, activate, run the ticks back to back, exit");
    app.add_option("--ticks", options.Ticks,
                   "Ticks to run headless; 0 renders one frame of the start position")
        ->transform(DecimalTicks())
        ->capture_default_str();
    app.add_option("--screenshot", options.Screenshot,
                   "Headless: write the last frame as a 640x380 RGB PNG")
        ->check(FileName());
    app.add_option("--state", options.State, "Headless: write the world state as JSON")
        ->check(FileName());
    app.add_option("--keys", options.KeyScript,
                   "Headless: held keys, e.g. Up@0-40,Left@10-20,3@5 (KEY@FROM-TO or KEY@T;\n"
                   "KEY is Up, Down, Left, Right, Esc, a digit, a letter or a key code)");
    app.add_option("--click", options.Clicks,
                   "Headless: T:X:Y clicks at (X, Y) after tick T (repeatable)");
    app.add_flag("--bench", options.Bench,
                 "Time the world setup (it rebuilds Summer/ColorMap.bmpnc to time a cold start)\n"
                 "and a scripted flight of 400 ticks, headless");
    app.footer("In the window: the arrow keys drive, 1, 2 and 3 set the field of view, a click\n"
               "removes the creatures under the pointer, Esc quits.");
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

    std::vector<TScriptedKey> keys;
    std::vector<TScriptedClick> clicks;
    try {
        if (!options.KeyScript.empty())
            keys = ParseKeyScript(options.KeyScript);
        for (const std::string& click : options.Clicks)
            clicks.push_back(ParseClick(click));
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "mirt: %s\n", error.what());
        return 2;
    }
    const bool headlessOnly =
        !options.Screenshot.empty() || !options.State.empty() || !keys.empty() || !clicks.empty();
    if (headlessOnly && !options.Headless) {
        std::fprintf(stderr, "mirt: --screenshot, --state, --keys and --click need --headless\n");
        return 2;
    }
    if (options.Bench)
        return RunBench();
    if (options.Headless)
        return RunHeadless(options, keys, clicks);
    return RunWindowed();
}

} // namespace mirt
