// The terrain column caster: one vertical strip of terrain per call, front to back over a y-buffer.
#pragma once

#include <cstdint>

namespace mirt {

// Draws the strip of 2^PassShift columns starting at `Column` into FrameBuffer and DepthBuffer,
// walking the ray from (OriginX, OriginY) along RayAngle through the 256 distances of `Distances`
// (one DistanceTable row), starting at StartIndex (0 near, 40 far). The cast ends after the first
// handled sample beyond DistanceLimit or beyond 0.9. Reads and updates ColumnTop, ColumnColor and
// ColumnFog of the strip's columns: the near pass leaves its last drawn sample there and the far
// pass picks it up, so the far pass must run after the near pass of the same frame.
// PassShift is 2 in the near pass (4-pixel strips) and 1 in the far pass (2-pixel strips).
// LinearAngle is the angle that the renderer gives the strip; the fish-eye factor is
// 1 / cos(CameraHeading - LinearAngle). Touches nothing outside the strip's columns, so strips of
// different columns may be cast at the same time on different threads.
void CastColumn(int32_t Column, const float* Distances, float OriginX, float OriginY,
                float RayAngle, int32_t StartIndex, float DistanceLimit, int32_t PassShift,
                float LinearAngle);

struct TShapedTarget;

// CastColumn into a frame of another shape (StripTarget.h): the same cast with the target's
// buffers, row length, horizon row and projection scale. Column counts in the target's columns.
void CastShapedColumn(const TShapedTarget& Target, int32_t Column, const float* Distances,
                      float OriginX, float OriginY, float RayAngle, int32_t StartIndex,
                      float DistanceLimit, int32_t PassShift, float LinearAngle);

struct TTileTarget;

// CastColumn into a strip tile (StripTarget.h) instead of the frame: the same pixels and depth
// codes, for the tile's block of columns, and the same column state. Column counts in the frame's
// columns and lies in the tile's block.
void CastTileColumn(const TTileTarget& Target, int32_t Column, const float* Distances,
                    float OriginX, float OriginY, float RayAngle, int32_t StartIndex,
                    float DistanceLimit, int32_t PassShift, float LinearAngle);

// Sampling path of CastColumn. Where the processor has AVX2, CastColumn samples eight sample
// indices of a ray at once (the batched path), else one at a time (the scalar path); both give the
// same bits. Tests switch between them; switch only while no frame is being cast.
bool BatchedSamplingAvailable();
// Asks for the batched path (true) or the scalar path (false); returns whether the batched path
// is now in use, which it can only be where it is available.
bool UseBatchedSampling(bool batched);
bool BatchedSamplingInUse();

// The same strip, written plainly step by step, without the specialisations of CastColumn. Slower;
// tests hold CastColumn to it bit for bit.
void CastColumnPlain(int32_t Column, const float* Distances, float OriginX, float OriginY,
                     float RayAngle, int32_t StartIndex, float DistanceLimit, int32_t PassShift,
                     float LinearAngle);

} // namespace mirt
