// The terrain passes on the worker pool: every thread count gives the plain caster's frame.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "FrameCompare.h"
#include "HillyWorld.h"
#include "TerrainPasses.h"

#include "render/ColumnCaster.h"
#include "render/Frame.h"
#include "render/ShapedFrame.h"
#include "render/TerrainWorkers.h"
#include "terrain/Samplers.h"
#include "world/World.h"

namespace mirt {
namespace {

TTerrainSnapshot Expected;
TTerrainSnapshot Actual;

// One frame's background and terrain from the current camera and a fresh column state: the
// plain caster's after BeginFrame, or the renderer's (DrawBackgroundAndTerrain) over whatever
// the buffers held, so that a background left undrawn shows.
void CastFrame(bool plain) {
    std::memset(ColumnColor, 0, sizeof ColumnColor);
    std::memset(ColumnFog, 0, sizeof ColumnFog);
    if (plain) {
        BeginFrame();
        CastStripPasses(&CastColumnPlain);
        return;
    }
    std::memset(FrameBuffer, 0x5A, sizeof FrameBuffer);
    std::memset(DepthBuffer, 0xA5, sizeof DepthBuffer);
    DrawBackgroundAndTerrain();
}

class TerrainWorkerPool : public testing::Test {
protected:
    void SetUp() override {
        StartTerrainWorkers(4);
        UseTerrainFallback(false);
    }
    void TearDown() override {
        StopTerrainWorkers();
        UseTerrainFallback(true);
        SetTerrainWorkerSleepHook(nullptr);
    }
};

// A few frames from random eyes on the hilly world: each cast with every thread count must give
// the plain caster's frame.
void ExpectFramesMatch(int views, const std::initializer_list<int>& threadCounts) {
    BuildHillyWorld(400);
    TEyeStream eyes{7};
    for (int view = 0; view < views; ++view) {
        PlaceRandomEye(eyes, view);
        CastFrame(true);
        TakeTerrainSnapshot(Expected);
        for (const int threads : threadCounts) {
            // Both sampling paths where the processor has the batched one, alternately.
            const bool batched = UseBatchedSampling((view + threads) % 2 == 0);
            SCOPED_TRACE(testing::Message() << "view " << view << ", " << threads << " threads, "
                                            << (batched ? "batched" : "scalar"));
            UseTerrainThreads(threads);
            ASSERT_EQ(TerrainThreads(), threads);
            if (view % 2 == 0)
                WakeTerrainWorkers(); // as a tick does: the workers are up before the frame
            CastFrame(false);
            TakeTerrainSnapshot(Actual);
            EXPECT_TRUE(
                SameFrame("view" + std::to_string(view) + "-threads" + std::to_string(threads),
                          &Expected.Frame[0][0], &Actual.Frame[0][0]));
            ASSERT_EQ(std::memcmp(&Actual, &Expected, sizeof Expected), 0);
        }
    }
    UseBatchedSampling(true);
}

TEST_F(TerrainWorkerPool, EveryThreadCountCastsThePlainCastersFrame) {
    ExpectFramesMatch(24, {1, 2, 3, 4});
}

// Sprites in front of the eye, overlapping each other and the terrain, some across the frame's
// edges; their picture a pattern with transparent pixels.
void PlaceSpritesInView(const TSpriteImage& image) {
    for (TSprite& sprite : Sprites)
        sprite.Active = 0;
    for (int i = 0; i < 12; ++i) {
        const double distance = 0.01 + 0.006 * i;
        const double angle = CameraHeading + (i % 5 - 2) * 0.3;
        TSprite& sprite = Sprites[i];
        sprite.Init(&image, static_cast<float>(0.002 + 0.0015 * (i % 3)));
        sprite.X = static_cast<float>(CameraX + distance * std::cos(angle));
        sprite.Y = static_cast<float>(CameraY + distance * std::sin(angle));
        sprite.Z = SampleHeight(sprite.X, sprite.Y);
    }
}

// A detailed wide frame, sprites included, is the same with every thread count: each column
// block draws its own columns' sprites after its terrain, on whichever thread casts it.
TEST_F(TerrainWorkerPool, EveryThreadCountDrawsTheSameDetailedFrameWithItsSprites) {
    BuildHillyWorld(400);
    static TSpriteImage image;
    for (int y = 0; y < SpriteImageSize; ++y)
        for (int x = 0; x < SpriteImageSize; ++x)
            image.Pixels[y][x] = (x / 8 + y / 8) % 3 == 0 ? 0 : static_cast<uint16_t>(x * 512 + y);
    SetFrameShape({2, 32});
    const size_t area = static_cast<size_t>(DrawnFrameShape().Width()) * DrawnFrameShape().Height();
    TEyeStream eyes{11};
    int shown = 0; // views where the sprites showed
    for (int view = 0; view < 6; ++view) {
        PlaceRandomEye(eyes, view);
        ComputeProjectionScale();
        UseTerrainThreads(1);
        for (TSprite& sprite : Sprites)
            sprite.Active = 0;
        DrawShapedFrame();
        const std::vector<uint8_t> terrainOnly(DrawnCodes(), DrawnCodes() + area);
        PlaceSpritesInView(image);
        std::vector<uint16_t> pixels;
        std::vector<uint8_t> codes;
        for (const int threads : {1, 2, 4}) {
            SCOPED_TRACE(testing::Message() << "view " << view << ", " << threads << " threads");
            UseTerrainThreads(threads);
            DrawShapedFrame();
            if (threads == 1) {
                pixels.assign(DrawnPixels(), DrawnPixels() + area);
                codes.assign(DrawnCodes(), DrawnCodes() + area);
                shown += std::memcmp(codes.data(), terrainOnly.data(), area) != 0;
                continue;
            }
            EXPECT_EQ(std::memcmp(DrawnPixels(), pixels.data(), area * sizeof pixels[0]), 0);
            EXPECT_EQ(std::memcmp(DrawnCodes(), codes.data(), area), 0);
        }
    }
    EXPECT_GE(shown, 3);
    for (TSprite& sprite : Sprites)
        sprite.Active = 0;
    SetFrameShape({});
}

// A restarted pool starts its workers in the middle of the count of frames.
TEST_F(TerrainWorkerPool, ARestartedPoolCastsThePlainCastersFrame) {
    ExpectFramesMatch(2, {4});
    for (const int threads : {2, 3, 2}) {
        StartTerrainWorkers(threads, threads == 3); // pinned where the machine has the cores
        ExpectFramesMatch(3, {threads});
    }
}

// A worker that loses its core in the middle of a block (here: sleeps in it) makes the calling
// thread wait; with the fallback on, the next frames then run on the calling thread alone.
struct TStallJob {
    std::thread::id Caller = std::this_thread::get_id();
    std::atomic<bool> WorkerClaimed{false};
    std::atomic<int32_t> OnWorkers{0};
    bool Stall = true;
};

void StallingBlock(const void* context, int32_t, int32_t) {
    auto& job = *static_cast<TStallJob*>(const_cast<void*>(context));
    if (std::this_thread::get_id() != job.Caller) {
        job.OnWorkers.fetch_add(1);
        job.WorkerClaimed.store(true);
        if (job.Stall)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return;
    }
    // The calling thread leaves blocks for a worker until one has claimed a block (bounded, so
    // a machine that never runs the worker ends the test rather than hanging it).
    for (int i = 0; i < 2000 && job.Stall && !job.WorkerClaimed.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(TerrainWorkerPool, AFrameThatWaitedLongForAWorkerSendsTheNextToTheCaller) {
    StartTerrainWorkers(2);
    UseTerrainFallback(true);
    TStallJob stalled;
    RunTerrainBlocks(StallingBlock, &stalled, 20);
    ASSERT_TRUE(stalled.WorkerClaimed.load()) << "the worker never ran";
    TStallJob next;
    next.Stall = false;
    for (int frame = 0; frame < 4; ++frame)
        RunTerrainBlocks(StallingBlock, &next, 20);
    EXPECT_EQ(next.OnWorkers.load(), 0);
    UseTerrainThreads(2); // a new choice of threads starts over with the threads
    EXPECT_EQ(TerrainThreads(), 2);
}

// Workers woken with no frame to follow look for one for a while; a stop or a restart in that
// time must still end them, and a frame after the wake is still cast whole.
TEST_F(TerrainWorkerPool, AWakeWithoutAFrameNeitherHangsNorLosesBlocks) {
    WakeTerrainWorkers();
    StartTerrainWorkers(3);
    WakeTerrainWorkers();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ExpectFramesMatch(2, {3});
    WakeTerrainWorkers();
    StopTerrainWorkers();
    EXPECT_EQ(TerrainThreads(), 1);
    WakeTerrainWorkers(); // no workers: nothing to wake
}

// Polls `done` every millisecond for up to `limit`: the tests below wait on other threads this
// way, so that a thread that never answers fails the test instead of hanging it.
template <typename TDone>
bool WaitFor(TDone done, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

// Holds a worker, once armed, at the moment it has found nothing to do and is about to sleep,
// until the test has sent a stop or a frame and a while after, so that it lands in that moment.
struct TSleepWindow {
    std::atomic<bool> Armed{false};
    std::atomic<bool> Holding{false};
    std::atomic<bool> Sent{false};
} Window;

void HoldWorkerBeforeSleep() {
    if (!Window.Armed.exchange(false))
        return;
    Window.Holding.store(true);
    WaitFor([] { return Window.Sent.load(); });
    // The stop or the frame follows Sent at once; this leaves it ample time to land.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// A frame's block on the calling thread waits for a worker to run the other one.
struct TWorkerJob {
    std::thread::id Caller = std::this_thread::get_id();
    std::atomic<bool> WorkerRan{false};
};

void WaitForAWorker(const void* context, int32_t, int32_t) {
    auto& job = *static_cast<TWorkerJob*>(const_cast<void*>(context));
    if (std::this_thread::get_id() != job.Caller)
        job.WorkerRan.store(true);
    else
        WaitFor([&job] { return job.WorkerRan.load(); });
}

// A stop that comes as a worker falls asleep must end it (else the program hangs at exit,
// joining it), and a frame that comes then must still wake it to claim blocks.
TEST_F(TerrainWorkerPool, AStopOrAFrameAsAWorkerFallsAsleepReachesIt) {
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "a stop" : "a frame");
        StartTerrainWorkers(2);
        Window.Holding.store(false);
        Window.Sent.store(false);
        Window.Armed.store(true);
        SetTerrainWorkerSleepHook(HoldWorkerBeforeSleep);
        WakeTerrainWorkers(); // with no frame, the worker looks for one for a while, then sleeps
        ASSERT_TRUE(WaitFor([] { return Window.Holding.load(); })) << "the worker never slept";
        if (!stop) {
            TWorkerJob job;
            Window.Sent.store(true);
            RunTerrainBlocks(WaitForAWorker, &job, 2);
            EXPECT_TRUE(job.WorkerRan.load()) << "the worker slept through the frame";
            continue;
        }
        std::atomic<bool> stopped{false};
        std::thread stopper([&stopped] {
            Window.Sent.store(true);
            StopTerrainWorkers();
            stopped.store(true);
        });
        const bool inTime = WaitFor([&stopped] { return stopped.load(); });
        EXPECT_TRUE(inTime) << "the worker slept through the stop";
        // A wake frees a worker that slept through the stop; if even that fails, end here
        // rather than hang the test run.
        if (!inTime && (WakeTerrainWorkers(), !WaitFor([&stopped] { return stopped.load(); }))) {
            std::fputs("the terrain worker cannot be stopped\n", stderr);
            std::_Exit(1);
        }
        stopper.join();
        EXPECT_EQ(TerrainThreads(), 1);
    }
}

TEST_F(TerrainWorkerPool, StartingAgainOrStoppingKeepsTheCountTrue) {
    EXPECT_EQ(TerrainThreads(), 4);
    UseTerrainThreads(9); // capped by those started
    EXPECT_EQ(TerrainThreads(), 4);
    UseTerrainThreads(0); // the calling thread always works
    EXPECT_EQ(TerrainThreads(), 1);
    StartTerrainWorkers(2);
    EXPECT_EQ(TerrainThreads(), 2);
    StartTerrainWorkers(1);
    EXPECT_EQ(TerrainThreads(), 1);
    StopTerrainWorkers();
    EXPECT_EQ(TerrainThreads(), 1);
    EXPECT_GE(DefaultTerrainThreads(), 1);
    EXPECT_LE(DefaultTerrainThreads(), 2);
}

} // namespace
} // namespace mirt
