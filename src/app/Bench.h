// mirt --bench: world setup cold and warm, then a scripted flight timed stage by stage, with one
// terrain thread and with all of them, back to back and with an idle gap between ticks.
#pragma once

namespace mirt {

// Runs in the current folder's world and prints the figures; returns the exit status. The
// terrain workers must be started already; GapMilliseconds is the idle time before each tick
// of the gapped flights.
int RunBench(int GapMilliseconds);

} // namespace mirt
