// Frame scaling and placement in the window, the frame's shape, and the pointer's way back.
#include "platform/WindowView.h"

#include <algorithm>

#include "platform/KeyCodes.h"

namespace mirt {

namespace {

// Integer division rounding toward minus infinity, so that a pointer left of or above the
// frame maps to a negative frame pixel rather than to pixel 0.
long long FloorDiv(long long a, long long b) {
    const long long q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Integer division rounding toward plus infinity, for positive b.
long long CeilDiv(long long a, long long b) {
    return -FloorDiv(-a, b);
}

// Frame columns left of the 640 x 380 frame's first one (negative: hidden ones).
int SideColumns(const TFrameView& view) {
    return (view.FrameWidth - ViewFrameWidth * view.Detail) / 2;
}

} // namespace

int ShownWidth(const TFrameView& view) {
    return view.Width > 0 ? view.Width : view.FrameWidth * view.Scale / view.Detail;
}

int ShownHeight(const TFrameView& view) {
    return view.Height > 0 ? view.Height : view.FrameHeight * view.Scale / view.Detail;
}

bool WholeScale(const TFrameView& view) {
    return ShownWidth(view) % view.FrameWidth == 0 && ShownHeight(view) % view.FrameHeight == 0;
}

TFrameView PlaceFrame(int drawableWidth, int drawableHeight, bool centred) {
    return PlaceDetailedFrame(ViewFrameWidth, 1, drawableWidth, drawableHeight, centred, false);
}

void FrameToDrawable(const TFrameView& view, int frameX, int frameY, int& x, int& y) {
    const long long drawnX = SideColumns(view) + static_cast<long long>(frameX) * view.Detail;
    const long long drawnY = static_cast<long long>(frameY) * view.Detail;
    x = view.Left + static_cast<int>(CeilDiv(drawnX * ShownWidth(view), view.FrameWidth));
    y = view.Top + static_cast<int>(CeilDiv(drawnY * ShownHeight(view), view.FrameHeight));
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
    const long long drawnX = FloorDiv((pixelX - view.Left) * view.FrameWidth, ShownWidth(view));
    const long long drawnY = FloorDiv((pixelY - view.Top) * view.FrameHeight, ShownHeight(view));
    frameX = static_cast<int>(FloorDiv(drawnX - SideColumns(view), view.Detail));
    frameY = static_cast<int>(FloorDiv(drawnY, view.Detail));
}

void FrameToWindow(const TFrameView& view, int windowWidth, int windowHeight, int drawableWidth,
                   int drawableHeight, double frameX, double frameY, int& x, int& y) {
    const double sx = drawableWidth > 0 ? static_cast<double>(windowWidth) / drawableWidth : 1;
    const double sy = drawableHeight > 0 ? static_cast<double>(windowHeight) / drawableHeight : 1;
    const double perColumn = static_cast<double>(ShownWidth(view)) / view.FrameWidth;
    const double perRow = static_cast<double>(ShownHeight(view)) / view.FrameHeight;
    const double drawnX = SideColumns(view) + (frameX + 0.5) * view.Detail;
    const double drawnY = (frameY + 0.5) * view.Detail;
    x = static_cast<int>((view.Left + drawnX * perColumn) * sx);
    y = static_cast<int>((view.Top + drawnY * perRow) * sy);
}

TFrameView PlaceDetailedFrame(int frameWidth, int detail, int drawableWidth, int drawableHeight,
                              bool centred, bool fill) {
    TFrameView view;
    view.Detail = detail;
    view.FrameWidth = frameWidth;
    view.FrameHeight = ViewFrameHeight * detail;
    const long long fw = frameWidth, fh = view.FrameHeight;
    const long long dw = std::max(drawableWidth, 1), dh = std::max(drawableHeight, 1);
    const int whole = static_cast<int>(std::min(dw / fw, dh / fh));
    const bool exact = frameWidth == ViewFrameWidth && detail == 1;
    if (!fill && (whole >= 1 || exact)) {
        // Sharp blocks; the 640 x 380 frame keeps scale 1 in a window too small for it.
        const int scale = std::max(whole, 1);
        view.Width = frameWidth * scale;
        view.Height = view.FrameHeight * scale;
    } else if (fill == (fw * dh >= dw * fh)) {
        // Filling, a frame at least as wide as the drawable takes its height and overhangs
        // its sides; fitting, a frame wider than the drawable takes its width instead.
        view.Height = static_cast<int>(dh);
        view.Width = static_cast<int>(fill ? CeilDiv(fw * dh, fh) : fw * dh / fh);
    } else {
        view.Width = static_cast<int>(dw);
        view.Height = static_cast<int>(fill ? CeilDiv(fh * dw, fw) : fh * dw / fw);
    }
    view.Scale = std::max(MinWindowScale, view.Height / ViewFrameHeight);
    if (centred || fill) {
        view.Left = static_cast<int>(FloorDiv(dw - view.Width, 2));
        view.Top = static_cast<int>(FloorDiv(dh - view.Height, 2));
    }
    return view;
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
    if (vk == VkF9)
        return TWindowKey::StepDetail;
    if (vk == VkF8)
        return TWindowKey::ToggleFill;
    return TWindowKey::None;
}

} // namespace mirt
