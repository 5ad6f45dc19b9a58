// The program's form on the default world the build writes: setup, ticks without allocation,
// a click that removes what it hits, and a setup that fails cleanly without its files.
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>

#include <gtest/gtest.h>

#include "app/Form1.h"
#include "app/HeadlessHost.h"
#include "platform/KeyCodes.h"
#include "render/ShapedFrame.h"
#include "render/TerrainWorkers.h"
#include "world/World.h"

namespace {

std::atomic<bool> CountAllocations{false};
std::atomic<long> Allocations{0};

} // namespace

// Counts every heap allocation of the test binary while counting is switched on. GCC cannot
// see that these replace the global pair, and would warn that free() meets operator new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (CountAllocations)
        ++Allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace mirt {
namespace {

// Runs the test in another folder and returns to the previous one afterwards.
class TFolder {
public:
    explicit TFolder(const std::filesystem::path& path)
        : Previous(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~TFolder() { std::filesystem::current_path(Previous); }

private:
    std::filesystem::path Previous;
};

class DefaultWorldTest : public testing::Test {
protected:
    void SetUp() override {
        ResetWorld();
        if (!std::filesystem::exists(std::filesystem::path(MIRT_BINARY_DIR) / "Summer"))
            GTEST_SKIP() << "no default world in " << MIRT_BINARY_DIR;
        TFolder folder(MIRT_BINARY_DIR);
        Form.FormCreate();
        ASSERT_FALSE(Form.SetupFailed) << Host.LastError;
        Form.FormActivate();
    }
    void TearDown() override { ResetWorld(); }
    THeadlessHost Host;
    TForm1 Form{Host};
};

// Ticks allocate nothing, on one terrain thread and on two: in the plain frame, and in a detailed
// wide frame with a click after every tick (picked in the exact frame, drawn for it). The
// terrain workers are started (and allocate) once before the counted ticks, and so are a
// shape's buffers and tables and the bitmap it is shown in (by one tick in that shape).
struct TAllocationCase {
    const char* Name;
    bool Detailed; // at detail 3, 21:9, clicked after every tick
    int Ticks;     // counted, on each number of threads
    int FramesDrawn;
};

class TickAllocations : public DefaultWorldTest,
                        public testing::WithParamInterface<TAllocationCase> {};

TEST_P(TickAllocations, TicksAllocateNothing) {
    const TAllocationCase& c = GetParam();
    uint16_t up = VkUp, left = VkLeft;
    Form.FormKeyDown(up);
    Form.FormKeyDown(left);
    if (c.Detailed) {
        SetFrameShape(ShapeFor(3, 21, 9));
        Form.Timer1Timer();
    }
    for (const int threads : {1, 2}) {
        SCOPED_TRACE(testing::Message() << threads << " terrain threads");
        StartTerrainWorkers(threads);
        Allocations = 0;
        CountAllocations = true;
        for (int tick = 0; tick < c.Ticks; ++tick) {
            Form.Timer1Timer();
            if (c.Detailed)
                Form.FormMouseDown(320, 250);
        }
        CountAllocations = false;
        StopTerrainWorkers();
        EXPECT_EQ(Allocations, 0);
    }
    SetFrameShape({});
    EXPECT_EQ(FrameCount, c.FramesDrawn);
    EXPECT_EQ(Host.FramesDrawn, c.FramesDrawn);
}

INSTANTIATE_TEST_SUITE_P(
    DefaultWorldTest, TickAllocations,
    testing::Values(TAllocationCase{"PlainFrame", false, 50, 100},
                    TAllocationCase{"DetailedWideFrameClicksIncluded", true, 20, 41}),
    [](const testing::TestParamInfo<TAllocationCase>& info) { return info.param.Name; });

TEST_F(DefaultWorldTest, AClickOnADrawnPixelRemovesTheActorFromTheNextFrame) {
    Form.Timer1Timer();
    // Stand a computer-controlled actor's billboard right in front of the camera.
    TActor& actor = Actors[1];
    TSprite& sprite = Sprites[actor.SpriteIndex];
    sprite.X = static_cast<float>(CameraX + 0.02 * std::cos(CameraHeading));
    sprite.Y = static_cast<float>(CameraY + 0.02 * std::sin(CameraHeading));
    sprite.Z = CameraZ;
    sprite.Size = 0.004f;
    static TSpriteImage solid;
    for (auto& row : solid.Pixels)
        for (uint16_t& pixel : row)
            pixel = 0xF81F;
    sprite.Image = &solid;
    Form.Button2Click();
    ASSERT_GT(sprite.ScreenSize, 4);
    const int x = sprite.ScreenX, y = sprite.ScreenY;
    ASSERT_EQ(DepthBuffer[y][x], sprite.Depth) << "the billboard's centre pixel is not drawn";
    const uint16_t drawn = FrameBuffer[y][x];

    Form.FormMouseDown(x, y);
    EXPECT_FALSE(actor.Active);
    EXPECT_FALSE(sprite.Active);
    EXPECT_TRUE(Actors[PlayerIndex].Active);
    Form.Button2Click();
    EXPECT_NE(DepthBuffer[y][x], sprite.Depth);
    EXPECT_NE(FrameBuffer[y][x], drawn);
}

TEST(WorldSetupFailure, AMissingFileIsReportedAndTheTimerStaysOff) {
    ResetWorld();
    const auto empty = std::filesystem::temp_directory_path() / "mirt-no-world";
    std::filesystem::create_directories(empty);
    THeadlessHost host;
    TForm1 form(host);
    {
        TFolder folder(empty);
        form.FormCreate();
    }
    EXPECT_TRUE(form.SetupFailed);
    EXPECT_NE(host.LastError.find("ColorMap.bmp"), std::string::npos) << host.LastError;
    form.FormActivate();
    EXPECT_FALSE(form.Timer1.Enabled);
    ResetWorld();
}

} // namespace
} // namespace mirt
