// Import: the user's pictures, resampled and reduced to the forms the program reads.
//
// Everything stays in double precision, in the picture's own sample units, until the last
// rounding to bytes. The maps repeat at their edges, so they are resampled with wrapping.
#include "assetgen/Import.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <new>

#include "assetgen/Noise.h"
#include "assetgen/Picture.h"
#include "assetgen/Resample.h"
#include "files/Errors.h"

namespace mirt {

namespace {

namespace fs = std::filesystem;

constexpr int MapCells = MapSize * MapSize;
constexpr double Full = 65535; // a 16-bit sample at full intensity
// Width of the band at each map edge that --seamless cross-fades, in texels.
constexpr int SeamBand = 32;
// The fog colour, which the program clears to and the horizon row of the sky should meet.
constexpr double FogColor[3] = {119, 113, 117};

std::string Text(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    return buffer;
}

// Clamped before rounding: a value beyond a long's range would round to garbage.
uint8_t ToByte(double v) {
    return static_cast<uint8_t>(std::lrint(std::clamp(v, 0.0, 255.0)));
}

// Cross-fades each map edge with the map shifted by half its size, whose middle lies there:
// the band ends on what the other edge continues, and the inside is left alone.
std::vector<double> MakeSeamless(const std::vector<double>& field, int channels) {
    std::array<double, MapSize> weight;
    for (int i = 0; i < MapSize; ++i)
        weight[i] = SmoothStep(0, 1, std::min(i + 0.5, MapSize - i - 0.5) / SeamBand);
    const int half = MapSize / 2;
    std::vector<double> across(field.size()), out(field.size());
    for (int y = 0; y < MapSize; ++y)
        for (int x = 0; x < MapSize; ++x)
            for (int c = 0; c < channels; ++c) {
                const double here = field[(y * MapSize + x) * channels + c];
                const double there = field[(y * MapSize + (x + half) % MapSize) * channels + c];
                across[(y * MapSize + x) * channels + c] = Mix(there, here, weight[x]);
            }
    for (int y = 0; y < MapSize; ++y)
        for (int x = 0; x < MapSize; ++x)
            for (int c = 0; c < channels; ++c) {
                const double here = across[(y * MapSize + x) * channels + c];
                const double there = across[(((y + half) % MapSize) * MapSize + x) * channels + c];
                out[(y * MapSize + x) * channels + c] = Mix(there, here, weight[y]);
            }
    return out;
}

// Mean absolute height step across the wrapping edges and between inside neighbours.
std::pair<double, double> TilingSteps(const std::vector<uint8_t>& h) {
    double edge = 0, inside = 0;
    for (int i = 0; i < MapSize; ++i) {
        edge += std::abs(h[i * MapSize + MapSize - 1] - h[i * MapSize]);
        edge += std::abs(h[(MapSize - 1) * MapSize + i] - h[i]);
        for (int j = 0; j + 1 < MapSize; ++j) {
            inside += std::abs(h[i * MapSize + j + 1] - h[i * MapSize + j]);
            inside += std::abs(h[(j + 1) * MapSize + i] - h[j * MapSize + i]);
        }
    }
    return {edge / (2 * MapSize), inside / (2 * MapSize * (MapSize - 1))};
}

// Heights in the picture's own unit, as the luminance of its colours.
std::vector<double> ReadHeights(const fs::path& file) {
    const TPicture picture = ReadPicture(file);
    const double unit = picture.Bits == 16 ? 1 : 257;
    const TRowReader readRow = [&](int y, double* grey) {
        const uint16_t* p = &picture.Rgba[size_t(y) * picture.Width * 4];
        for (int x = 0; x < picture.Width; ++x, p += 4)
            grey[x] = (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) / unit;
    };
    return Resample(readRow, picture.Width, picture.Height, 1, MapSize, MapSize, MapSize,
                    TEdge::Wrap, TEdge::Wrap);
}

std::vector<uint8_t> HeightBytes(const std::vector<double>& map, const TImportOptions& options,
                                 const fs::path& file, TImportReport& report) {
    double low = options.HeightLow, high = options.HeightHigh;
    if (!options.HasHeightRange) {
        low = *std::min_element(map.begin(), map.end());
        high = *std::max_element(map.begin(), map.end());
    }
    std::vector<uint8_t> bytes(MapCells, 0);
    if (high == low) {
        report.Warnings.push_back(file.string() +
                                  ": the height picture is flat; every height is 0");
        return bytes;
    }
    for (int i = 0; i < MapCells; ++i)
        bytes[i] = ToByte((map[i] - low) / (high - low) * 255);
    return bytes;
}

using TSuggested = std::vector<std::array<uint8_t, 3>>;

uint32_t Key(TRgb c) {
    return uint32_t(c.R) << 16 | c.G << 8 | c.B;
}

// Palette and indices straight from the colours when they are few enough: in the order of the
// palette the picture suggests when it holds them all (an exported world comes back with its
// palette as it was), else in the order they first appear. False when there are too many.
bool KeepColors(const std::vector<TRgb>& colors, const TSuggested& suggested,
                TWorldPictures& world) {
    std::map<uint32_t, uint8_t> index;
    std::vector<TRgb> palette;
    if (suggested.size() <= size_t(PaletteColors))
        for (const auto& entry : suggested) {
            const TRgb c{entry[0], entry[1], entry[2]};
            index.try_emplace(Key(c), static_cast<uint8_t>(palette.size()));
            palette.push_back(c);
        }
    const bool complete =
        std::all_of(colors.begin(), colors.end(), [&](TRgb c) { return index.count(Key(c)) != 0; });
    if (!complete) {
        index.clear(), palette.clear();
        for (const TRgb c : colors)
            if (index.try_emplace(Key(c), static_cast<uint8_t>(palette.size())).second) {
                if (palette.size() == size_t(PaletteColors))
                    return false;
                palette.push_back(c);
            }
    }
    world.ColorMap.resize(MapCells);
    for (int i = 0; i < MapCells; ++i)
        world.ColorMap[i] = index.at(Key(colors[i]));
    for (int i = 0; i < PaletteColors; ++i)
        world.Palette[i] = palette[std::min<size_t>(i, palette.size() - 1)];
    return true;
}

// The colour map's 128 colours: the picture's own when it has no more, else libimagequant's,
// pinned to one thread for the same palette on every machine.
void ReduceColors(const std::vector<TRgb>& colors, const TSuggested& suggested, bool dither,
                  TWorldPictures& world) {
    if (KeepColors(colors, suggested, world))
        return;
    QuantizeColorMap(colors, world, dither ? 1.0f : 0.0f);
}

// The colour picture as 256 x 256 RGB in 16-bit units; alpha plays no part.
std::vector<double> ReadColors(const fs::path& file, TSuggested& suggested) {
    const TPicture picture = ReadPicture(file);
    suggested = picture.SuggestedPalette;
    const TRowReader readRow = [&](int y, double* rgb) {
        const uint16_t* p = &picture.Rgba[size_t(y) * picture.Width * 4];
        for (int x = 0; x < picture.Width; ++x, p += 4, rgb += 3)
            std::copy_n(p, 3, rgb);
    };
    return Resample(readRow, picture.Width, picture.Height, 3, MapSize, MapSize, MapSize,
                    TEdge::Wrap, TEdge::Wrap);
}

std::vector<TRgb> ColorBytes(const std::vector<double>& map) {
    std::vector<TRgb> colors(MapCells);
    for (int i = 0; i < MapCells; ++i)
        colors[i] = {ToByte(map[3 * i] / 257), ToByte(map[3 * i + 1] / 257),
                     ToByte(map[3 * i + 2] / 257)};
    return colors;
}

// 640 columns, the rows following the picture's proportions (at least 191); the program
// shows the top 191 rows, whose lowest ones fade into the fog as the generated sky's do. Only
// those rows are made, so a tall, narrow picture costs no more than a wide one.
std::vector<TRgb> ImportSky(const fs::path& file, bool horizonBlend) {
    const TPicture picture = ReadPicture(file);
    // At most 16384 * 640 = 10485760 rows, which still fits an int.
    const int rows = std::max<int>(
        SkyHeight, static_cast<int>(std::lrint(double(picture.Height) * SkyWidth / picture.Width)));
    const size_t rowSamples = size_t(picture.Width) * 4;
    const TRowReader readRow = [&](int y, double* rgba) {
        std::copy_n(&picture.Rgba[y * rowSamples], rowSamples, rgba);
    };
    const std::vector<double> scaled = Resample(readRow, picture.Width, picture.Height, 4, SkyWidth,
                                                rows, SkyHeight, TEdge::Wrap, TEdge::Clamp);
    std::vector<TRgb> sky(SkyWidth * SkyHeight);
    const int horizon = SkyHeight - 1;
    for (int y = 0; y < SkyHeight; ++y) {
        const double fog =
            horizonBlend ? std::pow(SmoothStep(0.7, 1.0, y / double(horizon)), 1.5) : 0;
        for (int x = 0; x < SkyWidth; ++x) {
            const double* p = &scaled[(size_t(y) * SkyWidth + x) * 4];
            sky[y * SkyWidth + x] = {ToByte(Mix(p[0] / 257, FogColor[0], fog)),
                                     ToByte(Mix(p[1] / 257, FogColor[1], fog)),
                                     ToByte(Mix(p[2] / 257, FogColor[2], fog))};
        }
    }
    return sky;
}

// The nearest colour to c that does not pack to 0, for opaque pixels that would.
TRgb NudgeFromTransparent(TRgb c) {
    if (PackRgb565(c) != 0)
        return c;
    const int toRed = 8 - c.R, toGreen = 4 - c.G, toBlue = 8 - c.B;
    if (toGreen <= toRed && toGreen <= toBlue)
        return {c.R, 4, c.B};
    return toRed <= toBlue ? TRgb{8, c.G, c.B} : TRgb{c.R, c.G, 8};
}

// Fitted into 128 x 128 with its proportions kept and centred; colours are averaged weighted
// by alpha, pixels at least half covered are opaque and the rest black, the transparent colour.
// A picture without alpha (a BMP billboard of the program's own kind) is transparent where it
// is black.
std::vector<TRgb> ImportSprite(const fs::path& file) {
    const TPicture picture = ReadPicture(file);
    const double fit = double(SpriteSize) / std::max(picture.Width, picture.Height);
    const int width = std::clamp<int>(std::lrint(picture.Width * fit), 1, SpriteSize);
    const int height = std::clamp<int>(std::lrint(picture.Height * fit), 1, SpriteSize);
    const TRowReader readRow = [&](int y, double* premultiplied) {
        const uint16_t* p = &picture.Rgba[size_t(y) * picture.Width * 4];
        for (int x = 0; x < picture.Width; ++x, p += 4, premultiplied += 4) {
            // Without alpha the program's own rule holds: what packs to 0 is transparent.
            const TRgb color{static_cast<uint8_t>(p[0] >> 8), static_cast<uint8_t>(p[1] >> 8),
                             static_cast<uint8_t>(p[2] >> 8)};
            const double alpha = picture.HasAlpha ? p[3] : PackRgb565(color) == 0 ? 0 : Full;
            for (int c = 0; c < 3; ++c)
                premultiplied[c] = p[c] * alpha / Full;
            premultiplied[3] = alpha;
        }
    };
    const std::vector<double> scaled = Resample(readRow, picture.Width, picture.Height, 4, width,
                                                height, height, TEdge::Clamp, TEdge::Clamp);
    std::vector<TRgb> sprite(SpriteSize * SpriteSize, TRgb{0, 0, 0});
    const int left = (SpriteSize - width) / 2, top = (SpriteSize - height) / 2;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double* p = &scaled[(size_t(y) * width + x) * 4];
            if (p[3] < Full / 2)
                continue;
            const TRgb c{ToByte(p[0] / p[3] * 255), ToByte(p[1] / p[3] * 255),
                         ToByte(p[2] / p[3] * 255)};
            sprite[(top + y) * SpriteSize + left + x] = NudgeFromTransparent(c);
        }
    return sprite;
}

// One picture's import; running out of memory on it is a refusal that names it.
template <class TImport>
auto Imported(const fs::path& file, const TImport& import) {
    try {
        return import();
    } catch (const std::bad_alloc&) {
        throw EPlatformError(file.string() + ": not enough memory to import the picture");
    }
}

} // namespace

TWorldPictures ImportWorld(const TImportOptions& options,
                           const std::function<TWorldPictures()>& makeBase, TImportReport& report) {
    std::vector<double> heights, colors;
    TSuggested suggested;
    if (!options.Height.empty())
        heights = Imported(options.Height, [&] { return ReadHeights(options.Height); });
    if (!options.Color.empty())
        colors = Imported(options.Color, [&] { return ReadColors(options.Color, suggested); });
    // Every picture is read before anything is built, so a bad one stops the import early.
    std::vector<TRgb> sky, tree, unit1, unit2;
    if (!options.Sky.empty())
        sky = Imported(options.Sky, [&] { return ImportSky(options.Sky, options.HorizonBlend); });
    if (!options.Tree.empty())
        tree = Imported(options.Tree, [&] { return ImportSprite(options.Tree); });
    if (options.Creature.size() == 2) {
        unit1 = Imported(options.Creature[0], [&] { return ImportSprite(options.Creature[0]); });
        unit2 = Imported(options.Creature[1], [&] { return ImportSprite(options.Creature[1]); });
    }

    TWorldPictures world = makeBase();
    if (!heights.empty()) {
        world.HeightMap = HeightBytes(heights, options, options.Height, report);
        const auto [edge, inside] = TilingSteps(world.HeightMap);
        std::string note = options.Height.string() + ": the heights step by " + Text(edge) +
                           " on average across the wrapping edges, " + Text(inside) + " inside";
        if (options.Seamless) {
            TImportReport again;
            world.HeightMap = HeightBytes(MakeSeamless(heights, 1), options, options.Height, again);
            note += "; after --seamless " + Text(TilingSteps(world.HeightMap).first);
        } else {
            note += edge > 2 * inside + 1 ? "; --seamless blends the edges" : "; it tiles";
        }
        report.Notes.push_back(note);
    }
    if (!colors.empty()) {
        if (options.Seamless)
            colors = MakeSeamless(colors, 3);
        const std::vector<TRgb> bytes = ColorBytes(colors);
        if (std::all_of(bytes.begin(), bytes.end(), [&](TRgb c) { return c == bytes[0]; }))
            report.Warnings.push_back(options.Color.string() +
                                      ": the colour picture has one colour only");
        ReduceColors(bytes, suggested, options.Dither, world);
    } else if (!heights.empty()) {
        std::vector<double> field(world.HeightMap.begin(), world.HeightMap.end());
        QuantizeColorMap(ShadeColorMap(field, options.Seed), world);
    }
    if (!sky.empty())
        world.Sky = sky;
    if (!tree.empty())
        world.Tree = tree;
    if (!unit1.empty())
        world.Unit1 = unit1, world.Unit2 = unit2;
    return world;
}

} // namespace mirt
