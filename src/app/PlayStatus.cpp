// Counting the creatures, timing the game and wording its status.
#include "app/PlayStatus.h"

#include <cstdio>

#include "app/GameEvents.h"
#include "world/World.h"

namespace mirt {

// Follows a game's progress by counting the active actors other than the player, and words it for
// the status lines and the summary. Start takes the count as the total, so the world must be set
// up by then. AfterEvent counts again once an event has been applied and notes FrameCount when the
// last creature goes. From then on PlayedTicks returns that fixed value, which the text functions
// show as the time.
int CountCreatures() {
    int count = 0;
    for (int i = 0; i < ActorSlots; ++i)
        count += Actors[i].Active && i != PlayerIndex;
    return count;
}

void TPlayStatus::Start() {
    Total = LeftNow = CountCreatures();
    // A negative value stands for not finished; 0 would be a valid finishing tick.
    FinishTicks = -1;
    NewBest = false;
}

// Returns how many creatures the event removed: going from 5 to 3 gives 2. A restart counts the
// new world afresh and returns 0.
int TPlayStatus::AfterEvent(const TGameEvent& event) {
    if (event.Kind == TEventKind::Restart) {
        Start();
        return 0;
    }
    const int before = LeftNow;
    // The test below needs Total above 0, so a world without creatures does not count as finished,
    // and FinishTicks below 0, so later events cannot move the finish.
    LeftNow = CountCreatures();
    // Only a click removes creatures, and clicks come between ticks: the finish is exact.
    if (LeftNow == 0 && Total > 0 && FinishTicks < 0)
        FinishTicks = FrameCount;
    return before > LeftNow ? before - LeftNow : 0;
}

int32_t TPlayStatus::PlayedTicks() const {
    return Finished() ? FinishTicks : FrameCount;
}

std::string SecondsText(int32_t ticks) {
    // Widened before the multiplication, so large tick counts do not overflow 32 bits. Hundredths
    // are cut off, not rounded: 12345 ms reads "12.34".
    const int64_t ms = static_cast<int64_t>(ticks) * TickMilliseconds;
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(ms / 1000),
                  static_cast<long long>(ms % 1000 / 10));
    return text;
}

// The buffers are passed as references to arrays, so sizeof gives their full capacity; with plain
// pointers it would give the size of a pointer.
void ComposeStatus(const TPlayStatus& status, int32_t ticksShown, char (&first)[StatusLineCapacity],
                   char (&second)[StatusLineCapacity]) {
    // Once the game is finished the caller's tick count is ignored and the clock stands still.
    const int32_t shown = status.Finished() ? status.PlayedTicks() : ticksShown;
    std::snprintf(first, sizeof first, "Creatures left %d of %d   Time %s s", status.Left(),
                  status.Creatures(), SecondsText(shown).c_str());
    const char* const again = status.ByHand ? "   R: again" : "";
    // The order of the branches matters: a new best is announced before the stored best is looked
    // at, and a negative BestTicks means there is none to show.
    if (!status.Finished())
        std::snprintf(second, sizeof second, "%s",
                      status.ByHand ? "Click the creatures away   R starts anew"
                                    : "A recorded or scripted game   Esc ends it");
    else if (status.NewBest)
        std::snprintf(second, sizeof second, "All gone in %s s, a best time!%s",
                      SecondsText(status.PlayedTicks()).c_str(), again);
    else if (status.BestTicks >= 0)
        std::snprintf(second, sizeof second, "All gone in %s s   Best %s s%s",
                      SecondsText(status.PlayedTicks()).c_str(),
                      SecondsText(status.BestTicks).c_str(), again);
    else
        std::snprintf(second, sizeof second, "All gone in %s s%s",
                      SecondsText(status.PlayedTicks()).c_str(), again);
}

std::string SummaryLine(const TPlayStatus& status) {
    return "creatures left " + std::to_string(status.Left()) + " of " +
           std::to_string(status.Creatures()) + ", time " + SecondsText(status.PlayedTicks()) +
           " s, finished " + (status.Finished() ? "yes" : "no");
}

} // namespace mirt
