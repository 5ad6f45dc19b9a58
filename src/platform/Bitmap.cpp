// TBitmap on SDL surfaces. SDL's own loader and converter do the file and pixel work.
#include "platform/Bitmap.h"

#include <algorithm>
#include <utility>

#include <SDL.h>

#include "platform/Errors.h"

namespace mirt {

namespace {

// Wraps one SDL surface per bitmap behind an untyped handle that the bitmap owns: loading or
// creating fills it, moving hands it over, and the destructor frees it. A loaded picture keeps the
// format SDL gave it; to get 16- or 24-bit pixels, a caller creates a bitmap of that format and
// draws the loaded one into it. A null handle means an empty bitmap, which reports zero sizes and
// no palette, while ScanLine and Draw throw on it.
SDL_Surface* AsSurface(void* handle) { return static_cast<SDL_Surface*>(handle); }

// BGR24 stores blue, green, red in rising byte order. A format not listed throws here, before a
// surface is made.
Uint32 SdlFormat(TPixelFormat format) {
    switch (format) {
    case TPixelFormat::pf16bit:
        return SDL_PIXELFORMAT_RGB565;
    case TPixelFormat::pf24bit:
        return SDL_PIXELFORMAT_BGR24;
    default:
        throw EPlatformError("bitmap: only 16- and 24-bit bitmaps can be created");
    }
}

std::string Describe(const TBitmap& bitmap) {
    return bitmap.Name().empty() ? std::string("bitmap") : bitmap.Name();
}

} // namespace

std::string HostPath(const std::string& path) {
    std::string result = path;
    // Outside Windows a backslash is an ordinary character in a file name, so the folders in the
    // path would not be found without this.
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

// SDL_FreeSurface ignores null, so empty and moved-from bitmaps need no test.
TBitmap::~TBitmap() { SDL_FreeSurface(AsSurface(Handle)); }

TBitmap::TBitmap(TBitmap&& other) noexcept
    : Handle(std::exchange(other.Handle, nullptr)), Path(std::move(other.Path)) {}

// Swapping leaves the old surface with the other bitmap, whose destructor frees it; assigning a
// bitmap to itself changes nothing.
TBitmap& TBitmap::operator=(TBitmap&& other) noexcept {
    std::swap(Handle, other.Handle);
    std::swap(Path, other.Path);
    return *this;
}

TBitmap TBitmap::LoadFromFile(const std::string& path) {
    TBitmap bitmap;
    bitmap.Path = HostPath(path);
    SDL_RWops* file = SDL_RWFromFile(bitmap.Path.c_str(), "rb");
    if (!file)
        throw EPlatformError(bitmap.Path + ": cannot open: " + SDL_GetError());
    // The 1 makes SDL close the file whether or not the load succeeds, so neither path below
    // closes it.
    SDL_Surface* surface = SDL_LoadBMP_RW(file, 1);
    if (!surface)
        throw EPlatformError(bitmap.Path + ": not a readable BMP picture: " + SDL_GetError());
    bitmap.Handle = surface;
    return bitmap;
}

TBitmap TBitmap::Create(int width, int height, TPixelFormat format) {
    TBitmap bitmap;
    bitmap.Handle = SDL_CreateRGBSurfaceWithFormat(0, width, height, 0, SdlFormat(format));
    if (!bitmap.Handle)
        throw EPlatformError(std::string("bitmap: cannot create: ") + SDL_GetError());
    return bitmap;
}

int TBitmap::Width() const { return Handle ? AsSurface(Handle)->w : 0; }

int TBitmap::Height() const { return Handle ? AsSurface(Handle)->h : 0; }

// The test is on the exact layout, not the depth alone: 24-bit pixels in red, green, blue order
// give pfOther, as does an 8-bit surface without a palette.
TPixelFormat TBitmap::PixelFormat() const {
    if (!Handle)
        return TPixelFormat::pfOther;
    const SDL_PixelFormat* format = AsSurface(Handle)->format;
    if (format->BitsPerPixel == 8 && format->palette)
        return TPixelFormat::pf8bit;
    if (format->format == SDL_PIXELFORMAT_RGB565)
        return TPixelFormat::pf16bit;
    if (format->format == SDL_PIXELFORMAT_BGR24)
        return TPixelFormat::pf24bit;
    return TPixelFormat::pfOther;
}

int TBitmap::ColorTableSize() const {
    if (!Handle || !AsSurface(Handle)->format->palette)
        return 0;
    return AsSurface(Handle)->format->palette->ncolors;
}

uint8_t* TBitmap::ScanLine(int row) {
    if (!Handle || row < 0 || row >= Height())
        throw EPlatformError(Describe(*this) + ": row " + std::to_string(row) +
                             " is out of range (the picture has " + std::to_string(Height()) +
                             " rows)");
    SDL_Surface* surface = AsSurface(Handle);
    // Rows are pitch bytes apart, which can exceed the pixel bytes: three 24-bit pixels fill 9
    // bytes, but SDL pads the row to 12. Row 0 is the top one.
    return static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(row) * surface->pitch;
}

const uint8_t* TBitmap::ScanLine(int row) const {
    // The cast lets both overloads share one range check; the result is const again on return.
    return const_cast<TBitmap*>(this)->ScanLine(row);
}

void TBitmap::Draw(const TBitmap& source) {
    if (!Handle || !source.Handle)
        throw EPlatformError("bitmap: cannot draw an empty bitmap");
    SDL_Surface* from = AsSurface(source.Handle);
    // Copy, not blend: a colour key or alpha in the file must not change the pixels.
    SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
    // These settings stay on the source's surface after the call, although the source is passed as
    // const.
    SDL_SetColorKey(from, SDL_FALSE, 0);
    SDL_Rect area{0, 0, from->w, from->h};
    // With no target rectangle the source lands at the top-left corner, unscaled and clipped to
    // the target; pixels it does not cover keep their values.
    if (SDL_BlitSurface(from, &area, AsSurface(Handle), nullptr) != 0)
        throw EPlatformError(Describe(source) + ": cannot convert pixels: " + SDL_GetError());
}

int TBitmap::GetPaletteEntries(int start, int count, TPaletteEntry* entries) const {
    const SDL_Palette* palette = Handle ? AsSurface(Handle)->format->palette : nullptr;
    if (!palette || start < 0 || start >= palette->ncolors)
        return 0;
    // With 256 colours, start 250 and count 16, only 6 entries are written and 6 is returned.
    const int copied = std::min(count, palette->ncolors - start);
    for (int i = 0; i < copied; ++i) {
        const SDL_Color& color = palette->colors[start + i];
        entries[i] = {color.r, color.g, color.b, 0};
    }
    return copied;
}

} // namespace mirt
