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

// DrawSprite into a frame of another shape, `Detail` times larger and placed from the target's
// central column, drawn where DrawSprite would draw it. The sprite's screen places are the exact
// frame's, as DrawSprite leaves them. Its columns are stepped from the central frame's left edge
// as DrawSprite steps them, and those left of it from the frame's own edge, so that at detail 1
// the central columns are DrawSprite's bit for bit.
void DrawShapedSprite(TSprite& sprite, const TShapedTarget& target);

} // namespace mirt
