// Storage of the world state and its random generator.
#include "world/World.h"

#include <cstring>
#include <initializer_list>

namespace mirt {

// SetInitialView repeats these initialisers for the resets; change both together, or a reset no
// longer gives the program-start view.
float FieldOfView = HalfPi;
float CameraX = 0.3f;
float CameraY = 0.4f;
float CameraZ = 0.5f;
float CameraHeading = -HalfPi;
float ProjectionScale = 1.0f;
int32_t FrameCount;

uint8_t HeightMap[MapSize][MapSize];
uint8_t ColorMap[MapSize][MapSize];
uint16_t SkyImage[SkyHeight][SkyWidth];
TSpriteImage TreeImage;
TSpriteImage UnitImage1;
TSpriteImage UnitImage2;
TSpriteImage UnitImage3;
TSpriteImage UnitImage4;

uint8_t BlendIndex[PaletteSize][PaletteSize][BlendSteps];
uint16_t BlendColor16[PaletteSize][PaletteSize][BlendSteps];
uint16_t FogTable[FogLevels][ColorCount];
uint16_t FogColor16;

float DistanceTable[DistanceRows][DistanceSamples];

// Cache-line aligned: a row of a 32-column terrain block is then one whole line of FrameBuffer, so
// blocks on different threads share none of its lines (DepthBuffer's half lines they may share).
alignas(64) uint16_t FrameBuffer[FrameHeight][FrameWidth];
alignas(64) uint8_t DepthBuffer[FrameHeight][FrameWidth];
alignas(64) int32_t ColumnTop[FrameWidth];
alignas(64) uint8_t ColumnColor[FrameWidth];
alignas(64) int32_t ColumnFog[FrameWidth];

uint8_t KeyState[KeyCodes];

TActor Actors[ActorSlots];
TSprite Sprites[SpriteSlots];
int32_t PlayerIndex;
uint32_t RandomState;

namespace {

void SetInitialView() {
    FieldOfView = HalfPi;
    CameraX = 0.3f;
    CameraY = 0.4f;
    CameraZ = 0.5f;
    CameraHeading = -HalfPi;
    ProjectionScale = 1.0f;
}

} // namespace

// A linear congruential step: the unsigned product wraps modulo 2^32, and dividing by 2^32 is
// exact in a double, so the largest result, (2^32 - 1) / 2^32, stays below 1. From state 0 the
// next states are 1 and 134775814, giving about 2.3e-10 and 0.0314.
double UniformRandom() {
    RandomState = RandomState * 134775813u + 1u;
    return RandomState / 4294967296.0;
}

void ResetGameState() {
    FrameCount = 0;
    std::memset(FrameBuffer, 0, sizeof FrameBuffer);
    std::memset(DepthBuffer, 0, sizeof DepthBuffer);
    // Zero is the program-start value here, not the mark of an empty column, which is 380.
    std::memset(ColumnTop, 0, sizeof ColumnTop);
    std::memset(ColumnColor, 0, sizeof ColumnColor);
    std::memset(ColumnFog, 0, sizeof ColumnFog);
    // Zero bytes leave each slot free but with SpriteIndex 0, a real sprite slot, instead of -1,
    // so TActor::Init has to fill an actor before DestroyActor may see it.
    std::memset(Actors, 0, sizeof Actors);
    std::memset(Sprites, 0, sizeof Sprites);
    PlayerIndex = 0;
    RandomState = 0;
    SetInitialView();
}

void ResetWorld() {
    ResetGameState();
    std::memset(HeightMap, 0, sizeof HeightMap);
    std::memset(ColorMap, 0, sizeof ColorMap);
    std::memset(SkyImage, 0, sizeof SkyImage);
    // The loop holds pointers, so the size has to come from *image: 128 x 128 x 2 = 32,768 bytes a
    // picture.
    for (TSpriteImage* image : {&TreeImage, &UnitImage1, &UnitImage2, &UnitImage3, &UnitImage4})
        std::memset(image, 0, sizeof *image);
    std::memset(BlendIndex, 0, sizeof BlendIndex);
    std::memset(BlendColor16, 0, sizeof BlendColor16);
    std::memset(FogTable, 0, sizeof FogTable);
    FogColor16 = 0;
    std::memset(DistanceTable, 0, sizeof DistanceTable);
    std::memset(KeyState, 0, sizeof KeyState);
}

} // namespace mirt
