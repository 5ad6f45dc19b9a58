// Writing pictures as PNG (and BMP) files, encoded in memory and then written whole or not at all.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Surface;

namespace mirt {

// Each channel is widened by bit replication (5 bits v to v << 3 | v >> 2, 6 bits v to
// v << 2 | v >> 4), so black stays 0 and full intensity becomes 255, and the picture is
// written as an 8-bit RGB PNG. Raises EPlatformError naming the path; a file already there
// stays as it was then.
void WriteRgb565Png(const std::string& path, const uint16_t* pixels, int width, int height);

// The surface as a PNG through SDL_image, or as a BMP through SDL, written by
// WriteFileReplacing; the caller keeps the surface. Raise EPlatformError naming the path.
void WriteSurfacePng(SDL_Surface* surface, const std::string& path);
void WriteSurfaceBmp(SDL_Surface* surface, const std::string& path);

} // namespace mirt
