// The progress line of a long headless run: when it is written, what it says, and that it is
// erased at the end.
#include <chrono>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "app/RunProgress.h"

namespace mirt {
namespace {

using namespace std::chrono_literals;

// Feeds the progress line chosen clock times and compares every byte it writes to a temporary
// file, so no test waits. Written takes the file position as the length, so it must run straight
// after the writing; an untouched file gives an empty string.
std::string Written(std::FILE* file) {
    std::string text(static_cast<size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    text.resize(std::fread(text.data(), 1, text.size(), file));
    return text;
}

TEST(RunProgress, ALineAfterTwoSecondsThenEveryHalfSecondErasedAtTheEnd) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    const TRunProgress::TClock::time_point start{};
    {
        // The inner scope destroys the object before the file is read, as the erasing bytes come
        // with its end.
        TRunProgress progress(1000, out, true, start);
        const struct {
            int32_t Tick;
            std::chrono::milliseconds At;
        } checks[] = {{256, 1000ms}, {300, 1999ms}, {512, 2000ms},
                      {600, 2400ms}, {768, 2500ms}, {999, 2600ms}};
        for (const auto& check : checks)
            progress.Show(check.Tick, start + check.At);
    }
    const std::string line = "\rmirt: tick 768 of 1000 (76%)";
    // The percentage is cut, not rounded: 768 of 1000 is 76.8 and shows 76. The leading \r fills
    // no column, so one blank fewer than the line's length covers it.
    EXPECT_EQ(Written(out), "\rmirt: tick 512 of 1000 (51%)" + line + "\r" +
                                std::string(line.size() - 1, ' ') + "\r");
    std::fclose(out);
}

TEST(RunProgress, NothingWhenNotShownOrNothingWasDue) {
    for (const bool shown : {false, true}) {
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        const TRunProgress::TClock::time_point start{};
        TRunProgress progress(1000, out, shown, start);
        // One second is too early even when shown; ten would be due, so there only the flag keeps
        // it silent.
        progress.Show(500, start + (shown ? 1s : 10s));
        progress.Finish();
        EXPECT_EQ(Written(out), "") << shown;
        std::fclose(out);
    }
}

} // namespace
} // namespace mirt
