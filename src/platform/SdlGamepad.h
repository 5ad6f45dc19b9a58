// The first connected gamepad through SDL's game controller API, with hot-plugging.
#pragma once

#include <cstdint>

#include "platform/PadMapping.h"

union SDL_Event;
struct _SDL_GameController;

namespace mirt {

class TSdlGamepad {
public:
    TSdlGamepad() = default;
    ~TSdlGamepad();
    TSdlGamepad(const TSdlGamepad&) = delete;
    TSdlGamepad& operator=(const TSdlGamepad&) = delete;

    // Starts SDL's controller subsystem; pads present now arrive as device-added events.
    // Without it the game simply has no pad.
    void Start();
    // Closes the pad; call before SDL_Quit.
    void Stop();
    // True when the event was the pad's; out then holds its key and click actions.
    bool HandleEvent(const SDL_Event& event, TPadActions& out);

    TPadMapper Mapper;

private:
    void OpenFirst();

    _SDL_GameController* Pad = nullptr;
    int32_t PadId = -1; // the joystick instance id of Pad
    bool Started = false;
};

} // namespace mirt
