// The drawn frame: the world's view in the shape that the player asked for (FrameShape.h).
//
// With the default shape the drawn frame is the world's exact frame itself, FrameBuffer and
// DepthBuffer, drawn by RenderFrameBuffer as always. With another shape it is a frame of its own,
// and the exact frame, which picking reads, is drawn only when a click needs it: from a snapshot
// of the view kept when the drawn frame was drawn, so that a click sees exactly what it would see
// had the exact frame been drawn then. Everything here runs on the world's thread.
#pragma once

#include <cstdint>

#include "render/FrameShape.h"
#include "render/Interpolation.h"

namespace mirt {

// Sets the shape of the frames drawn from now on (the default at program start). A new shape
// sizes the frame's buffers and tables once; no frame allocates. Call between frames only.
void SetFrameShape(const TFrameShape& shape);
const TFrameShape& DrawnFrameShape();

// The world setup has loaded pictures anew (the sky): tables made from them are made again
// before the next frame. The form calls it after every setup.
void FramePicturesChanged();

// The drawn frame's pixels (RGB565) and depth codes, DrawnFrameShape().Height() rows of Width()
// each; with the default shape, FrameBuffer and DepthBuffer.
const uint16_t* DrawnPixels();
const uint8_t* DrawnCodes();

// Draws the world's view into the drawn frame (ComputeProjectionScale first, as for
// RenderFrameBuffer). Leaves the sprites' screen places and ProjectionScale exactly as
// RenderFrameBuffer would; with a shape other than the default, FrameBuffer and DepthBuffer keep
// the frame before until MakeExactFrame.
void RenderDrawnFrame();

// Draws `view` into the drawn frame, the world left as it was (RenderView in the drawn shape).
void RenderDrawnView(const TViewSnapshot& view);

// Makes FrameBuffer and DepthBuffer the exact frame of the view that RenderDrawnFrame drew last,
// where they are not that already. Called before picking.
void MakeExactFrame();

// The world ticked without RenderDrawnFrame (smooth motion draws its own frames between the
// ticks, in any shape): FrameBuffer and DepthBuffer owe the exact frame of `view`, the tick's.
void OweExactFrame(const TViewSnapshot& view);

// A restart cleared the world's frame: the drawn frame is cleared too, and no exact frame is owed.
void ClearDrawnFrame();
// Whether the drawn frame is the cleared one of a restart: nothing drawn since.
bool DrawnFrameCleared();

// The drawing of a shaped frame, without the snapshot for picking that RenderDrawnFrame takes:
// the sky, fog colour, terrain and sprites, in blocks of columns shared among the terrain
// workers in use, each block drawing its own columns' sprites after its terrain (the frame is
// the same bit for bit with any number of them).
void DrawShapedFrame();

} // namespace mirt
