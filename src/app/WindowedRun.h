// The main window in a real SDL window, with its message loop and frame timer.
#pragma once

#include <functional>
#include <string>

#include "app/FrameChoice.h"

namespace mirt {

class TForm1;
class TRecorder;
struct TEventSchedule;
struct TWindowEvent;

// How the window shows the game; the defaults are the window as designed.
struct TWindowedOptions {
    int Scale = 0; // 0: as designed; 1 to 8; ScaleAuto (-1): the largest that fits the display
    bool Fullscreen = false;
    std::string ScreenshotDir; // where F12 saves; empty: the current folder
    bool Smooth = false;       // frames between the ticks (F10 toggles it)
    int Fps = 0;               // their cap, 10 to 1000; 0: the default (SmoothFrameCap)
    bool NoStatus = false;     // --no-status: no status text and no click marker
    TFrameChoice Frame;        // --detail and --aspect; F9 and F8 change them in play
};

// Frames per second that smooth motion draws at most: `fps` when given, else twice the
// display's refresh rate with vsync (presenting then sets the pace, the cap only keeps a vsync
// that does not wait from spinning) or 1000 when the rate is unknown, else 60.
int SmoothFrameCap(int fps, bool vsync, int refreshRate);

struct TWindowedRun {
    TWindowedOptions Window;
    // A replay or a script: its events are played before their ticks at the timer's pace and
    // the run ends after those of its end tick. The user's keys, clicks and focus changes are
    // then ignored, but for Esc and the window's close button. Null: the game is played.
    const TEventSchedule* Schedule = nullptr;
    // Takes every event the form receives (may be null); finished when the window closes.
    TRecorder* Recorder = nullptr;
    // --summary: the summary line on stdout when the window has closed.
    bool Summary = false;
    // Called once the window has closed (the last frame and the world as they were then);
    // its result is the exit status.
    std::function<int(const TForm1&)> AtClose;
};

// Creates the form in a window and dispatches its events until it closes; returns the exit
// status (0 after a close, 1 when no window can be opened or an output cannot be written).
int RunWindowed(const TWindowedRun& run = {});

// "auto" gives ScaleAuto, "1" to "8" that scale; anything else throws std::invalid_argument
// with one line naming the option.
int ParseScale(const std::string& text);

// Hands one window event to the form's handler, unrecorded. Mouse, keyboard and gamepad all
// come here.
void DispatchWindowEvent(TForm1& form, const TWindowEvent& event);

} // namespace mirt
