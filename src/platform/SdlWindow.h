// The main window on SDL2: one window, its events, its cursor and the frame presentation.
#pragma once

#include <cstdint>
#include <string>

#include "platform/FormHost.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;

namespace mirt {

struct TWindowEvent {
    enum class TKind { None, Close, KeyDown, KeyUp, MouseDown, Activate, Deactivate };
    TKind Kind = TKind::None;
    uint16_t Key = 0; // virtual-key code, for KeyDown and KeyUp
    int X = 0, Y = 0; // client position, for MouseDown
};

class TSdlWindow final : public TFormHost {
public:
    TSdlWindow() = default;
    ~TSdlWindow() override;
    TSdlWindow(const TSdlWindow&) = delete;
    TSdlWindow& operator=(const TSdlWindow&) = delete;

    // Initialises SDL video and creates the window hidden, at its design-time place and size.
    // False with Error() set when there is no display to open it on.
    bool Create(const char* caption, int left, int top, int width, int height);
    void Show();
    const std::string& Error() const { return LastError; }

    // Waits up to timeoutMs (negative: for ever) for the next event the form handles.
    // Returns false on timeout. Repaints and other housekeeping are handled inside.
    bool WaitEvent(TWindowEvent& event, int timeoutMs);
    static uint64_t Ticks();

    void CloseWindow() override;
    void PlaceWindow(int left, int top, int width, int height) override;
    void CaptionChanged(const char* caption) override;
    void DrawFrame(const TBitmap& bitmap) override;
    bool LoadCursorFile(const char* path) override;
    void ShowError(const char* message) override;

private:
    void Repaint();

    SDL_Window* Window = nullptr;
    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* Frame = nullptr;
    SDL_Cursor* Cursor = nullptr;
    bool HasFrame = false;
    bool Active = false;
    std::string LastError;
};

} // namespace mirt
