// The shape of the frame the window draws: a detail and an aspect from the command line, or
// the largest detail and the window's own shape, chosen again whenever the window changes.
#pragma once

#include "render/FrameShape.h"

namespace mirt {

// --detail auto: the largest detail whose frame fits the window.
constexpr int DetailAuto = 0;

// How the window's frame is chosen: a detail or DetailAuto, an aspect W:H (0:0: the exact
// frame's 640:380), and whether the width follows the window's drawable instead (--aspect fill,
// toggled by F8).
struct TShapeChoice {
    int Detail = 1;
    int AspectWidth = 0, AspectHeight = 0;
    bool Fill = false;
};

// The frame for a drawable of drawableWidth x drawableHeight pixels (fullscreen: the screen).
// DetailAuto takes the largest detail whose frame fits the drawable at scale 1, at least 1;
// Fill takes the drawable's shape as the aspect (an empty drawable, minimised, has none: the
// aspect then stands).
TFrameShape ChooseFrameShape(const TShapeChoice& choice, int drawableWidth, int drawableHeight);

// F9's step: 1, 2, 3, 4, then 1 again.
int NextDetail(int detail);

} // namespace mirt
