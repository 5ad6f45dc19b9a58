// The game in an SDL window: the window opened, then the session's loop until it closes.
#include "app/WindowedRun.h"

#include <cstdio>

#include "app/WindowSession.h"
#include "platform/SdlWindow.h"

namespace mirt {

int RunWindowed(const TWindowedRun& run) {
    TSdlWindow window;
    TWindowSession session(window, run);
    const TForm1& form = session.Form();
    if (!window.Create(form.Caption, form.Left, form.Top, form.Width, form.Height,
                       TWindowMode{run.Window.Scale, run.Window.Fullscreen})) {
        std::fprintf(stderr, "mirt: %s: use --headless to run without a display\n",
                     window.Error().c_str());
        return 1;
    }
    session.Open();
    while (session.Step()) {
    }
    return session.Finish();
}

} // namespace mirt
