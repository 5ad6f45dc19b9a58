// Pictures in and out of the importer: PNG through libpng at full precision, BMP, TGA and JPEG
// through SDL_image, and PNG output of grey, RGB and RGBA pictures.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace mirt {

// The largest picture import reads: at most 16384 pixels on a side and 32 Mi pixels in all
// (8192 x 4096, 5792 x 5792), which take 256 MiB as 16-bit RGBA samples.
constexpr int LargestPictureSide = 16384;
constexpr int64_t MaxPicturePixels = int64_t{32} << 20;

// A picture as 16-bit RGBA samples, row 0 at the top. Samples of an 8-bit file are widened by
// 257, so 255 becomes 65535; Bits tells which the file held, and so the unit of its values.
struct TPicture {
    int Width = 0, Height = 0;
    int Bits = 8;
    bool HasAlpha = false;      // the file has an alpha channel or a transparent colour
    std::vector<uint16_t> Rgba; // Width * Height * 4 samples, alpha 65535 where the file has none
    // The palette that an RGB PNG suggests for showing it with few colours (its PLTE chunk),
    // in the file's order; empty when it has none.
    std::vector<std::array<uint8_t, 3>> SuggestedPalette;
};

// Reads a PNG with libpng, which keeps 16-bit samples (SDL_image 2.6 narrows them to 8 bits),
// and a BMP, TGA or JPEG with SDL_image; the format is told by the file's content. The size the
// header declares is checked against the limits above and against the file's length before
// anything is decoded (CheckPictureFile). Anything but a regular file, another format, a file
// that cannot be read, has no pixels, is too large or cut short, and running out of memory
// raise EPlatformError with one line naming the file.
TPicture ReadPicture(const std::filesystem::path& file);

// Writes samples of 1 (grey), 3 (RGB) or 4 (RGBA) channels at 8 or 16 bits (16-bit samples
// as uint16_t in the host's order), encoded in memory and written by WriteFileReplacing. An RGB
// picture may carry a suggested palette of up to 256 colours.
void WritePng(const std::filesystem::path& file, int width, int height, int channels, int bits,
              const void* samples, const std::vector<std::array<uint8_t, 3>>& suggested = {});

} // namespace mirt
