// Windows .cur cursor files: the directory and image headers checked by MIRT, the pictures
// decoded by SDL_image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Cursor;
struct SDL_Surface;

namespace mirt {

struct TCursorHotspot {
    int X, Y;
};

// Larger cursor files are refused unread: 256 x 256 pixels at 32 bits with their mask take
// about 270 KiB.
constexpr size_t MaxCursorFileBytes = size_t{1} << 20;

// Reads the first image's hotspot from a .cur file's directory; false if it is not one.
bool ReadCursorHotspot(const uint8_t* data, size_t size, TCursorHotspot& hotspot);

// Checks a .cur file before anything is decoded: its directory, and for every image a
// BITMAPINFOHEADER of at most 256 x 256 pixels at 1, 4, 8, 24 or 32 bits, uncompressed, whose
// colour table, colour rows and mask rows lie inside the file. Empty when it may be decoded,
// else what is wrong.
std::string CheckCursorFile(const uint8_t* data, size_t size);

// Reads the whole file if it is a regular file of at most MaxCursorFileBytes; false with
// fault set otherwise.
bool ReadCursorFile(const char* path, std::vector<uint8_t>& bytes, std::string& fault);

// The picture of a checked cursor file, owned by the caller, and its hotspot; null with fault
// set when the bytes are refused or cannot be decoded. Needs no video.
SDL_Surface* DecodeCursorFile(const std::vector<uint8_t>& bytes, TCursorHotspot& hotspot,
                              std::string& fault);

// A colour cursor from a .cur file, or null with fault set when the file is missing, not a
// regular file, too large or not a cursor that can be decoded.
SDL_Cursor* LoadCursorFromFile(const char* path, std::string& fault);

} // namespace mirt
