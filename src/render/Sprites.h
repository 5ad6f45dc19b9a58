// Billboard sprites: projection from the camera and scaled, clipped, depth-tested drawing.
#pragma once

#include "world/Pools.h"

namespace mirt {

// Writes ScreenX, ScreenY, ScreenSize and Depth of `sprite` from its map position and the camera.
// Below camera depth 0.0015 (behind or too close) only ScreenX changes, to -1000. Depth is on the
// terrain caster's scale, from row 0 of DistanceTable; it keeps its value beyond the last entry.
void ProjectSprite(TSprite& sprite);

// Projects the sprite, then draws its image scaled to ScreenSize (2 to 380 pixels) into
// FrameBuffer and DepthBuffer, each pixel only where the sprite is strictly nearer than what is
// there. Runs after the terrain strips of the frame. A sprite without an image is projected but
// not drawn (computer actors get theirs on their first motion step).
void DrawSprite(TSprite& sprite);

struct TShapedTarget;

// A sprite's place in a frame of another shape (StripTarget.h), `Detail` times larger and placed
// from the target's central column, where DrawSprite would draw it. Worked out before the frame's
// column blocks are cast, so that each block draws the sprite's columns within it after its
// terrain: each pixel then sees the same terrain and earlier sprites as if the sprites were drawn
// after the whole terrain, in slot order, and the blocks share the work out.
struct TShapedSprite {
    const TSpriteImage* Image;
    const uint16_t* Fogged; // the sprite's fog level's table; null at level 0, the identity
    int32_t Top, Size;      // the sprite's square, from row Top, Size rows and columns
    int32_t First, Last;    // the frame columns drawn
    float Step;             // picture pixels per frame pixel
    uint8_t Depth;
    // The picture column of each drawn frame column from First on. Its columns are stepped from
    // the central frame's left edge as DrawSprite steps them, and those left of it from the
    // frame's own edge, so that at detail 1 the central columns are DrawSprite's bit for bit.
    const uint8_t* Columns;
};

// Projects the sprite (its screen places are then the exact frame's, as DrawSprite leaves them)
// and where it is drawn in `target`, fills `place`, with its picture columns in `columns` (room
// for target.Stride), and returns true.
bool PlaceShapedSprite(TSprite& sprite, const TShapedTarget& target, TShapedSprite& place,
                       uint8_t* columns);

// Draws the placed sprite's pixels in columns x0..x1 - 1, each only where the sprite is strictly
// nearer than what is there.
void DrawShapedSpriteColumns(const TShapedSprite& place, const TShapedTarget& target, int32_t x0,
                             int32_t x1);

} // namespace mirt
