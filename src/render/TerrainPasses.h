// The two terrain passes that every frame casts, whatever its shape, and what all their strips
// share. The pass change and the far end are distances and sample indices, the same along a ray
// at any detail, so the exact frame (Frame.cpp) and the shaped frame (ShapedFrame.cpp) plan
// them alike.
#pragma once

#include <cstdint>

#include "world/World.h"

namespace mirt {

struct TTerrainPass {
    int32_t Shift;      // strips are 1 << Shift columns wide
    int32_t StartIndex; // first sample index of every strip
};

constexpr TTerrainPass TerrainPasses[] = {{2, 0}, {1, 40}}; // near, then far
constexpr int32_t TerrainPassCount = 2;
// The width of the column blocks in which the frames are cast (see Frame.cpp).
constexpr int32_t TerrainBlockColumns = 32;

// What every strip of a frame takes alike: where each pass ends, and where the rays start.
struct TStripCommon {
    float DistanceLimit[TerrainPassCount];
    float OriginX;
    float OriginY;
};

// The common part for the frame about to be cast, from the camera.
inline TStripCommon PlanStripCommon() {
    constexpr int NearLimitIndex = 38; // the near pass ends past DistanceTable[0][38]
    constexpr float FarDistanceLimit = 100.0f;
    return {{DistanceTable[0][NearLimitIndex], FarDistanceLimit}, CameraX, CameraY};
}

} // namespace mirt
