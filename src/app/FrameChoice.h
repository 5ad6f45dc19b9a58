// The frame options of the command line: --detail and --aspect, as the user gave them.
#pragma once

#include <string>

#include "render/FrameShape.h"

namespace mirt {

struct TFrameChoice {
    int Detail = 1;          // 1..MaxDetail; with AutoDetail, what the window works out
    bool AutoDetail = false; // --detail auto: the largest detail the window's pixels hold
    int AspectWidth = 0;     // W:H of --aspect; 0:0 the exact frame's shape
    int AspectHeight = 0;
    bool Fill = false; // --aspect fill: the window's shape
};

// "1" to "4" or "auto"; throws std::invalid_argument with one line naming --detail otherwise.
void ParseDetail(const std::string& text, TFrameChoice& choice);
// "W:H" (whole numbers, within the limits of FrameShape.h) or "fill"; throws
// std::invalid_argument with one line naming --aspect otherwise.
void ParseAspect(const std::string& text, TFrameChoice& choice);

// The shape headless runs and the benchmark draw: auto takes detail 1 and fill the exact frame's
// width, as there is no window to follow.
TFrameShape HeadlessFrameShape(const TFrameChoice& choice);

} // namespace mirt
