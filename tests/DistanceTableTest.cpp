// The sample-distance table after the world's seeded start.
#include <bit>
#include <cstdint>

#include <gtest/gtest.h>

#include "render/DistanceTable.h"
#include "world/World.h"

namespace mirt {
namespace {

// The setup seeds with 12 and draws 32 values before the table takes its 64.
void BuildAsAtStart() {
    ResetWorld();
    // Seeded after the reset, so that nothing the reset does can change the sequence.
    RandomState = 12;
    for (int i = 0; i < 32; ++i)
        UniformRandom();
    BuildDistanceTable(UniformRandom);
}

TEST(DistanceTable, RowZeroAfterTheSeededStart) {
    BuildAsAtStart();
    EXPECT_NEAR(DistanceTable[0][0], 0.00524895, 5e-9);
    // Compared bit for bit: a change of rounding in any of the 38 steps before this entry would
    // show.
    EXPECT_EQ(std::bit_cast<uint32_t>(DistanceTable[0][38]), 0x3D899BF7u);
}

TEST(DistanceTable, EveryRowRisesAndPassesItsBandsOnTime) {
    BuildAsAtStart();
    // First index whose entry reaches the threshold, by the row.
    auto firstAtLeast = [](const float* row, double threshold) {
        // Gives DistanceSamples when no entry reaches the threshold.
        int i = 0;
        while (i < DistanceSamples && row[i] < threshold)
            ++i;
        return i;
    };
    for (int r = 0; r < DistanceRows; ++r) {
        SCOPED_TRACE(r);
        const float* row = DistanceTable[r];
        EXPECT_GE(row[0], 0.005f);
        EXPECT_LT(row[0], 0.0053f);
        // Strict rising also makes the index checks below meaningful: once an entry has passed a
        // threshold, no later one falls back under it.
        for (int i = 1; i < DistanceSamples; ++i)
            ASSERT_GT(row[i], row[i - 1]);
        // Two indexes are allowed because the start varies by row: growing by about 1.0737 a step,
        // 0.005 reaches 0.03 at index 26, but 0.00525 already at 25.
        EXPECT_GE(firstAtLeast(row, 0.03), 25);
        EXPECT_LE(firstAtLeast(row, 0.03), 26);
        EXPECT_GE(firstAtLeast(row, 0.08), 41);
        EXPECT_LE(firstAtLeast(row, 0.08), 42);
        EXPECT_EQ(firstAtLeast(row, 0.12), 50);
        EXPECT_GE(firstAtLeast(row, 0.9), 134);
        EXPECT_LE(firstAtLeast(row, 0.9), 135);
        EXPECT_NEAR(row[255], 16.0, 1.5);
    }
}

TEST(DistanceTable, DrawsOncePerRowAndUsesTheBandFactors) {
    ResetWorld();
    static int draws;
    // Cleared here because a static keeps its count if the test is repeated in one process.
    draws = 0;
    BuildDistanceTable([] {
        ++draws;
        // A draw of 0 takes the random part out of the start, which is then exactly 0.005.
        return 0.0;
    });
    EXPECT_EQ(draws, DistanceRows);
    const float* row = DistanceTable[63];
    EXPECT_EQ(row[0], 0.005f);
    const struct {
        double Below;
        uint32_t FactorBits;
    } bands[] = {
        {0.03, 0x3F89705Fu}, {0.08, 0x3F87D19Cu}, {0.12, 0x3F8637BDu}, {100.0, 0x3F83126Fu}};
    for (int i = 0; i + 1 < DistanceSamples; ++i) {
        // Stays 0 if no band matches, which makes the expected entry 0 and fails the check.
        uint32_t bits = 0;
        for (const auto& band : bands) {
            // The distance before the step picks the factor, so the step that crosses 0.03 still
            // uses the first one.
            if (row[i] < band.Below) {
                bits = band.FactorBits;
                break;
            }
        }
        ASSERT_EQ(row[i + 1], row[i] * std::bit_cast<float>(bits)) << i;
    }
}

} // namespace
} // namespace mirt
