// A gamepad as keys and clicks: which virtual keys the pad holds and where it moves the
// pointer. No SDL here; the SDL layer feeds it the pad's axes and buttons.
//
// The pad can do nothing a keyboard and mouse cannot: it only ever produces key downs, key
// ups and clicks, which go through the form's own key and mouse handlers.
#pragma once

#include <cstdint>

#include "world/FrameSize.h"

namespace mirt {

enum class TPadAxis { LeftX, LeftY, RightX, RightY };
enum class TPadButton {
    South,
    East,
    West,
    North,
    Back,
    Start,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight
};

// Stick values run from -32768 to 32767; a stick inside the dead zone (a quarter of its
// travel) counts as centred.
constexpr int PadDeadZone = 8192;
// The right stick at full travel moves the pointer across the frame's width in a second.
constexpr double PadPointerFramesPerMs = FrameWidth / 1000.0;

struct TPadAction {
    enum class TKind { KeyDown, KeyUp, Click };
    TKind Kind = TKind::KeyDown;
    uint16_t Key = 0; // virtual-key code, for KeyDown and KeyUp
};

// The actions one pad input gives, in order. Nine: releasing every key the pad can hold.
constexpr int PadActionCapacity = 9;
struct TPadActions {
    TPadAction Items[PadActionCapacity];
    int Count = 0;
};

class TPadMapper {
public:
    TPadActions Axis(TPadAxis axis, int value);
    TPadActions Button(TPadButton button, bool down);
    // The pad went away: lets go of every key it holds, as a keyboard whose keys come up.
    TPadActions ReleaseAll();

    // Pointer speed from the right stick, in frame pixels per millisecond (0 in the dead zone).
    double PointerSpeedX() const { return StickSpeed(RightX); }
    double PointerSpeedY() const { return StickSpeed(RightY); }
    bool PointerMoving() const { return PointerSpeedX() != 0 || PointerSpeedY() != 0; }

private:
    // The keys the pad can hold, as slots: the four arrows, 1, 2, 3, Esc and Enter.
    static constexpr int HeldSlots = 9;
    static double StickSpeed(int value);
    void Update(int slot, bool wanted, TPadActions& out);

    bool StickWants[4] = {}; // Left, Up, Right, Down from the left stick
    bool DpadWants[4] = {};  // the same from the d-pad
    bool Held[HeldSlots] = {};
    int RightX = 0, RightY = 0;
};

} // namespace mirt
