// Command line and the two ways to run the main window: in an SDL window or headless.
#include "app/Program.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/Bench.h"
#include "app/Form1.h"
#include "app/FrameChoice.h"
#include "app/HeadlessHost.h"
#include "app/InputScript.h"
#include "app/OptionChecks.h"
#include "app/PlayStatus.h"
#include "app/RecordFile.h"
#include "app/Recorder.h"
#include "app/ReplayFile.h"
#include "app/ScheduledRun.h"
#include "app/ScreenshotFolder.h"
#include "app/StateJson.h"
#include "app/WindowedRun.h"
#include "app/WorldChoice.h"
#include "app/WorldFingerprint.h"
#include "files/Errors.h"
#include "files/OutputFile.h"
#include "files/PngFile.h"
#include "files/Utf8Path.h"
#include "game/WorldSetup.h"
#include "render/Interpolation.h"
#include "render/ShapedFrame.h"
#include "render/TerrainWorkers.h"
#include "world/BlendCacheFile.h"
#include "world/World.h"

namespace mirt {

namespace {

struct TOptions {
    bool Headless = false;
    bool Bench = false;
    int BenchGap = 5;
    int Threads = DefaultTerrainThreads();
    bool NoPin = false;
    int Ticks = 100;
    std::string Screenshot;
    std::string State;
    std::string KeyScript;
    std::vector<std::string> Clicks;
    std::string Record;
    std::string Replay;
    bool Force = false;
    bool EveryFrame = false;
    std::string Scale;
    TWindowedOptions Window;
    std::string World;
    bool Summary = false;
    bool ListWorlds = false;
    bool Pictures = false;
    double Phase = 1.0;
    std::string Detail;
    std::string Aspect;
};

// Makes the folder the one the setup reads, once it holds a world: one line and false if not.
bool UseWorldFolder(const std::string& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(PathOf(folder), error)) {
        std::fprintf(stderr, "mirt: %s: no such folder\n", folder.c_str());
        return false;
    }
    const std::string missing = FirstMissingWorldFile(folder);
    if (!missing.empty()) {
        std::fprintf(stderr, "mirt: %s: no world here (%s is missing)\n", folder.c_str(),
                     missing.c_str());
        return false;
    }
    SetWorldFolder(folder);
    return true;
}

int WriteOutputs(const TOptions& options, const TForm1& form) {
    try {
        if (!options.Screenshot.empty())
            WriteRgb565Png(options.Screenshot, DrawnPixels(), DrawnFrameShape().Width(),
                           DrawnFrameShape().Height());
        if (!options.State.empty()) {
            const std::string json = WorldStateJson(form);
            WriteFileReplacing(options.State, json.data(), json.size());
        }
    } catch (const EPlatformError& error) {
        std::fprintf(stderr, "mirt: %s\n", error.what());
        return 1;
    }
    return 0;
}

// The frame a fraction `phase` of the way from the view before the last tick to the one after it.
void RenderPhaseFrame(const TViewSnapshot& before, double phase) {
    static TViewSnapshot after, shown;
    TakeViewSnapshot(after);
    BlendViews(before, after, phase, shown);
    RenderDrawnView(shown);
}

int RunHeadless(const TOptions& options, const TEventSchedule& schedule, TRecorder* recorder) {
    THeadlessHost host;
    TForm1 form(host);
    form.FormCreate();
    if (form.SetupFailed) {
        std::fprintf(stderr, "mirt: %s\n", host.LastError.c_str());
        if (recorder)
            recorder->Discard();
        return 1;
    }
    static TViewSnapshot beforeLast;
    const bool phased = options.Phase < 1.0;
    TPlayStatus status;
    status.Start();
    const int32_t ticks = RunScheduleHeadless(form, schedule, recorder, options.EveryFrame, &status,
                                              phased ? &beforeLast : nullptr);
    if (options.Summary)
        std::printf("%s\n", SummaryLine(status).c_str());
    if (recorder && !recorder->Finish(ticks)) {
        std::fprintf(stderr, "mirt: %s\n", recorder->Error().c_str());
        return 1;
    }
    if (phased && ticks > 0)
        RenderPhaseFrame(beforeLast, options.Phase);
    return WriteOutputs(options, form);
}

} // namespace

int RunProgram(int argc, char** argv) {
    TOptions options;
    CLI::App app{"MIRT: a voxel landscape renderer with a small chase game.\n"
                 "It runs on the world that --world names, else on the world in the current\n"
                 "folder (Summer/ and CursorCross.cur), else on the installed default world.",
                 "mirt"};
    app.set_version_flag("--version", std::string("mirt ") + MIRT_VERSION);
    app.add_option("--world", options.World,
                   "The world to run: a folder (reads DIR/Summer/ and DIR/CursorCross.cur and\n"
                   "writes the blend cache there, or in ~/.cache/mirt where it cannot), or the\n"
                   "NAME of a world from --list-worlds; a folder of that name here wins, and\n"
                   "./NAME always means the folder (default: the current folder when it holds\n"
                   "a world, else the installed default world)")
        ->type_name("DIR|NAME")
        ->check([](const std::string& folder) {
            return folder.empty() ? std::string("the folder name is empty") : std::string();
        });
    app.add_flag("--list-worlds", options.ListWorlds,
                 "List the worlds that --world NAME finds, with their folders: yours in\n"
                 "$XDG_DATA_HOME/mirt/worlds (~/.local/share/mirt/worlds), then the installed\n"
                 "ones; a world of yours hides an installed one of the same name");
    app.add_flag("--headless", options.Headless,
                 "No window: set up the world, activate, run the ticks back to back, exit");
    app.add_option("--ticks", options.Ticks,
                   "Ticks to run headless, or a script's in a window; 0 renders one frame of the\n"
                   "start position")
        ->transform(DecimalTicks())
        ->capture_default_str();
    app.add_option("--screenshot", options.Screenshot,
                   "Write the last frame as an RGB PNG at the size it is drawn (640x380 unless\n"
                   "--detail or --aspect say otherwise; in a window: when it closes)")
        ->check(FileName())
        ->check(OutputFile());
    app.add_option("--state", options.State,
                   "Write the world state as JSON (in a window: when it closes)")
        ->check(FileName())
        ->check(OutputFile());
    app.add_option("--keys", options.KeyScript,
                   "Held keys, e.g. Up@0-40,Left@10-20,3@5 (KEY@FROM-TO or KEY@T;\n"
                   "KEY is Up, Down, Left, Right, Esc, a digit, a letter or a key code;\n"
                   "restart@T starts the game anew before tick T;\n"
                   "in a window the script plays --ticks ticks and only Esc is taken)");
    app.add_option("--click", options.Clicks, "T:X:Y clicks at (X, Y) after tick T (repeatable)");
    app.add_option("--record", options.Record,
                   "Write the game's events to FILE as it runs (a new file unless --force);\n"
                   "a record holds at most a day of play: " +
                       std::to_string(MaxRecordTicks) + " ticks at 20 a second")
        ->type_name("FILE");
    app.add_option("--replay", options.Replay,
                   "Play the game recorded in FILE: headless as fast as it can, in a window at\n"
                   "20 ticks a second (only Esc and closing the window are taken)")
        ->type_name("FILE");
    app.add_flag("--force", options.Force,
                 "Replace an existing --record file; --replay a record of another world");
    app.add_flag("--every-frame", options.EveryFrame,
                 "Headless: draw every frame, not only those a click or the outputs read\n"
                 "(the results are the same)");
    CLI::Option* scale =
        app.add_option("--scale", options.Scale,
                       "Window: N (1 to 8) shows the frame N times larger in a window N times the\n"
                       "size; auto takes the largest N whose window fits the screen");
    app.add_flag("--fullscreen", options.Window.Fullscreen,
                 "Window: start fullscreen, the frame at the largest whole scale, centred");
    app.add_flag("--smooth", options.Window.Smooth,
                 "Window: frames between the ticks, as often as the display refreshes, each the\n"
                 "world blended between the last two ticks (the picture lags the game by one\n"
                 "tick; the game itself is unchanged); F10 toggles it");
    app.add_option("--fps", options.Window.Fps,
                   "Window: the most frames a second --smooth draws, 10 to 1000 (default: twice\n"
                   "the display's rate with vsync, 60 without)")
        ->transform(DecimalNumber(10, 1000));
    app.add_option("--phase", options.Phase,
                   "Headless: the --screenshot shows the moment F (0 to 1) of the way from tick\n"
                   "N-1 to tick N of a --ticks N run, as --smooth would (the state is tick N's)")
        ->transform(DecimalFraction())
        ->capture_default_str();
    app.add_option("--detail", options.Detail,
                   "Draw the frame at N times the columns and rows (1 to 4, default 1): the same\n"
                   "view, sharper; auto takes the largest N whose frame the window holds\n"
                   "(headless: 1). The game, picking, --state and records stay the same")
        ->type_name("N|auto");
    app.add_option("--aspect", options.Aspect,
                   "Draw the frame W:H wide (e.g. 16:9, 21:9, 4:3; W/H from 1/8 to 8, at most\n"
                   "8192 columns): more (or less) to the sides at the same height, the central\n"
                   "frame the same; fill follows the window's shape (headless: 640:380).\n"
                   "Clicks stay in the 640x380 frame's coordinates")
        ->type_name("W:H|fill");
    app.add_option("--screenshot-dir", options.Window.ScreenshotDir,
                   "Window: the folder where F12 saves mirt-YYYYMMDD-HHMMSS.png (default: here,\n"
                   "or the pictures folder with --pictures or where here cannot be written)");
    app.add_flag("--pictures", options.Pictures,
                 "Window: F12 saves into your pictures folder (XDG_PICTURES_DIR, else\n"
                 "~/Pictures, else your home folder) unless --screenshot-dir says otherwise;\n"
                 "the menu entry starts MIRT with it");
    app.add_flag("--no-status", options.Window.NoStatus,
                 "Window: no status line (creatures left, time, finish, best time) and no click\n"
                 "marker; the frame is the same either way");
    app.add_flag("--summary", options.Summary,
                 "At the end print 'creatures left N of 21, time T s, finished yes|no'");
    app.add_flag("--bench", options.Bench,
                 "Time the world setup (it rebuilds Summer/ColorMap.bmpnc to time a cold start)\n"
                 "and a scripted flight of 400 ticks, headless; with --detail or --aspect the\n"
                 "flight is flown at the default frame and at that one");
    app.add_option("--bench-gap", options.BenchGap,
                   "Bench: idle milliseconds before each tick of the gapped flights; 0 for none")
        ->transform(DecimalNumber(0, 1000))
        ->capture_default_str();
    app.add_option("--threads", options.Threads,
                   "Threads that cast the terrain (the frames are the same with any number);\n"
                   "the default is 2 on a machine with two or more cores, 1 otherwise (the web\n"
                   "build always casts on one)")
        ->transform(DecimalNumber(1, MaxTerrainThreads))
        ->capture_default_str();
    app.add_flag("--no-pin", options.NoPin,
                 "Leave the terrain threads to the system to place; by default each is pinned\n"
                 "to a core of its own where there are enough, so that a woken one need not wait\n"
                 "behind the thread that woke it");
    app.footer(
        "In the window: the arrow keys (or W, A, S, D) drive, 1, 2 and 3 set the field of\n"
        "view, a click removes the creatures under the pointer, R or Enter starts the game\n"
        "anew, Esc quits; F11 or Alt+Enter toggle fullscreen, F12 saves a screenshot, F10\n"
        "toggles --smooth, F9 steps --detail 1 to 4, F8 toggles --aspect fill. A gamepad:\n"
        "left stick or d-pad drive, the right stick moves the pointer, A clicks, X, Y, B set\n"
        "the field of view, Start starts anew, Back quits. The status line below the frame\n"
        "shows the creatures left and the time; the best time of each world is kept in\n"
        "$XDG_STATE_HOME/mirt/best-times (default ~/.local/state/mirt/best-times).");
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
        if (scale->count() > 0)
            options.Window.Scale = ParseScale(options.Scale);
        if (app.count("--detail") > 0)
            ParseDetail(options.Detail, options.Window.Frame);
        if (app.count("--aspect") > 0)
            ParseAspect(options.Aspect, options.Window.Frame);
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "mirt: %s\n", error.what());
        return 2;
    }
    const bool scripted = !keys.empty() || !clicks.empty();
    if (!options.Replay.empty() && (scripted || app.count("--ticks") > 0)) {
        std::fprintf(stderr, "mirt: --replay plays the record's own events and ticks; it takes "
                             "no --keys, --click or --ticks\n");
        return 2;
    }
    if (!options.Record.empty() && options.Ticks > MaxRecordTicks) {
        std::fprintf(stderr,
                     "mirt: --record holds at most %d ticks (a day of play); --ticks %d "
                     "is more\n",
                     static_cast<int>(MaxRecordTicks), options.Ticks);
        return 2;
    }
    const bool windowOnly = scale->count() > 0 || options.Window.Fullscreen ||
                            !options.Window.ScreenshotDir.empty() || options.Pictures;
    if (windowOnly && (options.Headless || options.Bench)) {
        std::fprintf(stderr, "mirt: --scale, --fullscreen, --screenshot-dir and --pictures need "
                             "the window\n");
        return 2;
    }
    const bool smoothOptions = options.Window.Smooth || app.count("--fps") > 0;
    if (smoothOptions && (options.Headless || options.Bench)) {
        std::fprintf(stderr, "mirt: --smooth and --fps need the window (headless: --phase)\n");
        return 2;
    }
    if (app.count("--phase") > 0 && !options.Headless) {
        std::fprintf(stderr, "mirt: --phase needs --headless (in a window: --smooth)\n");
        return 2;
    }
    const TInstallation installation = FindInstallation();
    if (options.ListWorlds)
        return ListWorlds(installation);
    std::string world;
    if (!ChooseWorldFolder(options.World, installation, world))
        return 1;
    if (!world.empty() && !UseWorldFolder(world))
        return 1;
    SetBlendCacheFolder(BlendCacheFolderFor(world, installation));
    if (options.Window.ScreenshotDir.empty() && !options.Headless && !options.Bench)
        options.Window.ScreenshotDir = DefaultScreenshotFolder(options.Pictures);
    StartTerrainWorkers(options.Threads, !options.NoPin);
    if (options.Bench)
        return RunBench(options.BenchGap, HeadlessFrameShape(options.Window.Frame));

    TEventSchedule schedule;
    const bool replay = !options.Replay.empty();
    uint32_t fingerprint = 0;
    if (replay || !options.Record.empty())
        fingerprint = WorldFingerprint();
    if (replay && !LoadReplay(options.Replay, options.Force, fingerprint, schedule))
        return 2;
    if (!replay && (options.Headless || scripted))
        schedule = ScheduleFromScript(keys, clicks, options.Ticks);
    TRecorder recorder;
    if (!options.Record.empty() && !recorder.Create(options.Record, options.Force, fingerprint)) {
        std::fprintf(stderr, "mirt: %s\n", recorder.Error().c_str());
        return 2;
    }
    TRecorder* const recording = options.Record.empty() ? nullptr : &recorder;
    if (options.Headless) {
        SetFrameShape(HeadlessFrameShape(options.Window.Frame));
        return RunHeadless(options, schedule, recording);
    }
    TWindowedRun run;
    run.Window = options.Window;
    run.Schedule = replay || scripted ? &schedule : nullptr;
    run.Recorder = recording;
    run.Summary = options.Summary;
    run.AtClose = [&options](const TForm1& form) { return WriteOutputs(options, form); };
    return RunWindowed(run);
}

} // namespace mirt
