// Picking by depth code: a billboard is picked where its square covers the pixel and the pixel
// shows that billboard, not the terrain or another billboard in front of it.
#include "game/Picking.h"

#include <algorithm>

#include "render/ShapedFrame.h"
#include "world/World.h"

namespace mirt {

// The frame test comes first because x and y index DepthBuffer. The square leaves out its border:
// ScreenX 100 and ScreenSize 10 give h = 5 and columns 96 to 104.
bool PicksBillboard(const TSprite& sprite, int x, int y) {
    if (x < 0 || y < 0 || x >= FrameWidth || y >= FrameHeight)
        return false;
    const int h = sprite.ScreenSize / 2;
    return sprite.ScreenX - h < x && sprite.ScreenY - h < y && sprite.ScreenX + h > x &&
           sprite.ScreenY + h > y && sprite.Depth == DepthBuffer[y][x];
}

// Scans the square PicksBillboard accepts, clipped to the frame, row by row from the top. x and y
// are the loop counters, so they change even when the result is false.
bool BillboardPixel(const TSprite& sprite, int& x, int& y) {
    const int h = sprite.ScreenSize / 2;
    for (y = std::max(0, sprite.ScreenY - h + 1); y < std::min(FrameHeight, sprite.ScreenY + h);
         ++y)
        for (x = std::max(0, sprite.ScreenX - h + 1); x < std::min(FrameWidth, sprite.ScreenX + h);
             ++x)
            if (DepthBuffer[y][x] == sprite.Depth)
                return true;
    return false;
}

bool FindCreaturePixel(int& x, int& y, TPickOrder order) {
    MakeExactFrame();
    bool found = false;
    int foundSize = 0;
    for (int i = 0; i < ActorSlots; ++i) {
        const TActor& actor = Actors[i];
        if (!actor.Active || i == PlayerIndex || actor.SpriteIndex < 0)
            continue;
        const TSprite& sprite = Sprites[actor.SpriteIndex];
        // Only a strictly larger billboard is scanned, so of equal sizes the lower slot stays: 20,
        // 30, 30 gives the second.
        if (found && sprite.ScreenSize <= foundSize)
            continue;
        // Scratch values keep the caller's x and y untouched by a failed scan.
        int px = 0, py = 0;
        if (BillboardPixel(sprite, px, py)) {
            x = px;
            y = py;
            if (order == TPickOrder::FirstSlot)
                return true;
            found = true;
            foundSize = sprite.ScreenSize;
        }
    }
    return found;
}

// Passes over the same slots as FindCreaturePixel, so a pixel found there is picked here while the
// frame is unchanged.
bool PicksCreatureAt(int x, int y) {
    MakeExactFrame();
    for (int i = 0; i < ActorSlots; ++i) {
        const TActor& actor = Actors[i];
        if (actor.Active && i != PlayerIndex && actor.SpriteIndex >= 0 &&
            PicksBillboard(Sprites[actor.SpriteIndex], x, y))
            return true;
    }
    return false;
}

} // namespace mirt
