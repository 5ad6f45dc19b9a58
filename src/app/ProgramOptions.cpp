// The command line: each option with its help, the values read from it, and the checks of
// options that cannot go together.
#include "app/ProgramOptions.h"

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/Controls.h"
#include "app/FrameChoice.h"
#include "app/OptionChecks.h"
#include "app/RecordFile.h"
#include "app/WindowSettings.h"
#include "files/CommandLine.h"

namespace mirt {

namespace {

// The options CLI11 keeps as text until the command line has been read whole.
struct TOptionTexts {
    // Empty stands for no script: ReadOptionTexts parses this text only when there is something in
    // it.
    std::string KeyScript;
    // One text per click given, kept in command-line order, which is also the order the parsed
    // clicks have in options.Clicks.
    std::vector<std::string> Clicks;
    // Text because the value may be the word auto as well as a number; it is read only when
    // ScaleGiven is set.
    std::string Scale;
    std::string Detail;
    std::string Aspect;
};

// The options of the world and the game's input and output.
void AddGameOptions(CLI::App& app, TProgramOptions& options, TOptionTexts& texts) {
    // Starting from a std::string makes the plus join the two texts. Asking for the version ends
    // the run inside ParseCommandLine, so no later check or conflict test sees such a command
    // line.
    app.set_version_flag("--version", std::string("mirt ") + MIRT_VERSION);
    // The value stays as typed, folder or name; RunChosenMode has ChooseWorldFolder settle which
    // it is, once the installation has been looked up.
    app.add_option("--world", options.World,
                   "The world to run: a folder (reads DIR/Summer/ and DIR/CursorCross.cur and\n"
                   "writes the blend cache there, or in ~/.cache/mirt where it cannot), or the\n"
                   "NAME of a world from --list-worlds; a folder of that name here wins, and\n"
                   "./NAME always means the folder (default: the current folder when it holds\n"
                   "a world, else the installed default world)")
        ->type_name("DIR|NAME")
        ->check([](const std::string& folder) {
            // CLI11 takes a returned text as the error and an empty one as approval. An empty name
            // has to be refused here because an empty World is what the options hold when --world
            // is not given, and the two could not be told apart later.
            return folder.empty() ? std::string("the folder name is empty") : std::string();
        });
    app.add_flag("--list-worlds", options.ListWorlds,
                 "List the worlds that --world NAME finds, with their folders: yours in\n"
                 "$XDG_DATA_HOME/mirt/worlds (~/.local/share/mirt/worlds), then the installed\n"
                 "ones; a world of yours hides an installed one of the same name");
    app.add_flag("--headless", options.Headless,
                 "No window: set up the world, activate, run the ticks back to back, exit");
    // capture_default_str copies the value Ticks holds at this moment, 100, into the help, so the
    // default must already be in the options when they are declared. The same goes for the other
    // options that call it.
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
    // Kept as text here and turned into scripted keys by ReadOptionTexts, after CLI11 has finished
    // with the whole command line.
    app.add_option("--keys", texts.KeyScript,
                   "Held keys, e.g. Up@0-40,Left@10-20,3@5 (KEY@FROM-TO or KEY@T;\n"
                   "KEY is Up, Down, Left, Right, Esc, a digit, a letter or a key code;\n"
                   "restart@T starts the game anew before tick T;\n"
                   "in a window the script plays --ticks ticks and only Esc is taken)");
    app.add_option("--click", texts.Clicks, "T:X:Y clicks at (X, Y) after tick T (repeatable)");
    // No check of the file here, unlike --screenshot: whether an existing file may be replaced
    // depends on --force, so RunGame hands both to the recorder's Create. The limits in the help
    // come from the constants, so the text follows them when they change.
    app.add_option("--record", options.Record,
                   "Write the game's events to FILE as it runs (a new file unless --force);\n"
                   "a record holds at most a day of play: " +
                       std::to_string(MaxRecordTicks) + " ticks at " +
                       std::to_string(TicksPerSecond) + " a second")
        ->type_name("FILE");
    app.add_option("--replay", options.Replay,
                   "Play the game recorded in FILE: headless as fast as it can, in a window at\n" +
                       std::to_string(TicksPerSecond) +
                       " ticks a second (only Esc and closing the window are taken)")
        ->type_name("FILE");
    // One flag with two uses: RunGame passes it to both LoadReplay and the recorder's Create. A
    // run with --replay and --record together therefore gets both permissions at once.
    app.add_flag("--force", options.Force,
                 "Replace an existing --record file; --replay a record of another world");
    app.add_flag("--every-frame", options.EveryFrame,
                 "Headless: draw every frame, not only those a click or the outputs read\n"
                 "(the results are the same)");
}

// The options of how the frame is drawn and the window shows it.
void AddFrameOptions(CLI::App& app, TProgramOptions& options, TOptionTexts& texts) {
    app.add_option("--scale", texts.Scale,
                   "Window: N (1 to 8) shows the frame N times larger in a window N times the\n"
                   "size; auto takes the largest N whose window fits the screen");
    app.add_flag("--fullscreen", options.Window.Fullscreen,
                 "Window: start fullscreen, the frame at the largest whole scale, centred");
    app.add_flag("--smooth", options.Window.Smooth,
                 "Window: frames between the ticks, as often as the display refreshes, each the\n"
                 "world blended between the last two ticks (the picture lags the game by one\n"
                 "tick; the game itself is unchanged); F10 toggles it");
    // Accepted without --smooth, since F10 can turn the smoothing on later in the run.
    app.add_option("--fps", options.Window.Fps,
                   "Window: the most frames a second --smooth draws, 10 to 1000 (default: twice\n"
                   "the display's rate with vsync, 60 without)")
        ->transform(DecimalNumber(10, 1000));
    // The default of 1 means the frame of the last tick itself. RunHeadless keeps the view before
    // the last tick and blends only for a value below 1, so an explicit --phase 1 draws the
    // ordinary frame.
    app.add_option("--phase", options.Phase,
                   "Headless: the --screenshot shows the moment F (0 to 1) of the way from tick\n"
                   "N-1 to tick N of a --ticks N run (N from 1), as --smooth would; 0 is tick\n"
                   "N-1's frame (the state is tick N's)")
        ->transform(DecimalFraction())
        ->capture_default_str();
    // Text for the same reason as --scale: auto is a value too. ParseDetail and ParseAspect both
    // write into Window.Frame, which headless runs and the bench read as well, so neither option
    // is limited to the window.
    app.add_option("--detail", texts.Detail,
                   "Draw the frame at N times the columns and rows (1 to 4, default 1): the same\n"
                   "view, sharper; auto takes the largest N whose frame the window holds\n"
                   "(headless: 1). The game, picking, --state and records stay the same")
        ->type_name("N|auto");
    app.add_option("--aspect", texts.Aspect,
                   "Draw the frame W:H wide (e.g. 16:9, 21:9, 4:3; W/H from 1/8 to 8, at most\n"
                   "8192 columns): more (or less) to the sides at the same height, the central\n"
                   "frame the same; fill follows the window's shape (headless: 640:380).\n"
                   "Clicks stay in the 640x380 frame's coordinates")
        ->type_name("W:H|fill");
    // Left empty when not given. RunChosenMode fills in the default folder only after
    // CheckOptionConflicts has run, and that order matters: the check takes a folder that is not
    // empty as a sign that the option was given.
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
}

// The summary, the benchmark and the terrain threads; the controls below the options.
void AddRunOptions(CLI::App& app, TProgramOptions& options) {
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
    // The default shown in the help is the one DefaultTerrainThreads worked out for this machine
    // when the options were constructed, so it can differ from one machine to another.
    app.add_option("--threads", options.Threads,
                   "Threads that cast the terrain (the frames are the same with any number);\n"
                   "the default is 2 on a machine with two or more cores, 1 otherwise (the web\n"
                   "build always casts on one)")
        ->transform(DecimalNumber(1, MaxTerrainThreads))
        ->capture_default_str();
    // Stored in the negative so that false is the default; RunChosenMode turns it round when it
    // starts the terrain workers.
    app.add_flag("--no-pin", options.NoPin,
                 "Leave the terrain threads to the system to place; by default each is pinned\n"
                 "to a core of its own where there are enough, so that a woken one need not wait\n"
                 "behind the thread that woke it");
    app.footer(ControlsHelpText() +
               "The status line below the frame shows the creatures left and the time; the\n"
               "best time of each world is kept in $XDG_STATE_HOME/mirt/best-times (default\n"
               "~/.local/state/mirt/best-times).");
}

// Declares every option, with its help, into `options` and `texts`.
void AddOptions(CLI::App& app, TProgramOptions& options, TOptionTexts& texts) {
    // CLI11 lists options in the order they are declared, so the order of these calls is the order
    // of the help.
    AddGameOptions(app, options, texts);
    AddFrameOptions(app, options, texts);
    AddRunOptions(app, options);
}

// Reads the options kept as text into `options`; throws std::invalid_argument with one line
// for the first bad one.
void ReadOptionTexts(const CLI::App& app, const TOptionTexts& texts, TProgramOptions& options) {
    // The readers below throw on a bad value, so their order decides which mistake is reported
    // when there are several: keys, then clicks, scale, detail and aspect.
    if (!texts.KeyScript.empty())
        options.Keys = ParseKeyScript(texts.KeyScript);
    for (const std::string& click : texts.Clicks)
        options.Clicks.push_back(ParseClick(click));
    // Relies on the caller having set ScaleGiven already. Were this called before the flags are
    // filled in, a given --scale would be dropped without a word.
    if (options.ScaleGiven)
        options.Window.Scale = ParseScale(texts.Scale);
    // Asks CLI11 whether the option was given instead of testing the text, so Window.Frame keeps
    // its defaults when it was not.
    if (app.count("--detail") > 0)
        ParseDetail(texts.Detail, options.Window.Frame);
    if (app.count("--aspect") > 0)
        ParseAspect(texts.Aspect, options.Window.Frame);
}

} // namespace

// Works in two stages. CLI11 first fills the plain values and the texts, and ParseCommandLine
// answers for help, version and its own errors; then the texts are read into their final types.
// For example, Up@0-40 after --keys first lands in texts.KeyScript and only then becomes an entry
// of options.Keys. Conflicts between options are left to CheckOptionConflicts, which the caller
// runs next.
std::optional<int> ParseProgramOptions(int argc, char** argv, TProgramOptions& options) {
    CLI::App app{"MIRT: a voxel landscape renderer with a small chase game.\n"
                 "It runs on the world that --world names, else on the world in the current\n"
                 "folder (Summer/ and CursorCross.cur), else on the installed default world.",
                 "mirt"};
    // CLI11 keeps references to these members and writes through them while parsing, so the object
    // has to live until ParseCommandLine has returned.
    TOptionTexts texts;
    AddOptions(app, options, texts);
    if (const std::optional<int> status = ParseCommandLine(app, argc, argv, "mirt"))
        return status;
    // The counts mean something only after the parse. They are needed because a value equal to the
    // default looks like no value: --ticks 100 leaves Ticks at 100 just as leaving it out does,
    // yet --replay must refuse the one and accept the other.
    options.TicksGiven = app.count("--ticks") > 0;
    options.ScaleGiven = app.count("--scale") > 0;
    options.FpsGiven = app.count("--fps") > 0;
    options.PhaseGiven = app.count("--phase") > 0;
    // CLI11 has finished by now and no longer reports errors itself, so a bad text is printed here
    // in the same one-line form and ends with the same status, 2. Other exceptions pass through to
    // the caller.
    try {
        ReadOptionTexts(app, texts, options);
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "mirt: %s\n", error.what());
        return 2;
    }
    return std::nullopt;
}

// Stops at the first conflict, so the user sees one line even when there are several. It needs the
// Given flags that ParseProgramOptions sets, and it changes nothing in the options.
bool CheckOptionConflicts(const TProgramOptions& options) {
    // Tests TicksGiven, not Ticks, which is 100 even when nobody asked for it. --record is not
    // refused: a replay can be recorded anew while it plays.
    if (!options.Replay.empty() && (options.Scripted() || options.TicksGiven)) {
        std::fprintf(stderr, "mirt: --replay plays the record's own events and ticks; it takes "
                             "no --keys, --click or --ticks\n");
        return false;
    }
    // A run of exactly MaxRecordTicks still fits. The default tick count stands here when --ticks
    // is not given, so this says nothing about how long a replay or a game played by hand will
    // last.
    if (!options.Record.empty() && options.Ticks > MaxRecordTicks) {
        std::fprintf(stderr,
                     "mirt: --record holds at most %d ticks (a day of play); --ticks %d "
                     "is more\n",
                     static_cast<int>(MaxRecordTicks), options.Ticks);
        return false;
    }
    // Only options that headless runs have no use for belong here. --detail and --aspect are left
    // out because HeadlessFrameShape takes them into account for headless runs and for the bench.
    const bool windowOnly = options.ScaleGiven || options.Window.Fullscreen ||
                            !options.Window.ScreenshotDir.empty() || options.Pictures;
    if (windowOnly && (options.Headless || options.Bench)) {
        std::fprintf(stderr, "mirt: --scale, --fullscreen, --screenshot-dir and --pictures need "
                             "the window\n");
        return false;
    }
    // The bench flies its own flight and writes nothing but its timings.
    const std::pair<bool, const char*> gameOptions[] = {
        {!options.Record.empty(), "--record"}, {!options.Screenshot.empty(), "--screenshot"},
        {!options.State.empty(), "--state"},   {!options.Replay.empty(), "--replay"},
        {!options.Keys.empty(), "--keys"},     {!options.Clicks.empty(), "--click"},
        {options.TicksGiven, "--ticks"},       {options.Summary, "--summary"},
        {options.EveryFrame, "--every-frame"}};
    // The table's order picks the name that is printed: --bench --summary --ticks 5 complains
    // about --ticks, which stands before --summary. A new option that only the game uses needs a
    // row above, or the bench would accept it and ignore it. --headless has no row, as the bench
    // runs without a window anyway.
    for (const auto& [given, name] : gameOptions)
        if (given && options.Bench) {
            std::fprintf(stderr,
                         "mirt: --bench flies its own flight and writes only its times: "
                         "it takes no %s\n",
                         name);
            return false;
        }
    // Kept apart from the window options above because here there is a headless counterpart to
    // point to, --phase.
    const bool smoothOptions = options.Window.Smooth || options.FpsGiven;
    if (smoothOptions && (options.Headless || options.Bench)) {
        std::fprintf(stderr, "mirt: --smooth and --fps need the window (headless: --phase)\n");
        return false;
    }
    // A window shows moments between ticks as it runs, so a single fixed moment makes sense only
    // for the one frame a headless run leaves.
    if (options.PhaseGiven && !options.Headless) {
        std::fprintf(stderr, "mirt: --phase needs --headless (in a window: --smooth)\n");
        return false;
    }
    // No tick runs, so there is no tick before the last to draw a moment after.
    if (options.PhaseGiven && options.TicksGiven && options.Ticks == 0) {
        // Only a tick count from the command line can be judged here. A replay's length is not
        // known yet, so a record without ticks gets past this, and RunHeadless then skips the
        // blending because no tick ran.
        std::fprintf(stderr, "mirt: --phase needs a tick: --ticks 1 or more\n");
        return false;
    }
    return true;
}

} // namespace mirt
