// The landscape styles: each world made and written, as mirt-assets --style does it.
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "assetgen/AssetGen.h"

namespace mirt {
namespace {

void BM_GenerateAndWriteStyle(benchmark::State& state) {
    const auto style = static_cast<TWorldStyle>(state.range(0));
    state.SetLabel(WorldStyleName(style));
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("mirt-bench-style-" + std::string(WorldStyleName(style)) + "-" + std::to_string(getpid()));
    for (auto _ : state)
        WriteWorld(GenerateWorld(DefaultWorldSeed, style), folder, true);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_GenerateAndWriteStyle)
    ->DenseRange(0, WorldStyleCount - 1)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace mirt
