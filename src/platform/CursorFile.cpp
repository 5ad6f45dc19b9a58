// .cur loading: a 6-byte header (0, type 2, count) and 16-byte directory entries whose
// bytes 4..7 hold the hotspot, little-endian.
#include "platform/CursorFile.h"

#include <vector>

#include <SDL.h>
#include <SDL_image.h>

namespace mirt {

namespace {

// Makes an SDL cursor from a .cur file held in memory: the hotspot is read by hand from the first
// directory entry, and SDL_image decodes the picture from the same bytes. Numbers are put together
// low byte first whatever the machine's own order, so bytes 32 and 1 give 288.
uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

} // namespace

bool ReadCursorHotspot(const uint8_t* data, size_t size, TCursorHotspot& hotspot) {
    constexpr size_t HeaderSize = 6, EntrySize = 16;
    // The 22 bytes checked here cover every read below; on false the hotspot is left untouched.
    if (size < HeaderSize + EntrySize)
        return false;
    if (ReadU16(data) != 0 || ReadU16(data + 2) != 2 || ReadU16(data + 4) == 0)
        return false;
    hotspot.X = ReadU16(data + HeaderSize + 4);
    hotspot.Y = ReadU16(data + HeaderSize + 6);
    return true;
}

SDL_Cursor* LoadCursorFromFile(const char* path) {
    SDL_RWops* file = SDL_RWFromFile(path, "rb");
    if (!file)
        return nullptr;
    size_t size = 0;
    void* bytes = SDL_LoadFile_RW(file, &size, 1);
    if (!bytes)
        return nullptr;
    TCursorHotspot hotspot{};
    SDL_Cursor* cursor = nullptr;
    if (ReadCursorHotspot(static_cast<const uint8_t*>(bytes), size, hotspot)) {
        SDL_RWops* memory = SDL_RWFromConstMem(bytes, static_cast<int>(size));
        SDL_Surface* picture = memory ? IMG_LoadCUR_RW(memory) : nullptr;
        if (memory)
            SDL_RWclose(memory);
        if (picture) {
            cursor = SDL_CreateColorCursor(picture, hotspot.X, hotspot.Y);
            SDL_FreeSurface(picture);
        }
    }
    // The memory stream reads these bytes in place, so they are freed only after it is closed.
    SDL_free(bytes);
    return cursor;
}

} // namespace mirt
