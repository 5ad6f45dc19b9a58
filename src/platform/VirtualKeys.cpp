// SDL keycode to virtual-key code table.
//
//   Backspace 8, Tab 9, Enter 13, Shift 16, Ctrl 17, Alt 18, Pause 19, Caps Lock 20, Esc 27,
//   Space 32, Page Up 33, Page Down 34, End 35, Home 36, Left 37, Up 38, Right 39, Down 40,
//   Insert 45, Delete 46, digits '0'..'9' 48..57, letters 'A'..'Z' 65..90 (either case),
//   keypad 0..9 96..105, keypad * 106, + 107, - 109, . 110, / 111, F1..F24 112..135,
//   Num Lock 144, Scroll Lock 145, ; 186, = 187, , 188, - 189, . 190, / 191, ` 192, [ 219,
//   \ 220, ] 221, ' 222.
// The left and right modifier keys both give the shared code (Shift 16, not 160/161).
#include "platform/VirtualKeys.h"

#include <SDL.h>

namespace mirt {

namespace {

struct TKeyPair {
    SDL_Keycode Sdl;
    uint16_t Vk;
};

constexpr TKeyPair KeyTable[] = {
    {SDLK_BACKSPACE, 8},      {SDLK_TAB, 9},
    {SDLK_RETURN, 13},        {SDLK_KP_ENTER, 13},
    {SDLK_LSHIFT, 16},        {SDLK_RSHIFT, 16},
    {SDLK_LCTRL, 17},         {SDLK_RCTRL, 17},
    {SDLK_LALT, 18},          {SDLK_RALT, 18},
    {SDLK_PAUSE, 19},         {SDLK_CAPSLOCK, 20},
    {SDLK_ESCAPE, 27},        {SDLK_SPACE, 32},
    {SDLK_PAGEUP, 33},        {SDLK_PAGEDOWN, 34},
    {SDLK_END, 35},           {SDLK_HOME, 36},
    {SDLK_LEFT, 37},          {SDLK_UP, 38},
    {SDLK_RIGHT, 39},         {SDLK_DOWN, 40},
    {SDLK_INSERT, 45},        {SDLK_DELETE, 46},
    {SDLK_KP_MULTIPLY, 106},  {SDLK_KP_PLUS, 107},
    {SDLK_KP_MINUS, 109},     {SDLK_KP_PERIOD, 110},
    {SDLK_KP_DIVIDE, 111},    {SDLK_NUMLOCKCLEAR, 144},
    {SDLK_SCROLLLOCK, 145},   {SDLK_SEMICOLON, 186},
    {SDLK_EQUALS, 187},       {SDLK_COMMA, 188},
    {SDLK_MINUS, 189},        {SDLK_PERIOD, 190},
    {SDLK_SLASH, 191},        {SDLK_BACKQUOTE, 192},
    {SDLK_LEFTBRACKET, 219},  {SDLK_BACKSLASH, 220},
    {SDLK_RIGHTBRACKET, 221}, {SDLK_QUOTE, 222},
};

} // namespace

uint16_t VirtualKeyFromSdl(int32_t keycode) {
    if (keycode >= SDLK_0 && keycode <= SDLK_9)
        return static_cast<uint16_t>('0' + (keycode - SDLK_0));
    if (keycode >= SDLK_a && keycode <= SDLK_z)
        return static_cast<uint16_t>('A' + (keycode - SDLK_a));
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12)
        return static_cast<uint16_t>(112 + (keycode - SDLK_F1));
    if (keycode >= SDLK_F13 && keycode <= SDLK_F24)
        return static_cast<uint16_t>(124 + (keycode - SDLK_F13));
    if (keycode >= SDLK_KP_1 && keycode <= SDLK_KP_9)
        return static_cast<uint16_t>(97 + (keycode - SDLK_KP_1));
    if (keycode == SDLK_KP_0)
        return 96;
    for (const TKeyPair& pair : KeyTable)
        if (pair.Sdl == keycode)
            return pair.Vk;
    return 0;
}

uint16_t DrivingKeyOf(uint16_t vk) {
    switch (vk) {
    case 'W':
        return 38;
    case 'A':
        return 37;
    case 'S':
        return 40;
    case 'D':
        return 39;
    default:
        return vk;
    }
}

} // namespace mirt
