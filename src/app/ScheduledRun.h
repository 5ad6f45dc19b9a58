// A headless run driven by a schedule of events, with the frames nobody reads left undrawn.
#pragma once

#include <cstdint>

#include "app/GameEvents.h"

namespace mirt {

class TForm1;
class TRecorder;
struct TViewSnapshot;
class TPlayStatus;

// Applies the schedule's events to the form, each tick's before that tick, running the ticks
// back to back until the events of EndTick are done, the window is closed or its timer stops.
// Every event goes through DispatchGameEvent (so `recorder` may be null). Unless everyFrame,
// only the frames something reads are drawn: the one before each click (picking reads its
// depth codes) and the last one (for the screenshot); the others' sprite places are still
// computed, so the world ends bit for bit as if every frame had been drawn. A status, when
// given, follows every event. When `beforeTick` is given, it receives the view before every tick
// (after that tick's events), so after the run it holds the one before the last tick. Returns
// the number of ticks run.
int32_t RunScheduleHeadless(TForm1& form, const TEventSchedule& schedule, TRecorder* recorder,
                            bool everyFrame, TPlayStatus* status = nullptr,
                            TViewSnapshot* beforeTick = nullptr);

} // namespace mirt
