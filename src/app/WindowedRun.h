// The main window in a real SDL window, with its message loop and frame timer.
#pragma once

#include <string>

namespace mirt {

class TForm1;
struct TWindowEvent;

// How the window shows the game; the defaults are the window as designed.
struct TWindowedOptions {
    int Scale = 0; // 0: as designed; 1 to 8; ScaleAuto (-1): the largest that fits the display
    bool Fullscreen = false;
    std::string ScreenshotDir; // where F12 saves; empty: the current folder
};

// Creates the form in a window and dispatches its events until it closes; returns the exit
// status (0 after a close, 1 when no window can be opened).
int RunWindowed(const TWindowedOptions& options = {});

// "auto" gives ScaleAuto, "1" to "8" that scale; anything else throws std::invalid_argument
// with one line naming the option.
int ParseScale(const std::string& text);

// Hands one window event to the form's handler. Mouse, keyboard and gamepad all come here.
void DispatchWindowEvent(TForm1& form, const TWindowEvent& event);

} // namespace mirt
