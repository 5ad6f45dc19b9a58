// The height map and the sunlit colour map of the default world, and the colour map's palette.
//
// Heights are shaped for a camera 8 bytes above the ground and a haze below byte 92: broad
// valleys and flat lake floors sink into the haze, ridges of several scales rise clear of it.
// All fine detail goes into the colour map, so bilinear height sampling gives smooth slopes.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <libimagequant.h>
#ifdef _OPENMP
#include <omp.h>
#endif

#include "assetgen/AssetGen.h"
#include "assetgen/Noise.h"
#include "assetgen/Shading.h"
#include "files/Errors.h"

namespace mirt {

namespace {

// Height of the lake surfaces, in bytes; everything at or below it is water. Below byte 10
// (0.005), so the world setup's tree placement tries again rather than plant a tree in a lake.
constexpr double LakeByte = 8;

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
    const double lakeTop = LakeByte + 0.6;

    const TColor water{0.16, 0.28, 0.33}, shore{0.32, 0.42, 0.22};
    const TColor grassLush{0.29, 0.49, 0.16}, grassSun{0.44, 0.54, 0.21};
    const TColor forest{0.11, 0.24, 0.09}, forestLight{0.20, 0.34, 0.12};
    const TColor rock{0.43, 0.40, 0.36}, dryGrass{0.62, 0.60, 0.36}, earth{0.55, 0.43, 0.30};

    return LightColorMap(field, SummerSun, [&](const TTexel& t) {
        const double h = t.H, slope = t.Slope;
        const double tone = TileFbm(t.U, t.V, 8, 8, 3, 0.5, grassTone);
        const double patches = TileFbm(t.U, t.V, 6, 6, 4, 0.55, forestPatches);
        const double detail = TileFbm(t.U, t.V, 32, 32, 3, 0.6, fine);
        const double grain = (HashLattice(t.X, t.Y, speckle) & 255) / 255.0 - 0.5;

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
        return TGround{ground, 1 + 0.1 * detail + 0.12 * grain};
    });
}

void QuantizeColorMap(const std::vector<TRgb>& colors, TWorldPictures& world, float dithering) {
    std::vector<uint8_t> rgba(colors.size() * 4);
    for (size_t i = 0; i < colors.size(); ++i) {
        rgba[4 * i] = colors[i].R;
        rgba[4 * i + 1] = colors[i].G;
        rgba[4 * i + 2] = colors[i].B;
        rgba[4 * i + 3] = 255;
    }
    // The quantizer splits work over threads, and the split changes its sums; one thread gives
    // the same palette on every machine. The web build has no threads: one already.
#ifdef _OPENMP
    omp_set_num_threads(1);
#endif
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
    liq_set_dithering_level(result, dithering);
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
