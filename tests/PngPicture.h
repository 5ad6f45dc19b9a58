// The picture helpers' PNG reader: a PNG as 0xRRGGBB pixels, and a pixel's frame colour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

namespace mirt {

struct TPicture {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Rgb; // 0xRRGGBB per pixel, rows from the top
};

// False when the file cannot be read as a picture.
inline bool ReadPng(const char* path, TPicture& out) {
    SDL_Surface* loaded = IMG_Load(path);
    if (!loaded)
        return false;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (!rgb)
        return false;
    out.Width = rgb->w;
    out.Height = rgb->h;
    out.Rgb.resize(size_t(rgb->w) * rgb->h);
    for (int y = 0; y < rgb->h; ++y)
        for (int x = 0; x < rgb->w; ++x) {
            const uint8_t* p = static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch + 3 * x;
            out.Rgb[size_t(y) * rgb->w + x] = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
        }
    SDL_FreeSurface(rgb);
    return true;
}

// The RGB565 colour whose widening to 8 bits a channel kept these top 5, 6 and 5 bits.
inline uint32_t Rgb565(uint32_t rgb) {
    return (rgb >> 19 & 31) << 11 | (rgb >> 10 & 63) << 5 | (rgb >> 3 & 31);
}

} // namespace mirt
