// Blend tables: the blend rules, the fast search against the plain one, and the cache file.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "BmpFixtures.h"
#ifndef _WIN32 // a child process as another user: POSIX's
#include "ChildRun.h"
#endif
#include "Palettes.h"
#include "world/BlendCacheFile.h"
#include "world/BlendTables.h"
#include "world/World.h"

namespace mirt {
namespace {

using namespace mirt::testing;
namespace fs = std::filesystem;

// Checks the blend tables from the palette search to the cache file: small made-up palettes go
// through the fast and the plain search, and through the builders, whose results are compared with
// values worked out by hand or with the plain search. The builders and the cache writer work on
// the global BlendIndex and BlendColor16, so a test must fill or clear these before it relies on
// them. Cache tests run in a scratch folder, where a cache is put in place first, or none, and
// then the table, the file left behind and the text on stderr are checked.
TPalette FilledPalette(TPaletteEntry color) {
    TPalette palette;
    palette.fill(color);
    return palette;
}

// Channels from a handful of values, so many entries repeat or sit at equal distances.
TPalette CoarsePalette(unsigned seed) {
    // The fixed seed and the plain remainder, instead of a library distribution, give the same
    // palette on every run and with every standard library. Braced lists are evaluated left to
    // right, so red, green and blue take their draws in that order.
    std::mt19937 random(seed);
    const uint8_t levels[] = {0, 60, 61, 128, 255};
    TPalette palette;
    for (TPaletteEntry& entry : palette)
        entry = {levels[random() % 5], levels[random() % 5], levels[random() % 5], 0};
    return palette;
}

// Greys fall by 2 from 255 at entry 0, so an even target lies midway between two entries: 246 is 1
// away from entry 4 (247) and 1 away from entry 5 (245). This gives the searches many ties to
// settle.
TPalette GreyRamp() {
    TPalette palette;
    for (int i = 0; i < PaletteSize; ++i)
        palette[i] = {uint8_t(255 - 2 * i), uint8_t(255 - 2 * i), uint8_t(255 - 2 * i), 0};
    return palette;
}

// The plain search is the reference, and the palettes are chosen for ties. In the filled one all
// entries are equally far from any target, so the result depends on the tie rule alone.
TEST(BlendTables, FastSearchEqualsPlainSearch) {
    const TPalette palettes[] = {LandscapePalette(1), LandscapePalette(2),
                                 CoarsePalette(3),    CoarsePalette(4),
                                 GreyRamp(),          FilledPalette({9, 9, 9, 0})};
    // Static keeps these large arrays off the stack. They also keep the last palette's result, so
    // each search has to overwrite the whole table.
    static TBlendIndexTable fast, plain;
    for (const TPalette& palette : palettes) {
        SearchBlendIndex(palette, fast);
        SearchBlendIndexPlain(palette, plain);
        // Both names are true arrays, so sizeof covers the whole table and every pair and step is
        // compared.
        ASSERT_EQ(std::memcmp(fast, plain, sizeof(fast)), 0);
    }
}

// Both searches must settle ties alike, or a table would depend on which of them made it.
TEST(BlendTables, TiesTakeTheLowerIndex) {
    // Entry 10 blended with itself aims at (62, 62, 62); entries 15 and 20 are both 2 away and
    // entry 10 itself is 6 away. Entries 40 and 41 hold the same colour.
    TPalette palette = FilledPalette({255, 0, 0, 0});
    palette[10] = {64, 64, 64, 0};
    palette[15] = {62, 62, 64, 0};
    palette[20] = {62, 62, 60, 0};
    palette[40] = {0, 0, 200, 0};
    palette[41] = {0, 0, 200, 0};
    static TBlendIndexTable table;
    for (auto search : {SearchBlendIndex, SearchBlendIndexPlain}) {
        search(palette, table);
        // The two weights add up to 31 of 32 parts, so a colour blended with itself aims at the
        // same point in every step: 64 * 31 / 32 = 62. Steps 0 and 31 must therefore agree.
        EXPECT_EQ(table[10][10][0], 15);
        EXPECT_EQ(table[10][10][31], 15);
        // The target is 200 * 31 / 32 = 193 in blue, 7 away from both equal entries, so entry 41
        // gives way to entry 40 even when blended with itself.
        EXPECT_EQ(table[41][41][5], 40);
        EXPECT_EQ(table[0][0][0], 0); // every entry but a few is pure red
    }
}

// White does not stay white: 255 * 31 / 32 = 247 after rounding down, whatever the step.
TEST(BlendTables, WhiteTowardWhiteGives247) {
    TScratchFolder folder;
    TPalette palette = GreyRamp(); // entry 0 is white, entry 4 is (247, 247, 247)
    // Pure red has no entry at its blended value (247, 0, 0), so it shows that BlendColor16 holds
    // the blended colour itself and not the nearest palette entry. Packed, red 247 is 30 while red
    // 255 is 31.
    palette[7] = {255, 0, 0, 0};
    // This one call fills both BlendColor16 and BlendIndex, as the checks below read both.
    BuildBlendColor16(palette, folder.Stored("ColorMap.bmp"));
    for (int t = 0; t < BlendSteps; ++t) {
        EXPECT_EQ(BlendColor16[0][0][t], Pack565(247, 247, 247));
        EXPECT_EQ(BlendIndex[0][0][t], 4); // nearer to 247 than white itself
        EXPECT_EQ(BlendColor16[7][7][t], Pack565(247, 0, 0));
    }
}

TEST(BlendTables, StepZeroIsThirtyOneThirtySecondsOfTheFirstColour) {
    TScratchFolder folder;
    TPalette palette = FilledPalette({0, 0, 0, 0});
    palette[1] = {200, 100, 40, 0};
    palette[2] = {16, 250, 255, 0};
    BuildBlendColor16(palette, folder.Stored("ColorMap.bmp"));
    // 31/32 of (200, 100, 40) rounded down is (193, 96, 38).
    EXPECT_EQ(BlendColor16[1][0][0], Pack565(193, 96, 38));
    // At step 31 the first colour weighs 0 and the second 31, so this mirrors step 0 with the
    // entries swapped.
    EXPECT_EQ(BlendColor16[0][1][31], Pack565(193, 96, 38));
    // Step 16 of 1 toward 2: (15 * 200 + 16 * 16) / 32 = 101, (1500 + 4000) / 32 = 171,
    // (600 + 4080) / 32 = 146.
    EXPECT_EQ(BlendColor16[1][2][16], Pack565(101, 171, 146));
}

// The file holds the table's raw bytes with no header, so its size is exactly BlendCacheSize.
TEST(BlendTables, CacheIsWrittenAndReadBack) {
    TScratchFolder folder;
    const TPalette palette = LandscapePalette(7);
    BuildBlendIndex(palette, folder.Stored("ColorMap.bmp"));
    const std::vector<uint8_t> searched(&BlendIndex[0][0][0],
                                        &BlendIndex[0][0][0] + BlendCacheSize);
    EXPECT_EQ(ReadFile(folder.Host("ColorMap.bmpnc")), searched);
    EXPECT_FALSE(fs::exists(folder.Host("ColorMap.bmpnc.tmp")));

    // Cleared so that the table left by the first build cannot pass for one read back.
    std::memset(BlendIndex, 0, sizeof(BlendIndex));
    BuildBlendIndex(palette, folder.Stored("ColorMap.bmp"));
    EXPECT_EQ(std::memcmp(BlendIndex, searched.data(), BlendCacheSize), 0);
}

// A cache is not matched against the palette: the right size and indices in range are enough. A
// table of sevens therefore comes through as it is, and the file is not rewritten.
TEST(BlendTables, ForeignCacheOfTheRightSizeIsUsedUnchanged) {
    TScratchFolder folder;
    const std::vector<uint8_t> foreign(BlendCacheSize, 7);
    WriteFile(folder.Host("ColorMap.bmpnc"), foreign);
    BuildBlendIndex(LandscapePalette(8), folder.Stored("ColorMap.bmp"));
    EXPECT_EQ(std::memcmp(BlendIndex, foreign.data(), BlendCacheSize), 0);
    EXPECT_EQ(ReadFile(folder.Host("ColorMap.bmpnc")), foreign);
}

// The four caches are too short, empty, one byte too long, and of the right size with a single
// index of 128, which is out of range. Each must cost one line on stderr and be replaced by the
// searched table.
TEST(BlendTables, UntrustedCacheIsSearchedAnewAndReplaced) {
    std::vector<uint8_t> withHighIndex(BlendCacheSize, 3);
    withHighIndex[12345] = 128;
    const std::vector<uint8_t> caches[] = {std::vector<uint8_t>(100, 1),
                                           {},
                                           std::vector<uint8_t>(BlendCacheSize + 1, 2),
                                           withHighIndex};
    const TPalette palette = CoarsePalette(9);
    static TBlendIndexTable expected;
    // The expected table comes from the plain search, so it does not rest on the builder under
    // test.
    SearchBlendIndexPlain(palette, expected);
    const std::vector<uint8_t> expectedBytes(&expected[0][0][0],
                                             &expected[0][0][0] + BlendCacheSize);
    for (const std::vector<uint8_t>& cache : caches) {
        TScratchFolder folder;
        WriteFile(folder.Host("ColorMap.bmpnc"), cache);
        ::testing::internal::CaptureStderr();
        BuildBlendIndex(palette, folder.Stored("ColorMap.bmp"));
        const std::string notice = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(notice.find("ColorMap.bmpnc"), std::string::npos) << notice;
        EXPECT_EQ(std::count(notice.begin(), notice.end(), '\n'), 1) << notice;
        EXPECT_EQ(std::memcmp(BlendIndex, expected, BlendCacheSize), 0);
        EXPECT_EQ(ReadFile(folder.Host("ColorMap.bmpnc")), expectedBytes);
    }
}

// The cache's folder does not exist, so the write fails. The build must still deliver its table,
// and must not create the folder.
TEST(BlendTables, UnwritableCacheWarnsAndKeepsTheSearchedTable) {
    TScratchFolder folder;
    const TPalette palette = LandscapePalette(10);
    static TBlendIndexTable expected;
    SearchBlendIndexPlain(palette, expected);
    ::testing::internal::CaptureStderr();
    BuildBlendIndex(palette, folder.Stored("missing\\ColorMap.bmp"));
    const std::string warning = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(warning.find("cannot be written"), std::string::npos) << warning;
    EXPECT_EQ(std::memcmp(BlendIndex, expected, BlendCacheSize), 0);
    EXPECT_FALSE(fs::exists(folder.Host("missing")));
}

#ifndef _WIN32
// A cache the user may not read (mode 000), beside the colour map or in the cache folder: one
// warning, the searched table, and a fresh cache in its place where the folder can be written.
// Run as a user who is bound by the file's mode.
TEST(BlendTables, AnUnreadableCacheCostsOneWarningAndIsReplaced) {
    const TPalette palette = LandscapePalette(13);
    static TBlendIndexTable expected;
    SearchBlendIndexPlain(palette, expected);
    const std::vector<uint8_t> table(&expected[0][0][0], &expected[0][0][0] + BlendCacheSize);
    const struct {
        const char* What;
        bool InCacheFolder;
        bool Writable;
    } cases[] = {
        {"beside the colour map", false, true},
        {"in the cache folder", true, true},
        {"in a folder that cannot be written", false, false},
    };
    for (const auto& c : cases) {
        TScratchFolder folder;
        fs::permissions(folder.Path, fs::perms::all);
        WriteFile(folder.Host("ColorMap.bmp"), {1, 2, 3});
        // This setting is global to the process and decides what BlendCacheFile returns, so it has
        // to come first. An empty string puts the cache beside the colour map.
        SetBlendCacheFolder(c.InCacheFolder ? folder.Host("cache").string() : "");
        const std::string cache = BlendCacheFile(folder.Stored("ColorMap.bmp"));
        const fs::path cacheFolder = fs::path(cache).parent_path();
        // The folder must exist by now, since fs::permissions throws on a missing path. It is
        // opened to all because the child runs as another user and has to replace the file there.
        fs::permissions(cacheFolder, fs::perms::all);
        // A table of ones has the right size and valid indices, so it would be accepted if it
        // could be read. Only the mode set next keeps the child from using it.
        WriteFile(cache, std::vector<uint8_t>(BlendCacheSize, 1));
        fs::permissions(cache, fs::perms::none);
        if (!c.Writable)
            fs::permissions(cacheFolder, fs::perms::owner_read | fs::perms::owner_exec |
                                             fs::perms::others_read | fs::perms::others_exec);
        const TChildRun run = RunInChild(
            [&] {
                // Cleared so that a table left by an earlier test cannot count as the child's
                // work. The outcome comes back as the exit status, as the child's memory is its
                // own.
                std::memset(BlendIndex, 0, BlendCacheSize);
                BuildBlendIndex(palette, folder.Stored("ColorMap.bmp"));
                return std::memcmp(BlendIndex, expected, BlendCacheSize) == 0 ? 0 : 1;
            },
            true, 60);
        // Both settings are undone before the checks: later tests expect caches beside the colour
        // map, and the scratch folder's destructor could not empty a folder without write
        // permission.
        SetBlendCacheFolder("");
        fs::permissions(cacheFolder, fs::perms::all);
        EXPECT_EQ(run.Status, 0) << c.What << ": " << run.Errors;
        // One line even where the folder is closed: the failed write that follows the failed read
        // must add no second warning.
        EXPECT_EQ(std::count(run.Errors.begin(), run.Errors.end(), '\n'), 1)
            << c.What << ": " << run.Errors;
        EXPECT_NE(run.Errors.find(cache + ": blend cache cannot be read"), std::string::npos)
            << c.What << ": " << run.Errors;
        // Replacing a file needs write permission on its folder, not on the file, so a mode of 000
        // does not stop it. In the closed folder the old file must remain with its mode unchanged.
        if (c.Writable) {
            EXPECT_NE(fs::status(cache).permissions() & fs::perms::owner_read, fs::perms::none)
                << c.What;
            EXPECT_EQ(ReadFile(cache), table) << c.What;
        } else {
            EXPECT_EQ(fs::status(cache).permissions(), fs::perms::none) << c.What;
        }
    }
}

#endif

// When a write fails, what stands at the cache's place decides: the very same bytes mean the cache
// is there already and no warning is due. A missing file, other bytes of the same size, or one
// byte less still warn.
TEST(BlendTables, AWriterWhoseCacheIsAlreadyInPlaceDoesNotWarn) {
    TScratchFolder folder;
    SearchBlendIndex(LandscapePalette(11), BlendIndex);
    const std::vector<uint8_t> table(&BlendIndex[0][0][0], &BlendIndex[0][0][0] + BlendCacheSize);
    // Its temporary names are too long for the file system, so the write itself always fails.
    const std::string cache = folder.Host(std::string(250, 'c') + "nc").string();
    const struct {
        std::vector<uint8_t> InPlace;
        bool Warns;
    } cases[] = {
        {table, false},
        {{}, true},
        {std::vector<uint8_t>(BlendCacheSize, 7), true},
        {std::vector<uint8_t>(table.begin(), table.end() - 1), true},
    };
    for (const auto& c : cases) {
        // Each case starts without a file. The case with no bytes relies on this, since it writes
        // nothing and needs the place to be empty.
        fs::remove(cache);
        if (!c.InPlace.empty())
            WriteFile(cache, c.InPlace);
        ::testing::internal::CaptureStderr();
        WriteBlendCache(cache);
        const std::string warning = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(warning.find("cannot be written") != std::string::npos, c.Warns)
            << c.InPlace.size() << " bytes in place: " << warning;
    }
}

// The second and third writes meet an existing cache and must replace it silently. The exact list
// of names would show any temporary file left behind.
TEST(BlendTables, RepeatedWritesLeaveOnlyTheCache) {
    TScratchFolder folder;
    SearchBlendIndex(LandscapePalette(12), BlendIndex);
    const std::vector<uint8_t> table(&BlendIndex[0][0][0], &BlendIndex[0][0][0] + BlendCacheSize);
    const std::string cache = folder.Host("ColorMap.bmpnc").string();
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i)
        WriteBlendCache(cache);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ReadFile(cache), table);
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"ColorMap.bmpnc"});
}

// On the host's separator: Windows keeps the stored backslash.
TEST(BlendTables, CacheNameHasNcBehindTheExtension) {
#ifdef _WIN32
    EXPECT_EQ(BlendCachePath("Summer\\ColorMap.bmp"), "Summer\\ColorMap.bmpnc");
#else
    // The letters are added behind the whole name, so .bmp stays, and the stored backslash becomes
    // the host's slash.
    EXPECT_EQ(BlendCachePath("Summer\\ColorMap.bmp"), "Summer/ColorMap.bmpnc");
#endif
}

} // namespace
} // namespace mirt
