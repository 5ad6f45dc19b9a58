// mirt-assets: writes a world (maps, sprites, sky, cursor) for mirt, by default the one it starts
// on.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "AssetCommands.h"
#include "assetgen/AssetGen.h"
#include "files/CommandLine.h"
#include "files/Errors.h"
#include "files/InstallPaths.h"
#include "files/ShownText.h"

namespace {

// A world name for --name: a plain folder name, nothing in it that a terminal acts on.
bool IsWorldName(const std::string& name) {
    // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 names, would be
    // negative and count as below 0x20.
    const bool controls = std::any_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    // The name is appended to the worlds folder, so ".", ".." or a slash would point at that
    // folder itself, above it or deeper inside it.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           !controls;
}

// A seed as the page takes it: 1 to 20 decimal digits for a number below 2^64. CLI11 alone takes
// -1 as 18446744073709551615, clamps larger numbers, reads "" as 0 and 010 as octal; the
// leading zeros are dropped before its conversion sees the number.
CLI::Validator SeedNumber() {
    // Works on the text in place and returns an error message, or an empty string when the text is
    // accepted.
    return CLI::Validator(
        [](std::string& text) {
            const std::string most = "18446744073709551615";
            // The length limit also bounds leading zeros: 20 digits pass, 21 do not, even if all
            // are zeros.
            const bool digits = !text.empty() && text.size() <= most.size() &&
                                text.find_first_not_of("0123456789") == std::string::npos;
            // Two digit strings of equal length sort as their numbers do, so no conversion that
            // could overflow is needed. 18446744073709551616 differs in the last digit only and is
            // refused.
            if (!digits || (text.size() == most.size() && text > most))
                return "expected a whole number from 0 to " + most;
            // "010" becomes "10". A text of zeros has no other digit to start from and becomes a
            // single "0", not an empty string.
            const size_t first = text.find_first_not_of('0');
            text = first == std::string::npos ? "0" : text.substr(first);
            return std::string();
        },
        "N");
}

} // namespace

// Parses, settles the target folder, then offers the run to RunAssetCommand and does the plain
// generating or preview only if no subcommand took it. Returns 2 for options that do not fit
// together and 1 for failed work.
int main(int argc, char** argv) {
    uint64_t seed = mirt::DefaultWorldSeed;
    std::string folder = ".";
    std::string preview;
    std::string from;
    bool force = false;
    std::string styleName = "summer";
    std::string name;
    CLI::App app{
        "Writes a world for mirt: Summer/ColorMap.bmp, ZMap.bmp, Tree.bmp, U1.bmp, U2.bmp,\n"
        "Sky.bmp and CursorCross.cur (the folder is Summer/ whatever the style). The same\n"
        "seed and style always give the same files; the defaults give the default world.",
        "mirt-assets"};
    app.set_version_flag("--version", std::string("mirt-assets ") + MIRT_VERSION);
    // Has to be transform and not check, because the validator's shortened text must replace the
    // typed one before CLI11 converts it.
    app.add_option("--seed", seed, "Seed of the world, 0 to 18446744073709551615")
        ->transform(SeedNumber())
        ->capture_default_str();
    app.add_option("--style", styleName,
                   "Landscape: summer (green hills and lakes), alpine (snow-capped ridges, green "
                   "valleys), islands (a sea with islands and beaches), canyon (red mesas, "
                   "terraces, dry river beds)")
        ->capture_default_str();
    app.add_option("-o,--out", folder,
                   "Folder to write the world into (Summer/ is made there); default: here, or\n"
                   "for an installed mirt-assets the folder of --name")
        ->capture_default_str();
    app.add_option("--name", name,
                   "Write the world into $XDG_DATA_HOME/mirt/worlds/NAME (~/.local/share/...),\n"
                   "where mirt --world NAME finds it; an installed mirt-assets does so without\n"
                   "--out or --name, the NAME being the style (import: imported)")
        ->type_name("NAME");
    app.add_flag("-f,--force", force,
                 "Overwrite an existing world (also removes Summer/ColorMap.bmpnc, the blend "
                 "cache of the old colour map)");
    app.add_option("--preview", preview,
                   "Write only an overview PNG of the world to this file, no world files");
    app.add_option(
        "--from", from,
        "With --preview, export or icon: the world folder to read instead of generating\n"
        "one");
    // Declared in main so that it outlives the parse that fills it and can still be read by the
    // checks below.
    mirt::TAssetCommands commands;
    mirt::AddAssetCommands(app, commands);
    // A returned value means the run ends here with that status.
    if (const std::optional<int> status = mirt::ParseCommandLine(app, argc, argv, "mirt-assets"))
        return *status;
    mirt::TWorldStyle style = mirt::TWorldStyle::Summer;
    if (!mirt::ParseWorldStyle(styleName, style)) {
        std::fprintf(stderr,
                     "mirt-assets: --style: unknown style '%s' (summer, alpine, islands or "
                     "canyon)\n",
                     styleName.c_str());
        return 2;
    }
    // True for plain generating and for import, the runs that may take a world name.
    const bool writesWorld =
        preview.empty() && !commands.Export->parsed() && !commands.Icon->parsed();
    // Asks whether the option was given, not whether the name is empty, so an explicit empty
    // --name is refused and not taken for a missing one. The message quotes the name because a
    // refused one can hold control characters.
    if (app.count("--name") > 0 && (!IsWorldName(name) || app.count("--out") > 0 || !writesWorld)) {
        std::fprintf(stderr,
                     "mirt-assets: --name %s: needs a plain folder name, and no --out, "
                     "--preview, export or icon\n",
                     mirt::Quoted(name).c_str());
        return 2;
    }
    // Must follow the check above, which concerns only a name the user typed. With --out the name
    // stays empty, and so does the announcement.
    if (name.empty() && writesWorld && app.count("--out") == 0 &&
        mirt::FindInstallation().Installed)
        name = commands.Import->parsed() ? "imported" : mirt::WorldStyleName(style);
    // A name decides the folder. Nothing the user chose is overwritten, as a name together with
    // --out was refused or never set.
    if (!name.empty())
        folder = (mirt::UserWorldsFolder() / name).string();
    const int status = mirt::RunAssetCommand(commands, seed, style, folder, force, from);
    // Said, since the folder was not: where the world went and how to play it.
    const auto announce = [&name, &folder] {
        // An empty name means the world went to --out or the current folder, so there is nothing
        // to tell.
        if (!name.empty())
            std::printf("Wrote the world into %s; play it with: mirt --world %s\n", folder.c_str(),
                        name.c_str());
    };
    // Export and icon also arrive here with status 0, but their name is always empty, so nothing
    // is announced for them.
    if (status >= 0) {
        if (status == 0)
            announce();
        return status;
    }
    // Import, export and icon have returned by now, so only a preview can still use --from.
    if (!from.empty() && preview.empty()) {
        std::fprintf(stderr, "mirt-assets: --from needs --preview or export\n");
        return 2;
    }
    // With --from this is a preview, so WriteWorld below only ever gets a generated world.
    try {
        const mirt::TWorldPictures world =
            from.empty() ? mirt::GenerateWorld(seed, style) : mirt::ReadWorldFolder(from);
        if (!preview.empty())
            mirt::WritePreview(world, preview);
        else
            mirt::WriteWorld(world, folder, force);
    } catch (const mirt::EPlatformError& error) {
        std::fprintf(stderr, "mirt-assets: %s\n", error.what());
        return 1;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "mirt-assets: not enough memory\n");
        return 1;
    }
    if (preview.empty())
        announce();
    return 0;
}
