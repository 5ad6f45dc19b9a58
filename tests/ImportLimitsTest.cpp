// Import's limits and failures: pictures whose headers ask for more than import reads, formats
// it does not read, cut-short files, bad height ranges, running out of memory or disk space
// half way, and export beside a hostile cursor file. Each ends in one line and a non-zero
// status, or in a world, and never costs more than a bounded amount of memory and time.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "NonRegularFiles.h"
#include "assetgen/AssetGen.h"
#include "assetgen/Import.h"
#include "assetgen/Picture.h"

#if defined(__SANITIZE_ADDRESS__)
#define MIRT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MIRT_ASAN 1
#endif
#endif

namespace mirt {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Every entry below folder, files with their bytes and folders with none.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        entries[fs::relative(entry.path(), folder).string()] =
            entry.is_regular_file() ? ReadText(entry.path()) : "(folder)";
    return entries;
}

std::string Big(uint32_t v, int bytes) {
    std::string s;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        s += static_cast<char>(v >> shift & 255);
    return s;
}

std::string Little(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i)
        s += static_cast<char>(v >> 8 * i & 255);
    return s;
}

// A PNG signature and header chunk alone: what a decoder allocates for before any pixel.
std::string PngHeader(uint32_t width, uint32_t height, int type) {
    return "\x89PNG\r\n\x1a\n" + Big(13, 4) + "IHDR" + Big(width, 4) + Big(height, 4) + "\x08" +
           static_cast<char>(type) + std::string(3, '\0') + Big(0, 4);
}

// The segments of a grey baseline JPEG up to its first scan, one coded byte and its end.
std::string JpegHeaders(uint16_t width, uint16_t height) {
    return "\xFF\xD8\xFF\xC0" + Big(11, 2) + "\x08" + Big(height, 2) + Big(width, 2) +
           std::string("\x01\x01\x11\x00", 4) + "\xFF\xDA" + Big(8, 2) +
           std::string("\x01\x01\x00\x00\x3F\x00", 6) + std::string("\x00\xFF\xD9", 3);
}

std::string TgaHeader(uint16_t width, uint16_t height, int type) {
    return std::string("\0\0", 2) + static_cast<char>(type) + std::string(9, '\0') +
           Little(width, 2) + Little(height, 2) + "\x18\x20";
}

// An 8-bit RLE BMP with a colour table and one end-of-picture code for its pixels.
std::string RleBmp(int32_t width, int32_t height) {
    const uint32_t pixelsAt = 14 + 40 + 1024;
    return "BM" + Little(pixelsAt + 2, 4) + Little(0, 4) + Little(pixelsAt, 4) + Little(40, 4) +
           Little(width, 4) + Little(height, 4) + Little(1, 2) + Little(8, 2) + Little(1, 4) +
           Little(2, 4) + std::string(16, '\0') + std::string(1024, '\0') + std::string("\0\1", 2);
}

// A real 64 x 64 JPEG, written by SDL_image.
std::string RealJpeg(const fs::path& scratch) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 0, SDL_PIXELFORMAT_RGB24);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64 * 3; ++x)
            static_cast<uint8_t*>(surface->pixels)[y * surface->pitch + x] =
                static_cast<uint8_t>(x * 3 + y);
    const int saved = IMG_SaveJPG(surface, scratch.c_str(), 90);
    SDL_FreeSurface(surface);
    EXPECT_EQ(saved, 0) << IMG_GetError();
    return ReadText(scratch);
}

struct TRun {
    int Status;
    std::string Error;
};

class ImportLimits : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        Folder = fs::temp_directory_path() /
                 ("mirt-limits-" + std::string(info->name()) + "-" + std::to_string(getpid()));
        fs::remove_all(Folder);
        fs::create_directories(Folder / "in");
    }
    void TearDown() override { fs::remove_all(Folder); }

    // mirt-assets under a time limit and, but for the sanitizer build, whose shadow memory
    // needs the address space, a memory limit: a picture bomb fails fast instead of swapping.
    TRun Assets(const std::string& arguments, int memoryMiB = 1024,
                const std::string& before = "") const {
        const fs::path err = Folder / "stderr.txt";
        std::string limits = before + "ulimit -v " + std::to_string(memoryMiB * 1024) + "; ";
#ifdef MIRT_ASAN
        limits = before;
#endif
        const std::string command = "(" + limits + "exec timeout 60 " + MIRT_BINARY_DIR +
                                    "/tools/mirt-assets " + arguments + ") >/dev/null 2>" +
                                    err.string();
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(err)};
    }
    std::string In(const std::string& name) const {
        return (Folder / "in" / name).string();
    }

    fs::path Folder;
};

TEST_F(ImportLimits, PictureBombsAndOtherFormatsAreRefusedBeforeDecoding) {
    const std::string jpeg = RealJpeg(Folder / "whole.jpg");
    const std::string gif = "GIF89a" + Little(65535, 2) + Little(65535, 2) + std::string(3, '\0');
    struct TCase {
        const char* Option;
        const char* Name;
        std::string Bytes;
        std::string Says;
    };
    const std::vector<TCase> cases = {
        {"--tree", "huge.png", PngHeader(16384, 16384, 6), "has more than 33554432 (32 Mi)"},
        {"--height", "empty.png", PngHeader(5000, 5000, 0), "too short for the 5000 x 5000"},
        {"--height", "huge.svg",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30000\" height=\"30000\"/>",
         "SVG (XML) format; import reads PNG, BMP, TGA and JPEG only"},
        {"--color", "huge.gif", gif, "GIF format"},
        {"--color", "gif.png", gif, "GIF format"},
        {"--sky", "grey.pgm", "P5\n30000 30000\n255\n", "PNM format"},
        {"--sky", "huge.jpg", JpegHeaders(20000, 20000), "larger than 16384 x 16384"},
        {"--height", "thin.jpg", JpegHeaders(5000, 5000), "too short for the 5000 x 5000"},
        {"--height", "cut.jpg", jpeg.substr(0, jpeg.size() / 2), "no end-of-image marker"},
        {"--tree", "huge.tga", TgaHeader(65535, 65535, 2), "larger than 16384 x 16384"},
        {"--tree", "cut.tga", TgaHeader(64, 64, 2) + std::string(64 * 32 * 3, 'x'),
         "too short for the 64 x 64"},
        {"--tree", "cut-rle.tga", TgaHeader(64, 64, 10) + std::string(40, '\xFF'),
         "too short for the 64 x 64"},
        {"--color", "rle.bmp", RleBmp(6000, 5000), "too short for the 6000 x 5000"},
    };
    const fs::path world = Folder / "world";
    for (const TCase& c : cases) {
        WriteText(In(c.Name), c.Bytes);
        const TRun run = Assets(std::string("import ") + c.Option + " " + In(c.Name) + " --out " +
                                world.string());
        EXPECT_EQ(run.Status, 1) << c.Name << ": " << run.Error;
        EXPECT_EQ(std::count(run.Error.begin(), run.Error.end(), '\n'), 1) << run.Error;
        EXPECT_EQ(run.Error.rfind("mirt-assets: " + In(c.Name) + ": ", 0), 0) << run.Error;
        EXPECT_NE(run.Error.find(c.Says), std::string::npos) << run.Error;
        EXPECT_FALSE(fs::exists(world)) << c.Name << " left something behind";
    }
}

TEST_F(ImportLimits, TallSkiesAndTheFourFormatsAreReadCheaply) {
    // One column, 16384 or 200 rows: in proportion, millions of sky rows; only 191 are shown.
    const std::vector<uint8_t> blue(16384 * 3, 200);
    WritePng(In("tall.png"), 1, 16384, 3, 8, blue.data());
    WritePng(In("narrow.png"), 1, 200, 3, 8, blue.data());
    WriteText(In("tree.jpg"), RealJpeg(Folder / "tree.jpg"));
    std::string rgb;
    for (int i = 0; i < 64 * 64; ++i)
        rgb += "\x20\x90\x40";
    WriteText(In("tree.tga"), TgaHeader(64, 64, 2) + rgb);
    // 32 runs of 128 pixels each.
    std::string runs;
    for (int i = 0; i < 32; ++i)
        runs += "\xFF\x20\x90\x40";
    WriteText(In("rle.tga"), TgaHeader(64, 64, 10) + runs);
    for (const char* arguments : {"--sky in/tall.png", "--sky in/narrow.png --no-horizon-blend",
                                  "--tree in/tree.jpg --creature in/tree.tga in/rle.tga"}) {
        const fs::path world = Folder / "world";
        fs::remove_all(world);
        std::string command = arguments;
        const std::string in = (Folder / "in").string() + "/";
        for (size_t at = 0; (at = command.find("in/", at)) != std::string::npos; at += in.size())
            command.replace(at, 3, in);
        const TRun run = Assets("import " + command + " --out " + world.string(), 512);
        ASSERT_EQ(run.Status, 0) << arguments << ": " << run.Error;
        const TWorldPictures read = ReadWorldFolder(world);
        if (command.find("--sky") != std::string::npos) {
            EXPECT_EQ(read.Sky[0], (TRgb{200, 200, 200})) << arguments;
            EXPECT_EQ(read.Sky[SkyWidth * 100 + 300], (TRgb{200, 200, 200})) << arguments;
        } else {
            EXPECT_EQ(read.Unit1[64 * SpriteSize + 64], (TRgb{0x40, 0x90, 0x20})) << "TGA is BGR";
            EXPECT_EQ(read.Unit2[64 * SpriteSize + 64], (TRgb{0x40, 0x90, 0x20}));
        }
    }
}

#ifndef MIRT_ASAN
TEST_F(ImportLimits, RunningOutOfMemoryIsOneLineNamingThePicture) {
    // 4096 x 4096 takes 128 MiB as 16-bit samples, more than the process may have here.
    const std::vector<uint8_t> grey(4096 * 4096, 7);
    WritePng(In("big.png"), 4096, 4096, 1, 8, grey.data());
    const TRun run = Assets("import --height " + In("big.png") + " --out " + Folder.string(), 150);
    EXPECT_EQ(run.Status, 1) << run.Error;
    EXPECT_EQ(run.Error, "mirt-assets: " + In("big.png") +
                             ": not enough memory to read the picture of 4096 x 4096 pixels\n");
}
#endif

TEST_F(ImportLimits, HeightRangeIsFiniteAndNotEmpty) {
    // 256 x 256, so every height is the picture's value itself, without resampling.
    std::vector<uint8_t> ramp(MapSize * MapSize);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<uint8_t>(i % MapSize);
    WritePng(In("ramp.png"), MapSize, MapSize, 1, 8, ramp.data());
    for (const char* range : {"1e308:-1e308", "-1e308:1e308", "0:inf", "nan:1", "3:3", "3"}) {
        const TRun run = Assets("import --height " + In("ramp.png") + " --height-range=" + range +
                                " --out " + (Folder / "world").string());
        EXPECT_EQ(run.Status, 2) << range << ": " << run.Error;
        EXPECT_EQ(run.Error.rfind(std::string("mirt-assets: --height-range ") + range + ":", 0), 0)
            << run.Error;
        EXPECT_FALSE(fs::exists(Folder / "world"));
    }

    // LO above HI turns the map upside down; a range far narrower than one step saturates.
    const auto heights = [&](double low, double high) {
        TImportOptions options;
        options.Height = In("ramp.png");
        options.HasHeightRange = true;
        options.HeightLow = low, options.HeightHigh = high;
        TImportReport report;
        return ImportWorld(
                   options, [] { return GenerateWorld(3); }, report)
            .HeightMap;
    };
    const std::vector<uint8_t> upright = heights(0, 255), inverted = heights(255, 0);
    const std::vector<uint8_t> narrow = heights(0, 1e-300);
    for (size_t i = 0; i < upright.size(); ++i) {
        ASSERT_EQ(upright[i], ramp[i]) << i;
        ASSERT_EQ(inverted[i], 255 - ramp[i]) << i;
        ASSERT_EQ(narrow[i], ramp[i] == 0 ? 0 : 255) << i;
    }
}

TEST_F(ImportLimits, AnExistingWorldIsRefusedBeforeAnyPictureIsRead) {
    const fs::path world = Folder / "world";
    ASSERT_EQ(Assets("--out " + world.string()).Status, 0);
    WriteText(In("nothing.png"), "not a picture");
    const TRun run = Assets("import --height " + In("nothing.png") + " --out " + world.string());
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Error.find("a world is there already (use --force"), std::string::npos)
        << run.Error;
}

// The disk fills while Sky.bmp is written (a file size limit stands in for it): the old world
// stays, byte for byte with its blend cache, and no temporary file is left.
TEST_F(ImportLimits, AWriteThatFailsHalfWayLeavesTheOldWorld) {
    const fs::path world = Folder / "world";
    ASSERT_EQ(Assets("--seed 5 --out " + world.string()).Status, 0);
    WriteText(world / "Summer/ColorMap.bmpnc", "the old colour map's cache");
    const std::map<std::string, std::string> before = Snapshot(world);
    const std::vector<uint8_t> ramp(100 * 100, 90);
    std::vector<uint8_t> sky(640 * 300 * 3, 30);
    WritePng(In("h.png"), 100, 100, 1, 8, ramp.data());
    WritePng(In("sky.png"), 640, 300, 3, 8, sky.data());
    const std::string import = "import --force --height " + In("h.png") + " --sky " +
                               In("sky.png") + " --out " + world.string();
    // Sky.bmp has 366 KB, every other world file less than 70 KB.
    const TRun run = Assets(import, 1024, "trap '' XFSZ; ulimit -f 200; ");
    EXPECT_EQ(run.Status, 1) << run.Error;
    EXPECT_EQ(run.Error.rfind("mirt-assets: " + (world / "Summer/Sky.bmp").string() + ": ", 0), 0)
        << run.Error;
    EXPECT_EQ(std::count(run.Error.begin(), run.Error.end(), '\n'), 1) << run.Error;
    EXPECT_TRUE(Snapshot(world) == before) << "the old world changed or a temporary file stayed";

    const TRun again = Assets(import);
    ASSERT_EQ(again.Status, 0) << again.Error;
    const std::map<std::string, std::string> after = Snapshot(world);
    EXPECT_EQ(after.size(), before.size() - 1) << "all world files, no cache, nothing else";
    EXPECT_EQ(after.count("Summer/ColorMap.bmpnc"), 0u);
    EXPECT_NE(after.at("Summer/ZMap.bmp"), before.at("Summer/ZMap.bmp"));
    EXPECT_NE(after.at("Summer/Sky.bmp"), before.at("Summer/Sky.bmp"));
}

// Sky.bmp cannot be replaced (it is immutable) once the files before it are in: every file
// moved so far, and the blend cache, is put back.
TEST_F(ImportLimits, AFailedSwapPutsBackEveryOldFile) {
    const fs::path world = Folder / "world", sky = world / "Summer/Sky.bmp";
    ASSERT_EQ(Assets("--seed 5 --out " + world.string()).Status, 0);
    WriteText(world / "Summer/ColorMap.bmpnc", "the old colour map's cache");
    if (std::system(("chattr +i " + sky.string() + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no immutable files here";
    const std::map<std::string, std::string> before = Snapshot(world);
    const TRun run = Assets("--seed 6 --force --out " + world.string());
    std::system(("chattr -i " + sky.string()).c_str());
    EXPECT_EQ(run.Status, 1) << run.Error;
    EXPECT_EQ(run.Error.rfind("mirt-assets: " + sky.string() + ": cannot replace", 0), 0)
        << run.Error;
    EXPECT_TRUE(Snapshot(world) == before) << "the old world changed or a temporary file stayed";
}

// Export reads CursorCross.cur as the program does: a FIFO is not waited on, an endless device
// and a sparse gigabyte are not read; the generated cursor stands in.
TEST_F(ImportLimits, ExportReadsTheCursorFileAsTheProgramDoes) {
    const fs::path world = Folder / "world";
    ASSERT_EQ(Assets("--out " + world.string()).Status, 0);
    const fs::path cursor = world / "CursorCross.cur";
    for (int kind : {1, 2, 3}) {
        if (kind < 3) {
            PutNonRegular(cursor, kind);
        } else {
            fs::remove(cursor);
            std::ofstream(cursor).close();
            fs::resize_file(cursor, uintmax_t{1} << 30);
        }
        const fs::path pictures = Folder / ("pictures" + std::to_string(kind));
        const TRun run =
            Assets("export --from " + world.string() + " --out " + pictures.string(), 512);
        EXPECT_EQ(run.Status, 0) << kind << ": " << run.Error;
        EXPECT_TRUE(fs::exists(pictures / "Sky.png")) << kind;
    }
    fs::remove(cursor);
}

} // namespace
} // namespace mirt
