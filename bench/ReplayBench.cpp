// A recorded game of 10,000 ticks with a dozen clicks, replayed headless on the default world:
// with only the frames a click or the end reads drawn, and with every frame drawn.
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "app/Form1.h"
#include "app/GameEvents.h"
#include "app/HeadlessHost.h"
#include "app/InputScript.h"
#include "app/RecordFile.h"
#include "app/ScheduledRun.h"
#include "world/World.h"

namespace mirt {
namespace {

constexpr int32_t GameTicks = 10000;
const char* const GameKeys = "Up@0-10000,Left@500-560,Right@2000-2100,2@3000,Down@4000-4100,"
                             "Left@6000-6030,1@7000,3@8000";

// The game as its record file would hold it, and the record's size in bytes.
TEventSchedule RecordedGame(size_t& recordBytes) {
    std::vector<TScriptedClick> clicks;
    for (int32_t tick = 800; tick < GameTicks; tick += 800)
        clicks.push_back({tick, FrameWidth / 2, 250});
    const TEventSchedule game = ScheduleFromScript(ParseKeyScript(GameKeys), clicks, GameTicks);
    recordBytes = RecordHeader(0).size() + RecordEndLine(GameTicks).size();
    for (const TGameEvent& event : game.Events)
        recordBytes += RecordEventLine(event).size();
    return game;
}

void Replay(benchmark::State& state, bool everyFrame) {
    size_t recordBytes = 0;
    const TEventSchedule game = RecordedGame(recordBytes);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(MIRT_BINARY_DIR);
    for (auto _ : state) {
        state.PauseTiming();
        ResetWorld();
        THeadlessHost host;
        TForm1 form(host);
        form.FormCreate(); // the world setup, as the program does before a replay
        state.ResumeTiming();
        if (form.SetupFailed) {
            state.SkipWithError("no default world next to the build");
            break;
        }
        benchmark::DoNotOptimize(RunScheduleHeadless(form, game, nullptr, everyFrame));
    }
    std::filesystem::current_path(previous);
    state.counters["record_bytes"] = static_cast<double>(recordBytes);
    state.counters["events"] = static_cast<double>(game.Events.size());
}

void BM_ReplayFastForward(benchmark::State& state) {
    Replay(state, false);
}
BENCHMARK(BM_ReplayFastForward)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReplayEveryFrame(benchmark::State& state) {
    Replay(state, true);
}
BENCHMARK(BM_ReplayEveryFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace mirt
