// The timer's and the frames' times.
#include "app/TickClock.h"

#include <cmath>

namespace mirt {

// Plain arithmetic on Due: TimeToTick sets it when the timer goes from off to on, TickDue tests it
// and TickRan moves it on after the tick.
int TimeToTick(TTickClock& clock, bool enabled, uint32_t intervalMs, uint64_t nowMs) {
    if (enabled && !clock.Running)
        clock.Due = nowMs + intervalMs;
    clock.Running = enabled;
    if (!enabled)
        return -1;
    return nowMs >= clock.Due ? 0 : static_cast<int>(clock.Due - nowMs);
}

bool TickDue(const TTickClock& clock, bool enabled, uint64_t nowMs) {
    return enabled && nowMs >= clock.Due;
}

void TickRan(TTickClock& clock, uint32_t intervalMs, uint64_t nowMs) {
    clock.Due += intervalMs;
    // With Due 100 and interval 50, a tick ending at 120 leaves 150, keeping the pace; one ending
    // at 180 gives 180, due at once.
    if (clock.Due < nowMs)
        clock.Due = nowMs;
}

int TimeUntil(double atMs, double nowMs) {
    const double wait = std::ceil(atMs - nowMs);
    return wait > 0 ? static_cast<int>(wait) : 0;
}

int SoonerWait(int a, int b) {
    if (a < 0)
        return b;
    return b < 0 ? a : (a < b ? a : b);
}

double NextFrameDue(double dueMs, double periodMs, double nowMs) {
    return dueMs + periodMs < nowMs ? nowMs + periodMs : dueMs + periodMs;
}

} // namespace mirt
