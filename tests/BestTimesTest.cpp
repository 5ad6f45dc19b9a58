// The best-times file: where it lives, a damaged or unreadable file, a folder that cannot be
// written, and a run killed in the middle of writing it.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/BestTimes.h"

namespace mirt {
namespace {

namespace fs = std::filesystem;

class BestTimesTest : public testing::Test {
protected:
    void SetUp() override {
        Folder = fs::temp_directory_path() / ("mirt-best-times-" + std::to_string(getpid()));
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        Path = (Folder / "mirt" / "best-times").string();
    }
    void TearDown() override { fs::remove_all(Folder); }
    void Write(const std::string& text) {
        fs::create_directories(fs::path(Path).parent_path());
        std::ofstream(Path, std::ios::binary) << text;
    }
    std::string Read() {
        std::ifstream file(Path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    fs::path Folder;
    std::string Path;
};

TEST_F(BestTimesTest, ThePathFollowsXdgStateHomeElseHome) {
    const char* savedState = std::getenv("XDG_STATE_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string keepState = savedState ? savedState : "",
                      keepHome = savedHome ? savedHome : "";
    struct {
        const char* State; // null: unset
        const char* Home;
        const char* Path;
    } const cases[] = {
        {"/var/st", "/home/u", "/var/st/mirt/best-times"},
        {nullptr, "/home/u", "/home/u/.local/state/mirt/best-times"},
        {"", "/home/u", "/home/u/.local/state/mirt/best-times"},
        {"relative", "/home/u", "/home/u/.local/state/mirt/best-times"}, // ignored, as XDG says
        {nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        c.State ? setenv("XDG_STATE_HOME", c.State, 1) : unsetenv("XDG_STATE_HOME");
        c.Home ? setenv("HOME", c.Home, 1) : unsetenv("HOME");
        EXPECT_EQ(BestTimesPath(), c.Path) << (c.State ? c.State : "(unset)");
    }
    savedState ? setenv("XDG_STATE_HOME", keepState.c_str(), 1) : unsetenv("XDG_STATE_HOME");
    savedHome ? setenv("HOME", keepHome.c_str(), 1) : unsetenv("HOME");
}

TEST_F(BestTimesTest, AFinishIsKeptOnlyWhenItBeatsTheBest) {
    EXPECT_EQ(RecordFinish(Path, 0xfd33db6au, 900), -1);
    EXPECT_EQ(Read(), "mirt-best-times 1\nfd33db6a 900\n");
    EXPECT_EQ(RecordFinish(Path, 0xfd33db6au, 1000), 900);
    EXPECT_EQ(RecordFinish(Path, 0x00000001u, 5000), -1);
    EXPECT_EQ(RecordFinish(Path, 0xfd33db6au, 800), 900);
    EXPECT_EQ(Read(), "mirt-best-times 1\n00000001 5000\nfd33db6a 800\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(Path).parent_path()), {}), 1)
        << "a temporary file was left behind";
}

TEST_F(BestTimesTest, DamagedLinesCostOneWarningAndTheGoodOnesStay) {
    struct {
        const char* Text;
        size_t Kept;
        bool Warns;
    } const cases[] = {
        {"mirt-best-times 1\nfd33db6a 900\n0000000a 12\n", 2, false},
        {"mirt-best-times 1\nfd33db6a 900\n0000000a 1", 2, false}, // no last newline
        {"mirt-best-times 1\nfd33db6a 900\nzz33db6a 900\nfd33db6 900\n0000000a -4\n", 1, true},
        {"mirt-best-times 1\nfd33db6a 900x\n0000000a 99999999999\n\n", 0, true},
        {"best times\nfd33db6a 900\n", 1, true},
        {"\x89PNG\r\n\x1a\n\0\0\0", 0, true},
        {"", 0, true},
    };
    for (const auto& c : cases) {
        Write(c.Text);
        TBestTimes times;
        std::string warning;
        EXPECT_TRUE(ReadBestTimes(Path, times, warning)) << c.Text;
        EXPECT_EQ(times.size(), c.Kept) << c.Text;
        EXPECT_EQ(!warning.empty(), c.Warns) << c.Text << ": " << warning;
        if (c.Warns) {
            EXPECT_NE(warning.find(Path), std::string::npos) << warning;
            EXPECT_EQ(warning.find('\n'), std::string::npos) << warning;
        }
    }
    // A finish on a damaged file: a warning, and the file written anew with the good lines.
    Write("mirt-best-times 1\nfd33db6a 900\ngarbage\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(RecordFinish(Path, 0x0000000au, 700), -1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("warning"), std::string::npos) << err;
    EXPECT_EQ(Read(), "mirt-best-times 1\n0000000a 700\nfd33db6a 900\n");
}

TEST_F(BestTimesTest, AFileThatCannotBeReadIsLeftAloneAndAFolderThatCannotBeWrittenWarns) {
    // A folder where the file should be: read as nothing, never written over.
    fs::create_directories(Path);
    TBestTimes times;
    std::string warning;
    EXPECT_FALSE(ReadBestTimes(Path, times, warning));
    EXPECT_NE(warning.find(Path), std::string::npos);
    testing::internal::CaptureStderr();
    EXPECT_EQ(RecordFinish(Path, 1, 700), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("warning"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(Path));

    // A state folder under a regular file cannot be made (by root either).
    std::ofstream(Folder / "plain") << "x";
    const std::string under = (Folder / "plain" / "mirt" / "best-times").string();
    std::string error;
    EXPECT_FALSE(WriteBestTimes(under, {{1, 700}}, error));
    EXPECT_NE(error.find(under), std::string::npos) << error;
    testing::internal::CaptureStderr();
    EXPECT_EQ(RecordFinish(under, 1, 700), -1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("mirt: warning: " + under), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

// A writer killed at any moment leaves the old list or the new one, whole.
TEST_F(BestTimesTest, AWriterKilledMidWriteLeavesAWholeFile) {
    TBestTimes odd, even;
    for (uint32_t world = 0; world < 30000; ++world) {
        odd[world * 2654435761u] = static_cast<int32_t>(world + 1);
        even[world * 2654435761u] = static_cast<int32_t>(world + 2);
    }
    std::string error;
    ASSERT_TRUE(WriteBestTimes(Path, odd, error)) << error;
    for (int delayUs : {5000, 17000, 31000, 53000, 79000, 113000, 149000, 197000}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int round = 0;; ++round) {
                std::string ignored;
                WriteBestTimes(Path, round % 2 ? odd : even, ignored);
            }
        }
        usleep(static_cast<useconds_t>(delayUs));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        TBestTimes times;
        std::string warning;
        EXPECT_TRUE(ReadBestTimes(Path, times, warning));
        EXPECT_EQ(warning, "") << "killed after " << delayUs << " us";
        EXPECT_TRUE(times == odd || times == even) << "killed after " << delayUs << " us";
    }
}

} // namespace
} // namespace mirt
