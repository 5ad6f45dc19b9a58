// The form's timer and smooth motion's frame pace on the window's clocks, as plain arithmetic:
// every time is passed in, so a test drives them without a window or a clock.
#pragma once

#include <cstdint>

namespace mirt {

struct TTickClock {
    bool Running = false; // the timer was enabled when last asked
    uint64_t Due = 0;     // when the next tick is due, in ms
};

// Asked before every wait: a timer just enabled has its first tick due an interval from now.
// Returns how long the loop may wait for an event before the tick: 0 once it is due, -1 (for
// ever) while the timer is off.
int TimeToTick(TTickClock& clock, bool enabled, uint32_t intervalMs, uint64_t nowMs);

// Whether a tick is due now.
bool TickDue(const TTickClock& clock, bool enabled, uint64_t nowMs);

// After a tick: the next one is due an interval after this one was. A tick that overran the
// interval delays the next one to now; missed ticks are dropped, never queued.
void TickRan(TTickClock& clock, uint32_t intervalMs, uint64_t nowMs);

// The wait until `atMs`, rounded up to whole ms; 0 when it has passed.
int TimeUntil(double atMs, double nowMs);

// The sooner of two waits, where -1 is for ever.
int SoonerWait(int a, int b);

// When the frame after one drawn at `nowMs` is due, `dueMs` having been this one's: a period
// on from it, keeping the pace; a frame later than a period (after a pause) starts the pace
// again from now.
double NextFrameDue(double dueMs, double periodMs, double nowMs);

} // namespace mirt
