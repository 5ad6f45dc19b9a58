// UTF-8 paths: a folder named in any script is made, found, written and read back, and an
// exclusive create refuses a name that is taken, on every system.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "files/OutputFile.h"
#include "files/RegularFile.h"
#include "files/Utf8Path.h"

namespace mirt {
namespace {

TEST(Utf8Path, FoldersAndFilesWithNonAsciiNamesWork) {
    const std::string base =
        (std::filesystem::temp_directory_path() /
         ("mirt-utf8-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())))
            .string();
    const std::string folder = base + "/Wörld ñ 世界";
    std::filesystem::create_directories(PathOf(folder));
    EXPECT_EQ(PathOf(folder).string(), folder);
    EXPECT_TRUE(std::filesystem::is_directory(PathOf(folder)));

    const std::string file = folder + "/état.txt";
    WriteFileReplacing(file, "abc", 3);
    std::string fault;
    std::FILE* in = OpenRegularFile(file, fault);
    ASSERT_NE(in, nullptr) << fault;
    char text[4] = {};
    EXPECT_EQ(std::fread(text, 1, 3, in), 3u);
    std::fclose(in);
    EXPECT_EQ(std::string(text), "abc");
    EXPECT_EQ(OpenRegularFile(folder, fault), nullptr);
    EXPECT_EQ(fault, "is a folder, not a file");

    errno = 0;
    EXPECT_EQ(OpenFile(file, "wbx"), nullptr);
    EXPECT_EQ(errno, EEXIST);
    std::FILE* created = OpenFile(folder + "/new.bin", "wbx");
    ASSERT_NE(created, nullptr);
    std::fclose(created);
    EXPECT_EQ(RemoveFile(folder + "/new.bin"), 0);
    std::filesystem::remove_all(PathOf(base));
}

} // namespace
} // namespace mirt
