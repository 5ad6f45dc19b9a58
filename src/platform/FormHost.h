// What the main window's logic needs of the window system, as one interface.
#pragma once

namespace mirt {

class TBitmap;

// Implemented by the SDL window and by the headless host. Called on the window's one thread.
class TFormHost {
public:
    virtual ~TFormHost() = default;
    virtual void CloseWindow() = 0;
    // Outer bounds, border and title bar included.
    virtual void PlaceWindow(int left, int top, int width, int height) = 0;
    virtual void CaptionChanged(const char* caption) = 0;
    // Draws the bitmap at the top-left corner of the client area.
    virtual void DrawFrame(const TBitmap& bitmap) = 0;
    // Installs the cursor file as the window's cursor; false leaves the default arrow.
    virtual bool LoadCursorFile(const char* path) = 0;
    // Reports an error raised inside an event, as the platform's standard error box would.
    virtual void ShowError(const char* message) = 0;
};

} // namespace mirt
