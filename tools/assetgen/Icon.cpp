// The program's icon: a crop of the landscape with the creature in front, on a rounded square.
//
// Drawn at a fixed number of samples per picture whatever its size, and averaged down, so
// every size is the same picture with smooth edges.
#include <algorithm>
#include <cmath>

#include "assetgen/AssetGen.h"
#include "assetgen/Picture.h"
#include "files/Errors.h"

namespace mirt {

namespace {

// The square of the overview's view shown: sky above, the hills below the horizon.
constexpr double CropLeft = 170, CropTop = 60, CropSide = 300;
// In icon units (0..1): the margin the icon themes leave around a square icon, and its corners.
constexpr double Inset = 0.04, Corner = 0.2;
// The creature's sprite square, large and low, so its shell and eyes read at 48 pixels.
constexpr double SpriteLeft = 0.12, SpriteTop = 0.2, SpriteSide = 0.76;
constexpr double OutlineWidth = 0.012;
constexpr int Samples = 1024; // per side, whatever the size

// Distance outside the rounded square (negative inside).
double RoundedSquareDistance(double u, double v) {
    const double half = 0.5 - Inset, inner = half - Corner;
    const double dx = std::max(std::abs(u - 0.5) - inner, 0.0);
    const double dy = std::max(std::abs(v - 0.5) - inner, 0.0);
    return std::sqrt(dx * dx + dy * dy) - Corner;
}

struct TSample {
    bool Inside;
    TRgb Color;
};

TSample IconSample(const TWorldPictures& world, const std::vector<TRgb>& view, double u, double v) {
    const double distance = RoundedSquareDistance(u, v);
    if (distance > 0)
        return {false, {}};
    const double su = (u - SpriteLeft) / SpriteSide, sv = (v - SpriteTop) / SpriteSide;
    if (su >= 0 && su < 1 && sv >= 0 && sv < 1) {
        const int x = static_cast<int>(su * SpriteSize), y = static_cast<int>(sv * SpriteSize);
        const TRgb c = world.Unit1[y * SpriteSize + x];
        if (PackRgb565(c) != 0)
            return {true, c};
    }
    const int x = std::clamp(static_cast<int>(CropLeft + u * CropSide), 0, FrameWidth - 1);
    const int y = std::clamp(static_cast<int>(CropTop + v * CropSide), 0, FrameHeight - 1);
    TRgb c = view[y * FrameWidth + x];
    // A darker rim keeps the square's edge seen on a light panel as on a dark one.
    if (distance > -OutlineWidth)
        c = {static_cast<uint8_t>(c.R * 3 / 5), static_cast<uint8_t>(c.G * 3 / 5),
             static_cast<uint8_t>(c.B * 3 / 5)};
    return {true, c};
}

} // namespace

void WriteIcon(const TWorldPictures& world, int size, const std::filesystem::path& file) {
    if (size < 16 || size > Samples)
        throw EPlatformError(file.string() + ": an icon is 16 to 1024 pixels on a side");
    const std::vector<TRgb> view = RenderLowView(world);
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            // Samples of this pixel: Samples / size to a side, at least 4.
            const int sub = std::max(4, Samples / size);
            double r = 0, g = 0, b = 0;
            int inside = 0;
            for (int sy = 0; sy < sub; ++sy)
                for (int sx = 0; sx < sub; ++sx) {
                    const double u = (px + (sx + 0.5) / sub) / size;
                    const double v = (py + (sy + 0.5) / sub) / size;
                    const TSample s = IconSample(world, view, u, v);
                    if (!s.Inside)
                        continue;
                    r += s.Color.R, g += s.Color.G, b += s.Color.B;
                    ++inside;
                }
            uint8_t* out = &rgba[(static_cast<size_t>(py) * size + px) * 4];
            if (inside > 0) {
                out[0] = static_cast<uint8_t>(std::lrint(r / inside));
                out[1] = static_cast<uint8_t>(std::lrint(g / inside));
                out[2] = static_cast<uint8_t>(std::lrint(b / inside));
            }
            out[3] = static_cast<uint8_t>(std::lrint(255.0 * inside / (sub * sub)));
        }
    WritePng(file, size, size, 4, 8, rgba.data());
}

} // namespace mirt
