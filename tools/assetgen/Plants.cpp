// The trees of the other styles: a spruce, a coconut palm and a saguaro cactus, as shaded balls.
#include <algorithm>
#include <cmath>

#include "assetgen/Canvas.h"
#include "assetgen/Noise.h"
#include "assetgen/Styles.h"

namespace mirt {

std::vector<TRgb> GenerateConifer(uint64_t seed) {
    // Each generator here mixes the seed with its own constant, so one world seed starts a
    // different random sequence for each plant. All values come from that one sequence: adding or
    // moving a draw changes everything after it.
    TRandom random(seed ^ 0xC0417E5ull);
    TCanvas canvas;
    const TColor bark{0.30, 0.20, 0.13};
    AddLimb(canvas, {64, 127, 0}, {64, 110, 0}, {64, 20, 0}, 5, 2, bark, 0.0, 0.8);
    // Tiers of drooping boughs, widest at the bottom: each a fan of needle balls.
    const int tiers = 11;
    for (int tier = 0; tier < tiers; ++tier) {
        // f runs from 0 at the top tier to 1 at the bottom one. Rows grow downward, so y goes from
        // 10 to 106, while reach widens from 6 to 44 and the light falls from 1 to 0.75.
        const double f = tier / double(tiers - 1);
        const double y = 10 + f * 96;
        const double reach = 6 + f * 38;
        const double tierLight = 0.75 + 0.25 * (1 - f);
        for (int leaf = 0; leaf < 40 + tier * 10; ++leaf) {
            const double angle = random.Range(0, 6.283185307179586);
            // The square root spreads the balls evenly over the tier's disc; a plain random radius
            // would crowd them around the trunk.
            const double along = std::sqrt(random.Unit());
            const double dx = std::cos(angle) * reach * along;
            const double dz = std::sin(angle) * reach * along * 0.8;
            // Boughs droop toward their tips.
            const double dy = along * along * 9 + random.Range(-2.5, 2.5);
            const double r = random.Range(2.5, 4.2);
            // The +1 keeps the ratio below 1 even for a ball at full reach. A ball at the front of
            // the lowest tier has dz 35.2, so its light is 0.8 + 0.35 * 35.2 / 45, about 1.07.
            const double side = dx / (reach + 1) * SpriteSun.X * -1;
            const double local =
                std::clamp(0.8 + 0.35 * (dz / (reach + 1)) - 0.3 * side, 0.45, 1.1);
            const double tint = random.Range(-0.03, 0.03);
            const TColor needles{0.07 + tint, 0.25 + 1.5 * tint + 0.04 * (1 - f), 0.13 + tint};
            canvas.Add({64 + dx, y + dy, dz, r, r * 0.8, r, needles, 0.02, tierLight * local});
        }
    }
    return canvas.Resolve();
}

std::vector<TRgb> GeneratePalm(uint64_t seed) {
    TRandom random(seed ^ 0xBA1Eull);
    TCanvas canvas;
    const TColor bark{0.52, 0.42, 0.30}, ring{0.40, 0.31, 0.22};
    // A trunk leaning and curving, with the rings of old leaf bases.
    const TLightDir foot{56, 127, 0}, bend{52, 80, 0}, crown{70, 34, 0};
    for (int i = 0; i <= 60; ++i) {
        // The weights of a quadratic Bezier curve: bend only pulls the trunk and is not on it. At
        // t = 0.5 they are 0.25, 0.5 and 0.25, which puts the ball at x 57.5, y 80.25.
        const double t = i / 60.0;
        const double wa = (1 - t) * (1 - t), wb = 2 * t * (1 - t), wc = t * t;
        const double r = Mix(5.5, 3.8, t);
        const TColor c = (i % 4 == 0) ? ring : bark;
        canvas.Add({wa * foot.X + wb * bend.X + wc * crown.X,
                    wa * foot.Y + wb * bend.Y + wc * crown.Y, 0, r, r * 0.7, r, c, 0.02, 0.9});
    }
    // Fronds: arching curves of flat leaflets, drooping at their tips.
    const int fronds = 9;
    for (int k = 0; k < fronds; ++k) {
        // Fronds stand 40 degrees apart, each shifted by at most 8, so neighbours keep at least 24
        // degrees between them.
        const double angle = 6.283185307179586 * (k + random.Range(-0.2, 0.2)) / fronds;
        const double dx = std::cos(angle), dz = std::sin(angle);
        const double length = random.Range(44, 56);
        const double lift = random.Range(8, 16);
        for (int i = 2; i <= 40; ++i) {
            const double t = i / 40.0;
            const double x = crown.X + dx * length * t;
            const double z = dz * length * t * 0.7;
            // The first term lifts the frond most at its middle, the cubic one pulls the tip down.
            // With a lift of 12, y is 25.75 halfway and 64 at the tip, 30 below the crown.
            const double y = crown.Y - lift * 4 * t * (1 - t) + 30 * t * t * t;
            // Without the min the sine would turn negative past t = 0.83 and the width with it, to
            // about -2.6 at the tip.
            const double width = 7 * std::sin(3.14159 * std::min(1.0, t * 1.2)) + 1.5;
            const double facing = std::clamp(0.8 + 0.3 * dz - 0.2 * dx * SpriteSun.X, 0.5, 1.1);
            const TColor leaf{0.20 + 0.1 * t, 0.46 + 0.06 * t, 0.13};
            canvas.Add({x, y + 1.5, z, width * 0.55, 2.2, width * 0.55, leaf, 0.05, facing});
        }
    }
    for (int nut = 0; nut < 4; ++nut)
        canvas.Add({crown.X + random.Range(-5, 5), crown.Y + random.Range(3, 7),
                    8 + random.Range(-3, 3), 3.5, 3.5, 3.5, TColor{0.40, 0.30, 0.12}, 0.2, 0.9});
    return canvas.Resolve();
}

std::vector<TRgb> GenerateCactus(uint64_t seed) {
    TRandom random(seed ^ 0xCAC7ull);
    TCanvas canvas;
    const TColor skin{0.30, 0.48, 0.24}, rib{0.22, 0.38, 0.19};
    // A column of ribs: thin limbs side by side, the outer ones set back, so it reads as fluted.
    auto column = [&](TLightDir a, TLightDir b, TLightDir c, double r) {
        // Odd k, -1 included, gives a nonzero remainder and so the darker rib colour.
        for (int k = -2; k <= 2; ++k) {
            const double off = k * r * 0.38;
            const double back = -std::fabs(k) * r * 0.35;
            const TLightDir s{off, 0, back};
            AddLimb(canvas, {a.X + s.X, a.Y, a.Z + s.Z}, {b.X + s.X, b.Y, b.Z + s.Z},
                    {c.X + s.X, c.Y, c.Z + s.Z}, r * 0.62, r * 0.62, (k % 2) ? rib : skin, 0.08,
                    1.0);
        }
        // One ball over the common end rounds off the tops of the five limbs.
        canvas.Add({c.X, c.Y, c.Z, r * 0.95, r * 0.9, r * 0.95, skin, 0.08, 1.0});
    };
    const double lean = random.Range(-3, 3);
    column({64, 127, 0}, {64, 80, 0}, {64 + lean, 16, 0}, 11);
    // Two arms: out from the trunk, then up.
    const double leftY = random.Range(64, 78), rightY = random.Range(52, 66);
    // Both arms start inside the trunk, so no gap shows at the joint.
    column({58, leftY, 2}, {32, leftY + 4, 2}, {34, leftY - 30, 2}, 8);
    column({70, rightY, -2}, {96, rightY + 4, -2}, {94, rightY - 26, -2}, 7.5);
    return canvas.Resolve();
}

} // namespace mirt
