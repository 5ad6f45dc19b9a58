// The height map and the sunlit colour map of the default world, and the colour map's palette.
//
// Heights are shaped for a camera 8 bytes above the ground and a haze below byte 92: broad
// valleys and flat lake floors sink into the haze, ridges of several scales rise clear of it.
// All fine detail goes into the colour map, so bilinear height sampling gives smooth slopes.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <libimagequant.h>
#include <omp.h>

#include "assetgen/AssetGen.h"
#include "assetgen/Noise.h"
#include "platform/Errors.h"

namespace mirt {

namespace {

constexpr int MapCells = MapSize * MapSize;
// Height of the lake surfaces, in bytes; everything at or below it is water. Below byte 10
// (0.005), so the world setup's tree placement tries again rather than plant a tree in a lake.
constexpr double LakeByte = 8;
// One texel is 1/256 map units and one byte 1/2048: a byte difference per texel is 1/8 slope.
constexpr double BytesPerTexelSlope = 8;
// The sun: low in the sky, behind and to the right of the player's start heading (+Y), so
// the slopes ahead are lit and the hills show lit and dark flanks.
constexpr double SunElevation = 0.42; // radians, about 24 degrees
constexpr double SunAzimuth = -0.95;  // radians from +X toward +Y

int Wrap(int i) {
    return i & (MapSize - 1);
}

double At(const std::vector<double>& field, int x, int y) {
    return field[Wrap(y) * MapSize + Wrap(x)];
}

// Bilinear height at a texel position, repeating like the program's height sampler.
double Bilinear(const std::vector<double>& field, double x, double y) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const double tx = x - fx, ty = y - fy;
    const double top = Mix(At(field, ix, iy), At(field, ix + 1, iy), tx);
    const double bottom = Mix(At(field, ix, iy + 1), At(field, ix + 1, iy + 1), tx);
    return Mix(top, bottom, ty);
}

// One pass of the 1-2-1 filter in both directions, wrapping at the edges.
std::vector<double> Soften(const std::vector<double>& field) {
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

// Mean over a (2r+1)² box, wrapping at the edges.
std::vector<double> BoxMean(const std::vector<double>& field, int r) {
    std::vector<double> rows(MapCells), out(MapCells);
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

struct TColor {
    double R, G, B;
};

TColor Blend(TColor a, TColor b, double t) {
    return {Mix(a.R, b.R, t), Mix(a.G, b.G, t), Mix(a.B, b.B, t)};
}

TColor Scale(TColor c, double s) {
    return {c.R * s, c.G * s, c.B * s};
}

uint8_t ToByte(double v) {
    return static_cast<uint8_t>(std::lrint(std::clamp(v, 0.0, 1.0) * 255));
}

} // namespace

std::vector<double> GenerateHeightField(uint64_t seed) {
    TRandom random(seed);
    const uint32_t warpX = static_cast<uint32_t>(random.Next());
    const uint32_t warpY = static_cast<uint32_t>(random.Next());
    const uint32_t hills = static_cast<uint32_t>(random.Next());
    const uint32_t ridges = static_cast<uint32_t>(random.Next());
    const uint32_t ridgeMask = static_cast<uint32_t>(random.Next());

    std::vector<double> raw(MapCells);
    for (int y = 0; y < MapSize; ++y)
        for (int x = 0; x < MapSize; ++x) {
            const double u = x / double(MapSize), v = y / double(MapSize);
            // Warping the domain bends the ridges so they do not follow the lattice.
            const double wu = u + 0.07 * TileFbm(u, v, 2, 2, 3, 0.5, warpX);
            const double wv = v + 0.07 * TileFbm(u, v, 2, 2, 3, 0.5, warpY);
            const double rolling = TileFbm(wu, wv, 2, 2, 5, 0.45, hills);
            const double crest = TileFbm(wu, wv, 3, 3, 4, 0.45, ridges, true);
            const double mask = SmoothStep(-0.35, 0.45, TileFbm(u, v, 2, 2, 2, 0.5, ridgeMask));
            raw[y * MapSize + x] = rolling + 0.45 * mask * (crest + 0.4);
        }

    // Spread the heights over the byte range by rank, so every seed uses it alike.
    std::vector<double> sorted(raw);
    std::sort(sorted.begin(), sorted.end());
    const double low = sorted[MapCells / 100], high = sorted[MapCells - MapCells / 400];
    for (double& h : raw) {
        double t = std::clamp((h - low) / (high - low), 0.0, 1.0);
        t = std::pow(t, 1.05);
        // Lake floors: the lowest ground is pressed almost flat.
        const double lake = 0.1;
        if (t < lake)
            t = lake - (lake - t) * 0.15;
        h = LakeByte + (t - lake) * 268;
    }
    return Soften(raw);
}

std::vector<uint8_t> RoundHeightField(const std::vector<double>& field) {
    std::vector<uint8_t> bytes(field.size());
    for (size_t i = 0; i < field.size(); ++i)
        bytes[i] = static_cast<uint8_t>(std::clamp(std::lrint(field[i]), 0L, 255L));
    return bytes;
}

std::vector<TRgb> ShadeColorMap(const std::vector<double>& field, uint64_t seed) {
    TRandom random(seed ^ 0xC0105EEDull);
    const uint32_t grassTone = static_cast<uint32_t>(random.Next());
    const uint32_t forestPatches = static_cast<uint32_t>(random.Next());
    const uint32_t fine = static_cast<uint32_t>(random.Next());
    const uint32_t speckle = static_cast<uint32_t>(random.Next());

    const double sunX = std::cos(SunElevation) * std::cos(SunAzimuth);
    const double sunY = std::cos(SunElevation) * std::sin(SunAzimuth);
    const double sunZ = std::sin(SunElevation);
    const double sunTan = std::tan(SunElevation);
    const double stepX = std::cos(SunAzimuth), stepY = std::sin(SunAzimuth);
    const std::vector<double> around = BoxMean(field, 5);
    const double lakeTop = LakeByte + 0.6;

    const TColor water{0.16, 0.28, 0.33}, shore{0.32, 0.42, 0.22};
    const TColor grassLush{0.29, 0.49, 0.16}, grassSun{0.44, 0.54, 0.21};
    const TColor forest{0.11, 0.24, 0.09}, forestLight{0.20, 0.34, 0.12};
    const TColor rock{0.43, 0.40, 0.36}, dryGrass{0.62, 0.60, 0.36}, earth{0.55, 0.43, 0.30};
    const TColor skyLight{0.40, 0.45, 0.56}, sunLight{1.08, 0.98, 0.80};

    std::vector<TRgb> colors(MapCells);
    for (int y = 0; y < MapSize; ++y)
        for (int x = 0; x < MapSize; ++x) {
            const double u = x / double(MapSize), v = y / double(MapSize);
            const double h = At(field, x, y);
            const double gx =
                (At(field, x + 1, y) - At(field, x - 1, y)) / (2 * BytesPerTexelSlope);
            const double gy =
                (At(field, x, y + 1) - At(field, x, y - 1)) / (2 * BytesPerTexelSlope);
            const double slope = std::sqrt(gx * gx + gy * gy);
            const double norm = std::sqrt(gx * gx + gy * gy + 1);
            const double nx = -gx / norm, ny = -gy / norm, nz = 1 / norm;

            // Soft cast shadow: how far the terrain toward the sun rises above the sun's line.
            double horizon = -1;
            for (int s = 1; s <= 96; s += (s < 16 ? 1 : 2)) {
                const double rise =
                    (Bilinear(field, x + s * stepX, y + s * stepY) - h) / (s * BytesPerTexelSlope);
                horizon = std::max(horizon, rise);
            }
            const double lit = SmoothStep(-0.07, 0.07, sunTan - horizon);

            const double tone = TileFbm(u, v, 8, 8, 3, 0.5, grassTone);
            const double patches = TileFbm(u, v, 6, 6, 4, 0.55, forestPatches);
            const double detail = TileFbm(u, v, 32, 32, 3, 0.6, fine);
            const double grain = (HashLattice(x, y, speckle) & 255) / 255.0 - 0.5;

            TColor ground = Blend(grassLush, grassSun, SmoothStep(-0.4, 0.5, tone));
            const double high = SmoothStep(150, 205, h + 25 * tone);
            ground = Blend(ground, Blend(dryGrass, earth, SmoothStep(-0.2, 0.4, detail)), high);
            const double wood = SmoothStep(0.02, 0.22, patches) * SmoothStep(35, 55, h) *
                                (1 - SmoothStep(165, 195, h)) * (1 - SmoothStep(0.45, 0.7, slope));
            ground = Blend(ground, Blend(forest, forestLight, SmoothStep(-0.3, 0.6, detail)), wood);
            const double steep = SmoothStep(0.72, 1.05, slope + 0.15 * detail);
            ground = Blend(ground, Scale(rock, 1 + 0.15 * detail), steep);
            ground = Blend(ground, shore, 1 - SmoothStep(lakeTop + 1, lakeTop + 12, h));
            if (h < lakeTop)
                ground = Blend(water, shore, SmoothStep(lakeTop - 1.5, lakeTop, h) * 0.5);

            // Hollows get less sky light than crests.
            const double cavity = std::clamp(1 + (h - around[y * MapSize + x]) * 0.025, 0.7, 1.1);
            const double direct = std::max(0.0, nx * sunX + ny * sunY + nz * sunZ) * lit;
            const double sky = (0.55 + 0.45 * nz) * cavity;
            const double texture = 1 + 0.1 * detail + 0.12 * grain;
            const TColor light{skyLight.R * sky + sunLight.R * direct,
                               skyLight.G * sky + sunLight.G * direct,
                               skyLight.B * sky + sunLight.B * direct};
            colors[y * MapSize + x] = {ToByte(ground.R * light.R * texture * 1.25),
                                       ToByte(ground.G * light.G * texture * 1.25),
                                       ToByte(ground.B * light.B * texture * 1.25)};
        }
    return colors;
}

void QuantizeColorMap(const std::vector<TRgb>& colors, TWorldPictures& world) {
    std::vector<uint8_t> rgba(colors.size() * 4);
    for (size_t i = 0; i < colors.size(); ++i) {
        rgba[4 * i] = colors[i].R;
        rgba[4 * i + 1] = colors[i].G;
        rgba[4 * i + 2] = colors[i].B;
        rgba[4 * i + 3] = 255;
    }
    // The quantizer splits work over threads, and the split changes its sums; one thread gives
    // the same palette on every machine.
    omp_set_num_threads(1);
    liq_attr* attr = liq_attr_create();
    liq_set_max_colors(attr, PaletteColors);
    liq_set_speed(attr, 3);
    liq_image* image = liq_image_create_rgba(attr, rgba.data(), MapSize, MapSize, 0);
    liq_result* result = nullptr;
    if (!image || liq_image_quantize(image, attr, &result) != LIQ_OK) {
        if (image)
            liq_image_destroy(image);
        liq_attr_destroy(attr);
        throw EPlatformError("colour map: libimagequant could not reduce it to 128 colours");
    }
    liq_set_dithering_level(result, 0.5f);
    world.ColorMap.assign(MapCells, 0);
    liq_write_remapped_image(result, image, world.ColorMap.data(), world.ColorMap.size());
    const liq_palette* palette = liq_get_palette(result);
    // A palette with fewer colours is padded with its last one, which no pixel uses.
    for (int i = 0; i < PaletteColors; ++i) {
        const liq_color c = palette->entries[std::min<int>(i, palette->count - 1)];
        world.Palette[i] = {c.r, c.g, c.b};
    }
    liq_result_destroy(result);
    liq_image_destroy(image);
    liq_attr_destroy(attr);
}

} // namespace mirt
