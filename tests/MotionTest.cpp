// Actor motion: speed and turn sequences, landing, slope and edge rules, sprite placement.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "actors/Motion.h"
#include "world/World.h"

namespace mirt {
namespace {

// A player-kind actor (no steering, no sprite) standing on flat ground of height 0.
TActor& Walker(float x, float y, float heading) {
    // Each call starts over in the one global slot, so references from earlier calls name this
    // same actor; results have to be checked, and terrain filled in, with that in mind.
    ResetWorld();
    PlayerIndex = 0;
    TActor& actor = Actors[0];
    actor.Init(1, -1);
    actor.X = x;
    actor.Y = y;
    actor.Z = 0.0f;
    actor.Heading = heading;
    return actor;
}

// Every row rises by `step` height bytes per texel column, from 0 at column 0.
void FillRampAlongX(int step) {
    // The cap at 255 keeps the byte from wrapping: with a step of 20, column 12 holds 240 and
    // every column from 13 on holds 255, so the ramp is only even before that.
    for (int r = 0; r < MapSize; ++r)
        for (int c = 0; c < MapSize; ++c)
            HeightMap[r][c] = static_cast<uint8_t>(std::min(255, step * c));
}

TEST(Motion, AccelerationReachesTheCapInThreeSteps) {
    TActor& actor = Walker(0.5f, 0.5f, 0.0f);
    actor.Accelerate();
    StepActor(actor);
    EXPECT_EQ(actor.Speed, 0.0003f);
    actor.Accelerate();
    StepActor(actor);
    EXPECT_NEAR(actor.Speed, 0.000573, 5e-7);
    for (int i = 0; i < 3; ++i) {
        actor.Accelerate();
        StepActor(actor);
        EXPECT_EQ(actor.Speed, 0.0006f);
    }
}

// One press gives a thrust of 0.0003 and each step leaves a third of it. The fourth step would
// leave 0.0000037, which becomes zero instead of fading on.
TEST(Motion, ThrustDecaysOverFourStepsThenIsZeroed) {
    TActor& actor = Walker(0.5f, 0.5f, 0.0f);
    actor.Accelerate();
    const double expected[] = {0.0001, 0.0000333333, 0.0000111111, 0.0};
    for (double thrust : expected) {
        StepActor(actor);
        EXPECT_NEAR(actor.Thrust, thrust, 1e-10);
    }
    // The tolerance above would let a tiny remainder pass; this asks for a true zero.
    EXPECT_EQ(actor.Thrust, 0.0f);
}

// Each step divides the speed by 1.1 and takes off 0.0002: 0.0006 / 1.1 - 0.0002 = 0.000345. The
// fifth would reach -0.00046 and is held at -0.0004, a lower cap than the 0.0006 forward.
TEST(Motion, BrakingFromTopSpeedDownToTheReverseCap) {
    TActor& actor = Walker(0.5f, 0.5f, 0.0f);
    actor.Speed = 0.0006f;
    const double expected[] = {0.000345, 0.000114, -0.0000963, -0.000288, -0.0004, -0.0004};
    for (double speed : expected) {
        actor.Brake();
        StepActor(actor);
        EXPECT_NEAR(actor.Speed, speed, 1e-6);
        EXPECT_EQ(actor.Thrust, 0.0f); // a brake is spent in its own step
    }
    EXPECT_EQ(actor.Speed, -0.0004f);
}

// With the brake spent, the second step only divides the speed by 1.1. A brake still in force
// would give -0.00038.
TEST(Motion, OneBrakeChangesSpeedOnce) {
    TActor& actor = Walker(0.5f, 0.5f, 0.0f);
    actor.Brake();
    StepActor(actor);
    EXPECT_EQ(actor.Speed, -0.0002f);
    StepActor(actor);
    EXPECT_EQ(actor.Speed, static_cast<float>(-0.0002f / 1.1L));
}

TEST(Motion, HeldTurnInputSettlesBelowTheClamp) {
    struct Case {
        float Input;
        double PerStep;
    };
    for (const Case c : {Case{0.015f, 0.0525}, Case{0.02f, 0.07}, Case{-0.02f, -0.07}}) {
        TActor& actor = Walker(0.5f, 0.5f, 0.0f);
        float before = 0.0f;
        // What the rate still lacks shrinks by 1.4 each step, so sixty are ample. The step clears
        // the input, hence the new SetTurn every time.
        for (int i = 0; i < 60; ++i) {
            before = actor.Heading;
            actor.SetTurn(c.Input);
            StepActor(actor);
            EXPECT_EQ(actor.TurnInput, 0.0f);
        }
        EXPECT_NEAR(actor.Heading - before, c.PerStep, 2e-6) << c.Input;
    }
}

// The heading turns by the clamped rate first and the rate decays afterwards: the heading goes
// from 1.0 to 1.2, and 0.2 / 1.4 = 0.143 is carried into the next step.
TEST(Motion, TurnRateIsClampedToPointTwo) {
    TActor& actor = Walker(0.5f, 0.5f, 1.0f);
    actor.SetTurn(0.5f);
    StepActor(actor);
    EXPECT_EQ(actor.Heading, static_cast<float>(1.0L + 0.2f));
    EXPECT_EQ(actor.TurnRate, static_cast<float>(0.2f / 1.4L));
}

// The climb rate drops by 0.0001 a step before the move, so after n steps the fall is 0.0001 * n(n
// + 1) / 2: 0.0091 after 13, still short of the 0.01 gap, and 0.0105 after 14.
TEST(Motion, RestingActorLandsInItsFourteenthStep) {
    TActor& actor = Walker(0.5f, 0.5f, 0.0f);
    std::memset(HeightMap, 64, sizeof HeightMap);
    // A height byte counts 1/2048, so 64 is 0.03125, which a float holds exactly.
    const float ground = 64.0f / 2048.0f;
    actor.Z = ground + 0.01f;
    for (int step = 1; step <= 13; ++step) {
        StepActor(actor);
        EXPECT_GT(actor.Z, ground) << step;
        EXPECT_NEAR(actor.ClimbRate, -0.0001 * step, 1e-9) << step;
    }
    StepActor(actor);
    EXPECT_EQ(actor.Z, ground);
    EXPECT_EQ(actor.ClimbRate, 0.0f);
}

// Gravity would take the climb rate from -0.0065 to -0.0066; the cap makes it -0.006 before the
// move, so Z ends at 0.494.
TEST(Motion, FallIsCappedAtPointZeroZeroSix) {
    TActor& actor = Walker(0.5f, 0.5f, 0.0f);
    actor.Z = 0.5f;
    actor.ClimbRate = -0.0065f;
    StepActor(actor);
    EXPECT_EQ(actor.ClimbRate, -0.006f);
    EXPECT_EQ(actor.Z, static_cast<float>(0.5L + -0.006f));
}

// Walker leaves Z at 0 while the ground is now at 100 / 2048, about 0.049. One step closes the
// whole gap and drops the falling speed.
TEST(Motion, ActorBelowItsGroundIsLiftedOntoIt) {
    TActor& actor = Walker(0.5f, 0.5f, 0.0f);
    std::memset(HeightMap, 100, sizeof HeightMap);
    actor.ClimbRate = -0.003f;
    StepActor(actor);
    EXPECT_EQ(actor.Z, 100.0f / 2048.0f);
    EXPECT_EQ(actor.ClimbRate, 0.0f);
}

// The ground ahead rises by step * 0.000075 over one step of 0.0006 along +X.
TEST(Motion, SlopeRuleByRiseOverSpeed) {
    struct Case {
        int RampStep;
        float Speed;
        uint8_t Bounced;
    };
    const float top = 0.0006f;
    // A move of 0.0006 is 0.1536 of a texel, so q, the rise over the speed, is RampStep / 8. A
    // bounce reverses the speed and keeps a fifth, q = 1 keeps 0.6 of it, and q = 0.5 keeps the
    // cosine 1 / sqrt(1.25), giving 0.000536656.
    const Case cases[] = {
        {13, static_cast<float>(-static_cast<long double>(top) * 0.2L), 1}, // q ~ 1.63: bounce
        {20, static_cast<float>(-static_cast<long double>(top) * 0.2L), 1}, // q = 2.5
        {8, static_cast<float>(top * 0.6L), 0},                             // q = 1: steep
        {4, 0.000536656f, 0},                                               // q = 0.5: cosine
        {0, top, 0},                                                        // level
    };
    for (const Case& c : cases) {
        // From 10.25 a full move ends near 10.40, so both ends lie between the same two columns of
        // the ramp.
        const float x = 10.25f / 256.0f;
        TActor& actor = Walker(x, 0.5f, 0.0f);
        FillRampAlongX(c.RampStep);
        actor.Speed = top;
        actor.Thrust = 0.0003f; // keeps Speed at the cap after the thrust stage
        StepActor(actor);
        EXPECT_NEAR(actor.Speed, c.Speed, 1e-9) << c.RampStep;
        // The cosine case is written as a rounded decimal, so only the tolerance applies to it.
        if (c.RampStep != 4) {
            EXPECT_EQ(actor.Speed, c.Speed) << c.RampStep;
        }
        EXPECT_EQ(actor.Bounced, c.Bounced) << c.RampStep;
        // The move uses the speed left by the slope rule, so a bounced actor already goes
        // backwards in this step.
        EXPECT_EQ(actor.X, static_cast<float>(x + static_cast<long double>(actor.Speed)));
    }
}

// Backing up a slope steeper than the bounce limit only takes the cosine of the climb.
TEST(Motion, BackingUpASteepSlopeNeitherBouncesNorBrakes) {
    TActor& actor = Walker(10.5f / 256.0f, 0.5f, 3.14159265f); // faces -X
    FillRampAlongX(20);                                        // 0.001 rise per 0.0004 along +X
    actor.Speed = -0.0004f;                                    // backs up the ramp toward +X
    // Keeps the speed at the reverse cap, which the division by 1.1 would otherwise lower before
    // the slope is judged.
    actor.Thrust = -0.0002f;
    StepActor(actor);
    EXPECT_EQ(actor.Bounced, 0);
    // The rise is 2.5 times the speed, enough to bounce a forward move; here the cosine 0.371
    // leaves about -0.000149.
    EXPECT_NEAR(actor.Speed, -0.0004 * 0.0004 / std::sqrt(0.001 * 0.001 + 0.0004 * 0.0004), 1e-9);
}

// The step would end at 1.0004, so the speed turns to -0.00012 and X to 0.9998 - 0.00012 =
// 0.99968.
TEST(Motion, BounceAtTheMapEdge) {
    TActor& actor = Walker(0.9998f, 0.5f, 0.0f);
    actor.Speed = 0.0006f;
    actor.Thrust = 0.0003f;
    StepActor(actor);
    EXPECT_EQ(actor.Bounced, 1);
    EXPECT_EQ(actor.Speed, static_cast<float>(-static_cast<long double>(0.0006f) * 0.2L));
    EXPECT_NEAR(actor.X, 0.99968, 1e-7);
}

TEST(Motion, BounceAtTheMapEdgeWhileBackingUp) {
    TActor& actor = Walker(0.0002f, 0.5f, 0.0f);
    actor.Speed = -0.0004f;
    actor.Thrust = -0.0002f;
    StepActor(actor);
    EXPECT_EQ(actor.Bounced, 1);
    EXPECT_NEAR(actor.Speed, 0.00008, 1e-10);
}

// The same step as in BounceAtTheMapEdge, but 0.05 above the ground: the edge holds back only
// actors on the ground.
TEST(Motion, AirborneActorLeavesTheMap) {
    TActor& actor = Walker(0.9998f, 0.5f, 0.0f);
    actor.Z = 0.05f;
    actor.Speed = 0.0006f;
    actor.Thrust = 0.0003f;
    StepActor(actor);
    EXPECT_EQ(actor.Bounced, 0);
    EXPECT_GT(actor.X, 1.0f);
}

// Outside the map (run off it airborne or downhill) the edge bounces only a step that goes
// further out; a step back toward the map is free, so the actor can drive home.
TEST(Motion, ActorOutsideTheMapComesBackButGoesNoFurther) {
    constexpr float Pi = 3.14159265f;
    struct Case {
        float X, Y, HeadingHome;
    };
    const Case cases[] = {
        {0.5f, 1.02f, -Pi / 2}, // beyond the far row, facing -Y
        {0.5f, -0.02f, Pi / 2}, // before row 0, facing +Y
        {1.02f, 0.5f, Pi},      // beyond the last column, facing -X
        {-0.02f, 0.5f, 0.0f},   // before column 0, facing +X
    };
    for (const Case& c : cases) {
        TActor& home = Walker(c.X, c.Y, c.HeadingHome);
        // At 0.0006 a step the actor covers about 0.12, well over the 0.02 it starts outside.
        for (int step = 0; step < 200; ++step) {
            home.Accelerate();
            StepActor(home);
        }
        EXPECT_EQ(home.Bounced, 0) << c.X << ", " << c.Y;
        EXPECT_TRUE(home.X >= 0.0f && home.X <= 1.0f && home.Y >= 0.0f && home.Y <= 1.0f)
            << c.X << ", " << c.Y << " ended at " << home.X << ", " << home.Y;

        // This is the same slot as home, so the checks on home have to come before this call.
        TActor& away = Walker(c.X, c.Y, c.HeadingHome + Pi);
        away.Speed = 0.0006f;
        away.Thrust = 0.0003f;
        StepActor(away);
        EXPECT_EQ(away.Bounced, 1) << c.X << ", " << c.Y;
        EXPECT_EQ(away.Speed, static_cast<float>(-static_cast<long double>(0.0006f) * 0.2L));
        // The bounce moves the actor slightly inward. On the axis it doesn't travel along, the
        // position has to stay exactly 0.5.
        EXPECT_LE(std::fabs(away.X - 0.5f), std::fabs(c.X - 0.5f));
        EXPECT_LE(std::fabs(away.Y - 0.5f), std::fabs(c.Y - 0.5f));
    }
}

// A speed of 0.000001 counts as standing still, even heading over the edge.
TEST(Motion, TinySpeedIsNeverBounced) {
    struct Case {
        float Thrust;
        uint8_t Bounced;
    };
    for (const Case c : {Case{0.000001f, 0}, Case{0.000002f, 1}}) {
        // The largest float below 1, so either thrust alone would carry the actor over the edge.
        TActor& actor = Walker(std::nextafter(1.0f, 0.0f), 0.5f, 0.0f);
        actor.Thrust = c.Thrust;
        StepActor(actor);
        EXPECT_EQ(actor.Bounced, c.Bounced) << c.Thrust;
        EXPECT_EQ(actor.X > 1.0f, c.Bounced == 0) << c.Thrust;
    }
}

// The picture changes every 3 frames for kind 2 and every 25 for kind 3, the first one on even
// counts: 10 / 3 = 3 is odd, so UnitImage2; 1000 / 25 = 40 is even, so UnitImage3.
TEST(Motion, SpritePictureFollowsFrameCount) {
    struct Case {
        uint8_t Kind;
        int32_t Frame;
        const TSpriteImage* Image;
    };
    const Case cases[] = {
        {2, 0, &UnitImage1},    {2, 2, &UnitImage1},    {2, 3, &UnitImage2},  {2, 5, &UnitImage2},
        {2, 6, &UnitImage1},    {2, 10, &UnitImage2},   {3, 0, &UnitImage3},  {3, 24, &UnitImage3},
        {3, 25, &UnitImage4},   {3, 49, &UnitImage4},   {3, 50, &UnitImage3}, {3, 99, &UnitImage4},
        {2, 6003, &UnitImage2}, {3, 1000, &UnitImage3},
    };
    for (const Case& c : cases) {
        ResetWorld();
        Actors[0].Init(1, -1);
        Actors[1].Init(c.Kind, 4);
        Sprites[4].Init(nullptr, 0.02f);
        FrameCount = c.Frame;
        StepActor(Actors[1]);
        EXPECT_EQ(Sprites[4].Image, c.Image) << int(c.Kind) << " " << c.Frame;
    }
}

TEST(Motion, SpriteStandsOnTheActorAfterEveryStep) {
    ResetWorld();
    std::memset(HeightMap, 30, sizeof HeightMap);
    Actors[0].Init(1, -1);
    Actors[0].X = 0.9f;
    Actors[0].Y = 0.9f;
    TActor& actor = Actors[1];
    actor.Init(3, 0);
    actor.X = 0.4f;
    actor.Y = 0.45f;
    Sprites[0].Init(&UnitImage3, 0.03f);
    for (int i = 0; i < 20; ++i) {
        StepActor(actor);
        EXPECT_EQ(Sprites[0].X, actor.X);
        EXPECT_EQ(Sprites[0].Y, actor.Y);
        // A sprite's Z is its middle, half its height of 0.03 above the actor, so its lower edge
        // touches the actor's Z.
        EXPECT_EQ(Sprites[0].Z, static_cast<float>(0.03f / 2.0L + actor.Z));
    }
    EXPECT_NE(actor.X, 0.4f); // it did move
}

} // namespace
} // namespace mirt
