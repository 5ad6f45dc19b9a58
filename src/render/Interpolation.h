// Smooth motion's core: snapshots of what a frame shows, their blend, and frames drawn from one.
//
// The world ticks 20 times a second; a display between two ticks shows a view blended from the
// snapshot taken after the previous tick and the one after the last. Only what the renderer
// reads is kept, and a view is drawn by lending its values to the world's render inputs for the
// length of one frame: the simulation, picking and the world state never see them.
#pragma once

#include <cstdint>

#include "world/World.h"

namespace mirt {

// What the renderer reads of one sprite slot.
struct TSpriteView {
    uint8_t Active;
    float X;
    float Y;
    float Z;
    float Size;
    const TSpriteImage* Image;
};

// What the renderer reads of the world, all SpriteSlots slots; nothing allocated.
struct TViewSnapshot {
    float FieldOfView;
    float CameraX;
    float CameraY;
    float CameraZ;
    float CameraHeading;
    TSpriteView Sprites[SpriteSlots];
};

// A camera or sprite that moves farther than this in one tick (in map units, the map being 1
// across; the fastest actor covers less than 0.002) has jumped: a restart, a teleport.
// Frames between such ticks show the later one as it is, not a sweep across the map.
constexpr float JumpDistance = 0.05f;

// The world's render inputs now.
void TakeViewSnapshot(TViewSnapshot& view);

// The view a fraction t of the way from `from` to `to` (t in 0..1): camera X, Y, height and
// heading (the shorter way round) and the positions and heights of sprites active in both,
// linearly; the field of view, the active flags, the sizes and the pictures are `from`'s, so
// discrete changes show when the display reaches the tick that made them. t = 0 gives `from`
// and t = 1 gives `to`, both exactly. A camera that jumped gives `to` whole; a sprite that
// jumped takes `to`'s slot.
void BlendViews(const TViewSnapshot& from, const TViewSnapshot& to, double t, TViewSnapshot& out);

// Lends the view to the world's render inputs (camera, field of view, sprite slots) after
// keeping what it replaces; RestoreWorldView puts back every byte of the camera, the projection
// scale and all sprite slots (their screen places too). The two always come in pairs.
void LendView(const TViewSnapshot& view);
void RestoreWorldView();

// Renders the frame of `view` into FrameBuffer and DepthBuffer, the world left as it was. The
// frame of a snapshot taken after a tick is bit for bit that tick's own frame.
void RenderView(const TViewSnapshot& view);

} // namespace mirt
