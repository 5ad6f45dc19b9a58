// One simulation step of an actor over the terrain.
#pragma once

#include "world/Pools.h"

namespace mirt {

// Advances the actor by one step: steering first for Kind 2 and above, then thrust, turning,
// falling onto the ground, the slope and map-edge rules and the move. For Kind 2 and 3 it also
// places the actor's sprite (Sprites[SpriteIndex], which must exist) and picks its picture from
// FrameCount. Reads the terrain through SampleHeight; the player's step touches no sprite.
void StepActor(TActor& actor);

} // namespace mirt
