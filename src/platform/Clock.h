// The millisecond tick clock that times a frame.
#pragma once

#include <cstdint>

namespace mirt {

// Milliseconds since the program started, wrapping at 2^32.
uint32_t GetTickCount();

} // namespace mirt
