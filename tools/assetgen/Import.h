// Worlds from the user's own pictures (import), worlds back to pictures (export), and reading
// any world folder the way the program reads it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "assetgen/AssetGen.h"

namespace mirt {

struct TImportOptions {
    std::filesystem::path Height, Color, Sky, Tree; // empty: taken from the base world
    std::vector<std::filesystem::path> Creature;    // none or the two animation phases
    // Without a range the heights are stretched over the bytes 0..255; with one, the picture's
    // value Low becomes byte 0 and High byte 255 (values in the file's own unit: 0..255 for
    // 8-bit pictures, 0..65535 for 16-bit ones).
    bool HasHeightRange = false;
    double HeightLow = 0, HeightHigh = 255;
    bool Dither = true;
    bool HorizonBlend = true;
    bool Seamless = false;
    uint64_t Seed = DefaultWorldSeed; // shades a colour map for imported heights
};

// What import tells the user: facts for stdout, warnings for stderr.
struct TImportReport {
    std::vector<std::string> Notes;
    std::vector<std::string> Warnings;
};

// Reads every picture the options name, then makes the base world and replaces those parts of
// it with the pictures, resampled to the sizes the program reads. Imported heights without a
// colour picture get a colour map shaded from them. A bad picture, or one that there is not
// memory enough for, raises EPlatformError naming the file before the base world is made.
TWorldPictures ImportWorld(const TImportOptions& options,
                           const std::function<TWorldPictures()>& makeBase, TImportReport& report);

// Reads a world folder as the program would: Summer/*.bmp and CursorCross.cur, read only if
// it is a regular file of at most 1 MiB (the generated cursor when it is missing, not such a
// file or not a 32 x 32 cursor). Raises EPlatformError naming the folder or the bad file.
TWorldPictures ReadWorldFolder(const std::filesystem::path& folder);

// The picture files of an export, in the order they are written.
const std::vector<std::string>& ExportFileNames();

// Writes ZMap.png (8-bit grey), ColorMap.png (RGB), Sky.png (RGB) and Tree.png, U1.png, U2.png
// (RGBA, transparent where the program sees 0) into folder. Unless force is set it refuses,
// writing nothing, when any of them exists.
void ExportWorld(const TWorldPictures& world, const std::filesystem::path& folder, bool force);

} // namespace mirt
