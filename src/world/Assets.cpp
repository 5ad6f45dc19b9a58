// Asset loaders: each picture is checked in full, then copied into its fixed buffer.
#include "world/Assets.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "files/Bitmap.h"
#include "files/Errors.h"
#include "world/BlendTables.h"
#include "world/World.h"

namespace mirt {

namespace {

std::string SizeText(const TBitmap& bitmap) {
    return std::to_string(bitmap.Width()) + " x " + std::to_string(bitmap.Height());
}

// Never returns, so the code after each call can rely on the check having passed without an else.
[[noreturn]] void Refuse(const TBitmap& bitmap, const std::string& fault) {
    throw EPlatformError(bitmap.Name() + ": " + fault);
}

// Sets lower bounds only: a larger picture passes, and the callers use just its top left part.
void RequireSize(const TBitmap& bitmap, int width, int height) {
    if (bitmap.Width() < width || bitmap.Height() < height)
        Refuse(bitmap, "picture of " + SizeText(bitmap) + " pixels is too small, needs at least " +
                           std::to_string(width) + " x " + std::to_string(height));
}

// Draws the picture into a 16-bit RGB565 bitmap of width x rows; the rest is cut off.
TBitmap ConvertToRgb565(const TBitmap& picture, int width, int rows) {
    TBitmap packed = TBitmap::Create(width, rows, TPixelFormat::pf16bit);
    packed.Draw(picture);
    return packed;
}

} // namespace

// Goes over the same top left area twice, first to check the indices and then to copy them. Pixels
// outside it are neither checked nor copied, so they may hold an index of 128 or more.
void LoadColorMap(const std::string& path) {
    const TBitmap picture = TBitmap::LoadFromFile(path);
    // The depth has to be settled first: the loops below read a row as one byte per pixel, which
    // holds only at 8 bits.
    if (picture.PixelFormat() != TPixelFormat::pf8bit)
        Refuse(picture, "colour map has " + std::to_string(picture.BitsPerPixel()) +
                            " bits per pixel, needs 8");
    RequireSize(picture, MapSize, MapSize);
    if (picture.ColorTableSize() < PaletteSize)
        Refuse(picture, "colour map has " + std::to_string(picture.ColorTableSize()) +
                            " colour-table entries, needs at least 128");
    // Every index is checked before the blend tables and their cache are touched.
    for (int r = 0; r < MapSize; ++r) {
        const uint8_t* row = picture.ScanLine(r);
        for (int c = 0; c < MapSize; ++c)
            if (row[c] >= PaletteSize)
                Refuse(picture, "colour map has palette index " + std::to_string(row[c]) +
                                    " at column " + std::to_string(c) + ", row " +
                                    std::to_string(r) + "; indices must be below 128");
    }
    TPalette palette{};
    picture.GetPaletteEntries(0, PaletteSize, palette.data());
    // Also fills BlendIndex, from the cache found through path or by a new search, so one call
    // readies both blend tables.
    BuildBlendColor16(palette, path);
    for (int r = 0; r < MapSize; ++r)
        std::memcpy(ColorMap[r], picture.ScanLine(r), MapSize);
}

void LoadHeightMap(const std::string& path) {
    const TBitmap picture = TBitmap::LoadFromFile(path);
    // Counted in 64 bits so that a huge width times the depth cannot overflow an int. The division
    // rounds down: at 24 bits, 85 pixels give 255 bytes and are refused, while 86 give 258 and
    // pass.
    const int64_t rowBytes = int64_t{picture.Width()} * picture.BitsPerPixel() / 8;
    if (rowBytes < MapSize || picture.Height() < MapSize)
        Refuse(picture, "height map of " + SizeText(picture) + " pixels is too small, needs " +
                            "256 rows of at least 256 bytes");
    for (int r = 0; r < MapSize; ++r)
        std::memcpy(HeightMap[r], picture.ScanLine(r), MapSize);
}

void LoadSpriteImage(TSpriteImage& image, const std::string& path) {
    const TBitmap picture = TBitmap::LoadFromFile(path);
    // Only the width is required here, since a short picture is allowed: one of 128 x 100 gives
    // rows = 100 and leaves image rows 100 to 127 alone.
    if (picture.Width() < SpriteImageSize)
        Refuse(picture, "sprite picture is " + std::to_string(picture.Width()) +
                            " pixels wide, needs at least 128");
    // A taller picture gives its top rows; a shorter one leaves the image's lower rows alone.
    const int rows = std::min(picture.Height(), SpriteImageSize);
    // Converted in full before the first copy, so a throw during the conversion leaves the image
    // untouched.
    const TBitmap packed = ConvertToRgb565(picture, SpriteImageSize, rows);
    for (int r = 0; r < rows; ++r)
        std::memcpy(image.Pixels[r], packed.ScanLine(r), sizeof(image.Pixels[r]));
}

void LoadSky(const std::string& path) {
    const TBitmap picture = TBitmap::LoadFromFile(path);
    // Unlike a sprite, a sky must have its full height, so the copy below replaces each row of
    // SkyImage; 640 x 190 is refused.
    RequireSize(picture, SkyWidth, SkyHeight);
    const TBitmap packed = ConvertToRgb565(picture, SkyWidth, SkyHeight);
    for (int r = 0; r < SkyHeight; ++r)
        std::memcpy(SkyImage[r], packed.ScanLine(r), sizeof(SkyImage[r]));
}

} // namespace mirt
