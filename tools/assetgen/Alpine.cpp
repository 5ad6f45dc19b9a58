// The alpine style: snow-capped ridges over deep green valleys, dark spruce woods on the slopes.
//
// Ridged noise gives the sharp crests; the rank spread is bent so the valleys are broad and
// low (in the haze) and the peaks few and high, above a snow line that follows the slope.
#include <algorithm>
#include <cmath>

#include "assetgen/Styles.h"

namespace mirt {

namespace {

constexpr double TarnByte = 8; // the mountain lakes' surface, low enough to keep trees off
constexpr TSunlight AlpineSun{0.5, -0.95, {0.36, 0.44, 0.62}, {1.10, 1.02, 0.90}, 1.2};

} // namespace

const TSkyLook AlpineSky{.Salt = 0xA1B1CE5Eull,
                         .Zenith = {34, 78, 166},
                         .Upper = {88, 138, 212},
                         .HorizonFog = 0.55,
                         .CloudShade = {160, 166, 184},
                         .CloudLit = {252, 251, 248},
                         .CoverFrom = 0.12,
                         .CoverTo = 0.5,
                         .Glow = {0, 0, 0},
                         .GlowAmount = 0};

// The alpine longhorn: blue-grey with black marks.
const TBeetleLook AlpineBeetle{{0.46, 0.58, 0.76}, {0.10, 0.12, 0.18}, {0.16, 0.19, 0.26},
                               {0.62, 0.72, 0.86}, {0.03, 0.03, 0.05}, 0.45};

std::vector<double> AlpineHeightField(uint64_t seed) {
    TRandom random(seed ^ 0xA1915ull);
    const uint32_t warpX = static_cast<uint32_t>(random.Next());
    const uint32_t warpY = static_cast<uint32_t>(random.Next());
    const uint32_t massif = static_cast<uint32_t>(random.Next());
    const uint32_t ridges = static_cast<uint32_t>(random.Next());

    std::vector<double> raw(MapCells);
    for (int y = 0; y < MapSize; ++y)
        for (int x = 0; x < MapSize; ++x) {
            const double u = x / double(MapSize), v = y / double(MapSize);
            const double wu = u + 0.08 * TileFbm(u, v, 2, 2, 3, 0.5, warpX);
            const double wv = v + 0.08 * TileFbm(u, v, 2, 2, 3, 0.5, warpY);
            // Ranges of ridged crests stand on broad massifs; between them the valleys.
            const double broad = TileFbm(wu, wv, 3, 3, 4, 0.5, massif);
            const double crest = TileFbm(wu, wv, 4, 4, 5, 0.5, ridges, true);
            raw[y * MapSize + x] = 0.6 * broad + 0.7 * SmoothStep(-0.5, 0.4, broad) * (crest + 0.5);
        }
    SpreadByRank(raw);
    for (double& h : raw) {
        // Broad low valleys, steep high ground; the lowest floors pressed flat into tarns.
        double t = std::pow(h, 0.95);
        const double tarn = 0.01;
        if (t < tarn)
            t = tarn - (tarn - t) * 0.1;
        h = TarnByte + (t - tarn) * 244;
    }
    // The player starts on a valley floor with the view up the valley.
    ShapeAround(raw, 0.1, 0.2, 0.07, 60, 0.7);
    return Soften(Soften(raw));
}

std::vector<TRgb> ShadeAlpine(const std::vector<double>& field, uint64_t seed) {
    TRandom random(seed ^ 0xA1C010ull);
    const uint32_t tone = static_cast<uint32_t>(random.Next());
    const uint32_t woods = static_cast<uint32_t>(random.Next());
    const uint32_t fine = static_cast<uint32_t>(random.Next());
    const uint32_t speckle = static_cast<uint32_t>(random.Next());
    const double tarnTop = TarnByte + 0.6;

    const TColor tarn{0.10, 0.30, 0.36}, meadow{0.27, 0.50, 0.16}, meadowSun{0.40, 0.56, 0.20};
    const TColor spruce{0.07, 0.19, 0.10}, spruceLight{0.13, 0.27, 0.13};
    const TColor pasture{0.47, 0.50, 0.28}, scree{0.52, 0.50, 0.47}, rock{0.40, 0.38, 0.37};
    const TColor snow{0.93, 0.95, 0.99};

    return LightColorMap(field, AlpineSun, [&](const TTexel& t) {
        const double h = t.H, slope = t.Slope;
        const double n = TileFbm(t.U, t.V, 8, 8, 3, 0.5, tone);
        const double patches = TileFbm(t.U, t.V, 6, 6, 4, 0.55, woods);
        const double detail = TileFbm(t.U, t.V, 32, 32, 3, 0.6, fine);
        const double grain = (HashLattice(t.X, t.Y, speckle) & 255) / 255.0 - 0.5;

        TColor ground = Blend(meadow, meadowSun, SmoothStep(-0.4, 0.5, n));
        // Above the tree line the grass thins to pasture and scree.
        ground = Blend(ground, pasture, SmoothStep(120, 150, h + 20 * n));
        ground = Blend(ground, Blend(scree, rock, SmoothStep(-0.2, 0.3, detail)),
                       SmoothStep(150, 185, h + 25 * detail));
        const double wood = SmoothStep(-0.1, 0.15, patches) * SmoothStep(20, 40, h) *
                            (1 - SmoothStep(115, 140, h + 15 * n)) *
                            (1 - SmoothStep(0.8, 1.1, slope));
        ground = Blend(ground, Blend(spruce, spruceLight, SmoothStep(-0.3, 0.6, detail)), wood);
        const double steep = SmoothStep(0.75, 1.1, slope + 0.2 * detail);
        ground = Blend(ground, Scale(rock, 1 + 0.2 * detail), steep);
        // Snow lies above a ragged line and slides off the steepest faces.
        const double snowLine = 160 + 22 * n + 12 * detail;
        const double cover = SmoothStep(snowLine, snowLine + 14, h) *
                             (1 - SmoothStep(1.5, 2.2, slope + 0.3 * detail));
        ground = Blend(ground, snow, cover);
        if (h < tarnTop)
            ground = Blend(tarn, meadow, SmoothStep(tarnTop - 1.5, tarnTop, h) * 0.5);
        return TGround{ground, 1 + 0.12 * detail * (1 - 0.6 * cover) + 0.1 * grain};
    });
}

} // namespace mirt
