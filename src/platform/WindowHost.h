// What the window session needs of a window beyond what the form needs: its events, its
// drawable's shape, the status shown over it and the clock its timer runs on. The SDL window
// implements it, and so does a test's scripted window. No SDL here.
#pragma once

#include <cstdint>

#include "platform/FormHost.h"
#include "platform/WindowKeys.h"

namespace mirt {

class TWindowHost : public TFormHost {
public:
    virtual void Show() = 0;
    // Waits up to timeoutMs (negative: for ever) for the next event; false on timeout.
    virtual bool WaitEvent(TWindowEvent& event, int timeoutMs) = 0;
    // Milliseconds on the clock the form's timer runs on.
    virtual uint64_t Milliseconds() const = 0;

    // The window's size in drawable pixels (fullscreen: the screen's).
    virtual void DrawableSize(int& width, int& height) const = 0;
    // Whether the frame covers the drawable edge to edge rather than showing at a whole-number
    // scale; from the next repaint.
    virtual void SetFill(bool on) = 0;
    virtual void SetFullscreen(bool on) = 0;
    virtual bool IsFullscreen() const = 0;
    // True once a frame has been drawn, so the screen shows one.
    virtual bool ShowsFrame() const = 0;
    // Whether presenting waits for the display's refresh, and its refresh rate (0: unknown).
    virtual bool PresentsWithVsync() const = 0;
    virtual int RefreshRate() const = 0;

    // The status's two lines and the marker of a click, shown from the next repaint; never
    // drawn after HideStatus.
    virtual void SetStatus(const char* first, const char* second) = 0;
    virtual void MarkClick(int frameX, int frameY) = 0;
    virtual void HideStatus() = 0;
    // Presents what the two above gave at once, without waiting for a frame.
    virtual void Refresh() = 0;
};

} // namespace mirt
