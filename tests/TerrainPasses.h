// The terrain passes strip by strip with a given caster, and a copy of all they write: the
// reference frames that the fast, batched and threaded casters are held to.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "render/ColumnCaster.h"
#include "world/World.h"

namespace mirt {

using TCaster = void (*)(int32_t, const float*, float, float, float, int32_t, float, int32_t,
                         float);

// Both passes in screen order, as the frame renderer runs them, on the buffers as they are.
inline void CastStripPasses(TCaster cast) {
    const struct {
        int32_t Shift;
        int32_t StartIndex;
        float Limit;
    } passes[] = {{2, 0, DistanceTable[0][38]}, {1, 40, 100.0f}};
    for (const auto& pass : passes) {
        const float angleStep = static_cast<float>(-(1 << pass.Shift) * FieldOfView / 640.0);
        float linearAngle = static_cast<float>(FieldOfView / 2.0 + CameraHeading);
        for (int32_t k = 0; k < (FrameWidth >> pass.Shift); ++k) {
            const int32_t x = k << pass.Shift;
            const float ray = static_cast<float>(CameraHeading + std::atan((320 - x) * 2 / 640.0));
            cast(x, DistanceTable[k % DistanceRows], CameraX, CameraY, ray, pass.StartIndex,
                 pass.Limit, pass.Shift, linearAngle);
            linearAngle = static_cast<float>(linearAngle + static_cast<double>(angleStep));
        }
    }
}

// Everything the passes write. Keep one static: the frame buffers are too large for the stack.
struct TTerrainSnapshot {
    uint16_t Frame[FrameHeight][FrameWidth];
    uint8_t Depth[FrameHeight][FrameWidth];
    int32_t Top[FrameWidth];
    uint8_t Colour[FrameWidth];
    int32_t Fog[FrameWidth];
};

inline void TakeTerrainSnapshot(TTerrainSnapshot& s) {
    std::memcpy(s.Frame, FrameBuffer, sizeof FrameBuffer);
    std::memcpy(s.Depth, DepthBuffer, sizeof DepthBuffer);
    std::memcpy(s.Top, ColumnTop, sizeof ColumnTop);
    std::memcpy(s.Colour, ColumnColor, sizeof ColumnColor);
    std::memcpy(s.Fog, ColumnFog, sizeof ColumnFog);
}

} // namespace mirt
