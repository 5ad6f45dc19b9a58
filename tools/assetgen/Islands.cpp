// The islands style: a warm sea with green islands, white beaches and turquoise shallows.
//
// The sea is flat at byte 8, deep in the haze and below the height where trees take root, so
// every palm stands on land. The sea's colour follows the depth the noise would have had.
#include <algorithm>
#include <cmath>

#include "assetgen/Styles.h"

namespace mirt {

namespace {

constexpr double SeaByte = 8;
constexpr double SeaShare = 0.56; // part of the map under water
constexpr TSunlight IslandsSun{0.55, -0.95, {0.40, 0.47, 0.58}, {1.10, 1.02, 0.86}, 1.2};

} // namespace

const TSkyLook IslandsSky{.Salt = 0x15A1D5ull,
                          .Zenith = {36, 104, 188},
                          .Upper = {104, 168, 222},
                          .HorizonFog = 0.5,
                          .CloudShade = {176, 184, 198},
                          .CloudLit = {255, 254, 250},
                          .CoverFrom = 0.22,
                          .CoverTo = 0.55,
                          .Glow = {0, 0, 0},
                          .GlowAmount = 0};

// A coral-red beetle with cream spots.
const TBeetleLook IslandsBeetle{{0.94, 0.40, 0.16}, {0.16, 0.10, 0.08}, {0.30, 0.18, 0.12},
                                {0.96, 0.90, 0.74}, {0.98, 0.90, 0.72}, 0.6};

std::vector<double> IslandsHeightField(uint64_t seed) {
    TRandom random(seed ^ 0x15A17D5ull);
    const uint32_t warpX = static_cast<uint32_t>(random.Next());
    const uint32_t warpY = static_cast<uint32_t>(random.Next());
    const uint32_t land = static_cast<uint32_t>(random.Next());
    const uint32_t peaks = static_cast<uint32_t>(random.Next());

    std::vector<double> raw(MapCells);
    for (int y = 0; y < MapSize; ++y)
        for (int x = 0; x < MapSize; ++x) {
            const double u = x / double(MapSize), v = y / double(MapSize);
            const double wu = u + 0.06 * TileFbm(u, v, 3, 3, 3, 0.5, warpX);
            const double wv = v + 0.06 * TileFbm(u, v, 3, 3, 3, 0.5, warpY);
            raw[y * MapSize + x] = TileFbm(wu, wv, 3, 3, 5, 0.5, land);
        }
    // An island under the player's start, so the first view is from a shore over the sea.
    for (int y = 0; y < MapSize; ++y)
        for (int x = 0; x < MapSize; ++x)
            raw[y * MapSize + x] +=
                0.6 * Bump(x / double(MapSize), y / double(MapSize), 0.1, 0.14, 0.06);
    // The coast where the given share of the map lies lower; 0 there rising to 1 at the top.
    const double coast = Quantile(raw, SeaShare), top = Quantile(raw, 0.998);
    // Where the noise still left the start at sea, a round island rises there anyway.
    for (int y = 0; y < MapSize; ++y)
        for (int x = 0; x < MapSize; ++x) {
            const double lift = Bump(x / double(MapSize), y / double(MapSize), 0.1, 0.15, 0.06);
            double& r = raw[y * MapSize + x];
            r = std::max(r, coast + 0.3 * (top - coast) * lift);
        }
    std::vector<double> field(MapCells);
    for (int y = 0; y < MapSize; ++y)
        for (int x = 0; x < MapSize; ++x) {
            const double u = x / double(MapSize), v = y / double(MapSize);
            const double e = std::min(1.0, (raw[y * MapSize + x] - coast) / (top - coast));
            if (e <= 0) {
                field[y * MapSize + x] = SeaByte;
                continue;
            }
            // A flat beach, then hills; the big islands get rugged volcanic peaks.
            const double crest = TileFbm(u, v, 6, 6, 3, 0.5, peaks, true);
            const double inland = std::max(0.0, e - 0.04) / 0.96;
            const double rise = (1 - std::pow(1 - inland, 2.2)) * SmoothStep(0, 0.45, inland);
            field[y * MapSize + x] =
                SeaByte + 4 * SmoothStep(0, 0.04, e) + rise * (170 + 45 * crest);
        }
    return Soften(field);
}

std::vector<TRgb> ShadeIslands(const std::vector<double>& field, uint64_t seed) {
    TRandom random(seed ^ 0x15C010ull);
    const uint32_t tone = static_cast<uint32_t>(random.Next());
    const uint32_t jungle = static_cast<uint32_t>(random.Next());
    const uint32_t fine = static_cast<uint32_t>(random.Next());
    const uint32_t speckle = static_cast<uint32_t>(random.Next());
    // The depth under the flat sea comes from the same noise as the land, before flattening.
    const std::vector<double> depth = BoxMean(field, 6);
    const double seaTop = SeaByte + 0.6;

    const TColor deep{0.05, 0.20, 0.38}, shallow{0.16, 0.58, 0.60}, surf{0.62, 0.80, 0.76};
    const TColor sand{0.88, 0.80, 0.58}, wetSand{0.70, 0.62, 0.44};
    const TColor grass{0.30, 0.55, 0.16}, grassSun{0.48, 0.60, 0.22};
    const TColor forest{0.07, 0.30, 0.10}, forestLight{0.14, 0.40, 0.12};
    const TColor rock{0.36, 0.31, 0.28};

    return LightColorMap(field, IslandsSun, [&](const TTexel& t) {
        const double h = t.H, slope = t.Slope;
        const double n = TileFbm(t.U, t.V, 8, 8, 3, 0.5, tone);
        const double patches = TileFbm(t.U, t.V, 6, 6, 4, 0.55, jungle);
        const double detail = TileFbm(t.U, t.V, 32, 32, 3, 0.6, fine);
        const double grain = (HashLattice(t.X, t.Y, speckle) & 255) / 255.0 - 0.5;

        if (h < seaTop) {
            // Shallows near land (where the mean height around is raised), deep blue further out.
            const double nearLand =
                SmoothStep(SeaByte + 0.2, SeaByte + 6, depth[t.Y * MapSize + t.X]);
            TColor water = Blend(deep, shallow, std::pow(nearLand, 0.6) + 0.08 * n);
            water = Blend(water, surf, SmoothStep(0.75, 1.0, nearLand) * 0.6);
            return TGround{water, 1 + 0.05 * detail};
        }
        TColor ground = Blend(grass, grassSun, SmoothStep(-0.4, 0.5, n));
        const double wood = SmoothStep(-0.15, 0.15, patches) * (1 - SmoothStep(0.8, 1.1, slope));
        ground = Blend(ground, Blend(forest, forestLight, SmoothStep(-0.3, 0.6, detail)), wood);
        const double steep = SmoothStep(1.5, 2.1, slope + 0.3 * detail);
        ground = Blend(ground, Scale(rock, 1 + 0.15 * detail), steep);
        const double beach = 1 - SmoothStep(SeaByte + 4, SeaByte + 9 + 3 * n, h);
        ground =
            Blend(ground, Blend(sand, wetSand, 1 - SmoothStep(seaTop, seaTop + 1.5, h)), beach);
        return TGround{ground, 1 + 0.1 * detail + 0.1 * grain};
    });
}

} // namespace mirt
