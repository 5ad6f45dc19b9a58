// Where the blend cache of a colour map is kept: beside the colour map, or in a cache folder
// under a name made from the colour map's bytes.
#pragma once

#include <string>

namespace mirt {

// The folder for the blend caches of worlds that cannot keep their own (a world installed
// read-only); empty, the start value, keeps each cache beside its colour map. Set once before
// the world setup, like the world folder.
void SetBlendCacheFolder(const std::string& folder);

// "ColorMap-<16 hex digits>.bmpnc": the 64-bit FNV-1a hash of the colour map file's bytes, so
// two colour maps never share a cache and a changed one never meets its stale cache. Empty
// when the file cannot be read.
std::string BlendCacheName(const std::string& colorMapPath);

// The cache file the setup reads and writes for the colour map at colorMapPath: beside it
// (BlendCachePath) with no cache folder set, else in that folder, which is made if missing.
// A colour map that cannot be read for its hash keeps the cache beside it.
std::string BlendCacheFile(const std::string& colorMapPath);

} // namespace mirt
