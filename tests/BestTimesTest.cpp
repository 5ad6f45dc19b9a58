// The best-times file: where it lives, a damaged or unreadable file, a file that is not the list
// (a link, no header), a folder that cannot be written, and a run killed in the middle of
// writing it.
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ChildRun.h"
#include "app/BestTimes.h"

namespace mirt {
namespace {

namespace fs = std::filesystem;

class BestTimesTest : public testing::Test {
protected:
    void SetUp() override {
        // A folder of each test's own: the finishes a run keeps in memory go by the file's path.
        Folder = fs::temp_directory_path() /
                 ("mirt-best-times-" + std::to_string(getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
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
        {"mirt-best-times 1\r\nfd33db6a 900\r\n0000000a 12\r\n", 2, false},
        {"mirt-best-times 1\r\nfd33db6a 900\r\n0000000a 12\r\r\n", 1, true},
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

// What stands at the file's place and is not the list is never written over nor through, costs
// one warning a finish, and the run keeps its best in memory.
TEST_F(BestTimesTest, AFinishLeavesAnythingButTheListAlone) {
    const std::string passwd =
        "root:x:0:0:root:/root:/bin/bash\nbin:x:1:1:bin:/bin:/sbin/nologin\n";
    const std::string list = "mirt-best-times 1\nfd33db6a 900\n";
    const fs::path target = Folder / "target";
    struct {
        const char* What;
        std::string Text; // at the file's place, or at the target of a link there
        bool Link;
        bool ReadOnly; // the target's mode
    } const cases[] = {
        {"a link to another file", passwd, true, false},
        {"a link to a read-only file", passwd, true, true},
        {"a link to a best-times list", list, true, false},
        {"a file without the header", passwd, false, false},
        {"a list under another header", "best times\nfd33db6a 900\n", false, false},
        {"a list too large to be one", list + std::string(1 << 20, '#'), false, false},
        {"a list whose header is not the first line", "\n" + list, false, false},
    };
    const char* savedState = std::getenv("XDG_STATE_HOME");
    const std::string keepState = savedState ? savedState : "";
    int round = 0;
    for (const auto& c : cases) {
        fs::remove(target);
        // A state folder for each: the run remembers the best it could not write by the path.
        const fs::path state = Folder / ("state" + std::to_string(round++));
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        const fs::path place = BestTimesPath();
        fs::create_directories(place.parent_path());
        const fs::path written = c.Link ? target : place;
        std::ofstream(written, std::ios::binary) << c.Text;
        if (c.Link)
            fs::create_symlink(target, place);
        if (c.ReadOnly)
            fs::permissions(target, fs::perms::owner_read);
        // The game's finish: the best before it, then a better finish in the same run.
        testing::internal::CaptureStderr();
        const int32_t first = RecordFinish(BestTimesPath(), 0xfd33db6au, 800);
        const int32_t second = RecordFinish(BestTimesPath(), 0xfd33db6au, 700);
        const int32_t third = RecordFinish(BestTimesPath(), 0xfd33db6au, 750);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(first, -1) << c.What;
        EXPECT_EQ(second, 800) << c.What << ": the run forgot its best";
        EXPECT_EQ(third, 700) << c.What << ": the run forgot its best";
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << c.What << ": " << err;
        EXPECT_NE(err.find(place.string()), std::string::npos) << c.What << ": " << err;
        EXPECT_EQ(c.Link, fs::is_symlink(place)) << c.What;
        std::ifstream file(written, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), c.Text) << c.What;
        EXPECT_EQ(std::distance(fs::directory_iterator(place.parent_path()), {}), 1)
            << c.What << ": a file was left beside it";
    }
    savedState ? setenv("XDG_STATE_HOME", keepState.c_str(), 1) : unsetenv("XDG_STATE_HOME");
}

// A list written on Windows: read line by line, and written anew with the new best.
TEST_F(BestTimesTest, CrLfLinesAreReadAsLines) {
    Write("mirt-best-times 1\r\nfd33db6a 900\r\n00000001 5000\r\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(RecordFinish(Path, 0xfd33db6au, 1000), 900);
    EXPECT_EQ(RecordFinish(Path, 0x0000000au, 700), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Read(), "mirt-best-times 1\n00000001 5000\n0000000a 700\nfd33db6a 900\n");
}

// A state folder the user cannot write: the warning says so, not that some file is missing.
TEST_F(BestTimesTest, AnUnwritableStateFolderNamesTheCause) {
    const fs::path state = Folder / "state";
    fs::create_directories(state);
    fs::permissions(Folder, fs::perms::all);
    fs::permissions(state, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read |
                               fs::perms::others_exec);
    const std::string path = (state / "mirt" / "best-times").string();
    const TChildRun run =
        RunInChild([&] { return RecordFinish(path, 1, 700) == -1 ? 0 : 1; }, true, 30);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(run.Errors,
              "mirt: warning: " + path + ": its folder cannot be created: Permission denied\n");
    EXPECT_FALSE(fs::exists(state / "mirt"));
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
