// How the window shows the frame: its scale and placement, and the pointer's way back to the
// 640 x 380 frame's pixels. No SDL here.
#pragma once

#include <cstdint>

#include "world/FrameSize.h"

namespace mirt {

constexpr int MinWindowScale = 1;
constexpr int MaxWindowScale = 8;
// The window's scale setting for the largest of those that fits the display.
constexpr int ScaleAuto = -1;

// Where the frame lands in the drawable (the window's pixels, which a high-density display
// makes larger than its logical size), its top-left corner at (Left, Top).
//
// The frame drawn may be more detailed and wider or narrower than the 640 x 380 frame that the
// game picks in: FrameWidth x FrameHeight pixels, Detail of them per 640 x 380 pixel each way,
// the 640 x 380 columns in its middle (wider frames add columns on both sides, narrower ones
// show the middle). It covers Width x Height drawable pixels; 0 there means Scale times the
// 640 x 380 frame, a whole-number scale.
struct TFrameView {
    // Drawable pixels per 640 x 380 frame pixel, its whole part and at least 1: the size of
    // the status's font and the click marker.
    int Scale = 1;
    int Left = 0;
    int Top = 0;
    int FrameWidth = mirt::FrameWidth, FrameHeight = mirt::FrameHeight;
    int Detail = 1;
    int Width = 0, Height = 0;
};

// The drawable pixels a view covers, each way.
int ShownWidth(const TFrameView& view);
int ShownHeight(const TFrameView& view);
// Whether each frame pixel covers whole drawable pixels, so it can be shown as sharp blocks.
bool WholeScale(const TFrameView& view);

// The largest whole multiple of the frame that fits the drawable, at least 1 (a window too
// small for the frame shows its top-left part, as at its design size). A window keeps the
// frame at its top-left corner; fullscreen centres it, which may leave a negative offset when
// even scale 1 does not fit.
TFrameView PlaceFrame(int drawableWidth, int drawableHeight, bool centred);

// The frame drawn at `detail` (1 to 4), frameWidth x 380 * detail pixels, placed in the
// drawable. As PlaceFrame at the largest whole multiple that fits; a frame other than the
// 640 x 380 one that does not fit even at scale 1 is shrunk to fit. `fill` (a frame whose width
// follows the drawable's shape) covers the drawable edge to edge, centred: its height fills the
// drawable and the few columns beyond the drawable's sides are cut off.
TFrameView PlaceDetailedFrame(int frameWidth, int detail, int drawableWidth, int drawableHeight,
                              bool centred, bool fill);

// The 640 x 380 frame pixel under a pointer at (x, y) in window coordinates: to drawable
// pixels, minus the offset, divided by the scale, floored, then through the drawn frame's
// detail and its added side columns. Outside the frame, and on the side columns that a wider
// frame adds, the result lies outside 0..639 x 0..379 (negative left of and above it).
void WindowToFrame(const TFrameView& view, int windowWidth, int windowHeight, int drawableWidth,
                   int drawableHeight, int x, int y, int& frameX, int& frameY);

// The first (top-left) drawable pixel of 640 x 380 frame pixel (frameX, frameY), for marking it.
void FrameToDrawable(const TFrameView& view, int frameX, int frameY, int& x, int& y);

// The window point at the centre of 640 x 380 frame pixel (frameX, frameY); the inverse of
// WindowToFrame, for moving the pointer by a gamepad.
void FrameToWindow(const TFrameView& view, int windowWidth, int windowHeight, int drawableWidth,
                   int drawableHeight, double frameX, double frameY, int& x, int& y);

// The largest scale N (1 to 8) whose client area of N x (clientWidth x clientHeight), with
// the window's borders around it, fits the usable area; 1 when none fits.
int ChooseAutoScale(int usableWidth, int usableHeight, int clientWidth, int clientHeight,
                    int borderWidth, int borderHeight);

} // namespace mirt
