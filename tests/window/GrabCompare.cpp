// Window-test helper: does a screen grab (XWD) show a frame PNG at a whole-number scale?
//
//   mirt-grab-compare GRAB.xwd FRAME.png SCALE LEFT TOP [BARS]
//
// The rectangle at (LEFT, TOP) of the grab must equal the PNG with every pixel repeated
// SCALE times across and down. Both hold 16-bit frame colours widened to 8 bits a channel;
// the PNG widens by repeating the top bits, a GPU by its own rounding of v * 255 / 31, so
// the two are compared in the frame's own RGB565 (the top 5, 6, 5 bits of each channel,
// which every such widening keeps). With BARS ("black"), every grab pixel outside it must be
// black. Prints the first difference and exits 1; exits 0 when the grab matches.
//
//   mirt-grab-compare --crop GRAB.xwd LEFT TOP WIDTH HEIGHT OUT.png
//
// writes that rectangle of the grab as a PNG (the same pixels give the same bytes), for tests
// that compare a part of the window over time and for a person to look at.
//
//   mirt-grab-compare --edges GRAB.xwd
//
// prints how many pixels of the grab's left and right columns and top and bottom rows are
// black ("LEFT RIGHT TOP BOTTOM"), for tests of a frame that should reach every edge: a bar
// beside or above it shows as a whole column or row of black.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "PngPicture.h"

namespace {

using mirt::ReadPng;
using mirt::Rgb565;
using mirt::TPicture;

uint32_t BigEndian32(const std::vector<uint8_t>& data, size_t at) {
    return uint32_t{data[at]} << 24 | uint32_t{data[at + 1]} << 16 | uint32_t{data[at + 2]} << 8 |
           data[at + 3];
}

int MaskShift(uint32_t mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// A TrueColor XWD of 24 or 32 bits per pixel, as xwd writes a window of a 24-bit screen.
bool ReadXwd(const char* path, TPicture& out) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> data{std::istreambuf_iterator<char>(file), {}};
    if (data.size() < 100)
        return false;
    const uint32_t headerSize = BigEndian32(data, 0), width = BigEndian32(data, 16),
                   height = BigEndian32(data, 20), byteOrder = BigEndian32(data, 28),
                   bitsPerPixel = BigEndian32(data, 44), bytesPerLine = BigEndian32(data, 48),
                   redMask = BigEndian32(data, 56), greenMask = BigEndian32(data, 60),
                   blueMask = BigEndian32(data, 64), colours = BigEndian32(data, 76);
    if (bitsPerPixel != 32 && bitsPerPixel != 24)
        return false;
    const size_t start = size_t{headerSize} + size_t{colours} * 12;
    if (data.size() < start + size_t{bytesPerLine} * height)
        return false;
    out.Width = static_cast<int>(width);
    out.Height = static_cast<int>(height);
    out.Rgb.assign(size_t{width} * height, 0);
    const int bytes = static_cast<int>(bitsPerPixel / 8);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = &data[start + y * bytesPerLine + x * bytes];
            uint32_t v = 0;
            for (int i = 0; i < bytes; ++i)
                v |= uint32_t{p[byteOrder == 0 ? i : bytes - 1 - i]} << (8 * i);
            const uint32_t r = (v & redMask) >> MaskShift(redMask);
            const uint32_t g = (v & greenMask) >> MaskShift(greenMask);
            const uint32_t b = (v & blueMask) >> MaskShift(blueMask);
            out.Rgb[y * width + x] = r << 16 | g << 8 | b;
        }
    return true;
}

int Crop(char** argv) {
    TPicture grab;
    if (!ReadXwd(argv[2], grab)) {
        std::fprintf(stderr, "%s: not a 24- or 32-bit TrueColor XWD grab\n", argv[2]);
        return 2;
    }
    const int left = std::atoi(argv[3]), top = std::atoi(argv[4]);
    const int width = std::atoi(argv[5]), height = std::atoi(argv[6]);
    if (left < 0 || top < 0 || width <= 0 || height <= 0 || left + width > grab.Width ||
        top + height > grab.Height) {
        std::fprintf(stderr, "the rectangle does not fit the %dx%d grab\n", grab.Width,
                     grab.Height);
        return 1;
    }
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
    if (!out)
        return 2;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t rgb = grab.Rgb[size_t(top + y) * grab.Width + left + x];
            uint8_t* p = static_cast<uint8_t*>(out->pixels) + y * out->pitch + 3 * x;
            p[0] = static_cast<uint8_t>(rgb >> 16);
            p[1] = static_cast<uint8_t>(rgb >> 8);
            p[2] = static_cast<uint8_t>(rgb);
        }
    const int saved = IMG_SavePNG(out, argv[7]);
    SDL_FreeSurface(out);
    if (saved != 0) {
        std::fprintf(stderr, "%s: cannot write the PNG\n", argv[7]);
        return 2;
    }
    return 0;
}

} // namespace

int Edges(const char* path) {
    TPicture grab;
    if (!ReadXwd(path, grab)) {
        std::fprintf(stderr, "%s: not a 24- or 32-bit TrueColor XWD grab\n", path);
        return 2;
    }
    const auto black = [&](int x, int y) {
        return Rgb565(grab.Rgb[size_t(y) * grab.Width + x]) == 0 ? 1 : 0;
    };
    int left = 0, right = 0, top = 0, bottom = 0;
    for (int y = 0; y < grab.Height; ++y) {
        left += black(0, y);
        right += black(grab.Width - 1, y);
    }
    for (int x = 0; x < grab.Width; ++x) {
        top += black(x, 0);
        bottom += black(x, grab.Height - 1);
    }
    std::printf("%d %d %d %d\n", left, right, top, bottom);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 8 && std::strcmp(argv[1], "--crop") == 0)
        return Crop(argv);
    if (argc == 3 && std::strcmp(argv[1], "--edges") == 0)
        return Edges(argv[2]);
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr,
                     "usage: mirt-grab-compare GRAB.xwd FRAME.png SCALE LEFT TOP [black]\n");
        return 2;
    }
    TPicture grab, frame;
    if (!ReadXwd(argv[1], grab)) {
        std::fprintf(stderr, "%s: not a 24- or 32-bit TrueColor XWD grab\n", argv[1]);
        return 2;
    }
    if (!ReadPng(argv[2], frame)) {
        std::fprintf(stderr, "%s: cannot read the PNG\n", argv[2]);
        return 2;
    }
    const int scale = std::atoi(argv[3]), left = std::atoi(argv[4]), top = std::atoi(argv[5]);
    const bool bars = argc == 7;
    if (left < 0 || top < 0 || left + frame.Width * scale > grab.Width ||
        top + frame.Height * scale > grab.Height) {
        std::fprintf(stderr, "the frame at scale %d does not fit the %dx%d grab at (%d, %d)\n",
                     scale, grab.Width, grab.Height, left, top);
        return 1;
    }
    for (int y = 0; y < grab.Height; ++y)
        for (int x = 0; x < grab.Width; ++x) {
            const bool inside = x >= left && y >= top && x < left + frame.Width * scale &&
                                y < top + frame.Height * scale;
            if (!inside && !bars)
                continue;
            const uint32_t want =
                inside ? frame.Rgb[size_t((y - top) / scale) * frame.Width + (x - left) / scale]
                       : 0;
            const uint32_t got = grab.Rgb[size_t(y) * grab.Width + x];
            if (Rgb565(got) != Rgb565(want)) {
                std::fprintf(stderr, "grab pixel (%d, %d) is #%06X, expected #%06X\n", x, y, got,
                             want);
                return 1;
            }
        }
    return 0;
}
