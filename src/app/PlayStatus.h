// The frame around the game: the creatures left, the time played, the finish, the best time,
// and the text the window shows and --summary prints. Reads the world, never writes it.
#pragma once

#include <cstdint>
#include <string>

#include "app/Tick.h"

namespace mirt {

struct TGameEvent;

// The time played counts ticks (app/Tick.h), which run only while the window is active, so it
// stands still with the world.
// Room for one line of the status, its terminating zero included.
constexpr int StatusLineCapacity = 64;

// The creatures still in the world: the active actors other than the player.
int CountCreatures();

class TPlayStatus {
public:
    // After the setup and after each restart: the creatures now are the game's full count,
    // and the clock (the world's tick count) starts again from zero.
    void Start();
    // After every event the form received: a restart starts anew; otherwise the creatures are
    // counted again, and the last one gone finishes the game at the ticks run so far. Returns
    // how many creatures the event removed.
    int AfterEvent(const TGameEvent& event);

    int Creatures() const { return Total; }
    int Left() const { return LeftNow; }
    bool Finished() const { return FinishTicks >= 0; }
    // The ticks of the finish once finished, else the ticks run since the (re)start.
    int32_t PlayedTicks() const;

    // The best finish on this world before the current one, in ticks, and whether the current
    // one beat it; set by the caller that keeps the best times (-1: none known).
    int32_t BestTicks = -1;
    bool NewBest = false;
    // False for a replay or a script, which R does not restart: the status says so.
    bool ByHand = true;

private:
    int Total = 0;
    int LeftNow = 0;
    int32_t FinishTicks = -1;
};

// Ticks as seconds with two decimals ("12.35"): a tick is a whole number of hundredths.
std::string SecondsText(int32_t ticks);

// The two lines of the status as they stand after `ticksShown` ticks (the window composes them
// just before a tick, for the frame that tick presents).
void ComposeStatus(const TPlayStatus& status, int32_t ticksShown, char (&first)[StatusLineCapacity],
                   char (&second)[StatusLineCapacity]);

// --summary: "creatures left N of 21, time T s, finished yes" (or "no").
std::string SummaryLine(const TPlayStatus& status);

} // namespace mirt
