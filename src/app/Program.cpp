// The program: the command line read and checked, then the run it asks for (the world list,
// the bench, or the game in an SDL window or headless).
#include "app/Program.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "app/Bench.h"
#include "app/Form1.h"
#include "app/FrameChoice.h"
#include "app/HeadlessHost.h"
#include "app/PlayStatus.h"
#include "app/ProgramOptions.h"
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

// Makes the folder the one the setup reads, once it holds a world: one line and false if not.
bool UseWorldFolder(const std::string& folder) {
    if (const std::string fault = FolderFault(folder); !fault.empty()) {
        std::fprintf(stderr, "mirt: %s: %s\n", folder.c_str(), fault.c_str());
        return false;
    }
    const std::string missing = FirstMissingWorldFile(folder);
    if (!missing.empty()) {
        // A file out of reach (the folder's mode, a link loop) is not missing: say why.
        std::error_code error;
        const bool there = std::filesystem::exists(
            std::filesystem::status(PathOf(folder) / PathOf(missing), error));
        if (!there && error && error != std::errc::no_such_file_or_directory)
            std::fprintf(stderr, "mirt: %s: cannot read the world (%s: %s)\n", folder.c_str(),
                         missing.c_str(), error.message().c_str());
        else
            std::fprintf(stderr, "mirt: %s: no world here (%s is missing)\n", folder.c_str(),
                         missing.c_str());
        return false;
    }
    SetWorldFolder(folder);
    return true;
}

int WriteOutputs(const TProgramOptions& options, const TForm1& form) {
    try {
        // A run that ends on a restart has the cleared frame of program start; its screenshot
        // shows the start as a run of no ticks draws it, the world the state reads left alone.
        if (!options.Screenshot.empty() && DrawnFrameCleared()) {
            static TViewSnapshot start;
            TakeViewSnapshot(start);
            RenderDrawnView(start);
        }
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
// Phase 0 is the frame before even where the camera jumped (the first tick, a restart), which
// --smooth shows as the later view from the start.
void RenderPhaseFrame(const TViewSnapshot& before, double phase) {
    static TViewSnapshot after, shown;
    TakeViewSnapshot(after);
    if (phase <= 0.0)
        shown = before;
    else
        BlendViews(before, after, phase, shown);
    RenderDrawnView(shown);
}

int RunHeadless(const TProgramOptions& options, const TEventSchedule& schedule,
                TRecorder* recorder) {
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

// The game played headless or in a window, from a script, a record or the player.
int RunGame(const TProgramOptions& options) {
    TEventSchedule schedule;
    const bool replay = !options.Replay.empty();
    uint32_t fingerprint = 0;
    if (replay || !options.Record.empty())
        fingerprint = WorldFingerprint();
    if (replay && !LoadReplay(options.Replay, options.Force, fingerprint, schedule))
        return 2;
    if (!replay && (options.Headless || options.Scripted()))
        schedule = ScheduleFromScript(options.Keys, options.Clicks, options.Ticks);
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
    run.Schedule = replay || options.Scripted() ? &schedule : nullptr;
    run.Recorder = recording;
    run.Summary = options.Summary;
    run.AtClose = [&options](const TForm1& form) { return WriteOutputs(options, form); };
    return RunWindowed(run);
}

// The run the options ask for: the world list, the bench, or the game headless or in a window.
int RunChosenMode(TProgramOptions& options) {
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
    return RunGame(options);
}

} // namespace

int RunProgram(int argc, char** argv) {
    TProgramOptions options;
    if (const std::optional<int> status = ParseProgramOptions(argc, argv, options))
        return *status;
    if (!CheckOptionConflicts(options))
        return 2;
    return RunChosenMode(options);
}

} // namespace mirt
