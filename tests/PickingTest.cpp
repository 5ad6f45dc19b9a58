// Picking: a click removes the actors whose billboard is drawn under it.
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/Form1.h"
#include "app/HeadlessHost.h"
#include "game/Picking.h"
#include "world/World.h"

namespace mirt {
namespace {

class PickingTest : public testing::Test {
protected:
    void SetUp() override {
        ResetWorld();
        PlayerIndex = 0;
        Actors[0].Init(1, -1);
        for (int i = 1; i <= 3; ++i) {
            Sprites[i - 1].Init(&UnitImage1, 0.01f);
            Actors[i].Init(2, i - 1);
        }
    }
    // Puts actor i's billboard at (x, y) with the given edge and depth code.
    void Place(int i, int x, int y, int size, uint8_t depth) {
        TSprite& s = Sprites[Actors[i].SpriteIndex];
        s.ScreenX = x;
        s.ScreenY = y;
        s.ScreenSize = size;
        s.Depth = depth;
    }
    THeadlessHost Host;
    TForm1 Form{Host};
};

TEST_F(PickingTest, HitsOnlyStrictlyInsideTheSquareAtTheSameDepth) {
    struct {
        int X, Y;
        uint8_t Code;
        bool Hit;
    } const cases[] = {
        {100, 100, 200, true}, {100, 100, 201, false}, // a nearer pixel protects it
        {90, 100, 200, false}, {110, 100, 200, false}, // the border columns
        {100, 90, 200, false}, {100, 110, 200, false}, // the border rows
        {91, 109, 200, true},  {100, 100, 0, false},
    };
    for (const auto& c : cases) {
        SetUp();
        Place(1, 100, 100, 20, 200);
        DepthBuffer[c.Y][c.X] = c.Code;
        Form.FormMouseDown(c.X, c.Y);
        EXPECT_EQ(Actors[1].Active == 0, c.Hit) << c.X << "," << c.Y << " code " << +c.Code;
        EXPECT_EQ(Sprites[0].Active == 0, c.Hit);
    }
}

TEST_F(PickingTest, OneClickRemovesEveryActorItHits) {
    Place(1, 100, 100, 20, 200);
    Place(2, 105, 100, 30, 200);
    Place(3, 300, 100, 30, 200);
    DepthBuffer[100][103] = 200;
    Form.FormMouseDown(103, 100);
    EXPECT_FALSE(Actors[1].Active);
    EXPECT_FALSE(Actors[2].Active);
    EXPECT_TRUE(Actors[3].Active);
    EXPECT_TRUE(Actors[0].Active); // the player has no billboard
}

TEST_F(PickingTest, TinySquaresAndClicksOutsideTheFrameRemoveNothing) {
    Place(1, 100, 100, 1, 0);
    Form.FormMouseDown(100, 100);
    EXPECT_TRUE(Actors[1].Active);
    // The client area is taller than the frame; its depth there is unknown.
    Place(2, 320, 400, 60, 0);
    for (auto [x, y] :
         {std::pair{320, 400}, std::pair{-1, 5}, std::pair{640, 5}, std::pair{5, 380}})
        Form.FormMouseDown(x, y);
    EXPECT_TRUE(Actors[2].Active);
}

// The pixel a test or the page clicks on: the first, row by row, that shows the creature's
// billboard strictly inside its square (in the frame), and a click there removes exactly it.
TEST_F(PickingTest, ACreaturesPixelIsTheFirstThatShowsItAndPicksIt) {
    struct {
        int SpriteX, SpriteY, Size;
        std::vector<std::pair<int, int>> Shown; // pixels holding the billboard's code
        bool Found;
        int X, Y;
    } const cases[] = {
        {100, 100, 20, {{91, 97}, {93, 95}, {90, 94}}, true, 93, 95}, // (90, 94): on the border
        {2, 100, 20, {{0, 100}, {5, 101}}, true, 0, 100},             // cut by the frame's edge
        {320, 379, 20, {{320, 379}}, true, 320, 379},                 // its last row
        {100, 100, 20, {{110, 100}, {100, 110}}, false, 0, 0},        // shown on the border only
        {100, 100, 1, {{100, 100}}, false, 0, 0},                     // too small to pick
    };
    for (const auto& c : cases) {
        SetUp();
        Place(1, -1000, 0, 0, 7); // hidden: the search goes on to the next creature
        Place(2, c.SpriteX, c.SpriteY, c.Size, 200);
        Place(3, 600, 50, 10, 9);
        for (auto [x, y] : c.Shown)
            DepthBuffer[y][x] = 200;
        int x = -1, y = -1;
        ASSERT_EQ(FindCreaturePixel(x, y), c.Found) << c.SpriteX << "," << c.SpriteY;
        if (!c.Found)
            continue;
        EXPECT_EQ(std::pair(x, y), std::pair(c.X, c.Y));
        EXPECT_TRUE(PicksBillboard(Sprites[Actors[2].SpriteIndex], x, y));
        Form.FormMouseDown(x, y);
        EXPECT_FALSE(Actors[2].Active);
        EXPECT_TRUE(Actors[1].Active && Actors[3].Active);
    }
}

// The page's pick: the largest billboard in sight (the first of equals), where a tap has room;
// a click anywhere a creature shows picks, and nowhere else.
TEST_F(PickingTest, TheLargestCreatureInSightIsTheFirstOfTheLargest) {
    Place(1, 100, 100, 20, 200);
    Place(2, 300, 100, 40, 201);
    Place(3, 500, 100, 40, 202);
    DepthBuffer[100][100] = 200;
    DepthBuffer[100][300] = 201;
    DepthBuffer[100][500] = 202;
    int x = -1, y = -1;
    ASSERT_TRUE(FindCreaturePixel(x, y, TPickOrder::Largest));
    EXPECT_EQ(std::pair(x, y), std::pair(300, 100));
    ASSERT_TRUE(FindCreaturePixel(x, y, TPickOrder::FirstSlot));
    EXPECT_EQ(std::pair(x, y), std::pair(100, 100));
    EXPECT_TRUE(PicksCreatureAt(500, 100));
    EXPECT_FALSE(PicksCreatureAt(501, 100));
    EXPECT_FALSE(PicksCreatureAt(-1, 100));
}

} // namespace
} // namespace mirt
