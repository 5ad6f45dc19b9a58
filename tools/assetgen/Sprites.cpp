// The tree and the two phases of the walking beetle, drawn as shaded balls on black.
//
// Each picture is built from ellipsoids rasterised at 4 × 4 samples per pixel with a depth
// test, lit by the same low sun as the terrain. A pixel is opaque when at least half of its
// samples are covered and then takes their mean colour, so edges stay clean instead of
// fading to black (black is the transparent colour).
#include <algorithm>
#include <cmath>

#include "assetgen/AssetGen.h"
#include "assetgen/Noise.h"

namespace mirt {

namespace {

struct TColor {
    double R, G, B;
};

// An ellipsoid in picture units: x to the right, y down, z toward the viewer.
struct TBall {
    double X, Y, Z, RX, RY, RZ;
    TColor Color;
    double Shine = 0; // strength of the highlight
    double Light = 1; // how much of the surrounding light reaches it (0..1)
    int Spots = 0;    // 1: the beetle's shell pattern
};

constexpr int Sub = 4;
constexpr int Samples = SpriteSize * Sub;

// Light from the upper left and in front, as the terrain's sun appears to the driver.
struct TLightDir {
    double X, Y, Z;
};
constexpr TLightDir Sun{-0.52, -0.62, 0.59};

class TCanvas {
public:
    TCanvas() : Depth(Samples * Samples, -1e9), Color(Samples * Samples, TColor{0, 0, 0}) {}

    void Add(const TBall& ball) {
        const int x0 = std::max(0, static_cast<int>(std::floor((ball.X - ball.RX) * Sub)));
        const int x1 = std::min(Samples - 1, static_cast<int>(std::ceil((ball.X + ball.RX) * Sub)));
        const int y0 = std::max(0, static_cast<int>(std::floor((ball.Y - ball.RY) * Sub)));
        const int y1 = std::min(Samples - 1, static_cast<int>(std::ceil((ball.Y + ball.RY) * Sub)));
        for (int sy = y0; sy <= y1; ++sy)
            for (int sx = x0; sx <= x1; ++sx) {
                const double dx = ((sx + 0.5) / Sub - ball.X) / ball.RX;
                const double dy = ((sy + 0.5) / Sub - ball.Y) / ball.RY;
                const double d2 = dx * dx + dy * dy;
                if (d2 >= 1)
                    continue;
                const double dz = std::sqrt(1 - d2);
                const double z = ball.Z + dz * ball.RZ;
                double& depth = Depth[sy * Samples + sx];
                if (z <= depth)
                    continue;
                depth = z;
                Color[sy * Samples + sx] = Shade(ball, dx, dy, dz);
            }
    }

    // Mean colour of the covered samples where at least half are covered, black elsewhere.
    std::vector<TRgb> Resolve() const {
        std::vector<TRgb> out(SpriteSize * SpriteSize, TRgb{0, 0, 0});
        for (int y = 0; y < SpriteSize; ++y)
            for (int x = 0; x < SpriteSize; ++x) {
                TColor sum{0, 0, 0};
                int covered = 0;
                for (int sy = 0; sy < Sub; ++sy)
                    for (int sx = 0; sx < Sub; ++sx) {
                        const int i = (y * Sub + sy) * Samples + x * Sub + sx;
                        if (Depth[i] <= -1e9)
                            continue;
                        ++covered;
                        sum = {sum.R + Color[i].R, sum.G + Color[i].G, sum.B + Color[i].B};
                    }
                if (covered * 2 < Sub * Sub)
                    continue;
                auto byte = [&](double v) {
                    return static_cast<uint8_t>(
                        std::lrint(std::clamp(v / covered, 0.0, 1.0) * 255));
                };
                TRgb c{byte(sum.R), byte(sum.G), byte(sum.B)};
                // An opaque pixel must not pack to 0, which would make it transparent.
                if (PackRgb565(c) == 0)
                    c = {8, 8, 8};
                out[y * SpriteSize + x] = c;
            }
        return out;
    }

private:
    static TColor Shade(const TBall& ball, double dx, double dy, double dz) {
        double nx = dx / ball.RX, ny = dy / ball.RY, nz = dz / ball.RZ;
        const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
        nx /= len, ny /= len, nz /= len;
        const double lambert = nx * Sun.X + ny * Sun.Y + nz * Sun.Z;
        const double diffuse = std::max(0.0, (lambert + 0.25) / 1.25);
        // Half-vector of the sun and the viewer (0, 0, 1).
        const double hx = Sun.X, hy = Sun.Y, hz = Sun.Z + 1;
        const double hl = std::sqrt(hx * hx + hy * hy + hz * hz);
        const double specular = std::pow(std::max(0.0, (nx * hx + ny * hy + nz * hz) / hl), 30);
        TColor base = ball.Color;
        if (ball.Spots)
            base = ShellPattern(ball, dx, dy, dz);
        const double light = ball.Light * (0.32 + 0.85 * diffuse);
        return {base.R * light * 1.05 + ball.Shine * specular,
                base.G * light + ball.Shine * specular,
                base.B * light * 0.92 + ball.Shine * specular * 0.95};
    }

    // Dark spots and a seam down the middle of the shell, in the ball's own unit coordinates.
    static TColor ShellPattern(const TBall& ball, double dx, double dy, double dz) {
        const TColor dark{0.07, 0.05, 0.05};
        if (std::fabs(dx) < 0.035 && dy < 0.2)
            return dark;
        static constexpr double Spots[][3] = {{-0.45, -0.35, 0.8}, {0.45, -0.35, 0.8},
                                              {-0.7, 0.1, 0.7},    {0.7, 0.1, 0.7},
                                              {-0.25, -0.8, 0.55}, {0.25, -0.8, 0.55}};
        for (const auto& s : Spots) {
            const double ex = dx - s[0], ey = dy - s[1], ez = dz - s[2];
            if (ex * ex + ey * ey + ez * ez < 0.045)
                return dark;
        }
        return ball.Color;
    }

    std::vector<double> Depth;
    std::vector<TColor> Color;
};

// Balls along a quadratic curve from a to c bending toward b, radius from ra to rc.
void AddLimb(TCanvas& canvas, TLightDir a, TLightDir b, TLightDir c, double ra, double rc,
             TColor color, double shine, double light) {
    const int steps = 48;
    for (int i = 0; i <= steps; ++i) {
        const double t = i / double(steps);
        const double wa = (1 - t) * (1 - t), wb = 2 * t * (1 - t), wc = t * t;
        const double r = Mix(ra, rc, t);
        canvas.Add({wa * a.X + wb * b.X + wc * c.X, wa * a.Y + wb * b.Y + wc * c.Y,
                    wa * a.Z + wb * b.Z + wc * c.Z, r, r, r, color, shine, light});
    }
}

} // namespace

std::vector<TRgb> GenerateTree(uint64_t seed) {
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
    (void)seed; // the beetle is the same in every world; only its colours could vary
    TCanvas canvas;
    const double bob = phase == 0 ? 0 : -5;
    const TColor leg{0.22, 0.16, 0.12}, shell{0.82, 0.17, 0.09}, head{0.13, 0.11, 0.10};
    const TColor eye{0.95, 0.92, 0.84}, pupil{0.05, 0.05, 0.06}, spot{0.92, 0.90, 0.82};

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
    canvas.Add({64, 72 + bob, -6, 38, 31, 36, shell, 0.55, 1, 1});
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
