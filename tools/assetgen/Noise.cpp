// Seeded random numbers and tileable gradient noise for the world generator.
#include "assetgen/Noise.h"

#include <algorithm>
#include <cmath>

namespace mirt {

// The state steps by an odd constant, so it passes through all 2^64 values before it repeats; the
// output is a mix of it that never feeds back.
uint64_t TRandom::Next() {
    State += 0x9E3779B97F4A7C15ull;
    uint64_t z = State;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The casts make negative coordinates wrap as unsigned numbers. The shifts carry high bits down,
// which matters because Sample keeps just the low four.
uint32_t HashLattice(int32_t x, int32_t y, uint32_t stream) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^
                 stream * 0xCB1AB31Fu;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

namespace {

// Sixteen unit gradients evenly spread around the circle.
struct TGradients {
    double X[16], Y[16];
    TGradients() {
        for (int i = 0; i < 16; ++i) {
            X[i] = std::cos(i * 0.39269908169872414);
            Y[i] = std::sin(i * 0.39269908169872414);
        }
    }
};
const TGradients Gradients;

// C++ gives % the sign of its left side, hence the second step: Wrap(-1, 8) goes -1, 7, 7. The
// period must be positive.
int Wrap(int i, int period) {
    return ((i % period) + period) % period;
}

// The slope and curvature are 0 at t = 0 and t = 1, so neighbouring cells join without a visible
// crease.
double Fade(double t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

} // namespace

double TTileNoise::Sample(double u, double v) const {
    const double x = u * CellsX, y = v * CellsY;
    const double fx = std::floor(x), fy = std::floor(y);
    const double tx = x - fx, ty = y - fy;
    // Wrapping before hashing makes the noise tile: with 3 cells, u = 0.9 gives x = 2.7, so the
    // corners are columns 2 and 0.
    const int x0 = Wrap(static_cast<int>(fx), CellsX), y0 = Wrap(static_cast<int>(fy), CellsY);
    const int x1 = Wrap(x0 + 1, CellsX), y1 = Wrap(y0 + 1, CellsY);
    auto corner = [&](int cx, int cy, double dx, double dy) {
        const uint32_t g = HashLattice(cx, cy, Stream) & 15;
        return Gradients.X[g] * dx + Gradients.Y[g] * dy;
    };
    const double n00 = corner(x0, y0, tx, ty), n10 = corner(x1, y0, tx - 1, ty);
    const double n01 = corner(x0, y1, tx, ty - 1), n11 = corner(x1, y1, tx - 1, ty - 1);
    const double sx = Fade(tx), sy = Fade(ty);
    // 2D gradient noise peaks near ±0.7; scale it to about ±1.
    return 1.4 * Mix(Mix(n00, n10, sx), Mix(n01, n11, sx), sy);
}

double TileFbm(double u, double v, int cellsX, int cellsY, int octaves, double gain,
               uint32_t stream, bool ridged) {
    double sum = 0, norm = 0, amplitude = 1, weight = 1;
    for (int octave = 0; octave < octaves; ++octave) {
        // Doubling keeps the cell counts whole, so every layer still repeats after 1.0.
        const TTileNoise noise{cellsX << octave, cellsY << octave, stream + 7919u * octave};
        double n = noise.Sample(u, v);
        if (ridged) {
            n = 1 - std::fabs(n);
            n = n * n * weight;
            // Taken before n moves to -1..1: a sample of 0.5 in the first layer folds to 0.25 and
            // weights the next by 0.4.
            weight = std::clamp(n * 1.6, 0.0, 1.0);
            n = 2 * n - 1;
        }
        sum += amplitude * n;
        norm += amplitude;
        amplitude *= gain;
    }
    // Needs at least one octave, or this is 0 / 0.
    return sum / norm;
}

double SmoothStep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double Mix(double a, double b, double t) {
    return a + (b - a) * t;
}

} // namespace mirt
