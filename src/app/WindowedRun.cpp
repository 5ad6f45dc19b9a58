// Message loop: events one at a time on this thread, and the form's timer between them.
#include "app/WindowedRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "app/Form1.h"
#include "app/GameEvents.h"
#include "app/Recorder.h"
#include "app/ScreenshotKey.h"
#include "app/SmoothPresenter.h"
#include "platform/Errors.h"
#include "platform/SdlWindow.h"
#include "platform/WindowView.h"

namespace mirt {

namespace {

constexpr uint16_t VkEscape = 27;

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
        std::fprintf(stderr, "mirt: %s (use --headless to run without a display)\n",
                     window.Error().c_str());
        return 1;
    }
    form.FormCreate();
    window.Show();

    TSmoothPresenter smooth(window, form);
    bool smoothOn = run.Window.Smooth;
    const double framePeriod =
        1000.0 / SmoothFrameCap(run.Window.Fps, window.PresentsWithVsync(), window.RefreshRate());
    double nextFrame = 0;
    if (smoothOn)
        smooth.Start(false, PreciseMs());

    // Ticks run so far: the date of every event the form receives.
    int32_t ticks = 0;
    size_t nextScheduled = 0;
    const auto playScheduled = [&] {
        const TEventSchedule& schedule = *run.Schedule;
        while (nextScheduled < schedule.Events.size() &&
               schedule.Events[nextScheduled].Tick <= ticks && !form.Closed) {
            const TGameEvent& event = schedule.Events[nextScheduled++];
            if (smoothOn && event.Kind == TEventKind::Click)
                smooth.MakeExactFrame();
            DispatchGameEvent(form, event, run.Recorder);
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
            if ((!run.Schedule || StopsSchedule(event)) && ToGameEvent(event, ticks, gameEvent))
                DispatchGameEvent(form, gameEvent, run.Recorder);
            continue;
        }
        if (form.Timer1.Enabled && TSdlWindow::Ticks() >= nextTick) {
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
            smooth.DrawFrame(now);
            // Late by less than a period keeps the pace; later than that (after a pause) starts
            // it again from this frame.
            nextFrame = nextFrame + framePeriod < now ? now + framePeriod : nextFrame + framePeriod;
        }
    }
    if (smoothOn)
        smooth.MakeExactFrame(); // --screenshot writes the last tick's frame, as without it
    if (std::getenv("MIRT_FRAME_STATS") && smooth.Stats().Frames > 0)
        smooth.Stats().Print();
    int status = 0;
    if (run.Recorder && !run.Recorder->Finish(ticks)) {
        std::fprintf(stderr, "mirt: %s\n", run.Recorder->Error().c_str());
        status = 1;
    }
    if (run.AtClose && run.AtClose(form) != 0)
        status = 1;
    return status;
}

} // namespace mirt
