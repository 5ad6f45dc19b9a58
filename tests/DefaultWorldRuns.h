// Scripted runs on the default world the build writes, for the tests that play one: the world
// set up in its folder, a pixel of a shown creature to click on, and a schedule with such clicks.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/Form1.h"
#include "app/GameEvents.h"
#include "app/HeadlessHost.h"
#include "app/InputScript.h"
#include "app/StateJson.h"
#include "game/Picking.h"
#include "world/World.h"

namespace mirt::testing_runs {

// Where two states first differ, with some text of each around it.
inline std::string FirstDifference(const std::string& a, const std::string& b) {
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const size_t from = at < 120 ? 0 : at - 120;
    return "at character " + std::to_string(at) + ":\n  " + a.substr(from, 200) + "\n  " +
           b.substr(from, 200);
}

// A world set up from the default world's files, in the folder the build writes it to.
using TDefaultWorld = TDefaultWorldGame;

inline int ActiveComputerActors() {
    int count = 0;
    for (int i = 0; i < ActorSlots; ++i)
        count += Actors[i].Active && i != PlayerIndex;
    return count;
}

// Plays the key script with every frame drawn, clicking on a shown actor after every 15th tick;
// returns the script's schedule with those clicks and one on the last frame, and in `hits` the
// actors the clicks removed.
inline TEventSchedule ScheduleWithHits(const char* script, int32_t ticks, int& hits) {
    TDefaultWorld world;
    const std::vector<TScriptedKey> keys = ParseKeyScript(script);
    const TEventSchedule plain = ScheduleFromScript(keys, {}, ticks);
    std::vector<TScriptedClick> clicks;
    size_t next = 0;
    for (int32_t tick = 0; tick < ticks; ++tick) {
        while (next < plain.Events.size() && plain.Events[next].Tick == tick)
            ApplyGameEvent(world.Form, plain.Events[next++]);
        world.Form.Timer1Timer();
        int x = 0, y = 0;
        if (tick % 15 == 9 && FindCreaturePixel(x, y)) {
            clicks.push_back({tick, x, y});
            world.Form.FormMouseDown(x, y);
        }
    }
    clicks.push_back({ticks - 1, 320, 250});
    hits = 21 - ActiveComputerActors();
    return ScheduleFromScript(keys, clicks, ticks);
}

} // namespace mirt::testing_runs
