// The events that change the world between ticks, and a run's schedule of them.
//
// A game is its events: what the window's handlers received and when. The same schedule
// comes from a record file (--replay), from --keys and --click, or is written while a game
// is played (--record); fed to the form between the same ticks it gives the same world.
#pragma once

#include <cstdint>
#include <vector>

#include "app/InputScript.h"

namespace mirt {

class TForm1;
class TRecorder;

enum class TEventKind : uint8_t {
    KeyDown,    // FormKeyDown(Key)
    KeyUp,      // FormKeyUp(Key)
    Click,      // FormMouseDown(X, Y), in frame coordinates
    Activate,   // FormActivate: the window got the focus
    Deactivate, // FormDeactivate: the window lost it
    Close,      // the window's close button
    Render,     // Button2Click: one frame drawn without a tick
    Restart,    // FormRestart: the game set up anew (R, Enter or the pad's Start, pressed)
};

struct TGameEvent {
    // The event comes after Tick ticks have run, before the tick numbered Tick (from 0).
    int32_t Tick = 0;
    TEventKind Kind = TEventKind::KeyDown;
    uint16_t Key = 0;     // KeyDown, KeyUp: virtual-key code
    int32_t X = 0, Y = 0; // Click
};

// Events in the order they happen (their ticks never decrease). A run applies the events of
// tick t, then runs tick t, until the events of EndTick have been applied.
struct TEventSchedule {
    std::vector<TGameEvent> Events;
    int32_t EndTick = 0;
};

// Calls the form's handler for the event.
void ApplyGameEvent(TForm1& form, const TGameEvent& event);

// False for an event the form would take without any effect (a key-down of a key already
// held, a release of a key not held, a code from 255 on), which a record leaves out. Asked
// before the event is applied.
bool EventChangesWorld(const TGameEvent& event);

// True for a fresh press (not a repeat) of R or Enter, the keys that restart a game played in
// a window; the window then follows the key-down with a restart. The key-down itself stays an
// ordinary key, so a record that holds "down R" replays as it did before restarts existed.
// Asked before the event is applied.
bool PressStartsRestart(const TGameEvent& event);

// Applies the event and, when a recorder is given and the event changes anything, writes it
// there first, so a run that is killed in the handler keeps the line.
void DispatchGameEvent(TForm1& form, const TGameEvent& event, TRecorder* recorder);

// The schedule of a scripted run of `ticks` ticks: the window is activated before tick 0
// (and a frame drawn there when no tick runs); before each tick come the clicks due after the
// previous tick (in the order given), then the scripted restarts, then the releases, then the
// presses, each in script order.
TEventSchedule ScheduleFromScript(const std::vector<TScriptedKey>& keys,
                                  const std::vector<TScriptedClick>& clicks, int32_t ticks);

} // namespace mirt
