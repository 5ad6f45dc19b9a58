// Reading pictures at full precision and writing PNGs: libpng for PNG, SDL_image for the rest.
//
// libpng reports errors by longjmp; the functions that call it under setjmp hold only plain
// values, and everything with a destructor lives in their callers.
#include "assetgen/Picture.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <system_error>

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include "assetgen/PictureCheck.h"
#include "files/Errors.h"
#include "files/OutputFile.h"
#include "files/RegularFile.h"

namespace mirt {

namespace {

namespace fs = std::filesystem;

// Lives on the stack of ReadPng or WritePng, outside the functions that are jumped out of, so the
// text is still there when the exception is built. It starts zeroed, so an empty message means
// that libpng gave no reason.
struct TPngFailure {
    char Message[200];
};

// libpng requires that an error handler does not return. The jump lands in whichever of the setjmp
// functions below is running, which then returns false; a message over 199 characters is cut.
[[noreturn]] void PngError(png_structp png, png_const_charp message) {
    TPngFailure* failure = static_cast<TPngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->Message, sizeof failure->Message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings are dropped, so a picture that raises nothing worse still loads.
void PngWarning(png_structp, png_const_charp) {}

// Closes the handle on every way out, exceptions included. A null handle is allowed, and copying
// is disabled because two owners would close the same file twice.
class TFile {
public:
    explicit TFile(std::FILE* handle) : Handle(handle) {}
    ~TFile() {
        if (Handle)
            std::fclose(Handle);
    }
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;
    std::FILE* Handle;
};

std::string SizeText(int64_t width, int64_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// Sets up the transforms to 16-bit RGBA in the host's order; false after a libpng error.
bool ReadPngInfo(png_structp png, png_infop info, int* width, int* height, int* bits, int* hasAlpha,
                 png_colorp suggested, int* suggestedCount) {
    // Each function that calls libpng this way sets its own jump point, since a jump into a
    // function that has already returned is undefined.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    *hasAlpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_colorp palette = nullptr;
    *suggestedCount = 0;
    // In an RGB picture this chunk is only a suggestion, which the importer uses to keep the
    // palette order. For an indexed picture the count stays 0. These questions come before
    // png_read_update_info, after which info describes the converted rows: every depth would read
    // 16.
    if ((png_get_color_type(png, info) & PNG_COLOR_MASK_PALETTE) == 0 &&
        png_get_PLTE(png, info, &palette, suggestedCount) == PNG_INFO_PLTE)
        std::memcpy(suggested, palette, sizeof(png_color) * std::min(*suggestedCount, 256));
    *width = static_cast<int>(png_get_image_width(png, info));
    *height = static_cast<int>(png_get_image_height(png, info));
    *bits = png_get_bit_depth(png, info) == 16 ? 16 : 8;
    png_set_expand(png); // palette and low-bit grey to 8 bits, tRNS to alpha
    // An 8-bit sample v becomes v * 257, so 255 becomes 65535, the same scale as ReadWithSdlImage
    // produces.
    png_set_expand_16(png);
    png_set_gray_to_rgb(png);
    // Adds an opaque fourth sample where there is no alpha; rows that already have alpha are left
    // as they are.
    png_set_filler(png, 0xFFFF, PNG_FILLER_AFTER);
    // PNG stores 16-bit samples with the high byte first.
    if constexpr (std::endian::native == std::endian::little)
        png_set_swap(png);
    // Has to precede png_read_update_info, so that png_read_image goes through all the passes of
    // an interlaced picture.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

// The row pointers belong to ReadPng, because a jump out of here would skip destructors. Reading
// on to the end of the file also refuses a picture that is damaged after its pixels.
bool ReadPngRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

TPicture ReadPng(const fs::path& file, std::FILE* in, const TPictureHeader& header) {
    TPngFailure failure{};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Holds references, so it frees whatever was created when any throw below leaves the function;
    // libpng accepts null pointers here, which covers a failed start.
    struct TGuard {
        png_structp& Png;
        png_infop& Info;
        ~TGuard() { png_destroy_read_struct(&Png, &Info, nullptr); }
    } guard{png, info};
    if (!info)
        throw EPlatformError(file.string() + ": libpng could not start");
    png_init_io(png, in);
    png_set_user_limits(png, LargestPictureSide, LargestPictureSide);

    TPicture picture;
    png_color suggested[256];
    int suggestedCount = 0, hasAlpha = 0;
    if (!ReadPngInfo(png, info, &picture.Width, &picture.Height, &picture.Bits, &hasAlpha,
                     suggested, &suggestedCount))
        throw EPlatformError(file.string() + ": not a readable PNG picture: " + failure.Message);
    picture.HasAlpha = hasAlpha != 0;
    // The header was read separately beforehand; the buffer below is sized only once libpng agrees
    // with it.
    if (picture.Width != header.Width || picture.Height != header.Height)
        throw EPlatformError(file.string() + ": not a readable PNG picture (its size changed)");
    for (int i = 0; i < std::min(suggestedCount, 256); ++i)
        picture.SuggestedPalette.push_back(
            {suggested[i].red, suggested[i].green, suggested[i].blue});
    // The cast comes first so that the product is computed in size_t rather than int. The row
    // pointers below point into this buffer, so it must not be resized until the rows are read.
    picture.Rgba.resize(size_t(picture.Width) * picture.Height * 4);
    std::vector<png_bytep> rows(picture.Height);
    for (int y = 0; y < picture.Height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(&picture.Rgba[size_t(y) * picture.Width * 4]);
    if (!ReadPngRows(png, info, rows.data()))
        throw EPlatformError(file.string() + ": not a readable PNG picture: " + failure.Message);
    return picture;
}

struct TSurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using TSurface = std::unique_ptr<SDL_Surface, TSurfaceFree>;

TPicture ReadWithSdlImage(const fs::path& file, std::FILE* in, const TPictureHeader& header) {
    // SDL_FALSE leaves the file open when the stream is closed; the TFile in ReadPicture closes
    // it.
    SDL_RWops* stream = SDL_RWFromFP(in, SDL_FALSE);
    if (!stream)
        throw EPlatformError(file.string() + ": cannot be read: " + SDL_GetError());
    // The loader follows the format found in the header, so SDL_image does not choose one itself.
    TSurface loaded(header.Format == TPictureFormat::Bmp   ? IMG_LoadBMP_RW(stream)
                    : header.Format == TPictureFormat::Tga ? IMG_LoadTGA_RW(stream)
                                                           : IMG_LoadJPG_RW(stream));
    SDL_RWclose(stream);
    if (!loaded)
        throw EPlatformError(file.string() + ": not a picture that can be read: " + IMG_GetError());
    const int width = loaded->w, height = loaded->h;
    if (width != header.Width || height != header.Height)
        throw EPlatformError(file.string() + ": decodes to " + SizeText(width, height) +
                             " pixels, not the " + SizeText(header.Width, header.Height) +
                             " its header declares");
    TPicture picture;
    picture.Width = width;
    picture.Height = height;
    // Asked of the surface as loaded, because the converted one has an alpha channel in every
    // case. A colour key counts as alpha too.
    picture.HasAlpha = loaded->format->Amask != 0 || SDL_HasColorKey(loaded.get());
    const TSurface rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    // Frees the first surface before the 16-bit buffer is allocated, to lower the peak memory of a
    // large picture.
    loaded.reset();
    if (!rgba)
        throw EPlatformError(file.string() + ": cannot convert the picture: " + SDL_GetError());
    picture.Rgba.resize(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by pitch, as SDL may pad them beyond width * 4 bytes.
        const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch;
        // Multiplying by 257 spreads 0..255 over exactly 0..65535: 128 becomes 32896, and dividing
        // by 257 gives the byte back.
        for (int i = 0; i < width * 4; ++i)
            picture.Rgba[size_t(y) * width * 4 + i] = static_cast<uint16_t>(row[i] * 257);
    }
    return picture;
}

// libpng's output into a byte vector; memory that runs out is a libpng error, raised here
// after the exception is gone, never carried through libpng's C frames.
void AppendPngBytes(png_structp png, png_bytep data, size_t size) {
    std::vector<uint8_t>& bytes = *static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bool stored = true;
    try {
        bytes.insert(bytes.end(), data, data + size);
    } catch (const std::bad_alloc&) {
        stored = false;
    }
    if (!stored)
        png_error(png, "out of memory");
}

// Memory needs no flushing, but a null pointer would make libpng use its default, which treats the
// output pointer as a FILE.
void FlushNothing(png_structp) {}

bool WritePngRows(png_structp png, png_infop info, std::vector<uint8_t>* out, int width, int height,
                  int type, int bits, png_bytepp rows, png_const_colorp suggested,
                  int suggestedCount) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, AppendPngBytes, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bits,
                 type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Stored beside RGB pixels as a suggestion, which ReadPngInfo picks up again, so an exported
    // colour map can return with its palette order.
    if (suggestedCount > 0)
        png_set_PLTE(png, info, suggested, suggestedCount);
    // Fast compression: pictures here are written to be read again, often large.
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    // The samples arrive in host order, while PNG wants the high byte first; single bytes need no
    // swap.
    if (bits == 16 && std::endian::native == std::endian::little)
        png_set_swap(png);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

} // namespace

// Checks the header first, then hands it to the decoder, which compares its own size with it. The
// header also supplies the size for the message when memory runs out.
TPicture ReadPicture(const fs::path& file) {
    std::string fault;
    TFile in(OpenRegularFile(file.string(), fault));
    if (!in.Handle)
        throw EPlatformError(file.string() + ": " + fault);
    const TPictureHeader header = CheckPictureFile(in.Handle, file.string());
#ifdef __EMSCRIPTEN__
    // The page's SDL_image decodes BMP and PNG only, to keep its download small.
    if (header.Format == TPictureFormat::Tga || header.Format == TPictureFormat::Jpeg)
        throw EPlatformError(file.string() + ": a picture in " +
                             (header.Format == TPictureFormat::Tga ? "TGA" : "JPEG") +
                             " format; the page reads PNG and BMP only (mirt-assets import on "
                             "the desktop reads TGA and JPEG too)");
#endif
    try {
        return header.Format == TPictureFormat::Png ? ReadPng(file, in.Handle, header)
                                                    : ReadWithSdlImage(file, in.Handle, header);
    } catch (const std::bad_alloc&) {
        throw EPlatformError(file.string() + ": not enough memory to read the picture of " +
                             SizeText(header.Width, header.Height) + " pixels");
    }
}

// Encodes the whole file in memory and writes it only when that succeeded, so a libpng error
// leaves an existing file untouched. The samples must be tightly packed in host order, with 8 or
// 16 bits each; any channel count other than 1 or 3 is taken as RGBA.
void WritePng(const fs::path& file, int width, int height, int channels, int bits,
              const void* samples, const std::vector<std::array<uint8_t, 3>>& suggested) {
    std::vector<png_color> palette;
    // Only RGB output carries the suggestion; PNG forbids a palette in grey pictures.
    if (channels == 3)
        for (size_t i = 0; i < std::min<size_t>(suggested.size(), 256); ++i)
            palette.push_back({suggested[i][0], suggested[i][1], suggested[i][2]});
    const int type = channels == 1   ? PNG_COLOR_TYPE_GRAY
                     : channels == 3 ? PNG_COLOR_TYPE_RGB
                                     : PNG_COLOR_TYPE_RGBA;
    const size_t rowBytes = size_t(width) * channels * (bits / 8);
    std::vector<png_bytep> rows(height);
    // The cast only satisfies libpng's signature: it copies each row before transforming it, so
    // the caller's samples stay unchanged.
    for (int y = 0; y < height; ++y)
        rows[y] = const_cast<png_bytep>(static_cast<const png_byte*>(samples) + y * rowBytes);

    std::vector<uint8_t> bytes;
    bool written = false;
    TPngFailure failure{};
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A null info also covers a null png, so either failed creation ends in the exception below.
    if (info)
        written = WritePngRows(png, info, &bytes, width, height, type, bits, rows.data(),
                               palette.data(), static_cast<int>(palette.size()));
    png_destroy_write_struct(&png, &info);
    if (!written)
        throw EPlatformError(file.string() + ": cannot make the PNG file" +
                             (failure.Message[0] ? std::string(": ") + failure.Message : ""));
    WriteFileReplacing(file.string(), bytes.data(), bytes.size());
}

} // namespace mirt
