// Picking: where a click on the 640 x 380 frame removes a creature, read from the depth codes
// and billboard places of the last exact frame. The form's clicks, the page's hooks and the
// tests that click all ask here.
#pragma once

#include "world/Pools.h"

namespace mirt {

// Whether a click on frame pixel (x, y) picks the billboard: the pixel lies in the frame,
// strictly inside the billboard's square, and shows the billboard's own depth code.
bool PicksBillboard(const TSprite& sprite, int x, int y);

// The first pixel, row by row, where a click picks the billboard; false when none of it shows.
bool BillboardPixel(const TSprite& sprite, int& x, int& y);

// Which creature FindCreaturePixel takes when several show: the first by actor slot, or the
// one with the largest billboard (the first of equals), where a click has the most room.
enum class TPickOrder { FirstSlot, Largest };

// A creature that shows in the frame, and the pixel of it that BillboardPixel gives; false when
// none is in sight. It reads the frame that a click reads: the exact frame is made first where
// a frame of another shape was drawn.
bool FindCreaturePixel(int& x, int& y, TPickOrder order = TPickOrder::FirstSlot);

// Whether a click on frame pixel (x, y) would remove a creature, from the same frame.
bool PicksCreatureAt(int x, int y);

} // namespace mirt
