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

} // namespace mirt
