// The page's own controls: its on-screen buttons press keys, and its pause stops the world, both
// through the window's event queue, so that the game takes them exactly as the keyboard's keys
// and a lost focus, and a record of the page's game holds nothing the desktop cannot replay.
#include <SDL.h>
#include <emscripten.h>

#include "world/World.h"

namespace {

// The SDL key of a virtual-key code the page's buttons press; 0 for any other.
SDL_Keycode SdlKeyOf(int vk) {
    switch (vk) {
    case 37:
        return SDLK_LEFT;
    case 38:
        return SDLK_UP;
    case 39:
        return SDLK_RIGHT;
    case 40:
        return SDLK_DOWN;
    case 'R':
        return SDLK_r;
    default:
        return vk >= '1' && vk <= '3' ? SDLK_1 + (vk - '1') : 0;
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

} // namespace

extern "C" {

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
    using namespace mirt;
    if (x < 0 || y < 0 || x >= FrameWidth || y >= FrameHeight)
        return 0;
    for (int i = 0; i < ActorSlots; ++i) {
        const TActor& actor = Actors[i];
        if (!actor.Active || i == PlayerIndex || actor.SpriteIndex < 0)
            continue;
        const TSprite& s = Sprites[actor.SpriteIndex];
        const int h = s.ScreenSize / 2;
        if (s.ScreenX - h < x && s.ScreenY - h < y && s.ScreenX + h > x && s.ScreenY + h > y &&
            s.Depth == DepthBuffer[y][x])
            return 1;
    }
    return 0;
}

} // extern "C"
