// Message loop: events one at a time on this thread, and the form's timer between them.
#include "app/WindowedRun.h"

#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "app/Form1.h"
#include "app/ScreenshotKey.h"
#include "platform/Errors.h"
#include "platform/SdlWindow.h"
#include "platform/WindowView.h"

namespace mirt {

void DispatchWindowEvent(TForm1& form, const TWindowEvent& event) {
    uint16_t key = event.Key;
    switch (event.Kind) {
    case TWindowEvent::TKind::Close:
        form.Closed = true;
        break;
    case TWindowEvent::TKind::KeyDown:
        form.FormKeyDown(key);
        break;
    case TWindowEvent::TKind::KeyUp:
        form.FormKeyUp(key);
        break;
    case TWindowEvent::TKind::MouseDown:
        form.FormMouseDown(event.X, event.Y);
        break;
    case TWindowEvent::TKind::Activate:
        form.FormActivate();
        break;
    case TWindowEvent::TKind::Deactivate:
        form.FormDeactivate();
        break;
    case TWindowEvent::TKind::Screenshot:
    case TWindowEvent::TKind::None:
        break;
    }
}

int ParseScale(const std::string& text) {
    if (text == "auto")
        return ScaleAuto;
    if (text.size() == 1 && text[0] >= '0' + MinWindowScale && text[0] <= '0' + MaxWindowScale)
        return text[0] - '0';
    throw std::invalid_argument("--scale: '" + text +
                                "' is not a whole number from 1 to 8 or auto");
}

namespace {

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

} // namespace

int RunWindowed(const TWindowedOptions& options) {
    TSdlWindow window;
    TForm1 form(window);
    if (!window.Create(form.Caption, form.Left, form.Top, form.Width, form.Height,
                       TWindowMode{options.Scale, options.Fullscreen})) {
        std::fprintf(stderr, "mirt: %s (use --headless to run without a display)\n",
                     window.Error().c_str());
        return 1;
    }
    form.FormCreate();
    window.Show();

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
        TWindowEvent event;
        if (window.WaitEvent(event, timeout)) {
            if (event.Kind == TWindowEvent::TKind::Screenshot)
                SaveScreenshotKey(window, options.ScreenshotDir);
            DispatchWindowEvent(form, event);
            continue;
        }
        if (form.Timer1.Enabled && TSdlWindow::Ticks() >= nextTick) {
            form.Timer1Timer();
            nextTick += form.Timer1.Interval;
            const uint64_t now = TSdlWindow::Ticks();
            if (nextTick < now)
                nextTick = now;
        }
    }
    return 0;
}

} // namespace mirt
