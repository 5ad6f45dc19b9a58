// Reading the hotspot from a .cur file's directory.
#include <gtest/gtest.h>

#include "platform/CursorFile.h"

namespace mirt {
namespace {

TEST(CursorFile, HotspotComesFromTheFirstEntry) {
    uint8_t file[22] = {0, 0, 2, 0, 1, 0, 32, 32, 0, 0, 16, 0, 15, 0};
    TCursorHotspot hotspot{};
    ASSERT_TRUE(ReadCursorHotspot(file, sizeof file, hotspot));
    EXPECT_EQ(hotspot.X, 16);
    EXPECT_EQ(hotspot.Y, 15);

    file[2] = 1; // an icon, not a cursor
    EXPECT_FALSE(ReadCursorHotspot(file, sizeof file, hotspot));
    file[2] = 2;
    EXPECT_FALSE(ReadCursorHotspot(file, 21, hotspot)); // cut short
}

} // namespace
} // namespace mirt
