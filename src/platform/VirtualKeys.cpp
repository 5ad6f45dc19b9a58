// SDL keycode to virtual-key code table (the codes are named in platform/KeyCodes.h).
#include "platform/VirtualKeys.h"

#include <SDL.h>

#include "platform/KeyCodes.h"

namespace mirt {

namespace {

// Turns SDL keycodes into virtual-key codes in two stages: digits, letters, function keys and
// keypad digits are computed from their offset in a consecutive range, and whatever is left is
// looked up in a table of pairs. A separate step folds W, A, S and D onto the arrows; it takes
// virtual-key codes, so it has to run after the translation.
struct TKeyPair {
    SDL_Keycode Sdl;
    uint16_t Vk;
};

// Several keycodes may share one code: left and right Shift, Control and Alt come out alike, as do
// the two Enter keys, so the side is lost here.
constexpr TKeyPair KeyTable[] = {
    {SDLK_BACKSPACE, VkBackspace},
    {SDLK_TAB, VkTab},
    {SDLK_RETURN, VkEnter},
    {SDLK_KP_ENTER, VkEnter},
    {SDLK_LSHIFT, VkShift},
    {SDLK_RSHIFT, VkShift},
    {SDLK_LCTRL, VkControl},
    {SDLK_RCTRL, VkControl},
    {SDLK_LALT, VkAlt},
    {SDLK_RALT, VkAlt},
    {SDLK_PAUSE, VkPause},
    {SDLK_CAPSLOCK, VkCapsLock},
    {SDLK_ESCAPE, VkEscape},
    {SDLK_SPACE, VkSpace},
    {SDLK_PAGEUP, VkPageUp},
    {SDLK_PAGEDOWN, VkPageDown},
    {SDLK_END, VkEnd},
    {SDLK_HOME, VkHome},
    {SDLK_LEFT, VkLeft},
    {SDLK_UP, VkUp},
    {SDLK_RIGHT, VkRight},
    {SDLK_DOWN, VkDown},
    {SDLK_INSERT, VkInsert},
    {SDLK_DELETE, VkDelete},
    {SDLK_KP_MULTIPLY, VkPadMultiply},
    {SDLK_KP_PLUS, VkPadPlus},
    {SDLK_KP_MINUS, VkPadMinus},
    {SDLK_KP_PERIOD, VkPadPeriod},
    {SDLK_KP_DIVIDE, VkPadDivide},
    {SDLK_NUMLOCKCLEAR, VkNumLock},
    {SDLK_SCROLLLOCK, VkScrollLock},
    {SDLK_SEMICOLON, VkSemicolon},
    {SDLK_EQUALS, VkEquals},
    {SDLK_COMMA, VkComma},
    {SDLK_MINUS, VkMinus},
    {SDLK_PERIOD, VkPeriod},
    {SDLK_SLASH, VkSlash},
    {SDLK_BACKQUOTE, VkBackquote},
    {SDLK_LEFTBRACKET, VkLeftBracket},
    {SDLK_BACKSLASH, VkBackslash},
    {SDLK_RIGHTBRACKET, VkRightBracket},
    {SDLK_QUOTE, VkQuote},
};

} // namespace

uint16_t VirtualKeyFromSdl(int32_t keycode) {
    if (keycode >= SDLK_0 && keycode <= SDLK_9)
        return static_cast<uint16_t>(VkDigit0 + (keycode - SDLK_0));
    if (keycode >= SDLK_a && keycode <= SDLK_z)
        return static_cast<uint16_t>(VkA + (keycode - SDLK_a));
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12)
        return static_cast<uint16_t>(VkF1 + (keycode - SDLK_F1));
    // SDL numbers F13 to F24 apart from F1 to F12, so one range over both would give wrong
    // offsets.
    if (keycode >= SDLK_F13 && keycode <= SDLK_F24)
        return static_cast<uint16_t>(VkF13 + (keycode - SDLK_F13));
    // SDL puts keypad 0 after keypad 9, so 1 to 9 count from VkPad0 + 1 (keypad 3 gives VkPad0 +
    // 3) and 0 needs its own test.
    if (keycode >= SDLK_KP_1 && keycode <= SDLK_KP_9)
        return static_cast<uint16_t>(VkPad0 + 1 + (keycode - SDLK_KP_1));
    if (keycode == SDLK_KP_0)
        return VkPad0;
    for (const TKeyPair& pair : KeyTable)
        if (pair.Sdl == keycode)
            return pair.Vk;
    return 0;
}

uint16_t DrivingKeyOf(uint16_t vk) {
    switch (vk) {
    case VkW:
        return VkUp;
    case VkA:
        return VkLeft;
    case VkS:
        return VkDown;
    case VkD:
        return VkRight;
    default:
        return vk;
    }
}

} // namespace mirt
