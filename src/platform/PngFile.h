// Writing an RGB565 picture as an 8-bit RGB PNG file.
#pragma once

#include <cstdint>
#include <string>

namespace mirt {

// Each channel is widened by bit replication (5 bits v to v << 3 | v >> 2, 6 bits v to
// v << 2 | v >> 4), so black stays 0 and full intensity becomes 255. Raises EPlatformError.
void WriteRgb565Png(const std::string& path, const uint16_t* pixels, int width, int height);

} // namespace mirt
