// Writing a world's files: BMPs through SDL and the cursor as raw bytes, each written whole or not
// at all.
#include <algorithm>
#include <cmath>
#include <system_error>

#include <SDL.h>
#include <SDL_image.h>

#include "assetgen/AssetGen.h"
#include "platform/Errors.h"
#include "platform/OutputFile.h"
#include "platform/PngFile.h"

namespace mirt {

namespace {

namespace fs = std::filesystem;

const char* const ColorMapName = "Summer/ColorMap.bmp";
const char* const BlendCacheName = "Summer/ColorMap.bmpnc";

struct TSurface {
    SDL_Surface* Handle;
    explicit TSurface(SDL_Surface* s) : Handle(s) {}
    ~TSurface() { SDL_FreeSurface(Handle); }
    TSurface(const TSurface&) = delete;
    TSurface& operator=(const TSurface&) = delete;
};

TSurface NewSurface(const fs::path& file, int width, int height, Uint32 format) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 0, format);
    if (!s)
        throw EPlatformError(file.string() + ": cannot make a picture: " + SDL_GetError());
    return TSurface(s);
}

void SaveBmp(SDL_Surface* surface, const fs::path& file) {
    WriteSurfaceBmp(surface, file.string());
}

// An 8-bit map with a colour table of exactly `colors` entries.
void SaveIndexed(const std::vector<uint8_t>& pixels, const SDL_Color* colors, int count,
                 const fs::path& file) {
    TSurface surface = NewSurface(file, MapSize, MapSize, SDL_PIXELFORMAT_INDEX8);
    SDL_Palette* palette = SDL_AllocPalette(count);
    if (!palette || SDL_SetPaletteColors(palette, colors, 0, count) != 0 ||
        SDL_SetSurfacePalette(surface.Handle, palette) != 0) {
        SDL_FreePalette(palette);
        throw EPlatformError(file.string() + ": cannot set the colour table: " + SDL_GetError());
    }
    SDL_FreePalette(palette); // the surface holds its own reference
    for (int y = 0; y < MapSize; ++y)
        std::copy_n(&pixels[y * MapSize], MapSize,
                    static_cast<uint8_t*>(surface.Handle->pixels) + y * surface.Handle->pitch);
    SaveBmp(surface.Handle, file);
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

void SaveRgb(const std::vector<TRgb>& pixels, int width, int height, const fs::path& file) {
    TSurface surface = NewSurface(file, width, height, SDL_PIXELFORMAT_RGB24);
    CopyRgb(surface.Handle, pixels, width, height, 0, 0);
    SaveBmp(surface.Handle, file);
}

void SaveBytes(const std::vector<uint8_t>& bytes, const fs::path& file) {
    WriteFileReplacing(file.string(), bytes.data(), bytes.size());
}

} // namespace

const std::vector<std::string>& WorldFileNames() {
    static const std::vector<std::string> Names = {
        ColorMapName,    "Summer/ZMap.bmp", "Summer/Tree.bmp", "Summer/U1.bmp",
        "Summer/U2.bmp", "Summer/Sky.bmp",  "CursorCross.cur"};
    return Names;
}

void WriteWorld(const TWorldPictures& world, const fs::path& folder, bool force) {
    if (!force)
        for (const std::string& name : WorldFileNames())
            if (fs::exists(folder / name))
                throw EPlatformError((folder / name).string() +
                                     ": a world is there already (use --force to overwrite it)");
    std::error_code error;
    fs::create_directories(folder / "Summer", error);
    if (error)
        throw EPlatformError((folder / "Summer").string() + ": cannot create: " + error.message());

    SDL_Color colors[256];
    for (int i = 0; i < PaletteColors; ++i)
        colors[i] = {world.Palette[i].R, world.Palette[i].G, world.Palette[i].B, 255};
    // The blend cache belongs to the colour map being replaced; go before the new map lands.
    const fs::path cache = folder / BlendCacheName;
    fs::remove(cache, error);
    if (error)
        throw EPlatformError(cache.string() +
                             ": cannot remove the old blend cache: " + error.message());
    SaveIndexed(world.ColorMap, colors, PaletteColors, folder / ColorMapName);

    // Grey levels make the height map readable in an image viewer; the program ignores them.
    for (int i = 0; i < 256; ++i) {
        const Uint8 level = static_cast<Uint8>(i);
        colors[i] = {level, level, level, 255};
    }
    SaveIndexed(world.HeightMap, colors, 256, folder / "Summer/ZMap.bmp");
    SaveRgb(world.Tree, SpriteSize, SpriteSize, folder / "Summer/Tree.bmp");
    SaveRgb(world.Unit1, SpriteSize, SpriteSize, folder / "Summer/U1.bmp");
    SaveRgb(world.Unit2, SpriteSize, SpriteSize, folder / "Summer/U2.bmp");
    SaveRgb(world.Sky, SkyWidth, SkyHeight, folder / "Summer/Sky.bmp");
    SaveBytes(world.CursorFile, folder / "CursorCross.cur");
}

} // namespace mirt
