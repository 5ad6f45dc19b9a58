// The built-in benchmark. Times each stage of a tick apart: simulation, frame start (clear and
// sky), terrain passes, sprites. Presentation is left out: headless there is nothing to show.
#include "app/Bench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/Form1.h"
#include "app/HeadlessHost.h"
#include "app/InputScript.h"
#include "game/WorldSetup.h"
#include "platform/Bitmap.h"
#include "render/Frame.h"
#include "world/World.h"

namespace mirt {

namespace {

using TClock = std::chrono::steady_clock;

constexpr int FlightTicks = 400;
// Full speed ahead, with turns both ways and a change of the field of view on the way.
constexpr const char* FlightScript = "Up@0-400,Left@60-110,Right@170-200,2@250,1@320,Left@330-400";

double MicrosecondsSince(TClock::time_point start) {
    return std::chrono::duration<double, std::micro>(TClock::now() - start).count();
}

struct TStage {
    const char* Name;
    std::vector<double> Samples;

    void Print() {
        std::sort(Samples.begin(), Samples.end());
        const auto at = [this](double q) {
            return Samples[static_cast<size_t>(q * static_cast<double>(Samples.size() - 1))];
        };
        std::printf("  %-12s min %8.1f  median %8.1f  p95 %8.1f  max %8.1f\n", Name,
                    Samples.front(), at(0.5), at(0.95), Samples.back());
    }
};

double TimeSetup() {
    ResetWorld();
    const TClock::time_point start = TClock::now();
    InitWorld();
    return MicrosecondsSince(start) / 1000.0;
}

} // namespace

int RunBench() {
    try {
        std::error_code ignored;
        std::filesystem::remove(HostPath(WorldFilePath("Summer\\ColorMap.bmpnc")), ignored);
        const double cold = TimeSetup();
        const double warm = TimeSetup();
        std::printf("World setup: %.1f ms without the blend cache, %.1f ms with it\n", cold, warm);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "mirt: %s\n", error.what());
        return 1;
    }

    THeadlessHost host;
    TForm1 form(host);
    ResetWorld();
    form.FormCreate();
    if (form.SetupFailed) {
        std::fprintf(stderr, "mirt: %s\n", host.LastError.c_str());
        return 1;
    }
    form.FormActivate();
    const std::vector<TScriptedKey> keys = ParseKeyScript(FlightScript);
    TStage simulation{"simulation", {}}, begin{"clear+sky", {}}, terrain{"terrain", {}},
        sprites{"sprites", {}}, frame{"frame", {}};
    for (TStage* stage : {&simulation, &begin, &terrain, &sprites, &frame})
        stage->Samples.reserve(FlightTicks);

    for (int tick = 0; tick < FlightTicks; ++tick) {
        ApplyScriptedKeys(form, keys, tick);
        TClock::time_point start = TClock::now();
        form.StepWorld();
        simulation.Samples.push_back(MicrosecondsSince(start));

        ComputeProjectionScale();
        const TClock::time_point frameStart = TClock::now();
        BeginFrame();
        begin.Samples.push_back(MicrosecondsSince(frameStart));
        start = TClock::now();
        CastTerrain();
        terrain.Samples.push_back(MicrosecondsSince(start));
        start = TClock::now();
        DrawSprites();
        sprites.Samples.push_back(MicrosecondsSince(start));
        frame.Samples.push_back(MicrosecondsSince(frameStart));
        ++FrameCount;
    }
    std::printf("Flight of %d ticks, microseconds per tick:\n", FlightTicks);
    for (TStage* stage : {&simulation, &begin, &terrain, &sprites, &frame})
        stage->Print();
    return 0;
}

} // namespace mirt
