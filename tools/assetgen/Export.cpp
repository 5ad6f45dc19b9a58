// Reading a world folder as the program reads it, and writing it out as PNG pictures.
#include <algorithm>
#include <system_error>

#include "assetgen/Import.h"
#include "assetgen/Picture.h"
#include "files/Bitmap.h"
#include "files/CursorFile.h"
#include "files/Errors.h"
#include "world/WorldFiles.h"

namespace mirt {

namespace {

namespace fs = std::filesystem;

// Moves a world between its folder and memory: ReadWorldFolder loads and checks the bitmaps and
// the cursor into a TWorldPictures, and ExportWorld writes the pictures of one, without the
// cursor, as PNG files. Faults in the bitmaps raise EPlatformError naming the file or folder,
// whereas an unusable cursor is quietly replaced by a generated one. ExportWorld looks up palette
// colours by index unchecked, relying on the range that ReadWorldFolder enforces.
static_assert(sizeof(TRgb) == 3, "pictures of TRgb are written as packed RGB bytes");

// A 32 x 32 cursor with 32-bit colours, as the generator writes it: a 22-byte file header and
// directory entry, a 40-byte picture header (height doubled for the mask), pixels, then mask.
constexpr size_t CursorPixelsAt = 22 + 40;
// 62 + 32 * 32 * 4 = 4158 bytes, up to the end of the colour pixels; the mask is not counted.
constexpr size_t CursorFileSize = CursorPixelsAt + CursorSize * CursorSize * 4;

TBitmap Load(const fs::path& folder, const char* name) {
    return TBitmap::LoadFromFile((folder / HostPath(name)).string());
}

[[noreturn]] void Refuse(const TBitmap& bitmap, const std::string& fault) {
    throw EPlatformError(bitmap.Name() + ": " + fault);
}

// The picture's top-left width x rows pixels as 8-bit colours; rows missing below stay black.
std::vector<TRgb> ReadColors(const TBitmap& picture, int width, int rows) {
    // Too narrow a picture is refused, though too few rows are not: those are filled with black,
    // which in a sprite means transparent.
    if (picture.Width() < width)
        Refuse(picture, "picture is " + std::to_string(picture.Width()) +
                            " pixels wide, needs at least " + std::to_string(width));
    const int taken = std::min(picture.Height(), rows);
    // Drawing into a 24-bit bitmap gives one row layout to read, whatever the source's pixel
    // format.
    TBitmap converted = TBitmap::Create(width, taken, TPixelFormat::pf24bit);
    converted.Draw(picture);
    std::vector<TRgb> colors(size_t(width) * rows, TRgb{0, 0, 0});
    for (int y = 0; y < taken; ++y) {
        const uint8_t* row = converted.ScanLine(y);
        // 24-bit rows hold blue, green, red, so the channels are swapped into TRgb order.
        for (int x = 0; x < width; ++x)
            colors[y * width + x] = {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
    }
    return colors;
}

// Copies the bytes without conversion, because they are heights or palette indices rather than
// colours. A larger picture gives its top-left 256 x 256 part.
std::vector<uint8_t> ReadMap(const TBitmap& picture) {
    if (picture.PixelFormat() != TPixelFormat::pf8bit || picture.Width() < MapSize ||
        picture.Height() < MapSize)
        Refuse(picture, "needs 8 bits per pixel and at least 256 x 256 pixels");
    std::vector<uint8_t> map(MapSize * MapSize);
    for (int y = 0; y < MapSize; ++y)
        std::copy_n(picture.ScanLine(y), MapSize, &map[y * MapSize]);
    return map;
}

// Read as the program reads it: a regular file of at most 1 MiB, so a FIFO, a device or a huge
// file in its place is never waited on or read whole.
std::vector<uint8_t> ReadCursor(const fs::path& file) {
    std::vector<uint8_t> bytes;
    std::string fault;
    // The order of the tests matters: bytes is filled first, and its length is checked before
    // single bytes are read. Bytes 6 and 7 are the width and height in the directory entry, and
    // byte 36 is the bit depth, 14 bytes into the picture header. The text in fault is dropped,
    // since a failure only selects the generated cursor.
    const bool usable = ReadCursorFile(file.string().c_str(), bytes, fault) &&
                        CheckCursorFile(bytes.data(), bytes.size()).empty() &&
                        bytes.size() >= CursorFileSize && bytes[6] == CursorSize &&
                        bytes[7] == CursorSize && bytes[22 + 14] == 32;
    return usable ? bytes : GenerateCursorFile();
}

// Opacity follows the packed 16-bit value, not exact black, so {7, 3, 7} also becomes transparent,
// and such pixels are written as four zero bytes. The sprite must hold SpriteSize x SpriteSize
// pixels, the size given to WritePng.
void SaveRgba(const fs::path& file, const std::vector<TRgb>& sprite) {
    std::vector<uint8_t> rgba(sprite.size() * 4);
    for (size_t i = 0; i < sprite.size(); ++i) {
        const TRgb c = sprite[i];
        const bool opaque = PackRgb565(c) != 0;
        rgba[4 * i] = opaque ? c.R : 0, rgba[4 * i + 1] = opaque ? c.G : 0;
        rgba[4 * i + 2] = opaque ? c.B : 0, rgba[4 * i + 3] = opaque ? 255 : 0;
    }
    WritePng(file, SpriteSize, SpriteSize, 4, 8, rgba.data());
}

} // namespace

TWorldPictures ReadWorldFolder(const fs::path& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error))
        throw EPlatformError(folder.string() + ": no such folder");
    // Checked before any bitmap is loaded, so that a missing file is named plainly. The cursor is
    // exempt because ReadCursor has a fallback.
    for (const std::string& name : WorldFileNames())
        if (name != HostPath(CursorFile) && !fs::is_regular_file(folder / name, error))
            throw EPlatformError(folder.string() + ": no world here (" + name + " is missing)");

    TWorldPictures world;
    const TBitmap colorMap = Load(folder, ColorMapFile);
    world.ColorMap = ReadMap(colorMap);
    TPaletteEntry entries[PaletteColors] = {};
    if (colorMap.GetPaletteEntries(0, PaletteColors, entries) < PaletteColors)
        Refuse(colorMap, "needs at least 128 colour-table entries");
    for (int i = 0; i < PaletteColors; ++i)
        world.Palette[i] = {entries[i].Red, entries[i].Green, entries[i].Blue};
    // Palette has 128 entries, so an index of 128 would read past its end in ExportWorld.
    if (*std::max_element(world.ColorMap.begin(), world.ColorMap.end()) >= PaletteColors)
        Refuse(colorMap, "has palette indices of 128 or more");
    world.HeightMap = ReadMap(Load(folder, HeightMapFile));
    world.Tree = ReadColors(Load(folder, TreeFile), SpriteSize, SpriteSize);
    world.Unit1 = ReadColors(Load(folder, Unit1File), SpriteSize, SpriteSize);
    world.Unit2 = ReadColors(Load(folder, Unit2File), SpriteSize, SpriteSize);
    const TBitmap sky = Load(folder, SkyFile);
    // ReadColors would fill missing rows with black, which a sprite can bear but the sky should
    // not, so a short sky is refused first.
    if (sky.Height() < SkyHeight)
        Refuse(sky, "sky has " + std::to_string(sky.Height()) + " rows, needs at least 191");
    world.Sky = ReadColors(sky, SkyWidth, SkyHeight);
    world.CursorFile = ReadCursor(folder / HostPath(CursorFile));
    return world;
}

// ExportWorld tests these names before overwriting but spells them out again when writing, so a
// picture added or renamed there must be changed here too.
const std::vector<std::string>& ExportFileNames() {
    static const std::vector<std::string> Names = {"ZMap.png", "ColorMap.png", "Sky.png",
                                                   "Tree.png", "U1.png",       "U2.png"};
    return Names;
}

// Without force, all the names are tested before the folder is created or any picture written, so
// a refusal changes nothing.
void ExportWorld(const TWorldPictures& world, const fs::path& folder, bool force) {
    std::error_code error;
    if (!force)
        for (const std::string& name : ExportFileNames())
            if (fs::exists(folder / name, error))
                throw EPlatformError((folder / name).string() +
                                     ": is there already (use --force to overwrite it)");
    // An existing folder is no error here, and the call clears any error left by the tests above.
    fs::create_directories(folder, error);
    if (error)
        throw EPlatformError(folder.string() + ": cannot create: " + error.message());

    // One 8-bit channel keeps the height bytes exactly as they are.
    WritePng(folder / "ZMap.png", MapSize, MapSize, 1, 8, world.HeightMap.data());
    std::vector<TRgb> colors(world.ColorMap.size());
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i] = world.Palette[world.ColorMap[i]];
    // The palette rides along as the picture's suggested one, so an import keeps its order.
    std::vector<std::array<uint8_t, 3>> palette;
    for (const TRgb c : world.Palette)
        palette.push_back({c.R, c.G, c.B});
    // Written in full colour rather than as indices; palette carries the 128 entries in their
    // order, including those no texel uses.
    WritePng(folder / "ColorMap.png", MapSize, MapSize, 3, 8, colors.data(), palette);
    WritePng(folder / "Sky.png", SkyWidth, SkyHeight, 3, 8, world.Sky.data());
    SaveRgba(folder / "Tree.png", world.Tree);
    SaveRgba(folder / "U1.png", world.Unit1);
    SaveRgba(folder / "U2.png", world.Unit2);
}

} // namespace mirt
