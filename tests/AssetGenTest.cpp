// The world generator: file forms, determinism, seamless heights, sprite transparency and
// the blend cache, on worlds written into temporary folders.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "Seams.h"
#include <sys/wait.h>
#include <unistd.h>

#include "assetgen/AssetGen.h"
#include "files/CursorFile.h"
#include "files/Errors.h"

namespace mirt {
namespace {

namespace fs = std::filesystem;

// The default world, made once: generating it is the slow part of these tests.
const TWorldPictures& DefaultWorld() {
    static const TWorldPictures World = GenerateWorld(DefaultWorldSeed);
    return World;
}

std::vector<uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t ReadU32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

class AssetGenFolder : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        Folder = fs::temp_directory_path() /
                 ("mirt-assetgen-" + std::string(info->name()) + "-" + std::to_string(getpid()));
        fs::remove_all(Folder);
        fs::create_directories(Folder);
    }
    void TearDown() override { fs::remove_all(Folder); }

    struct TSurfaceDeleter {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    using TSurfacePtr = std::unique_ptr<SDL_Surface, TSurfaceDeleter>;
    TSurfacePtr Load(const std::string& name) const {
        TSurfacePtr s(SDL_LoadBMP((Folder / name).string().c_str()));
        EXPECT_NE(s, nullptr) << name << ": " << SDL_GetError();
        return s;
    }

    fs::path Folder;
};

TEST_F(AssetGenFolder, FilesHaveTheFormsTheProgramReads) {
    WriteWorld(DefaultWorld(), Folder, false);

    for (const char* name : {"Summer/ColorMap.bmp", "Summer/ZMap.bmp"}) {
        auto map = Load(name);
        ASSERT_TRUE(map);
        EXPECT_EQ(map->w, 256) << name;
        EXPECT_EQ(map->h, 256) << name;
        EXPECT_EQ(map->format->BitsPerPixel, 8) << name;
    }
    const std::vector<uint8_t> file = ReadBytes(Folder / "Summer/ColorMap.bmp");
    ASSERT_GE(file.size(), 54u);
    EXPECT_EQ(ReadU32(file, 46), 128u) << "colour-table entries in use";
    auto colorMap = Load("Summer/ColorMap.bmp");
    ASSERT_TRUE(colorMap);
    ASSERT_GE(colorMap->format->palette->ncolors, 128);
    for (int i = 0; i < 128; ++i) {
        const SDL_Color c = colorMap->format->palette->colors[i];
        EXPECT_EQ((TRgb{c.r, c.g, c.b}), DefaultWorld().Palette[i]) << "entry " << i;
    }
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const uint8_t index = static_cast<uint8_t*>(colorMap->pixels)[y * colorMap->pitch + x];
            ASSERT_LT(index, 128) << "at " << x << "," << y;
            ASSERT_EQ(index, DefaultWorld().ColorMap[y * 256 + x]) << "row 0 is the top";
        }

    auto sky = Load("Summer/Sky.bmp");
    ASSERT_TRUE(sky);
    EXPECT_GE(sky->w, 640);
    EXPECT_GE(sky->h, 191);
    for (const char* name : {"Summer/Tree.bmp", "Summer/U1.bmp", "Summer/U2.bmp"}) {
        auto sprite = Load(name);
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->w, 128) << name;
        EXPECT_EQ(sprite->h, 128) << name;
    }

    const std::vector<uint8_t> cursor = ReadBytes(Folder / "CursorCross.cur");
    TCursorHotspot hotspot{};
    ASSERT_TRUE(ReadCursorHotspot(cursor.data(), cursor.size(), hotspot));
    EXPECT_EQ(hotspot.X, 16);
    EXPECT_EQ(hotspot.Y, 16);
    SDL_RWops* memory = SDL_RWFromConstMem(cursor.data(), static_cast<int>(cursor.size()));
    TSurfacePtr picture(IMG_LoadCUR_RW(memory));
    SDL_RWclose(memory);
    ASSERT_TRUE(picture) << IMG_GetError();
    EXPECT_EQ(picture->w, 32);
    EXPECT_EQ(picture->h, 32);
    EXPECT_NE(picture->format->Amask, 0u);
}

TEST(AssetGen, SkyMeetsTheFogAtTheHorizonRowAndWrapsAround) {
    const std::vector<TRgb>& sky = DefaultWorld().Sky;
    for (int x = 0; x < SkyWidth; ++x)
        ASSERT_EQ(sky[190 * SkyWidth + x], (TRgb{119, 113, 117})) << "column " << x;
    // The step from the last column to the first is no larger than steps inside a row.
    double seam = 0, inside = 0;
    for (int y = 0; y < SkyHeight; ++y) {
        auto at = [&](int x) { return sky[y * SkyWidth + x]; };
        auto step = [](TRgb a, TRgb b) {
            return std::abs(a.R - b.R) + std::abs(a.G - b.G) + std::abs(a.B - b.B);
        };
        seam += step(at(SkyWidth - 1), at(0));
        for (int x = 1; x < SkyWidth; ++x)
            inside += step(at(x - 1), at(x));
    }
    EXPECT_LE(seam / SkyHeight, 1.5 * inside / (SkyHeight * (SkyWidth - 1)));
}

TEST(AssetGen, SameSeedSameWorldOtherSeedOtherWorld) {
    const TWorldPictures again = GenerateWorld(DefaultWorldSeed);
    const TWorldPictures& first = DefaultWorld();
    EXPECT_EQ(again.HeightMap, first.HeightMap);
    EXPECT_EQ(again.ColorMap, first.ColorMap);
    EXPECT_EQ(again.Palette, first.Palette);
    EXPECT_EQ(again.Sky, first.Sky);
    EXPECT_EQ(again.Tree, first.Tree);
    EXPECT_EQ(again.Unit1, first.Unit1);
    EXPECT_EQ(again.Unit2, first.Unit2);
    EXPECT_EQ(again.CursorFile, first.CursorFile);

    const TWorldPictures other = GenerateWorld(DefaultWorldSeed + 1);
    int differing = 0;
    for (size_t i = 0; i < other.HeightMap.size(); ++i)
        differing += std::abs(other.HeightMap[i] - first.HeightMap[i]) > 8;
    EXPECT_GT(differing, 65536 / 2) << "another seed gives another landscape";
    EXPECT_NE(other.ColorMap, first.ColorMap);
    EXPECT_NE(other.Sky, first.Sky);
}

TEST_F(AssetGenFolder, SameSeedWritesTheSameBytes) {
    const fs::path a = Folder / "a", b = Folder / "b";
    WriteWorld(DefaultWorld(), a, false);
    WriteWorld(GenerateWorld(DefaultWorldSeed), b, false);
    for (const std::string& name : WorldFileNames())
        EXPECT_EQ(ReadBytes(a / name), ReadBytes(b / name)) << name;
}

TEST(AssetGen, HeightMapJoinsAcrossItsEdgesAsSmoothlyAsInside) {
    const std::vector<uint8_t>& h0 = DefaultWorld().HeightMap;
    for (uint64_t seed : {DefaultWorldSeed, uint64_t{1}, uint64_t{77}}) {
        const std::vector<uint8_t> h = seed == DefaultWorldSeed
                                           ? DefaultWorld().HeightMap
                                           : RoundHeightField(GenerateHeightField(seed));
        const TSeam seam = MeasureSeam(h);
        EXPECT_GT(seam.Inside, 0.5) << "seed " << seed << ": the map is not flat";
        EXPECT_LE(seam.Edge, 1.5 * seam.Inside) << "seed " << seed;
    }
    // The measure does see a seam: the map cut to its first 200 rows and columns and
    // stretched back to 256 is smooth inside but no longer joins at its edges.
    std::vector<uint8_t> bad(h0.size());
    for (int y = 0; y < MapSize; ++y)
        for (int x = 0; x < MapSize; ++x)
            bad[y * MapSize + x] = h0[(y * 200 / MapSize) * MapSize + x * 200 / MapSize];
    const TSeam broken = MeasureSeam(bad);
    EXPECT_GT(broken.Edge, 1.5 * broken.Inside) << "a map with a cut fails the check";
}

TEST(AssetGen, HeightMapUsesTheRangeAndIsSmooth) {
    const std::vector<uint8_t>& h = DefaultWorld().HeightMap;
    int low = 255, high = 0, aboveHaze = 0, lakeFloor = 0;
    double bend = 0;
    for (int y = 0; y < MapSize; ++y)
        for (int x = 0; x < MapSize; ++x) {
            const int v = h[y * MapSize + x];
            low = std::min(low, v), high = std::max(high, v);
            aboveHaze += v >= HazeTopByte;
            lakeFloor += v < 10;
            const int left = h[y * MapSize + (x + 255) % 256],
                      right = h[y * MapSize + (x + 1) % 256];
            bend += std::abs(left - 2 * v + right);
        }
    EXPECT_GE(high - low, 200);
    EXPECT_GT(aboveHaze, 65536 * 25 / 100) << "hills stand above the haze";
    EXPECT_LT(aboveHaze, 65536 * 75 / 100) << "valleys lie in the haze";
    EXPECT_GT(lakeFloor, 65536 * 2 / 100) << "some flat low ground";
    EXPECT_LT(bend / 65536, 1.5) << "second differences small: rolling slopes, not noise";
}

TEST_F(AssetGenFolder, OpaqueSpritePixelsNeverPackToZero) {
    WriteWorld(DefaultWorld(), Folder, false);
    std::vector<std::vector<uint16_t>> packed;
    for (const char* name : {"Summer/Tree.bmp", "Summer/U1.bmp", "Summer/U2.bmp"}) {
        auto loaded = Load(name);
        ASSERT_TRUE(loaded);
        TSurfacePtr rgb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB24, 0));
        ASSERT_TRUE(rgb);
        std::vector<uint16_t> image;
        int opaque = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const uint8_t* p = static_cast<uint8_t*>(rgb->pixels) + y * rgb->pitch + 3 * x;
                const TRgb c{p[0], p[1], p[2]};
                const uint16_t v = PackRgb565(c);
                if (!(c == TRgb{0, 0, 0})) {
                    ASSERT_NE(v, 0) << name << " at " << x << "," << y;
                    ++opaque;
                }
                image.push_back(v);
            }
        EXPECT_GT(opaque, 128 * 128 / 5) << name << " shows something";
        EXPECT_LT(opaque, 128 * 128 * 9 / 10) << name << " keeps a transparent border";
        packed.push_back(image);
    }
    int changed = 0;
    for (size_t i = 0; i < packed[1].size(); ++i)
        changed += (packed[1][i] == 0) != (packed[2][i] == 0);
    EXPECT_GT(changed, 300) << "the two actor phases differ in outline";
}

TEST_F(AssetGenFolder, RewritingTheColourMapRemovesItsBlendCache) {
    WriteWorld(DefaultWorld(), Folder, false);
    const fs::path cache = Folder / "Summer/ColorMap.bmpnc";
    std::ofstream(cache) << "stale";
    ASSERT_TRUE(fs::exists(cache));
    WriteWorld(GenerateWorld(7), Folder, true);
    EXPECT_FALSE(fs::exists(cache));
}

TEST_F(AssetGenFolder, RefusesToOverwriteWithoutForce) {
    std::ofstream(Folder / "CursorCross.cur") << "mine";
    try {
        WriteWorld(DefaultWorld(), Folder, false);
        FAIL() << "an existing world file must stop the write";
    } catch (const EPlatformError& error) {
        EXPECT_NE(std::string(error.what()).find("CursorCross.cur"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(Folder / "Summer/ColorMap.bmp")) << "nothing written";
    EXPECT_EQ(ReadBytes(Folder / "CursorCross.cur").size(), 4u);
}

#ifdef MIRT_BINARY_DIR
int RunTool(const std::string& arguments) {
    const std::string command =
        std::string(MIRT_BINARY_DIR) + "/tools/mirt-assets " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(AssetGenFolder, CommandLineExitStatus) {
    const std::string out = "--out " + Folder.string();
    EXPECT_EQ(RunTool("--no-such-option"), 2);
    EXPECT_EQ(RunTool("--seed notanumber " + out), 2);
    EXPECT_EQ(RunTool("--help"), 0);
    EXPECT_EQ(RunTool(out), 0);
    EXPECT_EQ(RunTool(out), 1) << "a world is there";
    EXPECT_EQ(RunTool("--force " + out), 0);
    EXPECT_EQ(RunTool("--preview " + (Folder / "preview.png").string()), 0);
    EXPECT_TRUE(fs::exists(Folder / "preview.png"));
}

TEST(AssetGen, BuildWritesTheDefaultWorldBesideTheProgram) {
    const fs::path built = fs::path(MIRT_BINARY_DIR);
    const fs::path fresh =
        fs::temp_directory_path() / ("mirt-assetgen-built-" + std::to_string(getpid()));
    fs::remove_all(fresh);
    WriteWorld(DefaultWorld(), fresh, false);
    for (const std::string& name : WorldFileNames())
        EXPECT_EQ(ReadBytes(built / name), ReadBytes(fresh / name)) << name;
    fs::remove_all(fresh);
}
#endif

} // namespace
} // namespace mirt
