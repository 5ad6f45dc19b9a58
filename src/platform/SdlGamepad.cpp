// SDL controller events to pad inputs: opening and closing pads as they come and go.
#include "platform/SdlGamepad.h"

#include <SDL.h>

namespace mirt {

namespace {

// Passes the events of one open pad to the mapper and returns the key and click actions it gives.
// Start brings up SDL's controller subsystem, device events then open and close the pad, and Stop
// undoes both. PadId ties the two halves together: axis and button events count only when they
// carry the open pad's id.
bool PadButtonOf(uint8_t button, TPadButton& out) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        out = TPadButton::South;
        return true;
    case SDL_CONTROLLER_BUTTON_B:
        out = TPadButton::East;
        return true;
    case SDL_CONTROLLER_BUTTON_X:
        out = TPadButton::West;
        return true;
    case SDL_CONTROLLER_BUTTON_Y:
        out = TPadButton::North;
        return true;
    case SDL_CONTROLLER_BUTTON_BACK:
        out = TPadButton::Back;
        return true;
    case SDL_CONTROLLER_BUTTON_START:
        out = TPadButton::Start;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        out = TPadButton::DpadUp;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        out = TPadButton::DpadDown;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        out = TPadButton::DpadLeft;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        out = TPadButton::DpadRight;
        return true;
    default:
        return false;
    }
}

bool PadAxisOf(uint8_t axis, TPadAxis& out) {
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        out = TPadAxis::LeftX;
        return true;
    case SDL_CONTROLLER_AXIS_LEFTY:
        out = TPadAxis::LeftY;
        return true;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        out = TPadAxis::RightX;
        return true;
    case SDL_CONTROLLER_AXIS_RIGHTY:
        out = TPadAxis::RightY;
        return true;
    default:
        return false; // the triggers do nothing
    }
}

} // namespace

TSdlGamepad::~TSdlGamepad() {
    Stop();
}

void TSdlGamepad::Start() {
    // Remembered so that Stop quits the subsystem only after a successful start; SDL counts these
    // calls, and they must balance.
    Started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

// The pad is closed before its subsystem goes. All fields are reset, so a second call does nothing
// and the destructor may follow an explicit Stop.
void TSdlGamepad::Stop() {
    if (Pad)
        SDL_GameControllerClose(Pad);
    Pad = nullptr;
    PadId = -1;
    if (Started)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    Started = false;
}

void TSdlGamepad::OpenFirst() {
    // A controller that fails to open leaves Pad null, and the search goes on to the next one.
    for (int i = 0; i < SDL_NumJoysticks() && !Pad; ++i) {
        if (!SDL_IsGameController(i))
            continue;
        // Opening takes a device index, which can change as pads come and go; later events name
        // the pad by its instance id, so that is what is kept.
        Pad = SDL_GameControllerOpen(i);
        if (Pad)
            PadId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(Pad));
    }
}

bool TSdlGamepad::HandleEvent(const SDL_Event& event, TPadActions& out) {
    // Cleared first, so an event that is ignored below gives no actions.
    out = TPadActions{};
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // A further pad is ignored while one is open; OpenFirst can find it when the open one is
        // removed.
        if (!Pad)
            OpenFirst();
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (Pad && event.cdevice.which == PadId) {
            SDL_GameControllerClose(Pad);
            Pad = nullptr;
            PadId = -1;
            // No button-up events will come from a pad that is gone, so its held keys are released
            // here, before another pad takes over the same mapper.
            out = Mapper.ReleaseAll();
            OpenFirst();
        }
        return true;
    case SDL_CONTROLLERAXISMOTION: {
        TPadAxis axis;
        // Another pad's motion is dropped, yet the event still counts as handled.
        if (event.caxis.which == PadId && PadAxisOf(event.caxis.axis, axis))
            out = Mapper.Axis(axis, event.caxis.value);
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        TPadButton button;
        if (event.cbutton.which == PadId && PadButtonOf(event.cbutton.button, button))
            out = Mapper.Button(button, event.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    }
    default:
        return false;
    }
}

} // namespace mirt
