// Two RGB565 frames compared pixel by pixel, and a picture of where they differ, for a person
// to look at when a frame comparison fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/PngFile.h"

namespace mirt {

struct TFrameDifference {
    int Pixels = 0;               // how many pixels differ
    int FirstX = -1, FirstY = -1; // the first in reading order, -1 when none
    // The expected frame dimmed to grey where the pixels match, bright red where they do not.
    std::vector<uint16_t> Picture;
};

inline TFrameDifference CompareFrames(const uint16_t* expected, const uint16_t* actual, int width,
                                      int height) {
    TFrameDifference difference;
    difference.Picture.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(y) * width + x;
            if (expected[at] != actual[at]) {
                if (difference.Pixels++ == 0) {
                    difference.FirstX = x;
                    difference.FirstY = y;
                }
                difference.Picture[at] = 0xF800;
                continue;
            }
            // The green channel's top five bits as a grey a quarter as bright: the scene stays
            // recognisable behind the red.
            const uint16_t grey = static_cast<uint16_t>((expected[at] >> 6 & 0x1F) / 4);
            difference.Picture[at] = static_cast<uint16_t>(grey << 11 | grey << 6 | grey);
        }
    return difference;
}

// "N pixels differ, the first at (x, y)".
inline std::string DescribeDifference(const TFrameDifference& difference) {
    return std::to_string(difference.Pixels) + " pixels differ, the first at (" +
           std::to_string(difference.FirstX) + ", " + std::to_string(difference.FirstY) + ")";
}

// Writes PREFIX-expected.png, PREFIX-actual.png and PREFIX-difference.png.
inline void WriteFrameDifference(const std::string& prefix, const uint16_t* expected,
                                 const uint16_t* actual, const TFrameDifference& difference,
                                 int width, int height) {
    WriteRgb565Png(prefix + "-expected.png", expected, width, height);
    WriteRgb565Png(prefix + "-actual.png", actual, width, height);
    WriteRgb565Png(prefix + "-difference.png", difference.Picture.data(), width, height);
}

} // namespace mirt
