// Projecting and drawing the billboard sprites.
#include "render/Sprites.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "render/RoundHalfEven.h"
#include "render/StripTarget.h"
#include "terrain/Samplers.h"
#include "world/ExactMath.h"
#include "world/World.h"

namespace mirt {

namespace {

constexpr double NearLimit = 0.0015;
// Marks a sprite that was not projected. DrawSprite's test is <=, which also drops real places
// this far left; that loses nothing, since a sprite of at most LargestDrawn columns centred there
// ends well left of column 0.
constexpr int32_t BehindCamera = -1000;
constexpr int32_t SmallestDrawn = 2;
constexpr int32_t LargestDrawn = FrameHeight;
// Image steps divide this by the drawn size, so the last drawn pixel reads (size - 1) / size of
// the way to it and rounding cannot run past the image.
constexpr float LastImagePixel = SpriteImageSize - 1;

} // namespace

void ProjectSprite(TSprite& sprite) {
    const double heading = CameraHeading;
    const double cosH = ExactCos(heading);
    const double sinH = ExactSin(heading);
    const float dx = static_cast<float>(static_cast<double>(sprite.X) - CameraX);
    const float dy = static_cast<float>(static_cast<double>(sprite.Y) - CameraY);
    // Turns the map offset into distance along the heading and distance to the right of it. With
    // heading 0, dx = 2 and dy = -1 give depth 2 and side 1, which lands right of the centre
    // column.
    const float depth = static_cast<float>(cosH * dx + sinH * dy);
    const float side = static_cast<float>(sinH * dx - cosH * dy);
    // Also keeps the division below from meeting a zero or negative depth.
    if (depth < NearLimit) {
        sprite.ScreenX = BehindCamera;
        return;
    }
    const float scale = static_cast<float>(static_cast<double>(ProjectionScale) / depth);
    sprite.ScreenX = RoundHalfEven(static_cast<double>(side) * scale + (FrameWidth / 2));
    // Rows grow downwards, so a sprite lower than the camera lands below HorizonRow.
    sprite.ScreenY = RoundHalfEven((static_cast<double>(CameraZ) - sprite.Z) * scale +
                                   static_cast<double>(HorizonRow));
    sprite.ScreenSize = RoundHalfEven(static_cast<double>(scale) * sprite.Size);
    const float* distances = DistanceTable[0];
    // The first sample farther than the sprite gives the code, and nearer means larger: sample 10
    // gives 245. The drawing code gets the sample back as 255 - Depth.
    for (int32_t i = 0; i < DistanceSamples; ++i) {
        if (distances[i] > depth) {
            sprite.Depth = static_cast<uint8_t>(255 - i);
            break;
        }
    }
}

void DrawSprite(TSprite& sprite) {
    ProjectSprite(sprite);
    if (sprite.Image == nullptr || sprite.ScreenX <= BehindCamera)
        return;
    const int32_t size = sprite.ScreenSize;
    // Sizes out of range are skipped, not clamped, and size is therefore never zero in the
    // division below.
    if (size < SmallestDrawn || size > LargestDrawn)
        return;
    const int32_t half = size / 2;
    const int32_t left = sprite.ScreenX - half;
    const int32_t top = sprite.ScreenY - half;
    const float step = static_cast<float>(static_cast<double>(LastImagePixel) / size);

    int32_t x0 = left;
    float u0 = 0.0f;
    if (left < 0) {
        // With left = -3 drawing starts in column 0, three image steps in.
        u0 = static_cast<float>(static_cast<double>(-left) * step);
        x0 = 0;
    }
    if (x0 >= FrameWidth)
        return;
    int32_t x1 = left + size - 1;
    if (x1 > FrameWidth - 1)
        x1 = FrameWidth - 1;
    if (x1 < 0)
        return;
    // Rows above the frame are skipped without stepping v, so v starts past them.
    float v = top > 0 ? 0.0f : static_cast<float>(static_cast<double>(-top) * step);

    const uint8_t depth = sprite.Depth;
    // Fog is taken at the distance of the terrain sample behind the depth code, not at the
    // sprite's own distance.
    const int32_t fog = FogLevel(DistanceTable[0][255 - depth], sprite.Z);
    const uint16_t* fogged = FogTable[fog];
    int32_t y = top < 0 ? 0 : top;
    const int32_t bottom = top + size - 1 < FrameHeight - 1 ? top + size - 1 : FrameHeight - 1;
    for (; y <= bottom; ++y) {
        const uint16_t* texels = sprite.Image->Pixels[RoundHalfEven(v)];
        uint16_t* out = FrameBuffer[y];
        uint8_t* codes = DepthBuffer[y];
        float u = u0;
        for (int32_t x = x0; x <= x1; ++x) {
            const uint16_t c = texels[RoundHalfEven(u)];
            // Colour 0 is transparent. On equal codes the pixel already there stays, and the code
            // written here makes later sprites test against this one.
            if (c != 0 && depth > codes[x]) {
                out[x] = fog == 0 ? c : fogged[c];
                codes[x] = depth;
            }
            u += step;
        }
        v += step;
    }
}

// Returns false when there is nothing to draw, and place must then not be used. The caller's
// columns needs room for the clipped width, at most target.Stride entries, and must live as long
// as place, which keeps the pointer.
bool PlaceShapedSprite(TSprite& sprite, const TShapedTarget& target, TShapedSprite& place,
                       uint8_t* columns) {
    ProjectSprite(sprite);
    if (sprite.Image == nullptr || sprite.ScreenX <= BehindCamera)
        return false;
    if (sprite.ScreenSize < SmallestDrawn || sprite.ScreenSize > LargestDrawn)
        return false; // drawn at every detail exactly when the exact frame draws it
    // ProjectSprite's steps again, the place and size then scaled by the detail.
    const double heading = CameraHeading;
    // The projection is repeated because scaling the rounded ScreenX would lose the finer
    // position: column 100.4 at detail 2 is 201, while 100 doubled is 200.
    const float dx = static_cast<float>(static_cast<double>(sprite.X) - CameraX);
    const float dy = static_cast<float>(static_cast<double>(sprite.Y) - CameraY);
    const double cosH = ExactCos(heading);
    const double sinH = ExactSin(heading);
    const float depthAlong = static_cast<float>(cosH * dx + sinH * dy);
    const float side = static_cast<float>(sinH * dx - cosH * dy);
    const float scale = static_cast<float>(static_cast<double>(ProjectionScale) / depthAlong);
    const int32_t n = target.Detail;
    // Central is added after rounding, because an odd shift added before it would turn halves the
    // other way: 2.5 rounds to 2, but 3.5 to 4.
    const int32_t screenX =
        RoundHalfEven(static_cast<double>(side) * scale * n + (FrameWidth / 2) * n) +
        target.Central;
    const int32_t screenY = RoundHalfEven((static_cast<double>(CameraZ) - sprite.Z) * scale * n +
                                          static_cast<double>(HorizonRow * n));
    const int32_t size = RoundHalfEven(static_cast<double>(scale) * sprite.Size * n);
    const int32_t left = screenX - size / 2;
    const int32_t right = left + size - 1;
    const float step = static_cast<float>(static_cast<double>(LastImagePixel) / size);
    place.First = left > 0 ? left : 0;
    place.Last = right < target.Stride - 1 ? right : target.Stride - 1;
    if (place.First > place.Last)
        return false;
    // The picture column steps through each side of the central frame's left edge apart, from
    // where the sprite enters that side.
    const auto stepColumns = [&](int32_t from, int32_t to) {
        const int32_t first = left > from ? left : from;
        const int32_t last = right < to ? right : to;
        // A sprite entering from further left starts at a product, as u0 does in DrawSprite, not
        // at a running sum whose float rounding would differ. With left = 90 and a central edge at
        // 100, the central side starts at 10 * step.
        float u =
            first > left ? static_cast<float>(static_cast<double>(first - left) * step) : 0.0f;
        for (int32_t x = first; x <= last; ++x) {
            columns[x - place.First] = static_cast<uint8_t>(RoundHalfEven(u));
            u += step;
        }
    };
    // When Central is zero or negative the left side is empty and the second call covers the whole
    // width.
    const int32_t central = target.Central > 0 ? target.Central : 0;
    stepColumns(0, central - 1);
    stepColumns(central, target.Stride - 1);
    const int32_t fog = FogLevel(DistanceTable[0][255 - sprite.Depth], sprite.Z);
    place.Image = sprite.Image;
    // Null stands for fog level 0 and selects the drawing loop without the fog lookup.
    place.Fogged = fog == 0 ? nullptr : FogTable[fog];
    place.Top = screenY - size / 2;
    place.Size = size;
    place.Step = step;
    place.Depth = sprite.Depth;
    place.Columns = columns;
    return true;
}

namespace {

// The fog choice is a template argument, so the pixel loop does not test it. first and last must
// lie within place.First to place.Last, the only columns that have a picture column.
template <bool Fogless>
void DrawShapedSpriteRows(const TShapedSprite& place, const TShapedTarget& target, int32_t first,
                          int32_t last) {
    const int32_t top = place.Top;
    const float step = place.Step;
    // v depends only on the place, so separate blocks of columns pick the same image rows.
    float v = top > 0 ? 0.0f : static_cast<float>(static_cast<double>(-top) * step);
    const uint8_t depth = place.Depth;
    // Shifted so that the frame's column number indexes it directly.
    const uint8_t* columns = place.Columns - place.First;
    int32_t y = top < 0 ? 0 : top;
    const int32_t bottom =
        top + place.Size - 1 < target.Height - 1 ? top + place.Size - 1 : target.Height - 1;
    for (; y <= bottom; ++y) {
        const uint16_t* texels = place.Image->Pixels[RoundHalfEven(v)];
        uint16_t* out = target.PixelsAt(y, 0);
        uint8_t* codes = target.CodesAt(y, 0);
        for (int32_t x = first; x <= last; ++x) {
            const uint16_t c = texels[columns[x]];
            if (c != 0 && depth > codes[x]) {
                out[x] = Fogless ? c : place.Fogged[c];
                codes[x] = depth;
            }
        }
        v += step;
    }
}

} // namespace

// Draws the part of the sprite in columns x0 to x1 - 1: a place from 90 to 120 and a block of 100
// to 110 give 100 to 109. The place is only read, so blocks can share it.
void DrawShapedSpriteColumns(const TShapedSprite& place, const TShapedTarget& target, int32_t x0,
                             int32_t x1) {
    const int32_t first = place.First > x0 ? place.First : x0;
    const int32_t last = place.Last < x1 - 1 ? place.Last : x1 - 1;
    if (first > last)
        return;
    if (place.Fogged == nullptr)
        DrawShapedSpriteRows<true>(place, target, first, last);
    else
        DrawShapedSpriteRows<false>(place, target, first, last);
}

} // namespace mirt
