// The game in a real SDL window: the window opened, and the window session run in it.
#pragma once

#include <functional>

#include "app/WindowSettings.h"

namespace mirt {

class TForm1;
class TRecorder;
struct TEventSchedule;

struct TWindowedRun {
    TWindowSettings Window;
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

} // namespace mirt
