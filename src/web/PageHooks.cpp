// Read-only views of the world for the page's scripts and its browser tests.
#include <string>

#include <emscripten.h>

#include "app/BestTimes.h"
#include "app/WorldFingerprint.h"
#include "world/World.h"

using namespace mirt;

namespace {

// The first pixel strictly inside the billboard's square (as picking tests it) that holds the
// billboard's own depth code, as y * 65536 + x; -1 when it is hidden or off the frame.
int OwnPixel(const TSprite& s) {
    const int h = s.ScreenSize / 2;
    for (int y = s.ScreenY - h + 1; y < s.ScreenY + h; ++y)
        for (int x = s.ScreenX - h + 1; x < s.ScreenX + h; ++x)
            if (x >= 0 && y >= 0 && x < FrameWidth && y < FrameHeight &&
                DepthBuffer[y][x] == s.Depth)
                return y * 65536 + x;
    return -1;
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int mirt_frame_count() {
    return static_cast<int>(FrameCount);
}

// The creatures still in the game: every active actor but the player.
EMSCRIPTEN_KEEPALIVE int mirt_creature_count() {
    int count = 0;
    for (int i = 0; i < ActorSlots; ++i)
        count += Actors[i].Active && i != PlayerIndex;
    return count;
}

EMSCRIPTEN_KEEPALIVE double mirt_camera_x() {
    return CameraX;
}

EMSCRIPTEN_KEEPALIVE double mirt_camera_y() {
    return CameraY;
}

// A frame pixel where a click would remove a creature, as y * 65536 + x, or -1 when none is in
// sight: a pixel inside a creature's billboard that shows the billboard itself, taken from the
// largest billboard in sight, so that a click lands on it with room to spare.
EMSCRIPTEN_KEEPALIVE int mirt_pick_point() {
    int best = -1, bestSize = 0;
    for (int i = 0; i < ActorSlots; ++i) {
        const TActor& actor = Actors[i];
        if (!actor.Active || i == PlayerIndex || actor.SpriteIndex < 0)
            continue;
        const TSprite& s = Sprites[actor.SpriteIndex];
        if (s.ScreenSize > bestSize) {
            if (const int point = OwnPixel(s); point >= 0) {
                best = point;
                bestSize = s.ScreenSize;
            }
        }
    }
    return best;
}

// The best finish kept for this world, in ticks; -1 for none.
EMSCRIPTEN_KEEPALIVE int mirt_best_ticks() {
    TBestTimes times;
    std::string warning;
    if (!ReadBestTimes(BestTimesPath(), times, warning))
        return -1;
    const auto best = times.find(WorldFingerprint());
    return best == times.end() ? -1 : static_cast<int>(best->second);
}

} // extern "C"
