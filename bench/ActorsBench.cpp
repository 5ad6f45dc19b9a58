// Simulation cost of one tick's actor steps: the player and 21 wandering actors, three steps each.
#include <cstdint>

#include <benchmark/benchmark.h>

#include "actors/Motion.h"
#include "world/World.h"

namespace mirt {
namespace {

// Sets up a fixed world once, then times ticks that carry on from one another: each iteration
// steps the actors from where the last one left them.
void SetUpWanderers() {
    ResetWorld();
    RandomState = 12;
    // A sawtooth of 0 to 63 on terraces that rise by 8 every 16 columns: row 0, column 16 gives
    // 208 % 64 + 8 = 24.
    for (int r = 0; r < MapSize; ++r)
        for (int c = 0; c < MapSize; ++c)
            HeightMap[r][c] = static_cast<uint8_t>((r * 7 + c * 13) % 64 + (c / 16) * 8);
    PlayerIndex = 0;
    Actors[0].Init(1, -1);
    Actors[0].X = 0.5f;
    Actors[0].Y = 0.5f;
    for (int i = 1; i <= 21; ++i) {
        Sprites[i].Init(&UnitImage1, 0.02f);
        Actors[i].Init(static_cast<uint8_t>(2 + i % 2), i);
        // X runs from 0.135 to 0.835, so all start on the map.
        Actors[i].X = 0.1f + 0.035f * static_cast<float>(i);
        Actors[i].Y = 0.3f + 0.02f * static_cast<float>(i % 5);
    }
}

void BM_ActorTick(benchmark::State& state) {
    SetUpWanderers();
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            // Throttle and turn are given anew before each step, not once a tick.
            Actors[0].Accelerate();
            Actors[0].SetTurn(0.015f);
            StepActor(Actors[0]);
        }
        for (int i = 1; i < ActorSlots; ++i)
            if (Actors[i].Active)
                for (int round = 0; round < 3; ++round)
                    StepActor(Actors[i]);
        ++FrameCount;
        benchmark::DoNotOptimize(Actors);
    }
}
BENCHMARK(BM_ActorTick);

} // namespace
} // namespace mirt
