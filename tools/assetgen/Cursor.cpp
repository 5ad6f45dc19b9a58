// The crosshair cursor file: 32 × 32, hotspot in the centre, black lines in a white outline
// so it reads on the bright sky and on dark terrain alike.
#include <cstring>

#include "assetgen/AssetGen.h"

namespace mirt {

namespace {

constexpr int Hotspot = CursorSize / 2;
constexpr int DirectorySize = 6 + 16;
constexpr int InfoHeaderSize = 40;
constexpr int ColorBytes = CursorSize * CursorSize * 4;
constexpr int MaskRowBytes = 4; // 32 one-bit pixels, already a multiple of 4 bytes
constexpr int MaskBytes = CursorSize * MaskRowBytes;

void Put16(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, static_cast<int>(value & 0xFFFF));
    Put16(out, static_cast<int>(value >> 16));
}

// 2 for the black core of the crosshair, 1 for its white outline, 0 for clear.
int CrossPixel(int x, int y) {
    auto core = [](int px, int py) {
        const int dx = px - Hotspot, dy = py - Hotspot;
        const bool vertical =
            dx >= -1 && dx <= 0 && ((dy >= -13 && dy <= -4) || (dy >= 3 && dy <= 12));
        const bool horizontal =
            dy >= -1 && dy <= 0 && ((dx >= -13 && dx <= -4) || (dx >= 3 && dx <= 12));
        const bool dot = dx >= -1 && dx <= 0 && dy >= -1 && dy <= 0;
        return vertical || horizontal || dot;
    };
    if (core(x, y))
        return 2;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (core(x + dx, y + dy))
                return 1;
    return 0;
}

} // namespace

std::vector<uint8_t> GenerateCursorFile() {
    std::vector<uint8_t> out;
    // Directory: reserved, type 2 (cursor), one image.
    Put16(out, 0);
    Put16(out, 2);
    Put16(out, 1);
    // Entry: size, no colour count, hotspot, bytes of the image and where they start.
    out.push_back(CursorSize);
    out.push_back(CursorSize);
    out.push_back(0);
    out.push_back(0);
    Put16(out, Hotspot);
    Put16(out, Hotspot);
    Put32(out, InfoHeaderSize + ColorBytes + MaskBytes);
    Put32(out, DirectorySize);
    // The image: a bitmap header whose height counts the colour and the mask rows.
    Put32(out, InfoHeaderSize);
    Put32(out, CursorSize);
    Put32(out, 2 * CursorSize);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    Put32(out, ColorBytes + MaskBytes);
    for (int i = 0; i < 4; ++i)
        Put32(out, 0);
    // Colour rows bottom-up, blue-green-red-alpha.
    for (int y = CursorSize - 1; y >= 0; --y)
        for (int x = 0; x < CursorSize; ++x) {
            const int p = CrossPixel(x, y);
            const uint8_t level = p == 1 ? 255 : 0;
            out.insert(out.end(), {level, level, level, static_cast<uint8_t>(p ? 255 : 0)});
        }
    // Mask rows bottom-up: a set bit leaves the screen showing through.
    for (int y = CursorSize - 1; y >= 0; --y)
        for (int byte = 0; byte < MaskRowBytes; ++byte) {
            uint8_t bits = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (CrossPixel(byte * 8 + bit, y) == 0)
                    bits |= static_cast<uint8_t>(0x80 >> bit);
            out.push_back(bits);
        }
    return out;
}

} // namespace mirt
