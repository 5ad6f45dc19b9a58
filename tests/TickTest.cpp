// The frame tick on a small synthetic world: keys, the player's rounds, the readout, the count.
#include <numbers>

#include <gtest/gtest.h>

#include "app/Form1.h"
#include "app/HeadlessHost.h"
#include "game/WorldSetup.h"
#include "platform/KeyCodes.h"
#include "world/World.h"

namespace mirt {
namespace {

// A flat world at height 40/2048 with plain tables, populated as the real setup does.
void MakeFlatWorld() {
    // The heights must be in place before PopulateWorld, because trees draw again on low ground:
    // over zeros it would use up its attempts and move the random sequence on.
    ResetWorld();
    for (auto& row : HeightMap)
        for (uint8_t& h : row)
            h = 40;
    // Fog leaves every colour as it is, and a blend gives 0x0400 + a whatever b and t are.
    for (int n = 0; n < FogLevels; ++n)
        for (int c = 0; c < ColorCount; ++c)
            FogTable[n][c] = static_cast<uint16_t>(c);
    for (int a = 0; a < PaletteSize; ++a)
        for (int b = 0; b < PaletteSize; ++b)
            for (int t = 0; t < BlendSteps; ++t)
                BlendColor16[a][b][t] = static_cast<uint16_t>(0x0400 + a);
    FogColor16 = 0x738E;
    PopulateWorld();
}

class TickTest : public testing::Test {
protected:
    void SetUp() override {
        MakeFlatWorld();
        Form.FormActivate();
    }
    void Press(uint16_t key) { Form.FormKeyDown(key); }
    // Host stays above Form: members are built in declaration order, and Form's initialiser uses
    // Host.
    THeadlessHost Host;
    TForm1 Form{Host};
};

// The readout is 21 because it leaves out the player in slot 0 and counts the actors in slots 1 to
// 21.
TEST_F(TickTest, FirstTickCountsTheActorsAndThenItself) {
    EXPECT_EQ(FrameCount, 0);
    Form.Timer1Timer();
    EXPECT_STREQ(Form.Button1.Caption, "21");
    EXPECT_EQ(FrameCount, 1);
    EXPECT_NE(std::string(Form.Caption).find(" ms per frame"), std::string::npos);
    const TActor& player = Actors[PlayerIndex];
    EXPECT_EQ(CameraX, player.X);
    EXPECT_EQ(CameraY, player.Y);
    // The sum is made in double and rounded once, as the exact comparison needs; adding in float
    // could differ in the last bit.
    EXPECT_EQ(CameraZ, static_cast<float>(static_cast<double>(player.Z) + 0.004));
    EXPECT_EQ(CameraHeading, player.Heading);
    // Every computer-controlled actor has been stepped and shows a picture.
    for (int i = 1; i <= 21; ++i)
        EXPECT_NE(Sprites[Actors[i].SpriteIndex].Image, nullptr) << i;
}

TEST_F(TickTest, TheHighestDigitWinsAndStays) {
    Press('1');
    Press('3');
    Form.Timer1Timer();
    EXPECT_EQ(FieldOfView, static_cast<float>(std::numbers::pi / 6));
    // With no digit held the angle stays at pi/6, and a later 2 still changes it to pi/3.
    uint16_t three = '3', one = '1';
    Form.FormKeyUp(three);
    Form.FormKeyUp(one);
    Form.Timer1Timer();
    EXPECT_EQ(FieldOfView, static_cast<float>(std::numbers::pi / 6));
    Press('2');
    Form.Timer1Timer();
    EXPECT_EQ(FieldOfView, static_cast<float>(std::numbers::pi / 3));
}

TEST_F(TickTest, UpAndDownTogetherBrake) {
    Press(VkUp);
    Press(VkDown);
    Form.Timer1Timer();
    EXPECT_FLOAT_EQ(Actors[PlayerIndex].Speed, -0.0004f);
}

TEST_F(TickTest, ReadoutFallsToZeroAndOnlyThePlayerMoves) {
    for (TActor& actor : Actors)
        if (actor.Active && actor.Kind != 1)
            DestroyActor(actor);
    // Slot 5 was just destroyed but stays readable in the fixed array, so an unchanged X shows
    // that the tick leaves it alone.
    const float x = Actors[5].X;
    Press(VkUp);
    Form.Timer1Timer();
    EXPECT_STREQ(Form.Button1.Caption, "0");
    EXPECT_EQ(Actors[5].X, x);
    EXPECT_GT(Actors[PlayerIndex].Speed, 0.0f);
}

TEST(WorldSetup, PlacesActorsAndTreesFromTheSeededSequence) {
    MakeFlatWorld();
    EXPECT_EQ(PlayerIndex, 0);
    EXPECT_EQ(Actors[0].SpriteIndex, -1);
    EXPECT_EQ(Actors[1].X, 0.9f);
    EXPECT_FLOAT_EQ(Actors[1].Y, 0.6873997f);
    EXPECT_FLOAT_EQ(Actors[12].Y, 0.2173879f);
    EXPECT_EQ(Actors[12].Kind, 3);
    // Actor i owns sprite i - 1, so the 71 trees take sprites 21 to 91.
    EXPECT_EQ(Actors[21].SpriteIndex, 20);
    EXPECT_FALSE(Actors[22].Active);
    EXPECT_FLOAT_EQ(Sprites[10].Size, static_cast<float>(10 / 700.0 + 0.003));
    EXPECT_EQ(Sprites[0].Image, nullptr);
    EXPECT_EQ(Sprites[21].Image, &TreeImage);
    EXPECT_TRUE(Sprites[91].Active);
    EXPECT_FALSE(Sprites[92].Active);
}

TEST(WorldSetup, TreesOnLowGroundTakeEveryAttempt) {
    ResetWorld(); // a height map of zeros
    PopulateWorld();
    // Seed 12 advanced by the 117 draws made before the first tree; the arithmetic wraps modulo
    // 2^32.
    const uint32_t afterActors = [] {
        uint32_t state = 12;
        for (int i = 0; i < 32 + 64 + 21; ++i)
            state = state * 134775813u + 1u;
        return state;
    }();
    uint32_t expected = afterActors;
    // 71 trees with 51 attempts of two draws make 7242 steps. The generator repeats only after
    // 2^32, so one draw more or fewer would end in another state.
    for (int i = 0; i < 71 * 51 * 2; ++i)
        expected = expected * 134775813u + 1u;
    EXPECT_EQ(RandomState, expected);
    for (int s = 21; s <= 91; ++s)
        EXPECT_FLOAT_EQ(Sprites[s].Z, 0.005f) << s;
}

} // namespace
} // namespace mirt
