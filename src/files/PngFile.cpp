// PNG and BMP output through SDL into memory, then onto the disk by WriteFileReplacing.
#include "files/PngFile.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "files/Errors.h"
#include "files/OutputFile.h"

namespace mirt {

namespace {

// An SDL stream over a byte vector that grows as it is written, so an encoder never meets the
// disk: what reaches the disk is then written, and checked, in one place.
struct TByteStream {
    std::vector<uint8_t> Bytes;
    size_t Position = 0;
};

TByteStream& StreamOf(SDL_RWops* stream) {
    return *static_cast<TByteStream*>(stream->hidden.unknown.data1);
}

Sint64 StreamSize(SDL_RWops* stream) {
    return static_cast<Sint64>(StreamOf(stream).Bytes.size());
}

Sint64 StreamSeek(SDL_RWops* stream, Sint64 offset, int whence) {
    TByteStream& bytes = StreamOf(stream);
    const Sint64 base = whence == RW_SEEK_SET   ? 0
                        : whence == RW_SEEK_CUR ? static_cast<Sint64>(bytes.Position)
                                                : static_cast<Sint64>(bytes.Bytes.size());
    if (base + offset < 0)
        return SDL_SetError("seek before the start of the picture");
    bytes.Position = static_cast<size_t>(base + offset);
    return base + offset;
}

size_t StreamRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}

// Returns count when all was stored, 0 when memory ran out (SDL then reports a failed write).
size_t StreamWrite(SDL_RWops* stream, const void* data, size_t size, size_t count) {
    TByteStream& bytes = StreamOf(stream);
    const size_t length = size * count;
    try {
        if (bytes.Bytes.size() < bytes.Position + length)
            bytes.Bytes.resize(bytes.Position + length);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    std::copy_n(static_cast<const uint8_t*>(data), length, bytes.Bytes.begin() + bytes.Position);
    bytes.Position += length;
    return count;
}

int StreamClose(SDL_RWops*) {
    return 0;
}

// The bytes an SDL encoder writes into a stream, or EPlatformError naming path.
std::vector<uint8_t> Encoded(int (*encode)(SDL_Surface*, SDL_RWops*, int), SDL_Surface* surface,
                             const std::string& path) {
    TByteStream bytes;
    SDL_RWops stream{};
    stream.size = StreamSize;
    stream.seek = StreamSeek;
    stream.read = StreamRead;
    stream.write = StreamWrite;
    stream.close = StreamClose;
    stream.type = SDL_RWOPS_UNKNOWN;
    stream.hidden.unknown.data1 = &bytes;
    if (encode(surface, &stream, 0) != 0)
        throw EPlatformError(path + ": cannot make the picture file: " + SDL_GetError());
    return std::move(bytes.Bytes);
}

} // namespace

void WriteSurfacePng(SDL_Surface* surface, const std::string& path) {
    const std::vector<uint8_t> bytes = Encoded(IMG_SavePNG_RW, surface, path);
    WriteFileReplacing(path, bytes.data(), bytes.size());
}

void WriteSurfaceBmp(SDL_Surface* surface, const std::string& path) {
    const std::vector<uint8_t> bytes = Encoded(SDL_SaveBMP_RW, surface, path);
    WriteFileReplacing(path, bytes.data(), bytes.size());
}

void WriteRgb565Png(const std::string& path, const uint16_t* pixels, int width, int height) {
    SDL_Surface* picture =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
    if (!picture)
        throw EPlatformError(path + ": cannot make the picture: " + SDL_GetError());
    for (int y = 0; y < height; ++y) {
        uint8_t* out = static_cast<uint8_t*>(picture->pixels) + y * picture->pitch;
        for (int x = 0; x < width; ++x) {
            const uint16_t c = pixels[y * width + x];
            const unsigned r = c >> 11, g = (c >> 5) & 63, b = c & 31;
            out[3 * x + 0] = static_cast<uint8_t>(r << 3 | r >> 2);
            out[3 * x + 1] = static_cast<uint8_t>(g << 2 | g >> 4);
            out[3 * x + 2] = static_cast<uint8_t>(b << 3 | b >> 2);
        }
    }
    try {
        WriteSurfacePng(picture, path);
    } catch (...) {
        SDL_FreeSurface(picture);
        throw;
    }
    SDL_FreeSurface(picture);
}

} // namespace mirt
