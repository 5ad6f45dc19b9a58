// The fog table: every RGB565 colour faded toward the fog colour in 24 levels.
#pragma once

namespace mirt {

// Fills FogColor16 with the fog colour (each channel 0..255, top bits kept) and FogTable with
// every colour moved n/24 of the way toward it at level n. Called once by the world setup.
void BuildFogTable(int red, int green, int blue);

} // namespace mirt
