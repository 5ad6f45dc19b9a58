// Pool operations: in-place record initialisation, free-slot search and removal.
#include "world/Pools.h"

#include "world/World.h"

namespace mirt {

void TWaypoint::Init() {
    Active = 0;
}

// Pulls each coordinate into [0.1, 0.9] before storing it, then arms the target: SetTo(1.2, 0.05)
// stores X = 0.9 and Y = 0.1.
void TWaypoint::SetTo(float x, float y) {
    if (x < 0.1f)
        x = 0.1f;
    if (x > 0.9f)
        x = 0.9f;
    if (y < 0.1f)
        y = 0.1f;
    if (y > 0.9f)
        y = 0.9f;
    X = x;
    Y = y;
    Active = 1;
}

void TActor::Init(uint8_t kind, int32_t spriteIndex) {
    Active = 1;
    SpriteIndex = spriteIndex;
    X = 0.1f;
    Y = 0.2f;
    Z = 0.1f;
    ClimbRate = 0;
    Heading = HalfPi;
    TurnRate = 0;
    TurnInput = 0;
    Speed = 0;
    Thrust = 0;
    Kind = static_cast<TActorKind>(kind);
    // This clears only the target's Active, so its X and Y keep their old numbers until SetTo
    // writes them.
    Target.Init();
}

void TActor::Accelerate() {
    Thrust = 0.0003f;
}

void TActor::Brake() {
    Thrust = -0.0002f;
}

void TActor::SetTurn(float v) {
    TurnInput = v;
}

void TSprite::Init(const TSpriteImage* image, float size) {
    Active = 1;
    Size = size;
    Image = image;
}

void TSprite::Free() {
    Active = 0;
}

int32_t FindFreeActor() {
    for (int32_t i = 0; i < ActorSlots; ++i)
        if (!Actors[i].Active)
            return i;
    return -1;
}

int32_t FindFreeSprite() {
    for (int32_t i = 0; i < SpriteSlots; ++i)
        if (!Sprites[i].Active)
            return i;
    return -1;
}

void DestroyActor(TActor& actor) {
    // The test comes first because -1 is no index into Sprites. SpriteIndex keeps its number
    // afterwards, so call this once per live actor: a repeat would free that slot again even if
    // another actor had claimed it since.
    if (actor.SpriteIndex != -1)
        Sprites[actor.SpriteIndex].Free();
    actor.Active = 0;
}

} // namespace mirt
