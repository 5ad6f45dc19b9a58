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

#include "FrameDifference.h"
#include "PngPicture.h"

namespace {

struct TFrame {
    int Width = 0, Height = 0;
    std::vector<uint16_t> Pixels;
};

// The widening repeats the top bits, so the top 5, 6, 5 bits of each channel are the frame's own.
bool ReadFrame(const char* path, TFrame& frame) {
    mirt::TPicture picture;
    if (!mirt::ReadPng(path, picture))
        return false;
    frame.Width = picture.Width;
    frame.Height = picture.Height;
    frame.Pixels.clear();
    for (const uint32_t rgb : picture.Rgb)
        frame.Pixels.push_back(static_cast<uint16_t>(mirt::Rgb565(rgb)));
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
