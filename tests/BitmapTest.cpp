// Platform bitmaps: rows from the top in both storage orders, and files that lie about their size.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BmpFixtures.h"
#include "files/Bitmap.h"
#include "files/Errors.h"

namespace mirt {
namespace {

using namespace mirt::testing;

TEST(Bitmap, EightBitFileKeepsBytesAndTableWithRowZeroAtTheTop) {
    TScratchFolder folder;
    for (bool topDown : {false, true}) {
        TPicture picture = Indexed(5, 3, 130, [](int c, int r) { return 10 * r + c; });
        picture.TopDown = topDown;
        WriteFile(folder.Host("p.bmp"), EncodeBmp(picture));
        const TBitmap bitmap = TBitmap::LoadFromFile(folder.Stored("p.bmp"));
        EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf8bit);
        EXPECT_EQ(bitmap.ColorTableSize(), 130);
        EXPECT_EQ(bitmap.ScanLine(0)[4], 4);
        EXPECT_EQ(bitmap.ScanLine(2)[1], 21);
        TPaletteEntry entries[2];
        EXPECT_EQ(bitmap.GetPaletteEntries(128, 5, entries), 2);
        EXPECT_EQ(entries[1].Green, 255 - 129);
        EXPECT_THROW(bitmap.ScanLine(3), EPlatformError);
        EXPECT_THROW(bitmap.ScanLine(-1), EPlatformError);
    }
}

TEST(Bitmap, DrawCopiesPixelsWhateverTheirAlpha) {
    // A 32-bit file's fourth byte reads as alpha; the conversion must copy the colour, not
    // blend it over the black of the new bitmap.
    TScratchFolder folder;
    TPicture picture{2, 1, 32, {{50, 100, 200, 0, 50, 100, 200, 255}}, {}, false};
    WriteFile(folder.Host("a.bmp"), EncodeBmp(picture));
    const TBitmap source = TBitmap::LoadFromFile(folder.Stored("a.bmp"));
    TBitmap packed = TBitmap::Create(2, 1, TPixelFormat::pf16bit);
    packed.Draw(source);
    const uint16_t* row = reinterpret_cast<const uint16_t*>(packed.ScanLine(0));
    EXPECT_EQ(row[0], Pack565(200, 100, 50));
    EXPECT_EQ(row[1], Pack565(200, 100, 50));
}

TEST(Bitmap, HeaderClaimingMoreThanTheFileHoldsIsRefused) {
    TScratchFolder folder;
    TPicture picture = Indexed(4, 2, 16, [](int c, int) { return c; });
    std::vector<uint8_t> bytes = EncodeBmp(picture);
    // 6000 x 6000 pixels in a file of a few hundred bytes: refused before SDL allocates.
    for (int offset : {18, 22}) {
        bytes[offset] = 0x70;
        bytes[offset + 1] = 0x17;
        bytes[offset + 2] = bytes[offset + 3] = 0;
    }
    WriteFile(folder.Host("huge.bmp"), bytes);
    try {
        TBitmap::LoadFromFile(folder.Stored("huge.bmp"));
        ADD_FAILURE() << "accepted";
    } catch (const EPlatformError& error) {
        EXPECT_NE(std::string(error.what()).find("too small for its stated size of 6000 x 6000"),
                  std::string::npos)
            << error.what();
    }
}

// On Linux only the stored name behind the last '/' is mapped; on Windows, whose separator the
// backslash is, every path is kept as it was written, so a message names the file that way.
TEST(Bitmap, OnlyTheStoredNameBehindTheLastSlashIsMapped) {
    const struct {
        const char* Stored;
        const char* Linux;
    } cases[] = {
        {"Summer\\ZMap.bmp", "Summer/ZMap.bmp"},
        {"/tmp/w\\Summer\\ZMap.bmp", "/tmp/w/Summer/ZMap.bmp"},
        {"back\\slash/Summer/ZMap.bmp", "back\\slash/Summer/ZMap.bmp"},
        {"a\\b/Summer\\ZMap.bmp", "a\\b/Summer/ZMap.bmp"},
        {"a\\b/CursorCross.cur", "a\\b/CursorCross.cur"},
        {"C:\\w\\Summer\\ZMap.bmp", "C:/w/Summer/ZMap.bmp"},
    };
    for (const auto& c : cases) {
#ifdef _WIN32
        EXPECT_EQ(HostPath(c.Stored), c.Stored);
#else
        EXPECT_EQ(HostPath(c.Stored), c.Linux) << c.Stored;
#endif
    }
}

} // namespace
} // namespace mirt
