// A small rasteriser of shaded ellipsoids on black, for the sprite pictures.
#include "assetgen/Canvas.h"

#include <algorithm>
#include <cmath>

namespace mirt {

// Builds the sprite pictures from lit ellipsoids. Add paints a ball's front surface into the
// sample buffers Depth and Color, AddLimb strings many balls into a limb through Add, and Resolve
// averages the samples down to pixels once everything is drawn. The largest z wins at each sample,
// so the order of the Add calls matters only where depths tie, and there the earlier ball stays.
// Shade and its helper ShellPattern work on the ball's unit sphere, so patterns stretch with the
// radii, which must not be zero.
void TCanvas::Add(const TBall& ball) {
    constexpr int Sub = CanvasSub, Samples = CanvasSamples;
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

std::vector<TRgb> TCanvas::Resolve() const {
    constexpr int Sub = CanvasSub, Samples = CanvasSamples;
    std::vector<TRgb> out(SpriteSize * SpriteSize, TRgb{0, 0, 0});
    for (int y = 0; y < SpriteSize; ++y)
        for (int x = 0; x < SpriteSize; ++x) {
            TColor sum{0, 0, 0};
            int covered = 0;
            for (int sy = 0; sy < Sub; ++sy)
                for (int sx = 0; sx < Sub; ++sx) {
                    const int i = (y * Sub + sy) * Samples + x * Sub + sx;
                    // The constructor fills Depth with -1e9, so a sample still holding it was hit
                    // by no ball.
                    if (Depth[i] <= -1e9)
                        continue;
                    ++covered;
                    sum = {sum.R + Color[i].R, sum.G + Color[i].G, sum.B + Color[i].B};
                }
            // Of 16 samples, 8 covered keep the pixel and 7 leave it black. This also keeps a
            // count of zero from reaching the division in byte.
            if (covered * 2 < Sub * Sub)
                continue;
            auto byte = [&](double v) {
                return static_cast<uint8_t>(std::lrint(std::clamp(v / covered, 0.0, 1.0) * 255));
            };
            // A colour need not be pure black to pack to 0: {7, 3, 7} does, while {8, 8, 8} packs
            // to 2113.
            TRgb c{byte(sum.R), byte(sum.G), byte(sum.B)};
            // An opaque pixel must not pack to 0, which would make it transparent.
            if (PackRgb565(c) == 0)
                c = {8, 8, 8};
            out[y * SpriteSize + x] = c;
        }
    return out;
}

TColor TCanvas::Shade(const TBall& ball, double dx, double dy, double dz) {
    const TLightDir Sun = SpriteSun;
    // Dividing the unit-sphere point by the radii once more gives the ellipsoid's normal
    // direction; without it flattened balls would be lit like spheres.
    double nx = dx / ball.RX, ny = dy / ball.RY, nz = dz / ball.RZ;
    const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    nx /= len, ny /= len, nz /= len;
    const double lambert = nx * Sun.X + ny * Sun.Y + nz * Sun.Z;
    // Light wraps a little past the edge of shadow: lambert 1 gives 1, 0 gives 0.2, and -0.25 or
    // less gives 0.
    const double diffuse = std::max(0.0, (lambert + 0.25) / 1.25);
    // Half-vector of the sun and the viewer (0, 0, 1).
    const double hx = Sun.X, hy = Sun.Y, hz = Sun.Z + 1;
    const double hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    const double specular = std::pow(std::max(0.0, (nx * hx + ny * hy + nz * hz) / hl), 30);
    TColor base = ball.Color;
    if (ball.Spots)
        base = ShellPattern(ball, dx, dy, dz);
    // The 0.32 is ambient light, so the shadowed side keeps its colour; a fully lit point reaches
    // 1.17, and Resolve clamps any excess.
    const double light = ball.Light * (0.32 + 0.85 * diffuse);
    return {base.R * light * 1.05 + ball.Shine * specular, base.G * light + ball.Shine * specular,
            base.B * light * 0.92 + ball.Shine * specular * 0.95};
}

// Dark spots and a seam down the middle of the shell, in the ball's own unit coordinates.
TColor TCanvas::ShellPattern(const TBall& ball, double dx, double dy, double dz) {
    const TColor dark = ball.Mark;
    // With y pointing down, the seam runs from the top edge to just below the middle.
    if (std::fabs(dx) < 0.035 && dy < 0.2)
        return dark;
    static constexpr double Spots[][3] = {{-0.45, -0.35, 0.8}, {0.45, -0.35, 0.8},
                                          {-0.7, 0.1, 0.7},    {0.7, 0.1, 0.7},
                                          {-0.25, -0.8, 0.55}, {0.25, -0.8, 0.55}};
    for (const auto& s : Spots) {
        const double ex = dx - s[0], ey = dy - s[1], ez = dz - s[2];
        // Squared distance on the sphere: each spot has a radius of about 0.21 and narrows toward
        // the outline as the surface turns away.
        if (ex * ex + ey * ey + ez * ez < 0.045)
            return dark;
    }
    return ball.Color;
}

void AddLimb(TCanvas& canvas, TLightDir a, TLightDir b, TLightDir c, double ra, double rc,
             TColor color, double shine, double light) {
    const int steps = 48;
    for (int i = 0; i <= steps; ++i) {
        const double t = i / double(steps);
        // The three weights add up to 1. Halfway they are 0.25, 0.5 and 0.25, so b pulls the curve
        // without lying on it, while the ends fall exactly on a and c.
        const double wa = (1 - t) * (1 - t), wb = 2 * t * (1 - t), wc = t * t;
        const double r = Mix(ra, rc, t);
        canvas.Add({wa * a.X + wb * b.X + wc * c.X, wa * a.Y + wb * b.Y + wc * c.Y,
                    wa * a.Z + wb * b.Z + wc * c.Z, r, r, r, color, shine, light});
    }
}

} // namespace mirt
