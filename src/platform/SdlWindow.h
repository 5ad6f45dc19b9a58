// The main window on SDL2: one window, its events, its cursor and the frame presentation.
#pragma once

#include <cstdint>
#include <string>

#include "platform/SdlGamepad.h"
#include "platform/StatusText.h"
#include "platform/WindowHost.h"
#include "platform/WindowKeys.h"
#include "platform/WindowView.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;
union SDL_Event;

namespace mirt {

// How the window opens: the scale and fullscreen of the window's settings.
struct TWindowMode {
    // 0: the designed size, the frame 1:1; 1 to 8: activation makes the client area that
    // many times the form's size; ScaleAuto: the largest of those that fits the display.
    int Scale = 0;
    bool Fullscreen = false;
};

class TSdlWindow final : public TWindowHost {
public:
    TSdlWindow() = default;
    ~TSdlWindow() override;
    TSdlWindow(const TSdlWindow&) = delete;
    TSdlWindow& operator=(const TSdlWindow&) = delete;

    // Initialises SDL video and creates the window hidden, at its design-time place and size.
    // False with Error() set when there is no display to open it on.
    bool Create(const char* caption, int left, int top, int width, int height,
                const TWindowMode& mode = {});
    void Show() override;
    const std::string& Error() const { return LastError; }
    // True once a frame has been drawn, so the screen shows one.
    bool ShowsFrame() const override { return HasFrame; }
    bool IsFullscreen() const override { return Fullscreen; }
    // SDL's id of the window, for tests that move the pointer or send events to it.
    uint32_t WindowId() const;
    void SetFullscreen(bool on) override;
    // The window's size in drawable pixels (fullscreen: the screen's).
    void DrawableSize(int& width, int& height) const override;
    // Whether the frame covers the drawable edge to edge (a frame that follows the drawable's
    // shape) rather than showing at a whole-number scale; from the next repaint (Refresh or a
    // frame).
    void SetFill(bool on) override;
    // Whether presenting waits for the display's refresh, and the display's refresh rate in
    // Hz (0 when unknown).
    bool PresentsWithVsync() const override;
    int RefreshRate() const override;

    // The status: two lines of at most StatusCapacity - 1 characters each, drawn over the
    // window outside the frame (in the band below it, or in a corner when the frame fills the
    // window, only while the window has the focus), never into the frame's texture. Stored
    // now, shown from the next repaint.
    static constexpr int StatusCapacity = 64;
    void SetStatus(const char* first, const char* second) override;
    // A marker around frame pixel (frameX, frameY) for MarkerMilliseconds, from the next repaint.
    void MarkClick(int frameX, int frameY) override;
    // --no-status: neither the status nor the marker is ever drawn.
    void HideStatus() override { StatusHidden = true; }
    // Presents what SetStatus and MarkClick gave at once, without waiting for a frame.
    void Refresh() override { Repaint(); }

    // Waits up to timeoutMs (negative: for ever) for the next event the run handles.
    // Returns false on timeout. Repaints, the pad's pointer and other housekeeping are handled
    // inside; the gamepad arrives as key and mouse events.
    bool WaitEvent(TWindowEvent& event, int timeoutMs) override;
    static uint64_t Ticks();
    uint64_t Milliseconds() const override { return Ticks(); }
    // Queues a StepDetail to `detail` behind the events already waiting, for a control that
    // names the detail it wants rather than stepping it (the page's).
    static void PushDetailRequest(int detail);

    void CloseWindow() override;
    void PlaceWindow(int left, int top, int width, int height) override;
    void CaptionChanged(const char* caption) override;
    // The bitmap may be any multiple of 380 rows high (the detail) and of any width; the
    // texture is made anew only when that size changes.
    void DrawFrame(const TBitmap& bitmap) override;
    bool LoadCursorFile(const char* path) override;
    void ShowError(const char* message) override;

private:
    void Repaint();
    // Translates one SDL event; false when the form does not see it.
    bool Translate(const SDL_Event& e, TWindowEvent& event);
    // The same for a key press or release (an SDL_KEYDOWN or SDL_KEYUP event).
    bool TranslateKey(const SDL_Event& e, TWindowEvent& event);
    void QueuePadActions(const TPadActions& actions);
    // The window's size in its own units and in drawable pixels (larger on a dense display).
    struct TWindowSizes {
        int WindowW = 0, WindowH = 0, DrawableW = 0, DrawableH = 0;
    };
    // Where the frame stands in the drawable now, and the sizes that placed it.
    TFrameView CurrentView(TWindowSizes& sizes);
    TFrameView PlaceView(int drawableWidth, int drawableHeight) const;
    // (Re)creates the frame texture at this size; false when SDL cannot.
    bool MakeTexture(int width, int height);
    bool PointerToFrame(int x, int y, int& frameX, int& frameY);
    void MovePadPointer(uint64_t now);
    void DrawStatus(const TFrameView& view, int drawableWidth, int drawableHeight);
    void FillRects(const TPixelRect* rects, int count);

    SDL_Window* Window = nullptr;
    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* Frame = nullptr;
    int FrameW = 0, FrameH = 0; // the texture's size
    bool Fill = false;
    SDL_Cursor* Cursor = nullptr;
    bool HasFrame = false;
    bool Active = false;
    bool Fullscreen = false;
    bool EnterTaken = false; // Alt+Enter went to the window, so its Enter release does too
    TWindowMode Mode;
    std::string LastError;

    TSdlGamepad Gamepad;
    // Pad actions that became events but are not yet handed out; one pad input gives at
    // most PadActionCapacity of them.
    TWindowEvent Pending[PadActionCapacity];
    int PendingCount = 0, PendingNext = 0;
    // The pad's pointer in frame pixels, kept fractional between moves, and where it last put
    // the mouse: a mouse seen elsewhere has been moved by hand and takes over.
    double PointerX = 0, PointerY = 0;
    int WarpedX = -1, WarpedY = -1;
    int SeenX = -1, SeenY = -1; // the mouse at the last step: a warp shows up only later
    uint64_t LastPointerMove = 0;
    bool PointerWasMoving = false;

    char Status[2][StatusCapacity] = {};
    bool StatusHidden = false;
    int MarkerX = 0, MarkerY = 0;
    uint64_t MarkerUntil = 0; // SDL ticks; the marker shows before this
    // The status's rectangles, reused by every repaint: a line of StatusCapacity characters
    // has at most three runs in each glyph row.
    static constexpr int StatusRectCapacity = 2 * StatusCapacity * GlyphRows * 3;
    TPixelRect StatusRects[StatusRectCapacity];
};

} // namespace mirt
