// Asset loaders: forms each loader takes, and the files it refuses without touching anything.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BmpFixtures.h"
#include "files/Errors.h"
#include "world/Assets.h"
#include "world/World.h"

namespace mirt {
namespace {

using namespace mirt::testing;
namespace fs = std::filesystem;

// Index of the colour-map fixtures: differs between every row and column, stays below 128.
int MapIndex(int c, int r) {
    // Both factors are odd, so along a row or a column a value returns only after 128 steps. A map
    // that is shifted by a cell or turned upside down therefore shows up at once.
    return (c * 3 + r * 7) % 128;
}

TRgb SkyColor(int c, int r) {
    // The casts wrap: column 300, row 10 gives (44, 10, 54).
    return {uint8_t(c), uint8_t(r), uint8_t(c + r)};
}

// Runs a loader that must refuse; returns its message.
std::string Refusal(const std::function<void()>& load) {
    // Only EPlatformError counts as a refusal; any other exception passes through and fails the
    // test. If the loader accepts the file, the failure is recorded and the caller goes on with an
    // empty message, in which its searches for text fail as well.
    try {
        load();
    } catch (const EPlatformError& error) {
        return error.what();
    }
    ADD_FAILURE() << "the file was accepted";
    return {};
}

TEST(Assets, ColorMapTakesTopRowsInBothStorageOrders) {
    for (bool topDown : {false, true}) {
        // Without the reset, the second pass could succeed on the map the first one loaded.
        ResetWorld();
        TScratchFolder folder;
        // Larger than the map both ways, so the loader has to pick the top left 256 x 256 cells.
        // The table has 256 entries, but the indices used stay below 128.
        TPicture picture = Indexed(300, 260, 256, MapIndex);
        picture.TopDown = topDown;
        WriteFile(folder.Host("ColorMap.bmp"), EncodeBmp(picture));
        LoadColorMap(folder.Stored("ColorMap.bmp"));
        for (int r = 0; r < MapSize; ++r)
            for (int c = 0; c < MapSize; ++c)
                ASSERT_EQ(ColorMap[r][c], MapIndex(c, r)) << c << ", " << r;
        // The palette drove the tables: entry 5 is (10, 250, 2), 31/32 of it (9, 242, 1).
        EXPECT_EQ(BlendColor16[5][5][0], Pack565(9, 242, 1));
        // A successful load also leaves this second file beside the picture. The refusal test
        // checks for its absence.
        EXPECT_EQ(fs::file_size(folder.Host("ColorMap.bmpnc")), 524288u);
    }
}

TEST(Assets, ColorMapRefusals) {
    const TPicture good = Indexed(256, 256, 128, MapIndex);
    TPicture highIndex = Indexed(256, 256, 256, MapIndex);
    // The smallest index refused. The table here has 256 entries, so 128 does have a colour and it
    // is the map's own limit that applies; in the next picture the index lies beyond the table
    // itself.
    highIndex.Rows[200][17] = 128;
    TPicture outsideTable = Indexed(256, 256, 128, MapIndex);
    outsideTable.Rows[3][4] = 200;
    // The headers still state the full size, while the last 1000 bytes are gone.
    std::vector<uint8_t> truncated = EncodeBmp(good);
    truncated.resize(truncated.size() - 1000);
    // Says is a piece of text the message must contain, so a file has to be refused for its own
    // reason and not for some other one.
    struct TCase {
        const char* Name;
        std::vector<uint8_t> Bytes;
        const char* Says;
    } cases[] = {
        {"24-bit", EncodeBmp(TrueColor(256, 256, SkyColor)), "24 bits per pixel"},
        {"narrow", EncodeBmp(Indexed(255, 256, 128, MapIndex)), "too small"},
        {"short", EncodeBmp(Indexed(256, 255, 128, MapIndex)), "too small"},
        {"small table", EncodeBmp(Indexed(256, 256, 100, [](int c, int) { return c % 100; })),
         "100 colour-table entries"},
        {"index 128", EncodeBmp(highIndex), "index 128 at column 17, row 200"},
        {"index outside the table", EncodeBmp(outsideTable), "palette"},
        {"truncated", truncated, "too small for its stated size"},
        {"not a BMP", std::vector<uint8_t>(2000, 'x'), "not a BMP"},
    };
    for (const TCase& test : cases) {
        // World and folder start fresh for each case, so anything other than 0, or a stray output
        // file, can only come from the loader under test.
        ResetWorld();
        TScratchFolder folder;
        WriteFile(folder.Host("ColorMap.bmp"), test.Bytes);
        const std::string message = Refusal([&] { LoadColorMap(folder.Stored("ColorMap.bmp")); });
        EXPECT_NE(message.find(folder.Host("ColorMap.bmp").string()), std::string::npos) << message;
        EXPECT_NE(message.find(test.Says), std::string::npos) << test.Name << ": " << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        EXPECT_FALSE(fs::exists(folder.Host("ColorMap.bmpnc"))) << test.Name;
        EXPECT_EQ(BlendColor16[5][5][0], 0) << test.Name;
        // The last cell is a telling one: MapIndex gives it 2550 % 128 = 118, whereas cell 0, 0
        // would be 0 even after a copy.
        EXPECT_EQ(ColorMap[255][255], 0) << test.Name;
    }
    TScratchFolder folder;
    const std::string missing = Refusal([&] { LoadColorMap(folder.Stored("Nowhere.bmp")); });
    EXPECT_NE(missing.find("Nowhere.bmp: missing"), std::string::npos) << missing;
}

TEST(Assets, HeightMapTakesBytesWhateverTheyEncode) {
    ResetWorld();
    TScratchFolder folder;
    // A 24-bit picture 100 pixels wide has 300 bytes a row: its first 256 are the heights.
    const TPicture picture = TrueColor(100, 256, [](int c, int r) {
        // BMP stores blue, green, red, so the bytes of a row simply count upwards. Column 10 of
        // row 4 is stored as 34, 35, 36 at offsets 30 to 32, which makes the byte at offset c of
        // row r equal to c + r.
        return TRgb{uint8_t(3 * c + r + 2), uint8_t(3 * c + r + 1), uint8_t(3 * c + r)};
    });
    WriteFile(folder.Host("ZMap.bmp"), EncodeBmp(picture));
    LoadHeightMap(folder.Stored("ZMap.bmp"));
    for (int r = 0; r < MapSize; ++r)
        for (int c = 0; c < MapSize; ++c)
            ASSERT_EQ(HeightMap[r][c], uint8_t(c + r)) << c << ", " << r;

    // An 8-bit one keeps its pixel bytes, whatever its colour table says.
    TPicture indexed = Indexed(256, 256, 256, [](int c, int r) { return 255 - (c ^ r); });
    // With every entry the same colour, a loader that looked up colours would give one height
    // everywhere.
    indexed.ColorTable.assign(256, {1, 2, 3});
    indexed.TopDown = true;
    WriteFile(folder.Host("ZMap.bmp"), EncodeBmp(indexed));
    LoadHeightMap(folder.Stored("ZMap.bmp"));
    EXPECT_EQ(HeightMap[0][0], 255);
    // 3 ^ 5 is 6. The load before this one had left 8 in this cell, so the value also shows that
    // the map was replaced.
    EXPECT_EQ(HeightMap[3][5], 255 - 6);
}

TEST(Assets, HeightMapRefusesTooFewBytes) {
    ResetWorld();
    TScratchFolder folder;
    // Each picture falls short by one: 85 pixels make 255 bytes a row, and the padding byte that
    // brings the stored row to 256 does not count; the other has 255 rows.
    for (const TPicture& picture :
         {TrueColor(85, 256, SkyColor), Indexed(256, 255, 256, MapIndex)}) {
        WriteFile(folder.Host("ZMap.bmp"), EncodeBmp(picture));
        const std::string message = Refusal([&] { LoadHeightMap(folder.Stored("ZMap.bmp")); });
        EXPECT_NE(message.find("ZMap.bmp: height map of"), std::string::npos) << message;
        EXPECT_NE(message.find("too small"), std::string::npos) << message;
    }
    EXPECT_EQ(HeightMap[0][0], 0);
}

TEST(Assets, SpriteOfFewerRowsLeavesTheRestAlone) {
    TScratchFolder folder;
    TSpriteImage image;
    // A nonzero marker in every pixel tells those the loader left alone from those it set to
    // transparent.
    std::fill(&image.Pixels[0][0], &image.Pixels[0][0] + 128 * 128, uint16_t{0x1234});
    // Black, and a blue too dark for its field, both become 0: transparent.
    const TPicture picture = TrueColor(130, 100, [](int c, int r) {
        return c == 0   ? TRgb{0, 0, 0}
               : c == 1 ? TRgb{0, 0, 7}
                        : TRgb{uint8_t(2 * c), 200, uint8_t(r)};
    });
    WriteFile(folder.Host("U1.bmp"), EncodeBmp(picture));
    LoadSpriteImage(image, folder.Stored("U1.bmp"));
    // The picture is 130 pixels wide, so its last two columns are dropped, and only its 100 rows
    // are written.
    for (int r = 0; r < 100; ++r) {
        EXPECT_EQ(image.Pixels[r][0], 0);
        EXPECT_EQ(image.Pixels[r][1], 0);
        for (int c = 2; c < 128; ++c)
            ASSERT_EQ(image.Pixels[r][c], Pack565(2 * c, 200, r)) << c << ", " << r;
    }
    for (int r = 100; r < 128; ++r)
        EXPECT_EQ(image.Pixels[r][5], 0x1234);
}

TEST(Assets, SpriteOfMoreRowsTakesTheTopRows) {
    TScratchFolder folder;
    TSpriteImage image{};
    TPicture picture = Indexed(128, 140, 256, [](int, int r) { return r; });
    // Index equals row here, so colours tell rows apart. Had the loader taken the bottom 128 rows,
    // row 127 would come from row 139 and be white.
    picture.ColorTable[139] = {255, 255, 255};
    picture.ColorTable[127] = {8, 4, 16};
    picture.TopDown = true;
    WriteFile(folder.Host("Tree.bmp"), EncodeBmp(picture));
    LoadSpriteImage(image, folder.Stored("Tree.bmp"));
    EXPECT_EQ(image.Pixels[127][64], Pack565(8, 4, 16));
    EXPECT_EQ(image.Pixels[0][0], Pack565(0, 255, 0)); // entry 0 is (0, 255, 0)
}

TEST(Assets, SpriteNarrowerThan128IsRefused) {
    TScratchFolder folder;
    TSpriteImage image{};
    // One pixel too narrow, while the height is enough, so only the width can be the cause.
    WriteFile(folder.Host("Tree.bmp"), EncodeBmp(TrueColor(127, 128, SkyColor)));
    const std::string message = Refusal([&] { LoadSpriteImage(image, folder.Stored("Tree.bmp")); });
    EXPECT_NE(message.find("Tree.bmp: sprite picture is 127 pixels wide"), std::string::npos)
        << message;
    EXPECT_EQ(image.Pixels[0][0], 0);
}

TEST(Assets, SkyTakesLeft640OfRows0To190) {
    ResetWorld();
    TScratchFolder folder;
    // Ten columns and nine rows more than needed; the loop compares only the part that is kept.
    WriteFile(folder.Host("Sky.bmp"), EncodeBmp(TrueColor(650, 200, SkyColor)));
    LoadSky(folder.Stored("Sky.bmp"));
    for (int r = 0; r < SkyHeight; ++r)
        for (int c = 0; c < SkyWidth; ++c) {
            const TRgb color = SkyColor(c, r);
            ASSERT_EQ(SkyImage[r][c], Pack565(color.Red, color.Green, color.Blue))
                << c << ", " << r;
        }
}

TEST(Assets, SkyTooSmallIsRefused) {
    ResetWorld();
    TScratchFolder folder;
    // The first picture lacks one column and the second one row, so each limit is tested by
    // itself.
    for (const TPicture& picture : {TrueColor(639, 191, SkyColor), TrueColor(640, 190, SkyColor)}) {
        WriteFile(folder.Host("Sky.bmp"), EncodeBmp(picture));
        const std::string message = Refusal([&] { LoadSky(folder.Stored("Sky.bmp")); });
        EXPECT_NE(message.find("needs at least 640 x 191"), std::string::npos) << message;
    }
    EXPECT_EQ(SkyImage[0][1], 0);
}

} // namespace
} // namespace mirt
