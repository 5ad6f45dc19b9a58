// The world generator's default world: its height map's range and the seam measure, sprite
// transparency, the blend cache, overwriting and the command line, on worlds written into
// temporary folders (the forms of the files, determinism and seamless heights of every style,
// the default's included, are AssetStylesTest's).
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "Seams.h"
#include <sys/wait.h>
#include <unistd.h>

#include "assetgen/AssetGen.h"
#include "files/Errors.h"

namespace mirt {
namespace {

namespace fs = std::filesystem;

// The default world, made once: generating it is the slow part of these tests.
const TWorldPictures& DefaultWorld() {
    // A function-local static is built on the first call, so a run of tests that never ask for it
    // skips the cost; const keeps one test from changing another's input.
    static const TWorldPictures World = GenerateWorld(DefaultWorldSeed);
    return World;
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AssetGenFolder : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep tests running at the same time out of each
        // other's folders; the removal below clears what an earlier run with the same id may have
        // left.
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
    // EXPECT, because GoogleTest's ASSERT macros need a function returning void. Loading therefore
    // goes on to return null on failure, and the caller has to test the pointer before using it.
    TSurfacePtr Load(const std::string& name) const {
        TSurfacePtr s(SDL_LoadBMP((Folder / name).string().c_str()));
        EXPECT_NE(s, nullptr) << name << ": " << SDL_GetError();
        return s;
    }

    fs::path Folder;
};

// The seam measure that the styles' tests hold every height map to (AssetStylesTest) does see a
// seam: the map cut to its first 200 rows and columns and stretched back to 256 is smooth inside
// but no longer joins at its edges.
TEST(AssetGen, TheSeamMeasureSeesACut) {
    const std::vector<uint8_t>& h0 = DefaultWorld().HeightMap;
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
            // Adding 255 modulo 256 steps one column left without going negative: x = 0 reads
            // column 255. The map wraps, so its edge columns count like the others.
            const int left = h[y * MapSize + (x + 255) % 256],
                      right = h[y * MapSize + (x + 1) % 256];
            // The second difference is zero on an even slope and grows with a kink: 10, 12, 14
            // adds 0, while 10, 14, 10 adds |10 - 28 + 10| = 8. Only neighbours along a row are
            // measured.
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
        // Conversion gives red, green and blue bytes in that order whatever pixel format the file
        // loaded as. Rows are then stepped by pitch, since SDL may pad them beyond 3 * 128 bytes.
        TSurfacePtr rgb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB24, 0));
        ASSERT_TRUE(rgb);
        std::vector<uint16_t> image;
        int opaque = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const uint8_t* p = static_cast<uint8_t*>(rgb->pixels) + y * rgb->pitch + 3 * x;
                const TRgb c{p[0], p[1], p[2]};
                const uint16_t v = PackRgb565(c);
                // Pure black is the transparent colour, and the game skips pixels whose packed
                // value is 0. A very dark opaque colour such as (7, 3, 7) has no bits left once
                // cut to 5, 6 and 5, so it would become a hole in the sprite.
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
    // Entries 1 and 2 are U1 and U2, by the order of the name list above. Only transparent against
    // opaque is compared, so a mere change of colour does not count.
    int changed = 0;
    for (size_t i = 0; i < packed[1].size(); ++i)
        changed += (packed[1][i] == 0) != (packed[2][i] == 0);
    EXPECT_GT(changed, 300) << "the two actor phases differ in outline";
}

TEST_F(AssetGenFolder, RewritingTheColourMapRemovesItsBlendCache) {
    WriteWorld(DefaultWorld(), Folder, false);
    const fs::path cache = Folder / "Summer/ColorMap.bmpnc";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // next line looks for it.
    std::ofstream(cache) << "stale";
    ASSERT_TRUE(fs::exists(cache));
    // Another seed stands for a new colour map, and the files already there call for force. The
    // cache must go because its reader checks just the size and the index range: one made for the
    // old palette would pass both.
    WriteWorld(GenerateWorld(7), Folder, true);
    EXPECT_FALSE(fs::exists(cache));
}

TEST_F(AssetGenFolder, RefusesToOverwriteWithoutForce) {
    // The cursor stands last in WorldFiles and the colour map first, so a write that checked each
    // file only on reaching it, in that order, would already have left a colour map behind. The
    // checks below want the refusal before the first write and the four bytes of "mine" still in
    // place.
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
// Returns the tool's exit status, or -1 when it did not exit normally, as after a signal. The
// arguments reach the shell unquoted, so a path in them must hold no spaces.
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
    // The order matters from here: this run fills the empty folder, so the same command then meets
    // a world and gives 1, and --force gets past it.
    EXPECT_EQ(RunTool(out), 0);
    EXPECT_EQ(RunTool(out), 1) << "a world is there";
    EXPECT_EQ(RunTool("--force " + out), 0);
    EXPECT_EQ(RunTool("--preview " + (Folder / "preview.png").string()), 0);
    EXPECT_TRUE(fs::exists(Folder / "preview.png"));
}

// Needs no fixture: the fresh folder is left for WriteWorld to create. The comparisons are
// EXPECTs, so a file that differs is reported by name and the loop still reaches the rest and the
// clean-up.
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
