// Fog table: the identity at level 0, the fixed fog colour, and the rounding of each channel.
#include <gtest/gtest.h>

#include "world/FogTable.h"
#include "world/World.h"

namespace mirt {
namespace {

TEST(FogTable, SetupFogColour) {
    ResetWorld();
    BuildFogTable(119, 113, 117);
    EXPECT_EQ(FogColor16, 0x738E);
    for (int c = 0; c < ColorCount; ++c)
        ASSERT_EQ(FogTable[0][c], c);
    for (int n = 0; n < FogLevels; ++n)
        EXPECT_EQ(FogTable[n][0x738E], 0x738E) << "level " << n;
    EXPECT_EQ(FogTable[23][0x0000], 0x736E);
    EXPECT_EQ(FogTable[23][0xFFFF], 0x7BAF);
}

TEST(FogTable, ExactHalfRoundsDown) {
    ResetWorld();
    // Blue 180 at level 1 takes blue field 0 to (0 * 23 + 180 + 11) / 24 = 7, just short of the
    // 8 that would set the field's lowest bit; a rounding term of 12 would give 8.
    BuildFogTable(0, 0, 180);
    EXPECT_EQ(FogTable[1][0x0000], 0x0000);
    EXPECT_EQ(FogTable[2][0x0000], 0x0001); // (360 + 11) / 24 = 15
}

} // namespace
} // namespace mirt
