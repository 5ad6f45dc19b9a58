// SDL2 window: creation, event translation, placement, caption, cursor and presentation.
#include "platform/SdlWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "files/Bitmap.h"
#include "files/CursorFile.h"
#include "platform/VirtualKeys.h"
#include "platform/WindowKeys.h"
#include "platform/WindowView.h"

namespace mirt {

namespace {

// The face colour of a button panel, which the client area shows around the frame.
constexpr SDL_Color FaceColor{240, 240, 240, 255};

// Whether SDL took a video driver that shows nothing, which it falls back to when there is no
// display; a user who names it in SDL_VIDEODRIVER asked for it.
bool ShowsNothing(const char* driver) {
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0))
        return false;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return !asked || std::strcmp(asked, driver) != 0;
}

// SDL_RegisterEvents' answer when no event type is left.
constexpr uint32_t NoEventType = static_cast<uint32_t>(-1);

// The event type of a detail request (PushDetailRequest): a user event type of SDL's, taken once.
uint32_t DetailRequestType() {
    static const uint32_t type = SDL_RegisterEvents(1);
    return type;
}

// Fullscreen shows black around the frame.
constexpr SDL_Color BarColor{0, 0, 0, 255};
// The status: dark text in the band, light text on a dimmed box over the frame; the marker
// of a click that removed a creature.
constexpr SDL_Color BandTextColor{32, 32, 32, 255};
constexpr SDL_Color OverlayTextColor{255, 255, 255, 255};
constexpr SDL_Color OverlayBoxColor{0, 0, 0, 160};
constexpr SDL_Color MarkerColor{255, 214, 0, 255};
// While the pad's right stick is off centre the pointer moves in steps this far apart.
constexpr int PointerStepMs = 10;
// A longer gap (a stalled loop) is not made up in one jump.
constexpr uint64_t MaxPointerStepMs = 100;

} // namespace

TSdlWindow::~TSdlWindow() {
    Gamepad.Stop();
    if (Cursor)
        SDL_FreeCursor(Cursor);
    if (Frame)
        SDL_DestroyTexture(Frame);
    if (Renderer)
        SDL_DestroyRenderer(Renderer);
    if (Window)
        SDL_DestroyWindow(Window);
    SDL_Quit();
}

bool TSdlWindow::Create(const char* caption, int left, int top, int width, int height,
                        const TWindowMode& mode) {
    Mode = mode;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        LastError = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    if (ShowsNothing(SDL_GetCurrentVideoDriver())) {
        LastError = "no display";
        return false;
    }
    Gamepad.Start();
    Window = SDL_CreateWindow(caption, left, top, width, height,
                              SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!Window) {
        LastError = std::string("cannot create the window: ") + SDL_GetError();
        return false;
    }
    Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!Renderer)
        Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE);
    if (!Renderer || !MakeTexture(FrameWidth, FrameHeight)) {
        LastError = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    Cursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_CROSSHAIR);
    if (Cursor)
        SDL_SetCursor(Cursor);
    return true;
}

bool TSdlWindow::MakeTexture(int width, int height) {
    if (Frame)
        SDL_DestroyTexture(Frame);
    Frame = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width,
                              height);
    FrameW = Frame ? width : 0;
    FrameH = Frame ? height : 0;
    return Frame != nullptr;
}

void TSdlWindow::Show() {
    SDL_ShowWindow(Window);
    SDL_RaiseWindow(Window);
    Repaint();
}

void TSdlWindow::SetFullscreen(bool on) {
    // Desktop fullscreen: the display keeps its mode, the window covers it, and SDL puts the
    // window back where it was and at its size when it leaves.
    if (SDL_SetWindowFullscreen(Window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        Fullscreen = on;
    Repaint();
}

void TSdlWindow::DrawableSize(int& width, int& height) const {
    SDL_GetWindowSize(Window, &width, &height);
    if (Renderer)
        SDL_GetRendererOutputSize(Renderer, &width, &height);
}

void TSdlWindow::SetFill(bool on) {
    Fill = on;
}

bool TSdlWindow::PresentsWithVsync() const {
#ifdef __EMSCRIPTEN__
    // The browser shows the canvas at its own next paint; presenting never waits for it.
    return false;
#else
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(Renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
#endif
}

int TSdlWindow::RefreshRate() const {
    SDL_DisplayMode mode;
    const int display = std::max(0, SDL_GetWindowDisplayIndex(Window));
    return SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
}

uint32_t TSdlWindow::WindowId() const {
    return SDL_GetWindowID(Window);
}

uint64_t TSdlWindow::Ticks() {
    return SDL_GetTicks64();
}

void TSdlWindow::PushDetailRequest(int detail) {
    if (DetailRequestType() == NoEventType)
        return;
    SDL_Event event{};
    event.type = DetailRequestType();
    event.user.code = detail;
    SDL_PushEvent(&event);
}

bool TSdlWindow::WaitEvent(TWindowEvent& event, int timeoutMs) {
    const uint64_t start = Ticks();
    for (;;) {
        if (PendingNext < PendingCount) {
            event = Pending[PendingNext++];
            return true;
        }
        const uint64_t now = Ticks();
        MovePadPointer(now);
        int wait = -1;
        if (timeoutMs >= 0) {
            const uint64_t deadline = start + static_cast<uint64_t>(timeoutMs);
            wait = now >= deadline ? 0 : static_cast<int>(deadline - now);
        }
        if (Gamepad.Mapper.PointerMoving() && (wait < 0 || wait > PointerStepMs))
            wait = PointerStepMs;
        SDL_Event e;
        const int got = wait < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, wait);
        if (got) {
            if (Translate(e, event))
                return true;
            continue; // nothing for the form: take the next one, if any
        }
        if (timeoutMs >= 0 && Ticks() >= start + static_cast<uint64_t>(timeoutMs))
            return false;
    }
}

bool TSdlWindow::Translate(const SDL_Event& e, TWindowEvent& event) {
    event = TWindowEvent{};
    TPadActions actions;
    if (Gamepad.HandleEvent(e, actions)) {
        QueuePadActions(actions);
        return false;
    }
    if (e.type == DetailRequestType() && e.type != NoEventType) {
        event.Kind = TWindowAction::StepDetail;
        event.Detail = e.user.code;
        return true;
    }
    switch (e.type) {
    case SDL_QUIT:
        event.Kind = TWindowAction::Close;
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return TranslateKey(e, event);
    case SDL_MOUSEBUTTONDOWN:
        event.Kind = TWindowAction::Click;
        PointerToFrame(e.button.x, e.button.y, event.X, event.Y);
        return true;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!Active) {
                Active = true;
                event.Kind = TWindowAction::Activate;
                return true;
            }
            return false;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (Active) {
                Active = false;
                Repaint(); // without the status overlay
                event.Kind = TWindowAction::Deactivate;
                return true;
            }
            return false;
        case SDL_WINDOWEVENT_CLOSE:
            event.Kind = TWindowAction::Close;
            return true;
        case SDL_WINDOWEVENT_EXPOSED:
            Repaint();
            return false;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            Repaint();
            event.Kind = TWindowAction::Resized;
            return true;
        }
        return false;
    }
    return false;
}

bool TSdlWindow::TranslateKey(const SDL_Event& e, TWindowEvent& event) {
    const bool down = e.type == SDL_KEYDOWN;
    const uint16_t vk = DrivingKeyOf(VirtualKeyFromSdl(e.key.keysym.sym));
    const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
    event.Kind = RouteKey(vk, down, e.key.repeat != 0, alt, EnterTaken);
    event.Key = vk;
    return event.Kind != TWindowAction::None;
}

void TSdlWindow::QueuePadActions(const TPadActions& actions) {
    PendingCount = PendingNext = 0;
    for (int i = 0; i < actions.Count; ++i) {
        TWindowEvent& event = Pending[PendingCount++];
        event = TWindowEvent{};
        switch (actions.Items[i].Kind) {
        case TPadAction::TKind::KeyDown:
            event.Kind = TWindowAction::KeyDown;
            event.Key = actions.Items[i].Key;
            break;
        case TPadAction::TKind::KeyUp:
            event.Kind = TWindowAction::KeyUp;
            event.Key = actions.Items[i].Key;
            break;
        case TPadAction::TKind::Click: {
            // A click where the pointer is, exactly as the mouse would give it.
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            event.Kind = TWindowAction::Click;
            PointerToFrame(x, y, event.X, event.Y);
            break;
        }
        }
    }
}

TFrameView TSdlWindow::CurrentView(TWindowSizes& sizes) {
    SDL_GetWindowSize(Window, &sizes.WindowW, &sizes.WindowH);
    if (SDL_GetRendererOutputSize(Renderer, &sizes.DrawableW, &sizes.DrawableH) != 0) {
        sizes.DrawableW = sizes.WindowW;
        sizes.DrawableH = sizes.WindowH;
    }
    return PlaceView(sizes.DrawableW, sizes.DrawableH);
}

TFrameView TSdlWindow::PlaceView(int drawableWidth, int drawableHeight) const {
    // The texture's height tells the detail of the frame in it: FrameHeight rows per step.
    const int detail = std::max(1, FrameH / FrameHeight);
    return PlaceDetailedFrame(FrameW, detail, drawableWidth, drawableHeight, Fullscreen, Fill);
}

bool TSdlWindow::PointerToFrame(int x, int y, int& frameX, int& frameY) {
    TWindowSizes sizes;
    const TFrameView view = CurrentView(sizes);
    WindowToFrame(view, sizes.WindowW, sizes.WindowH, sizes.DrawableW, sizes.DrawableH, x, y,
                  frameX, frameY);
    return frameX >= 0 && frameY >= 0 && frameX < FrameWidth && frameY < FrameHeight;
}

void TSdlWindow::MovePadPointer(uint64_t now) {
    const bool moving = Gamepad.Mapper.PointerMoving();
    const bool started = moving && !PointerWasMoving;
    PointerWasMoving = moving;
    if (!moving)
        return;
    int mouseX = 0, mouseY = 0;
    SDL_GetMouseState(&mouseX, &mouseY);
    const bool byHand =
        (mouseX != SeenX || mouseY != SeenY) && (mouseX != WarpedX || mouseY != WarpedY);
    SeenX = mouseX;
    SeenY = mouseY;
    if (started || byHand) {
        int fx = 0, fy = 0;
        PointerToFrame(mouseX, mouseY, fx, fy);
        PointerX = fx + 0.5;
        PointerY = fy + 0.5;
        LastPointerMove = now;
    }
    const uint64_t elapsed = std::min(now - LastPointerMove, MaxPointerStepMs);
    if (elapsed == 0)
        return;
    LastPointerMove = now;
    PointerX = std::clamp(PointerX + Gamepad.Mapper.PointerSpeedX() * static_cast<double>(elapsed),
                          0.0, FrameWidth - 0.5);
    PointerY = std::clamp(PointerY + Gamepad.Mapper.PointerSpeedY() * static_cast<double>(elapsed),
                          0.0, FrameHeight - 0.5);
    TWindowSizes sizes;
    const TFrameView view = CurrentView(sizes);
    FrameToWindow(view, sizes.WindowW, sizes.WindowH, sizes.DrawableW, sizes.DrawableH,
                  PointerX - 0.5, PointerY - 0.5, WarpedX, WarpedY);
    SDL_WarpMouseInWindow(Window, WarpedX, WarpedY);
}

void TSdlWindow::CloseWindow() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void TSdlWindow::PlaceWindow(int left, int top, int width, int height) {
    // Fullscreen covers the display; the window's place and size wait for its return.
    if (Fullscreen)
        return;
    // SDL places and sizes the client area; the form speaks of the outer frame.
    int borderTop = 0, borderLeft = 0, borderBottom = 0, borderRight = 0;
    if (SDL_GetWindowBordersSize(Window, &borderTop, &borderLeft, &borderBottom, &borderRight) !=
        0) {
        borderTop = borderLeft = borderBottom = borderRight = 0;
    }
    if (Mode.Scale == 0) {
        SDL_SetWindowSize(Window, width - borderLeft - borderRight,
                          height - borderTop - borderBottom);
    } else {
        // Scaled, the form's whole size becomes the client area, so the frame shows at the
        // chosen scale whatever borders the window has.
        int scale = Mode.Scale;
        SDL_Rect usable{0, 0, 0, 0};
        if (scale == ScaleAuto) {
            scale = MinWindowScale;
            if (SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(Window)),
                                           &usable) == 0)
                scale = ChooseAutoScale(usable.w, usable.h, width, height, borderLeft + borderRight,
                                        borderTop + borderBottom);
        }
        SDL_SetWindowSize(Window, width * scale, height * scale);
    }
    SDL_SetWindowPosition(Window, left + borderLeft, top + borderTop);
    // Started fullscreen: the first activation places the window first, so that leaving
    // fullscreen later finds it where activation puts it.
    if (Mode.Fullscreen) {
        Mode.Fullscreen = false;
        SetFullscreen(true);
    }
}

void TSdlWindow::CaptionChanged(const char* caption) {
    SDL_SetWindowTitle(Window, caption);
}

void TSdlWindow::DrawFrame(const TBitmap& bitmap) {
    const auto* surface = static_cast<const SDL_Surface*>(bitmap.Surface());
    if ((surface->w != FrameW || surface->h != FrameH) && !MakeTexture(surface->w, surface->h)) {
        std::fprintf(stderr, "mirt: cannot show a %d x %d frame: %s\n", surface->w, surface->h,
                     SDL_GetError());
        HasFrame = false; // the next frame tries again
        return;
    }
    SDL_UpdateTexture(Frame, nullptr, surface->pixels, surface->pitch);
    HasFrame = true;
    Repaint();
}

void TSdlWindow::Repaint() {
    const SDL_Color back = Fullscreen ? BarColor : FaceColor;
    SDL_SetRenderDrawColor(Renderer, back.r, back.g, back.b, back.a);
    SDL_RenderClear(Renderer);
    if (HasFrame) {
        // The scaling is the renderer's: the texture is drawn into a larger rectangle.
        int dw = FrameWidth, dh = FrameHeight;
        SDL_GetRendererOutputSize(Renderer, &dw, &dh);
        const TFrameView view = PlaceView(dw, dh);
        const SDL_Rect place{view.Left, view.Top, ShownWidth(view), ShownHeight(view)};
        // A frame scaled by a whole number keeps its pixels square and sharp, each one a
        // block; one scaled by a fraction (filling the screen, or shrunk to fit) is smoothed
        // rather than given uneven blocks.
        SDL_SetTextureScaleMode(Frame,
                                WholeScale(view) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        SDL_RenderCopy(Renderer, Frame, nullptr, &place);
        if (!StatusHidden)
            DrawStatus(view, dw, dh);
    }
    SDL_RenderPresent(Renderer);
}

void TSdlWindow::SetStatus(const char* first, const char* second) {
    if (std::strncmp(Status[0], first, StatusCapacity - 1) == 0 &&
        std::strncmp(Status[1], second, StatusCapacity - 1) == 0)
        return;
    std::snprintf(Status[0], sizeof Status[0], "%s", first);
    std::snprintf(Status[1], sizeof Status[1], "%s", second);
#ifdef __EMSCRIPTEN__
    // The page shows the frame alone in its canvas; the status goes into a line of its own.
    if (!StatusHidden)
        EM_ASM(
            {
                if (Module.setGameStatus)
                    Module.setGameStatus(UTF8ToString($0), UTF8ToString($1));
            },
            Status[0], Status[1]);
#endif
}

void TSdlWindow::MarkClick(int frameX, int frameY) {
    MarkerX = frameX;
    MarkerY = frameY;
    MarkerUntil = Ticks() + MarkerMilliseconds;
}

void TSdlWindow::FillRects(const TPixelRect* rects, int count) {
    for (int i = 0; i < count; ++i) {
        const SDL_Rect rect{rects[i].X, rects[i].Y, rects[i].W, rects[i].H};
        SDL_RenderFillRect(Renderer, &rect);
    }
}

void TSdlWindow::DrawStatus(const TFrameView& view, int drawableWidth, int drawableHeight) {
    if (Ticks() < MarkerUntil) {
        TPixelRect sides[4];
        MarkerRects(view, MarkerX, MarkerY, sides);
        SDL_SetRenderDrawColor(Renderer, MarkerColor.r, MarkerColor.g, MarkerColor.b,
                               MarkerColor.a);
        FillRects(sides, 4);
    }
    const int columns = static_cast<int>(std::max(std::strlen(Status[0]), std::strlen(Status[1])));
    if (columns == 0)
        return;
    const TStatusPlace place =
        PlaceStatus(view, drawableWidth, drawableHeight, Fullscreen, columns, 2);
    // Over the frame's corner the status shows only while the game runs: a window that has
    // lost the focus shows its standing frame alone, as it is.
    if (!place.Band && !Active)
        return;
    if (!place.Band) {
        SDL_SetRenderDrawBlendMode(Renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(Renderer, OverlayBoxColor.r, OverlayBoxColor.g, OverlayBoxColor.b,
                               OverlayBoxColor.a);
        FillRects(&place.Box, 1);
        SDL_SetRenderDrawBlendMode(Renderer, SDL_BLENDMODE_NONE);
    }
    const SDL_Color text = place.Band ? BandTextColor : OverlayTextColor;
    SDL_SetRenderDrawColor(Renderer, text.r, text.g, text.b, text.a);
    int count = 0;
    for (int line = 0; line < 2; ++line)
        count += TextRects(Status[line], place.Left, place.Top + line * CellHeight * place.Pixel,
                           place.Pixel, StatusRects + count, StatusRectCapacity - count);
    FillRects(StatusRects, count);
}

bool TSdlWindow::LoadCursorFile(const char* path) {
    std::string fault;
    SDL_Cursor* loaded = LoadCursorFromFile(path, fault);
    if (!loaded)
        std::fprintf(stderr, "mirt: %s: %s; using the default arrow\n", path, fault.c_str());
    SDL_SetCursor(loaded ? loaded : SDL_GetDefaultCursor());
    if (Cursor)
        SDL_FreeCursor(Cursor);
    Cursor = loaded;
    return loaded != nullptr;
}

void TSdlWindow::ShowError(const char* message) {
    std::fprintf(stderr, "mirt: %s\n", message);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "MIRT", message, Window);
}

} // namespace mirt
