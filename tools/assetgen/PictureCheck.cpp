// Telling picture formats apart by their first bytes and checking a file against the size its
// header declares. Every decoder behind import allocates the whole picture from its header
// before reading a pixel, and some fill what is missing instead of failing, so both checks
// come first.
#include "assetgen/PictureCheck.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "assetgen/Picture.h"
#include "files/Errors.h"

namespace mirt {

namespace {

using namespace std::string_view_literals;

const char* const Readable = "PNG, BMP, TGA and JPEG";

// The most pixels each format's best compression can pack into one byte of file: deflate
// expands at most 1032 times, one bit per 8 x 8 block is the least a Huffman-coded JPEG
// spends, and a BMP's RLE is held to the bound the program's own loader sets.
constexpr int64_t PngRawBytesPerByte = 1032;
constexpr int64_t JpegPixelsPerByte = 512;
constexpr int64_t BmpRlePixelsPerByte = 256;

// Formats that SDL_image would also read, refused by name.
struct TOtherFormat {
    int64_t At;
    std::string_view Signature;
    const char* Name;
};
constexpr TOtherFormat OtherFormats[] = {
    {0, "GIF8"sv, "GIF"},
    {0, "II*\0"sv, "TIFF"},
    {0, "MM\0*"sv, "TIFF"},
    {8, "WEBP"sv, "WebP"},
    {0, "/* XPM */"sv, "XPM"},
    {0, "<"sv, "SVG (XML)"},
    {0, "\xEF\xBB\xBF<"sv, "SVG (XML)"},
    {0, "qoif"sv, "QOI"},
    {0, "8BPS"sv, "PSD"},
    {0, "gimp xcf"sv, "XCF"},
    {0, "FORM"sv, "IFF (LBM)"},
    {4, "ftyp"sv, "HEIF or AVIF"},
    {0, "\xFF\x0A"sv, "JPEG XL"},
    {4, "JXL "sv, "JPEG XL"},
    {0, "\0\0\1\0"sv, "ICO"},
    {0, "\0\0\2\0"sv, "CUR"},
    {0, "#?RADIANCE"sv, "Radiance HDR"},
};

// Reads bytes at any offset through a window of the file; positions past the end read -1.
class TFileBytes {
public:
    TFileBytes(std::FILE* file) : File(file) {
        struct stat info {};
        Size = fstat(fileno(file), &info) == 0 ? info.st_size : 0;
    }
    int64_t Size = 0;

    int At(int64_t position) {
        if (position < 0 || position >= Size)
            return -1;
        if (position < WindowStart || position >= WindowStart + int64_t(Window.size())) {
            Window.resize(WindowBytes);
            std::fseek(File, static_cast<long>(position), SEEK_SET);
            Window.resize(std::fread(Window.data(), 1, Window.size(), File));
            WindowStart = position;
            if (Window.empty())
                return -1;
        }
        return Window[position - WindowStart];
    }
    int64_t Little(int64_t position, int count) {
        int64_t value = 0;
        for (int i = count - 1; i >= 0; --i)
            value = value << 8 | std::max(At(position + i), 0);
        return value;
    }
    int64_t Big(int64_t position, int count) {
        int64_t value = 0;
        for (int i = 0; i < count; ++i)
            value = value << 8 | std::max(At(position + i), 0);
        return value;
    }
    bool Holds(int64_t position, std::string_view bytes) {
        for (size_t i = 0; i < bytes.size(); ++i)
            if (At(position + int64_t(i)) != static_cast<uint8_t>(bytes[i]))
                return false;
        return true;
    }

private:
    static constexpr size_t WindowBytes = 64 * 1024;
    std::FILE* File;
    std::vector<uint8_t> Window;
    int64_t WindowStart = 0;
};

std::string SizeText(int64_t width, int64_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

[[noreturn]] void Refuse(const std::string& name, const std::string& fault) {
    throw EPlatformError(name + ": " + fault);
}

[[noreturn]] void RefuseFormat(const std::string& name, const char* format) {
    Refuse(name,
           std::string("a picture in ") + format + " format; import reads " + Readable + " only");
}

void CheckSize(const std::string& name, int64_t width, int64_t height) {
    if (width <= 0 || height <= 0)
        Refuse(name, "the picture has no pixels (" + SizeText(width, height) + ")");
    if (width > LargestPictureSide || height > LargestPictureSide)
        Refuse(name, "the picture of " + SizeText(width, height) + " pixels is larger than " +
                         SizeText(LargestPictureSide, LargestPictureSide));
    if (width * height > MaxPicturePixels)
        Refuse(name, "the picture of " + SizeText(width, height) + " pixels has more than " +
                         std::to_string(MaxPicturePixels) + " (32 Mi), the most import reads");
}

void RefuseCutShort(const std::string& name, TFileBytes& bytes, int64_t width, int64_t height) {
    Refuse(name, "the file of " + std::to_string(bytes.Size) + " bytes is too short for the " +
                     SizeText(width, height) + " pixels it declares (cut short?)");
}

TPictureHeader CheckPng(const std::string& name, TFileBytes& bytes) {
    if (!bytes.Holds(12, "IHDR"sv) || bytes.Size < 33)
        Refuse(name, "not a readable PNG picture (no header)");
    const int64_t width = bytes.Big(16, 4), height = bytes.Big(20, 4);
    CheckSize(name, width, height);
    const int bits = bytes.At(24), type = bytes.At(25);
    const int channels = type == 2 ? 3 : type == 4 ? 2 : type == 6 ? 4 : 1;
    // Each row starts with its filter byte.
    const int64_t raw = height * (1 + (width * channels * bits + 7) / 8);
    if (raw > PngRawBytesPerByte * bytes.Size)
        RefuseCutShort(name, bytes, width, height);
    return {TPictureFormat::Png, width, height};
}

TPictureHeader CheckBmp(const std::string& name, TFileBytes& bytes) {
    if (bytes.Size < 26)
        Refuse(name, "too short for a BMP picture");
    const int64_t pixelsAt = bytes.Little(10, 4), infoSize = bytes.Little(14, 4);
    int64_t width, height, bits, compression = 0;
    if (infoSize == 12) { // the OS/2 header: 16-bit sizes, never compressed
        width = static_cast<int16_t>(bytes.Little(18, 2));
        height = static_cast<int16_t>(bytes.Little(20, 2));
        bits = bytes.Little(24, 2);
    } else {
        if (bytes.Size < 34)
            Refuse(name, "too short for a BMP picture");
        width = static_cast<int32_t>(bytes.Little(18, 4));
        height = static_cast<int32_t>(bytes.Little(22, 4));
        bits = bytes.Little(28, 2);
        compression = bytes.Little(30, 4);
    }
    height = std::abs(height); // negative: rows stored top-down
    CheckSize(name, width, height);
    const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
    const bool rle = (compression == 1 && bits == 8) || (compression == 2 && bits == 4);
    if (!uncompressed && !rle)
        Refuse(name, "a BMP compression (" + std::to_string(compression) + " at " +
                         std::to_string(bits) + " bits) that import does not read");
    const int64_t rowBytes = (width * bits + 31) / 32 * 4;
    if (uncompressed ? pixelsAt + rowBytes * height > bytes.Size
                     : width * height > BmpRlePixelsPerByte * bytes.Size)
        RefuseCutShort(name, bytes, width, height);
    return {TPictureFormat::Bmp, width, height};
}

// Walks the segments to the first scan, reading the frame size on the way, then looks for the
// end-of-image marker after it: a cut-short JPEG decodes without an error, grey below the cut.
TPictureHeader CheckJpeg(const std::string& name, TFileBytes& bytes) {
    int64_t at = 2, width = -1, height = -1;
    for (;;) {
        if (bytes.At(at) != 0xFF)
            Refuse(name, bytes.At(at) < 0 ? "the JPEG picture is cut short in its header"
                                          : "not a readable JPEG picture (a damaged header)");
        while (bytes.At(at) == 0xFF)
            ++at;
        const int marker = bytes.At(at++);
        if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (marker < 0 || marker == 0xD9)
            Refuse(name, "the JPEG picture ends before its pixels");
        const int64_t length = bytes.Big(at, 2);
        if (length < 2)
            Refuse(name, "not a readable JPEG picture (a damaged header)");
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && width < 0)
            height = bytes.Big(at + 3, 2), width = bytes.Big(at + 5, 2);
        at += length;
        if (marker == 0xDA)
            break;
    }
    if (width < 0)
        Refuse(name, "not a readable JPEG picture (no frame header before its pixels)");
    CheckSize(name, width, height);
    if (width * height > JpegPixelsPerByte * bytes.Size)
        RefuseCutShort(name, bytes, width, height);
    // Inside the coded pixels a 0xFF byte is always followed by 0 or a restart marker.
    for (int previous = 0, next; (next = bytes.At(at)) >= 0; ++at, previous = next)
        if (previous == 0xFF && next == 0xD9)
            return {TPictureFormat::Jpeg, width, height};
    Refuse(name, "the JPEG picture is cut short (it has no end-of-image marker)");
}

// A TGA has no signature; its 18-byte header must describe a picture SDL_image decodes.
bool IsTga(TFileBytes& bytes) {
    if (bytes.Size < 18)
        return false;
    const int mapType = bytes.At(1), type = bytes.At(2), mapBits = bytes.At(7),
              depth = bytes.At(16);
    const bool mapped = type == 1 || type == 9, grey = type == 3 || type == 11;
    const bool colour = type == 2 || type == 10;
    if (mapType > 1 || (mapped && mapType != 1) ||
        (mapType == 1 && mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32))
        return false;
    if (mapped || grey)
        return depth == 8;
    return colour && (depth == 15 || depth == 16 || depth == 24 || depth == 32);
}

TPictureHeader CheckTga(const std::string& name, TFileBytes& bytes) {
    const int64_t width = bytes.Little(12, 2), height = bytes.Little(14, 2);
    CheckSize(name, width, height);
    const int64_t pixelBytes = (bytes.At(16) + 7) / 8;
    const int64_t mapBytes = bytes.At(1) == 1 ? bytes.Little(5, 2) * ((bytes.At(7) + 7) / 8) : 0;
    int64_t at = 18 + bytes.At(0) + mapBytes;
    const int64_t pixels = width * height;
    if (bytes.At(2) < 9) {
        if (at + pixels * pixelBytes > bytes.Size)
            RefuseCutShort(name, bytes, width, height);
        return {TPictureFormat::Tga, width, height};
    }
    // Run-length packets: a count byte, then one pixel repeated or that many pixels.
    for (int64_t done = 0; done < pixels;) {
        const int packet = bytes.At(at);
        if (packet < 0)
            RefuseCutShort(name, bytes, width, height);
        const int64_t count = (packet & 127) + 1;
        at += 1 + (packet & 128 ? 1 : count) * pixelBytes;
        done += count;
    }
    if (at > bytes.Size)
        RefuseCutShort(name, bytes, width, height);
    return {TPictureFormat::Tga, width, height};
}

} // namespace

TPictureHeader CheckPictureFile(std::FILE* file, const std::string& name) {
    TFileBytes bytes(file);
    TPictureHeader header;
    if (bytes.Holds(0, "\x89PNG\r\n\x1A\n"sv))
        header = CheckPng(name, bytes);
    else if (bytes.Holds(0, "\xFF\xD8\xFF"sv))
        header = CheckJpeg(name, bytes);
    else if (bytes.Holds(0, "BM"sv))
        header = CheckBmp(name, bytes);
    else if (IsTga(bytes))
        header = CheckTga(name, bytes);
    else {
        for (const TOtherFormat& other : OtherFormats)
            if (bytes.Holds(other.At, other.Signature))
                RefuseFormat(name, other.Name);
        const bool pnm = bytes.At(0) == 'P' && bytes.At(1) >= '1' && bytes.At(1) <= '7';
        const bool pcx = bytes.At(0) == 0x0A && bytes.At(1) <= 5 && bytes.At(2) == 1;
        if (pnm || pcx)
            RefuseFormat(name, pnm ? "PNM" : "PCX");
        Refuse(name, std::string("not a picture that import reads (") + Readable + ")");
    }
    std::fseek(file, 0, SEEK_SET);
    return header;
}

} // namespace mirt
