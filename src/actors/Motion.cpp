// Actor motion: speed and turn impulses, gravity, slope and edge rules, sprite placement.
//
// Every field and named intermediate (g, nx, ny, g2) is a float rounded where it is stored;
// each expression and each comparison runs in long double (64-bit mantissa on x86) on the
// stored floats and on the decimal constants. The trigonometry and square root use the long
// double functions for the same reason. A constant assigned to a field is its nearest float.
#include "actors/Motion.h"

#include <cmath>

#include "actors/Steering.h"
#include "terrain/Samplers.h"
#include "world/ExactMath.h"
#include "world/World.h"

namespace mirt {

namespace {

// The extended type every expression runs in: long double, 64-bit mantissa on x86.
using Extended = long double;

void ApplyThrust(TActor& a) {
    a.Speed = static_cast<float>(a.Speed / 1.1L);
    a.Speed = static_cast<float>(static_cast<Extended>(a.Speed) + a.Thrust);
    if (a.Speed > 0.0006L)
        a.Speed = 0.0006f;
    if (a.Speed < -0.0004L)
        a.Speed = -0.0004f;
    // Signed test: a brake's negative thrust is zeroed at once and acts for one step only.
    a.Thrust = static_cast<float>(a.Thrust / 3.0L);
    if (a.Thrust < 0.000008L)
        a.Thrust = 0.0f;
}

void ApplyTurn(TActor& a) {
    a.TurnRate = static_cast<float>(static_cast<Extended>(a.TurnRate) + a.TurnInput);
    if (a.TurnRate > 0.2L)
        a.TurnRate = 0.2f;
    if (a.TurnRate < -0.2L)
        a.TurnRate = -0.2f;
    a.TurnInput = 0.0f;
    a.Heading = static_cast<float>(static_cast<Extended>(a.Heading) + a.TurnRate);
    a.TurnRate = static_cast<float>(a.TurnRate / 1.4L);
}

// Falls toward the ground under the current position, or is lifted onto it.
void ApplyGravity(TActor& a) {
    const float g = SampleHeight(a.X, a.Y);
    if (a.Z > g)
        a.ClimbRate = static_cast<float>(a.ClimbRate - 0.0001L);
    if (a.ClimbRate < -0.006L)
        a.ClimbRate = -0.006f;
    a.Z = static_cast<float>(static_cast<Extended>(a.Z) + a.ClimbRate);
    if (a.Z <= g) {
        a.Z = g;
        a.ClimbRate = 0.0f;
    }
}

// Whether the step ends outside [0, 1] on an axis and further out on it than the actor is.
// Inside the map this is plainly "ends outside"; outside it, a step back toward the map is
// free, so an actor that ran off the map airborne or downhill is not bounced out for ever.
bool LeavesTheMap(float x, float y, float nx, float ny) {
    return (nx < 0.0f && nx < x) || (ny < 0.0f && ny < y) || (ny > 1.0f && ny > y) ||
           (nx > 1.0f && nx > x);
}

// Bounces off ground that rises too steeply ahead or off the map's edge, else slows uphill.
// Only when the ground ahead is not below the actor: airborne or downhill it runs free.
void ApplySlope(TActor& a) {
    const float nx = static_cast<float>(a.X + ExactCosl(a.Heading) * a.Speed);
    const float ny = static_cast<float>(a.Y + ExactSinl(a.Heading) * a.Speed);
    const float g2 = SampleHeight(nx, ny);
    if (!(a.Z <= g2 && fabsl(a.Speed) > 0.000001L))
        return;
    const Extended climb = static_cast<Extended>(g2) - a.Z;
    const Extended q = climb / a.Speed; // has the sign of Speed: backing up is never "steep"
    if (q > 1.5L || LeavesTheMap(a.X, a.Y, nx, ny)) {
        a.Speed = static_cast<float>(-static_cast<Extended>(a.Speed) * 0.2L);
        a.Bounced = 1;
    } else if (q > 0.7L) {
        a.Speed = static_cast<float>(a.Speed * 0.6L);
    } else {
        const Extended speed = a.Speed;
        a.Speed = static_cast<float>(speed * fabsl(speed) / sqrtl(climb * climb + speed * speed));
    }
}

void PlaceSprite(const TActor& a) {
    TSprite& s = Sprites[a.SpriteIndex];
    if (a.Kind == ActorKindFlapper)
        s.Image = FrameCount % 6 < 3 ? &UnitImage1 : &UnitImage2;
    else
        s.Image = FrameCount % 50 < 25 ? &UnitImage3 : &UnitImage4;
    s.X = a.X;
    s.Y = a.Y;
    s.Z = static_cast<float>(s.Size / 2.0L + a.Z);
}

} // namespace

void StepActor(TActor& actor) {
    if (actor.Kind >= ActorKindFlapper)
        SteerActor(actor);
    ApplyThrust(actor);
    ApplyTurn(actor);
    ApplyGravity(actor);
    ApplySlope(actor);
    actor.X = static_cast<float>(actor.X + ExactCosl(actor.Heading) * actor.Speed);
    actor.Y = static_cast<float>(actor.Y + ExactSinl(actor.Heading) * actor.Speed);
    if (actor.Kind == ActorKindFlapper || actor.Kind == ActorKindDrifter)
        PlaceSprite(actor);
}

} // namespace mirt
