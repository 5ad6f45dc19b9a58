// The status text around the frame: a small bitmap font compiled in, where the text goes in the
// window, and the click marker. No SDL here; the window draws the rectangles these give.
//
// The font is our own 5 x 9 cell glyphs (7 rows above the baseline, 2 below), drawn with whole
// drawable pixels per font pixel, so it is sharp at every scale and the same in every build.
#pragma once

#include <cstdint>

#include "platform/WindowView.h"

namespace mirt {

constexpr int GlyphColumns = 5;
constexpr int GlyphRows = 9;
constexpr int CellWidth = 6;   // a glyph and one column of space
constexpr int CellHeight = 11; // a glyph and two rows of space
// The band below the frame in the window as designed: 480 - 380 rows.
constexpr int DesignBandHeight = 100;
// How long a click that removed a creature stays marked.
constexpr int MarkerMilliseconds = 400;
// The marker's square, in frame pixels, centred on the clicked pixel.
constexpr int MarkerSide = 17;

struct TPixelRect {
    int X = 0, Y = 0, W = 0, H = 0;
};

// The bits of one row (0 at the top) of a character's glyph, bit 4 the leftmost column; 0 for
// a space or a character the font lacks.
uint8_t GlyphRow(char c, int row);

// Where the status goes: in the band below the frame while the window leaves room for it,
// else (fullscreen, or a window too small) in a box over the top-left corner.
struct TStatusPlace {
    bool Band = true;
    int Left = 0, Top = 0; // the first line's top-left corner, in drawable pixels
    int Pixel = 1;         // drawable pixels per font pixel
    TPixelRect Box;        // the overlay's backing box; empty in the band
};

TStatusPlace PlaceStatus(const TFrameView& view, int drawableWidth, int drawableHeight,
                         bool fullscreen, int columns, int lines);

// The runs of lit pixels of `text` with its top-left corner at (left, top), `pixel` drawable
// pixels per font pixel, into out[0..capacity); returns how many (the rest of the text is left
// out when they do not fit).
int TextRects(const char* text, int left, int top, int pixel, TPixelRect* out, int capacity);

// The four sides of the marker around frame pixel (frameX, frameY), in drawable pixels.
void MarkerRects(const TFrameView& view, int frameX, int frameY, TPixelRect (&out)[4]);

} // namespace mirt
