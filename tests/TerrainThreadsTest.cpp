// The terrain passes on the worker pool: every thread count gives the plain caster's frame.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include "HillyWorld.h"
#include "TerrainPasses.h"

#include "render/ColumnCaster.h"
#include "render/Frame.h"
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
            ASSERT_EQ(std::memcmp(&Actual, &Expected, sizeof Expected), 0);
        }
    }
    UseBatchedSampling(true);
}

TEST_F(TerrainWorkerPool, EveryThreadCountCastsThePlainCastersFrame) {
    ExpectFramesMatch(24, {1, 2, 3, 4});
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

void StallingBlock(const void* context, int32_t) {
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
