// The shape of the drawn frame: its detail and its width. The default is the exact frame.
//
// A frame of detail N has N times the exact frame's columns and rows, and it may be widened or
// narrowed by whole steps of 8 * N columns on each side, so that the strip grid stays aligned and
// the central 640 * N columns are the same view whatever the width. The simulation, picking and
// the world state never depend on the shape: it only says how the world is drawn.
#pragma once

#include "world/World.h"

namespace mirt {

constexpr int MaxDetail = 4;
constexpr int MaxFrameColumns = 8192;         // no wider frame is drawn, whatever the aspect asks
constexpr int SideStep = 8;                   // side columns per step and side, at detail 1
constexpr int MinFrameColumns = 2 * SideStep; // at detail 1; N times that at detail N
// An aspect W:H is taken from 1:MaxAspect to MaxAspect:1, W and H each 1 to MaxAspectTerm.
constexpr int MaxAspect = 8;
constexpr int MaxAspectTerm = 1000;

struct TFrameShape {
    int Detail = 1;      // 1..MaxDetail
    int SideColumns = 0; // added on each side, a multiple of SideStep * Detail; < 0 takes off

    int Width() const { return FrameWidth * Detail + 2 * SideColumns; }
    int Height() const { return FrameHeight * Detail; }
    bool IsDefault() const { return Detail == 1 && SideColumns == 0; }
    bool operator==(const TFrameShape&) const = default;
};

// The shape of detail `detail` (1..MaxDetail) nearest the aspect W:H that reaches it: wider than
// the exact frame's 640:380, the fewest side steps whose width is at least 380 * W / H; narrower,
// the fewest whose width is at most that. Clamped to MinFrameColumns * detail and to
// MaxFrameColumns. W = H = 0 asks for the exact frame's width.
TFrameShape ShapeFor(int detail, int aspectWidth, int aspectHeight);

// Whether W:H lies within the limits above.
bool AspectAllowed(int aspectWidth, int aspectHeight);

} // namespace mirt
