// Cursor files: the hotspot from the directory, and hostile files refused before decoding
// (the window then keeps the default arrow).
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include "NonRegularFiles.h"

#include "assetgen/AssetGen.h"
#include "files/CursorFile.h"

namespace mirt {
namespace {

namespace fs = std::filesystem;

// Follows a cursor file from raw bytes to a picture. The hotspot is read from a bare directory,
// then one well-formed generated cursor is altered one way at a time, and each altered copy must
// be refused by the header check. The decoder is tried on the good bytes and on an oversized
// picture. The last test works on disk, where the kind of file and its size decide whether it is
// read.
TEST(CursorFile, HotspotComesFromTheFirstEntry) {
    // Six header bytes (type 2 at byte 2, count 1 at byte 4), then one 16-byte entry: the size at
    // bytes 6 and 7, the hotspot as 16-bit values at bytes 10 and 12. The image's size and offset
    // stay 0, so the hotspot must be readable without any image.
    uint8_t file[22] = {0, 0, 2, 0, 1, 0, 32, 32, 0, 0, 16, 0, 15, 0};
    TCursorHotspot hotspot{};
    ASSERT_TRUE(ReadCursorHotspot(file, sizeof file, hotspot));
    EXPECT_EQ(hotspot.X, 16);
    EXPECT_EQ(hotspot.Y, 15);

    file[2] = 1; // an icon, not a cursor
    EXPECT_FALSE(ReadCursorHotspot(file, sizeof file, hotspot));
    // The type is put back so that only the length, one byte less than 6 + 16, can cause the next
    // refusal.
    file[2] = 2;
    EXPECT_FALSE(ReadCursorHotspot(file, 21, hotspot)); // cut short
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Writes the value low byte first, so 257 becomes 1, 1, 0, 0. The bytes come by value: calls can
// be nested and the caller's file stays as it was. An offset outside the file throws from at().
std::vector<uint8_t> PutU32(std::vector<uint8_t> bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
    return bytes;
}

TEST(CursorFile, HeadersAreCheckedBeforeDecoding) {
    const std::vector<uint8_t> good = GenerateCursorFile();
    // Holds only for a directory of one entry. From here the width is at +4, the height at +8 and
    // the compression at +16.
    constexpr size_t Info = 6 + 16; // the first image's BITMAPINFOHEADER
    std::vector<uint8_t> crafted(good.begin(), good.begin() + 104);
    // The height field of a cursor counts the colour rows and the mask rows together, hence the
    // doubling here and in the cases below.
    crafted = PutU32(PutU32(crafted, Info + 4, 22798), Info + 8, 2 * 24672);
    // A second directory entry after the first, pointing past the end of the file.
    std::vector<uint8_t> twoImages(good.begin(), good.begin() + Info);
    twoImages[4] = 2;
    twoImages.insert(twoImages.end(), good.begin() + 6, good.begin() + Info);
    twoImages.insert(twoImages.end(), good.begin() + Info, good.end());
    // The added entry moves the image 16 bytes on, from 22 to 38, so the first entry's offset must
    // follow it.
    twoImages = PutU32(twoImages, 6 + 12, Info + 16);
    twoImages = PutU32(twoImages, 6 + 16 + 12, static_cast<uint32_t>(twoImages.size()));
    // Differs from the refused file only in the second offset: both entries now share the image at
    // 38, so two entries alone are no reason to refuse.
    std::vector<uint8_t> twoGood = PutU32(twoImages, 6 + 16 + 12, Info + 16);
    struct Case {
        const char* What;
        std::vector<uint8_t> Bytes;
    };
    // The offset 0xFFFFFFF0 lies 16 below 2^32, so adding an image size to it in 32 bits would
    // wrap round to a small number.
    const Case cases[] = {
        {"the crafted 104-byte file of 22798 x 24672 pixels", crafted},
        {"257 pixels wide", PutU32(good, Info + 4, 257)},
        {"257 pixels high", PutU32(good, Info + 8, 2 * 257)},
        {"a negative height", PutU32(good, Info + 8, static_cast<uint32_t>(-64))},
        {"cut short by one byte", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"an image offset past the end", PutU32(good, 6 + 12, 0xFFFFFFF0u)},
        {"compressed", PutU32(good, Info + 16, 1)},
        {"a second image outside the file", twoImages},
        {"too short for a directory", std::vector<uint8_t>(good.begin(), good.begin() + 21)},
    };
    // An empty text means accepted. Without these two checks, a checker that refuses everything
    // would pass the loop.
    EXPECT_EQ(CheckCursorFile(good.data(), good.size()), "");
    EXPECT_EQ(CheckCursorFile(twoGood.data(), twoGood.size()), "");
    for (const Case& c : cases)
        EXPECT_NE(CheckCursorFile(c.Bytes.data(), c.Bytes.size()), "") << c.What;

    TCursorHotspot hotspot{};
    std::string fault;
    SDL_Surface* picture = DecodeCursorFile(good, hotspot, fault);
    ASSERT_NE(picture, nullptr) << fault;
    EXPECT_EQ(picture->w, 32);
    EXPECT_EQ(picture->h, 32);
    EXPECT_EQ(hotspot.X, 16);
    SDL_FreeSurface(picture);
    EXPECT_EQ(DecodeCursorFile(crafted, hotspot, fault), nullptr);
    EXPECT_FALSE(fault.empty());
}

TEST(CursorFile, OnlyARegularFileOfAtMostOneMebibyteIsRead) {
    const fs::path folder =
        fs::temp_directory_path() / ("mirt_CursorFile_RegularFile_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path path = folder / "CursorCross.cur";
    std::vector<uint8_t> bytes;
    std::string fault;
    // Kind 0 is a folder, which has its own message; the other two share one.
    for (int kind = 0; kind < 3; ++kind) {
        PutNonRegular(path, kind);
        EXPECT_FALSE(ReadCursorFile(path.c_str(), bytes, fault)) << kind;
        EXPECT_NE(fault.find(kind == 0 ? "folder" : "not a regular file"), std::string::npos)
            << fault;
        EXPECT_EQ(LoadCursorFromFile(path.c_str(), fault), nullptr);
    }
    fs::remove_all(path);
    EXPECT_FALSE(ReadCursorFile(path.c_str(), bytes, fault));
    EXPECT_NE(fault.find("missing"), std::string::npos) << fault;

    std::vector<uint8_t> large = GenerateCursorFile();
    // The padding is zeros after a complete cursor. One byte over the limit is refused, and
    // exactly the limit is still read.
    large.resize(MaxCursorFileBytes + 1);
    WriteBytes(path, large);
    EXPECT_FALSE(ReadCursorFile(path.c_str(), bytes, fault));
    EXPECT_NE(fault.find("1 MiB"), std::string::npos) << fault;
    large.resize(MaxCursorFileBytes);
    WriteBytes(path, large);
    EXPECT_TRUE(ReadCursorFile(path.c_str(), bytes, fault)) << fault;
    EXPECT_EQ(bytes.size(), MaxCursorFileBytes);
    fs::remove_all(folder);
}

} // namespace
} // namespace mirt
