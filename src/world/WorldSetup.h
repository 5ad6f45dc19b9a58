// The world setup: assets, tables, the generator's seed, the player, the actors and the trees.
#pragma once

namespace mirt {

// Runs once at start, before the window is first shown. Reads the Summer/ folder below the
// working directory. Raises the loaders' EPlatformError on a missing or bad file; the steps
// after the failing one do not run.
void InitWorld();

// The part of the setup after the files: seeds the generator with 12, builds the distance
// table, creates the player, the computer-controlled actors and the trees on the loaded maps.
void PopulateWorld();

} // namespace mirt
