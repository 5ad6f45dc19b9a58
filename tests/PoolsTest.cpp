// Pool finders, record initialisation, target clamping and actor removal.
#include <cmath>

#include <gtest/gtest.h>

#include "world/Pools.h"
#include "world/World.h"

namespace mirt {
namespace {

// Each finder is asked twice on purpose: the second call would give 1 if the first had claimed
// slot 0. A slot becomes taken by its Init, so two finds with no Init between them give the same
// slot.
TEST(Pools, FindersOnEmptyPoolsReturnZeroWithoutClaiming) {
    ResetWorld();
    EXPECT_EQ(FindFreeActor(), 0);
    EXPECT_EQ(FindFreeActor(), 0);
    EXPECT_EQ(FindFreeSprite(), 0);
    EXPECT_EQ(FindFreeSprite(), 0);
}

// Slot 17 is the only free one, so the finder has to pass the taken slots before it; -1 stands for
// a full pool.
TEST(Pools, FullActorPoolThenOneDestroyedSlotIsFoundAgain) {
    ResetWorld();
    for (int i = 0; i < ActorSlots; ++i)
        Actors[i].Init(1, -1);
    EXPECT_EQ(FindFreeActor(), -1);
    DestroyActor(Actors[17]);
    EXPECT_EQ(FindFreeActor(), 17);
}

TEST(Pools, FullSpritePoolReturnsMinusOne) {
    ResetWorld();
    for (int i = 0; i < SpriteSlots; ++i)
        Sprites[i].Init(&TreeImage, 0.02f);
    EXPECT_EQ(FindFreeSprite(), -1);
    Sprites[99].Free();
    EXPECT_EQ(FindFreeSprite(), 99);
}

TEST(Pools, SetToClampsEachAxisIntoTheInnerSquare) {
    struct Case {
        float X, Y, WantX, WantY;
    };
    // The nextafter pair lies one float step outside the square and must still land exactly on 0.1
    // and 0.9, as the checks compare without a tolerance.
    const Case cases[] = {
        {0.05f, 0.95f, 0.1f, 0.9f},
        {0.95f, 0.05f, 0.9f, 0.1f},
        {0.3f, 0.7f, 0.3f, 0.7f},
        {0.1f, 0.9f, 0.1f, 0.9f},
        {std::nextafter(0.1f, 0.0f), std::nextafter(0.9f, 1.0f), 0.1f, 0.9f},
        {-5.0f, 5.0f, 0.1f, 0.9f},
    };
    for (const Case& c : cases) {
        TWaypoint target{};
        target.SetTo(c.X, c.Y);
        EXPECT_EQ(target.X, c.WantX) << c.X;
        EXPECT_EQ(target.Y, c.WantY) << c.Y;
        EXPECT_EQ(target.Active, 1);
    }
}

TEST(Pools, ActorInitLeavesBouncedAndStartsAtRestFacingPlusY) {
    ResetWorld();
    TActor& actor = Actors[3];
    // Non-zero values go in first, so that the zeros checked below must come from Init. Bounced
    // keeps its 1, so an actor placed in a reused slot inherits it.
    actor.Bounced = 1;
    actor.Speed = 0.5f;
    actor.Thrust = 0.1f;
    actor.TurnRate = 0.1f;
    actor.Target.SetTo(0.5f, 0.5f);
    actor.Init(2, 7);
    EXPECT_EQ(actor.Bounced, 1);
    EXPECT_EQ(actor.Active, 1);
    EXPECT_EQ(actor.SpriteIndex, 7);
    EXPECT_EQ(actor.Kind, 2);
    EXPECT_EQ(actor.X, 0.1f);
    EXPECT_EQ(actor.Y, 0.2f);
    EXPECT_EQ(actor.Z, 0.1f);
    EXPECT_EQ(actor.Heading, HalfPi);
    EXPECT_EQ(actor.Speed, 0.0f);
    EXPECT_EQ(actor.Thrust, 0.0f);
    EXPECT_EQ(actor.TurnRate, 0.0f);
    EXPECT_EQ(actor.TurnInput, 0.0f);
    EXPECT_EQ(actor.ClimbRate, 0.0f);
    EXPECT_EQ(actor.Target.Active, 0);
    EXPECT_EQ(actor.Target.X, 0.5f); // Init deactivates the target but keeps its point
}

// The player's sprite index is -1, which DestroyActor must not use to index the pool.
TEST(Pools, DestroyPlayerFreesNoSprite) {
    ResetWorld();
    for (int i = 0; i < 3; ++i)
        Sprites[i].Init(&UnitImage1, 0.02f);
    Actors[0].Init(1, -1);
    Actors[0].X = 0.4f;
    DestroyActor(Actors[0]);
    EXPECT_EQ(Actors[0].Active, 0);
    EXPECT_EQ(Actors[0].X, 0.4f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Sprites[i].Active, 1) << i;
}

// Removal clears both Active flags but leaves the actor's sprite index and the sprite's X and
// image as they were. The index goes stale once the sprite slot is reused, so check Active before
// following it.
TEST(Pools, DestroyActorFreesExactlyItsOwnSprite) {
    ResetWorld();
    for (int i = 0; i < 3; ++i)
        Sprites[i].Init(&UnitImage1, 0.02f);
    Sprites[1].X = 0.6f;
    Actors[5].Init(2, 1);
    DestroyActor(Actors[5]);
    EXPECT_EQ(Actors[5].Active, 0);
    EXPECT_EQ(Actors[5].SpriteIndex, 1);
    EXPECT_EQ(Sprites[0].Active, 1);
    EXPECT_EQ(Sprites[1].Active, 0);
    EXPECT_EQ(Sprites[2].Active, 1);
    EXPECT_EQ(Sprites[1].X, 0.6f);
    EXPECT_EQ(Sprites[1].Image, &UnitImage1);
}

} // namespace
} // namespace mirt
