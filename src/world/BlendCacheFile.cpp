// The blend cache's place: beside the colour map, or by content in a cache folder.
#include "world/BlendCacheFile.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "files/Bitmap.h"
#include "files/RegularFile.h"
#include "files/Utf8Path.h"
#include "world/BlendTables.h"

namespace mirt {

namespace {

std::string CacheFolder; // empty: beside the colour map

constexpr uint64_t FnvOffset = 0xcbf29ce484222325u;
constexpr uint64_t FnvPrime = 0x100000001b3u;

} // namespace

void SetBlendCacheFolder(const std::string& folder) {
    CacheFolder = folder;
}

std::string BlendCacheName(const std::string& colorMapPath) {
    std::string fault;
    std::FILE* file = OpenRegularFile(HostPath(colorMapPath), fault);
    if (!file)
        return {};
    uint64_t hash = FnvOffset;
    unsigned char buffer[16384];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        for (size_t i = 0; i < got; ++i)
            hash = (hash ^ buffer[i]) * FnvPrime;
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return {};
    char name[64];
    std::snprintf(name, sizeof name, "ColorMap-%016" PRIx64 ".bmpnc", hash);
    return name;
}

std::string BlendCacheFile(const std::string& colorMapPath) {
    if (CacheFolder.empty())
        return BlendCachePath(colorMapPath);
    const std::string name = BlendCacheName(colorMapPath);
    if (name.empty())
        return BlendCachePath(colorMapPath);
    // A folder that cannot be made shows when the cache cannot be written there.
    std::error_code error;
    std::filesystem::create_directories(PathOf(CacheFolder), error);
    return (PathOf(CacheFolder) / name).string();
}

} // namespace mirt
