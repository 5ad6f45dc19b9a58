// Translation of SDL key events into Windows virtual-key codes, which index KeyState.
#pragma once

#include <cstdint>

namespace mirt {

// The virtual-key code of an SDL keycode (SDL_Keycode), or 0 for a key without one.
uint16_t VirtualKeyFromSdl(int32_t keycode);

} // namespace mirt
