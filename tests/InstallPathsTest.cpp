// The installation's and the user's folders: XDG variables, user-dirs.dirs, pictures, world
// names, and the blend cache's place by the colour map's bytes.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BmpFixtures.h"
#include "ChildRun.h"
#include "NonRegularFiles.h"
#include "Palettes.h"
#include "app/ScreenshotFolder.h"
#include "app/WorldChoice.h"
#include "files/InstallPaths.h"
#include "world/BlendCacheFile.h"
#include "world/BlendTables.h"
#include "world/World.h"

namespace mirt {
namespace {

using namespace mirt::testing;
namespace fs = std::filesystem;

// Sets environment variables for one test and puts the old values back.
class TEnvironment {
public:
    // Saves the current value before changing it. The text is copied because setenv may invalidate
    // what getenv returned. The name is kept as a bare pointer, so it must outlive this object, as
    // a literal does.
    void Set(const char* name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name);
        Saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // Goes backwards because one variable may have been set several times. XDG_DATA_HOME is set
    // four times in one test below, and only the entry saved first holds the value from before the
    // test, so it must be restored last.
    ~TEnvironment() {
        for (auto it = Saved.rbegin(); it != Saved.rend(); ++it)
            if (it->second)
                setenv(it->first, it->second->c_str(), 1);
            else
                unsetenv(it->first);
    }

private:
    // An empty optional means the variable was not set, which is different from being set to an
    // empty text.
    std::vector<std::pair<const char*, std::optional<std::string>>> Saved;
};

TEST(InstallPaths, UserDirsEntryReadsOnlyTheFilesOwnForms) {
    // An entry counts only when it starts its line, is quoted, and holds an absolute path or
    // $HOME, either alone or followed by a slash. $HOMEX is therefore no match. The last of
    // several entries wins, and an empty result means none was usable.
    struct TCase {
        const char* Text;
        const char* Expected;
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/u/Pictures"},
        {"# comment\nXDG_PICTURES_DIR=\"/srv/pics\"\n", "/srv/pics"},
        {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/u"},
        {"XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", "/home/u/B"},
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", ""},
        {"XDG_PICTURES_DIR=\"relative/pics\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOMEX/pics\"\n", ""},
        {"XDG_PICTURES_DIR=$HOME/Pictures\n", ""},
        {"  XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""},
        {"", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(UserDirsEntry(c.Text, "XDG_PICTURES_DIR", "/home/u"), c.Expected) << c.Text;
}

TEST(InstallPaths, XdgFoldersTakeAbsoluteValuesAndFallBackToTheHomeFolder) {
    TEnvironment environment;
    environment.Set("HOME", "/home/u");
    struct TCase {
        std::optional<std::string> Value;
        const char* Data;
        const char* Cache;
    } cases[] = {
        {std::nullopt, "/home/u/.local/share", "/home/u/.cache"},
        {"", "/home/u/.local/share", "/home/u/.cache"},
        {"relative", "/home/u/.local/share", "/home/u/.cache"},
        {"/x/y", "/x/y", "/x/y"},
    };
    // Both variables get the same value, so each row checks the two folders together. An unset, an
    // empty and a relative value all lead to the fallback below HOME.
    for (const TCase& c : cases) {
        environment.Set("XDG_DATA_HOME", c.Value);
        environment.Set("XDG_CACHE_HOME", c.Value);
        EXPECT_EQ(UserDataHome(), c.Data);
        EXPECT_EQ(UserCacheHome(), c.Cache);
    }
    // Relies on the last row above, which left XDG_DATA_HOME at /x/y.
    EXPECT_EQ(UserWorldsFolder(), "/x/y/mirt/worlds");
}

// Starts from an empty home folder and adds one source at a time, each of which outranks those
// before it: the home folder itself, Pictures, the folder from user-dirs.dirs, and at last the
// environment variable.
TEST(InstallPaths, PicturesFolderIsTheFirstThatExists) {
    TScratchFolder home;
    TEnvironment environment;
    environment.Set("HOME", home.Path.string());
    // Both are unset so that settings of the account running the tests cannot decide the answer.
    environment.Set("XDG_PICTURES_DIR", std::nullopt);
    environment.Set("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(PicturesFolder(), home.Path);
    fs::create_directories(home.Path / "Pictures");
    EXPECT_EQ(PicturesFolder(), home.Path / "Pictures");
    fs::create_directories(home.Path / ".config");
    const std::string dirs = "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    WriteFile(home.Path / ".config/user-dirs.dirs", std::vector<uint8_t>(dirs.begin(), dirs.end()));
    EXPECT_EQ(PicturesFolder(), home.Path / "Pictures") << "the configured folder is missing";
    fs::create_directories(home.Path / "Bilder");
    EXPECT_EQ(PicturesFolder(), home.Path / "Bilder");
    environment.Set("XDG_PICTURES_DIR", (home.Path / "Pictures").string());
    EXPECT_EQ(PicturesFolder(), home.Path / "Pictures");

    // F12's default: here when here can be written, the pictures folder when asked for.
    EXPECT_EQ(DefaultScreenshotFolder(false), "");
    // XDG_PICTURES_DIR still names Pictures from the step above, so that is the folder expected.
    EXPECT_EQ(DefaultScreenshotFolder(true), (home.Path / "Pictures").string());
}

// What the menu entry's --pictures reads: a FIFO there would block the start for ever, a link
// to /dev/zero fill the memory. Each is passed over with one warning, at once.
TEST(InstallPaths, AUserDirsFileThatIsNoSmallFileIsPassedOver) {
    TScratchFolder home;
    TEnvironment environment;
    environment.Set("HOME", home.Path.string());
    environment.Set("XDG_PICTURES_DIR", std::nullopt);
    environment.Set("XDG_CONFIG_HOME", (home.Path / "config").string());
    fs::create_directories(home.Path / "config");
    fs::create_directories(home.Path / "Pictures");
    // Bilder exists, so a rejected file that was used after all would change the answer from
    // Pictures to Bilder and be noticed.
    fs::create_directories(home.Path / "Bilder");
    const fs::path dirs = home.Path / "config" / "user-dirs.dirs";
    const std::string entry = "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    // Kinds 0 to 2 are made by PutNonRegular. Kind 3 is a regular file that is too large.
    for (int kind = 0; kind < 4; ++kind) {
        if (kind < 3) {
            PutNonRegular(dirs, kind);
        } else {
            // The valid entry stands first, so reading only the beginning of the file would still
            // find Bilder. The file has to be passed over as a whole.
            std::string large = entry + std::string(70000, '#') + "\n";
            fs::remove_all(dirs);
            WriteFile(dirs, std::vector<uint8_t>(large.begin(), large.end()));
        }
        // Runs in a child process with a limit of 5 seconds, so that a read that blocks fails this
        // case instead of hanging the whole test program.
        const TChildRun run = RunInChild(
            [&] { return PicturesFolder() == home.Path / "Pictures" ? 0 : 1; }, false, 5);
        EXPECT_TRUE(run.Finished) << "kind " << kind << ": still reading after 5 s";
        EXPECT_EQ(run.Status, 0) << "kind " << kind;
        EXPECT_EQ(std::count(run.Errors.begin(), run.Errors.end(), '\n'), 1)
            << "kind " << kind << ": " << run.Errors;
        EXPECT_NE(run.Errors.find(dirs.string()), std::string::npos) << run.Errors;
    }
    // A file of its own size is read, without a word.
    fs::remove(dirs);
    // The same entry without the padding is accepted, which shows that the refusals above were
    // about the kind and size of the file and not its text.
    WriteFile(dirs, std::vector<uint8_t>(entry.begin(), entry.end()));
    const TChildRun run =
        RunInChild([&] { return PicturesFolder() == home.Path / "Bilder" ? 0 : 1; }, false, 5);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Errors, "");
}

TEST(InstallPaths, BareWorldNamesHaveNoSlash) {
    // Dots are allowed inside a name and at its start; only the exact names . and .. are refused,
    // along with the empty name and anything containing a slash.
    for (const char* name : {"alpine", "my world", "a.b", "..x"})
        EXPECT_TRUE(IsBareWorldName(name)) << name;
    for (const char* name : {"", ".", "..", "./alpine", "alpine/", "/abs", "a/b"})
        EXPECT_FALSE(IsBareWorldName(name)) << name;
}

TEST(BlendCacheFile, NamedByTheColourMapsBytes) {
    TScratchFolder folder;
    WriteFile(folder.Host("a.bmp"), {1, 2, 3});
    WriteFile(folder.Host("b.bmp"), {1, 2, 4});
    WriteFile(folder.Host("c.bmp"), {1, 2, 3});
    // The files a.bmp and c.bmp hold the same bytes and b.bmp differs in the last one, so the name
    // must depend on content and not on the path. A missing file gives an empty name.
    const std::string a = BlendCacheName(folder.Stored("a.bmp"));
    EXPECT_EQ(a.size(), std::strlen("ColorMap-0123456789abcdef.bmpnc")) << a;
    // rfind from position 0 can match only at the start, which makes this a test for the prefix.
    EXPECT_EQ(a.rfind("ColorMap-", 0), 0u) << a;
    EXPECT_NE(a, BlendCacheName(folder.Stored("b.bmp")));
    EXPECT_EQ(a, BlendCacheName(folder.Stored("c.bmp")));
    EXPECT_EQ(BlendCacheName(folder.Stored("missing.bmp")), "");
    // FNV-1a of no bytes is its offset basis: the hash is the published one.
    WriteFile(folder.Host("empty.bmp"), {});
    EXPECT_EQ(BlendCacheName(folder.Stored("empty.bmp")), "ColorMap-cbf29ce484222325.bmpnc");
}

TEST(BlendCacheFile, ACacheFolderTakesTheCacheAndTheWorldFolderStaysUntouched) {
    TScratchFolder world, cache;
    const TPalette palette = LandscapePalette(3);
    // Three bytes are no real picture. They suffice because the cache is named by the file's bytes
    // and the palette is passed in separately.
    WriteFile(world.Host("ColorMap.bmp"), {7, 7, 7});
    EXPECT_EQ(BlendCacheFile(world.Stored("ColorMap.bmp")), world.Host("ColorMap.bmpnc").string());

    // The folder mirt does not exist yet inside the scratch folder, so writing the cache has to
    // create it.
    SetBlendCacheFolder((cache.Path / "mirt").string());
    const std::string file = BlendCacheFile(world.Stored("ColorMap.bmp"));
    EXPECT_EQ(file, (cache.Path / "mirt" / BlendCacheName(world.Stored("ColorMap.bmp"))).string());
    ::testing::internal::CaptureStderr();
    BuildBlendIndex(palette, world.Stored("ColorMap.bmp"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_FALSE(fs::exists(world.Host("ColorMap.bmpnc")));
    // The next start reads it: a cache changed on disk is what the table then holds.
    std::vector<uint8_t> bytes = ReadFile(file);
    // Adding 1 modulo PaletteSize gives a different index that is still inside the palette.
    bytes[5] = static_cast<uint8_t>((bytes[5] + 1) % PaletteSize);
    WriteFile(file, bytes);
    BuildBlendIndex(palette, world.Stored("ColorMap.bmp"));
    // A table computed afresh would hold the old value at byte 5, so equality with the changed
    // bytes proves that the file was read.
    EXPECT_EQ(std::memcmp(BlendIndex, bytes.data(), BlendCacheSize), 0);
    // The cache folder is a setting of the whole process, so it is cleared for the tests that run
    // after this one.
    SetBlendCacheFolder("");
}

} // namespace
} // namespace mirt
