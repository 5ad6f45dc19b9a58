// mirt --bench: world setup cold and warm, then a scripted flight timed stage by stage.
#pragma once

namespace mirt {

// Runs in the current folder's world and prints the figures; returns the exit status.
int RunBench();

} // namespace mirt
