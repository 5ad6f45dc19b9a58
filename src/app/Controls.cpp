// The controls' one list.
#include "app/Controls.h"

namespace mirt {

namespace {

// One constant table feeds both the span handed to callers and the help text, so a row added or
// reordered here changes both alike.
constexpr TControl ControlList[] = {
    {"Up, Down or W, S", "left stick, d-pad", "accelerate; brake, held to reverse"},
    {"Left, Right or A, D", "left stick, d-pad", "turn"},
    {"1, 2, 3", "X, Y, B", "field of view 82, 60, 30 degrees"},
    {"click", "A", "remove the creatures at the pointer"},
    {"mouse", "right stick", "move the pointer"},
    {"R, Enter", "Start", "start the game anew"},
    {"Esc", "Back", "quit"},
    {"F8", "", "--aspect fill on and off"},
    {"F9", "", "step --detail 1, 2, 3, 4"},
    {"F10", "", "--smooth on and off"},
    {"F11, Alt+Enter", "", "fullscreen on and off"},
    {"F12", "", "save the frame as PNG, print its path"},
};

// The first column's width, so that the longest row's action still fits 80 columns.
constexpr size_t KeysColumn = 43;

} // namespace

// The view stays valid for the whole run, since the table has static storage.
std::span<const TControl> Controls() {
    return ControlList;
}

std::string ControlsHelpText() {
    std::string text = "Controls in the window: keys and mouse (gamepad):\n";
    for (const TControl& control : ControlList) {
        std::string keys = std::string("  ") + control.Keys;
        // Pad is dereferenced here, so a row without a pad control needs "", not null.
        if (*control.Pad != '\0')
            keys += std::string(" (") + control.Pad + ")";
        // The Left, Right row is 41 characters and is padded to 43; text of 43 or more gets two
        // spaces instead, never cut.
        keys.resize(keys.size() < KeysColumn ? KeysColumn : keys.size() + 2, ' ');
        text += keys + control.Action + "\n";
    }
    return text;
}

} // namespace mirt
