// World state start values and the random generator's fixed sequence.
#include <bit>
#include <cstdint>

#include <gtest/gtest.h>

#include "platform/KeyCodes.h"
#include "world/World.h"

namespace mirt {
namespace {

// Checks that ResetWorld brings the world's globals to known values, whatever they held before,
// and that the random generator steps to a known number from a set state. The globals are shared
// between tests, so each one resets them itself and none depends on the order they run in.
TEST(World, StartValuesAfterReset) {
    ResetWorld();
    // Compared as bits so that a last-digit difference fails: 0x3FC90FDB is the float nearest
    // pi/2, and 0xBFC90FDB is the same with the sign bit set.
    EXPECT_EQ(std::bit_cast<uint32_t>(FieldOfView), 0x3FC90FDBu);
    EXPECT_EQ(std::bit_cast<uint32_t>(CameraHeading), 0xBFC90FDBu);
    EXPECT_EQ(CameraX, 0.3f);
    EXPECT_EQ(CameraY, 0.4f);
    EXPECT_EQ(CameraZ, 0.5f);
    EXPECT_EQ(ProjectionScale, 1.0f);
    EXPECT_EQ(RandomState, 0u);
    for (const TActor& actor : Actors)
        EXPECT_EQ(actor.Active, 0);
    for (const TSprite& sprite : Sprites)
        EXPECT_EQ(sprite.Image, nullptr);
}

TEST(World, GeneratorAfterSeedTwelve) {
    ResetWorld();
    RandomState = 12;
    // Exact equality works here because a 32-bit integer divided by 2^32 fits a double without
    // rounding.
    EXPECT_EQ(UniformRandom(), 1617309757 / 4294967296.0);
    EXPECT_EQ(RandomState, 1617309757u);
    EXPECT_FLOAT_EQ(static_cast<float>(1617309757 / 4294967296.0), 0.37655927f);
}

TEST(World, ResetClearsEveryTable) {
    // Dirty values go in first, so the zeros below can only come from the reset.
    HeightMap[3][4] = 7;
    FogTable[23][65535] = 1;
    KeyState[VkUp] = 1;
    Actors[40].Active = 1;
    FrameCount = 9;
    ResetWorld();
    EXPECT_EQ(HeightMap[3][4], 0);
    EXPECT_EQ(FogTable[23][65535], 0);
    EXPECT_EQ(KeyState[VkUp], 0);
    EXPECT_EQ(Actors[40].Active, 0);
    EXPECT_EQ(FrameCount, 0);
}

} // namespace
} // namespace mirt
