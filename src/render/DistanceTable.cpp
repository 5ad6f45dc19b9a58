// Building the sample-distance table.
#include "render/DistanceTable.h"

#include <cmath>

#include "world/World.h"

namespace mirt {

void BuildDistanceTable(TUniformSource next) {
    // 1.024^3, 1.024^2.5, 1.024^2 and 1.024, each rounded to a float once.
    const float nearFactor = static_cast<float>(1.024 * 1.024 * 1.024);
    const float middleFactor = static_cast<float>(std::sqrt(1.024) * 1.048576);
    const float outerFactor = static_cast<float>(1.024 * 1.024);
    const float farFactor = static_cast<float>(1.024);
    for (float* row : DistanceTable) {
        row[0] = static_cast<float>(next() * 0.0003 + 0.005);
        for (int i = 0; i + 1 < DistanceSamples; ++i) {
            const float d = row[i];
            float factor = farFactor;
            if (d < 0.03)
                factor = nearFactor;
            else if (d < 0.08)
                factor = middleFactor;
            else if (d < 0.12)
                factor = outerFactor;
            row[i + 1] = d * factor; // exact product of two floats, rounded once to a float
        }
    }
}

} // namespace mirt
