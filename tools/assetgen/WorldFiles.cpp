// Writing a world's files: BMPs through SDL and the cursor as raw bytes, each written whole or not
// at all.
#include <algorithm>
#include <cmath>
#include <system_error>
#include <utility>

#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include "assetgen/AssetGen.h"
#include "files/Bitmap.h"
#include "files/Errors.h"
#include "files/OutputFile.h"
#include "files/PngFile.h"
#include "world/WorldFiles.h"

namespace mirt {

namespace {

namespace fs = std::filesystem;

// The blend cache beside the colour map (world/BlendTables.h: BlendCachePath), left stale by a
// new world.
std::string BlendCacheName() {
    return HostPath(std::string(ColorMapFile) + "nc");
}

struct TSurface {
    SDL_Surface* Handle;
    explicit TSurface(SDL_Surface* s) : Handle(s) {}
    ~TSurface() { SDL_FreeSurface(Handle); }
    TSurface(const TSurface&) = delete;
    TSurface& operator=(const TSurface&) = delete;
};

// A file being written into the staging folder, and the name it will have, for messages.
struct TTarget {
    fs::path File;
    std::string Shown;
};

TSurface NewSurface(const TTarget& target, int width, int height, Uint32 format) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 0, format);
    if (!s)
        throw EPlatformError(target.Shown + ": cannot make a picture: " + SDL_GetError());
    return TSurface(s);
}

// Writes a staged file through the output writer; an error names the file where it will end up,
// not where it is staged.
template <typename Write>
void WriteStaged(const TTarget& target, Write write) {
    const std::string staged = target.File.string();
    try {
        write(staged);
    } catch (const EPlatformError& error) {
        std::string message = error.what();
        if (message.compare(0, staged.size(), staged) == 0)
            message = target.Shown + message.substr(staged.size());
        throw EPlatformError(message);
    }
}

void SaveBmp(SDL_Surface* surface, const TTarget& target) {
    WriteStaged(target, [&](const std::string& path) { WriteSurfaceBmp(surface, path); });
}

// An 8-bit map with a colour table of exactly `colors` entries.
void SaveIndexed(const std::vector<uint8_t>& pixels, const SDL_Color* colors, int count,
                 const TTarget& target) {
    TSurface surface = NewSurface(target, MapSize, MapSize, SDL_PIXELFORMAT_INDEX8);
    SDL_Palette* palette = SDL_AllocPalette(count);
    if (!palette || SDL_SetPaletteColors(palette, colors, 0, count) != 0 ||
        SDL_SetSurfacePalette(surface.Handle, palette) != 0) {
        SDL_FreePalette(palette);
        throw EPlatformError(target.Shown + ": cannot set the colour table: " + SDL_GetError());
    }
    SDL_FreePalette(palette); // the surface holds its own reference
    for (int y = 0; y < MapSize; ++y)
        std::copy_n(&pixels[y * MapSize], MapSize,
                    static_cast<uint8_t*>(surface.Handle->pixels) + y * surface.Handle->pitch);
    SaveBmp(surface.Handle, target);
}

void CopyRgb(SDL_Surface* surface, const std::vector<TRgb>& pixels, int width, int height, int left,
             int top) {
    for (int y = 0; y < height; ++y) {
        uint8_t* row = static_cast<uint8_t*>(surface->pixels) + (top + y) * surface->pitch;
        for (int x = 0; x < width; ++x) {
            const TRgb c = pixels[y * width + x];
            uint8_t* p = row + 3 * (left + x);
            p[0] = c.R, p[1] = c.G, p[2] = c.B;
        }
    }
}

void SaveRgb(const std::vector<TRgb>& pixels, int width, int height, const TTarget& target) {
    TSurface surface = NewSurface(target, width, height, SDL_PIXELFORMAT_RGB24);
    CopyRgb(surface.Handle, pixels, width, height, 0, 0);
    SaveBmp(surface.Handle, target);
}

void SaveBytes(const std::vector<uint8_t>& bytes, const TTarget& target) {
    WriteStaged(target, [&](const std::string& path) {
        WriteFileReplacing(path, bytes.data(), bytes.size());
    });
}

// Every world file into staging, under the names they will have in folder.
void WriteFiles(const TWorldPictures& world, const fs::path& staging, const fs::path& folder) {
    const auto target = [&](const char* name) {
        return TTarget{staging / HostPath(name), (folder / HostPath(name)).string()};
    };
    SDL_Color colors[256];
    for (int i = 0; i < PaletteColors; ++i)
        colors[i] = {world.Palette[i].R, world.Palette[i].G, world.Palette[i].B, 255};
    SaveIndexed(world.ColorMap, colors, PaletteColors, target(ColorMapFile));
    // Grey levels make the height map readable in an image viewer; the program ignores them.
    for (int i = 0; i < 256; ++i) {
        const Uint8 level = static_cast<Uint8>(i);
        colors[i] = {level, level, level, 255};
    }
    SaveIndexed(world.HeightMap, colors, 256, target(HeightMapFile));
    SaveRgb(world.Tree, SpriteSize, SpriteSize, target(TreeFile));
    SaveRgb(world.Unit1, SpriteSize, SpriteSize, target(Unit1File));
    SaveRgb(world.Unit2, SpriteSize, SpriteSize, target(Unit2File));
    SaveRgb(world.Sky, SkyWidth, SkyHeight, target(SkyFile));
    SaveBytes(world.CursorFile, target(CursorFile));
}

// Moves a complete world from staging into folder, file by file. Each old file is first kept
// in staging/old (a hard link, or moved there where links fail), so a failed step puts back
// every file as it was. The blend cache belongs to the colour map being replaced and goes
// first; it too comes back if the swap fails.
void SwapIn(const fs::path& staging, const fs::path& folder) {
    const fs::path old = staging / "old";
    std::error_code error;
    const bool hadSummer = fs::is_directory(folder / "Summer", error);
    fs::create_directories(old / "Summer", error);
    if (!error)
        fs::create_directories(folder / "Summer", error);
    if (error)
        throw EPlatformError((folder / "Summer").string() + ": cannot create: " + error.message());
    std::vector<std::pair<std::string, bool>> done; // name, whether an old file was kept
    try {
        std::vector<std::string> names = {BlendCacheName()};
        names.insert(names.end(), WorldFileNames().begin(), WorldFileNames().end());
        for (const std::string& name : names) {
            const fs::path here = folder / name;
            const bool existed = fs::symlink_status(here, error).type() != fs::file_type::not_found;
            if (existed) {
                fs::create_hard_link(here, old / name, error);
                if (error)
                    fs::rename(here, old / name, error);
                if (error)
                    throw EPlatformError(here.string() + ": cannot replace: " + error.message());
            }
            done.emplace_back(name, existed);
            if (name == BlendCacheName())
                fs::remove(here, error);
            else
                fs::rename(staging / name, here, error);
            if (error)
                throw EPlatformError(
                    here.string() + ": cannot " +
                    (name == BlendCacheName() ? "remove the old blend cache: " : "write: ") +
                    error.message());
        }
    } catch (...) {
        for (auto step = done.rbegin(); step != done.rend(); ++step) {
            if (step->second)
                fs::rename(old / step->first, folder / step->first, error);
            else
                fs::remove(folder / step->first, error);
        }
        if (!hadSummer)
            fs::remove(folder / "Summer", error);
        throw;
    }
}

} // namespace

const std::vector<std::string>& WorldFileNames() {
    static const std::vector<std::string> Names = [] {
        std::vector<std::string> names;
        for (const char* name : WorldFiles)
            names.push_back(HostPath(name));
        return names;
    }();
    return Names;
}

void RefuseExistingWorld(const fs::path& folder) {
    std::error_code error;
    for (const std::string& name : WorldFileNames())
        if (fs::exists(folder / name, error) || fs::is_symlink(folder / name, error))
            throw EPlatformError((folder / name).string() +
                                 ": a world is there already (use --force to overwrite it)");
}

void WriteWorld(const TWorldPictures& world, const fs::path& folder, bool force) {
    if (!force)
        RefuseExistingWorld(folder);
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder, error))
        throw EPlatformError(folder.string() + ": cannot create: " +
                             (error ? error.message() : std::string("not a folder")));
    const fs::path staging = folder / (".mirt-world-" + std::to_string(getpid()) + ".tmp");
    fs::remove_all(staging, error);
    fs::create_directories(staging / "Summer", error);
    if (error)
        throw EPlatformError(staging.string() + ": cannot create: " + error.message());
    try {
        WriteFiles(world, staging, folder);
        SwapIn(staging, folder);
    } catch (...) {
        fs::remove_all(staging, error);
        throw;
    }
    fs::remove_all(staging, error); // now holding the old world
}

} // namespace mirt
