// The game's tick: the form's timer fires every TickMilliseconds while the window is active, and
// each firing runs one tick of play. The time played, records, replays in a window and the
// smooth frames between ticks all count in it.
#pragma once

#include <cstdint>

namespace mirt {

constexpr int32_t TickMilliseconds = 50;
constexpr int32_t TicksPerSecond = 1000 / TickMilliseconds;
static_assert(1000 % TickMilliseconds == 0, "a second is a whole number of ticks");

} // namespace mirt
