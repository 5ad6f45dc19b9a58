// What the window hands the run: one event at a time, each one action, and the table of the keys
// the window keeps for itself (fullscreen, screenshot, smooth motion, detail, fill) rather than
// passing them on to the game. No SDL here.
#pragma once

#include <cstdint>

#include "platform/KeyCodes.h"

namespace mirt {

enum class TWindowAction {
    None,
    // The game's: they become the form's events.
    Close,
    KeyDown,
    KeyUp,
    Click,
    Activate,
    Deactivate,
    // The window's own: the game never sees them.
    Resized, // the drawable changed size (fullscreen too): the frame's shape may follow
    ToggleFullscreen,
    Screenshot,
    ToggleSmooth,
    StepDetail, // or the page's detail control, naming the detail it wants
    ToggleFill,
};

struct TWindowEvent {
    TWindowAction Kind = TWindowAction::None;
    uint16_t Key = 0; // virtual-key code, for KeyDown and KeyUp
    // For Click: the 640 x 380 frame pixel under the pointer, already taken back through the
    // window's scale and offset and the drawn frame's detail and width; outside 0..639 x 0..379
    // when the click missed the frame or hit the columns a wider one adds.
    int X = 0, Y = 0;
    // For StepDetail: the detail the frame goes to; 0 for one step on, as F9 takes it.
    int Detail = 0;
};

// One key the window keeps: the key, whether Alt must be held with it, and what it does. A new
// window key is one row here (and, for a new action, its case in the run's switch).
struct TWindowKeyRow {
    uint16_t Vk;
    bool WithAlt;
    TWindowAction Action;
};
inline constexpr TWindowKeyRow WindowKeyTable[] = {
    {VkF11, false, TWindowAction::ToggleFullscreen},
    {VkEnter, true, TWindowAction::ToggleFullscreen},
    {VkF12, false, TWindowAction::Screenshot},
    {VkF10, false, TWindowAction::ToggleSmooth},
    {VkF9, false, TWindowAction::StepDetail},
    {VkF8, false, TWindowAction::ToggleFill},
};

// The window's action for key vk with Alt held or not; None for a key that goes to the game. A
// row without Alt matches with Alt held too.
TWindowAction WindowKeyOf(uint16_t vk, bool altHeld);

// Where one press (`down`) or release of virtual key `vk` goes, the game's key for it (W, A, S
// and D already the arrows), 0 for a key without a code: KeyDown or KeyUp for the game, a
// window action, or None for nowhere. A window key acts once a press: its repeats and its
// release go nowhere, while the game sees a held key's repeats. `enterTaken` carries from call
// to call, false at the start: Alt+Enter went to the window, so its Enter release does too,
// whether Alt is still held or not.
TWindowAction RouteKey(uint16_t vk, bool down, bool repeat, bool altHeld, bool& enterTaken);

} // namespace mirt
