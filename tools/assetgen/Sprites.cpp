// The summer tree and the two phases of the walking beetle, drawn as shaded balls on black.
#include <algorithm>
#include <cmath>

#include "assetgen/AssetGen.h"
#include "assetgen/Canvas.h"
#include "assetgen/Noise.h"
#include "assetgen/Styles.h"

namespace mirt {

std::vector<TRgb> GenerateTree(uint64_t seed) {
    const TLightDir Sun = SpriteSun;
    TRandom random(seed ^ 0x7EEE5ull);
    TCanvas canvas;
    const TColor bark{0.36, 0.25, 0.16};
    // Trunk with a flared foot, and boughs that vanish into the crown.
    AddLimb(canvas, {64, 127, 0}, {64, 100, 0}, {64, 62, 0}, 8, 4.5, bark, 0.02, 0.95);
    AddLimb(canvas, {64, 118, 0}, {56, 124, 2}, {50, 127, 4}, 3.5, 2, bark, 0.0, 0.8);
    AddLimb(canvas, {64, 118, 0}, {72, 124, 2}, {79, 127, 3}, 3.5, 2, bark, 0.0, 0.8);
    AddLimb(canvas, {64, 90, 0}, {52, 74, 4}, {38, 62, 6}, 3.5, 2, bark, 0.0, 0.8);
    AddLimb(canvas, {64, 86, 0}, {78, 70, 3}, {92, 58, 6}, 3.5, 2, bark, 0.0, 0.8);

    // The crown: clumps inside an egg-shaped outline, each a shell of leafy balls.
    const double crownX = 64, crownY = 50, crownRX = 54, crownRY = 46;
    struct TClump {
        double X, Y, Z, R;
    };
    std::vector<TClump> clumps;
    while (clumps.size() < 22) {
        const double x = random.Range(-1, 1), y = random.Range(-1, 1);
        if (x * x + y * y > 1)
            continue;
        const double r = random.Range(12, 17);
        clumps.push_back(
            {crownX + x * (crownRX - r), crownY + y * (crownRY - r), random.Range(-18, 18), r});
    }
    // Back clumps first is not needed (depth test), but their light depends on depth.
    for (const TClump& clump : clumps) {
        const double cx = (clump.X - crownX) / crownRX, cy = (clump.Y - crownY) / crownRY;
        const double cz = clump.Z / 40;
        // Clumps facing the sun get more light; those low and behind sit in the crown's shade.
        const double facing = (cx * Sun.X + cy * Sun.Y + cz * Sun.Z);
        const double clumpLight = std::clamp(0.78 + 0.3 * facing + 0.1 * cz, 0.45, 1.1);
        for (int leaf = 0; leaf < 44; ++leaf) {
            double lx = random.Range(-1, 1), ly = random.Range(-1, 1), lz = random.Range(-1, 1);
            const double len = std::sqrt(lx * lx + ly * ly + lz * lz);
            if (len < 0.2 || len > 1)
                continue;
            lx /= len, ly /= len, lz /= len;
            const double r = random.Range(3, 5.5);
            const double local =
                std::clamp(0.82 + 0.3 * (lx * Sun.X + ly * Sun.Y + lz * Sun.Z), 0.5, 1.1);
            const double tint = random.Range(-0.05, 0.05);
            const double sunny = random.Unit() < 0.15 ? 0.06 : 0;
            const TColor leafColor{0.19 + tint + sunny + 0.05 * clumpLight,
                                   0.40 + tint * 1.5 + sunny, 0.10 + tint * 0.5};
            canvas.Add({clump.X + lx * (clump.R - r * 0.5), clump.Y + ly * (clump.R - r * 0.5),
                        clump.Z + lz * (clump.R - r * 0.5), r, r, r, leafColor, 0.03,
                        clumpLight * local});
        }
    }
    return canvas.Resolve();
}

std::vector<TRgb> GenerateUnit(uint64_t seed, int phase) {
    return GenerateUnit(seed, phase, Ladybird);
}

std::vector<TRgb> GenerateUnit(uint64_t seed, int phase, const TBeetleLook& look) {
    (void)seed; // the beetle's build is the same in every world; the style gives its colours
    TCanvas canvas;
    const double bob = phase == 0 ? 0 : -5;
    const TColor leg = look.Leg, shell = look.Shell, head = look.Head;
    const TColor eye{0.95, 0.92, 0.84}, pupil{0.05, 0.05, 0.06}, spot = look.Patch;

    // Six legs in a tripod gait: in each phase one tripod stands and the other swings up.
    struct TLeg {
        double Side, AttachY, AttachZ, KneeX, FootX, FootZ;
        int Tripod;
    };
    static constexpr TLeg Legs[] = {{-1, 86, 14, 46, 40, 22, 0},   {1, 86, 14, 46, 40, 22, 1},
                                    {-1, 90, 0, 52, 56, 2, 1},     {1, 90, 0, 52, 56, 2, 0},
                                    {-1, 88, -14, 48, 60, -16, 0}, {1, 88, -14, 48, 60, -16, 1}};
    for (const TLeg& l : Legs) {
        const bool lifted = l.Tripod != phase;
        const double footY = lifted ? 98 : 125;
        const double footX = lifted ? l.FootX + 8 : l.FootX;
        const double kneeY = (lifted ? 60 : 76) + bob;
        const TLightDir attach{64 + l.Side * 24, l.AttachY + bob, l.AttachZ};
        const TLightDir knee{64 + l.Side * l.KneeX, kneeY, l.AttachZ};
        const TLightDir foot{64 + l.Side * footX, footY, l.FootZ};
        AddLimb(canvas, attach, {Mix(attach.X, knee.X, 0.5), kneeY - 2, l.AttachZ}, knee, 4.5, 3.6,
                leg, 0.1, 0.9);
        AddLimb(canvas, knee, {Mix(knee.X, foot.X, 0.3), Mix(knee.Y, foot.Y, 0.4), l.FootZ}, foot,
                3.6, 2.4, leg, 0.1, 0.9);
    }

    // Shell, the plate behind the head, the head with eyes, antennae and jaws.
    canvas.Add({64, 72 + bob, -6, 38, 31, 36, shell, look.ShellShine, 1, 1, look.Mark});
    canvas.Add({64, 84 + bob, 18, 27, 15, 16, head, 0.45, 1});
    canvas.Add({46, 82 + bob, 24, 6, 5, 6, spot, 0.2, 1});
    canvas.Add({82, 82 + bob, 24, 6, 5, 6, spot, 0.2, 1});
    canvas.Add({64, 95 + bob, 28, 18, 14, 12, head, 0.5, 1});
    for (int side = -1; side <= 1; side += 2) {
        canvas.Add({64 + side * 10.0, 91 + bob, 36, 5.5, 5.5, 4, eye, 0.6, 1});
        canvas.Add({64 + side * 9.0, 92 + bob, 39.5, 2.6, 2.6, 1.5, pupil, 0.8, 1});
        const double sway = phase == 0 ? 0 : 6;
        AddLimb(canvas, {64 + side * 6.0, 86 + bob, 36},
                {64 + side * (14.0 + sway * 0.5), 60 + bob, 38},
                {64 + side * (26.0 + sway), 44 + bob + sway * 0.5, 34}, 1.8, 1.4, head, 0.3, 1);
        canvas.Add(
            {64 + side * (26.0 + sway), 44 + bob + sway * 0.5, 34, 3.2, 3.2, 3.2, head, 0.5, 1});
        AddLimb(canvas, {64 + side * 7.0, 103 + bob, 36}, {64 + side * 6.0, 110 + bob, 38},
                {64 + side * 2.0, 111 + bob, 38}, 2.6, 1.6, leg, 0.3, 1);
    }
    return canvas.Resolve();
}

} // namespace mirt
