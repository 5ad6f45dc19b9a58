// The page's own controls: its on-screen buttons press keys, its pause stops the world and its
// detail control sets the frame's detail, all through the window's event queue, so that the
// game takes them exactly as the keyboard's keys, a lost focus and F9, and a record of the
// page's game holds nothing the desktop cannot replay.
#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <emscripten.h>

#include "app/WindowedRun.h"
#include "game/Picking.h"
#include "platform/KeyCodes.h"
#include "platform/SdlWindow.h"
#include "render/FrameShape.h"
#include "world/FrameSize.h"
#include "world/World.h"

namespace {

// The SDL key of a virtual-key code the page's buttons press; 0 for any other.
SDL_Keycode SdlKeyOf(int vk) {
    switch (vk) {
    case mirt::VkLeft:
        return SDLK_LEFT;
    case mirt::VkUp:
        return SDLK_UP;
    case mirt::VkRight:
        return SDLK_RIGHT;
    case mirt::VkDown:
        return SDLK_DOWN;
    case mirt::VkR:
        return SDLK_r;
    default:
        return vk >= mirt::VkDigit1 && vk <= mirt::VkDigit3 ? SDLK_1 + (vk - mirt::VkDigit1) : 0;
    }
}

void PushKey(SDL_Keycode key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&event);
}

// The form's client area as activation places it: the window's size at detail 1.
constexpr int WindowWidth = mirt::FrameWidth, WindowHeight = 480;

// The game's window: the page has one, the first SDL numbers.
SDL_Window* GameWindow() {
    for (Uint32 id = 1; id < 8; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id))
            return window;
    return nullptr;
}

} // namespace

extern "C" {

// The window (the page's canvas) made big enough for a frame of `detail` at scale 1: whole
// steps of its designed 640 x 480, as few as the screen's density allows, so that every pixel of
// the frame reaches the canvas and the page scales the canvas to its frame box itself. Back to
// 640 x 480 for detail 1 (or a dense screen), where the window gets the focus, as activation
// places it.
EMSCRIPTEN_KEEPALIVE void mirt_hold_frame(int detail) {
    SDL_Window* window = GameWindow();
    if (!window || detail < 1 || detail > mirt::MaxDetail)
        return;
    const double density = std::max(1.0, emscripten_get_device_pixel_ratio());
    const int steps = std::max(1, static_cast<int>(std::ceil(detail / density - 1e-9)));
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (width != WindowWidth * steps || height != WindowHeight * steps)
        SDL_SetWindowSize(window, WindowWidth * steps, WindowHeight * steps);
}

// The page's detail control: the window made to hold the frame, then the frame drawn at
// `detail` from the next event on, as F9 steps it in the window.
EMSCRIPTEN_KEEPALIVE void mirt_set_detail(int detail) {
    if (detail < 1 || detail > mirt::MaxDetail)
        return;
    mirt_hold_frame(detail);
    mirt::TSdlWindow::PushDetailRequest(detail);
}

// A key of the on-screen controls pressed (down 1) or let go (down 0), by its virtual-key code:
// the arrows 37 to 40, the digits '1' to '3' and 'R'.
EMSCRIPTEN_KEEPALIVE void mirt_press(int vk, int down) {
    if (const SDL_Keycode key = SdlKeyOf(vk))
        PushKey(key, down != 0);
}

// The page's pause (1) and its end (0): the world stops as when the window loses the focus, and
// goes on as when it gets it back.
EMSCRIPTEN_KEEPALIVE void mirt_pause(int on) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = on ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&event);
}

// Whether the game holds a key down, by its virtual-key code: what the page's tests compare the
// on-screen controls with.
EMSCRIPTEN_KEEPALIVE int mirt_key_down(int vk) {
    return vk >= 0 && vk < mirt::KeyCodes ? mirt::KeyState[vk] : 0;
}

// Whether a click on frame pixel (x, y) would remove a creature, as the form's picking tests it:
// the page's tests look for a spot where a tap cannot miss.
EMSCRIPTEN_KEEPALIVE int mirt_picks_at(int x, int y) {
    return mirt::PicksCreatureAt(x, y) ? 1 : 0;
}

} // extern "C"
