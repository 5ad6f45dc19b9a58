// Whole-number frame scaling, its placement in the window and the pointer's way back.
#include "platform/WindowView.h"

#include <algorithm>

namespace mirt {

namespace {

constexpr uint16_t VkEnter = 13;
constexpr uint16_t VkF11 = 122;
constexpr uint16_t VkF12 = 123;

// Integer division rounding toward minus infinity, so that a pointer left of or above the
// frame maps to a negative frame pixel rather than to pixel 0.
long long FloorDiv(long long a, long long b) {
    const long long q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

TFrameView PlaceFrame(int drawableWidth, int drawableHeight, bool centred) {
    TFrameView view;
    view.Scale = std::max(
        MinWindowScale, std::min(drawableWidth / ViewFrameWidth, drawableHeight / ViewFrameHeight));
    if (centred) {
        view.Left = static_cast<int>(FloorDiv(drawableWidth - ViewFrameWidth * view.Scale, 2));
        view.Top = static_cast<int>(FloorDiv(drawableHeight - ViewFrameHeight * view.Scale, 2));
    }
    return view;
}

void WindowToFrame(const TFrameView& view, int windowWidth, int windowHeight, int drawableWidth,
                   int drawableHeight, int x, int y, int& frameX, int& frameY) {
    // A zero-sized window (minimised) has no pixels; take the points as pixels then.
    const long long ww = windowWidth > 0 ? windowWidth : 1;
    const long long wh = windowHeight > 0 ? windowHeight : 1;
    const long long dw = windowWidth > 0 ? drawableWidth : 1;
    const long long dh = windowHeight > 0 ? drawableHeight : 1;
    const long long pixelX = FloorDiv(x * dw, ww);
    const long long pixelY = FloorDiv(y * dh, wh);
    frameX = static_cast<int>(FloorDiv(pixelX - view.Left, view.Scale));
    frameY = static_cast<int>(FloorDiv(pixelY - view.Top, view.Scale));
}

void FrameToWindow(const TFrameView& view, int windowWidth, int windowHeight, int drawableWidth,
                   int drawableHeight, double frameX, double frameY, int& x, int& y) {
    const double sx = drawableWidth > 0 ? static_cast<double>(windowWidth) / drawableWidth : 1;
    const double sy = drawableHeight > 0 ? static_cast<double>(windowHeight) / drawableHeight : 1;
    x = static_cast<int>((view.Left + (frameX + 0.5) * view.Scale) * sx);
    y = static_cast<int>((view.Top + (frameY + 0.5) * view.Scale) * sy);
}

int ChooseAutoScale(int usableWidth, int usableHeight, int clientWidth, int clientHeight,
                    int borderWidth, int borderHeight) {
    for (int n = MaxWindowScale; n > MinWindowScale; --n)
        if (n * clientWidth + borderWidth <= usableWidth &&
            n * clientHeight + borderHeight <= usableHeight)
            return n;
    return MinWindowScale;
}

TWindowKey WindowKeyOf(uint16_t vk, bool altHeld) {
    if (vk == VkF11 || (vk == VkEnter && altHeld))
        return TWindowKey::ToggleFullscreen;
    if (vk == VkF12)
        return TWindowKey::Screenshot;
    return TWindowKey::None;
}

} // namespace mirt
