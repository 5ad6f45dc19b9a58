// Which keys the window keeps for itself (fullscreen, screenshot, smooth motion, detail, fill)
// and which go on to the game, press by press. No SDL here.
#pragma once

#include <cstdint>

namespace mirt {

// What a key does when the window takes it for itself; None passes it on to the game.
enum class TWindowKey { None, ToggleFullscreen, Screenshot, StepDetail, ToggleFill };

// F11 and Alt+Enter toggle fullscreen; F12 saves a screenshot; F9 steps the detail and F8
// toggles a frame that fills the window. vk is the virtual-key code.
TWindowKey WindowKeyOf(uint16_t vk, bool altHeld);

// Where one key press or release goes.
enum class TKeyRoute {
    Ignore,           // nowhere: a key without a code, or a window key's repeat or release
    Game,             // to the form, as its key down or up
    ToggleFullscreen, // the window's alone
    ToggleSmooth,     // F10; this and the rest are the run's
    Screenshot,
    StepDetail,
    ToggleFill,
};

// Routes one press (`down`) or release of virtual key `vk`, the game's key for it (W, A, S and
// D already the arrows), 0 for a key without a code. A window key acts once a press: its
// repeats and its release go nowhere, while the game sees a held key's repeats. `enterTaken`
// carries from call to call, false at the start: Alt+Enter went to the window, so its Enter
// release does too, whether Alt is still held or not.
TKeyRoute RouteKey(uint16_t vk, bool down, bool repeat, bool altHeld, bool& enterTaken);

} // namespace mirt
