// Import and export of worlds: pictures of many kinds and sizes become worlds the program runs,
// an exported world comes back unchanged, and bad input leaves the target folder as it was.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FileSizeLimit.h"
#include "assetgen/AssetGen.h"
#include "assetgen/Import.h"
#include "assetgen/Picture.h"
#include "assetgen/Resample.h"

namespace mirt {
namespace {

namespace fs = std::filesystem;

// Passed to ImportWorld as a function, not as a finished world. The argument is fixed, so that
// every import in these tests is given the same starting point and two results can be compared.
TWorldPictures Base() {
    return GenerateWorld(3);
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string and no error, so a search in the text of a missing file simply finds nothing.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file below folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    // The keys are paths relative to folder. Two snapshots are therefore equal only when the same
    // files hold the same bytes: a changed, missing or additional file makes them differ, while an
    // empty folder does not show.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = ReadText(entry.path());
    return files;
}

// Heights that rise and fall smoothly, repeating across the picture, between low and high.
std::vector<uint16_t> HeightSamples(int width, int height, double low, double high) {
    // The cast comes before the multiplication, so the product is computed as size_t and not as
    // int.
    std::vector<uint16_t> samples(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The amplitudes 0.3 and 0.2 around 0.5 keep t between 0 and 1. It is 1 at x = width /
            // 4, y = 0 and 0 at x = 3 * width / 4, y = height / 4, so sides divisible by 4 reach
            // both low and high.
            const double t =
                0.5 + 0.3 * std::sin(2 * M_PI * x / width) + 0.2 * std::cos(4 * M_PI * y / height);
            // Rounds to the nearest step instead of cutting off. With low and high inside 0 to 255
            // the samples fit a byte, which the callers that narrow them to uint8_t need.
            samples[size_t(y) * width + x] =
                static_cast<uint16_t>(std::lrint(low + (high - low) * t));
        }
    return samples;
}

// A colourful picture: far more than 128 colours, so the palette must be reduced.
std::vector<uint8_t> ColorSamples(int width, int height) {
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            // Red runs from 40 to at most 219, green from 60 to at most 209 and blue from 30 to
            // 150, so no channel overflows its byte. Halfway across the picture red is 40 + 90 =
            // 130.
            p[0] = static_cast<uint8_t>(40 + 180 * x / width);
            p[1] = static_cast<uint8_t>(60 + 150 * y / height);
            p[2] = static_cast<uint8_t>(std::lrint(90 + 60 * std::sin(6 * M_PI * x / width)));
        }
    return rgb;
}

// How a program ended: Status is the exit code, or -1 when the command did not end by exiting, and
// Error is all it wrote to stderr.
struct TRun {
    int Status;
    std::string Error;
};

// Gives each test a scratch folder of its own, with in/ for the input pictures, and runs the built
// programs from there as separate processes. The tests judge them by exit code, stderr and the
// files they leave.
class ImportFolder : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Names of parameterised tests contain slashes, which would turn into nested folders.
        // Pictures/ImportCases-GivesAWorldTheProgramRuns/Grey16 becomes one name with dashes.
        std::replace(name.begin(), name.end(), '/', '-');
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        Folder =
            fs::temp_directory_path() / ("mirt-import-" + name + "-" + std::to_string(getpid()));
        // A run that was killed never reached TearDown, and its process id can come round again,
        // so leftovers go first. Creating in/ also creates Folder itself.
        fs::remove_all(Folder);
        fs::create_directories(Folder / "in");
    }
    void TearDown() override { fs::remove_all(Folder); }

    // The arguments go into a shell command without quotes, so paths in them must hold no spaces
    // or characters special to the shell. Stdout is discarded, and stderr.txt is overwritten by
    // the next run, which is why its text is read into the result here.
    TRun Run(const std::string& program, const std::string& arguments) const {
        const fs::path err = Folder / "stderr.txt";
        const std::string command = std::string(MIRT_BINARY_DIR) + "/" + program + " " + arguments +
                                    " >/dev/null 2>" + err.string();
        const int status = std::system(command.c_str());
        // system() returns a wait status and not the exit code, so it has to be unpacked. The -1
        // for any other ending cannot be mistaken for an exit code, which is 0 to 255.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(err)};
    }
    TRun Assets(const std::string& arguments) const { return Run("tools/mirt-assets", arguments); }
    std::string In(const std::string& name) const { return (Folder / "in" / name).string(); }

    fs::path Folder;
};

// Pictures of the kinds and sizes people bring; each must give a world that the program runs.
struct TImportCase {
    const char* Name;
    int Width, Height;  // of the height picture, and of the colour picture when Color is set
    int HeightChannels; // 1 grey, 3 RGB
    int HeightBits;
    bool Color;
};

// Joins the folder fixture to the case parameter. The case name is part of the test name, so each
// case also works in a folder of its own.
class ImportCases : public ImportFolder, public testing::WithParamInterface<TImportCase> {};

TEST_P(ImportCases, GivesAWorldTheProgramRuns) {
    const TImportCase c = GetParam();
    const std::string height = In("height.png"), color = In("color.png");
    // 16-bit heights in a band only 400 steps wide: narrowed to 8 bits they would be 2 levels.
    const double low = c.HeightBits == 16 ? 30000 : 20, high = c.HeightBits == 16 ? 30400 : 230;
    const std::vector<uint16_t> h = HeightSamples(c.Width, c.Height, low, high);
    // The 16-bit pictures are written with one channel whatever HeightChannels says, so a 16-bit
    // case must be a grey one.
    if (c.HeightBits == 16) {
        WritePng(height, c.Width, c.Height, 1, 16, h.data());
    } else {
        std::vector<uint8_t> bytes;
        // Each height is repeated once per channel. With three channels red, green and blue are
        // equal, so the picture is still grey to look at.
        for (uint16_t v : h)
            bytes.insert(bytes.end(), c.HeightChannels, static_cast<uint8_t>(v));
        WritePng(height, c.Width, c.Height, c.HeightChannels, 8, bytes.data());
    }
    std::string arguments = "import --height " + height;
    if (c.Color) {
        WritePng(color, c.Width, c.Height, 3, 8, ColorSamples(c.Width, c.Height).data());
        arguments += " --color " + color;
    }
    const fs::path world = Folder / "world";
    const TRun import = Assets(arguments + " --out " + world.string());
    // Everything below reads the world folder, so the test stops here when the import failed and
    // shows what the program said.
    ASSERT_EQ(import.Status, 0) << import.Error;

    const TWorldPictures read = ReadWorldFolder(world); // checks the forms as the program does
    const auto [lowest, highest] =
        std::minmax_element(read.HeightMap.begin(), read.HeightMap.end());
    EXPECT_EQ(*lowest, 0);
    EXPECT_EQ(*highest, 255) << "heights are stretched over the bytes";
    // Counts the distinct heights. Narrowing the 16-bit band before stretching it would leave
    // 30000 / 256 = 117 and 30400 / 256 = 118, two levels in all, and fail the bound of 100.
    EXPECT_GT(std::set<uint8_t>(read.HeightMap.begin(), read.HeightMap.end()).size(), 100u)
        << "the picture's precision survives";
    // Counts the palette indices in use, not the colours behind them. The case without a colour
    // picture is held to the same bound.
    EXPECT_GT(std::set<uint8_t>(read.ColorMap.begin(), read.ColorMap.end()).size(), 40u)
        << "the colour map keeps many colours";

    // The end of a key range is not part of it, so Up@0-20 holds the key through ticks 0 to 19,
    // which is all of the 20 ticks asked for.
    const TRun run =
        Run("mirt", "--headless --world " + world.string() + " --ticks 20 --keys Up@0-20 --state " +
                        (Folder / "state.json").string());
    EXPECT_EQ(run.Status, 0) << run.Error;
    // The exit code alone would not show that every tick ran; the frame count in the state file
    // does. If the file was never written, the text is empty and this fails too.
    EXPECT_NE(ReadText(Folder / "state.json").find("\"FrameCount\":20"), std::string::npos);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr int LargeSide = 2048; // the sanitizer tree is several times slower
#else
// 4096 x 4096 is 16777216 height samples and about 50 million bytes of colour. The 2048 of the
// other branch needs a quarter of that.
constexpr int LargeSide = 4096;
#endif

INSTANTIATE_TEST_SUITE_P(Pictures, ImportCases,
                         testing::Values(TImportCase{"Grey16", 1024, 1024, 1, 16, false},
                                         TImportCase{"RgbHeight", 512, 512, 3, 8, true},
                                         TImportCase{"NonSquare", 300, 200, 1, 8, true},
                                         TImportCase{"Enlarged", 16, 16, 1, 8, true},
                                         TImportCase{"Reduced", LargeSide, LargeSide, 1, 16, true}),
                         [](const testing::TestParamInfo<TImportCase>& info) {
                             // gtest takes only letters, digits and underscores in these names,
                             // and each must be unique within the suite.
                             return std::string(info.param.Name);
                         });

// Generates a world, exports it as pictures, imports those into a second folder and compares both
// folders, first by what they mean and then byte by byte.
TEST_F(ImportFolder, ExportThenImportGivesTheSameWorld) {
    const fs::path world = Folder / "world", pictures = Folder / "pictures", back = Folder / "back";
    ASSERT_EQ(Assets("--seed 5 --out " + world.string()).Status, 0);
    const TRun exported = Assets("export --from " + world.string() + " --out " + pictures.string());
    ASSERT_EQ(exported.Status, 0) << exported.Error;
    for (const std::string& name : ExportFileNames())
        EXPECT_TRUE(fs::exists(pictures / name)) << name;
    const auto p = [&](const char* name) { return (pictures / name).string(); };
    // The options turn off what an import changes by default. The range 0:255 stands in for
    // stretching the lowest and highest height, and without the horizon blend the sky keeps its
    // own lowest rows. Seed 5 is the one the first world was made with, so parts not given as
    // pictures can match as well.
    const TRun imported = Assets(
        "import --height-range 0:255 --no-horizon-blend --height " + p("ZMap.png") + " --color " +
        p("ColorMap.png") + " --sky " + p("Sky.png") + " --tree " + p("Tree.png") + " --creature " +
        p("U1.png") + " " + p("U2.png") + " --seed 5 --out " + back.string());
    ASSERT_EQ(imported.Status, 0) << imported.Error;

    const TWorldPictures a = ReadWorldFolder(world), b = ReadWorldFolder(back);
    EXPECT_EQ(a.HeightMap, b.HeightMap);
    // Compares the colours the indices lead to, not the indices, so this would hold for a
    // reordered palette too. The assertion stops at the first texel that differs instead of
    // reporting thousands.
    for (size_t i = 0; i < a.ColorMap.size(); ++i)
        ASSERT_EQ(a.Palette[a.ColorMap[i]], b.Palette[b.ColorMap[i]]) << "texel " << i;
    // The palette rides in the exported picture, so even its order comes back: the same files.
    for (const std::string& name : WorldFileNames())
        EXPECT_EQ(ReadText(world / name), ReadText(back / name)) << name;
}

// Each refused command must give its exit code, one line on stderr that names the trouble, and a
// target folder equal to the snapshot. One accepted import at the end shows that the same folder
// can be replaced.
TEST_F(ImportFolder, BadInputIsOneLineAndLeavesTheTargetAsItWas) {
    const fs::path world = Folder / "world";
    ASSERT_EQ(Assets("--out " + world.string()).Status, 0);
    // Stands for a blend cache left by an earlier colour map. It is part of the snapshot, so
    // refused commands must keep it, while the good import at the end must remove it.
    std::ofstream(world / "Summer/ColorMap.bmpnc") << "stale";
    const std::vector<uint16_t> h = HeightSamples(64, 64, 0, 255);
    std::vector<uint8_t> bytes(h.begin(), h.end());
    WritePng(In("ok.png"), 64, 64, 1, 8, bytes.data());
    std::ofstream(In("text.png")) << "not a picture at all";
    // PNG headers alone: a picture of 0 x 10 pixels and one of 16385 x 2.
    const auto header = [&](const std::string& name, uint32_t width, uint32_t height) {
        std::string bytes = "\x89PNG\r\n\x1a\n";
        // The length is given because the literal starts with zero bytes, at which the usual
        // constructor would stop. The first four bytes are the chunk length, 13: two sizes of four
        // bytes and five single bytes.
        bytes += std::string("\0\0\0\x0dIHDR", 8);
        // PNG stores numbers with the highest byte first. The width 16385 is 0x4001 and becomes 00
        // 00 40 01. The shift binds tighter than the &, so each step picks one byte.
        for (uint32_t v : {width, height})
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes += static_cast<char>(v >> shift & 255);
        // Bit depth 8, four zero fields that end the header, and four zero bytes where the
        // checksum goes. No pixel data follows, so the sizes in the header are all there is to
        // judge.
        bytes += std::string("\x08\x00\x00\x00\x00\0\0\0\0", 9);
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a program opens it.
        std::ofstream(In(name), std::ios::binary) << bytes;
    };
    header("empty.png", 0, 10);
    // The width is one above the limit of 16384 while the height is tiny, so a check on the number
    // of pixels alone would let it through.
    header("huge.png", 16385, 2);

    // With --force the existing world is no reason to refuse, so the refusal has to come from the
    // input. The cases that spell out --out themselves leave it off.
    const std::string out = " --force --out " + world.string();
    struct TCase {
        std::string Arguments;
        int Status;
        std::string Says;
    };
    // Exit code 2 goes with arguments that are wrong in themselves, such as an empty height range
    // or one creature picture instead of two. Code 1 goes with files and folders that cannot be
    // used. CursorCross.cur/x cannot be created because its parent is a file, and In("") ends in a
    // slash, so adding nothing names a path inside in/.
    const std::vector<TCase> cases = {
        {"import --height " + In("none.png") + out, 1, In("none.png") + ": missing"},
        {"import --color " + In("text.png") + out, 1, In("text.png") + ": not a picture"},
        {"import --height " + In("empty.png") + out, 1,
         In("empty.png") + ": the picture has no pixels"},
        {"import --sky " + In("huge.png") + out, 1, "is larger than 16384 x 16384"},
        {"import --tree " + In("text.png") + out, 1, In("text.png")},
        {"import --height " + In("ok.png") + " --height-range 3:3" + out, 2, "--height-range 3:3"},
        {"import --creature " + In("ok.png") + out, 2, "--creature"},
        {"import --height " + In("ok.png") + " --out " + world.string(), 1, "--force"},
        {"import --height " + In("ok.png") + " --out " + (world / "CursorCross.cur/x").string(), 1,
         "cannot create"},
        {"export --from " + In("") + "nothing --out " + world.string(), 1, "no such folder"},
        {"export --out " + world.string(), 2, "--from"},
        {"--from " + world.string() + out, 2, "--from needs --preview"},
    };
    // Taken once for all cases, so a change made by one refused command also shows in those after
    // it.
    const std::map<std::string, std::string> before = Snapshot(world);
    for (const TCase& c : cases) {
        const TRun run = Assets(c.Arguments);
        EXPECT_EQ(run.Status, c.Status) << c.Arguments << ": " << run.Error;
        // Counts line ends: exactly one means a single complete line, with no second message after
        // it.
        EXPECT_EQ(std::count(run.Error.begin(), run.Error.end(), '\n'), 1) << run.Error;
        EXPECT_NE(run.Error.find(c.Says), std::string::npos) << run.Error;
        // Compared inside EXPECT_TRUE because a failing EXPECT_EQ would print the bytes of the
        // files.
        EXPECT_TRUE(Snapshot(world) == before) << c.Arguments << " changed the target folder";
    }

    // A good import replaces the world and takes the old colour map's blend cache with it;
    // a picture of one colour is a warning, not a refusal.
    const std::vector<uint8_t> grey(64 * 64 * 3, 90);
    WritePng(In("flat.png"), 64, 64, 3, 8, grey.data());
    const TRun run = Assets("import --height " + In("ok.png") + " --color " + In("flat.png") + out);
    EXPECT_EQ(run.Status, 0) << run.Error;
    EXPECT_NE(run.Error.find("one colour only"), std::string::npos) << run.Error;
    // The cache belongs to the colour map that was just replaced. Kept, it would sit beside a map
    // it was not built from.
    EXPECT_FALSE(fs::exists(world / "Summer/ColorMap.bmpnc"));
    EXPECT_FALSE(Snapshot(world) == before);
}

TEST_F(ImportFolder, PreviewDrawsAnyWorldFolder) {
    const fs::path world = Folder / "world", sheet = Folder / "sheet.png";
    const std::vector<uint16_t> h = HeightSamples(100, 100, 0, 255);
    std::vector<uint8_t> bytes(h.begin(), h.end());
    WritePng(In("h.png"), 100, 100, 1, 8, bytes.data());
    // The picture is 100 x 100 and comes without colours, so the sheet is drawn from a world that
    // is only partly imported.
    ASSERT_EQ(Assets("import --height " + In("h.png") + " --out " + world.string()).Status, 0);
    fs::remove(world / "CursorCross.cur"); // the preview draws the generated cursor instead
    const TRun run = Assets("--preview " + sheet.string() + " --from " + world.string());
    ASSERT_EQ(run.Status, 0) << run.Error;
    SDL_Surface* picture = IMG_Load(sheet.c_str());
    // The size is read through this pointer next, so a sheet that cannot be loaded has to end the
    // test here.
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 1024);
    EXPECT_EQ(picture->h, 380 + 191 + 512);
    // IMG_Load hands the surface over to the caller, who must free it.
    SDL_FreeSurface(picture);
}

// A full disk: the preview, the exported pictures and a new world keep the files they would
// have replaced, with one line naming the file and why, and nothing is left beside them.
TEST_F(ImportFolder, AFullDiskKeepsTheFilesBefore) {
    const fs::path world = Folder / "world", out = Folder / "out";
    ASSERT_EQ(Assets("--seed 5 --out " + world.string()).Status, 0);
    fs::create_directories(out);
    // Every file the export would write already exists with known text, so a file that was cut
    // short or replaced shows up in the snapshot.
    for (const std::string& name : ExportFileNames())
        std::ofstream(out / name) << "before";
    std::ofstream(out / "sheet.png") << "before";
    // Folder is the one that must stay unchanged, and File is the path below it that the error
    // message has to name. The last case uses another seed than the world on disk, so a file it
    // did replace would differ.
    const struct {
        std::string Arguments;
        fs::path Folder, File;
    } cases[] = {
        {"--preview " + (out / "sheet.png").string() + " --from " + world.string(), out,
         "sheet.png"},
        {"export --force --from " + world.string() + " --out " + out.string(), out, "ZMap.png"},
        {"--seed 6 --force --out " + world.string(), world, "Summer/ColorMap.bmp"},
    };
    for (const auto& c : cases) {
        const std::map<std::string, std::string> before = Snapshot(c.Folder);
        TRun run;
        {
            // The limit lasts for this block only. The program starts under it and inherits it,
            // and it is gone again before the snapshot below. The result is declared outside the
            // block to outlive it.
            TFileSizeLimit limit(4096);
            run = Assets(c.Arguments);
        }
        EXPECT_EQ(run.Status, 1) << c.Arguments;
        // The whole of stderr is compared, so a second message or a different file name fails.
        // File too large is the system's text for a write beyond the size limit.
        EXPECT_EQ(run.Error, "mirt-assets: " + (c.Folder / c.File).string() +
                                 ": cannot write: File too large\n");
        // A temporary file left beside the real ones would be an additional key in the snapshot
        // and fail here.
        EXPECT_TRUE(Snapshot(c.Folder) == before) << c.Arguments << " changed the folder";
    }
}

TEST(Import, SpritesKeepProportionsAndTransparency) {
    // 64 x 32: the left half opaque red with a small black block, the right half transparent.
    const fs::path file =
        fs::temp_directory_path() / ("mirt-sprite-" + std::to_string(getpid()) + ".png");
    // Starts as transparent black everywhere, so the loop has to paint the left half only.
    std::vector<uint8_t> rgba(64 * 32 * 4, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = &rgba[(y * 64 + x) * 4];
            // Only the colour depends on the block, columns 10 and 11 of rows 10 to 13. The alpha
            // is 255 for the whole left half, so the block is opaque black and not a hole.
            p[0] = (x == 10 || x == 11) && y >= 10 && y <= 13 ? 0 : 200, p[3] = 255;
        }
    WritePng(file, 64, 32, 4, 8, rgba.data());
    TImportOptions options;
    options.Tree = file;
    TImportReport report;
    const TWorldPictures world = ImportWorld(options, Base, report);
    fs::remove(file);
    // The expected places follow from doubling 64 x 32 to 128 x 64 with 32 empty rows above. Point
    // (22, 55) comes from x = 22 / 2 = 11 and y = (55 - 32) / 2 = 11, inside the black block, and
    // (100, 60) comes from x = 50, in the transparent half.
    const auto at = [&](int x, int y) { return world.Tree[y * SpriteSize + x]; };
    EXPECT_EQ(at(5, 10), (TRgb{0, 0, 0})) << "above the picture: transparent";
    EXPECT_EQ(at(40, 60), (TRgb{200, 0, 0}));
    EXPECT_EQ(at(100, 60), (TRgb{0, 0, 0})) << "transparent pixels become black";
    // Green has six bits in RGB565, so 4 is its smallest step from 0: the colour still looks black
    // but no longer packs to 0.
    EXPECT_EQ(at(22, 32 + 23), (TRgb{0, 4, 0})) << "opaque black is nudged off the transparent 0";
    // RGB565 has fewer steps than 24-bit colour, so a very dark colour other than black could pack
    // to 0 as well and turn transparent. No pixel may do so.
    for (const TRgb c : world.Tree)
        if (!(c == TRgb{0, 0, 0})) {
            ASSERT_NE(PackRgb565(c), 0);
        }
}

// Sprites written as BMP files and imported again must come back pixel for pixel. Black taken as
// opaque would return as (0, 4, 0), as in the test above, and break the equality.
TEST_F(ImportFolder, SpritesWithoutAlphaAreTransparentWhereBlack) {
    const TWorldPictures generated = Base();
    WriteWorld(generated, Folder / "world", false);
    TImportOptions options;
    options.Tree = Folder / "world/Summer/Tree.bmp";
    // The order counts: the first picture becomes Unit1 and the second Unit2.
    options.Creature = {Folder / "world/Summer/U1.bmp", Folder / "world/Summer/U2.bmp"};
    TImportReport report;
    const TWorldPictures imported = ImportWorld(options, Base, report);
    EXPECT_EQ(imported.Tree, generated.Tree);
    EXPECT_EQ(imported.Unit1, generated.Unit1);
    EXPECT_EQ(imported.Unit2, generated.Unit2);
}

TEST(Import, SkyMeetsTheFogUnlessAskedNotTo) {
    const fs::path file =
        fs::temp_directory_path() / ("mirt-sky-" + std::to_string(getpid()) + ".png");
    std::vector<uint8_t> blue(1280 * 200 * 3);
    for (size_t i = 0; i < blue.size(); i += 3)
        blue[i] = 30, blue[i + 1] = 80, blue[i + 2] = 200;
    WritePng(file, 1280, 200, 3, 8, blue.data());
    TImportOptions options;
    options.Sky = file;
    TImportReport report;
    // HorizonBlend is not touched before this call, so the first import also checks that blending
    // is the default.
    const TWorldPictures blended = ImportWorld(options, Base, report);
    options.HorizonBlend = false;
    const TWorldPictures kept = ImportWorld(options, Base, report);
    fs::remove(file);
    // Guards the indexing below, which would otherwise read outside a sky of the wrong size.
    ASSERT_EQ(blended.Sky.size(), size_t(SkyWidth * SkyHeight));
    // The top row keeps the picture's colour, so the blend must not tint the whole sky. Row 190
    // below is where it has fully become fog.
    EXPECT_EQ(blended.Sky[0], (TRgb{30, 80, 200}));
    EXPECT_EQ(blended.Sky[190 * SkyWidth + 77], (TRgb{119, 113, 117})) << "the horizon is fog";
    EXPECT_EQ(kept.Sky[190 * SkyWidth + 77], (TRgb{30, 80, 200}));
}

TEST(Import, SeamlessMakesTheEdgesMeet) {
    const fs::path file =
        fs::temp_directory_path() / ("mirt-seam-" + std::to_string(getpid()) + ".png");
    std::vector<uint8_t> ramp(200 * 200); // rises along X: a cliff where the map wraps
    // The largest value is 199 + 199 / 4 = 248, so nothing wraps around inside a byte and the only
    // cliff is the one at the edge.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            ramp[y * 200 + x] = static_cast<uint8_t>(x + y / 4);
    WritePng(file, 200, 200, 1, 8, ramp.data());
    // The mean height step from the last column to the first, taken over all rows. The bytes are
    // promoted to int before the subtraction, so the difference can be negative and needs abs.
    const auto edgeStep = [](const TWorldPictures& w) {
        double sum = 0;
        for (int y = 0; y < MapSize; ++y)
            sum += std::abs(w.HeightMap[y * MapSize + MapSize - 1] - w.HeightMap[y * MapSize]);
        return sum / MapSize;
    };
    TImportOptions options;
    options.Height = file;
    // One report for each import, so that the count of notes below covers the plain one alone.
    TImportReport plain, seamless;
    const TWorldPictures before = ImportWorld(options, Base, plain);
    options.Seamless = true;
    const TWorldPictures after = ImportWorld(options, Base, seamless);
    fs::remove(file);
    // In the picture the step is 199 in every row, far above the bound of 100 even after
    // resampling.
    EXPECT_GT(edgeStep(before), 100);
    EXPECT_LT(edgeStep(after), 4);
    // The note is read by index next, so there must be one. Exactly one also means that the hint
    // about the edges comes without other remarks.
    ASSERT_EQ(plain.Notes.size(), 1u);
    EXPECT_NE(plain.Notes[0].find("--seamless blends the edges"), std::string::npos)
        << plain.Notes[0];
}

// Resampling along one axis: rows of 1 x N samples, clamped or wrapped.
struct TResampleCase {
    std::vector<double> In;
    int OutSize;
    TEdge Edge;
    std::vector<double> Out;
};

TEST(Import, ResampleAreaAverageShrinksAndBilinearGrows) {
    // For {0, 3, 6} each output covers one and a half inputs: (0 + 1.5) / 1.5 = 1 and (1.5 + 6) /
    // 1.5 = 5. When {0, 4} is doubled, the first output lies a quarter step before the first
    // input: wrapped it takes 0.75 * 0 + 0.25 * 4 = 1, clamped it stays 0.
    const std::vector<TResampleCase> cases = {
        {{5, 7, 9}, 3, TEdge::Wrap, {5, 7, 9}},  // same size: copied exactly
        {{1, 3, 5, 7}, 2, TEdge::Wrap, {2, 6}},  // halved: pairs averaged
        {{0, 3, 6}, 2, TEdge::Wrap, {1, 5}},     // 1.5 inputs per output, split pixels
        {{0, 4}, 4, TEdge::Wrap, {1, 1, 3, 3}},  // doubled: the ends blend around
        {{0, 4}, 4, TEdge::Clamp, {0, 1, 3, 4}}, // doubled: the ends hold
    };
    for (const TResampleCase& c : cases) {
        const int n = static_cast<int>(c.In.size());
        // The same numbers are laid out as a row and then as a column, so both directions must
        // agree. The expected values are exact in binary, which allows comparing without a
        // tolerance.
        EXPECT_EQ(Resample(c.In.data(), n, 1, 1, c.OutSize, 1, c.Edge, c.Edge), c.Out);
        EXPECT_EQ(Resample(c.In.data(), 1, n, 1, 1, c.OutSize, c.Edge, c.Edge), c.Out) << "columns";
    }
}

TEST(Import, GreyAndRgbHeightsAgree) {
    const fs::path grey =
        fs::temp_directory_path() / ("mirt-grey-" + std::to_string(getpid()) + ".png");
    const fs::path rgb =
        fs::temp_directory_path() / ("mirt-rgb-" + std::to_string(getpid()) + ".png");
    // The range 10 to 240 fits a byte, so narrowing the samples loses nothing and both files carry
    // the same heights.
    const std::vector<uint16_t> h = HeightSamples(80, 50, 10, 240);
    std::vector<uint8_t> one(h.begin(), h.end()), three;
    for (uint8_t v : one)
        three.insert(three.end(), {v, v, v});
    WritePng(grey, 80, 50, 1, 8, one.data());
    WritePng(rgb, 80, 50, 3, 8, three.data());
    TImportOptions options;
    options.Height = grey;
    TImportReport report;
    const TWorldPictures a = ImportWorld(options, Base, report);
    options.Height = rgb;
    const TWorldPictures b = ImportWorld(options, Base, report);
    fs::remove(grey), fs::remove(rgb);
    // Equal to the last bit: turning three equal channels into one height must not round
    // differently from reading a grey value.
    EXPECT_EQ(a.HeightMap, b.HeightMap);
}

} // namespace
} // namespace mirt
