// The size of the frame the game draws and picks in, and of the sky that spans it: the one
// place these numbers are written. No other includes, so the window layer and the world
// generator take them too.
#pragma once

namespace mirt {

constexpr int FrameWidth = 640;
constexpr int FrameHeight = 380;
constexpr int HorizonRow = 190; // the row level with the eye
// The sky picture: a frame's width, wrapped around the heading, and rows 0..HorizonRow.
constexpr int SkyWidth = FrameWidth;
constexpr int SkyHeight = HorizonRow + 1;

} // namespace mirt
