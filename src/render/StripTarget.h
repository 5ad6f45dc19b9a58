// Where a terrain strip is cast: the world's exact frame, or a frame of another shape.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/TerrainPasses.h"
#include "world/World.h"

namespace mirt {

// A frame of any shape (FrameShape.h): its buffers, row length and horizon row, and the column
// state of its columns. The renderer of shaped frames (ShapedFrame.cpp) owns the buffers, sized
// for its shape; they hold Height rows of Stride entries each, row 0 at the top.
struct TShapedTarget {
    uint16_t* Pixels;
    uint8_t* Codes;   // depth codes, as DepthBuffer's
    int32_t* Tops;    // as ColumnTop, one per column
    uint8_t* Colours; // as ColumnColor
    int32_t* Fogs;    // as ColumnFog
    int32_t Stride;   // = Width
    int32_t Height;
    int32_t Horizon;
    int32_t Detail;  // 1..4: the frame's columns and rows per exact frame column and row
    int32_t Central; // the column that shows the exact frame's column 0 (< 0: cut off)
    double Scale;    // the projection scale in the frame's pixels
    static constexpr int32_t Spread = 1; // columns per buffer entry

    uint16_t* PixelsAt(int32_t row, int32_t column) const {
        return Pixels + static_cast<ptrdiff_t>(row) * Stride + column;
    }
    uint8_t* CodesAt(int32_t row, int32_t column) const {
        return Codes + static_cast<ptrdiff_t>(row) * Stride + column;
    }
};

// The world's own 640 x 380 frame, every value known when compiling, so that its casts stay
// exactly what they were before frames of other shapes existed.
struct TExactTarget {
    static constexpr int32_t* Tops = ColumnTop;
    static constexpr uint8_t* Colours = ColumnColor;
    static constexpr int32_t* Fogs = ColumnFog;
    static constexpr int32_t Stride = FrameWidth;
    static constexpr int32_t Horizon = HorizonRow;
    static constexpr int32_t Spread = 1;

    static uint16_t* PixelsAt(int32_t row, int32_t column) { return &FrameBuffer[row][column]; }
    static uint8_t* CodesAt(int32_t row, int32_t column) { return &DepthBuffer[row][column]; }
};

// The exact frame's strips of one block of columns drawn into a small buffer of the thread's
// first, and copied into the frame when the block is done (StripTile.h). A strip writes the same
// value across its columns, and the narrowest strips are two columns wide, so an entry stands for
// a pair of columns. The buffer is column-major in quads of four columns (one near strip): a
// quad's rows follow one another, each holding its two pairs. A strip's fill then walks a few
// kilobytes in order instead of a frame row apart, and the whole block stays in the nearest cache.
constexpr int32_t TileQuads = TerrainBlockColumns / 4;
struct TStripTile {
    uint16_t Pixels[TileQuads][FrameHeight][2];
    uint8_t Codes[TileQuads][FrameHeight][2];
};

struct TTileTarget {
    static constexpr int32_t* Tops = ColumnTop;
    static constexpr uint8_t* Colours = ColumnColor;
    static constexpr int32_t* Fogs = ColumnFog;
    static constexpr int32_t Stride = 2;
    static constexpr int32_t Horizon = HorizonRow;
    static constexpr int32_t Spread = 2;
    TStripTile* Tile;
    int32_t First; // the frame column of the block's first column

    // One strip's part of the tile, from the strip's first column on: its row 0 entries.
    struct TStrip {
        static constexpr int32_t Stride = 2;
        static constexpr int32_t Spread = 2;
        uint16_t* Pixels;
        uint8_t* Codes;
        uint16_t* PixelsAt(int32_t row, int32_t) const { return Pixels + row * Stride; }
        uint8_t* CodesAt(int32_t row, int32_t) const { return Codes + row * Stride; }
    };
    TStrip Strip(int32_t column) const {
        const int32_t c = column - First;
        return {&Tile->Pixels[c >> 2][0][(c >> 1) & 1], &Tile->Codes[c >> 2][0][(c >> 1) & 1]};
    }
};

} // namespace mirt
