// mirt-assets: writes a world (maps, sprites, sky, cursor) for mirt, by default the one it starts
// on.
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

#include <CLI/CLI.hpp>

#include "AssetCommands.h"
#include "assetgen/AssetGen.h"
#include "platform/Errors.h"

int main(int argc, char** argv) {
    uint64_t seed = mirt::DefaultWorldSeed;
    std::string folder = ".";
    std::string preview;
    std::string from;
    bool force = false;
    std::string styleName = "summer";
    CLI::App app{
        "Writes a world for mirt: Summer/ColorMap.bmp, ZMap.bmp, Tree.bmp, U1.bmp, U2.bmp,\n"
        "Sky.bmp and CursorCross.cur (the folder is Summer/ whatever the style). The same\n"
        "seed and style always give the same files; the defaults give the default world.",
        "mirt-assets"};
    app.add_option("--seed", seed, "Seed of the world")->capture_default_str();
    app.add_option("--style", styleName,
                   "Landscape: summer (green hills and lakes), alpine (snow-capped ridges, green "
                   "valleys), islands (a sea with islands and beaches), canyon (red mesas, "
                   "terraces, dry river beds)")
        ->capture_default_str();
    app.add_option("-o,--out", folder, "Folder to write the world into (Summer/ is made there)")
        ->capture_default_str();
    app.add_flag("-f,--force", force,
                 "Overwrite an existing world (also removes Summer/ColorMap.bmpnc, the blend "
                 "cache of the old colour map)");
    app.add_option("--preview", preview,
                   "Write only an overview PNG of the world to this file, no world files");
    app.add_option("--from", from,
                   "With --preview or export: the world folder to read instead of generating one");
    mirt::TAssetCommands commands;
    mirt::AddAssetCommands(app, commands);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError& error) {
        std::fprintf(stderr, "mirt-assets: %s (see mirt-assets --help)\n", error.what());
        return 2;
    }
    mirt::TWorldStyle style = mirt::TWorldStyle::Summer;
    if (!mirt::ParseWorldStyle(styleName, style)) {
        std::fprintf(stderr,
                     "mirt-assets: --style: unknown style '%s' (summer, alpine, islands or "
                     "canyon)\n",
                     styleName.c_str());
        return 2;
    }
    const int status = mirt::RunAssetCommand(commands, seed, style, folder, force, from);
    if (status >= 0)
        return status;
    if (!from.empty() && preview.empty()) {
        std::fprintf(stderr, "mirt-assets: --from needs --preview or export\n");
        return 2;
    }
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
    return 0;
}
