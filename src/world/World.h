// The world state: every shared table, buffer, pool and view value, fixed in size for the run.
//
// All items live from program start to program end. At start they are zero, except the camera
// and view values; the world setup fills maps, images and tables once, and nothing here is
// allocated, resized or released afterwards. Everything is touched from one thread only.
#pragma once

#include <cstdint>

#include "files/Bitmap.h"
#include "world/Pools.h"

namespace mirt {

constexpr int MapSize = 256;      // height and colour maps are MapSize x MapSize texels
constexpr int PaletteSize = 128;  // palette indices are 0..PaletteSize-1
constexpr int BlendSteps = 32;    // steps of a blend from one palette entry toward another
constexpr int FogLevels = 24;     // fog levels 0 (clear) .. 23 (densest)
constexpr int ColorCount = 65536; // every RGB565 value
constexpr int FrameWidth = 640;
constexpr int FrameHeight = 380;
constexpr int HorizonRow = 190;
constexpr int SkyWidth = 640;
constexpr int SkyHeight = 191; // sky rows 0..190 end at the horizon row
constexpr int DistanceRows = 64;
constexpr int DistanceSamples = 256;
constexpr int ActorSlots = 41;
constexpr int SpriteSlots = 100;
constexpr int KeyCodes = 256;

constexpr float HalfPi = 1.57079637f; // pi/2 as a float, bits 0x3FC90FDB

// Camera and view values.
extern float FieldOfView;     // horizontal angle of view, radians; starts at pi/2
extern float CameraX;         // starts at 0.3
extern float CameraY;         // starts at 0.4
extern float CameraZ;         // eye height in height units; starts at 0.5
extern float CameraHeading;   // starts at -pi/2
extern float ProjectionScale; // focal length in pixels; starts at 1, set by every frame
extern int32_t FrameCount;    // completed ticks

// Maps and pictures, filled once by the loaders. A height byte h stands for h / 2048.
extern uint8_t HeightMap[MapSize][MapSize];
extern uint8_t ColorMap[MapSize][MapSize]; // palette indices 0..127
extern uint16_t SkyImage[SkyHeight][SkyWidth];
extern TSpriteImage TreeImage;
extern TSpriteImage UnitImage1;
extern TSpriteImage UnitImage2;
extern TSpriteImage UnitImage3; // same file as UnitImage1, its own buffer
extern TSpriteImage UnitImage4; // same file as UnitImage2, its own buffer

// Colour tables, built once at setup: [a][b][t] is entry a blended toward entry b at step t.
extern uint8_t BlendIndex[PaletteSize][PaletteSize][BlendSteps]; // every entry < 128
extern uint16_t BlendColor16[PaletteSize][PaletteSize][BlendSteps];
extern uint16_t FogTable[FogLevels][ColorCount]; // level 0 is the identity
extern uint16_t FogColor16;

// Sample distances along a ray; every row rises strictly from about 0.005 to about 16.
extern float DistanceTable[DistanceRows][DistanceSamples];

// The frame and its per-frame buffers, row 0 at the top.
extern uint16_t FrameBuffer[FrameHeight][FrameWidth];
// 255 - i for terrain from sample i, a sprite's Depth for its pixels, 0 where nothing was drawn.
extern uint8_t DepthBuffer[FrameHeight][FrameWidth];
extern int32_t ColumnTop[FrameWidth];   // topmost row filled so far; 380 = nothing yet
extern uint8_t ColumnColor[FrameWidth]; // near pass's last drawn colour; 0 = none carried
extern int32_t ColumnFog[FrameWidth];   // fog level of that sample

// Held keys by virtual-key code; key events touch only entries 0..254.
extern uint8_t KeyState[KeyCodes];

extern TActor Actors[ActorSlots];
extern TSprite Sprites[SpriteSlots];
extern int32_t PlayerIndex;
extern uint32_t RandomState;

// Next value in [0, 1) of the world's one generator; advances RandomState.
double UniformRandom();

// Returns every item above to its program-start value (tests use this between cases).
void ResetWorld();

// Returns what a game changes to its program-start value: the camera and view values, the tick
// count, the frame and its buffers, the actors, the sprites, the player's slot and the generator.
// The maps, pictures, colour and distance tables and the held keys stay as they are.
void ResetGameState();

} // namespace mirt
