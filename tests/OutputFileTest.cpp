// Output files: written whole or not at all, the file before kept, nothing left beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "FileSizeLimit.h"
#include "NonRegularFiles.h"
#include "TestSupport.h"
#include "files/Errors.h"
#include "files/OutputFile.h"

namespace mirt {
namespace {

namespace fs = std::filesystem;

// Writes in place with a plain stream, to set up the file before without the code under test.
void WriteAll(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The call under test; failures come out of it as EPlatformError.
void Write(const fs::path& path, const std::string& text) {
    WriteFileReplacing(path.string(), text.data(), text.size());
}

class OutputFileTest : public testing::Test {
protected:
    void SetUp() override {
        // One folder per test and process: the test trees run side by side.
        Folder = fs::path(testing::TempDir()) /
                 ("mirt-output-file-" +
                  std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                  std::to_string(getpid()));
        // Clears what an interrupted run with the same process number may have left. Links are
        // removed themselves, not what they lead to.
        fs::remove_all(Folder);
        fs::create_directories(Folder);
    }
    void TearDown() override { fs::remove_all(Folder); }

    // Lists the folder's own entries without going into subfolders, so a temporary file left
    // beside the target shows up as an extra name. Sorted, because a directory is read in no fixed
    // order.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(Folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path Folder;
};

// The mode is 0666 without the umask's bits, so 022 gives 0644. From the second case on, the file
// before carries the previous case's mode, which the new file must not inherit.
TEST_F(OutputFileTest, ReplacesTheFileWholeWithTheModeOfANewFile) {
    const struct { mode_t Umask, Mode; } cases[] = {{022, 0644}, {077, 0600}, {002, 0664}};
    const fs::path file = Folder / "state.json";
    // Were the new text written over the old in place, the tail of this longer one would remain.
    WriteAll(file, "the file before, longer than the one after");
    for (const auto& c : cases) {
        const mode_t saved = umask(c.Umask);
        Write(file, "after " + std::to_string(c.Mode));
        // The umask belongs to the whole process, so it is put back before any check can end the
        // test early.
        umask(saved);
        EXPECT_EQ(ReadAll(file), "after " + std::to_string(c.Mode));
        struct stat info {};
        ASSERT_EQ(stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, c.Mode) << "umask " << c.Umask;
        EXPECT_EQ(Names(), std::vector<std::string>{"state.json"});
    }
}

// Whether the write stops partway, almost at once or before it starts, the caller gets one line
// with the path and the system's reason, and shot.png still holds its old text.
TEST_F(OutputFileTest, AFailedWriteKeepsTheFileBeforeAndLeavesNothingElse) {
    const std::string before = "the file before";
    const std::string large(100'000, 'x');
    const struct {
        const char* Name;
        fs::path Target;
        long Limit; // the largest file the process may write; 0 for none
        const char* Reason;
    } cases[] = {
        {"full disk", Folder / "shot.png", 4096, "File too large"},
        {"no room at all", Folder / "shot.png", 1, "File too large"},
        {"no such folder", Folder / "missing" / "shot.png", 0, "No such file or directory"},
    };
    for (const auto& c : cases) {
        WriteAll(Folder / "shot.png", before);
        std::string message;
        try {
            if (c.Limit > 0) {
                // The limit's scope is this write alone: at 1 byte, even setting up the 15-byte
                // file for a further case would not fit.
                TFileSizeLimit limit(static_cast<rlim_t>(c.Limit));
                Write(c.Target, large);
            } else {
                Write(c.Target, large);
            }
            ADD_FAILURE() << c.Name << ": no error";
        } catch (const EPlatformError& error) {
            message = error.what();
        }
        EXPECT_EQ(message, c.Target.string() + ": cannot write: " + c.Reason) << c.Name;
        EXPECT_EQ(ReadAll(Folder / "shot.png"), before) << c.Name;
        // In the last case this also shows that the folder "missing" was not created.
        EXPECT_EQ(Names(), std::vector<std::string>{"shot.png"}) << c.Name;
    }
}

// OutputFileFault gives an empty string for a path that can be written and otherwise the reason,
// which the write repeats after the path. Asking first and simply writing thus lead to the same
// message.
TEST_F(OutputFileTest, WhatIsNotARegularFileIsRefusedAndLeftAsItIs) {
    const fs::path target = Folder / "out";
    EXPECT_EQ(OutputFileFault(target.string()), "") << "a new path";
    WriteAll(target, "a file");
    EXPECT_EQ(OutputFileFault(target.string()), "") << "a regular file";
    // PutNonRegular clears the path first, so each kind takes the place of the one before. The
    // link to the device has to be judged by what it leads to, since a link to a regular file is
    // accepted.
    for (int kind = 0; kind < 3; ++kind) {
        PutNonRegular(target, kind);
        const std::string fault = OutputFileFault(target.string());
        EXPECT_NE(fault.find(kind == 0 ? "folder" : "not a regular file"), std::string::npos)
            << kind << ": " << fault;
        try {
            Write(target, "never written");
            ADD_FAILURE() << kind << ": no error";
        } catch (const EPlatformError& error) {
            EXPECT_EQ(std::string(error.what()), target.string() + ": " + fault);
        }
        // symlink_status looks at the entry itself; following the link would report the device and
        // hide whether the link is still there.
        const fs::file_status status = fs::symlink_status(target);
        EXPECT_EQ(status.type(), kind == 0   ? fs::file_type::directory
                                 : kind == 1 ? fs::file_type::fifo
                                             : fs::file_type::symlink);
        EXPECT_EQ(Names(), std::vector<std::string>{"out"}) << kind;
    }
}

// Putting the new file at the link's own path would turn the link into a regular file and leave
// real.json with its old text, so the replacement has to happen where the link leads.
TEST_F(OutputFileTest, ALinkStaysAndTheFileItLeadsToIsReplaced) {
    fs::create_directory(Folder / "elsewhere");
    WriteAll(Folder / "elsewhere" / "real.json", "before");
    // A relative target counts from the link's folder, not from the working directory.
    fs::create_symlink("elsewhere/real.json", Folder / "link.json");
    Write(Folder / "link.json", "after");
    EXPECT_TRUE(fs::is_symlink(Folder / "link.json"));
    EXPECT_EQ(ReadAll(Folder / "elsewhere" / "real.json"), "after");
    EXPECT_EQ(Names(), (std::vector<std::string>{"elsewhere", "link.json"}));
    EXPECT_EQ(fs::directory_iterator(Folder / "elsewhere")->path().filename(), "real.json");
}

} // namespace
} // namespace mirt
