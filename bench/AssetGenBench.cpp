// The world generator: the default world runs in every build, so its time is watched.
#include <benchmark/benchmark.h>

#include "assetgen/AssetGen.h"

namespace mirt {
namespace {

// Times the world as a whole, then the height field, colour map and pictures apart, all from the
// same seed, so a slowdown can be narrowed down.
void BM_GenerateDefaultWorld(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(GenerateWorld(DefaultWorldSeed));
}
BENCHMARK(BM_GenerateDefaultWorld)->Unit(benchmark::kMillisecond);

void BM_HeightField(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(GenerateHeightField(DefaultWorldSeed));
}
BENCHMARK(BM_HeightField)->Unit(benchmark::kMillisecond);

void BM_ShadeAndQuantizeColorMap(benchmark::State& state) {
    // Made before the loop, so the time below leaves out the height field, which is measured
    // above.
    const std::vector<double> field = GenerateHeightField(DefaultWorldSeed);
    for (auto _ : state) {
        // A fresh result each pass, so its construction and release are timed too.
        TWorldPictures world;
        QuantizeColorMap(ShadeColorMap(field, DefaultWorldSeed), world);
        benchmark::DoNotOptimize(world.ColorMap.data());
    }
}
BENCHMARK(BM_ShadeAndQuantizeColorMap)->Unit(benchmark::kMillisecond);

void BM_SkyAndSprites(benchmark::State& state) {
    for (auto _ : state) {
        // The three pictures share one figure, so a change in it does not tell which one caused
        // it.
        benchmark::DoNotOptimize(GenerateSky(DefaultWorldSeed));
        benchmark::DoNotOptimize(GenerateTree(DefaultWorldSeed));
        benchmark::DoNotOptimize(GenerateUnit(DefaultWorldSeed, 0));
    }
}
BENCHMARK(BM_SkyAndSprites)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace mirt
