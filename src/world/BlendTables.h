// Palette blend tables: every 32-step blend of two palette entries, as RGB565 and as the nearest
// palette entry, the latter kept in a cache file beside the colour map.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/Bitmap.h"
#include "world/World.h"

namespace mirt {

// The first 128 entries of the colour map's colour table; it lives only while the tables are
// built, so the builders copy off what they need.
using TPalette = std::array<TPaletteEntry, PaletteSize>;
using TBlendIndexTable = uint8_t[PaletteSize][PaletteSize][BlendSteps];

constexpr size_t BlendCacheSize = sizeof(BlendIndex); // 524,288 bytes, a plain copy of the table

// Fills BlendColor16 through the platform's 24- to 16-bit conversion, then BlendIndex by
// BuildBlendIndex. Called once by LoadColorMap with the path the colour map was read from.
void BuildBlendColor16(const TPalette& palette, const std::string& path);

// Fills BlendIndex from the cache file (BlendCacheFile: path + "nc" unless a cache folder is
// set), or searches it and writes that file.
// A cache of the wrong size or holding an index of 128 or more is searched anew and replaced,
// with a notice on stderr; one that cannot be read at all (its mode, a failing disk) is searched
// anew and replaced where it can be, with one warning; a cache that cannot be written costs a
// warning, not the start.
// Starts of one world at the same time may all search and write: each gets the whole table.
void BuildBlendIndex(const TPalette& palette, const std::string& path);

// Fills BlendIndex from the cache file at cachePath (a host path); false when there is none,
// it is not a regular file, or it has the wrong size or an index of 128 or more (with a notice
// on stderr for the last two), so the table is to be searched anew. A cache that exists but
// cannot be read is false too, with `unreadable` set to the system's reason.
bool ReadBlendCache(const std::string& cachePath, std::string& unreadable);

// Writes BlendIndex to the cache file at cachePath (a host path) under a temporary name of
// this call's own, then renames it into place: a reader finds the whole cache or none, and
// writers at the same time each replace it in one step with the same bytes (the last one
// stays). A cache that cannot be written costs a warning on stderr, unless the one in place
// already holds the same table (another start wrote it).
void WriteBlendCache(const std::string& cachePath);

// The cache file's name on the host: the colour map's path with "nc" behind its extension.
std::string BlendCachePath(const std::string& path);

// The nearest-entry search for every blend (sum of absolute channel differences, lowest index
// on a tie). SearchBlendIndex is the one used at start; SearchBlendIndexPlain is the
// straightforward loop it must equal byte for byte.
void SearchBlendIndex(const TPalette& palette, TBlendIndexTable& table);
void SearchBlendIndexPlain(const TPalette& palette, TBlendIndexTable& table);

} // namespace mirt
