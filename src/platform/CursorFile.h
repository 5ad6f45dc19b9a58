// Windows .cur cursor files: the hotspot from the file's header, the picture through SDL_image.
#pragma once

#include <cstddef>
#include <cstdint>

struct SDL_Cursor;

namespace mirt {

struct TCursorHotspot {
    int X, Y;
};

// Reads the first image's hotspot from a .cur file's directory; false if it is not one.
bool ReadCursorHotspot(const uint8_t* data, size_t size, TCursorHotspot& hotspot);

// A colour cursor from a .cur file, or null when the file is missing or unreadable.
SDL_Cursor* LoadCursorFromFile(const char* path);

} // namespace mirt
