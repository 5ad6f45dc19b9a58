// PNG output through SDL_image.
#include "platform/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/Errors.h"

namespace mirt {

// Expands tightly packed RGB565 rows into a temporary 24-bit surface and lets SDL_image write that
// as a PNG. For example, a 5-bit value of 16 becomes 128 + 4 = 132.
void WriteRgb565Png(const std::string& path, const uint16_t* pixels, int width, int height) {
    SDL_Surface* picture =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
    if (!picture)
        throw EPlatformError(path + ": cannot make the picture: " + SDL_GetError());
    for (int y = 0; y < height; ++y) {
        // The surface's rows are pitch bytes apart, which may include padding, while the input's
        // rows are exactly width pixels apart.
        uint8_t* out = static_cast<uint8_t*>(picture->pixels) + y * picture->pitch;
        for (int x = 0; x < width; ++x) {
            const uint16_t c = pixels[y * width + x];
            const unsigned r = c >> 11, g = (c >> 5) & 63, b = c & 31;
            out[3 * x + 0] = static_cast<uint8_t>(r << 3 | r >> 2);
            out[3 * x + 1] = static_cast<uint8_t>(g << 2 | g >> 4);
            out[3 * x + 2] = static_cast<uint8_t>(b << 3 | b >> 2);
        }
    }
    const int result = IMG_SavePNG(picture, path.c_str());
    // Freed before the result is tested, so the throw below leaks no surface.
    SDL_FreeSurface(picture);
    if (result != 0)
        throw EPlatformError(path + ": cannot write the PNG file: " + SDL_GetError());
}

} // namespace mirt
