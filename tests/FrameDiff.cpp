// Shell-test helper: do two frame PNGs show the same frame, and if not, where do they differ?
//
//   mirt-frame-diff EXPECTED.png ACTUAL.png DIFFERENCE.png
//
// Both are frames as MIRT writes them (RGB565 widened to 8 bits a channel), compared in RGB565.
// Exits 0 when they are equal; otherwise writes DIFFERENCE.png (the expected frame dimmed to
// grey, the differing pixels bright red), prints how many pixels differ and the first, and
// exits 1. A file that cannot be read, or frames of different sizes, exit 2.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "FrameDifference.h"

namespace {

struct TFrame {
    int Width = 0, Height = 0;
    std::vector<uint16_t> Pixels;
};

bool ReadFrame(const char* path, TFrame& frame) {
    SDL_Surface* loaded = IMG_Load(path);
    if (!loaded)
        return false;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (!rgb)
        return false;
    frame.Width = rgb->w;
    frame.Height = rgb->h;
    frame.Pixels.resize(static_cast<size_t>(rgb->w) * rgb->h);
    for (int y = 0; y < rgb->h; ++y)
        for (int x = 0; x < rgb->w; ++x) {
            const uint8_t* p = static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch + 3 * x;
            // The widening repeats the top bits, so the top 5, 6, 5 bits are the frame's own.
            frame.Pixels[static_cast<size_t>(y) * rgb->w + x] =
                static_cast<uint16_t>((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | p[2] >> 3);
        }
    SDL_FreeSurface(rgb);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: mirt-frame-diff EXPECTED.png ACTUAL.png DIFFERENCE.png\n");
        return 2;
    }
    TFrame expected, actual;
    for (const auto& [path, frame] : {std::pair{argv[1], &expected}, std::pair{argv[2], &actual}})
        if (!ReadFrame(path, *frame)) {
            std::fprintf(stderr, "mirt-frame-diff: %s: cannot read the picture\n", path);
            return 2;
        }
    if (expected.Width != actual.Width || expected.Height != actual.Height) {
        std::fprintf(stderr, "mirt-frame-diff: %s is %dx%d, %s is %dx%d\n", argv[1], expected.Width,
                     expected.Height, argv[2], actual.Width, actual.Height);
        return 2;
    }
    const mirt::TFrameDifference difference = mirt::CompareFrames(
        expected.Pixels.data(), actual.Pixels.data(), expected.Width, expected.Height);
    if (difference.Pixels == 0)
        return 0;
    try {
        mirt::WriteRgb565Png(argv[3], difference.Picture.data(), expected.Width, expected.Height);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "mirt-frame-diff: %s\n", error.what());
        return 2;
    }
    std::printf("%s; the difference is in %s\n", mirt::DescribeDifference(difference).c_str(),
                argv[3]);
    return 1;
}
