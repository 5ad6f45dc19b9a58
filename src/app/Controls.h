// The controls as a player reads them: one row per action, with its keys and mouse, its
// gamepad control and what it does. `--help` prints this list; the manual page, the Windows
// README, the README and the page's key list are checked against it (tests/cli/controls.sh),
// and ControlsTest holds it to the keys the window and the pad really map.
#pragma once

#include <span>
#include <string>

namespace mirt {

struct TControl {
    // Key names as `--keys` spells them (Up, Esc, a digit, a letter) or as a keyboard labels
    // them (Enter, F8, Alt+Enter), "click" for a mouse button and "mouse" for moving it,
    // separated by ", " or " or ".
    const char* Keys;
    // The gamepad's controls for the same action, "" for none.
    const char* Pad;
    const char* Action;
};

std::span<const TControl> Controls();

// The controls as `--help` lists them: a heading, then a line for each row, its keys (and pad
// controls in brackets) in the first column.
std::string ControlsHelpText();

} // namespace mirt
