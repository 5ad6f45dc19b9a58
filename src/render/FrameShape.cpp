// Working out a frame's shape from a detail and an aspect.
#include "render/FrameShape.h"

#include <algorithm>
#include <cstdint>

namespace mirt {

bool AspectAllowed(int aspectWidth, int aspectHeight) {
    if (aspectWidth < 1 || aspectHeight < 1 || aspectWidth > MaxAspectTerm ||
        aspectHeight > MaxAspectTerm)
        return false;
    return aspectWidth <= MaxAspect * aspectHeight && aspectHeight <= MaxAspect * aspectWidth;
}

TFrameShape ShapeFor(int detail, int aspectWidth, int aspectHeight) {
    TFrameShape shape;
    shape.Detail = std::clamp(detail, 1, MaxDetail);
    if (aspectWidth <= 0 || aspectHeight <= 0)
        return shape;
    // Width (640 + 16 k) * N against 380 * N * W / H: N drops out, so every detail takes the same
    // k, and in whole numbers: (640 + 16 k) * H against 380 * W.
    const int64_t want = int64_t{FrameHeight} * aspectWidth;
    const int64_t have = int64_t{FrameWidth} * aspectHeight;
    const int64_t step = int64_t{2 * SideStep} * aspectHeight;
    int64_t k = 0;
    if (want > have)
        k = (want - have + step - 1) / step; // at least as wide
    else if (want < have)
        k = -((have - want + step - 1) / step); // at most as wide
    const int64_t least = (MinFrameColumns - FrameWidth) / (2 * SideStep);
    const int64_t most = (MaxFrameColumns / shape.Detail - FrameWidth) / (2 * SideStep);
    k = std::clamp(k, least, most);
    shape.SideColumns = static_cast<int>(k) * SideStep * shape.Detail;
    return shape;
}

} // namespace mirt
