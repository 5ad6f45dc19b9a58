// .cur loading: a 6-byte header (0, type 2, count) and 16-byte directory entries whose bytes
// 4..7 hold the hotspot and 12..15 the image's offset, little-endian. SDL_image trusts the
// image headers and allocates what they claim, so they are checked here first.
#include "files/CursorFile.h"

#include <cstdio>

#include <SDL.h>
#include <SDL_image.h>

#include "files/RegularFile.h"

namespace mirt {

namespace {

constexpr size_t HeaderSize = 6, EntrySize = 16, InfoHeaderSize = 40;
constexpr int64_t MaxCursorSide = 256;

// Built byte by byte, so p needs no alignment and the host's byte order does not matter.
uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t ReadU32(const uint8_t* p) {
    // The top byte is widened before its shift: as an int, a value of 0x80 or more shifted by 24
    // would reach the sign bit.
    return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
}

// One image: its header at offset, then colour table, colour rows and mask rows, bottom-up.
std::string CheckCursorImage(const uint8_t* data, size_t size, uint32_t offset) {
    // The offset is compared first because size - offset is unsigned and would wrap for an offset
    // past the end.
    if (offset > size || size - offset < InfoHeaderSize)
        return "an image lies outside the file";
    const uint8_t* info = data + offset;
    if (ReadU32(info) != InfoHeaderSize)
        return "an image is not a BMP image with a 40-byte header";
    // Read as signed, so a negative width fails the range check below instead of passing as a huge
    // one; the same holds for the height.
    const int64_t width = static_cast<int32_t>(ReadU32(info + 4));
    // The stored height counts the colour rows and the mask rows.
    const int64_t height = static_cast<int32_t>(ReadU32(info + 8)) / 2;
    const int64_t bits = ReadU16(info + 14);
    const uint32_t compression = ReadU32(info + 16);
    const int64_t colorsUsed = ReadU32(info + 32);
    // Bounding both sides here keeps the size products below small.
    if (width < 1 || width > MaxCursorSide || height < 1 || height > MaxCursorSide)
        return "an image claims " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels; a cursor has at most 256 x 256";
    if ((bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) || compression != 0)
        return "an image has " + std::to_string(bits) + " bits per pixel or is compressed";
    if (colorsUsed > 256)
        return "an image claims more than 256 colours";
    // Up to 8 bits, a stored count of 0 means the full table: 16 colours at 4 bits.
    const int64_t colors = bits > 8 ? 0 : colorsUsed != 0 ? colorsUsed : int64_t{1} << bits;
    // Rows are padded to 4 bytes. A 32 x 32 image at 4 bits has 16-byte colour rows and 4-byte
    // mask rows, so it needs 40 + 4 * 16 + 20 * 32 = 744 bytes.
    const int64_t colorRow = (width * bits + 31) / 32 * 4;
    const int64_t maskRow = (width + 31) / 32 * 4;
    const int64_t needed = InfoHeaderSize + 4 * colors + (colorRow + maskRow) * height;
    if (needed > static_cast<int64_t>(size - offset))
        return "an image claims more bytes than the file holds";
    return {};
}

} // namespace

// Looks at the first directory entry only, and leaves hotspot untouched when it returns false.
bool ReadCursorHotspot(const uint8_t* data, size_t size, TCursorHotspot& hotspot) {
    if (size < HeaderSize + EntrySize)
        return false;
    if (ReadU16(data) != 0 || ReadU16(data + 2) != 2 || ReadU16(data + 4) == 0)
        return false;
    hotspot.X = ReadU16(data + HeaderSize + 4);
    hotspot.Y = ReadU16(data + HeaderSize + 6);
    return true;
}

std::string CheckCursorFile(const uint8_t* data, size_t size) {
    TCursorHotspot hotspot{};
    if (!ReadCursorHotspot(data, size, hotspot))
        return "not a cursor file";
    const size_t count = ReadU16(data + 4);
    // The whole directory must be present before the loop reads an offset from each entry. The
    // count has 16 bits, so the product cannot overflow.
    if (size < HeaderSize + EntrySize * count)
        return "the cursor directory is cut short";
    // SDL_image picks one image by its own rule, so every one must pass.
    for (size_t i = 0; i < count; ++i) {
        const uint32_t offset = ReadU32(data + HeaderSize + EntrySize * i + 12);
        const std::string fault = CheckCursorImage(data, size, offset);
        if (!fault.empty())
            return fault;
    }
    return {};
}

bool ReadCursorFile(const char* path, std::vector<uint8_t>& bytes, std::string& fault) {
    // The return value is fault.empty(), so text left from an earlier call has to go first.
    fault.clear();
    std::FILE* file = OpenRegularFile(path, fault);
    if (!file)
        return false;
    // One byte over the limit tells a file of exactly 1 MiB, which passes, from a larger one,
    // without reading the rest of it.
    bytes.resize(MaxCursorFileBytes + 1);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    // Asked before fclose, after which the stream may no longer be used.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    bytes.resize(got);
    if (failed)
        fault = "cannot be read";
    else if (got > MaxCursorFileBytes)
        fault = "is larger than 1 MiB, too large for a cursor";
    return fault.empty();
}

SDL_Surface* DecodeCursorFile(const std::vector<uint8_t>& bytes, TCursorHotspot& hotspot,
                              std::string& fault) {
    fault = CheckCursorFile(bytes.data(), bytes.size());
    if (!fault.empty())
        return nullptr;
    // Cannot fail here: CheckCursorFile has already made the same call on these bytes.
    ReadCursorHotspot(bytes.data(), bytes.size(), hotspot);
    // The stream reads straight from bytes without copying them, so they must stay unchanged until
    // it is closed.
    SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* picture = memory ? IMG_LoadCUR_RW(memory) : nullptr;
    // IMG_LoadCUR_RW leaves the stream open whether or not it succeeds, so it is closed here on
    // both paths.
    if (memory)
        SDL_RWclose(memory);
    if (!picture)
        fault = std::string("cannot be decoded: ") + SDL_GetError();
    return picture;
}

SDL_Cursor* LoadCursorFromFile(const char* path, std::string& fault) {
    fault.clear();
    std::vector<uint8_t> bytes;
    if (!ReadCursorFile(path, bytes, fault))
        return nullptr;
    TCursorHotspot hotspot{};
    SDL_Surface* picture = DecodeCursorFile(bytes, hotspot, fault);
    if (!picture)
        return nullptr;
    // SDL makes the cursor from the picture's pixels without keeping the surface, so the picture
    // is freed at once, even when no cursor came of it.
    SDL_Cursor* cursor = SDL_CreateColorCursor(picture, hotspot.X, hotspot.Y);
    SDL_FreeSurface(picture);
    if (!cursor)
        fault = std::string("cannot be made a cursor: ") + SDL_GetError();
    return cursor;
}

} // namespace mirt
