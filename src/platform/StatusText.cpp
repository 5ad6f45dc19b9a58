// The compiled-in font, the placing of the status and the marker's outline.
#include "platform/StatusText.h"

#include <algorithm>

namespace mirt {

namespace {

// Turns status text and a click marker into lists of filled rectangles in drawable pixels; nothing
// is drawn here and no state is kept between calls. PlaceStatus chooses where the text goes and
// how many drawable pixels one font pixel takes, and its Left, Top and Pixel are in the form
// TextRects takes as left, top and pixel. TextRects then reads each character through GlyphRow,
// which looks up bit rows in the constant table, and merges neighbouring lit columns into one
// rectangle. MarkerRects is independent of the text and works only from the frame's view.
struct TGlyph {
    char Code;
    uint8_t Rows[GlyphRows]; // bit 4 is the leftmost column
};

// Letters, digits and the punctuation the status uses; sorted by code.
constexpr TGlyph Glyphs[] = {
    {'!', {0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00000, 0b00100, 0b00000, 0b00000}},
    {'\'', {0b00100, 0b00100, 0b01000, 0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b00000}},
    {'(', {0b00010, 0b00100, 0b01000, 0b01000, 0b01000, 0b00100, 0b00010, 0b00000, 0b00000}},
    {')', {0b01000, 0b00100, 0b00010, 0b00010, 0b00010, 0b00100, 0b01000, 0b00000, 0b00000}},
    {',', {0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b01100, 0b00100, 0b01000}},
    {'-', {0b00000, 0b00000, 0b00000, 0b01110, 0b00000, 0b00000, 0b00000, 0b00000, 0b00000}},
    {'.', {0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b01100, 0b00000, 0b00000}},
    {'/', {0b00001, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b10000, 0b00000, 0b00000}},
    {'0', {0b01110, 0b10001, 0b10011, 0b10101, 0b11001, 0b10001, 0b01110, 0b00000, 0b00000}},
    {'1', {0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110, 0b00000, 0b00000}},
    {'2', {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b01000, 0b11111, 0b00000, 0b00000}},
    {'3', {0b11111, 0b00010, 0b00100, 0b00010, 0b00001, 0b10001, 0b01110, 0b00000, 0b00000}},
    {'4', {0b00010, 0b00110, 0b01010, 0b10010, 0b11111, 0b00010, 0b00010, 0b00000, 0b00000}},
    {'5', {0b11111, 0b10000, 0b11110, 0b00001, 0b00001, 0b10001, 0b01110, 0b00000, 0b00000}},
    {'6', {0b00110, 0b01000, 0b10000, 0b11110, 0b10001, 0b10001, 0b01110, 0b00000, 0b00000}},
    {'7', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b01000, 0b01000, 0b00000, 0b00000}},
    {'8', {0b01110, 0b10001, 0b10001, 0b01110, 0b10001, 0b10001, 0b01110, 0b00000, 0b00000}},
    {'9', {0b01110, 0b10001, 0b10001, 0b01111, 0b00001, 0b00010, 0b01100, 0b00000, 0b00000}},
    {':', {0b00000, 0b01100, 0b01100, 0b00000, 0b01100, 0b01100, 0b00000, 0b00000, 0b00000}},
    {'A', {0b01110, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001, 0b00000, 0b00000}},
    {'B', {0b11110, 0b10001, 0b10001, 0b11110, 0b10001, 0b10001, 0b11110, 0b00000, 0b00000}},
    {'C', {0b01110, 0b10001, 0b10000, 0b10000, 0b10000, 0b10001, 0b01110, 0b00000, 0b00000}},
    {'D', {0b11110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b11110, 0b00000, 0b00000}},
    {'E', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b11111, 0b00000, 0b00000}},
    {'F', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b10000, 0b00000, 0b00000}},
    {'G', {0b01110, 0b10001, 0b10000, 0b10111, 0b10001, 0b10001, 0b01111, 0b00000, 0b00000}},
    {'H', {0b10001, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001, 0b00000, 0b00000}},
    {'I', {0b01110, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110, 0b00000, 0b00000}},
    {'J', {0b00111, 0b00010, 0b00010, 0b00010, 0b00010, 0b10010, 0b01100, 0b00000, 0b00000}},
    {'K', {0b10001, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010, 0b10001, 0b00000, 0b00000}},
    {'L', {0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b11111, 0b00000, 0b00000}},
    {'M', {0b10001, 0b11011, 0b10101, 0b10101, 0b10001, 0b10001, 0b10001, 0b00000, 0b00000}},
    {'N', {0b10001, 0b10001, 0b11001, 0b10101, 0b10011, 0b10001, 0b10001, 0b00000, 0b00000}},
    {'O', {0b01110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110, 0b00000, 0b00000}},
    {'P', {0b11110, 0b10001, 0b10001, 0b11110, 0b10000, 0b10000, 0b10000, 0b00000, 0b00000}},
    {'Q', {0b01110, 0b10001, 0b10001, 0b10001, 0b10101, 0b10010, 0b01101, 0b00000, 0b00000}},
    {'R', {0b11110, 0b10001, 0b10001, 0b11110, 0b10100, 0b10010, 0b10001, 0b00000, 0b00000}},
    {'S', {0b01111, 0b10000, 0b10000, 0b01110, 0b00001, 0b00001, 0b11110, 0b00000, 0b00000}},
    {'T', {0b11111, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00000, 0b00000}},
    {'U', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110, 0b00000, 0b00000}},
    {'V', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100, 0b00000, 0b00000}},
    {'W', {0b10001, 0b10001, 0b10001, 0b10101, 0b10101, 0b10101, 0b01010, 0b00000, 0b00000}},
    {'X', {0b10001, 0b10001, 0b01010, 0b00100, 0b01010, 0b10001, 0b10001, 0b00000, 0b00000}},
    {'Y', {0b10001, 0b10001, 0b01010, 0b00100, 0b00100, 0b00100, 0b00100, 0b00000, 0b00000}},
    {'Z', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b11111, 0b00000, 0b00000}},
    {'a', {0b00000, 0b00000, 0b01110, 0b00001, 0b01111, 0b10001, 0b01111, 0b00000, 0b00000}},
    {'b', {0b10000, 0b10000, 0b10110, 0b11001, 0b10001, 0b10001, 0b11110, 0b00000, 0b00000}},
    {'c', {0b00000, 0b00000, 0b01110, 0b10000, 0b10000, 0b10001, 0b01110, 0b00000, 0b00000}},
    {'d', {0b00001, 0b00001, 0b01101, 0b10011, 0b10001, 0b10001, 0b01111, 0b00000, 0b00000}},
    {'e', {0b00000, 0b00000, 0b01110, 0b10001, 0b11111, 0b10000, 0b01110, 0b00000, 0b00000}},
    {'f', {0b00110, 0b01001, 0b01000, 0b11100, 0b01000, 0b01000, 0b01000, 0b00000, 0b00000}},
    {'g', {0b00000, 0b00000, 0b01111, 0b10001, 0b10001, 0b10001, 0b01111, 0b00001, 0b01110}},
    {'h', {0b10000, 0b10000, 0b10110, 0b11001, 0b10001, 0b10001, 0b10001, 0b00000, 0b00000}},
    {'i', {0b00100, 0b00000, 0b01100, 0b00100, 0b00100, 0b00100, 0b01110, 0b00000, 0b00000}},
    {'j', {0b00010, 0b00000, 0b00110, 0b00010, 0b00010, 0b00010, 0b00010, 0b10010, 0b01100}},
    {'k', {0b10000, 0b10000, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010, 0b00000, 0b00000}},
    {'l', {0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110, 0b00000, 0b00000}},
    {'m', {0b00000, 0b00000, 0b11010, 0b10101, 0b10101, 0b10001, 0b10001, 0b00000, 0b00000}},
    {'n', {0b00000, 0b00000, 0b10110, 0b11001, 0b10001, 0b10001, 0b10001, 0b00000, 0b00000}},
    {'o', {0b00000, 0b00000, 0b01110, 0b10001, 0b10001, 0b10001, 0b01110, 0b00000, 0b00000}},
    {'p', {0b00000, 0b00000, 0b11110, 0b10001, 0b10001, 0b10001, 0b11110, 0b10000, 0b10000}},
    {'q', {0b00000, 0b00000, 0b01111, 0b10001, 0b10001, 0b10001, 0b01111, 0b00001, 0b00001}},
    {'r', {0b00000, 0b00000, 0b10110, 0b11001, 0b10000, 0b10000, 0b10000, 0b00000, 0b00000}},
    {'s', {0b00000, 0b00000, 0b01111, 0b10000, 0b01110, 0b00001, 0b11110, 0b00000, 0b00000}},
    {'t', {0b01000, 0b01000, 0b11100, 0b01000, 0b01000, 0b01001, 0b00110, 0b00000, 0b00000}},
    {'u', {0b00000, 0b00000, 0b10001, 0b10001, 0b10001, 0b10011, 0b01101, 0b00000, 0b00000}},
    {'v', {0b00000, 0b00000, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100, 0b00000, 0b00000}},
    {'w', {0b00000, 0b00000, 0b10001, 0b10001, 0b10101, 0b10101, 0b01010, 0b00000, 0b00000}},
    {'x', {0b00000, 0b00000, 0b10001, 0b01010, 0b00100, 0b01010, 0b10001, 0b00000, 0b00000}},
    {'y', {0b00000, 0b00000, 0b10001, 0b10001, 0b10001, 0b10001, 0b01111, 0b00001, 0b01110}},
    {'z', {0b00000, 0b00000, 0b11111, 0b00010, 0b00100, 0b01000, 0b11111, 0b00000, 0b00000}},
};

} // namespace

// Gives one row of a character's bitmap, with bit 4 as the leftmost column: row 0 of 'T' is
// 0b11111 and row 1 is 0b00100. Upper and lower case have separate entries, so the case of the
// text matters.
uint8_t GlyphRow(char c, int row) {
    // Keeps the index inside Rows; a row outside the glyph reads as blank.
    if (row < 0 || row >= GlyphRows)
        return 0;
    // A linear scan that stops at the first match, so the lookup itself does not depend on the
    // table's order.
    for (const TGlyph& glyph : Glyphs)
        if (glyph.Code == c)
            return glyph.Rows[row];
    // A character without an entry, the space among them, has no lit bits. TextRects still
    // advances a cell for it, so it shows as a gap.
    return 0;
}

// Tries the band below the frame first and falls back to a boxed place in the top left corner. The
// size needed is worked out from columns and lines alone, so columns has to cover the longest line
// that will be drawn.
TStatusPlace PlaceStatus(const TFrameView& view, int drawableWidth, int drawableHeight,
                         bool fullscreen, int columns, int lines) {
    TStatusPlace place;
    const int s = view.Scale;
    // In the band the text is twice the frame's pixels; it fills the band as designed about
    // half, centred in it.
    const int bandTop = view.Top + ShownHeight(view);
    // Zero or negative when the frame reaches or passes the bottom of the drawable.
    const int bandHeight = drawableHeight - bandTop;
    const int pixel = 2 * s;
    const int height = lines * CellHeight * pixel;
    // The two extra columns are a cell of room on either side of the text; the left one is the
    // offset added to Left below.
    const int width = (columns + 2) * CellWidth * pixel;
    // The spare 2 * s leaves at least s drawable pixels above and below the text when it is
    // centred in the band's real height. In fullscreen the band is not used, however much room it
    // has.
    if (!fullscreen && bandHeight >= height + 2 * s && width <= drawableWidth) {
        place.Left = view.Left + CellWidth * pixel;
        // Centres within the designed height at most, so in a band taller than designed the text
        // stays near the frame instead of sinking with the extra space.
        place.Top = bandTop + (std::min(bandHeight, DesignBandHeight * s) - height) / 2;
        place.Pixel = pixel;
        return place;
    }
    place.Band = false;
    // The corner text is half the size of the band's, and at least one drawable pixel per font
    // pixel so that its rectangles are not empty.
    place.Pixel = std::max(1, s);
    // Both grow with the font pixel. At scale 2, Pixel is 2, margin 8 and padding 6, so the box
    // starts at 8, 8 and the text at 14, 14.
    const int margin = 4 * place.Pixel, padding = 3 * place.Pixel;
    place.Box = {margin, margin, columns * CellWidth * place.Pixel + 2 * padding,
                 lines * CellHeight * place.Pixel + 2 * padding};
    place.Left = margin + padding;
    place.Top = margin + padding;
    return place;
}

// Writes the rectangles of one line of text to out and returns how many were written. The text
// must end in a null character; a line break in it is not acted on, so each line needs its own
// call with its own top.
int TextRects(const char* text, int left, int top, int pixel, TPixelRect* out, int capacity) {
    int count = 0;
    for (int i = 0; text[i] != '\0'; ++i) {
        // Every character takes a full cell, so its place depends on its index alone.
        const int x0 = left + i * CellWidth * pixel;
        for (int row = 0; row < GlyphRows; ++row) {
            const uint8_t bits = GlyphRow(text[i], row);
            // One rectangle per run of lit columns.
            for (int column = 0; column < GlyphColumns;) {
                // 0x10 is bit 4, so column 0 tests the leftmost bit and column 4 the lowest.
                if ((bits & (0x10 >> column)) == 0) {
                    ++column;
                    continue;
                }
                // Finds the column just past the run. Row 2 of 'b', 0b10110, gives two rectangles:
                // column 0 with width 1, then columns 2 and 3 with end 4 and width 2, both times
                // pixel.
                int end = column;
                while (end < GlyphColumns && (bits & (0x10 >> end)) != 0)
                    ++end;
                // Checked before the write, so out is not overrun; when it is full the rest of the
                // text is dropped and the count equals capacity.
                if (count == capacity)
                    return count;
                out[count++] = {x0 + column * pixel, top + row * pixel, (end - column) * pixel,
                                pixel};
                // The bit at column was lit, so end is past it and the loop moves on.
                column = end;
            }
        }
    }
    return count;
}

// Builds a hollow square from four bars, each s thick, in the order top, bottom, left, right.
// Nothing is clipped, so near an edge of the drawable the bars may reach outside it, even to
// negative coordinates.
void MarkerRects(const TFrameView& view, int frameX, int frameY, TPixelRect (&out)[4]) {
    const int s = view.Scale;
    const int side = MarkerSide * s;
    // Centred on the pixel's drawable pixels, however many the detail and scale give it.
    int left = 0, top = 0, right = 0, bottom = 0;
    FrameToDrawable(view, frameX, frameY, left, top);
    // The next pixel diagonally starts where this one ends, which gives the right and bottom
    // edges.
    FrameToDrawable(view, frameX + 1, frameY + 1, right, bottom);
    // The midpoint less half the side. If the pixel spans 100 to 102 and side is 10, left becomes
    // 101 - 5 = 96; from here left and top are the square's corner, no longer the pixel's.
    left = (left + right) / 2 - side / 2;
    top = (top + bottom) / 2 - side / 2;
    out[0] = {left, top, side, s};
    // Taking off s keeps the bar inside the square: with side 10 and s 2 it covers rows 8 and 9
    // below top. The right bar does the same across.
    out[1] = {left, top + side - s, side, s};
    out[2] = {left, top, s, side};
    out[3] = {left + side - s, top, s, side};
}

} // namespace mirt
