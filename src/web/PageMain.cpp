// Entry of the web page: the game in the page's canvas, and the page told when the game ends.
#include <cstring>

#include <emscripten.h>

#include "app/Form1.h"
#include "app/Program.h"
#include "platform/SdlWindow.h"

namespace {

// The page's ?still address: the world set up and its start position drawn once, as the
// desktop program's --headless --ticks 0 draws it, and then no tick at all. Clicks and keys are
// still handled (Esc ends it), so the page can be checked against the desktop build's picture.
int ShowStartPosition() {
    using namespace mirt;
    TSdlWindow window;
    TForm1 form(window);
    if (!window.Create(form.Caption, form.Left, form.Top, form.Width, form.Height))
        return 1;
    form.FormCreate();
    window.Show();
    form.FormActivate(); // the window's place and size; the loop below never runs the timer
    form.Button2Click();
    while (!form.Closed) {
        TWindowEvent event;
        if (!window.WaitEvent(event, -1))
            continue;
        uint16_t key = event.Key;
        if (event.Kind == TWindowEvent::TKind::Close)
            form.Closed = true;
        else if (event.Kind == TWindowEvent::TKind::KeyDown)
            form.FormKeyDown(key);
        else if (event.Kind == TWindowEvent::TKind::KeyUp)
            form.FormKeyUp(key);
        else if (event.Kind == TWindowEvent::TKind::MouseDown)
            form.FormMouseDown(event.X, event.Y);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool still = argc == 2 && std::strcmp(argv[1], "--still") == 0;
    const int status = still ? ShowStartPosition() : mirt::RunProgram(argc, argv);
    EM_ASM(
        {
            if (Module.onGameOver)
                Module.onGameOver($0);
        },
        status);
    return status;
}
