// The frame comparison of the unit tests: two frames the same, or a failure that says how they
// differ and where the pictures of both and of the difference are.
#pragma once

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "FrameDifference.h"
#include "world/World.h"

namespace mirt {

// The folder a failing comparison writes its pictures to, in the build tree.
inline std::filesystem::path FrameFailureFolder() {
    return std::filesystem::path(MIRT_BINARY_DIR) / "frame-failures";
}

// Success when the frames (FrameWidth x FrameHeight unless given) are equal. Otherwise writes
// TEST-NAME-expected.png, -actual.png and -difference.png into FrameFailureFolder() and fails
// naming them; `name` tells apart the comparisons of one test.
inline testing::AssertionResult SameFrame(const std::string& name, const uint16_t* expected,
                                          const uint16_t* actual, int width = FrameWidth,
                                          int height = FrameHeight) {
    const TFrameDifference difference = CompareFrames(expected, actual, width, height);
    if (difference.Pixels == 0)
        return testing::AssertionSuccess();
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string file = std::string(test->test_suite_name()) + "." + test->name() + "-" + name;
    for (char& c : file)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-')
            c = '_';
    std::filesystem::create_directories(FrameFailureFolder());
    const std::string prefix = (FrameFailureFolder() / file).string();
    WriteFrameDifference(prefix, expected, actual, difference, width, height);
    return testing::AssertionFailure() << name << ": " << DescribeDifference(difference) << "; see "
                                       << prefix << "-{expected,actual,difference}.png";
}

} // namespace mirt
