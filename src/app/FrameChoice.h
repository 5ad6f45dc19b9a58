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

// The shape a window draws with a drawable of drawableWidth x drawableHeight pixels
// (fullscreen: the screen), chosen again whenever that changes. AutoDetail takes the largest
// detail whose frame fits the drawable at scale 1, at least 1; Fill takes the drawable's shape
// as the aspect (an empty drawable, minimised, has none: the exact frame's width then).
TFrameShape WindowFrameShape(const TFrameChoice& choice, int drawableWidth, int drawableHeight);

// F9's step: 1, 2, 3, 4, then 1 again.
int NextDetail(int detail);

} // namespace mirt
