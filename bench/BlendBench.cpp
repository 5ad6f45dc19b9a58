// Start-up cost of the colour tables: the blend search without a cache, and the fog table.
#include <filesystem>

#include <benchmark/benchmark.h>

#include "Palettes.h"
#include "world/BlendTables.h"
#include "world/FogTable.h"
#include "world/World.h"

namespace mirt {
namespace {

// The blend tests' landscape palette: ramps of greens, browns and greys, and some strays.
TPalette BenchPalette() {
    return testing::LandscapePalette(12);
}

void BM_SearchBlendIndex(benchmark::State& state) {
    const TPalette palette = BenchPalette();
    for (auto _ : state) {
        SearchBlendIndex(palette, BlendIndex);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SearchBlendIndex)->Unit(benchmark::kMillisecond);

void BM_SearchBlendIndexPlain(benchmark::State& state) {
    const TPalette palette = BenchPalette();
    for (auto _ : state) {
        SearchBlendIndexPlain(palette, BlendIndex);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SearchBlendIndexPlain)->Unit(benchmark::kMillisecond);

// Both blend tables as a start without the cache builds them, writing the cache included.
void BM_BuildBlendTablesCold(benchmark::State& state) {
    const TPalette palette = BenchPalette();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "mirt_bench";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "ColorMap.bmp").string();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(BlendCachePath(path));
        state.ResumeTiming();
        BuildBlendColor16(palette, path);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BuildBlendTablesCold)->Unit(benchmark::kMillisecond);

// Both blend tables with the cache present: the conversion draws and one block read.
void BM_BuildBlendTablesWarm(benchmark::State& state) {
    const TPalette palette = BenchPalette();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "mirt_bench_warm";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "ColorMap.bmp").string();
    BuildBlendColor16(palette, path);
    for (auto _ : state)
        BuildBlendColor16(palette, path);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BuildBlendTablesWarm)->Unit(benchmark::kMillisecond);

void BM_BuildFogTable(benchmark::State& state) {
    for (auto _ : state) {
        BuildFogTable(119, 113, 117);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BuildFogTable)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace mirt
