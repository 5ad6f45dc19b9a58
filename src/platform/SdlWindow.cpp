// SDL2 window: creation, event translation, placement, caption, cursor and presentation.
#include "platform/SdlWindow.h"

#include <cstdio>

#include <SDL.h>

#include "platform/Bitmap.h"
#include "platform/CursorFile.h"
#include "platform/VirtualKeys.h"

namespace mirt {

namespace {

constexpr int FrameTextureWidth = 640;
constexpr int FrameTextureHeight = 380;
// The face colour of a button panel, which the client area shows around the frame.
constexpr SDL_Color FaceColor{240, 240, 240, 255};

} // namespace

TSdlWindow::~TSdlWindow() {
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

bool TSdlWindow::Create(const char* caption, int left, int top, int width, int height) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        LastError = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    Window = SDL_CreateWindow(caption, left, top, width, height,
                              SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!Window) {
        LastError = std::string("cannot create the window: ") + SDL_GetError();
        return false;
    }
    Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!Renderer)
        Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE);
    if (Renderer)
        Frame = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                  FrameTextureWidth, FrameTextureHeight);
    if (!Renderer || !Frame) {
        LastError = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    Cursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_CROSSHAIR);
    if (Cursor)
        SDL_SetCursor(Cursor);
    return true;
}

void TSdlWindow::Show() {
    SDL_ShowWindow(Window);
    SDL_RaiseWindow(Window);
    Repaint();
}

uint64_t TSdlWindow::Ticks() {
    return SDL_GetTicks64();
}

bool TSdlWindow::WaitEvent(TWindowEvent& event, int timeoutMs) {
    SDL_Event e;
    for (;;) {
        const int got = timeoutMs < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeoutMs);
        if (!got)
            return false;
        event = TWindowEvent{};
        switch (e.type) {
        case SDL_QUIT:
            event.Kind = TWindowEvent::TKind::Close;
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            event.Kind =
                e.type == SDL_KEYDOWN ? TWindowEvent::TKind::KeyDown : TWindowEvent::TKind::KeyUp;
            event.Key = VirtualKeyFromSdl(e.key.keysym.sym);
            if (event.Key != 0)
                return true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            event.Kind = TWindowEvent::TKind::MouseDown;
            event.X = e.button.x;
            event.Y = e.button.y;
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                if (!Active) {
                    Active = true;
                    event.Kind = TWindowEvent::TKind::Activate;
                    return true;
                }
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                if (Active) {
                    Active = false;
                    event.Kind = TWindowEvent::TKind::Deactivate;
                    return true;
                }
                break;
            case SDL_WINDOWEVENT_CLOSE:
                event.Kind = TWindowEvent::TKind::Close;
                return true;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                Repaint();
                break;
            }
            break;
        }
        // An event the form does not see: keep waiting, but never longer than asked.
        if (timeoutMs >= 0)
            timeoutMs = 0;
    }
}

void TSdlWindow::CloseWindow() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void TSdlWindow::PlaceWindow(int left, int top, int width, int height) {
    // SDL places and sizes the client area; the form speaks of the outer frame.
    int borderTop = 0, borderLeft = 0, borderBottom = 0, borderRight = 0;
    if (SDL_GetWindowBordersSize(Window, &borderTop, &borderLeft, &borderBottom, &borderRight) !=
        0) {
        borderTop = borderLeft = borderBottom = borderRight = 0;
    }
    SDL_SetWindowSize(Window, width - borderLeft - borderRight, height - borderTop - borderBottom);
    SDL_SetWindowPosition(Window, left + borderLeft, top + borderTop);
}

void TSdlWindow::CaptionChanged(const char* caption) {
    SDL_SetWindowTitle(Window, caption);
}

void TSdlWindow::DrawFrame(const TBitmap& bitmap) {
    const auto* surface = static_cast<const SDL_Surface*>(bitmap.Surface());
    SDL_UpdateTexture(Frame, nullptr, surface->pixels, surface->pitch);
    HasFrame = true;
    Repaint();
}

void TSdlWindow::Repaint() {
    SDL_SetRenderDrawColor(Renderer, FaceColor.r, FaceColor.g, FaceColor.b, FaceColor.a);
    SDL_RenderClear(Renderer);
    if (HasFrame) {
        const SDL_Rect place{0, 0, FrameTextureWidth, FrameTextureHeight};
        SDL_RenderCopy(Renderer, Frame, nullptr, &place);
    }
    SDL_RenderPresent(Renderer);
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
