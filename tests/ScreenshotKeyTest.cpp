// F12's files: time-stamped names, never overwriting, the same bytes as --screenshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "FileSizeLimit.h"
#include "TestSupport.h"
#include "app/ScreenshotKey.h"
#include "files/Errors.h"
#include "files/PngFile.h"
#include "world/World.h"

namespace mirt {
namespace {

namespace fs = std::filesystem;

// Saves a known frame into a folder of the test's own and checks the names, the bytes and what is
// left behind when saving fails. SetUp empties the folder and fills FrameBuffer with a pattern
// before each test, and TearDown removes the folder with whatever the test wrote. The tests pass
// the time in, so two saves can be made to fall in the same second.
class ScreenshotKeyTest : public testing::Test {
protected:
    void SetUp() override {
        ResetWorld();
        // One folder per test and process: the test trees run side by side.
        Folder = fs::path(testing::TempDir()) /
                 ("mirt-screenshot-key-" +
                  std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                  std::to_string(getpid()));
        // Files left by an earlier run that had the same process number would shift the counter
        // and add names to the listing.
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        for (int y = 0; y < FrameHeight; ++y)
            for (int x = 0; x < FrameWidth; ++x)
                FrameBuffer[y][x] = static_cast<uint16_t>(x * 97 + y * 31);
    }
    void TearDown() override { fs::remove_all(Folder); }
    fs::path Folder;
};

TEST_F(ScreenshotKeyTest, NamesCarryTheLocalTimeAndACounter) {
    std::tm when{};
    // tm_year counts from 1900 and tm_mon from 0, so month 11 is the 12 in the name.
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 5;
    when.tm_hour = 7;
    when.tm_min = 3;
    when.tm_sec = 9;
    // The first file of a second carries no counter; the suffix starts at 2.
    EXPECT_EQ(ScreenshotName(when, 1), "mirt-20261205-070309.png");
    EXPECT_EQ(ScreenshotName(when, 2), "mirt-20261205-070309-2.png");
    EXPECT_EQ(ScreenshotName(when, 13), "mirt-20261205-070309-13.png");
}

TEST_F(ScreenshotKeyTest, SavesInOneSecondNeverOverwriteAndMatchTheScreenshotOption) {
    const std::time_t now = 1'800'000'000;
    const std::string first = SaveScreenshot(Folder.string(), now);
    const std::string second = SaveScreenshot(Folder.string(), now);
    EXPECT_NE(first, second);
    // The hour depends on the machine's time zone, so only the end is compared: "mirt-" is 5
    // characters, the date 8, the dash 1 and the time 6, which makes 20.
    EXPECT_EQ(fs::path(second).filename().string().substr(20), "-2.png");
    const fs::path option = Folder / "option.png";
    WriteRgb565Png(option.string(), &FrameBuffer[0][0], FrameWidth, FrameHeight);
    EXPECT_EQ(ReadAll(first), ReadAll(option));
    EXPECT_EQ(ReadAll(second), ReadAll(option));
}

// A full disk: F12 saves no file (and so its path is not printed), --screenshot keeps the
// picture it would have replaced.
TEST_F(ScreenshotKeyTest, AFullDiskSavesNoPictureAndKeepsThePictureBefore) {
    const fs::path before = Folder / "before.png";
    std::ofstream(before, std::ios::binary) << "the picture before";
    // With no room the first byte already fails; with 4096 bytes the picture fails partway, when a
    // partial file could be left.
    for (const long room : {0L, 4096L}) {
        TFileSizeLimit limit(static_cast<rlim_t>(room));
        EXPECT_THROW(SaveScreenshot(Folder.string(), 1'800'000'000), EPlatformError) << room;
        EXPECT_THROW(WriteRgb565Png(before.string(), &FrameBuffer[0][0], FrameWidth, FrameHeight),
                     EPlatformError)
            << room;
    }
    EXPECT_TRUE(ReadAll(before) == "the picture before") << "the picture before was changed";
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(Folder))
        names.push_back(entry.path().filename().string());
    // The listing also catches partial or temporary files under other names. With a single entry
    // expected, the unspecified order of the directory does not matter.
    EXPECT_EQ(names, std::vector<std::string>{"before.png"});
}

// --screenshot-dir naming a missing folder or a file: F12 warns with the name and goes on.
TEST_F(ScreenshotKeyTest, AFolderThatCannotBeWrittenIsNamed) {
    std::ofstream(Folder / "file") << "not a folder";
    for (const char* name : {"missing", "file"}) {
        const std::string folder = (Folder / name).string();
        try {
            SaveScreenshot(folder, 0);
            // Records the failure without leaving the test, so the other name is still tried.
            ADD_FAILURE() << name << ": no error";
        } catch (const EPlatformError& error) {
            // Position 0 means that the message must begin with the folder, not merely contain it.
            EXPECT_EQ(std::string(error.what()).find(folder + ": cannot save a screenshot there"),
                      0u)
                << error.what();
        }
    }
    EXPECT_TRUE(ReadAll(Folder / "file") == "not a folder");
}

} // namespace
} // namespace mirt
