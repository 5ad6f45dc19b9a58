// Steering of the computer-controlled actors toward a target point.
#pragma once

#include "world/Pools.h"

namespace mirt {

// Called by StepActor at the start of every step of an actor of Kind 2 or more, before it moves.
// With no target, or after a bounce, picks a new one (the player's position when the player is
// within 0.2, else a random point within 0.15 on each axis, two draws of UniformRandom, X first)
// and sets neither turn nor thrust; otherwise turns toward the target and accelerates.
// Writes only the actor's Target, Bounced, TurnInput and Thrust; reads the player's X and Y.
void SteerActor(TActor& actor);

} // namespace mirt
