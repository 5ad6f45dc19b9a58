// The frame renderer: projection scale, clear, sky, the two terrain passes and the sprites.
#pragma once

namespace mirt {

// ProjectionScale from FieldOfView: cot(FieldOfView / 2) * 320, stored as a float.
void ComputeProjectionScale();

// Renders the whole frame into FrameBuffer and DepthBuffer from the camera values:
// DrawBackgroundAndTerrain, DrawSprites. Allocates nothing.
void RenderFrameBuffer();

// The stages of a frame, apart for timing.
// Fills FrameBuffer with the sky down to the horizon and the fog colour below it, resets
// DepthBuffer and ColumnTop.
void BeginFrame();
// The near pass of 4-pixel strips, then the far pass of 2-pixel strips, in blocks of columns
// shared among the terrain workers in use (TerrainWorkers.h); the frame is the same bit for bit
// with any number of them.
void CastTerrain();
// BeginFrame and CastTerrain, the same frame bit for bit, as the renderer runs them: each column
// block's thread draws the sky, fog colour and depth reset of its own columns, down to where its
// terrain covers every column, with its terrain, so that each line of the frame is written about
// once and the background is shared out among the threads.
void DrawBackgroundAndTerrain();
// Every active sprite, in slot order.
void DrawSprites();

// What a frame leaves behind for the world without drawing it: ProjectionScale and the
// screen place and depth of every active sprite, exactly as RenderFrameBuffer would leave them.
// Picking reads these after a frame, and the sprites keep them, so a run that skips drawing a
// frame calls this instead.
void ProjectSprites();

// Copies SkyImage into rows 0..190 of FrameBuffer, scrolled by the heading.
void DrawSky(float heading);

// The sky column shown in frame column 0, in 0..639 for any heading.
int SkyOffset(float heading);

} // namespace mirt
