// Fuzz target: one file handed to import's picture reader, which tells PNG (libpng), BMP, TGA
// and JPEG (SDL_image) apart by content and checks the declared size before decoding. It must
// give a picture within the import limits or refuse with EPlatformError.
#include <cstdint>

#include "FuzzFiles.h"
#include "assetgen/Picture.h"
#include "files/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = mirt::fuzz::ScratchFolder() / "picture";
    mirt::fuzz::WriteBytes(file, data, size);
    try {
        const mirt::TPicture picture = mirt::ReadPicture(file);
        const int64_t pixels = int64_t{picture.Width} * picture.Height;
        if (picture.Width < 1 || picture.Height < 1 || picture.Width > mirt::LargestPictureSide ||
            picture.Height > mirt::LargestPictureSide || pixels > mirt::MaxPicturePixels ||
            picture.Rgba.size() != size_t(pixels) * 4)
            __builtin_trap(); // a picture outside the limits got through
    } catch (const mirt::EPlatformError&) {
    }
    return 0;
}
