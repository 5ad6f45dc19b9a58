// Copying a strip tile into the frame: row by row across the block, so that each line of the
// frame is written once and in order.
#include "render/StripTile.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "world/World.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mirt {

namespace {

constexpr int32_t TilePairs = TileQuads * 2;

static_assert(std::endian::native == std::endian::little, "the words below are laid out so");

// A quad's row in the frame: its two pairs' values, each twice.
inline void CopyQuadRow(const TStripTile& tile, int32_t quad, int32_t row, uint16_t* pixels,
                        uint8_t* codes) {
    const uint16_t* p = tile.Pixels[quad][row];
    const uint8_t* c = tile.Codes[quad][row];
    const uint64_t fourPixels = (p[0] | static_cast<uint64_t>(p[1]) << 32) * 0x10001u;
    const uint32_t fourCodes = (c[0] | static_cast<uint32_t>(c[1]) << 16) * 0x101u;
    std::memcpy(pixels, &fourPixels, sizeof fourPixels);
    std::memcpy(codes, &fourCodes, sizeof fourCodes);
}

#if defined(__SSE2__)
// Four of a quad's rows, or eight of its codes' rows, from `row` on: one load.
inline __m128i LoadRows(const void* at) {
    return _mm_loadu_si128(static_cast<const __m128i*>(at));
}

inline void StoreRow(void* at, __m128i v) {
    _mm_storeu_si128(static_cast<__m128i*>(at), v);
}

// Rows row..row + 7 of the whole block, every pair drawn: transposes the tile's quad-major rows
// into frame rows in registers, doubling each pair's value across its two columns.
inline void CopyEightRows(const TStripTile& tile, int32_t first, int32_t row) {
    static_assert(TileQuads == 8, "one transpose of eight quads of codes");
    for (int32_t half = 0; half < 8; half += 4)
        for (int32_t group = 0; group < TileQuads; group += 4) {
            // 4 x 4 of pair words (two pixels each): quads across, rows down.
            const __m128i q0 = LoadRows(tile.Pixels[group][row + half]);
            const __m128i q1 = LoadRows(tile.Pixels[group + 1][row + half]);
            const __m128i q2 = LoadRows(tile.Pixels[group + 2][row + half]);
            const __m128i q3 = LoadRows(tile.Pixels[group + 3][row + half]);
            const __m128i r01a = _mm_unpacklo_epi32(q0, q1);
            const __m128i r01b = _mm_unpacklo_epi32(q2, q3);
            const __m128i r23a = _mm_unpackhi_epi32(q0, q1);
            const __m128i r23b = _mm_unpackhi_epi32(q2, q3);
            const __m128i rows[4] = {_mm_unpacklo_epi64(r01a, r01b), _mm_unpackhi_epi64(r01a, r01b),
                                     _mm_unpacklo_epi64(r23a, r23b),
                                     _mm_unpackhi_epi64(r23a, r23b)};
            for (int32_t k = 0; k < 4; ++k) {
                uint16_t* out = &FrameBuffer[row + half + k][first + 4 * group];
                StoreRow(out, _mm_unpacklo_epi16(rows[k], rows[k]));
                StoreRow(out + 8, _mm_unpackhi_epi16(rows[k], rows[k]));
            }
        }
    // 8 x 8 of pair codes (two bytes each): quads across, rows down.
    __m128i q[TileQuads];
    for (int32_t quad = 0; quad < TileQuads; ++quad)
        q[quad] = LoadRows(tile.Codes[quad][row]);
    for (int32_t half = 0; half < 2; ++half) {
        const auto unpack = [half](__m128i x, __m128i y) {
            return half == 0 ? _mm_unpacklo_epi16(x, y) : _mm_unpackhi_epi16(x, y);
        };
        const __m128i a = unpack(q[0], q[1]);
        const __m128i b = unpack(q[2], q[3]);
        const __m128i c = unpack(q[4], q[5]);
        const __m128i d = unpack(q[6], q[7]);
        const __m128i ab01 = _mm_unpacklo_epi32(a, b);
        const __m128i cd01 = _mm_unpacklo_epi32(c, d);
        const __m128i ab23 = _mm_unpackhi_epi32(a, b);
        const __m128i cd23 = _mm_unpackhi_epi32(c, d);
        const __m128i rows[4] = {_mm_unpacklo_epi64(ab01, cd01), _mm_unpackhi_epi64(ab01, cd01),
                                 _mm_unpacklo_epi64(ab23, cd23), _mm_unpackhi_epi64(ab23, cd23)};
        for (int32_t k = 0; k < 4; ++k) {
            uint8_t* out = &DepthBuffer[row + 4 * half + k][first];
            StoreRow(out, _mm_unpacklo_epi8(rows[k], rows[k]));
            StoreRow(out + 16, _mm_unpackhi_epi8(rows[k], rows[k]));
        }
    }
}
#endif

} // namespace

int32_t LowestTop(int32_t first) {
    int32_t lowest = 0;
    for (int32_t pair = 0; pair < TilePairs; ++pair)
        lowest = std::max(lowest, ColumnTop[first + 2 * pair]);
    return lowest;
}

void CopyStripTile(const TStripTile& tile, int32_t first) {
    int32_t tops[TilePairs];
    int32_t highest = FrameHeight;
    int32_t lowest = 0;
    for (int32_t pair = 0; pair < TilePairs; ++pair) {
        tops[pair] = ColumnTop[first + 2 * pair];
        highest = std::min(highest, tops[pair]);
        lowest = std::max(lowest, tops[pair]);
    }
    // Rows that only some pairs reach: pair by pair.
    for (int32_t row = highest; row < lowest; ++row)
        for (int32_t pair = 0; pair < TilePairs; ++pair)
            if (row >= tops[pair]) {
                const uint16_t pixel = tile.Pixels[pair >> 1][row][pair & 1];
                const uint8_t code = tile.Codes[pair >> 1][row][pair & 1];
                FrameBuffer[row][first + 2 * pair] = pixel;
                FrameBuffer[row][first + 2 * pair + 1] = pixel;
                DepthBuffer[row][first + 2 * pair] = code;
                DepthBuffer[row][first + 2 * pair + 1] = code;
            }
    int32_t row = lowest;
#if defined(__SSE2__)
    for (; row + 8 <= FrameHeight; row += 8)
        CopyEightRows(tile, first, row);
#endif
    for (; row < FrameHeight; ++row)
        for (int32_t quad = 0; quad < TileQuads; ++quad)
            CopyQuadRow(tile, quad, row, &FrameBuffer[row][first + 4 * quad],
                        &DepthBuffer[row][first + 4 * quad]);
}

} // namespace mirt
