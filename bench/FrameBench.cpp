// A whole frame (clear, sky, both terrain passes, sprites) over the default world.
#include <cmath>
#include <filesystem>

#include <benchmark/benchmark.h>

#include "game/WorldSetup.h"
#include "render/Frame.h"
#include "terrain/Samplers.h"
#include "world/World.h"

namespace mirt {
namespace {

// Sets up the default world the build wrote; false when it is not there.
bool LoadDefaultWorld() {
    static bool loaded = [] {
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(MIRT_BINARY_DIR);
        bool ok = true;
        try {
            ResetWorld();
            InitWorld();
        } catch (const std::exception&) {
            ok = false;
        }
        std::filesystem::current_path(previous);
        return ok;
    }();
    return loaded;
}

void BM_RenderFrame(benchmark::State& state) {
    if (!LoadDefaultWorld()) {
        state.SkipWithError("no default world next to the build");
        return;
    }
    // Eight views around the map at ground level, as a drive would see them.
    int view = 0;
    for (auto _ : state) {
        const double a = view * 0.785398;
        CameraX = static_cast<float>(0.5 + 0.3 * std::cos(a));
        CameraY = static_cast<float>(0.5 + 0.3 * std::sin(a));
        CameraHeading = static_cast<float>(a + 1.0);
        CameraZ = static_cast<float>(SampleHeight(CameraX, CameraY) + 0.004);
        ComputeProjectionScale();
        RenderFrameBuffer();
        benchmark::DoNotOptimize(FrameBuffer[HorizonRow][FrameWidth / 2]);
        view = (view + 1) % 8;
    }
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace mirt
