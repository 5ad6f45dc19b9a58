// Translation of SDL key events into Windows virtual-key codes, which index KeyState.
#pragma once

#include <cstdint>

namespace mirt {

// The virtual-key code of an SDL keycode (SDL_Keycode), or 0 for a key without one.
uint16_t VirtualKeyFromSdl(int32_t keycode);

// The key the game sees for a pressed key: W, A, S and D drive as Up, Left, Down and Right do,
// so that a game driven by either hand leaves the same record; any other key is itself.
uint16_t DrivingKeyOf(uint16_t vk);

} // namespace mirt
