// The world generator: a world's pictures, made from a seed in one of the landscape styles,
// and their files.
//
// GenerateWorld builds every picture in memory; WriteWorld and WritePreview turn them into
// the files that the program reads and an overview for people. The same seed always gives
// the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "world/FrameSize.h"

namespace mirt {

// Chosen so that the player starts on a rise looking out over valleys and hills.
constexpr uint64_t DefaultWorldSeed = 276;
constexpr int MapSize = 256;       // height and colour map edge, in texels
constexpr int PaletteColors = 128; // colour-map palette entries in use
constexpr int SpriteSize = 128;
constexpr int CursorSize = 32;
// Height bytes below this lie in the ground haze (0.045 map units).
constexpr int HazeTopByte = 92;

struct TRgb {
    uint8_t R, G, B;
    bool operator==(const TRgb&) const = default;
};

struct TWorldPictures {
    std::vector<uint8_t> HeightMap; // MapSize rows of MapSize bytes, row 0 at the top
    std::vector<uint8_t> ColorMap;  // as HeightMap; every index below PaletteColors
    std::array<TRgb, PaletteColors> Palette{};
    std::vector<TRgb> Sky;           // SkyHeight rows of SkyWidth pixels
    std::vector<TRgb> Tree;          // SpriteSize rows of SpriteSize pixels, black transparent
    std::vector<TRgb> Unit1, Unit2;  // the actor's two animation phases, as Tree
    std::vector<uint8_t> CursorFile; // a complete 32 × 32 .cur file
};

// The files of a world, relative to its folder, in the order they are written.
const std::vector<std::string>& WorldFileNames();

// Heights as floats in byte units (0..255) before rounding; the colour map is shaded from them.
std::vector<double> GenerateHeightField(uint64_t seed);
std::vector<uint8_t> RoundHeightField(const std::vector<double>& field);

// The lit colour map in full colour, then reduced to the palette with libimagequant
// (`dithering` from 0, none, to 1, full; the generated worlds use 0.5).
std::vector<TRgb> ShadeColorMap(const std::vector<double>& field, uint64_t seed);
void QuantizeColorMap(const std::vector<TRgb>& colors, TWorldPictures& world,
                      float dithering = 0.5f);

std::vector<TRgb> GenerateSky(uint64_t seed);
std::vector<TRgb> GenerateTree(uint64_t seed);
// Phase 0 or 1 of the walking actor.
std::vector<TRgb> GenerateUnit(uint64_t seed, int phase);
std::vector<uint8_t> GenerateCursorFile();

// The landscape styles; Summer is the default world's.
enum class TWorldStyle { Summer, Alpine, Islands, Canyon };
constexpr int WorldStyleCount = 4;
// The style names as the command line takes them, in TWorldStyle order.
const char* WorldStyleName(TWorldStyle style);
// False, leaving style as it was, when name is none of them.
bool ParseWorldStyle(const std::string& name, TWorldStyle& style);

TWorldPictures GenerateWorld(uint64_t seed, TWorldStyle style = TWorldStyle::Summer);

// Raises EPlatformError naming the first world file that exists below folder.
void RefuseExistingWorld(const std::filesystem::path& folder);

// Writes every world file below folder (creating Summer/). Unless force is set it refuses,
// writing nothing, when any of them exists. The new world is written whole into a temporary
// folder inside folder and moved into place only when every file is complete; a failure
// leaves the old world as it was and no temporary file behind. Removes Summer/ColorMap.bmpnc,
// the blend cache of the colour map it replaces. Failures raise EPlatformError naming the file.
void WriteWorld(const TWorldPictures& world, const std::filesystem::path& folder, bool force);

// Writes a PNG overview: colour map, shaded height map, sky and the three sprites.
void WritePreview(const TWorldPictures& world, const std::filesystem::path& file);

// The overview's low-angle view from where the player starts: 640 × 380 pixels, row 0 at the
// top. An impression of the world, not the program's renderer.
std::vector<TRgb> RenderLowView(const TWorldPictures& world);

// Writes the program's icon, size × size RGBA: a crop of the low-angle view with the creature
// in front, on a rounded square. Sizes from 16 to 1024.
void WriteIcon(const TWorldPictures& world, int size, const std::filesystem::path& file);

// The packing of a sprite pixel as the program converts it; 0 means transparent.
inline uint16_t PackRgb565(TRgb c) {
    return static_cast<uint16_t>((c.R >> 3) << 11 | (c.G >> 2) << 5 | (c.B >> 3));
}

} // namespace mirt
