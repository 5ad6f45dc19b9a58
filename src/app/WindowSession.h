// The game in a window: the message loop's state in one object, and each of the loop's jobs in
// one method. Events come one at a time on this thread, the form's timer runs between them.
//
//   Open                 the form set up and shown, the frame shaped to the window
//   Step                 wait for the next event, tick or frame; then one of:
//     Handle(event)        a window event through the one switch: the window's own actions,
//                          or the game's event (recorded, a restart after R or Enter, the status)
//     RunDueTick           the form's tick when it is due, and the schedule's events after it
//     DrawFrameIfDue       smooth motion's frame between the ticks
//   Finish               the recorder closed, the outputs written; the exit status
//
// No SDL here: the window is a TWindowHost, the SDL window or a test's scripted one.
#pragma once

#include <cstdint>

#include "app/Form1.h"
#include "app/PlayStatus.h"
#include "app/SmoothPresenter.h"
#include "app/TickClock.h"
#include "app/WindowSettings.h"
#include "app/WindowedRun.h"
#include "platform/WindowHost.h"

namespace mirt {

struct TGameEvent;

class TWindowSession {
public:
    // The run's settings become the session's own; `run` must outlive the session.
    TWindowSession(TWindowHost& window, const TWindowedRun& run);
    TWindowSession(const TWindowSession&) = delete;
    TWindowSession& operator=(const TWindowSession&) = delete;

    // Sets the form up in the window (created, not yet shown) and shows it, the status and
    // smooth motion started and the schedule's events before its first tick played.
    void Open();
    // One pass of the message loop: waits for the next event, due tick or due frame and
    // handles it. False once the form has closed.
    bool Step();
    // One window event as the player's window takes it.
    void Handle(const TWindowEvent& event);
    // One tick of the form's timer now, due or not, and the schedule's events after it.
    void RunTick();
    // After the form has closed: the last tick's frame shown, the recorder finished, the run's
    // AtClose called and the summary printed. Returns the exit status.
    int Finish();

    TForm1& Form() { return Form1; }
    const TWindowSettings& Settings() const { return WindowSettings; }
    const TPlayStatus& Status() const { return PlayStatus; }
    // Ticks run so far: the date of every event the form receives.
    int32_t Ticks() const { return TicksRun; }

private:
    void Reshape();
    void StepDetail(int detail);
    void ToggleFill();
    void ToggleSmooth();
    void ToggleFullscreen();
    void SaveScreenshot();
    // The game's event: handed on unless a schedule plays (which only Esc and Close stop).
    void PassToGame(const TGameEvent& event);
    void Dispatch(const TGameEvent& event);
    void PlayScheduled();
    int WaitTime();
    void RunDueTick();
    void DrawFrameIfDue();
    void ShowStatus(int32_t ticksShown);
    void KeepBestTime();

    TWindowHost& Window;
    const TWindowedRun& Run;
    TWindowSettings WindowSettings;
    TForm1 Form1;
    TPlayStatus PlayStatus;
    TSmoothPresenter Smooth;
    TTickClock Clock;
    double FramePeriod = 0, NextFrame = 0; // smooth motion's pace, in PreciseMs
    int32_t TicksRun = 0;
    size_t NextScheduled = 0;
};

} // namespace mirt
