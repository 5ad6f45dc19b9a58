// Colour arithmetic, wrapping map filters and the sunlight model shared by every landscape style.
#include "assetgen/Shading.h"

#include <algorithm>
#include <cmath>

namespace mirt {

// Turns a height field into a lit colour map, using filters that treat the map as a torus. Texel
// reads go through At, whose mask wraps any index, negative ones too, provided MapSize is a power
// of two. LightColorMap first blurs the field with BoxMean, then for each texel derives a normal,
// marches toward the sun with Bilinear, asks the style's callback for the ground and rounds the
// lit colour with ToByte.
uint8_t ToByte(double v) {
    return static_cast<uint8_t>(std::lrint(std::clamp(v, 0.0, 1.0) * 255));
}

double Bilinear(const std::vector<double>& field, double x, double y) {
    // Floor, not truncation, keeps the fractions in 0..1 left of the origin: x = -0.25 gives ix =
    // -1 and tx = 0.75, between the last column and column 0.
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const double tx = x - fx, ty = y - fy;
    const double top = Mix(At(field, ix, iy), At(field, ix + 1, iy), tx);
    const double bottom = Mix(At(field, ix, iy + 1), At(field, ix + 1, iy + 1), tx);
    return Mix(top, bottom, ty);
}

std::vector<double> Soften(const std::vector<double>& field) {
    // The second pass reads the finished first pass, never its own output. A lone 16 becomes 4 in
    // place, 2 at each side and 1 at each corner, so the sum is kept.
    std::vector<double> rows(MapCells), out(MapCells);
    for (int y = 0; y < MapSize; ++y)
        for (int x = 0; x < MapSize; ++x)
            rows[y * MapSize + x] =
                (At(field, x - 1, y) + 2 * At(field, x, y) + At(field, x + 1, y)) * 0.25;
    for (int y = 0; y < MapSize; ++y)
        for (int x = 0; x < MapSize; ++x)
            out[y * MapSize + x] =
                (At(rows, x, y - 1) + 2 * At(rows, x, y) + At(rows, x, y + 1)) * 0.25;
    return out;
}

std::vector<double> BoxMean(const std::vector<double>& field, int r) {
    std::vector<double> rows(MapCells), out(MapCells);
    // Two passes cost 2(2r + 1) reads per texel instead of (2r + 1)²: 22 rather than 121 for r =
    // 5.
    const double scale = 1.0 / (2 * r + 1);
    for (int y = 0; y < MapSize; ++y)
        for (int x = 0; x < MapSize; ++x) {
            double sum = 0;
            for (int k = -r; k <= r; ++k)
                sum += At(field, x + k, y);
            rows[y * MapSize + x] = sum * scale;
        }
    for (int y = 0; y < MapSize; ++y)
        for (int x = 0; x < MapSize; ++x) {
            double sum = 0;
            for (int k = -r; k <= r; ++k)
                sum += At(rows, x, y + k);
            out[y * MapSize + x] = sum * scale;
        }
    return out;
}

double Quantile(const std::vector<double>& field, double fraction) {
    std::vector<double> sorted(field);
    // Ten values and 0.25 give index 2, the third smallest. A fraction of 1 or an empty field
    // would index past the end.
    const size_t at = static_cast<size_t>(fraction * static_cast<double>(sorted.size()));
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at),
                     sorted.end());
    return sorted[at];
}

std::vector<TRgb> LightColorMap(const std::vector<double>& field, const TSunlight& sun,
                                const TGroundFunction& ground) {
    const double sunX = std::cos(sun.Elevation) * std::cos(sun.Azimuth);
    const double sunY = std::cos(sun.Elevation) * std::sin(sun.Azimuth);
    const double sunZ = std::sin(sun.Elevation);
    const double sunTan = std::tan(sun.Elevation);
    const double stepX = std::cos(sun.Azimuth), stepY = std::sin(sun.Azimuth);
    // Each height is later compared with this 11 x 11 mean: 12 bytes below it cuts sky light to
    // 0.7, 4 above raises it to 1.1.
    const std::vector<double> around = BoxMean(field, 5);

    std::vector<TRgb> colors(MapCells);
    for (int y = 0; y < MapSize; ++y)
        for (int x = 0; x < MapSize; ++x) {
            const double u = x / double(MapSize), v = y / double(MapSize);
            const double h = At(field, x, y);
            // The difference spans two texels, hence the factor 2: 16 bytes across them is a slope
            // of 1.
            const double gx =
                (At(field, x + 1, y) - At(field, x - 1, y)) / (2 * BytesPerTexelSlope);
            const double gy =
                (At(field, x, y + 1) - At(field, x, y - 1)) / (2 * BytesPerTexelSlope);
            const double slope = std::sqrt(gx * gx + gy * gy);
            const double norm = std::sqrt(gx * gx + gy * gy + 1);
            const double nx = -gx / norm, ny = -gy / norm, nz = 1 / norm;

            // Soft cast shadow: how far the terrain toward the sun rises above the sun's line.
            double horizon = -1;
            // Steps are single texels up to 16, then every second one up to 96, since near terrain
            // needs the finer sampling.
            for (int s = 1; s <= 96; s += (s < 16 ? 1 : 2)) {
                const double rise =
                    (Bilinear(field, x + s * stepX, y + s * stepY) - h) / (s * BytesPerTexelSlope);
                horizon = std::max(horizon, rise);
            }
            // Both sides are tangents. With SummerSun, tangent about 0.45, a horizon below 0.37
            // leaves full sun and one above 0.52 none.
            const double lit = SmoothStep(-0.07, 0.07, sunTan - horizon);
            const TGround g = ground({x, y, u, v, h, slope});

            // Hollows get less sky light than crests.
            const double cavity = std::clamp(1 + (h - around[y * MapSize + x]) * 0.025, 0.7, 1.1);
            // Without the max, slopes facing away from the sun would subtract light.
            const double direct = std::max(0.0, nx * sunX + ny * sunY + nz * sunZ) * lit;
            const double sky = (0.55 + 0.45 * nz) * cavity;
            const TColor light{sun.Sky.R * sky + sun.Sun.R * direct,
                               sun.Sky.G * sky + sun.Sun.G * direct,
                               sun.Sky.B * sky + sun.Sun.B * direct};
            colors[y * MapSize + x] = {ToByte(g.Color.R * light.R * g.Texture * sun.Exposure),
                                       ToByte(g.Color.G * light.G * g.Texture * sun.Exposure),
                                       ToByte(g.Color.B * light.B * g.Texture * sun.Exposure)};
        }
    return colors;
}

} // namespace mirt
