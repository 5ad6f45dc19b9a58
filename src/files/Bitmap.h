// Bitmaps over SDL surfaces: BMP files, pixel formats, conversion and row access.
//
// The header names no SDL type, so the core can load pictures and still run headless.
// Every failure raises EPlatformError with a one-line message that names the file.
#pragma once

#include <cstdint>
#include <string>

namespace mirt {

enum class TPixelFormat {
    pf8bit,  // palette indices with a colour table
    pf16bit, // RGB565: red 0xF800, green 0x07E0, blue 0x001F
    pf24bit, // bytes blue, green, red per pixel
    pfOther, // any other depth a file may hold; it can be drawn into a 16- or 24-bit bitmap
};

struct TPaletteEntry {
    uint8_t Red, Green, Blue, Flags;
};

class TBitmap {
public:
    TBitmap() = default;
    ~TBitmap();
    TBitmap(TBitmap&& other) noexcept;
    TBitmap& operator=(TBitmap&& other) noexcept;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // Loads a BMP file as it is stored: an 8-bit file keeps its bytes and its colour table,
    // rows count from the top of the picture whichever way the file stores them. 1- and 4-bit
    // files come out as 8-bit ones with their 2 or 16 colours. Refused before anything is
    // allocated for the picture: anything but a regular file, a file whose pixel data would not
    // fit in it, RLE compression that does not fit the depth, and a picture that would decode
    // to more than 64 MiB.
    static TBitmap LoadFromFile(const std::string& path);
    // A new bitmap of the given size and format, every pixel 0 (16- and 24-bit only).
    static TBitmap Create(int width, int height, TPixelFormat format);

    int Width() const;
    int Height() const;
    TPixelFormat PixelFormat() const;
    int BitsPerPixel() const;
    int ColorTableSize() const;
    // The file the bitmap was loaded from, for error messages; empty for a created one.
    const std::string& Name() const { return Path; }

    // Pixel data of row r, row 0 at the top; a row outside 0..Height()-1 raises the
    // platform's row-range error.
    uint8_t* ScanLine(int row);
    const uint8_t* ScanLine(int row) const;

    // Draws source at (0, 0), converting its pixels to this bitmap's format; what falls outside
    // this bitmap is cut off.
    void Draw(const TBitmap& source);

    // Copies up to count colour-table entries from start; returns how many were copied.
    int GetPaletteEntries(int start, int count, TPaletteEntry* entries) const;

    // The SDL surface, for the platform layer only (an SDL_Surface*).
    void* Surface() const { return Handle; }

private:
    void* Handle = nullptr;
    std::string Path;
};

// Maps a stored path written with backslashes ("Summer\\ZMap.bmp") onto the host's separator.
// A stored name never holds a '/', so in a path that does, everything up to the last '/' is a
// folder of the host, kept as it is: a folder's own name may hold a backslash ("--world a\\b"),
// and mapping it would name another folder. Only the stored name behind it is mapped.
// On Windows the backslash is the host's separator, and the path is kept as it is.
std::string HostPath(const std::string& path);

} // namespace mirt
