// How smoothly a generated height map joins across its wrap edges, against its inside.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "assetgen/AssetGen.h"

namespace mirt {

// Mean absolute difference between map neighbours across the wrap edges and inside.
struct TSeam {
    double Edge, Inside;
};

inline TSeam MeasureSeam(const std::vector<uint8_t>& h) {
    auto at = [&](int x, int y) { return static_cast<int>(h[y * MapSize + x]); };
    double edge = 0, inside = 0;
    for (int i = 0; i < MapSize; ++i) {
        edge += std::abs(at(MapSize - 1, i) - at(0, i)) + std::abs(at(i, MapSize - 1) - at(i, 0));
        for (int j = 1; j < MapSize; ++j)
            inside += std::abs(at(j - 1, i) - at(j, i)) + std::abs(at(i, j - 1) - at(i, j));
    }
    return {edge / (2 * MapSize), inside / (2 * MapSize * (MapSize - 1))};
}

} // namespace mirt
