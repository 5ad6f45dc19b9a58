// Time of one frame's terrain strips (160 near, 320 far) over a generated hilly map.
#include <cmath>
#include <cstdint>

#include <benchmark/benchmark.h>

#include "TerrainPasses.h"
#include "render/ColumnCaster.h"
#include "render/DistanceTable.h"
#include "terrain/Samplers.h"
#include "world/World.h"

namespace mirt {
namespace {

// Smooth periodic value noise: a lattice of `cells` x `cells` random values over the map,
// interpolated with a smoothstep, so the map repeats seamlessly like the real one.
double Lattice(int cells, int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>((x % cells) * 374761393 + (y % cells) * 668265263) ^ seed;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double Noise(int cells, double u, double v, uint32_t seed) {
    const double x = u * cells;
    const double y = v * cells;
    const int ix = static_cast<int>(x);
    const int iy = static_cast<int>(y);
    auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    const double fx = smooth(x - ix);
    const double fy = smooth(y - iy);
    const double a = Lattice(cells, ix, iy, seed);
    const double b = Lattice(cells, ix + 1, iy, seed);
    const double c = Lattice(cells, ix, iy + 1, seed);
    const double d = Lattice(cells, ix + 1, iy + 1, seed);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

uint16_t Rgb565(double r, double g, double b) {
    auto channel = [](double v, int bits) {
        const int top = (1 << bits) - 1;
        const int q = static_cast<int>(v * top + 0.5);
        return q < 0 ? 0 : (q > top ? top : q);
    };
    return static_cast<uint16_t>((channel(r, 5) << 11) | (channel(g, 6) << 5) | channel(b, 5));
}

// A fractal landscape with a green-to-brown-to-white palette indexed by height, blend tables made
// directly from the palette and a fog table that mixes toward grey by level.
void BuildWorld() {
    ResetWorld();
    for (int r = 0; r < MapSize; ++r) {
        for (int c = 0; c < MapSize; ++c) {
            const double u = c / 256.0;
            const double v = r / 256.0;
            double h = 0.0;
            double amplitude = 0.5;
            for (int cells = 4; cells <= 64; cells *= 2) {
                h += amplitude * Noise(cells, u, v, 0x9E3779B9u * cells);
                amplitude *= 0.5;
            }
            const int height = static_cast<int>(h / 0.97 * 255.0);
            HeightMap[r][c] = static_cast<uint8_t>(height < 0 ? 0 : (height > 255 ? 255 : height));
            ColorMap[r][c] = static_cast<uint8_t>(HeightMap[r][c] / 2);
        }
    }
    double palette[PaletteSize][3];
    for (int i = 0; i < PaletteSize; ++i) {
        const double t = i / 127.0;
        palette[i][0] = 0.2 + 0.6 * t;
        palette[i][1] = 0.6 - 0.2 * t + 0.3 * t * t;
        palette[i][2] = 0.1 + 0.7 * t * t;
    }
    for (int a = 0; a < PaletteSize; ++a)
        for (int b = 0; b < PaletteSize; ++b)
            for (int t = 0; t < BlendSteps; ++t) {
                const double w = (t + 1) / 32.0;
                BlendColor16[a][b][t] = Rgb565(palette[a][0] * (1 - w) + palette[b][0] * w,
                                               palette[a][1] * (1 - w) + palette[b][1] * w,
                                               palette[a][2] * (1 - w) + palette[b][2] * w);
                BlendIndex[a][b][t] = static_cast<uint8_t>((a * (31 - t) + b * (t + 1)) / 32);
            }
    for (int n = 0; n < FogLevels; ++n) {
        const double w = n / 23.0;
        for (int c = 0; c < ColorCount; ++c) {
            const double r = ((c >> 11) & 31) / 31.0;
            const double g = ((c >> 5) & 63) / 63.0;
            const double b = (c & 31) / 31.0;
            FogTable[n][c] = Rgb565(r + (0.7 - r) * w, g + (0.75 - g) * w, b + (0.8 - b) * w);
        }
    }
    RandomState = 12;
    for (int i = 0; i < 32; ++i)
        UniformRandom();
    BuildDistanceTable(UniformRandom);
    FieldOfView = HalfPi;
    ProjectionScale = FrameWidth / 2.0f;
}

// The two passes as the frame renderer runs them, from a frame that nothing has filled yet.
void CastFrameStrips() {
    for (int32_t& top : ColumnTop)
        top = FrameHeight;
    CastStripPasses(&CastColumn);
}

// Argument 0: the scalar sampling path; 1: the batched one where the processor has it.
void BM_CastFrameStrips(benchmark::State& state) {
    BuildWorld();
    if (UseBatchedSampling(state.range(0) != 0) != (state.range(0) != 0))
        state.SkipWithError("no batched sampling on this processor");
    // A camera riding over the terrain, turning through eight headings.
    const float positions[][2] = {{0.3f, 0.4f},  {0.55f, 0.2f},  {0.8f, 0.7f},  {0.1f, 0.9f},
                                  {0.45f, 0.5f}, {0.65f, 0.35f}, {0.2f, 0.15f}, {0.9f, 0.6f}};
    int frame = 0;
    for (auto _ : state) {
        const auto& p = positions[frame % 8];
        CameraX = p[0];
        CameraY = p[1];
        CameraZ = SampleHeight(CameraX, CameraY) + 0.004f;
        CameraHeading = static_cast<float>(-HalfPi + 0.785 * (frame % 8));
        CastFrameStrips();
        benchmark::DoNotOptimize(FrameBuffer);
        benchmark::ClobberMemory();
        ++frame;
    }
}
BENCHMARK(BM_CastFrameStrips)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace mirt
