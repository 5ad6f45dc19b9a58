// Message loop: events one at a time on this thread, and the form's timer between them.
#include "app/WindowedRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "app/BestTimes.h"
#include "app/Form1.h"
#include "app/GameEvents.h"
#include "app/PlayStatus.h"
#include "app/Recorder.h"
#include "app/ScreenshotKey.h"
#include "app/SmoothPresenter.h"
#include "app/WorldFingerprint.h"
#include "files/Errors.h"
#include "platform/KeyCodes.h"
#include "platform/SdlWindow.h"
#include "platform/WindowView.h"
#include "render/ShapedFrame.h"
#include "world/World.h"

namespace mirt {

namespace {

// The form's event for a window event, dated by the ticks run so far; false for none.
bool ToGameEvent(const TWindowEvent& event, int32_t tick, TGameEvent& out) {
    out = TGameEvent{};
    out.Tick = tick;
    out.Key = event.Key;
    out.X = event.X;
    out.Y = event.Y;
    switch (event.Kind) {
    case TWindowEvent::TKind::Close:
        out.Kind = TEventKind::Close;
        return true;
    case TWindowEvent::TKind::KeyDown:
        out.Kind = TEventKind::KeyDown;
        return true;
    case TWindowEvent::TKind::KeyUp:
        out.Kind = TEventKind::KeyUp;
        return true;
    case TWindowEvent::TKind::MouseDown:
        out.Kind = TEventKind::Click;
        return true;
    case TWindowEvent::TKind::Activate:
        out.Kind = TEventKind::Activate;
        return true;
    case TWindowEvent::TKind::Deactivate:
        out.Kind = TEventKind::Deactivate;
        return true;
    case TWindowEvent::TKind::Screenshot: // the window's own keys: the game never sees them
    case TWindowEvent::TKind::ToggleSmooth:
    case TWindowEvent::TKind::StepDetail:
    case TWindowEvent::TKind::ToggleFill:
    case TWindowEvent::TKind::Resized:
    case TWindowEvent::TKind::None:
        break;
    }
    return false;
}

// What the user may still do while a schedule plays: stop it.
bool StopsSchedule(const TWindowEvent& event) {
    return event.Kind == TWindowEvent::TKind::Close ||
           (event.Kind == TWindowEvent::TKind::KeyDown && event.Key == VkEscape);
}

// F12: the frame on screen into a new file; a failure is a warning, the game goes on.
void SaveScreenshotKey(const TSdlWindow& window, const std::string& folder) {
    if (!window.ShowsFrame()) {
        std::fprintf(stderr, "mirt: no frame on screen yet, no screenshot saved\n");
        return;
    }
    try {
        std::printf("%s\n", SaveScreenshot(folder, std::time(nullptr)).c_str());
        std::fflush(stdout);
    } catch (const EPlatformError& error) {
        std::fprintf(stderr, "mirt: %s\n", error.what());
    }
}

// Milliseconds on a clock finer than the window's, for the fraction of a tick a frame shows.
double PreciseMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The status as it stands after `ticksShown` ticks, for the window's next repaint.
void ShowStatus(TSdlWindow& window, const TPlayStatus& status, int32_t ticksShown) {
    char first[StatusLineCapacity], second[StatusLineCapacity];
    ComposeStatus(status, ticksShown, first, second);
    window.SetStatus(first, second);
}

// A finish of a game played by hand: its time against the best on this world, kept on disk.
void KeepBestTime(TPlayStatus& status) {
    const int32_t before = RecordFinish(BestTimesPath(), WorldFingerprint(), status.PlayedTicks());
    status.BestTicks = before;
    status.NewBest = before < 0 || status.PlayedTicks() < before;
}

} // namespace

int SmoothFrameCap(int fps, bool vsync, int refreshRate) {
    if (fps > 0)
        return fps;
    if (vsync)
        return refreshRate > 0 ? 2 * refreshRate : 1000;
    return 60;
}

void DispatchWindowEvent(TForm1& form, const TWindowEvent& event) {
    TGameEvent gameEvent;
    if (ToGameEvent(event, 0, gameEvent))
        ApplyGameEvent(form, gameEvent);
}

int ParseScale(const std::string& text) {
    if (text == "auto")
        return ScaleAuto;
    if (text.size() == 1 && text[0] >= '0' + MinWindowScale && text[0] <= '0' + MaxWindowScale)
        return text[0] - '0';
    throw std::invalid_argument("--scale: '" + text +
                                "' is not a whole number from 1 to 8 or auto");
}

int RunWindowed(const TWindowedRun& run) {
    TSdlWindow window;
    TForm1 form(window);
    if (!window.Create(form.Caption, form.Left, form.Top, form.Width, form.Height,
                       TWindowMode{run.Window.Scale, run.Window.Fullscreen})) {
        std::fprintf(stderr, "mirt: %s: use --headless to run without a display\n",
                     window.Error().c_str());
        return 1;
    }
    form.FormCreate();
    if (run.Window.NoStatus)
        window.HideStatus();
    TPlayStatus status;
    status.Start();
    status.ByHand = run.Schedule == nullptr;
    ShowStatus(window, status, FrameCount);
    window.Show();

    // The frame's detail and width follow the window. A new shape shows the frame on screen
    // redrawn in it at once (as F12 saves it), drawn from the world without touching what
    // picking reads: a default frame is the exact one that the shape change has settled.
    TFrameChoice shapeChoice = run.Window.Frame;
    const auto reshape = [&] {
        int width = 0, height = 0;
        window.DrawableSize(width, height);
        window.SetFill(shapeChoice.Fill);
        if (width <= 0 || height <= 0)
            return; // minimised: the shape waits for the window's return, and nothing shows
        const TFrameShape wanted = WindowFrameShape(shapeChoice, width, height);
        const bool changes = !(wanted == DrawnFrameShape());
        if (changes)
            SetFrameShape(wanted);
        if (!changes || !window.ShowsFrame()) {
            window.Refresh();
            return;
        }
        if (!wanted.IsDefault()) {
            TViewSnapshot view;
            TakeViewSnapshot(view);
            RenderDrawnView(view);
        }
        form.PresentFrame();
    };
    reshape();

    TSmoothPresenter smooth(window, form);
    bool smoothOn = run.Window.Smooth;
    const double framePeriod =
        1000.0 / SmoothFrameCap(run.Window.Fps, window.PresentsWithVsync(), window.RefreshRate());
    double nextFrame = 0;
    if (smoothOn)
        smooth.Start(false, PreciseMs());

    // Ticks run so far: the date of every event the form receives.
    int32_t ticks = 0;
    // Every event goes through here: recorded, applied, then the status follows it.
    const auto dispatch = [&](const TGameEvent& event) {
        const bool wasFinished = status.Finished();
        DispatchGameEvent(form, event, run.Recorder);
        // A restart leaves the frame buffers as at program start, which picking reads until the
        // next tick, so the blend starts again from the new world at that tick.
        if (smoothOn && event.Kind == TEventKind::Restart)
            smooth.Start(false, PreciseMs());
        const int removed = status.AfterEvent(event);
        if (removed == 0 && event.Kind != TEventKind::Restart)
            return;
        if (removed > 0 && event.Kind == TEventKind::Click)
            window.MarkClick(event.X, event.Y);
        if (status.Finished() && !wasFinished && !run.Schedule)
            KeepBestTime(status);
        ShowStatus(window, status, FrameCount);
        window.Refresh();
    };
    size_t nextScheduled = 0;
    const auto playScheduled = [&] {
        const TEventSchedule& schedule = *run.Schedule;
        while (nextScheduled < schedule.Events.size() &&
               schedule.Events[nextScheduled].Tick <= ticks && !form.Closed) {
            const TGameEvent& event = schedule.Events[nextScheduled++];
            if (smoothOn && event.Kind == TEventKind::Click)
                smooth.MakeExactFrame();
            dispatch(event);
        }
        if (ticks >= schedule.EndTick)
            form.Closed = true;
    };
    if (run.Schedule)
        playScheduled();

    // The timer fires on this thread between events. A tick that overruns the interval
    // delays the next one; missed ticks are dropped, never queued.
    bool timerWasEnabled = false;
    uint64_t nextTick = 0;
    while (!form.Closed) {
        if (form.Timer1.Enabled && !timerWasEnabled)
            nextTick = TSdlWindow::Ticks() + form.Timer1.Interval;
        timerWasEnabled = form.Timer1.Enabled;

        int timeout = -1;
        if (form.Timer1.Enabled) {
            const uint64_t now = TSdlWindow::Ticks();
            timeout = now >= nextTick ? 0 : static_cast<int>(nextTick - now);
        }
        if (smoothOn && smooth.WantsFrame()) {
            const double wait = std::ceil(nextFrame - PreciseMs());
            const int untilFrame = wait > 0 ? static_cast<int>(wait) : 0;
            timeout = timeout < 0 ? untilFrame : std::min(timeout, untilFrame);
        }
        TWindowEvent event;
        if (window.WaitEvent(event, timeout)) {
            if (event.Kind == TWindowEvent::TKind::Screenshot)
                SaveScreenshotKey(window, run.Window.ScreenshotDir);
            if (event.Kind == TWindowEvent::TKind::StepDetail) {
                shapeChoice.Detail = event.Detail >= 1 && event.Detail <= MaxDetail
                                         ? event.Detail
                                         : NextDetail(DrawnFrameShape().Detail);
                shapeChoice.AutoDetail = false;
                reshape();
            }
            if (event.Kind == TWindowEvent::TKind::ToggleFill) {
                shapeChoice.Fill = !shapeChoice.Fill;
                reshape();
            }
            if (event.Kind == TWindowEvent::TKind::Resized)
                reshape();
            if (event.Kind == TWindowEvent::TKind::ToggleSmooth) {
                smoothOn = !smoothOn;
                if (smoothOn)
                    smooth.Start(ticks > 0, PreciseMs());
                else
                    smooth.MakeExactFrame();
            }
            // Picking reads the last tick's exact frame, and a new focus starts from a tick.
            if (smoothOn && event.Kind == TWindowEvent::TKind::MouseDown)
                smooth.MakeExactFrame();
            if (smoothOn && event.Kind == TWindowEvent::TKind::Activate)
                smooth.Snap();
            TGameEvent gameEvent;
            if ((!run.Schedule || StopsSchedule(event)) && ToGameEvent(event, ticks, gameEvent)) {
                // Asked before the key-down is applied: a fresh press, not a repeat.
                const bool restarts = !run.Schedule && PressStartsRestart(gameEvent);
                dispatch(gameEvent);
                if (restarts && !form.Closed)
                    dispatch(TGameEvent{ticks, TEventKind::Restart});
            }
            continue;
        }
        if (form.Timer1.Enabled && TSdlWindow::Ticks() >= nextTick) {
            ShowStatus(window, status, FrameCount + 1); // the time the tick's frame shows
            if (smoothOn) {
                // Dated when it was due, not when it ran: the timer's own jitter stays off
                // the screen.
                const double dueAt =
                    PreciseMs() - static_cast<double>(TSdlWindow::Ticks() - nextTick);
                form.TickWithoutFrame(); // the same world; the frames come from the presenter
                smooth.TickDone(dueAt, form.Timer1.Interval);
            } else {
                form.Timer1Timer();
            }
            ++ticks;
            if (run.Schedule)
                playScheduled();
            nextTick += form.Timer1.Interval;
            const uint64_t now = TSdlWindow::Ticks();
            if (nextTick < now)
                nextTick = now;
        }
        if (smoothOn && smooth.WantsFrame() && PreciseMs() >= nextFrame) {
            const double now = PreciseMs();
            smooth.DrawFrame(now, nextFrame, framePeriod);
            // Late by less than a period keeps the pace; later than that (after a pause) starts
            // it again from this frame.
            nextFrame = nextFrame + framePeriod < now ? now + framePeriod : nextFrame + framePeriod;
        }
    }
    if (smoothOn)
        smooth.ShowLastTick(); // --screenshot writes the last tick's frame, as without it
    if (std::getenv("MIRT_FRAME_STATS") && smooth.Stats().Frames > 0)
        smooth.Stats().Print();
    int exitStatus = 0;
    if (run.Recorder && !run.Recorder->Finish(ticks)) {
        std::fprintf(stderr, "mirt: %s\n", run.Recorder->Error().c_str());
        exitStatus = 1;
    }
    if (run.AtClose && run.AtClose(form) != 0)
        exitStatus = 1;
    if (run.Summary)
        std::printf("%s\n", SummaryLine(status).c_str());
    return exitStatus;
}

} // namespace mirt
