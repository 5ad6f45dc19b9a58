// Steering: picking targets near the player or at random, bearing, dead band and arrival.
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "actors/Motion.h"
#include "actors/Steering.h"
#include "world/World.h"

namespace mirt {
namespace {

// Drives one actor in a freshly reset world and checks what steering decides for it. Chaser sets
// up the shared globals, a test then sets the target, heading or bounce flag, and SteerActor or
// StepActor runs once or more. RandomState serves as the witness of each decision: still at Seed
// means no random pick was made, and two advances mean one random target. Any setup that drew
// random numbers after Chaser would break these checks.
constexpr uint32_t Seed = 12;

uint32_t Advance(uint32_t state) {
    // The generator's next state, wrapping modulo 2^32 through unsigned arithmetic. From 12 it
    // gives 1617309757, which divided by 2^32 is the 0.37655927 used below.
    return state * 134775813u + 1u;
}

// The player in slot 0 at (px, py); a kind-2 actor with sprite 0 in slot 1 at (x, y), no target.
TActor& Chaser(float x, float y, float px, float py) {
    // The returned reference is to the global slot 1, so a later call resets the same actor and
    // earlier references see the new state.
    ResetWorld();
    RandomState = Seed;
    PlayerIndex = 0;
    Actors[0].Init(1, -1);
    Actors[0].X = px;
    Actors[0].Y = py;
    Sprites[0].Init(&UnitImage1, 0.02f);
    TActor& actor = Actors[1];
    actor.Init(2, 0);
    actor.X = x;
    actor.Y = y;
    actor.Z = 0.0f;
    return actor;
}

TEST(Steering, FirstStepPicksWithoutTurningOrThrust) {
    TActor& actor = Chaser(0.5f, 0.5f, 0.9f, 0.9f);
    actor.Heading = 1.0f;
    StepActor(actor);
    EXPECT_EQ(actor.Target.Active, 1);
    EXPECT_EQ(actor.Bounced, 0);
    EXPECT_EQ(actor.Heading, 1.0f);
    EXPECT_EQ(actor.Speed, 0.0f);
    EXPECT_EQ(actor.Thrust, 0.0f);
    // With no speed and no thrust the actor stays where it is for the step in which it picks.
    EXPECT_EQ(actor.X, 0.5f);
}

TEST(Steering, RandomTargetTakesTwoDrawsXFirst) {
    TActor& actor = Chaser(0.5f, 0.5f, 0.9f, 0.9f);
    SteerActor(actor);
    const uint32_t first = Advance(Seed);
    const uint32_t second = Advance(first);
    EXPECT_EQ(RandomState, second);
    // Each draw becomes a fraction from 0 up to but not including 1, so the target lies within
    // 0.15 of the actor on each axis. The sum is kept in long double and rounded to float once,
    // because the comparison is exact.
    const long double r1 = first / 4294967296.0L;
    const long double r2 = second / 4294967296.0L;
    EXPECT_EQ(actor.Target.X, static_cast<float>(r1 * 0.3L + 0.5L - 0.15L));
    EXPECT_EQ(actor.Target.Y, static_cast<float>(r2 * 0.3L + 0.5L - 0.15L));
    EXPECT_NEAR(actor.Target.X, 0.5 + 0.3 * 0.37655927 - 0.15, 1e-7);
    EXPECT_EQ(actor.TurnInput, 0.0f);
    EXPECT_EQ(actor.Thrust, 0.0f);
}

// The bound is the decimal 0.2: 0.7f - 0.5 falls just short of it, 0.2f - 1e-9f just beyond.
TEST(Steering, PlayerIsChasedOnlyWhenStrictlyCloserThanPointTwo) {
    struct Case {
        float X, PlayerX;
        bool ChasesPlayer;
    };
    const Case cases[] = {
        {0.5f, 0.7f, true},  {0.5f, std::nextafter(0.7f, 1.0f), false},
        {0.0f, 0.2f, false}, {1e-9f, 0.2f, false},
        {0.5f, 0.5f, true},
    };
    for (const Case& c : cases) {
        TActor& actor = Chaser(c.X, 0.5f, c.PlayerX, 0.5f);
        SteerActor(actor);
        // Chasing the player uses no random number; otherwise X and Y take one draw each.
        const uint32_t drawn = c.ChasesPlayer ? Seed : Advance(Advance(Seed));
        EXPECT_EQ(RandomState, drawn) << c.X << " " << c.PlayerX;
        if (c.ChasesPlayer) {
            EXPECT_EQ(actor.Target.X, c.PlayerX);
            EXPECT_EQ(actor.Target.Y, 0.5f);
        }
        EXPECT_EQ(actor.Target.Active, 1);
    }
}

// The player is 0.07 away and so is chased, but its X of 0.05 is raised to the limit 0.1. The
// unchanged RandomState shows that the target still came from the player.
TEST(Steering, PlayerNearTheEdgeGivesAClampedTarget) {
    TActor& actor = Chaser(0.12f, 0.5f, 0.05f, 0.5f);
    SteerActor(actor);
    EXPECT_EQ(actor.Target.X, 0.1f);
    EXPECT_EQ(actor.Target.Y, 0.5f);
    EXPECT_EQ(RandomState, Seed);
}

// Bearing 0.5 from the actor; the dead band is judged against the heading as stored.
TEST(Steering, TurnInputAgainstTheUnwrappedHeading) {
    struct Case {
        float Heading, Turn;
    };
    // Wrapping would change the answers: 6.7831853 is 0.5 plus a full turn, yet it turns down, and
    // -5.5 would wrap to about 0.78 and turn down, yet it turns up. The band reaches at least 0.05
    // to either side of the bearing and less than 0.15.
    const Case cases[] = {
        {7.0f, -0.02f}, {6.7831853f, -0.02f}, {0.65f, -0.02f}, {0.55f, 0.0f},
        {0.45f, 0.0f},  {0.35f, 0.02f},       {-5.5f, 0.02f},
    };
    for (const Case& c : cases) {
        TActor& actor = Chaser(0.3f, 0.3f, 0.9f, 0.9f);
        actor.Target.SetTo(0.3f + 0.4f * std::cos(0.5f), 0.3f + 0.4f * std::sin(0.5f));
        actor.Heading = c.Heading;
        SteerActor(actor);
        EXPECT_EQ(actor.TurnInput, c.Turn) << c.Heading;
        EXPECT_EQ(actor.Thrust, 0.0003f);
        EXPECT_EQ(actor.Target.Active, 1);
        EXPECT_EQ(RandomState, Seed);
    }
}

// On the target's row the bearing is pi/2 whatever the X difference; a row apart, atan2 holds.
TEST(Steering, BearingOnTheTargetsRowIsHalfPi) {
    struct Case {
        float TargetX, TargetY, Heading, Turn;
    };
    // In the last case the Y difference is tiny but not zero, so the bearing is about 3.14 and the
    // heading 3.1 is within the band. On the row itself the bearing is about 1.57, and the same
    // heading turns down.
    const Case cases[] = {
        {0.3f, 0.5f, 3.1f, -0.02f}, // straight along -X: atan2 would give pi, in the band
        {0.7f, 0.5f, 0.0f, 0.02f},  // straight along +X: atan2 would give 0, in the band
        {0.7f, 0.5f, HalfPi, 0.0f},
        {0.3f, std::nextafter(0.5f, 1.0f), 3.1f, 0.0f}, // just off the row: bearing near pi
    };
    for (const Case& c : cases) {
        TActor& actor = Chaser(0.5f, 0.5f, 0.9f, 0.9f);
        actor.Target.SetTo(c.TargetX, c.TargetY);
        actor.Heading = c.Heading;
        SteerActor(actor);
        EXPECT_EQ(actor.TurnInput, c.Turn) << c.TargetX << " " << c.Heading;
    }
}

TEST(Steering, TurnsTheLongWayRoundFromHeadingSeven) {
    TActor& actor = Chaser(0.3f, 0.3f, 0.9f, 0.9f);
    actor.Target.SetTo(0.3f + 0.55f * std::cos(0.5f), 0.3f + 0.55f * std::sin(0.5f));
    actor.Heading = 7.0f;
    int steps = 0;
    // The cap of 400 steps ends the loop if the heading stops falling.
    while (actor.Heading > 0.6f && steps < 400) {
        const float before = actor.Heading;
        StepActor(actor);
        EXPECT_LT(actor.Heading, before) << steps;
        ++steps;
    }
    EXPECT_LT(actor.Heading, 0.6f); // through about 6.4 radians, not the 0.2 of the short way
    EXPECT_GT(steps, 60);
    // No bounce, arrival or new pick happened on the way, so the whole turn was made toward the
    // one target.
    EXPECT_EQ(actor.Bounced, 0);
    EXPECT_EQ(actor.Target.Active, 1);
    EXPECT_EQ(RandomState, Seed);
}

TEST(Steering, ArrivalStillTurnsAndAcceleratesThenPicksAgain) {
    TActor& actor = Chaser(0.5f, 0.5f, 0.9f, 0.9f);
    // The target is about 0.00014 away, which counts as arrival; the next test's 0.0003 does not.
    // Its bearing is about 0.79, so heading 3.0 turns down.
    actor.Target.SetTo(0.5001f, 0.5001f);
    actor.Heading = 3.0f;
    SteerActor(actor);
    EXPECT_EQ(actor.Target.Active, 0);
    EXPECT_EQ(actor.TurnInput, -0.02f);
    EXPECT_EQ(actor.Thrust, 0.0003f);
    EXPECT_EQ(RandomState, Seed);
    // Arrival leaves both inputs set. They are cleared by hand so that the zeros after the second
    // call show that picking sets neither.
    actor.TurnInput = 0.0f;
    actor.Thrust = 0.0f;
    SteerActor(actor);
    EXPECT_EQ(actor.Target.Active, 1);
    EXPECT_EQ(RandomState, Advance(Advance(Seed)));
    EXPECT_EQ(actor.TurnInput, 0.0f);
    EXPECT_EQ(actor.Thrust, 0.0f);
}

TEST(Steering, JustOutsideArrivalKeepsTheTarget) {
    TActor& actor = Chaser(0.5f, 0.5f, 0.9f, 0.9f);
    actor.Target.SetTo(0.5f, 0.5003f);
    SteerActor(actor);
    EXPECT_EQ(actor.Target.Active, 1);
}

TEST(Steering, BounceForcesANewPickEvenWithATargetSet) {
    struct Case {
        float PlayerX;
        uint32_t State;
    };
    // At 0.6 the player is 0.1 away and is chased without a draw; at 0.9 it is 0.4 away and a
    // random target is drawn.
    for (const Case c : {Case{0.6f, Seed}, Case{0.9f, Advance(Advance(Seed))}}) {
        TActor& actor = Chaser(0.5f, 0.5f, c.PlayerX, 0.5f);
        actor.Target.SetTo(0.2f, 0.2f);
        actor.Bounced = 1;
        actor.Heading = 0.0f;
        SteerActor(actor);
        EXPECT_EQ(actor.Bounced, 0);
        EXPECT_EQ(actor.Target.Active, 1);
        EXPECT_EQ(RandomState, c.State) << c.PlayerX;
        // The old target lies behind the actor and would have called for a turn, so zero shows
        // that it was dropped before any steering.
        EXPECT_EQ(actor.TurnInput, 0.0f);
        EXPECT_EQ(actor.Thrust, 0.0f);
        if (c.State == Seed) {
            EXPECT_EQ(actor.Target.X, c.PlayerX);
        }
    }
}

TEST(Steering, BounceAtTheEdgeLeadsToAPickInTheNextStep) {
    TActor& actor = Chaser(0.9998f, 0.5f, 0.2f, 0.2f);
    actor.Target.SetTo(0.9f, 0.5f);
    actor.Target.X = 2.0f; // beyond the edge: the actor keeps driving along +X into it
    actor.Heading = 0.0f;
    // The edge is only 0.0002 away, less than one step at this speed. The first step therefore
    // ends with the flag set, and the steering of the second consumes it.
    actor.Speed = 0.0006f;
    StepActor(actor);
    EXPECT_EQ(actor.Bounced, 1);
    StepActor(actor);
    EXPECT_EQ(actor.Bounced, 0);
    EXPECT_EQ(RandomState, Advance(Advance(Seed)));
    // Near X = 1 a random target could lie beyond the edge, so the pick is limited to 0.9, the
    // counterpart of the lower limit 0.1.
    EXPECT_LE(actor.Target.X, 0.9f);
}

} // namespace
} // namespace mirt
