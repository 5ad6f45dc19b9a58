// The sky strip: blue overhead, fading into the fog colour at the horizon row, with soft clouds.
//
// The renderer wraps the strip around the heading, so the clouds repeat after 640 columns;
// row 190 is exactly the fog colour, so the sky meets the fogged distance without a seam.
#include <algorithm>
#include <cmath>

#include "assetgen/AssetGen.h"
#include "assetgen/Noise.h"
#include "assetgen/Styles.h"

namespace mirt {

namespace {

// Adds up to one RGB565 step of noise before the program's conversion truncates, so the
// gradient does not fall into bands; channel step is 8 for red and blue, 4 for green.
uint8_t Dithered(double value, double noise, int step) {
    return static_cast<uint8_t>(std::clamp(std::floor(value + noise * step), 0.0, 255.0));
}

} // namespace

std::vector<TRgb> GenerateSky(uint64_t seed) {
    return GenerateSky(seed, SummerSky);
}

std::vector<TRgb> GenerateSky(uint64_t seed, const TSkyLook& look) {
    TRandom random(seed ^ look.Salt);
    const uint32_t cloudStream = static_cast<uint32_t>(random.Next());
    const uint32_t shapeStream = static_cast<uint32_t>(random.Next());
    const uint32_t grainStream = static_cast<uint32_t>(random.Next());

    const TColor zenith = look.Zenith, upper = look.Upper, fog{119, 113, 117};
    const int horizon = SkyHeight - 1;
    std::vector<TRgb> sky(SkyWidth * SkyHeight);
    for (int y = 0; y < SkyHeight; ++y) {
        const double t = y / double(horizon);
        // Height above the horizon, 1 at the top; the cloud deck recedes toward the horizon.
        const double s = 1 - t;
        const double depth = 1 / (s + 0.18);
        TColor air = Blend(zenith, upper, SmoothStep(0, 0.75, t));
        air = Blend(air, Blend(upper, fog, look.HorizonFog), SmoothStep(0.55, 0.95, t));
        for (int x = 0; x < SkyWidth; ++x) {
            const double u = x / double(SkyWidth);
            const double v = depth * 0.2;
            const double shape = TileFbm(u, v, 2, 8, 2, 0.5, shapeStream);
            const double density = TileFbm(u, v, 5, 32, 5, 0.55, cloudStream) + 0.35 * shape;
            const double above = TileFbm(u, v - 0.006, 5, 32, 5, 0.55, cloudStream) + 0.35 * shape;
            const double cover =
                SmoothStep(look.CoverFrom, look.CoverTo, density) * SmoothStep(0.02, 0.3, s);
            // Cloud tops that thin out upward catch the sun; thick bellies stay grey.
            const double sunlit = SmoothStep(-0.12, 0.12, density - above);
            const TColor cloud =
                Blend(look.CloudShade, look.CloudLit,
                      0.35 + 0.65 * sunlit * (1 - 0.3 * SmoothStep(0.4, 0.9, density)));
            TColor c = Blend(air, cloud, 0.92 * cover);
            if (look.GlowAmount > 0)
                c = Blend(c, look.Glow, look.GlowAmount * SmoothStep(0.6, 0.97, t));
            c = Blend(c, fog, std::pow(SmoothStep(0.7, 1.0, t), 1.5));
            TRgb& out = sky[y * SkyWidth + x];
            if (y == horizon) {
                out = {static_cast<uint8_t>(fog.R), static_cast<uint8_t>(fog.G),
                       static_cast<uint8_t>(fog.B)};
                continue;
            }
            const double grain = (HashLattice(x, y, grainStream) & 1023) / 1024.0;
            out = {Dithered(c.R, grain, 8), Dithered(c.G, grain, 4), Dithered(c.B, grain, 8)};
        }
    }
    return sky;
}

} // namespace mirt
