// Entry of the web page: the game in the page's canvas, the page told when the game ends, the
// page's smooth-motion switch, and the best times kept in the browser's storage between visits.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <SDL.h>
#include <emscripten.h>

#include "app/BestTimes.h"
#include "app/Form1.h"
#include "app/Program.h"
#include "app/WindowSession.h"
#include "platform/SdlWindow.h"

namespace {

// The page's ?still address: the world set up and its first tick run and drawn, the view a
// player gets first (the desktop program's --headless --ticks 1), and then no tick more. Clicks
// and keys are still handled, so the page can be checked against the desktop build's picture.
int ShowStartPosition() {
    using namespace mirt;
    TSdlWindow window;
    const TWindowedRun run;
    TWindowSession session(window, run);
    TForm1& form = session.Form();
    if (!window.Create(form.Caption, form.Left, form.Top, form.Width, form.Height))
        return 1;
    session.Open();
    form.FormActivate(); // the window's place and size; the loop below never runs the timer
    session.RunTick();
    while (!form.Closed) {
        TWindowEvent event;
        if (window.WaitEvent(event, -1))
            session.Handle(event);
    }
    return 0;
}

// The page's file system lives as long as the page: the best-times file is copied in from the
// browser's storage before the game starts (BestTimes.cpp copies it back after each write).
void RestoreBestTimes() {
    char* saved = reinterpret_cast<char*>(EM_ASM_INT({
        try {
            const text = localStorage.getItem('mirt-best-times');
            return text ? allocateUTF8(text) : 0;
        } catch (e) {
            return 0; // storage switched off: best times last as long as the page
        }
    }));
    if (!saved)
        return;
    const std::filesystem::path path = mirt::BestTimesPath();
    std::error_code error;
    if (!path.empty())
        std::filesystem::create_directories(path.parent_path(), error);
    if (!path.empty() && !error)
        std::ofstream(path, std::ios::binary) << saved;
    std::free(saved);
}

} // namespace

extern "C" {

// The page's switch: the same as F10 in the window, through the window's own event queue.
EMSCRIPTEN_KEEPALIVE void mirt_toggle_smooth() {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = SDLK_F10;
    event.key.keysym.scancode = SDL_SCANCODE_F10;
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    SDL_PushEvent(&event);
}

} // extern "C"

int main(int argc, char** argv) {
    RestoreBestTimes();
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
