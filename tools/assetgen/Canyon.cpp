// The canyon style: red mesas and buttes with stepped flanks over a desert floor cut by dry
// river beds.
//
// The floor lies just above the haze, so the mesas stand clear from the driver's height; the
// river beds sink into the haze. Mesas are noise above a rank threshold cut into terraces
// (flat treads, steep risers). The rock's colour follows the height in bands, as the strata
// of a real canyon do.
#include <algorithm>
#include <cmath>

#include "assetgen/Styles.h"

namespace mirt {

namespace {

constexpr double FloorByte = 100;  // the desert floor, just above the haze (byte 92)
constexpr double BedDepth = 34;    // how far the river beds sink below the floor
constexpr double MesaRise = 140;   // from the floor to the highest mesa top
constexpr double MesaShare = 0.36; // part of the map that rises above the floor
constexpr int Treads = 4;          // the floor and three levels of mesa
// An afternoon sun further down the sky, for long shadows off the mesas.
constexpr TSunlight CanyonSun{0.36, -0.95, {0.42, 0.42, 0.50}, {1.15, 0.96, 0.76}, 1.15};

// t in 0..1 as Treads flat steps joined by steep risers.
double Terrace(double t, double riser) {
    const double s = std::clamp(t, 0.0, 1.0) * Treads;
    const double step = std::min(std::floor(s), double(Treads - 1));
    return (step + SmoothStep(1 - riser, 1, s - step)) / Treads;
}

} // namespace

const TSkyLook CanyonSky{.Salt = 0xCA7105ull,
                         .Zenith = {50, 96, 170},
                         .Upper = {128, 160, 200},
                         .HorizonFog = 0.5,
                         .CloudShade = {178, 150, 148},
                         .CloudLit = {255, 234, 205},
                         .CoverFrom = 0.3,
                         .CoverTo = 0.75,
                         .Glow = {214, 156, 112},
                         .GlowAmount = 0.5};

// A black-and-ochre desert beetle.
const TBeetleLook CanyonBeetle{{0.86, 0.60, 0.14}, {0.08, 0.07, 0.06}, {0.12, 0.10, 0.08},
                               {0.90, 0.78, 0.52}, {0.05, 0.04, 0.04}, 0.5};

std::vector<double> CanyonHeightField(uint64_t seed) {
    TRandom random(seed ^ 0xCA1107ull);
    const uint32_t warpX = static_cast<uint32_t>(random.Next());
    const uint32_t warpY = static_cast<uint32_t>(random.Next());
    const uint32_t mesas = static_cast<uint32_t>(random.Next());
    const uint32_t rivers = static_cast<uint32_t>(random.Next());
    const uint32_t swell = static_cast<uint32_t>(random.Next());

    std::vector<double> rock(MapCells), bed(MapCells), floor(MapCells);
    for (int y = 0; y < MapSize; ++y)
        for (int x = 0; x < MapSize; ++x) {
            const double u = x / double(MapSize), v = y / double(MapSize);
            const double wu = u + 0.04 * TileFbm(u, v, 4, 4, 3, 0.5, warpX);
            const double wv = v + 0.04 * TileFbm(u, v, 4, 4, 3, 0.5, warpY);
            rock[y * MapSize + x] = TileFbm(wu, wv, 3, 3, 4, 0.45, mesas);
            // The river beds wind where this noise crosses zero.
            const double river = std::fabs(TileFbm(wu, wv, 2, 2, 4, 0.5, rivers));
            bed[y * MapSize + x] = 1 - SmoothStep(0.015, 0.07, river);
            floor[y * MapSize + x] = FloorByte + 10 * TileFbm(u, v, 3, 3, 3, 0.5, swell);
        }
    // The player starts on a mesa's edge with open floor ahead (+Y) and mesas beyond.
    for (int y = 0; y < MapSize; ++y)
        for (int x = 0; x < MapSize; ++x) {
            const double u = x / double(MapSize), v = y / double(MapSize);
            rock[y * MapSize + x] +=
                0.3 * Bump(u, v, 0.1, 0.17, 0.05) - 0.6 * Bump(u, v, 0.1, 0.32, 0.07);
        }
    const double base = Quantile(rock, 1 - MesaShare), top = Quantile(rock, 0.995);
    std::vector<double> field(MapCells);
    for (int i = 0; i < MapCells; ++i) {
        // Just below the threshold the floor's talus; above it the terraces. At the start no
        // higher than the second tread, below the height the player is dropped from.
        const double u = (i % MapSize) / double(MapSize), v = (i / MapSize) / double(MapSize);
        const double cap = 0.3 + 3 * (1 - Bump(u, v, 0.1, 0.2, 0.05));
        const double t = std::min((rock[i] - base) / (top - base), cap);
        const double mesa = t <= 0 ? 0 : Terrace(0.25 + 0.75 * t, 0.3);
        const double talus = SmoothStep(-0.12, 0, t) * 0.06;
        const double open = 1 - SmoothStep(-0.15, 0, t);
        field[i] = floor[i] + MesaRise * std::max(mesa, talus) - BedDepth * bed[i] * open;
    }
    return Soften(field);
}

std::vector<TRgb> ShadeCanyon(const std::vector<double>& field, uint64_t seed) {
    TRandom random(seed ^ 0xCAC010ull);
    const uint32_t tone = static_cast<uint32_t>(random.Next());
    const uint32_t scrub = static_cast<uint32_t>(random.Next());
    const uint32_t fine = static_cast<uint32_t>(random.Next());
    const uint32_t speckle = static_cast<uint32_t>(random.Next());

    // Strata from the bottom up, repeating with the height.
    const TColor strata[] = {{0.60, 0.25, 0.16}, {0.68, 0.34, 0.21}, {0.64, 0.29, 0.18},
                             {0.76, 0.52, 0.38}, {0.54, 0.23, 0.16}, {0.70, 0.38, 0.24}};
    const int strataCount = static_cast<int>(std::size(strata));
    const TColor dust{0.80, 0.58, 0.42}, brush{0.40, 0.40, 0.25}, bed{0.84, 0.76, 0.64};
    const TColor stones{0.66, 0.62, 0.56};

    return LightColorMap(field, CanyonSun, [&](const TTexel& t) {
        const double h = t.H, slope = t.Slope;
        const double n = TileFbm(t.U, t.V, 8, 8, 3, 0.5, tone);
        const double patches = TileFbm(t.U, t.V, 16, 16, 3, 0.55, scrub);
        const double detail = TileFbm(t.U, t.V, 32, 32, 3, 0.6, fine);
        const double grain = (HashLattice(t.X, t.Y, speckle) & 255) / 255.0 - 0.5;

        const double band = (h + 4 * n) / 7;
        const double fb = std::floor(band);
        const int i = static_cast<int>(fb) % strataCount;
        const TColor layer =
            Blend(strata[i], strata[(i + 1) % strataCount], SmoothStep(0.7, 1.0, band - fb));
        // Flat treads collect dust and a little brush; slopes show the bare strata.
        const double flat = 1 - SmoothStep(0.25, 0.6, slope);
        TColor ground = Blend(layer, Blend(dust, layer, 0.35 + 0.2 * n), flat);
        ground = Blend(ground, brush, flat * SmoothStep(0.2, 0.5, patches) * 0.6);
        // Scattered bushes, one texel each, thicker where the brush is.
        const bool bush = (HashLattice(t.X, t.Y, speckle ^ 0xB05Eu) & 1023) <
                          static_cast<uint32_t>(30 + 60 * std::max(0.0, patches));
        if (bush)
            ground = Blend(ground, Scale(brush, 0.7), flat * 0.8);
        // The dry river beds: pale sand with a scatter of grey stones.
        const double inBed = 1 - SmoothStep(FloorByte - 26, FloorByte - 14, h);
        ground = Blend(ground, Blend(bed, stones, SmoothStep(0.1, 0.4, detail)), inBed);
        return TGround{ground, 1 + 0.18 * detail + 0.14 * grain};
    });
}

} // namespace mirt
