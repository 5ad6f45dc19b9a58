// Frames of other shapes: the game the same whatever the shape, the central columns of a wider
// detail-1 frame the exact frame tick by tick, and detailed frames that reduce to the exact one.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "DefaultWorldRuns.h"
#include "app/RecordFile.h"
#include "app/Recorder.h"
#include "app/ScheduledRun.h"
#include "files/PngFile.h"
#include "render/Frame.h"
#include "render/ShapedFrame.h"
#include "render/TerrainWorkers.h"

namespace mirt {
namespace {

using namespace testing_runs;

const char* const Script = "Right@0-10,Up@10-150,3@70-80,Left@90-120,1@130";
constexpr int32_t ScriptTicks = 150;

std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("mirt-shaped-" + std::to_string(getpid()) + "-" + name))
        .string();
}

// The shape of each case, with the name it reports.
struct TShapeCase {
    const char* Name;
    int Detail, AspectWidth, AspectHeight;
    TFrameShape Shape() const { return ShapeFor(Detail, AspectWidth, AspectHeight); }
};

// The default shape back after each test, whatever it set.
class ShapedFrame : public testing::Test {
protected:
    void SetUp() override {
        if (!HaveDefaultWorld())
            GTEST_SKIP() << "no default world in " << MIRT_BINARY_DIR;
    }
    void TearDown() override { SetFrameShape({}); }
};

TEST(FrameShape, WidthsReachTheAspectInAlignedStepsWithinTheLimits) {
    const struct {
        int Detail, W, H, Width, Height;
    } cases[] = {
        {1, 0, 0, 640, 380},  {3, 0, 0, 1920, 1140},  {1, 16, 9, 688, 380}, {2, 16, 9, 1376, 760},
        {1, 21, 9, 896, 380}, {3, 21, 9, 2688, 1140}, {1, 4, 3, 496, 380},  {1, 32, 19, 640, 380},
        {1, 8, 1, 3040, 380}, {4, 8, 1, 8192, 1520},  {1, 1, 8, 32, 380},   {4, 1, 8, 128, 1520},
    };
    for (const auto& c : cases) {
        const TFrameShape shape = ShapeFor(c.Detail, c.W, c.H);
        EXPECT_EQ(shape.Width(), c.Width) << c.Detail << " " << c.W << ":" << c.H;
        EXPECT_EQ(shape.Height(), c.Height) << c.Detail << " " << c.W << ":" << c.H;
        EXPECT_EQ(shape.SideColumns % (SideStep * c.Detail), 0);
    }
    EXPECT_TRUE(ShapeFor(1, 0, 0).IsDefault());
    for (const auto& [w, h] : {std::pair{0, 9}, {9, 0}, {9, 1}, {1, 9}, {1001, 1000}})
        EXPECT_FALSE(AspectAllowed(w, h)) << w << ":" << h;
}

// Plays the schedule drawing every frame in `shape`; the world state without the caption.
std::string PlayInShape(const TEventSchedule& schedule, const TFrameShape& shape, bool everyFrame,
                        TRecorder* recorder = nullptr) {
    TDefaultWorld world;
    EXPECT_FALSE(world.Form.SetupFailed) << world.Host.LastError;
    SetFrameShape(shape);
    EXPECT_EQ(RunScheduleHeadless(world.Form, schedule, recorder, everyFrame), schedule.EndTick);
    SetFrameShape({});
    return StateWithoutCaption(world.Form);
}

TEST_F(ShapedFrame, TheGameIsTheSameWhateverTheShapeClicksIncluded) {
    int hits = 0;
    const TEventSchedule schedule = ScheduleWithHits(Script, ScriptTicks, hits);
    ASSERT_GE(hits, 3) << "the script shows too few creatures to click on";
    const std::string exact = PlayInShape(schedule, {}, true);
    const TShapeCase cases[] = {{"detail 2", 2, 0, 0},       {"detail 3", 3, 0, 0},
                                {"detail 4", 4, 0, 0},       {"detail 1 21:9", 1, 21, 9},
                                {"detail 3 16:9", 3, 16, 9}, {"detail 2 4:3", 2, 4, 3},
                                {"detail 1 8:1", 1, 8, 1}};
    for (const TShapeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string state = PlayInShape(schedule, c.Shape(), true);
        EXPECT_TRUE(state == exact) << FirstDifference(exact, state);
    }
    // Frames drawn only where a click needs them.
    const std::string fast = PlayInShape(schedule, ShapeFor(3, 21, 9), false);
    EXPECT_TRUE(fast == exact) << FirstDifference(exact, fast);
}

TEST_F(ShapedFrame, ARecordMadeInAWideDetailedFrameReplaysAtDetailOne) {
    int hits = 0;
    const TEventSchedule schedule = ScheduleWithHits(Script, ScriptTicks, hits);
    const std::string path = TempPath("record.txt");
    std::filesystem::remove(path);
    TRecorder recorder;
    ASSERT_TRUE(recorder.Create(path, false, 0x12345678u)) << recorder.Error();
    const std::string played = PlayInShape(schedule, ShapeFor(3, 21, 9), true, &recorder);
    ASSERT_TRUE(recorder.Finish(ScriptTicks)) << recorder.Error();
    std::stringstream text;
    {
        // Closed before the removal, which Windows refuses for an open file.
        std::ifstream file(path, std::ios::binary);
        text << file.rdbuf();
    }
    std::filesystem::remove(path);
    const std::string replayed = PlayInShape(ParseRecord(text.str()).Schedule, {}, false);
    EXPECT_TRUE(replayed == played) << FirstDifference(played, replayed);
}

// Writes the exact frame and the drawn one as PNGs for a person to compare; returns where.
std::string WritePictures(const std::string& name) {
    const std::string exact = TempPath(name + "-exact.png");
    const std::string drawn = TempPath(name + "-drawn.png");
    WriteRgb565Png(exact, &FrameBuffer[0][0], FrameWidth, FrameHeight);
    WriteRgb565Png(drawn, DrawnPixels(), DrawnFrameShape().Width(), DrawnFrameShape().Height());
    return "the frames are in " + exact + " and " + drawn;
}

// Steps the world through the script, each tick drawing the exact frame and then the frame of
// the shape, and hands both to `check` (false ends the run); clicks on shown creatures on the
// way, picked in the exact frame as the game picks them.
template <class TCheck>
void FlyInBothFrames(const TFrameShape& shape, TCheck check) {
    TDefaultWorld world;
    ASSERT_FALSE(world.Form.SetupFailed) << world.Host.LastError;
    SetFrameShape(shape);
    const std::vector<TScriptedKey> keys = ParseKeyScript(Script);
    const TEventSchedule plain = ScheduleFromScript(keys, {}, ScriptTicks);
    size_t next = 0;
    for (int32_t tick = 0; tick < ScriptTicks; ++tick) {
        while (next < plain.Events.size() && plain.Events[next].Tick == tick)
            ApplyGameEvent(world.Form, plain.Events[next++]);
        world.Form.StepWorld();
        ComputeProjectionScale();
        RenderFrameBuffer();
        RenderDrawnFrame();
        if (!check(tick))
            return;
        int x = 0, y = 0;
        if (tick % 15 == 9 && FindCreaturePixel(x, y))
            world.Form.FormMouseDown(x, y);
        ++FrameCount;
    }
}

TEST_F(ShapedFrame, TheCentralColumnsOfAWiderFrameAreTheExactFrameAtDetailOne) {
    StartTerrainWorkers(2);
    UseTerrainFallback(false);
    const TShapeCase cases[] = {{"16:9", 1, 16, 9}, {"21:9", 1, 21, 9}, {"8:1", 1, 8, 1}};
    for (const TShapeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TFrameShape shape = c.Shape();
        ASSERT_GT(shape.SideColumns, 0);
        int ticks = 0;
        FlyInBothFrames(shape, [&](int32_t tick) {
            const uint16_t* pixels = DrawnPixels();
            const uint8_t* codes = DrawnCodes();
            for (int y = 0; y < FrameHeight; ++y) {
                const size_t row = static_cast<size_t>(y) * shape.Width() + shape.SideColumns;
                for (int x = 0; x < FrameWidth; ++x)
                    if (pixels[row + x] != FrameBuffer[y][x] ||
                        codes[row + x] != DepthBuffer[y][x]) {
                        ADD_FAILURE() << "tick " << tick << ", column " << x << ", row " << y
                                      << ": the central frame differs; "
                                      << WritePictures(std::string("central-") + c.Name);
                        return false;
                    }
            }
            ++ticks;
            return true;
        });
        EXPECT_EQ(ticks, ScriptTicks);
    }
    UseTerrainFallback(true);
    StopTerrainWorkers();
}

TEST_F(ShapedFrame, ASpriteAcrossTheCentralFramesEdgesIsTheExactFramesThere) {
    // A large billboard whose picture differs in every column, swept across the left and right
    // edges of the central frame: the texel of each central column must be the exact frame's.
    TDefaultWorld world;
    ASSERT_FALSE(world.Form.SetupFailed) << world.Host.LastError;
    static TSpriteImage stripes;
    for (auto& row : stripes.Pixels)
        for (int u = 0; u < SpriteImageSize; ++u)
            row[u] = static_cast<uint16_t>(0x0821 * (u % 31 + 1));
    const TFrameShape shape = ShapeFor(1, 21, 9);
    SetFrameShape(shape);
    world.Form.StepWorld();
    TSprite& sprite = Sprites[Actors[1].SpriteIndex];
    sprite.Image = &stripes;
    sprite.Size = 0.011f;
    sprite.Z = CameraZ;
    int compared = 0;
    for (int i = -160; i <= 160; ++i) {
        const double ahead = 0.021, across = 0.0003 * i;
        const double h = CameraHeading;
        sprite.X = static_cast<float>(CameraX + ahead * std::cos(h) + across * std::sin(h));
        sprite.Y = static_cast<float>(CameraY + ahead * std::sin(h) - across * std::cos(h));
        ComputeProjectionScale();
        RenderFrameBuffer();
        RenderDrawnFrame();
        const uint16_t* pixels = DrawnPixels();
        for (int y = 0; y < FrameHeight; ++y)
            for (int x = 0; x < FrameWidth; ++x) {
                const uint16_t drawn =
                    pixels[static_cast<size_t>(y) * shape.Width() + shape.SideColumns + x];
                if (drawn != FrameBuffer[y][x]) {
                    ADD_FAILURE() << "sprite at column " << sprite.ScreenX << ": column " << x
                                  << ", row " << y << " differs; " << WritePictures("sprite");
                    return;
                }
            }
        compared += sprite.ScreenX - sprite.ScreenSize / 2 < 0 ||
                    sprite.ScreenX + sprite.ScreenSize / 2 >= FrameWidth;
    }
    EXPECT_GT(compared, 40) << "too few places across an edge";
}

TEST_F(ShapedFrame, AFrameThatKeepsTheSkyOfTheFrameBeforeIsTheFrameDrawnWhole) {
    // Each frame leaves the rows of background that it shares with the frame before untouched:
    // drawn again into a cleared buffer, every frame of a flight that turns, goes straight and
    // changes its field of view past creatures must be the same, on two threads; so must the
    // frame after a new sky picture, late in the flight while the view holds still.
    constexpr int32_t NewSkyTick = 140;
    StartTerrainWorkers(2);
    UseTerrainFallback(false);
    const TShapeCase cases[] = {{"detail 3", 3, 0, 0}, {"detail 2 21:9", 2, 21, 9}};
    for (const TShapeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TFrameShape shape = c.Shape();
        const size_t area = static_cast<size_t>(shape.Width()) * shape.Height();
        std::vector<uint16_t> pixels(area);
        std::vector<uint8_t> codes(area);
        FlyInBothFrames(shape, [&](int32_t tick) {
            std::copy(DrawnPixels(), DrawnPixels() + area, pixels.begin());
            std::copy(DrawnCodes(), DrawnCodes() + area, codes.begin());
            ClearDrawnFrame();
            DrawShapedFrame();
            for (size_t i = 0; i < area; ++i)
                if (pixels[i] != DrawnPixels()[i] || codes[i] != DrawnCodes()[i]) {
                    ADD_FAILURE() << "tick " << tick << ", column " << i % shape.Width() << ", row "
                                  << i / shape.Width()
                                  << ": the frame differs from the one drawn whole";
                    return false;
                }
            if (tick == NewSkyTick) {
                for (auto& row : SkyImage)
                    for (uint16_t& pixel : row)
                        pixel = static_cast<uint16_t>(~pixel);
                FramePicturesChanged();
            }
            return true;
        });
    }
    UseTerrainFallback(true);
    StopTerrainWorkers();
}

// One channel of RGB565 as 0..255.
int Channel(uint16_t pixel, int c) {
    return c == 0   ? (pixel >> 11) * 255 / 31
           : c == 1 ? (pixel >> 5 & 63) * 255 / 63
                    : (pixel & 31) * 255 / 31;
}

// The detail-N frame reduced N x N to the exact frame's pixels (means of N x N blocks), against
// the exact frame: the mean difference of each channel over the frame, and the largest
// difference of each channel between the means of 8 x 8 blocks of the exact frame's pixels (a
// silhouette one sample off differs by a whole pixel; a wrong shade, place or scale shows in the
// blocks).
struct TCloseness {
    double Mean[3] = {};
    double BlockMax[3] = {};
};

TCloseness ReducedCloseness(const TFrameShape& shape) {
    constexpr int Block = 8;
    const int n = shape.Detail;
    const uint16_t* pixels = DrawnPixels();
    TCloseness result;
    std::vector<double> blocks(3 * (FrameWidth / Block) * (FrameHeight / Block + 1), 0.0);
    for (int y = 0; y < FrameHeight; ++y)
        for (int x = 0; x < FrameWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                for (int dy = 0; dy < n; ++dy)
                    for (int dx = 0; dx < n; ++dx)
                        sum += Channel(pixels[static_cast<size_t>(y * n + dy) * shape.Width() +
                                              shape.SideColumns + x * n + dx],
                                       c);
                const double difference = sum / (n * n) - Channel(FrameBuffer[y][x], c);
                result.Mean[c] += std::fabs(difference) / (FrameWidth * FrameHeight);
                blocks[3 * ((y / Block) * (FrameWidth / Block) + x / Block) + c] +=
                    difference / (Block * Block);
            }
    for (size_t i = 0; i < blocks.size(); ++i)
        result.BlockMax[i % 3] = std::max(result.BlockMax[i % 3], std::fabs(blocks[i]));
    return result;
}

TEST_F(ShapedFrame, DetailedFramesReducedAreCloseToTheExactFrame) {
    // Limits a little above what the frames of this flight measure (at most 3.5 and 51, printed
    // below): the reduced frames differ where a silhouette or a sample falls a little apart,
    // most at the steep near slopes of the narrowest field of view.
    constexpr double MeanLimit = 5.0, BlockLimit = 60.0;
    for (const int detail : {2, 3, 4}) {
        SCOPED_TRACE("detail " + std::to_string(detail));
        const TFrameShape shape = ShapeFor(detail, 0, 0);
        TCloseness worst;
        FlyInBothFrames(shape, [&](int32_t tick) {
            if (tick % 10 != 0)
                return true;
            const TCloseness now = ReducedCloseness(shape);
            bool close = true;
            for (int c = 0; c < 3; ++c) {
                worst.Mean[c] = std::max(worst.Mean[c], now.Mean[c]);
                worst.BlockMax[c] = std::max(worst.BlockMax[c], now.BlockMax[c]);
                close = close && now.Mean[c] <= MeanLimit && now.BlockMax[c] <= BlockLimit;
            }
            if (!close)
                ADD_FAILURE() << "tick " << tick << ": mean " << now.Mean[0] << " " << now.Mean[1]
                              << " " << now.Mean[2] << ", largest block " << now.BlockMax[0] << " "
                              << now.BlockMax[1] << " " << now.BlockMax[2] << "; "
                              << WritePictures("reduced-" + std::to_string(detail));
            return close;
        });
        std::printf("detail %d reduced: worst mean difference R %.2f G %.2f B %.2f, worst 8x8 "
                    "block R %.1f G %.1f B %.1f\n",
                    detail, worst.Mean[0], worst.Mean[1], worst.Mean[2], worst.BlockMax[0],
                    worst.BlockMax[1], worst.BlockMax[2]);
    }
}

} // namespace
} // namespace mirt
