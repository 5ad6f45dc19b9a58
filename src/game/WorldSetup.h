// The world setup: assets, tables, the generator's seed, the player, the actors and the trees.
//
// It sits above the world state, the samplers, the renderer and the actors, and uses them all.
#pragma once

#include <string>

namespace mirt {

// The folder that holds Summer/ and CursorCross.cur; empty (the start value) means the working
// directory. Set once, before the setup runs.
void SetWorldFolder(const std::string& folder);

// The path of a world file, written with backslashes ("Summer\\ZMap.bmp"), in the world folder.
// With no world folder set it is the name itself.
std::string WorldFilePath(const std::string& name);

// The first of the six pictures that the setup reads and that the folder lacks, as a relative
// path with slashes ("Summer/ZMap.bmp"); empty when all are there. The cursor is left out: the
// program runs without it.
std::string FirstMissingWorldFile(const std::string& folder);

// Runs once at start, before the window is first shown. Reads the Summer/ folder of the world
// folder. Raises the loaders' EPlatformError on a missing or bad file; the steps after the
// failing one do not run.
void InitWorld();

// The part of the setup after the files: seeds the generator with 12, builds the distance
// table, creates the player, the computer-controlled actors and the trees on the loaded maps.
void PopulateWorld();

// Sets the game up anew on the loaded world, without reading a file: the world is then as
// InitWorld left it (the same seed, so the same game), but that the held keys stay held.
void RestartWorld();

} // namespace mirt
