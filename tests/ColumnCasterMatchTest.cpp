// The fast column caster against the plain one, frame by frame over a hilly map.
#include <cmath>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "FrameCompare.h"
#include "HillyWorld.h"
#include "TerrainPasses.h"

#include "render/ColumnCaster.h"
#include "terrain/Samplers.h"
#include "world/World.h"

namespace mirt {
namespace {

// The two passes from fresh buffers with the caster under test.
void CastPasses(TCaster cast) {
    for (int32_t& top : ColumnTop)
        top = FrameHeight;
    std::memset(DepthBuffer, 0, sizeof DepthBuffer);
    std::memset(FrameBuffer, 0, sizeof FrameBuffer);
    CastStripPasses(cast);
}

TTerrainSnapshot PlainResult;
TTerrainSnapshot FastResult;

// Both passes of one frame from the current camera (or what `castWith` casts with the caster it
// is given), once with the plain caster and once with the fast one on each sampling path this
// processor has (the scalar path on every one), from the same column state (the far pass reads
// what the near pass left, and that carries over frames).
bool FastMatchesPlain(void (*castWith)(TCaster) = CastPasses) {
    std::memset(ColumnColor, 0, sizeof ColumnColor);
    std::memset(ColumnFog, 0, sizeof ColumnFog);
    castWith(CastColumnPlain);
    TakeTerrainSnapshot(PlainResult);
    const bool batchedBefore = BatchedSamplingInUse();
    bool match = true;
    for (const bool batched : {false, true}) {
        if (UseBatchedSampling(batched) != batched)
            continue;
        std::memset(ColumnColor, 0, sizeof ColumnColor);
        std::memset(ColumnFog, 0, sizeof ColumnFog);
        castWith(CastColumn);
        TakeTerrainSnapshot(FastResult);
        if (std::memcmp(&FastResult, &PlainResult, sizeof PlainResult) != 0) {
            ADD_FAILURE() << (batched ? "batched" : "scalar") << " sampling differs";
            EXPECT_TRUE(SameFrame(batched ? "batched" : "scalar", &PlainResult.Frame[0][0],
                                  &FastResult.Frame[0][0]));
            match = false;
        }
    }
    UseBatchedSampling(batchedBefore);
    return match;
}

TEST(CastColumn, BatchedSamplingIsInUseWhereTheProcessorHasIt) {
    EXPECT_EQ(BatchedSamplingInUse(), BatchedSamplingAvailable());
    EXPECT_FALSE(UseBatchedSampling(false));
    EXPECT_FALSE(BatchedSamplingInUse());
    EXPECT_EQ(UseBatchedSampling(true), BatchedSamplingAvailable());
}

TEST(CastColumn, MatchesThePlainCasterOverWholeFrames) {
    BuildHillyWorld();
    struct TView {
        float X, Y, Lift, Heading, Fov, Scale;
    };
    const TView views[] = {
        {0.3f, 0.4f, 0.004f, -1.5707964f, 1.5707964f, 320.0f},
        {0.05f, 0.95f, 0.02f, 2.3f, 1.5707964f, 320.0f},     // near the corner: wraps
        {-0.2f, 1.3f, 0.004f, 0.7f, 1.4279966f, 369.29968f}, // outside the map
        {0.6f, 0.6f, 0.3f, -7.0f, 1.0471976f, 554.25623f},   // high eye, no haze
        {0.45f, 0.2f, 0.001f, 62.0f, 0.5235988f, 1194.2562f},
    };
    for (const TView& v : views) {
        SCOPED_TRACE(testing::Message() << v.X << "," << v.Y << " heading " << v.Heading);
        CameraX = v.X;
        CameraY = v.Y;
        CameraZ = SampleHeight(v.X, v.Y) + v.Lift;
        CameraHeading = v.Heading;
        FieldOfView = v.Fov;
        ProjectionScale = v.Scale;
        EXPECT_TRUE(FastMatchesPlain());
        // Something was drawn, and something was hidden.
        int drawn = 0;
        for (int x = 0; x < FrameWidth; ++x)
            drawn += ColumnTop[x] < FrameHeight;
        EXPECT_GT(drawn, 0);
    }
}

// Random eyes, low and high, in every direction and with every field of view: the fast caster
// ends strips early once nothing can show any more, and takes shortcuts on unfogged strips.
TEST(CastColumn, MatchesThePlainCasterFromRandomCameras) {
    BuildHillyWorld(400);
    TEyeStream eyes{1};
    for (int view = 0; view < 40; ++view) {
        PlaceRandomEye(eyes, view);
        SCOPED_TRACE(testing::Message() << "view " << view);
        ASSERT_TRUE(FastMatchesPlain());
    }
}

// Eyes down in the ground haze, where the fog of a sample depends on whether it lies below the
// haze too (the game's usual case on a low map, and one the eyes above rarely meet).
TEST(CastColumn, MatchesThePlainCasterFromEyesInTheHaze) {
    BuildHillyWorld();
    TEyeStream eyes{5};
    int views = 0;
    for (int tries = 0; tries < 4000 && views < 12; ++tries) {
        CameraX = static_cast<float>(eyes.Next());
        CameraY = static_cast<float>(eyes.Next());
        const float ground = SampleHeight(CameraX, CameraY);
        CameraZ = static_cast<float>(ground + 0.001 + eyes.Next() * 0.01);
        if (CameraZ >= HazeTop)
            continue;
        CameraHeading = static_cast<float>(eyes.Next() * 6.3);
        UseFieldOfView(2);
        SCOPED_TRACE(testing::Message() << "eye " << CameraX << "," << CameraY << "," << CameraZ);
        ASSERT_TRUE(FastMatchesPlain());
        ++views;
    }
    EXPECT_EQ(views, 12) << "the world has too few valleys below the haze";
}

// A strip keeps its ray's direction and fish-eye factor from its last cast while its angles stay
// the same; a change of the heading or of the strip's own angle alone, the ray angle unchanged,
// must still change the fish-eye factor.
float StripHeading;
float StripLinearAngle;

void CastOneStrip(TCaster cast) {
    CameraHeading = StripHeading;
    for (int32_t& top : ColumnTop)
        top = FrameHeight;
    std::memset(DepthBuffer, 0, sizeof DepthBuffer);
    std::memset(FrameBuffer, 0, sizeof FrameBuffer);
    cast(64, DistanceTable[32], CameraX, CameraY, 0.3f, 0, DistanceTable[0][38], 2,
         StripLinearAngle);
    cast(64, DistanceTable[32], CameraX, CameraY, 0.3f, 40, 100.0f, 1, StripLinearAngle);
}

TEST(CastColumn, MatchesThePlainCasterWhenOnlyTheHeadingOrTheStripAngleChanges) {
    BuildHillyWorld();
    CameraX = 0.3f;
    CameraY = 0.4f;
    CameraZ = SampleHeight(CameraX, CameraY) + 0.02f;
    UseFieldOfView(2);
    const float angles[][2] = {{0.2f, 0.9f}, {0.5f, 0.9f}, {0.5f, 0.4f}, {0.2f, 0.9f}};
    for (const auto& [heading, linear] : angles) {
        SCOPED_TRACE(testing::Message() << "heading " << heading << ", strip angle " << linear);
        StripHeading = heading;
        StripLinearAngle = linear;
        EXPECT_TRUE(FastMatchesPlain(CastOneStrip));
    }
}

} // namespace
} // namespace mirt
