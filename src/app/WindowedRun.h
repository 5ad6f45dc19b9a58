// The main window in a real SDL window, with its message loop and frame timer.
#pragma once

namespace mirt {

// Creates the form in a window and dispatches its events until it closes; returns the exit
// status (0 after a close, 1 when no window can be opened).
int RunWindowed();

} // namespace mirt
