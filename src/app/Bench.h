// mirt --bench: world setup cold and warm, then a scripted flight timed stage by stage, with one
// terrain thread and with all of them, back to back and with an idle gap between ticks.
#pragma once

#include "render/FrameShape.h"

namespace mirt {

// Runs in the current folder's world and prints the figures; returns the exit status. The
// terrain workers must be started already; GapMilliseconds is the idle time before each tick
// of the gapped flights. A `shape` other than the default adds flights drawn in that shape, with
// one thread and with all, back to back, so that one run compares them with the default frame.
int RunBench(int GapMilliseconds, const TFrameShape& shape = {});

} // namespace mirt
