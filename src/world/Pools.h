// Actor, sprite and steering-target records and their fixed pools' operations.
#pragma once

#include <cstdint>

namespace mirt {

constexpr int SpriteImageSize = 128;

// A 128 x 128 RGB565 billboard picture, row 0 at the top; pixel value 0 is transparent.
struct TSpriteImage {
    uint16_t Pixels[SpriteImageSize][SpriteImageSize];
};

// Steering target of a computer-controlled actor; X and Y lie in [0.1, 0.9] once set.
struct TWaypoint {
    float X;
    float Y;
    uint8_t Active;

    void Init();
    void SetTo(float x, float y);
};

// What an actor is, stored in TActor::Kind as one byte (the state lists it as a number). The
// two computer-controlled kinds steer alike and differ only in how their billboard flips
// between its two pictures.
enum TActorKind : uint8_t {
    ActorKindPlayer = 1,  // steered by the keys, no billboard
    ActorKindFlapper = 2, // U1 and U2 by turns, each for 3 frames
    ActorKindDrifter = 3, // the same pictures (UnitImage3 and 4), each for 25 frames
};

struct TActor {
    uint8_t Active;
    int32_t SpriteIndex; // slot in Sprites of this actor's billboard; -1 for none
    float X;
    float Y;
    float Z;
    float ClimbRate;
    float Heading; // radians, never wrapped
    float TurnRate;
    float TurnInput;
    float Speed;
    float Thrust;
    uint8_t Bounced;
    TActorKind Kind;
    TWaypoint Target;

    // Leaves Bounced alone: a slot keeps whatever bounce state it had. `kind` is a TActorKind.
    void Init(uint8_t kind, int32_t spriteIndex);
    void Accelerate();
    void Brake();
    void SetTurn(float v);
};

struct TSprite {
    uint8_t Active;
    float X;
    float Y;
    float Z;
    float Size; // edge of the square billboard in map units
    // Written by the projection each frame and read by picking between frames.
    int32_t ScreenX; // -1000 when last seen behind or too close to the camera
    int32_t ScreenY;
    int32_t ScreenSize;
    uint8_t Depth;
    // Borrowed: one of the world's picture buffers, or null until an actor's first step.
    const TSpriteImage* Image;

    void Init(const TSpriteImage* image, float size);
    void Free();
};

// Lowest free slot, or -1 when the pool is full. Neither claims the slot it finds.
int32_t FindFreeActor();
int32_t FindFreeSprite();

// Frees the actor and its sprite; every other field keeps its value.
void DestroyActor(TActor& actor);

} // namespace mirt
