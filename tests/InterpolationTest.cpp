// Smooth motion: the blend of two views, and frames drawn between the ticks that leave the
// world, picking and the last tick's exact frame as they would be without them.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FrameCompare.h"
#include "TestSupport.h"
#include "app/Form1.h"
#include "app/HeadlessHost.h"
#include "app/InputScript.h"
#include "app/SmoothPresenter.h"
#include "app/StateJson.h"
#include "render/Interpolation.h"
#include "world/World.h"

namespace mirt {
namespace {

TSpriteImage ImageA, ImageB;

TViewSnapshot View(float x, float y, float z, float heading, float fov) {
    TViewSnapshot v{};
    v.CameraX = x;
    v.CameraY = y;
    v.CameraZ = z;
    v.CameraHeading = heading;
    v.FieldOfView = fov;
    return v;
}

TEST(Interpolation, CameraMovesEvenlyAndTheEndsAreExact) {
    const TViewSnapshot from = View(0.30f, 0.40f, 0.05f, 1.0f, 1.5f);
    const TViewSnapshot to = View(0.302f, 0.399f, 0.06f, 1.2f, 0.5f);
    struct {
        double T;
        float X, Y, Z, Heading, Fov;
    } const cases[] = {
        {0.0, 0.30f, 0.40f, 0.05f, 1.0f, 1.5f},
        {0.25, 0.3005f, 0.39975f, 0.0525f, 1.05f, 1.5f},
        {0.5, 0.301f, 0.3995f, 0.055f, 1.1f, 1.5f}, // the field of view waits for the tick
        {1.0, 0.302f, 0.399f, 0.06f, 1.2f, 0.5f},
    };
    TViewSnapshot out;
    for (const auto& c : cases) {
        BlendViews(from, to, c.T, out);
        EXPECT_NEAR(out.CameraX, c.X, 1e-6) << c.T;
        EXPECT_NEAR(out.CameraY, c.Y, 1e-6) << c.T;
        EXPECT_NEAR(out.CameraZ, c.Z, 1e-6) << c.T;
        EXPECT_NEAR(out.CameraHeading, c.Heading, 1e-6) << c.T;
        EXPECT_EQ(out.FieldOfView, c.Fov) << c.T;
    }
    BlendViews(from, to, 0.0, out);
    EXPECT_EQ(std::memcmp(&out, &from, sizeof out), 0);
    BlendViews(from, to, 1.0, out);
    EXPECT_EQ(std::memcmp(&out, &to, sizeof out), 0);
}

TEST(Interpolation, HeadingTurnsTheShorterWayRound) {
    constexpr float Pi = std::numbers::pi_v<float>;
    struct {
        float From, To, Half;
    } const cases[] = {
        {Pi - 0.1f, -Pi + 0.1f, Pi},            // across the half turn, not through 0
        {0.1f, 2 * Pi - 0.1f, 0.0f},            // a whole turn apart, nearly
        {10 * Pi + 0.2f, 0.0f, 10 * Pi + 0.1f}, // never wrapped: whole turns are dropped
        {-0.3f, 0.3f, 0.0f},
    };
    TViewSnapshot out;
    for (const auto& c : cases) {
        BlendViews(View(0.5f, 0.5f, 0.1f, c.From, 1), View(0.5f, 0.5f, 0.1f, c.To, 1), 0.5, out);
        EXPECT_NEAR(out.CameraHeading, c.Half, 1e-5) << c.From << " to " << c.To;
    }
}

TEST(Interpolation, SpritesBlendOnlyWhileActiveAndNearby) {
    TViewSnapshot from = View(0.5f, 0.5f, 0.1f, 0, 1), to = from;
    const auto set = [](TViewSnapshot& v, int i, uint8_t active, float x, float y, float z,
                        const TSpriteImage* image) {
        v.Sprites[i] = TSpriteView{active, x, y, z, 0.01f, image};
    };
    set(from, 0, 1, 0.40f, 0.40f, 0.10f, &ImageA); // moves: half way, the earlier picture
    set(to, 0, 1, 0.41f, 0.42f, 0.12f, &ImageB);
    set(from, 1, 1, 0.40f, 0.40f, 0.10f, &ImageA); // removed at the last tick: still shown
    set(to, 1, 0, 0.40f, 0.40f, 0.10f, &ImageA);
    set(from, 2, 0, 0.00f, 0.00f, 0.00f, nullptr); // appears at the last tick: not yet
    set(to, 2, 1, 0.30f, 0.30f, 0.10f, &ImageB);
    set(from, 3, 1, 0.10f, 0.20f, 0.10f, &ImageA); // sent back to its start: no sweep
    set(to, 3, 1, 0.80f, 0.70f, 0.20f, &ImageB);
    TViewSnapshot out;
    BlendViews(from, to, 0.5, out);
    EXPECT_NEAR(out.Sprites[0].X, 0.405f, 1e-6);
    EXPECT_NEAR(out.Sprites[0].Y, 0.41f, 1e-6);
    EXPECT_NEAR(out.Sprites[0].Z, 0.11f, 1e-6);
    EXPECT_EQ(out.Sprites[0].Image, &ImageA);
    EXPECT_EQ(out.Sprites[1].Active, 1);
    EXPECT_EQ(out.Sprites[2].Active, 0);
    EXPECT_EQ(std::memcmp(&out.Sprites[3], &to.Sprites[3], sizeof out.Sprites[3]), 0);

    // A camera that jumped (a restart) shows the last tick whole.
    to.CameraX = 0.1f;
    BlendViews(from, to, 0.5, out);
    EXPECT_EQ(std::memcmp(&out, &to, sizeof out), 0);
}

// The default world, set up in the folder the build writes it to.
class SmoothWorld : public testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::filesystem::path(MIRT_BINARY_DIR) / "Summer"))
            GTEST_SKIP() << "no default world in " << MIRT_BINARY_DIR;
        Previous = std::filesystem::current_path();
        ResetWorld();
        std::filesystem::current_path(MIRT_BINARY_DIR);
        Form.FormCreate();
        ASSERT_FALSE(Form.SetupFailed) << Host.LastError;
        Form.FormActivate();
    }
    void TearDown() override {
        if (!Previous.empty())
            std::filesystem::current_path(Previous);
        ResetWorld();
    }
    static std::string State(const TForm1& form) { return StateWithoutCaption(form); }
    THeadlessHost Host;
    TForm1 Form{Host};
    std::filesystem::path Previous;
};

// A played game: ticks 50 ms apart with frames between them at uneven moments and clicks on
// creatures now and then, against the same ticks and clicks drawn the plain way, a frame per
// tick. After every tick the world is the same, and after every in-between frame the exact
// frame that picking reads is the plain one, depth codes and sprite places included.
TEST_F(SmoothWorld, FramesBetweenTicksChangeNeitherTheGameNorPicking) {
    const std::vector<TScriptedKey> keys =
        ParseKeyScript("Right@0-45,Up@0-90,Left@50-70,3@60,1@80");
    constexpr int Ticks = 90;
    // The plain game first, keeping each tick's state, exact frame and depth codes.
    std::vector<std::string> states;
    std::vector<std::vector<uint8_t>> depths;
    std::vector<std::vector<uint16_t>> frames;
    std::vector<std::vector<int>> clicks(Ticks);
    for (int tick = 0; tick < Ticks; ++tick) {
        ApplyScriptedKeys(Form, keys, tick);
        Form.Timer1Timer();
        depths.emplace_back(&DepthBuffer[0][0], &DepthBuffer[0][0] + sizeof DepthBuffer);
        frames.emplace_back(&FrameBuffer[0][0], &FrameBuffer[0][0] + sizeof FrameBuffer / 2);
        // A click on a drawn pixel of the first creature in view, every fifth tick.
        for (int i = 0; i < ActorSlots && tick % 5 == 2 && clicks[tick].empty(); ++i) {
            const TActor& a = Actors[i];
            if (!a.Active || a.SpriteIndex < 0)
                continue;
            const TSprite& s = Sprites[a.SpriteIndex];
            if (s.ScreenX > 0 && s.ScreenX < FrameWidth && s.ScreenY > 0 &&
                s.ScreenY < FrameHeight && DepthBuffer[s.ScreenY][s.ScreenX] == s.Depth)
                clicks[tick] = {s.ScreenX, s.ScreenY};
        }
        if (!clicks[tick].empty())
            Form.FormMouseDown(clicks[tick][0], clicks[tick][1]);
        states.push_back(State(Form));
    }
    int clicked = 0;
    for (const auto& c : clicks)
        clicked += !c.empty();
    ASSERT_GE(clicked, 2) << "too few creatures in view to click on";
    const std::string plainEnd = states.back();

    TearDown();
    SetUp();
    TSmoothPresenter smooth(Host, Form);
    smooth.Start(false, 0);
    double now = 0;
    for (int tick = 0; tick < Ticks; ++tick) {
        ApplyScriptedKeys(Form, keys, tick);
        Form.TickWithoutFrame();
        smooth.TickDone(now, 50);
        // Frames at uneven moments of the interval, the last past it (the tick is late); every
        // fourth tick none, so a click follows the tick straight after a frame that showed the
        // tick before it exactly.
        for (const double at : {0.0, 7.5, 23.0, 41.0, 55.0}) {
            if ((tick % 3 == 1 && at > 30) || tick % 4 == 0)
                break;
            smooth.DrawFrame(now + at);
        }
        smooth.MakeExactFrame();
        ASSERT_TRUE(std::memcmp(DepthBuffer, depths[tick].data(), sizeof DepthBuffer) == 0)
            << "tick " << tick << ": picking would read other depth codes";
        ASSERT_TRUE(
            SameFrame("tick" + std::to_string(tick), frames[tick].data(), &FrameBuffer[0][0]))
            << "tick " << tick << ": the exact frame differs";
        if (!clicks[tick].empty())
            Form.FormMouseDown(clicks[tick][0], clicks[tick][1]);
        // After the click, frames still show the tick's view (the creature goes at the next),
        // up to the tick's exact frame before a tick with no frame of its own.
        smooth.DrawFrame(now + (tick % 4 == 3 ? 50 : 45));
        ASSERT_EQ(State(Form), states[tick]) << "tick " << tick;
        now += 50;
    }
    EXPECT_EQ(State(Form), plainEnd);
}

TEST_F(SmoothWorld, TheFractionFollowsTheClockAndAGapShowsTheLastTick) {
    TSmoothPresenter smooth(Host, Form);
    smooth.Start(false, 0);
    EXPECT_FALSE(smooth.WantsFrame()); // nothing before the first tick
    Form.TickWithoutFrame();
    smooth.TickDone(1000, 50);
    EXPECT_DOUBLE_EQ(smooth.Fraction(1025), 0.5);
    EXPECT_DOUBLE_EQ(smooth.Fraction(1080), 1.0);
    smooth.DrawFrame(1080);
    EXPECT_FALSE(smooth.WantsFrame()); // the last tick is on screen until the next
    Form.TickWithoutFrame();
    smooth.TickDone(1050, 50);
    EXPECT_TRUE(smooth.WantsFrame());
}

} // namespace
} // namespace mirt
