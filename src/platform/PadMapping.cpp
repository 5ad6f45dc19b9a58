// Gamepad to keys: left stick and d-pad as arrow keys, X, Y, B as 1, 2, 3, Back as Esc, Start
// as Enter (which starts the game anew), A as a click at the pointer, the right stick as
// pointer speed.
#include "platform/PadMapping.h"
#include "platform/KeyCodes.h"

namespace mirt {

namespace {

// Slot order: the arrows first, indexed Left, Up, Right, Down like StickWants.
constexpr uint16_t SlotKeys[] = {VkLeft,   VkUp,     VkRight,  VkDown, VkDigit1,
                                 VkDigit2, VkDigit3, VkEscape, VkEnter};
constexpr int SlotLeft = 0, SlotUp = 1, SlotRight = 2, SlotDown = 3;
constexpr int SlotDigit1 = 4, SlotDigit2 = 5, SlotDigit3 = 6, SlotEscape = 7, SlotEnter = 8;

void Push(TPadActions& out, TPadAction::TKind kind, uint16_t key) {
    if (out.Count < PadActionCapacity)
        out.Items[out.Count++] = TPadAction{kind, key};
}

} // namespace

double TPadMapper::StickSpeed(int value) {
    if (value > -PadDeadZone && value < PadDeadZone)
        return 0;
    // From zero at the dead zone's edge to full speed at the end of the travel.
    const double travel = value < 0 ? -(value + PadDeadZone) : value - PadDeadZone;
    double share = travel / (32767.0 - PadDeadZone);
    if (share > 1)
        share = 1;
    return (value < 0 ? -share : share) * PadPointerFramesPerMs;
}

void TPadMapper::Update(int slot, bool wanted, TPadActions& out) {
    if (Held[slot] == wanted)
        return;
    Held[slot] = wanted;
    Push(out, wanted ? TPadAction::TKind::KeyDown : TPadAction::TKind::KeyUp, SlotKeys[slot]);
}

TPadActions TPadMapper::Axis(TPadAxis axis, int value) {
    TPadActions out;
    const bool low = value <= -PadDeadZone, high = value >= PadDeadZone;
    switch (axis) {
    case TPadAxis::LeftX:
        StickWants[SlotLeft] = low;
        StickWants[SlotRight] = high;
        break;
    case TPadAxis::LeftY: // SDL's stick axes grow downward
        StickWants[SlotUp] = low;
        StickWants[SlotDown] = high;
        break;
    case TPadAxis::RightX:
        RightX = value;
        return out;
    case TPadAxis::RightY:
        RightY = value;
        return out;
    }
    for (int slot = SlotLeft; slot <= SlotDown; ++slot)
        Update(slot, StickWants[slot] || DpadWants[slot], out);
    return out;
}

TPadActions TPadMapper::Button(TPadButton button, bool down) {
    TPadActions out;
    int arrow = -1;
    switch (button) {
    case TPadButton::South:
        if (down)
            Push(out, TPadAction::TKind::Click, 0);
        return out;
    case TPadButton::West:
        Update(SlotDigit1, down, out);
        return out;
    case TPadButton::North:
        Update(SlotDigit2, down, out);
        return out;
    case TPadButton::East:
        Update(SlotDigit3, down, out);
        return out;
    case TPadButton::Back:
        Update(SlotEscape, down, out);
        return out;
    case TPadButton::Start:
        Update(SlotEnter, down, out);
        return out;
    case TPadButton::DpadLeft:
        arrow = SlotLeft;
        break;
    case TPadButton::DpadUp:
        arrow = SlotUp;
        break;
    case TPadButton::DpadRight:
        arrow = SlotRight;
        break;
    case TPadButton::DpadDown:
        arrow = SlotDown;
        break;
    }
    DpadWants[arrow] = down;
    Update(arrow, StickWants[arrow] || DpadWants[arrow], out);
    return out;
}

TPadActions TPadMapper::ReleaseAll() {
    TPadActions out;
    for (int slot = 0; slot < HeldSlots; ++slot)
        Update(slot, false, out);
    for (int i = 0; i < 4; ++i)
        StickWants[i] = DpadWants[i] = false;
    RightX = RightY = 0;
    return out;
}

} // namespace mirt
