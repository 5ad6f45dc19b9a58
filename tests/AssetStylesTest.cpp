// The landscape styles, the default (summer) among them: every style's files pass the forms the
// program reads, the same seed gives the same world and bytes and another seed another world,
// and the summer style is the default world byte for byte.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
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

namespace mirt {
namespace {

namespace fs = std::filesystem;

// Checks generated landscapes at three levels: the pictures in memory, the files WriteWorld makes
// of them, and the mirt-assets program run as a child process. The StyleTest cases run once for
// every entry of AllStyles; the plain ones compare styles with one another, hold summer to known
// hashes, or try style names. Default-seed worlds mostly come from StyleWorld, a cache shared by
// the tests of one process and filled on first use, so the tests may run alone or in any order.
// Whatever a test writes goes into a TScratchFolder of its own, deleted when the test ends.
constexpr TWorldStyle AllStyles[] = {TWorldStyle::Summer, TWorldStyle::Alpine, TWorldStyle::Islands,
                                     TWorldStyle::Canyon};

// Each style's world for the default seed, made once: generating is the slow part.
const TWorldPictures& StyleWorld(TWorldStyle style) {
    // Inserting into a std::map leaves references to its other elements valid, so a caller may
    // hold the worlds of two styles at once while the second is still being added. A container
    // that moves its elements would break that.
    static std::map<TWorldStyle, TWorldPictures> Worlds;
    auto found = Worlds.find(style);
    // The lookup comes first because the arguments of emplace are evaluated even when the key is
    // already there, which would generate the world again just to drop it.
    if (found == Worlds.end())
        found = Worlds.emplace(style, GenerateWorld(DefaultWorldSeed, style)).first;
    return found->second;
}

// A file that cannot be opened reads as an empty vector, not as an error. Binary mode keeps each
// byte as it is on disk.
std::vector<uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The 64-bit FNV-1a hash: each byte is XORed in before the multiplication, and the product wraps
// modulo 2^64. The order of the two steps matters, as swapping them gives another hash and none of
// the recorded values would match. Empty input returns the starting value.
uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (uint8_t b : bytes)
        h = (h ^ b) * 0x100000001B3ull;
    return h;
}

// Frees surfaces on every way out, including the early return of a failed ASSERT. unique_ptr does
// not call it for a null pointer, so a failed load needs no special handling.
struct TSurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using TSurfacePtr = std::unique_ptr<SDL_Surface, TSurfaceDeleter>;

class TScratchFolder {
public:
    // The process id keeps test programs that run at the same time apart, and the name keeps
    // folders within one process apart. Clearing the path first removes what an interrupted run
    // with the same id may have left, so a test cannot find old files.
    explicit TScratchFolder(const std::string& name)
        : Path(fs::temp_directory_path() /
               ("mirt-styles-" + name + "-" + std::to_string(getpid()))) {
        fs::remove_all(Path);
        fs::create_directories(Path);
    }
    ~TScratchFolder() { fs::remove_all(Path); }
    fs::path Path;
};

// The map joins across its wrap edges about as smoothly as inside.
void ExpectSeamless(const std::vector<uint8_t>& h, const char* style) {
    // The edge is judged against the map's own roughness, so one limit serves both gentle and
    // rugged styles. The lower bound on Inside is needed too: a flat map would have 0 on both
    // sides and pass the comparison.
    const TSeam seam = MeasureSeam(h);
    EXPECT_GT(seam.Inside, 0.5) << style << ": the map is not flat";
    EXPECT_LE(seam.Edge, 1.5 * seam.Inside) << style << ": the map does not join across its edges";
}

class StyleTest : public testing::TestWithParam<TWorldStyle> {};

TEST_P(StyleTest, FilesHaveTheFormsTheProgramReads) {
    const TWorldStyle style = GetParam();
    const char* name = WorldStyleName(style);
    const TWorldPictures& world = StyleWorld(style);
    TScratchFolder folder(name);
    WriteWorld(world, folder.Path, false);
    for (const std::string& file : WorldFileNames())
        ASSERT_TRUE(fs::exists(folder.Path / file)) << name << ": " << file;

    for (const char* file : {"Summer/ColorMap.bmp", "Summer/ZMap.bmp"}) {
        TSurfacePtr map(SDL_LoadBMP((folder.Path / file).string().c_str()));
        ASSERT_TRUE(map) << file;
        EXPECT_EQ(map->w, 256) << file;
        EXPECT_EQ(map->h, 256) << file;
        EXPECT_EQ(map->format->BitsPerPixel, 8) << file;
    }
    // The count of colour-table entries is read from the raw header, since the loaded surface is
    // only asked for at least PaletteColors of them. It sits at byte 46, 32 bytes into the info
    // header that follows the 14-byte file header, lowest byte first. The size check for 54 bytes,
    // both headers, makes the four reads valid.
    const std::vector<uint8_t> colorFile = ReadBytes(folder.Path / "Summer/ColorMap.bmp");
    ASSERT_GE(colorFile.size(), 54u);
    EXPECT_EQ(colorFile[46] | colorFile[47] << 8 | colorFile[48] << 16 | colorFile[49] << 24, 128)
        << name << ": colour-table entries";
    TSurfacePtr colorMap(SDL_LoadBMP((folder.Path / "Summer/ColorMap.bmp").string().c_str()));
    ASSERT_TRUE(colorMap);
    ASSERT_GE(colorMap->format->palette->ncolors, PaletteColors);
    for (int i = 0; i < PaletteColors; ++i) {
        const SDL_Color c = colorMap->format->palette->colors[i];
        EXPECT_EQ((TRgb{c.r, c.g, c.b}), world.Palette[i]) << name << ": entry " << i;
    }
    int used[PaletteColors] = {};
    for (int y = 0; y < MapSize; ++y)
        for (int x = 0; x < MapSize; ++x) {
            // Rows are stepped by pitch, not by width, because a surface may pad its rows. SDL
            // hands the rows over top first however the file stores them, so a world written
            // upside down fails the comparison below.
            const uint8_t index = static_cast<uint8_t*>(colorMap->pixels)[y * colorMap->pitch + x];
            // This has to be an ASSERT: the index is used to address the used array a few lines
            // on, and a larger one would write outside it.
            ASSERT_LT(index, PaletteColors) << name << " at " << x << "," << y;
            ASSERT_EQ(index, world.ColorMap[y * MapSize + x]) << name << ": row 0 is the top";
            ++used[index];
        }
    EXPECT_GE(std::count_if(std::begin(used), std::end(used), [](int n) { return n > 0; }), 100)
        << name << ": the palette is put to use";

    TSurfacePtr sky(SDL_LoadBMP((folder.Path / "Summer/Sky.bmp").string().c_str()));
    ASSERT_TRUE(sky);
    EXPECT_GE(sky->w, SkyWidth);
    EXPECT_GE(sky->h, SkyHeight);
    for (int x = 0; x < SkyWidth; ++x)
        ASSERT_EQ(world.Sky[(SkyHeight - 1) * SkyWidth + x], (TRgb{119, 113, 117}))
            << name << ": the horizon row is the fog colour, column " << x;
    // The strip wraps around the heading: its last column joins its first as smoothly as
    // neighbouring columns join inside.
    auto step = [&](int y, int x0, int x1) {
        const TRgb a = world.Sky[y * SkyWidth + x0], b = world.Sky[y * SkyWidth + x1];
        return std::abs(a.R - b.R) + std::abs(a.G - b.G) + std::abs(a.B - b.B);
    };
    // Each row adds one step across the wrap to seam and SkyWidth - 1 steps to inside, so the two
    // sums are divided by different counts before they are compared. With 4 columns, a row would
    // give 1 wrap step and 3 inner ones.
    double seam = 0, inside = 0;
    for (int y = 0; y < SkyHeight; ++y) {
        seam += step(y, SkyWidth - 1, 0);
        for (int x = 1; x < SkyWidth; ++x)
            inside += step(y, x - 1, x);
    }
    EXPECT_LE(seam / SkyHeight, 1.5 * inside / (SkyHeight * (SkyWidth - 1))) << name;

    // Sprites: 128 × 128, something drawn on a transparent border, never an opaque 0.
    std::vector<std::vector<bool>> outlines;
    // The order matters: outlines[1] and outlines[2] below are taken to be the two actor phases,
    // with the tree at 0.
    for (const char* file : {"Summer/Tree.bmp", "Summer/U1.bmp", "Summer/U2.bmp"}) {
        TSurfacePtr loaded(SDL_LoadBMP((folder.Path / file).string().c_str()));
        ASSERT_TRUE(loaded) << file;
        EXPECT_EQ(loaded->w, SpriteSize) << file;
        EXPECT_EQ(loaded->h, SpriteSize) << file;
        // Whatever depth the file has, RGB24 puts red, green and blue in that byte order in
        // memory, which lets the loop read p[0], p[1] and p[2] directly.
        TSurfacePtr rgb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB24, 0));
        ASSERT_TRUE(rgb);
        std::vector<bool> opaque;
        int count = 0;
        for (int y = 0; y < SpriteSize; ++y)
            for (int x = 0; x < SpriteSize; ++x) {
                const uint8_t* p = static_cast<uint8_t*>(rgb->pixels) + y * rgb->pitch + 3 * x;
                const TRgb c{p[0], p[1], p[2]};
                const bool drawn = !(c == TRgb{0, 0, 0});
                if (drawn) {
                    // Black stands for transparent. A colour that is merely very dark could lose
                    // its low bits in the 16-bit form, become 0 too and leave a hole in the
                    // picture.
                    ASSERT_NE(PackRgb565(c), 0) << name << " " << file << " at " << x << "," << y;
                }
                opaque.push_back(drawn);
                count += drawn;
            }
        // For 128 x 128 pixels the limits are 2048 and 14745: more than an eighth must be drawn,
        // yet less than nine tenths, so that some background remains.
        EXPECT_GT(count, SpriteSize * SpriteSize / 8) << name << " " << file << " shows something";
        EXPECT_LT(count, SpriteSize * SpriteSize * 9 / 10) << name << " " << file;
        outlines.push_back(opaque);
    }
    // Counts the pixels drawn in one phase and transparent in the other. A mere change of colour
    // inside the same outline does not count.
    int changed = 0;
    for (size_t i = 0; i < outlines[1].size(); ++i)
        changed += outlines[1][i] != outlines[2][i];
    EXPECT_GT(changed, 300) << name << ": the two actor phases differ in outline";

    // The cursor: a 32 x 32 picture with an alpha channel, its hotspot in the middle.
    const std::vector<uint8_t> cursor = ReadBytes(folder.Path / "CursorCross.cur");
    TCursorHotspot hotspot{};
    ASSERT_TRUE(ReadCursorHotspot(cursor.data(), cursor.size(), hotspot)) << name;
    EXPECT_EQ(hotspot.X, 16) << name;
    EXPECT_EQ(hotspot.Y, 16) << name;
    // The stream reads straight from the cursor vector without copying it, so the vector has to
    // outlive it. IMG_LoadCUR_RW leaves the stream open, hence the close afterwards, placed before
    // the ASSERT so that a failed load does not skip it.
    SDL_RWops* memory = SDL_RWFromConstMem(cursor.data(), static_cast<int>(cursor.size()));
    TSurfacePtr picture(IMG_LoadCUR_RW(memory));
    SDL_RWclose(memory);
    ASSERT_TRUE(picture) << name << ": " << IMG_GetError();
    EXPECT_EQ(picture->w, 32) << name;
    EXPECT_EQ(picture->h, 32) << name;
    EXPECT_NE(picture->format->Amask, 0u) << name;
}

TEST_P(StyleTest, HeightMapJoinsAtItsEdgesAndLeavesTheStartOpen) {
    const TWorldStyle style = GetParam();
    const char* name = WorldStyleName(style);
    // Seed 33 once left the islands' start at sea.
    for (uint64_t seed : {DefaultWorldSeed, uint64_t{1}, uint64_t{33}, uint64_t{77}}) {
        // The cached world is copied here, so the loop owns its world in either case; only the
        // other seeds cost a new generation.
        const TWorldPictures world =
            seed == DefaultWorldSeed ? StyleWorld(style) : GenerateWorld(seed, style);
        const std::vector<uint8_t>& h = world.HeightMap;
        SCOPED_TRACE("seed " + std::to_string(seed));
        ExpectSeamless(h, name);
        const auto [low, high] = std::minmax_element(h.begin(), h.end());
        EXPECT_GE(*high - *low, 150) << name << ": hills and hollows";
        // The player starts at (0.1, 0.2), dropped from byte 204.8: the ground there must lie
        // below that, and above the water, which is below byte 10 in every style.
        const int start = h[51 * MapSize + 25];
        EXPECT_LT(start, 190) << name;
        EXPECT_GE(start, 10) << name;
    }
}

TEST_P(StyleTest, SameSeedSameWorldAndBytesOtherSeedOtherWorld) {
    const TWorldStyle style = GetParam();
    const char* name = WorldStyleName(style);
    const TWorldPictures& first = StyleWorld(style);
    // Generated afresh, past the cache, and possibly after other worlds were made in this process,
    // so state carried over from one call to the next would show up as a difference.
    const TWorldPictures again = GenerateWorld(DefaultWorldSeed, style);
    EXPECT_EQ(again.HeightMap, first.HeightMap) << name;
    EXPECT_EQ(again.ColorMap, first.ColorMap) << name;
    EXPECT_EQ(again.Palette, first.Palette) << name;
    EXPECT_EQ(again.Sky, first.Sky) << name;
    EXPECT_EQ(again.Tree, first.Tree) << name;
    EXPECT_EQ(again.Unit1, first.Unit1) << name;
    EXPECT_EQ(again.Unit2, first.Unit2) << name;
    EXPECT_EQ(again.CursorFile, first.CursorFile) << name;
    TScratchFolder folder(std::string(name) + "-again");
    WriteWorld(first, folder.Path / "a", false);
    WriteWorld(again, folder.Path / "b", false);
    for (const std::string& file : WorldFileNames())
        EXPECT_EQ(ReadBytes(folder.Path / "a" / file), ReadBytes(folder.Path / "b" / file))
            << name << ": " << file;

    const TWorldPictures other = GenerateWorld(DefaultWorldSeed + 1, style);
    int differing = 0;
    // The bytes are promoted to int before the subtraction, so a negative difference is not
    // wrapped. Changes of up to 8 are ignored, as small ripples do not make another landscape.
    for (size_t i = 0; i < other.HeightMap.size(); ++i)
        differing += std::abs(other.HeightMap[i] - first.HeightMap[i]) > 8;
    // More than half the map, but for the islands, whose sea floor lies alike in any world.
    const int most = style == TWorldStyle::Islands ? MapSize * MapSize / 3 : MapSize * MapSize / 2;
    // The count has to exceed 32768 of the 65536 cells, or 21845 for the islands.
    EXPECT_GT(differing, most) << name << ": another seed, another landscape";
    EXPECT_NE(other.ColorMap, first.ColorMap) << name;
    EXPECT_NE(other.Sky, first.Sky) << name;
}

// The last argument names each test instance after its style. GoogleTest takes only letters,
// digits and underscores there, so a style name with a space or a hyphen would not do.
INSTANTIATE_TEST_SUITE_P(AllStyles, StyleTest, testing::ValuesIn(AllStyles),
                         [](const testing::TestParamInfo<TWorldStyle>& info) {
                             return std::string(WorldStyleName(info.param));
                         });

TEST(Styles, SummerIsTheDefaultWorldByteForByte) {
    // Hashes of the default world's files as the generator wrote them before there were
    // styles; the summer style and the default must keep every byte.
    struct TFileHash {
        const char* Name;
        uint64_t Hash;
        size_t Size;
    };
    // The sizes follow from the formats. The colour map is 54 header bytes, 128 entries of 4 bytes
    // and 65536 pixels, 66102 in all; the height map has 256 entries and so 512 bytes more. A
    // sprite is 54 + 128 * 128 * 3 = 49206.
    static constexpr TFileHash Expected[] = {
        {"Summer/ColorMap.bmp", 0x47D49E013A33DC0Cull, 66102},
        {"Summer/ZMap.bmp", 0x1C2F2CA128C5EC67ull, 66614},
        {"Summer/Tree.bmp", 0xA51DC2179F90E3DBull, 49206},
        {"Summer/U1.bmp", 0x19D808949AFA9304ull, 49206},
        {"Summer/U2.bmp", 0x4C16A6EE741ACC90ull, 49206},
        {"Summer/Sky.bmp", 0x51DD1144AF260311ull, 366774},
        {"CursorCross.cur", 0x4E85D67E63F8A4D1ull, 4286},
    };
    TScratchFolder folder("summer-bytes");
    WriteWorld(StyleWorld(TWorldStyle::Summer), folder.Path / "summer", false);
    // No style is passed here, so this covers the default argument, while the line above names
    // summer outright.
    WriteWorld(GenerateWorld(DefaultWorldSeed), folder.Path / "default", false);
    for (const TFileHash& file : Expected) {
        const std::vector<uint8_t> summer = ReadBytes(folder.Path / "summer" / file.Name);
        EXPECT_EQ(summer.size(), file.Size) << file.Name;
        EXPECT_EQ(Fnv1a(summer), file.Hash) << file.Name;
        EXPECT_EQ(ReadBytes(folder.Path / "default" / file.Name), summer) << file.Name;
    }
}

TEST(Styles, EachStyleIsItsOwnLandscape) {
    for (TWorldStyle a : AllStyles)
        for (TWorldStyle b : AllStyles) {
            // Takes each pair once and skips a style against itself: four styles give six pairs.
            if (a >= b)
                continue;
            const TWorldPictures &wa = StyleWorld(a), &wb = StyleWorld(b);
            int differing = 0;
            for (int i = 0; i < MapSize * MapSize; ++i)
                differing += std::abs(wa.HeightMap[i] - wb.HeightMap[i]) > 8;
            EXPECT_GT(differing, MapSize * MapSize / 2)
                << WorldStyleName(a) << " " << WorldStyleName(b);
            EXPECT_NE(wa.Palette, wb.Palette) << WorldStyleName(a) << " " << WorldStyleName(b);
            EXPECT_NE(wa.Sky, wb.Sky) << WorldStyleName(a) << " " << WorldStyleName(b);
            EXPECT_NE(wa.Tree, wb.Tree) << WorldStyleName(a) << " " << WorldStyleName(b);
            EXPECT_NE(wa.Unit1, wb.Unit1) << WorldStyleName(a) << " " << WorldStyleName(b);
        }
}

TEST(Styles, NamesParseAndUnknownNamesAreRefused) {
    for (TWorldStyle style : AllStyles) {
        TWorldStyle parsed = TWorldStyle::Summer;
        EXPECT_TRUE(ParseWorldStyle(WorldStyleName(style), parsed));
        EXPECT_EQ(parsed, style);
    }
    // A refused name must leave the caller's value alone. The list shows that the match is exact:
    // a capital letter or a trailing space is enough to refuse.
    TWorldStyle kept = TWorldStyle::Canyon;
    for (const char* bad : {"", "Alpine", "desert", "summer "})
        EXPECT_FALSE(ParseWorldStyle(bad, kept)) << "'" << bad << "'";
    EXPECT_EQ(kept, TWorldStyle::Canyon);
}

#ifdef MIRT_BINARY_DIR
TEST(Styles, CommandLineTakesTheStyle) {
    TScratchFolder folder("cli");
    auto run = [&](const std::string& arguments) {
        const std::string command = std::string(MIRT_BINARY_DIR) + "/tools/mirt-assets " +
                                    arguments + " >/dev/null 2>" + (folder.Path / "err").string();
        // system returns a wait status, not the exit code. The code can be taken out only if the
        // program ended by itself; one killed by a signal gives -1, which matches no expected
        // value.
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const fs::path out = folder.Path / "world";
    EXPECT_EQ(run("--style desert --out " + out.string()), 2);
    // Read before the next run, because each run overwrites the err file.
    const std::vector<uint8_t> error = ReadBytes(folder.Path / "err");
    const std::string message(error.begin(), error.end());
    EXPECT_NE(message.find("--style"), std::string::npos) << message;
    EXPECT_NE(message.find("desert"), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_FALSE(fs::exists(out)) << "nothing written";

    // The same output path serves again, which the refused run has to have left uncreated. The
    // files must equal those the library writes directly, so the program adds nothing of its own.
    EXPECT_EQ(run("--style islands --out " + out.string()), 0);
    TScratchFolder expected("cli-expected");
    WriteWorld(StyleWorld(TWorldStyle::Islands), expected.Path, false);
    for (const std::string& file : WorldFileNames())
        EXPECT_EQ(ReadBytes(out / file), ReadBytes(expected.Path / file)) << file;
}
#endif

} // namespace
} // namespace mirt
