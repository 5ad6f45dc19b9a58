// The window's settings: how it shows the game. Their one home: the command line fills them,
// the window session owns them and changes them in play (F8 to F11), and a menu may later change
// and save them.
#pragma once

#include <string>

#include "app/FrameChoice.h"

namespace mirt {

// The defaults are the window as designed.
struct TWindowSettings {
    TFrameChoice Frame;        // --detail and --aspect; F9 and F8 change them in play
    bool Smooth = false;       // frames between the ticks (F10 toggles it)
    int Fps = 0;               // their cap, 10 to 1000; 0: the default (SmoothFrameCap)
    bool Fullscreen = false;   // F11 and Alt+Enter toggle it
    int Scale = 0;             // 0: as designed; 1 to 8; ScaleAuto: the largest that fits
    bool NoStatus = false;     // --no-status: no status text and no click marker
    std::string ScreenshotDir; // where F12 saves; empty: the current folder
};

// Frames per second that smooth motion draws at most: `fps` when given, else twice the
// display's refresh rate with vsync (presenting then sets the pace, the cap only keeps a vsync
// that does not wait from spinning) or 1000 when the rate is unknown, else 60.
int SmoothFrameCap(int fps, bool vsync, int refreshRate);

// "auto" gives ScaleAuto, "1" to "8" that scale; anything else throws std::invalid_argument
// with one line naming the option.
int ParseScale(const std::string& text);

} // namespace mirt
