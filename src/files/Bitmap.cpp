// TBitmap on SDL surfaces. SDL's own loader and converter do the file and pixel work.
#include "files/Bitmap.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include <SDL.h>

#include "files/Errors.h"
#include "files/RegularFile.h"

namespace mirt {

namespace {

SDL_Surface* AsSurface(void* handle) {
    return static_cast<SDL_Surface*>(handle);
}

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

uint32_t ReadLittle(const uint8_t* bytes, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

// The most a picture may decode to. The largest world picture, a 640 x 191 sky at 32 bits,
// takes under 0.5 MiB; this leaves room for far larger skies and still bounds what a hostile
// header can make SDL allocate.
constexpr int64_t MaxDecodedBytes = int64_t{64} << 20;

enum : int64_t { BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitfields = 3, BiAlphaBitfields = 6 };

// SDL trusts the header's size and allocates a whole surface for it before reading a pixel,
// so a few bytes that claim 60000 x 60000 pixels would cost gigabytes. Checks that the file is
// a BMP at all, that its compression fits its depth, that it decodes to at most
// MaxDecodedBytes and, for uncompressed pixels, that it holds every row it claims. Every size
// is bounded before it is multiplied, so no product can overflow.
void CheckHeader(SDL_RWops* file, const std::string& path) {
    uint8_t header[26] = {};
    const Sint64 fileSize = SDL_RWsize(file);
    const size_t got = SDL_RWread(file, header, 1, sizeof(header));
    SDL_RWseek(file, 0, RW_SEEK_SET);
    if (got < 2 || header[0] != 'B' || header[1] != 'M')
        throw EPlatformError(path + ": not a BMP picture");
    if (got < sizeof(header))
        throw EPlatformError(path + ": too short for a BMP picture");
    const int64_t pixelOffset = ReadLittle(header + 10, 4);
    const uint32_t infoSize = ReadLittle(header + 14, 4);
    int64_t width, height, bits, compression;
    if (infoSize == 12) { // the old OS/2 header: 16-bit sizes, never compressed
        width = static_cast<int16_t>(ReadLittle(header + 18, 2));
        height = static_cast<int16_t>(ReadLittle(header + 20, 2));
        bits = ReadLittle(header + 24, 2);
        compression = BiRgb;
    } else {
        uint8_t more[8] = {};
        SDL_RWseek(file, 26, RW_SEEK_SET);
        if (SDL_RWread(file, more, 1, sizeof(more)) != sizeof(more))
            throw EPlatformError(path + ": too short for a BMP picture");
        SDL_RWseek(file, 0, RW_SEEK_SET);
        width = static_cast<int32_t>(ReadLittle(header + 18, 4));
        height = static_cast<int32_t>(ReadLittle(header + 22, 4));
        bits = ReadLittle(more + 2, 2);
        compression = ReadLittle(more + 4, 4);
    }
    height = std::llabs(height);
    if (width <= 0 || height <= 0 || bits <= 0 || bits > 32)
        throw EPlatformError(path + ": not a readable BMP picture (bad size or depth)");
    if ((compression == BiRle8 && bits != 8) || (compression == BiRle4 && bits != 4))
        throw EPlatformError(path + ": RLE" + (compression == BiRle8 ? "8" : "4") +
                             " compression with " + std::to_string(bits) +
                             " bits per pixel; it needs " + (compression == BiRle8 ? "8" : "4"));
    // SDL decodes 1 to 8 bits into one byte a pixel and pads rows to 4 bytes.
    const int64_t decodedRow = (width * (bits <= 8 ? 1 : (bits + 7) / 8) + 3) / 4 * 4;
    if (height > MaxDecodedBytes / decodedRow)
        throw EPlatformError(path + ": picture of " + std::to_string(width) + " x " +
                             std::to_string(height) + " pixels at " + std::to_string(bits) +
                             " bits is too large to load (over 64 MiB)");
    // From here rowBytes * height <= decodedRow * height <= MaxDecodedBytes.
    const int64_t rowBytes = (width * bits + 31) / 32 * 4;
    const bool uncompressed =
        compression == BiRgb || compression == BiBitfields || compression == BiAlphaBitfields;
    // Compressed pixels can be smaller than their picture; a generous bound keeps them sane.
    const int64_t needed = uncompressed ? pixelOffset + rowBytes * height : width * height / 256;
    if (needed > fileSize)
        throw EPlatformError(path + ": too small for its stated size of " + std::to_string(width) +
                             " x " + std::to_string(height) + " pixels");
}

} // namespace

std::string HostPath(const std::string& path) {
#ifdef _WIN32
    // The backslash is Windows' own separator, so a message names the file as it was written.
    return path;
#else
    std::string result = path;
    const size_t slash = result.rfind('/');
    const size_t name = slash == std::string::npos ? 0 : slash + 1;
    std::replace(result.begin() + static_cast<std::ptrdiff_t>(name), result.end(), '\\', '/');
    return result;
#endif
}

TBitmap::~TBitmap() {
    SDL_FreeSurface(AsSurface(Handle));
}

TBitmap::TBitmap(TBitmap&& other) noexcept
    : Handle(std::exchange(other.Handle, nullptr)), Path(std::move(other.Path)) {}

TBitmap& TBitmap::operator=(TBitmap&& other) noexcept {
    std::swap(Handle, other.Handle);
    std::swap(Path, other.Path);
    return *this;
}

TBitmap TBitmap::LoadFromFile(const std::string& path) {
    TBitmap bitmap;
    bitmap.Path = HostPath(path);
    // Only a regular file: a FIFO or device in a picture's place would block or never end.
    std::string fault;
    std::FILE* stream = OpenRegularFile(bitmap.Path, fault);
    if (!stream)
        throw EPlatformError(bitmap.Path + ": " + fault);
    SDL_RWops* file = SDL_RWFromFP(stream, SDL_TRUE);
    if (!file) {
        std::fclose(stream);
        throw EPlatformError(bitmap.Path + ": missing or cannot be opened");
    }
    try {
        CheckHeader(file, bitmap.Path);
    } catch (...) {
        SDL_RWclose(file);
        throw;
    }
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

int TBitmap::Width() const {
    return Handle ? AsSurface(Handle)->w : 0;
}

int TBitmap::Height() const {
    return Handle ? AsSurface(Handle)->h : 0;
}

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

int TBitmap::BitsPerPixel() const {
    return Handle ? AsSurface(Handle)->format->BitsPerPixel : 0;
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
    return static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(row) * surface->pitch;
}

const uint8_t* TBitmap::ScanLine(int row) const {
    return const_cast<TBitmap*>(this)->ScanLine(row);
}

void TBitmap::Draw(const TBitmap& source) {
    if (!Handle || !source.Handle)
        throw EPlatformError("bitmap: cannot draw an empty bitmap");
    SDL_Surface* from = AsSurface(source.Handle);
    // Copy, not blend: a colour key or alpha in the file must not change the pixels.
    SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
    SDL_SetColorKey(from, SDL_FALSE, 0);
    SDL_Rect area{0, 0, from->w, from->h};
    if (SDL_BlitSurface(from, &area, AsSurface(Handle), nullptr) != 0)
        throw EPlatformError(Describe(source) + ": cannot convert pixels: " + SDL_GetError());
}

int TBitmap::GetPaletteEntries(int start, int count, TPaletteEntry* entries) const {
    const SDL_Palette* palette = Handle ? AsSurface(Handle)->format->palette : nullptr;
    if (!palette || start < 0 || start >= palette->ncolors)
        return 0;
    const int copied = std::min(count, palette->ncolors - start);
    for (int i = 0; i < copied; ++i) {
        const SDL_Color& color = palette->colors[start + i];
        entries[i] = {color.r, color.g, color.b, 0};
    }
    return copied;
}

} // namespace mirt
