// What a picture file is and how large it says it is, read from its first bytes before any
// decoder is asked to allocate for it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace mirt {

// The formats import reads. A file is told by its content, never by its name.
enum class TPictureFormat { Png, Bmp, Tga, Jpeg };

struct TPictureHeader {
    TPictureFormat Format;
    int64_t Width, Height; // as the header declares them
};

// Reads the format from the file's signature and the declared size from its header (PNG IHDR,
// BMP header, JPEG SOF, TGA header), then checks that the file can hold that many pixels: every
// row of an uncompressed BMP or TGA, every packet of an RLE TGA, the end-of-image marker of a
// JPEG, and no more pixels than the format's best compression packs into its bytes. name is for
// the messages. Raises EPlatformError with one line naming the file: another picture format
// by its name, a file that is none, a damaged or cut-short one. Leaves the file at its start.
TPictureHeader CheckPictureFile(std::FILE* file, const std::string& name);

} // namespace mirt
