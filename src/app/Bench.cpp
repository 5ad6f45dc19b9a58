// The built-in benchmark. Times each stage of a tick apart: simulation, frame start (clear and
// sky), terrain passes, sprites. Presentation is left out: headless there is nothing to show.
// The flight runs with one terrain thread and with every started one, and each of those back to
// back and with an idle gap before each tick, as the game has between its timer ticks: after a
// gap the colour tables are partly out of the cache and a sleeping worker has to be woken.
#include "app/Bench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/Form1.h"
#include "app/HeadlessHost.h"
#include "app/InputScript.h"
#include "files/Bitmap.h"
#include "game/WorldSetup.h"
#include "render/Frame.h"
#include "render/Interpolation.h"
#include "render/ShapedFrame.h"
#include "render/TerrainWorkers.h"
#include "world/BlendCacheFile.h"
#include "world/World.h"
#include "world/WorldFiles.h"

namespace mirt {

namespace {

using TClock = std::chrono::steady_clock;

constexpr int FlightTicks = 400;
// Full speed ahead, with turns both ways and a change of the field of view on the way.
constexpr const char* FlightScript = "Up@0-400,Left@60-110,Right@170-200,2@250,1@320,Left@330-400";

// The calling thread's processor time in microseconds: on a busy machine a frame's wall time
// takes in whatever ran while it waited, its processor time only its own work (with one
// terrain thread, all of it).
double ThreadMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

double MicrosecondsSince(TClock::time_point start) {
    return std::chrono::duration<double, std::micro>(TClock::now() - start).count();
}

struct TStage {
    const char* Name;
    std::vector<double> Samples;

    void Sort() { std::sort(Samples.begin(), Samples.end()); }
    double At(double q) const {
        return Samples[static_cast<size_t>(q * static_cast<double>(Samples.size() - 1))];
    }
    void Print() {
        Sort();
        std::printf("  %-12s min %8.1f  median %8.1f  p95 %8.1f  max %8.1f\n", Name,
                    Samples.front(), At(0.5), At(0.95), Samples.back());
    }
};

struct TFlightConfig {
    int Threads;
    int GapMilliseconds;
    std::string Name;
    TFrameShape Shape;
    double FrameMedian = 0.0;
    double FrameCpuMedian = 0.0; // the calling thread's processor time
};

double TimeSetup() {
    ResetWorld();
    const TClock::time_point start = TClock::now();
    InitWorld();
    return MicrosecondsSince(start) / 1000.0;
}

// One flight from a fresh world; prints its stages and keeps the frame median.
bool FlyBenchFlight(TFlightConfig& config) {
    THeadlessHost host;
    TForm1 form(host);
    ResetWorld();
    form.FormCreate();
    if (form.SetupFailed) {
        std::fprintf(stderr, "mirt: %s\n", host.LastError.c_str());
        return false;
    }
    form.FormActivate();
    UseTerrainThreads(config.Threads);
    SetFrameShape(config.Shape);
    const bool shaped = !config.Shape.IsDefault();
    const std::vector<TScriptedKey> keys = ParseKeyScript(FlightScript);
    TStage simulation{"simulation", {}}, terrain{"sky+terrain", {}}, sprites{"sprites", {}},
        frame{"frame", {}}, frameCpu{"frame cpu", {}};
    frameCpu.Samples.reserve(FlightTicks);
    for (TStage* stage : {&simulation, &terrain, &sprites, &frame})
        stage->Samples.reserve(FlightTicks);

    for (int tick = 0; tick < FlightTicks; ++tick) {
        if (config.GapMilliseconds > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(config.GapMilliseconds));
        ApplyScriptedKeys(form, keys, tick);
        TClock::time_point start = TClock::now();
        WakeTerrainWorkers(); // as the game's tick does
        form.StepWorld();
        simulation.Samples.push_back(MicrosecondsSince(start));

        ComputeProjectionScale();
        const double cpuStart = ThreadMicroseconds();
        const TClock::time_point frameStart = TClock::now();
        // A shaped frame's blocks draw their sprites with their terrain: all of it is timed
        // as the terrain, and the sprites stage reads nothing.
        if (shaped)
            DrawShapedFrame();
        else
            DrawBackgroundAndTerrain();
        terrain.Samples.push_back(MicrosecondsSince(frameStart));
        start = TClock::now();
        if (!shaped)
            DrawSprites();
        sprites.Samples.push_back(MicrosecondsSince(start));
        frame.Samples.push_back(MicrosecondsSince(frameStart));
        frameCpu.Samples.push_back(ThreadMicroseconds() - cpuStart);
        ++FrameCount;
    }
    SetFrameShape({});
    std::printf(
        "Flight of %d ticks, %dx%d frame, %d terrain thread%s, %s, microseconds per tick:\n",
        FlightTicks, config.Shape.Width(), config.Shape.Height(), config.Threads,
        config.Threads == 1 ? "" : "s",
        config.GapMilliseconds > 0
            ? ("an idle gap of " + std::to_string(config.GapMilliseconds) + " ms before each")
                  .c_str()
            : "back to back");
    for (TStage* stage : {&simulation, &terrain, &sprites, &frame, &frameCpu})
        stage->Print();
    config.FrameMedian = frame.At(0.5);
    config.FrameCpuMedian = frameCpu.At(0.5);
    return true;
}

// Smooth motion's own work for one frame, without the terrain and sprites it then draws: the
// blend of the two views, lending it to the render inputs, the projection scale, and putting
// the world back. Over the views after each tick of the flight, three frames a tick.
double TimeInterpolation() {
    THeadlessHost host;
    TForm1 form(host);
    ResetWorld();
    form.FormCreate();
    if (form.SetupFailed)
        return 0;
    form.FormActivate();
    const std::vector<TScriptedKey> keys = ParseKeyScript(FlightScript);
    static TViewSnapshot earlier, last, shown;
    TakeViewSnapshot(last);
    TStage stage{"interpolation", {}};
    stage.Samples.reserve(3 * FlightTicks);
    for (int tick = 0; tick < FlightTicks; ++tick) {
        ApplyScriptedKeys(form, keys, tick);
        form.TickWithoutFrame();
        earlier = last;
        TakeViewSnapshot(last);
        for (const double t : {0.25, 0.5, 0.75}) {
            const TClock::time_point start = TClock::now();
            BlendViews(earlier, last, t, shown);
            LendView(shown);
            ComputeProjectionScale();
            RestoreWorldView();
            stage.Samples.push_back(MicrosecondsSince(start));
        }
    }
    std::printf("Smooth motion, %d in-between frames, microseconds per frame before drawing:\n",
                3 * FlightTicks);
    stage.Print();
    return stage.At(0.5);
}

} // namespace

int RunBench(int GapMilliseconds, const TFrameShape& shape) {
    try {
        std::error_code ignored;
        std::filesystem::remove(BlendCacheFile(WorldFilePath(ColorMapFile)), ignored);
        const double cold = TimeSetup();
        const double warm = TimeSetup();
        std::printf("World setup: %.1f ms without the blend cache, %.1f ms with it\n", cold, warm);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "mirt: %s\n", error.what());
        return 1;
    }

    std::vector<TFlightConfig> configs;
    const int threads = TerrainThreads();
    for (const int gap : {0, GapMilliseconds})
        for (const int n : {1, threads}) {
            // One thread, or no gap, lists a configuration once.
            const bool listed = std::any_of(configs.begin(), configs.end(), [&](const auto& c) {
                return c.Threads == n && c.GapMilliseconds == gap;
            });
            if (listed)
                continue;
            std::string name = std::to_string(n) + (n == 1 ? "-thread" : "-threads");
            if (gap > 0)
                name += "-gap" + std::to_string(gap) + "ms";
            configs.push_back({n, gap, name, {}});
        }
    if (!shape.IsDefault())
        for (const int n : {1, threads}) {
            if (n == threads && n == 1 && configs.back().Shape == shape)
                continue;
            const std::string name = "detail" + std::to_string(shape.Detail) + "-" +
                                     std::to_string(shape.Width()) + "x" +
                                     std::to_string(shape.Height()) + "-" + std::to_string(n) +
                                     (n == 1 ? "-thread" : "-threads");
            configs.push_back({n, 0, name, shape});
        }
    for (TFlightConfig& config : configs)
        if (!FlyBenchFlight(config))
            return 1;
    UseTerrainThreads(threads);
    const double interpolation = TimeInterpolation();
    for (const TFlightConfig& config : configs)
        std::printf("frame %s: median %.1f us\n", config.Name.c_str(), config.FrameMedian);
    std::printf("interpolation: median %.2f us\n", interpolation);
    for (const TFlightConfig& config : configs)
        if (config.Threads == 1)
            std::printf("processor time %s: median %.1f us\n", config.Name.c_str(),
                        config.FrameCpuMedian);
    return 0;
}

} // namespace mirt
