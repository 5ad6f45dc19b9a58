// CRC-32 over the world's files, read in blocks.
#include "app/WorldFingerprint.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <zlib.h>

#include "files/Bitmap.h"
#include "files/Utf8Path.h"
#include "game/WorldSetup.h"

namespace mirt {

namespace {

const char* const WorldFiles[] = {
    "Summer\\ColorMap.bmp", "Summer\\ZMap.bmp", "Summer\\Tree.bmp", "Summer\\U1.bmp",
    "Summer\\U2.bmp",       "Summer\\Sky.bmp",  "CursorCross.cur",
};
constexpr std::streamsize BlockSize = 1 << 16;

uLong AddFile(uLong crc, const std::string& path) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(PathOf(path), ignored))
        return crc;
    std::ifstream file(PathOf(path), std::ios::binary);
    char block[BlockSize];
    while (file.read(block, BlockSize) || file.gcount() > 0)
        crc = crc32(crc, reinterpret_cast<const Bytef*>(block), static_cast<uInt>(file.gcount()));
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
