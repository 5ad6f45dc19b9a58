// How the window shows the 640 x 380 frame: whole-number scale, placement, pointer mapping,
// and which keys belong to the window itself rather than to the game. No SDL here.
#pragma once

#include <cstdint>

namespace mirt {

constexpr int ViewFrameWidth = 640;
constexpr int ViewFrameHeight = 380;
constexpr int MinWindowScale = 1;
constexpr int MaxWindowScale = 8;

// Where the frame lands in the drawable (the window's pixels, which a high-density display
// makes larger than its logical size): Scale drawable pixels per frame pixel, top-left corner
// at (Left, Top).
struct TFrameView {
    int Scale = 1;
    int Left = 0;
    int Top = 0;
};

// The largest whole multiple of the frame that fits the drawable, at least 1 (a window too
// small for the frame shows its top-left part, as at its design size). A window keeps the
// frame at its top-left corner; fullscreen centres it, which may leave a negative offset when
// even scale 1 does not fit.
TFrameView PlaceFrame(int drawableWidth, int drawableHeight, bool centred);

// The frame pixel under a pointer at (x, y) in window coordinates: to drawable pixels, minus
// the offset, divided by the scale, floored. Outside the frame the result lies outside
// 0..639 x 0..379 (negative on the bars left of and above it).
void WindowToFrame(const TFrameView& view, int windowWidth, int windowHeight, int drawableWidth,
                   int drawableHeight, int x, int y, int& frameX, int& frameY);

// The window point at the centre of frame pixel (frameX, frameY); the inverse of
// WindowToFrame, for moving the pointer by a gamepad.
void FrameToWindow(const TFrameView& view, int windowWidth, int windowHeight, int drawableWidth,
                   int drawableHeight, double frameX, double frameY, int& x, int& y);

// The largest scale N (1 to 8) whose client area of N x (clientWidth x clientHeight), with
// the window's borders around it, fits the usable area; 1 when none fits.
int ChooseAutoScale(int usableWidth, int usableHeight, int clientWidth, int clientHeight,
                    int borderWidth, int borderHeight);

// What a key does when the window takes it for itself; None passes it on to the game.
enum class TWindowKey { None, ToggleFullscreen, Screenshot };

// F11 and Alt+Enter toggle fullscreen; F12 saves a screenshot. vk is the virtual-key code.
TWindowKey WindowKeyOf(uint16_t vk, bool altHeld);

} // namespace mirt
