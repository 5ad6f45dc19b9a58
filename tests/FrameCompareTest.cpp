// The frame comparison's own failure: what it says and the pictures it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "FrameCompare.h"

namespace mirt {
namespace {

// Compares two small frames through SameFrame, first equal and then with two pixels changed. The
// failure must give the count, the first pixel and the path prefix, and the pictures are then read
// back from disk. They are deleted last, so a failed ASSERT leaves them behind.
TEST(FrameCompare, EqualFramesPassAndDifferentOnesLeaveThreePictures) {
    constexpr int Width = 8, Height = 4;
    std::vector<uint16_t> expected(Width * Height, 0x7BEF), actual = expected;
    EXPECT_TRUE(SameFrame("same", expected.data(), actual.data(), Width, Height));

    // Index 13, ahead of 26 in reading order, so (5, 1) is reported first.
    actual[1 * Width + 5] = 0x001F;
    actual[3 * Width + 2] = 0x0000;
    const testing::AssertionResult result =
        SameFrame("two pixels", expected.data(), actual.data(), Width, Height);
    ASSERT_FALSE(result);
    const std::string message = result.message();
    EXPECT_NE(message.find("2 pixels differ, the first at (5, 1)"), std::string::npos) << message;

    // The space in "two pixels" becomes an underscore in the file name.
    const std::filesystem::path prefix =
        FrameFailureFolder() /
        "FrameCompare.EqualFramesPassAndDifferentOnesLeaveThreePictures-two_pixels";
    EXPECT_NE(message.find(prefix.string()), std::string::npos) << message;
    for (const char* which : {"-expected.png", "-actual.png"})
        EXPECT_TRUE(std::filesystem::exists(prefix.string() + which)) << which;
    SDL_Surface* loaded = IMG_Load((prefix.string() + "-difference.png").c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The loader picks the pixel format; `at` needs three bytes in R, G, B order.
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(picture, nullptr);
    const auto at = [&](int x, int y) {
        const uint8_t* p =
            static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch + 3 * x;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(5, 1), (std::vector<int>{255, 0, 0})) << "a differing pixel is red";
    EXPECT_EQ(at(2, 3), (std::vector<int>{255, 0, 0}));
    // 0x7BEF has 15 in green's top five bits; a quarter is 3, widened to 24 in each channel.
    const std::vector<int> same = at(0, 0);
    EXPECT_TRUE(same[0] == same[1] && same[1] == same[2] && same[0] < 80)
        << "a matching pixel is a dim grey";
    SDL_FreeSurface(picture);
    for (const char* which : {"-expected.png", "-actual.png", "-difference.png"})
        std::filesystem::remove(prefix.string() + which);
}

} // namespace
} // namespace mirt
