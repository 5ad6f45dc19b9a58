// Applying, filtering and scheduling the events that drive the main window.
#include "app/GameEvents.h"

#include <algorithm>

#include "app/Form1.h"
#include "app/Recorder.h"
#include "platform/KeyCodes.h"
#include "world/World.h"

namespace mirt {

namespace {

// Feeds recorded, scripted and live events to the form through one path, so that equal schedules
// lead to equal worlds. ScheduleFromScript turns parsed keys and clicks into one list sorted by
// tick. DispatchGameEvent writes an event to the recorder, if there is one and the event has an
// effect, and then lets ApplyGameEvent call the handler. The tests for an effect read the shared
// KeyState, so they have to run before the handler changes it.
constexpr uint16_t FirstIgnoredKey = 255; // the handlers touch KeyState only below this code

// Where an event stands among the events of its tick in a scripted run.
enum class TScriptPlace : uint8_t { Start, Click, Restart, Release, Press };

// An event with its sort keys: the tick inside Event, then Place, then Order.
struct TPlacedEvent {
    TScriptPlace Place;
    TGameEvent Event;
    size_t Order = 0; // keeps the given order among equals
};

} // namespace

void ApplyGameEvent(TForm1& form, const TGameEvent& event) {
    // The key handlers take a non-const reference, so they get a copy and the event stays
    // unchanged.
    uint16_t key = event.Key;
    switch (event.Kind) {
    case TEventKind::KeyDown:
        form.FormKeyDown(key);
        break;
    case TEventKind::KeyUp:
        form.FormKeyUp(key);
        break;
    case TEventKind::Click:
        form.FormMouseDown(event.X, event.Y);
        break;
    case TEventKind::Activate:
        form.FormActivate();
        break;
    case TEventKind::Deactivate:
        form.FormDeactivate();
        break;
    case TEventKind::Close:
        // Only sets the flag; unlike Escape in FormKeyDown, it does not ask the host to close the
        // window.
        form.Closed = true;
        break;
    case TEventKind::Render:
        form.Button2Click();
        break;
    case TEventKind::Restart:
        form.FormRestart();
        break;
    }
}

bool EventChangesWorld(const TGameEvent& event) {
    switch (event.Kind) {
    case TEventKind::KeyDown:
        // Escape counts even when already held, because FormKeyDown closes the window on each one.
        // Any other key counts only on its first key-down.
        return event.Key == VkEscape || (event.Key < FirstIgnoredKey && KeyState[event.Key] == 0);
    case TEventKind::KeyUp:
        return event.Key < FirstIgnoredKey && KeyState[event.Key] != 0;
    default:
        return true;
    }
}

bool PressStartsRestart(const TGameEvent& event) {
    // EventChangesWorld is false while the key is held, so holding R down gives one restart and
    // not one per repeat.
    return event.Kind == TEventKind::KeyDown && (event.Key == VkR || event.Key == VkEnter) &&
           EventChangesWorld(event);
}

void DispatchGameEvent(TForm1& form, const TGameEvent& event, TRecorder* recorder) {
    // Asked before the event is applied: afterwards KeyState would already hold the key and a
    // fresh press would look like a repeat.
    if (recorder != nullptr && EventChangesWorld(event))
        recorder->Write(event);
    ApplyGameEvent(form, event);
}

TEventSchedule ScheduleFromScript(const std::vector<TScriptedKey>& keys,
                                  const std::vector<TScriptedClick>& clicks, int32_t ticks) {
    std::vector<TPlacedEvent> placed;
    placed.push_back({TScriptPlace::Start, {0, TEventKind::Activate}});
    if (ticks == 0)
        placed.push_back({TScriptPlace::Start, {0, TEventKind::Render}});
    for (const TScriptedClick& click : clicks)
        if (click.Tick < ticks)
            placed.push_back(
                {TScriptPlace::Click, {click.Tick + 1, TEventKind::Click, 0, click.X, click.Y}});
    for (const TScriptedKey& key : keys)
        if (key.Restart && key.From <= ticks)
            placed.push_back({TScriptPlace::Restart, {key.From, TEventKind::Restart}});
    // A release due after the end is left out, so such a key is still held when the run finishes.
    for (const TScriptedKey& key : keys)
        if (!key.Restart && key.To <= ticks)
            placed.push_back({TScriptPlace::Release, {key.To, TEventKind::KeyUp, key.Key}});
    for (const TScriptedKey& key : keys)
        if (!key.Restart && key.From <= ticks)
            placed.push_back({TScriptPlace::Press, {key.From, TEventKind::KeyDown, key.Key}});
    // The order as the last key rather than std::stable_sort, whose scratch buffer comes from
    // the nothrow operator new, which the allocation-counting tests do not replace.
    for (size_t i = 0; i < placed.size(); ++i)
        placed[i].Order = i;
    // Place compares in the order of its enumerators. With Up@0-5,Up@5-8 the release at tick 5
    // therefore comes before the press, and the key is down for ticks 5 to 7; the other way round
    // it would end up released.
    std::sort(placed.begin(), placed.end(), [](const TPlacedEvent& a, const TPlacedEvent& b) {
        if (a.Event.Tick != b.Event.Tick)
            return a.Event.Tick < b.Event.Tick;
        if (a.Place != b.Place)
            return a.Place < b.Place;
        return a.Order < b.Order;
    });

    TEventSchedule schedule;
    schedule.EndTick = ticks;
    schedule.Events.reserve(placed.size());
    for (const TPlacedEvent& p : placed)
        schedule.Events.push_back(p.Event);
    return schedule;
}

} // namespace mirt
