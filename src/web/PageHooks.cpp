// Read-only views of the world for the page's scripts and its browser tests.
#include <string>

#include <emscripten.h>

#include "app/BestTimes.h"
#include "app/WorldFingerprint.h"
#include "game/Picking.h"
#include "render/ShapedFrame.h"
#include "world/World.h"

using namespace mirt;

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

// The detail the frame is drawn at, 1 to 4 (the page fits the canvas by it), and the drawn
// frame's size as width * 65536 + height.
EMSCRIPTEN_KEEPALIVE int mirt_detail() {
    return DrawnFrameShape().Detail;
}

EMSCRIPTEN_KEEPALIVE int mirt_frame_size() {
    return DrawnFrameShape().Width() * 65536 + DrawnFrameShape().Height();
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
    int x = 0, y = 0;
    return FindCreaturePixel(x, y, TPickOrder::Largest) ? y * 65536 + x : -1;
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
