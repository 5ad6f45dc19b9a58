// Loaders of the asset pictures into the world's maps and images.
//
// Paths are written with backslashes ("Summer\\ColorMap.bmp") and mapped onto the host; a host
// folder in front of the name ("a\\b/Summer\\ColorMap.bmp") is kept as it is (HostPath). Each
// loader checks the whole picture before it touches its destination: a refused file raises
// EPlatformError naming the file and the fault, and leaves every buffer and the blend cache
// as they were.
#pragma once

#include <string>

#include "world/Pools.h"

namespace mirt {

// 8 bits per pixel, at least 256 x 256, at least 128 colour-table entries, every index of the
// used 256 x 256 area below 128. Builds the blend tables from the first 128 entries (reading or
// writing the cache beside the file), then fills ColorMap from the top 256 rows.
void LoadColorMap(const std::string& path);

// Any depth whose rows hold at least 256 bytes, at least 256 rows: the first 256 bytes of the
// top 256 rows go into HeightMap unchanged, whatever they encode.
void LoadHeightMap(const std::string& path);

// At least 128 pixels wide: the left 128 pixels of the top 128 rows (or of every row of a
// shorter picture, the image's other rows left as they are), converted to RGB565.
void LoadSpriteImage(TSpriteImage& image, const std::string& path);

// At least 640 x 191: the left 640 pixels of rows 0 to 190, converted to RGB565, into SkyImage.
void LoadSky(const std::string& path);

} // namespace mirt
