// Fuzz target: the cursor reader. The checks must refuse whatever SDL_image would decode out of
// bounds or into a huge picture; a picture that passes stays within 256 x 256.
#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>

#include "files/CursorFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > mirt::MaxCursorFileBytes)
        return 0; // refused unread by ReadCursorFile
    const std::vector<uint8_t> bytes(data, data + size);
    mirt::TCursorHotspot hotspot{};
    std::string fault;
    SDL_Surface* picture = mirt::DecodeCursorFile(bytes, hotspot, fault);
    if (picture) {
        if (picture->w > 256 || picture->h > 256)
            __builtin_trap();
        SDL_FreeSurface(picture);
    }
    return 0;
}
