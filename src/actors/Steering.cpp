// Target picking and heading control of the computer-controlled actors.
//
// Distances, sums and comparisons run in long double (64-bit mantissa on x86) on the stored
// floats and on the decimal constants, so a bound like 0.2 is the decimal value, not its float.
// Only the bearing and a random target's coordinates are rounded to float.
#include "actors/Steering.h"

#include <cmath>

#include "world/World.h"

namespace mirt {

namespace {

// The extended type every expression runs in: long double, 64-bit mantissa on x86.
using Extended = long double;

Extended Distance(Extended dx, Extended dy) {
    return sqrtl(dx * dx + dy * dy);
}

void PickTarget(TActor& actor) {
    const TActor& player = Actors[PlayerIndex];
    const Extended d = Distance(static_cast<Extended>(actor.X) - player.X,
                                static_cast<Extended>(actor.Y) - player.Y);
    if (d < 0.2L) {
        actor.Target.SetTo(player.X, player.Y);
    } else {
        // Two separate statements: the X draw must come before the Y draw.
        const Extended r1 = UniformRandom();
        const float tx = static_cast<float>(r1 * 0.3L + actor.X - 0.15L);
        const Extended r2 = UniformRandom();
        const float ty = static_cast<float>(r2 * 0.3L + actor.Y - 0.15L);
        actor.Target.SetTo(tx, ty);
    }
    actor.Bounced = 0;
}

void HeadForTarget(TActor& actor) {
    const Extended dx = static_cast<Extended>(actor.Target.X) - actor.X;
    const Extended dy = static_cast<Extended>(actor.Target.Y) - actor.Y;
    // On the target's row the bearing is +Y whatever the X difference.
    const float bearing = actor.Y == actor.Target.Y ? HalfPi : static_cast<float>(atan2l(dy, dx));
    if (Distance(dx, dy) < 0.0002L)
        actor.Target.Active = 0; // arrived; this step still turns and accelerates
    // Against the unwrapped heading: an actor that has spun around turns all the way back.
    if (bearing + 0.1L < actor.Heading)
        actor.SetTurn(-0.02f);
    if (bearing - 0.1L > actor.Heading)
        actor.SetTurn(0.02f);
    actor.Accelerate();
}

} // namespace

void SteerActor(TActor& actor) {
    if (!actor.Target.Active || actor.Bounced)
        PickTarget(actor);
    else
        HeadForTarget(actor);
}

} // namespace mirt
