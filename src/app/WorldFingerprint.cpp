// CRC-32 over the world's files, read in blocks.
#include "app/WorldFingerprint.h"

#include <cstdio>
#include <string>

#include <zlib.h>

#include "files/Bitmap.h"
#include "files/RegularFile.h"
#include "game/WorldSetup.h"
#include "world/WorldFiles.h"

namespace mirt {

namespace {

constexpr size_t BlockSize = 1 << 16;

uLong AddFile(uLong crc, const std::string& path) {
    // Opened before it is looked at, so a FIFO put in its place adds nothing instead of
    // holding the start.
    std::string fault;
    std::FILE* file = OpenRegularFile(path, fault);
    if (!file)
        return crc;
    char block[BlockSize];
    size_t got = 0;
    while ((got = std::fread(block, 1, BlockSize, file)) > 0)
        crc = crc32(crc, reinterpret_cast<const Bytef*>(block), static_cast<uInt>(got));
    std::fclose(file);
    return crc;
}

} // namespace

uint32_t WorldFingerprint() {
    uLong crc = crc32(0L, Z_NULL, 0);
    for (const char* file : WorldFiles)
        crc = AddFile(crc, HostPath(WorldFilePath(file)));
    return static_cast<uint32_t>(crc);
}

} // namespace mirt
