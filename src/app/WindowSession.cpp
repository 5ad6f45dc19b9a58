// The message loop's jobs, one method each.
#include "app/WindowSession.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app/BestTimes.h"
#include "app/GameEvents.h"
#include "app/Recorder.h"
#include "app/ScreenshotKey.h"
#include "app/WorldFingerprint.h"
#include "files/Errors.h"
#include "render/ShapedFrame.h"
#include "world/World.h"

namespace mirt {

namespace {

// Milliseconds on a clock finer than the window's, for the fraction of a tick a frame shows.
double PreciseMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// What the user may still do while a schedule plays: stop it.
bool StopsSchedule(const TGameEvent& event) {
    return event.Kind == TEventKind::Close ||
           (event.Kind == TEventKind::KeyDown && event.Key == VkEscape);
}

} // namespace

TWindowSession::TWindowSession(TWindowHost& window, const TWindowedRun& run)
    : Window(window), Run(run), WindowSettings(run.Window), Form1(window), Smooth(window, Form1) {}

void TWindowSession::Open() {
    Form1.FormCreate();
    if (WindowSettings.NoStatus)
        Window.HideStatus();
    PlayStatus.Start();
    PlayStatus.ByHand = Run.Schedule == nullptr;
    ShowStatus(FrameCount);
    Window.Show();
    Reshape();
    FramePeriod = 1000.0 / SmoothFrameCap(WindowSettings.Fps, Window.PresentsWithVsync(),
                                          Window.RefreshRate());
    if (WindowSettings.Smooth)
        Smooth.Start(false, PreciseMs());
    if (Run.Schedule)
        PlayScheduled();
}

bool TWindowSession::Step() {
    if (Form1.Closed)
        return false;
    TWindowEvent event;
    if (Window.WaitEvent(event, WaitTime())) {
        Handle(event);
    } else {
        RunDueTick();
        DrawFrameIfDue();
    }
    return !Form1.Closed;
}

void TWindowSession::Handle(const TWindowEvent& event) {
    TGameEvent game{TicksRun, TEventKind::KeyDown, event.Key, event.X, event.Y};
    switch (event.Kind) {
    case TWindowAction::None:
        return;
    case TWindowAction::Resized:
        return Reshape();
    case TWindowAction::ToggleFullscreen:
        return ToggleFullscreen();
    case TWindowAction::Screenshot:
        return SaveScreenshot();
    case TWindowAction::ToggleSmooth:
        return ToggleSmooth();
    case TWindowAction::StepDetail:
        return StepDetail(event.Detail);
    case TWindowAction::ToggleFill:
        return ToggleFill();
    case TWindowAction::Close:
        game.Kind = TEventKind::Close;
        break;
    case TWindowAction::KeyDown:
        game.Kind = TEventKind::KeyDown;
        break;
    case TWindowAction::KeyUp:
        game.Kind = TEventKind::KeyUp;
        break;
    case TWindowAction::Click:
        if (WindowSettings.Smooth)
            Smooth.MakeExactFrame(); // picking reads the last tick's exact frame
        game.Kind = TEventKind::Click;
        break;
    case TWindowAction::Activate:
        if (WindowSettings.Smooth)
            Smooth.Snap(); // a new focus starts from a tick
        game.Kind = TEventKind::Activate;
        break;
    case TWindowAction::Deactivate:
        game.Kind = TEventKind::Deactivate;
        break;
    }
    PassToGame(game);
}

// The frame's detail and width follow the window. A new shape shows the frame on screen redrawn
// in it at once (as F12 saves it), drawn from the world without touching what picking reads: a
// default frame is the exact one that the shape change has settled.
void TWindowSession::Reshape() {
    int width = 0, height = 0;
    Window.DrawableSize(width, height);
    Window.SetFill(WindowSettings.Frame.Fill);
    if (width <= 0 || height <= 0)
        return; // minimised: the shape waits for the window's return, and nothing shows
    const TFrameShape wanted = WindowFrameShape(WindowSettings.Frame, width, height);
    const bool changes = !(wanted == DrawnFrameShape());
    if (changes)
        SetFrameShape(wanted);
    if (!changes || !Window.ShowsFrame()) {
        Window.Refresh();
        return;
    }
    if (!wanted.IsDefault()) {
        TViewSnapshot view;
        TakeViewSnapshot(view);
        RenderDrawnView(view);
    }
    Form1.PresentFrame();
}

// F9 steps the detail on; the page's control names the one it wants.
void TWindowSession::StepDetail(int detail) {
    TFrameChoice& frame = WindowSettings.Frame;
    frame.Detail =
        detail >= 1 && detail <= MaxDetail ? detail : NextDetail(DrawnFrameShape().Detail);
    frame.AutoDetail = false;
    Reshape();
}

void TWindowSession::ToggleFill() {
    WindowSettings.Frame.Fill = !WindowSettings.Frame.Fill;
    Reshape();
}

void TWindowSession::ToggleSmooth() {
    WindowSettings.Smooth = !WindowSettings.Smooth;
    if (WindowSettings.Smooth)
        Smooth.Start(TicksRun > 0, PreciseMs());
    else
        Smooth.MakeExactFrame();
}

void TWindowSession::ToggleFullscreen() {
    Window.SetFullscreen(!Window.IsFullscreen());
    WindowSettings.Fullscreen = Window.IsFullscreen();
}

// F12: the frame on screen into a new file; a failure is a warning, the game goes on.
void TWindowSession::SaveScreenshot() {
    if (!Window.ShowsFrame()) {
        std::fprintf(stderr, "mirt: no frame on screen yet, no screenshot saved\n");
        return;
    }
    try {
        std::printf("%s\n",
                    mirt::SaveScreenshot(WindowSettings.ScreenshotDir, std::time(nullptr)).c_str());
        std::fflush(stdout);
    } catch (const EPlatformError& error) {
        std::fprintf(stderr, "mirt: %s\n", error.what());
    }
}

void TWindowSession::PassToGame(const TGameEvent& event) {
    if (Run.Schedule && !StopsSchedule(event))
        return;
    // Asked before the key-down is applied: a fresh press, not a repeat.
    const bool restarts = !Run.Schedule && PressStartsRestart(event);
    Dispatch(event);
    if (restarts && !Form1.Closed)
        Dispatch(TGameEvent{TicksRun, TEventKind::Restart});
}

// Every event goes through here: recorded, applied, then the status follows it.
void TWindowSession::Dispatch(const TGameEvent& event) {
    const bool wasFinished = PlayStatus.Finished();
    DispatchGameEvent(Form1, event, Run.Recorder);
    // A restart leaves the frame buffers as at program start, which picking reads until the
    // next tick, so the blend starts again from the new world at that tick.
    if (WindowSettings.Smooth && event.Kind == TEventKind::Restart)
        Smooth.Start(false, PreciseMs());
    const int removed = PlayStatus.AfterEvent(event);
    if (removed == 0 && event.Kind != TEventKind::Restart)
        return;
    if (removed > 0 && event.Kind == TEventKind::Click)
        Window.MarkClick(event.X, event.Y);
    if (PlayStatus.Finished() && !wasFinished && !Run.Schedule)
        KeepBestTime();
    ShowStatus(FrameCount);
    Window.Refresh();
}

// The schedule's events up to the ticks run, and its end after those of its end tick.
void TWindowSession::PlayScheduled() {
    const TEventSchedule& schedule = *Run.Schedule;
    while (NextScheduled < schedule.Events.size() &&
           schedule.Events[NextScheduled].Tick <= TicksRun && !Form1.Closed) {
        const TGameEvent& event = schedule.Events[NextScheduled++];
        if (WindowSettings.Smooth && event.Kind == TEventKind::Click)
            Smooth.MakeExactFrame();
        Dispatch(event);
    }
    if (TicksRun >= schedule.EndTick)
        Form1.Closed = true;
}

// Until the next tick or, with smooth motion, the next frame.
int TWindowSession::WaitTime() {
    int wait =
        TimeToTick(Clock, Form1.Timer1.Enabled, Form1.Timer1.Interval, Window.Milliseconds());
    if (WindowSettings.Smooth && Smooth.WantsFrame())
        wait = SoonerWait(wait, TimeUntil(NextFrame, PreciseMs()));
    return wait;
}

void TWindowSession::RunDueTick() {
    if (!TickDue(Clock, Form1.Timer1.Enabled, Window.Milliseconds()))
        return;
    RunTick();
    TickRan(Clock, Form1.Timer1.Interval, Window.Milliseconds());
}

void TWindowSession::RunTick() {
    ShowStatus(FrameCount + 1); // the time the tick's frame shows
    if (WindowSettings.Smooth) {
        // Dated when it was due, not when it ran: the timer's own jitter stays off the screen.
        const double dueAt = PreciseMs() - static_cast<double>(Window.Milliseconds() - Clock.Due);
        Form1.TickWithoutFrame(); // the same world; the frames come from the presenter
        Smooth.TickDone(dueAt, Form1.Timer1.Interval);
    } else {
        Form1.Timer1Timer();
    }
    ++TicksRun;
    if (Run.Schedule)
        PlayScheduled();
}

void TWindowSession::DrawFrameIfDue() {
    if (!WindowSettings.Smooth || !Smooth.WantsFrame())
        return;
    const double now = PreciseMs();
    if (now < NextFrame)
        return;
    Smooth.DrawFrame(now, NextFrame, FramePeriod);
    NextFrame = NextFrameDue(NextFrame, FramePeriod, now);
}

int TWindowSession::Finish() {
    if (WindowSettings.Smooth)
        Smooth.ShowLastTick(); // --screenshot writes the last tick's frame, as without it
    if (std::getenv("MIRT_FRAME_STATS") && Smooth.Stats().Frames > 0)
        Smooth.Stats().Print();
    int exitStatus = 0;
    if (Run.Recorder && !Run.Recorder->Finish(TicksRun)) {
        std::fprintf(stderr, "mirt: %s\n", Run.Recorder->Error().c_str());
        exitStatus = 1;
    }
    if (Run.AtClose && Run.AtClose(Form1) != 0)
        exitStatus = 1;
    if (Run.Summary)
        std::printf("%s\n", SummaryLine(PlayStatus).c_str());
    return exitStatus;
}

// The status as it stands after `ticksShown` ticks, for the window's next repaint.
void TWindowSession::ShowStatus(int32_t ticksShown) {
    char first[StatusLineCapacity], second[StatusLineCapacity];
    ComposeStatus(PlayStatus, ticksShown, first, second);
    Window.SetStatus(first, second);
}

// A finish of a game played by hand: its time against the best on this world, kept on disk.
void TWindowSession::KeepBestTime() {
    const int32_t before =
        RecordFinish(BestTimesPath(), WorldFingerprint(), PlayStatus.PlayedTicks());
    PlayStatus.BestTicks = before;
    PlayStatus.NewBest = before < 0 || PlayStatus.PlayedTicks() < before;
}

} // namespace mirt
