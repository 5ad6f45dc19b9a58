// Copying a block's strip tile (StripTarget.h) into the exact frame.
#pragma once

#include <cstdint>

#include "render/StripTarget.h"

namespace mirt {

// The highest ColumnTop (the lowest row) among the block's columns from `first`: every row from
// it down has terrain in each of them.
int32_t LowestTop(int32_t first);

// Copies into FrameBuffer and DepthBuffer what the strips of the block from column `first` drew
// into the tile this frame: each pair of columns from its ColumnTop down to the bottom row.
// Leaves every other row as it is.
void CopyStripTile(const TStripTile& tile, int32_t first);

} // namespace mirt
