// Drawing frames of other shapes: more detail, more or fewer columns; the exact frame on demand.
#include "render/ShapedFrame.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <numbers>
#include <utility>
#include <vector>

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <emmintrin.h>
#define MIRT_STREAMED_SKY 1
#else
#define MIRT_STREAMED_SKY 0
#endif

#include "render/ColumnCaster.h"
#include "render/Frame.h"
#include "render/Sprites.h"
#include "render/StripTarget.h"
#include "render/TerrainPasses.h"
#include "render/TerrainWorkers.h"
#include "world/ExactMath.h"
#include "world/World.h"

namespace mirt {

namespace {

constexpr int32_t MostStrips = MaxFrameColumns >> 1;
constexpr int32_t BlockColumns = TerrainBlockColumns; // the last block of a frame may be 16 columns
static_assert(MaxFrameColumns % BlockColumns == 0);

// Everything a strip needs from the frame, worked out before the blocks start.
struct TShapedPlan {
    TShapedTarget Target;
    int32_t Width;
    float RayAngle[TerrainPassCount][MostStrips];
    float LinearAngle[TerrainPassCount][MostStrips];
    uint8_t DistanceRow[TerrainPassCount][MostStrips]; // the same for every frame of the shape
    TStripCommon Common;
    const uint16_t* Sky; // SkyRows rows of SkyColumns
    int32_t SkyRows;
    int32_t SkyColumns;
    int32_t SkyStart; // the sky column shown in frame column 0
    // Per column, the rows from row 0 that hold what the background pass would write there:
    // the last frame's background where it is this frame's too, else 0. Each block renews its own.
    int32_t* Kept;
    bool KeepBackground;               // Kept holds for this frame
    TShapedSprite Placed[SpriteSlots]; // the sprites drawn, in slot order
    int32_t SpriteCount;
};

// Storage that starts on a cache line. A block of 32 columns then writes one line of pixels
// per row, where a buffer at malloc's usual 16 bytes into a line has every block row straddle
// two, shared with the neighbouring blocks: twice the lines for a strip's fill to bring in,
// and lines written by two threads at once.
constexpr size_t CacheLine = 64;
template <class T>
struct TLineAllocator {
    using value_type = T;
    TLineAllocator() = default;
    template <class U>
    TLineAllocator(const TLineAllocator<U>&) {}
    T* allocate(size_t n) {
        return static_cast<T*>(::operator new (n * sizeof(T), std::align_val_t{CacheLine}));
    }
    void deallocate(T* p, size_t) { ::operator delete (p, std::align_val_t{CacheLine}); }
    template <class U>
    bool operator==(const TLineAllocator<U>&) const {
        return true;
    }
};
template <class T>
using TLineVector = std::vector<T, TLineAllocator<T>>;

TFrameShape Shape;
TShapedPlan Plan;
// The buffers of the shaped frame and its column state, sized by SetFrameShape.
TLineVector<uint16_t> Pixels;
TLineVector<uint8_t> Codes;
std::vector<int32_t> Tops, Fogs;
std::vector<uint8_t> Colours;
// The picture columns of the drawn sprites' columns, a frame's width for each.
std::vector<uint8_t> SpriteColumns;
// The angle of the ray through each column from the view direction (see RayOffsets in
// Frame.cpp, whose values the central columns repeat at detail 1).
std::vector<double> RayOffsets;
// The sky scaled up Detail times, smoothly; at detail 1 SkyImage itself is read.
std::vector<uint16_t> ScaledSky;
bool SkyStale = true;
// What the last frame's background showed, and per column how many rows from row 0 still hold
// it after that frame's sprites (0 when it is not known). While the view does not turn, the sky
// stands still and most of it is still in the frame: at high detail rewriting it would cost a
// good part of the frame in memory traffic alone.
struct TBackgroundKey {
    const uint16_t* Sky = nullptr;
    int32_t SkyStart = 0;
    uint16_t Fog = 0;
    bool operator==(const TBackgroundKey&) const = default;
};
TBackgroundKey LastBackground;
bool BackgroundKnown = false;
std::vector<int32_t> KeptRows;
// The view that the last shaped frame showed, and whether FrameBuffer and DepthBuffer still
// owe its exact frame.
TViewSnapshot PickView;
bool ExactOwed = false;
// A restart cleared the frame and nothing has been drawn since.
bool Cleared = false;

// One channel of RGB565 (shift and width), blended linearly.
uint16_t BlendPixels(uint16_t a, uint16_t b, uint16_t c, uint16_t d, double fx, double fy) {
    uint16_t out = 0;
    for (const auto& channel : {std::pair{11, 31}, std::pair{5, 63}, std::pair{0, 31}}) {
        const int shift = channel.first, mask = channel.second;
        const auto at = [&](uint16_t p) { return static_cast<double>((p >> shift) & mask); };
        const double top = at(a) + (at(b) - at(a)) * fx;
        const double bottom = at(c) + (at(d) - at(c)) * fx;
        const long v = std::lround(top + (bottom - top) * fy);
        out = static_cast<uint16_t>(out | (std::clamp<long>(v, 0, mask) << shift));
    }
    return out;
}

// The sky Detail times larger, each pixel blended from the four nearest of SkyImage (centre on
// centre); it wraps round sideways as the sky does and stops at its top and bottom rows.
void ScaleSky(int n) {
    const int rows = SkyHeight * n;
    const int columns = SkyWidth * n;
    ScaledSky.resize(static_cast<size_t>(rows) * columns);
    for (int y = 0; y < rows; ++y) {
        const double sy = std::clamp((y + 0.5) / n - 0.5, 0.0, SkyHeight - 1.0);
        const int y0 = static_cast<int>(sy);
        const int y1 = std::min(y0 + 1, SkyHeight - 1);
        for (int x = 0; x < columns; ++x) {
            const double sx = (x + 0.5) / n - 0.5;
            const double fx0 = std::floor(sx);
            const int x0 = (static_cast<int>(fx0) + SkyWidth) % SkyWidth;
            const int x1 = (x0 + 1) % SkyWidth;
            ScaledSky[static_cast<size_t>(y) * columns + x] =
                BlendPixels(SkyImage[y0][x0], SkyImage[y0][x1], SkyImage[y1][x0], SkyImage[y1][x1],
                            sx - fx0, sy - y0);
        }
    }
}

// The sky column of the Detail times larger sky shown in central column 0: SkyOffset in steps of
// a frame column, so that the sky turns as smoothly as the terrain.
int SkyStart(float heading, int n) {
    if (n == 1)
        return SkyOffset(heading);
    constexpr long double Pi = std::numbers::pi_v<long double>;
    const long double v =
        (((-2 * static_cast<long double>(heading)) / Pi) * FrameWidth + 8000 * Pi) * n;
    if (!std::isfinite(v))
        return 0;
    const long double columns = static_cast<long double>(SkyWidth) * n;
    long double offset = std::fmod(std::floor(v), columns);
    if (offset < 0)
        offset += columns;
    return static_cast<int>(offset);
}

// A whole row of a block's sky, one cache line (the buffers start on a line, and the caller
// checks that the rows do too), stored past the caches: a line written whole needs no read of
// what it held, and nothing of the frame reads it again but a sprite over it. A frame that turns
// writes some megabytes of sky at detail 3, and this saves reading them in first.
inline void StreamSkyLine(uint16_t* out, const uint16_t* sky) {
#if MIRT_STREAMED_SKY
    static_assert(BlockColumns * sizeof(uint16_t) == CacheLine);
    for (int32_t i = 0; i < BlockColumns; i += 8)
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(sky + i)));
#else
    std::copy(sky, sky + BlockColumns, out);
#endif
}

// Orders the streamed stores before whatever the block does next, so that the thread that waits
// for the frame's blocks sees them.
inline void FinishStreams() {
#if MIRT_STREAMED_SKY
    _mm_sfence();
#endif
}

// What the terrain left uncovered, after the block's strips: above each column's top, the sky
// down to its last row and the fog colour below it, with depth code 0. The strips fill every
// column from the bottom row up to its top without a gap, so the rows below the top are written
// once, not cleared first and written again: at high detail that halves what a frame writes.
// Rows that still hold the same background from the frame before are left as they are.
void DrawBlockBackground(const TShapedPlan& plan, int32_t x0, int32_t x1) {
    const TShapedTarget& t = plan.Target;
    const int32_t n = x1 - x0;
    // Column i is written from row from[i] down to tops[i] - 1. Rows from the last from[i] down
    // to the first top are written whole; rows above every column's range are left alone.
    int32_t tops[BlockColumns];
    int32_t from[BlockColumns];
    int32_t whole = 0, lowest = t.Height;
    int32_t start = t.Height, end = 0;
    for (int32_t i = 0; i < n; ++i) {
        tops[i] = t.Tops[x0 + i];
        from[i] = plan.KeepBackground ? std::min(plan.Kept[x0 + i], tops[i]) : 0;
        whole = std::max(whole, from[i]);
        lowest = std::min(lowest, tops[i]);
        if (from[i] < tops[i]) {
            start = std::min(start, from[i]);
            end = std::max(end, tops[i]);
        }
    }
    // Block column i shows sky column from + i, or i - first past the sky's right edge. The
    // rows are short: plain loops, which the compiler turns into a few vector steps, rather than
    // library calls.
    const int32_t skyFrom = (x0 + plan.SkyStart) % plan.SkyColumns;
    const int32_t first = std::min(n, plan.SkyColumns - skyFrom);
    const bool stream =
        MIRT_STREAMED_SKY && n == BlockColumns && first == n && t.Stride % BlockColumns == 0;
    for (int32_t r = start; r < end; ++r) {
        uint16_t* out = t.PixelsAt(r, x0);
        uint8_t* codes = t.CodesAt(r, x0);
        if (r >= whole && r < lowest) {
            if (r < plan.SkyRows) {
                const uint16_t* sky = plan.Sky + static_cast<ptrdiff_t>(r) * plan.SkyColumns;
                if (stream) {
                    StreamSkyLine(out, sky + skyFrom);
                    for (int32_t i = 0; i < n; ++i)
                        codes[i] = 0;
                    continue;
                }
                for (int32_t i = 0; i < first; ++i)
                    out[i] = sky[skyFrom + i];
                for (int32_t i = first; i < n; ++i)
                    out[i] = sky[i - first];
            } else {
                for (int32_t i = 0; i < n; ++i)
                    out[i] = FogColor16;
            }
            for (int32_t i = 0; i < n; ++i)
                codes[i] = 0;
            continue;
        }
        const auto drawn = [&](int32_t i) { return r >= from[i] && r < tops[i]; };
        bool any = false;
        for (int32_t i = 0; i < n; ++i)
            any |= drawn(i);
        if (!any)
            continue; // between two columns' ranges: a row left untouched costs no memory traffic
        if (r < plan.SkyRows) {
            const uint16_t* sky = plan.Sky + static_cast<ptrdiff_t>(r) * plan.SkyColumns;
            for (int32_t i = 0; i < first; ++i)
                out[i] = drawn(i) ? sky[skyFrom + i] : out[i];
            for (int32_t i = first; i < n; ++i)
                out[i] = drawn(i) ? sky[i - first] : out[i];
        } else {
            for (int32_t i = 0; i < n; ++i)
                out[i] = drawn(i) ? FogColor16 : out[i];
        }
        for (int32_t i = 0; i < n; ++i)
            codes[i] = drawn(i) ? uint8_t{0} : codes[i];
    }
    if (stream)
        FinishStreams();
    std::copy(tops, tops + n, plan.Kept + x0);
}

void CastShapedBlock(const void* context, int32_t block, int32_t) {
    const TShapedPlan& plan = *static_cast<const TShapedPlan*>(context);
    const int32_t x0 = block * BlockColumns;
    const int32_t x1 = std::min(x0 + BlockColumns, plan.Width);
    std::fill(plan.Target.Tops + x0, plan.Target.Tops + x1, plan.Target.Height);
    for (int32_t p = 0; p < TerrainPassCount; ++p) {
        const TTerrainPass& pass = TerrainPasses[p];
        for (int32_t k = x0 >> pass.Shift; k < x1 >> pass.Shift; ++k)
            CastShapedColumn(plan.Target, k << pass.Shift, DistanceTable[plan.DistanceRow[p][k]],
                             plan.Common.OriginX, plan.Common.OriginY, plan.RayAngle[p][k],
                             pass.StartIndex, plan.Common.DistanceLimit[p], pass.Shift,
                             plan.LinearAngle[p][k]);
    }
    DrawBlockBackground(plan, x0, x1);
    for (int32_t i = 0; i < plan.SpriteCount; ++i) {
        const TShapedSprite& sprite = plan.Placed[i];
        DrawShapedSpriteColumns(sprite, plan.Target, x0, x1);
        // The sprite may have drawn over the background from its top row down.
        const int32_t top = std::max(sprite.Top, 0);
        for (int32_t x = std::max(x0, sprite.First); x < std::min(x1, sprite.Last + 1); ++x)
            plan.Kept[x] = std::min(plan.Kept[x], top);
    }
}

// The sprites' places, in slot order, for the blocks to draw.
void PlaceSprites() {
    Plan.SpriteCount = 0;
    for (TSprite& sprite : Sprites) {
        uint8_t* columns =
            SpriteColumns.data() + static_cast<size_t>(Plan.SpriteCount) * Plan.Width;
        if (sprite.Active &&
            PlaceShapedSprite(sprite, Plan.Target, Plan.Placed[Plan.SpriteCount], columns))
            ++Plan.SpriteCount;
    }
}

// The strips' angles. The central frame's strips take the exact frame's angles, LinearAngle a
// running float sum from central column 0 as there; the strips of the side columns continue the
// rays at the same steps across the frame, and their fish-eye angle follows their ray's angle,
// scaled by the field of view as it is at the central frame's edges: the terrain then stays in
// step with the sprites out to the sides, and the angle never reaches a right angle however
// wide the frame.
void PlanPass(int32_t p, const TTerrainPass& pass) {
    const int32_t n = Shape.Detail;
    const int32_t central = Plan.Target.Central;
    const int32_t width = Plan.Width;
    const int32_t centralColumns = FrameWidth * n;
    const float angleStep = static_cast<float>(-static_cast<double>(1 << pass.Shift) * FieldOfView /
                                               (double{FrameWidth} * n));
    float linearAngle = static_cast<float>(FieldOfView / 2.0 + CameraHeading);
    for (int32_t c = 0; c < centralColumns; c += 1 << pass.Shift) {
        const int32_t x = c + central;
        if (x >= 0 && x < width)
            Plan.LinearAngle[p][x >> pass.Shift] = linearAngle;
        linearAngle = static_cast<float>(static_cast<double>(linearAngle) + angleStep);
    }
    const double sideScale = static_cast<double>(FieldOfView) / (std::numbers::pi / 2);
    for (int32_t x = 0; x < width; x += 1 << pass.Shift) {
        const int32_t k = x >> pass.Shift;
        const int32_t c = x - central;
        Plan.RayAngle[p][k] = static_cast<float>(CameraHeading + RayOffsets[x]);
        if (c < 0 || c >= centralColumns)
            Plan.LinearAngle[p][k] = static_cast<float>(CameraHeading + RayOffsets[x] * sideScale);
    }
}

// The distance row of every strip: the exact frame's rows from central column 0 on, continued
// to the sides.
void PlanDistanceRows() {
    for (int32_t p = 0; p < TerrainPassCount; ++p) {
        const int32_t shift = TerrainPasses[p].Shift;
        for (int32_t x = 0; x < Plan.Width; x += 1 << shift) {
            const int32_t strip =
                (x - Plan.Target.Central) / (1 << shift); // exact: a multiple of 8
            Plan.DistanceRow[p][x >> shift] =
                static_cast<uint8_t>(((strip % DistanceRows) + DistanceRows) % DistanceRows);
        }
    }
}

} // namespace

void SetFrameShape(const TFrameShape& shape) {
    if (shape == Shape && !Pixels.empty())
        return;
    // The exact frame owed is owed whatever the shape: drawn now, before the next frame of the
    // new shape (or of the default one, which draws into FrameBuffer itself) replaces the view.
    MakeExactFrame();
    Shape = shape;
    if (shape.IsDefault()) {
        // Nothing of the shaped frame is read again until another shape is set.
        Pixels = {};
        Codes = {};
        Tops = {};
        Fogs = {};
        Colours = {};
        SpriteColumns = {};
        RayOffsets = {};
        ScaledSky = {};
        KeptRows = {};
        BackgroundKnown = false;
        return;
    }
    const int32_t width = shape.Width();
    const int32_t height = shape.Height();
    const size_t area = static_cast<size_t>(width) * static_cast<size_t>(height);
    Pixels.assign(area, 0);
    Codes.assign(area, 0);
    Tops.assign(width, height);
    Fogs.assign(width, 0);
    Colours.assign(width, 0);
    KeptRows.assign(width, 0);
    BackgroundKnown = false;
    SpriteColumns.assign(static_cast<size_t>(SpriteSlots) * width, 0);
    RayOffsets.resize(width);
    const int32_t n = shape.Detail;
    for (int32_t x = 0; x < width; ++x) {
        const double c = x - shape.SideColumns;
        RayOffsets[x] = ExactAtan((FrameWidth / 2.0 * n - c) * 2.0 / (double{FrameWidth} * n));
    }
    Plan.Target = {
        Pixels.data(), Codes.data(),   Tops.data(), Colours.data(),    Fogs.data(), width,
        height,        HorizonRow * n, n,           shape.SideColumns, 1.0};
    Plan.Width = width;
    PlanDistanceRows();
    // Sized now, filled before the first frame, so that no frame allocates.
    ScaledSky.resize(n > 1 ? static_cast<size_t>(SkyHeight) * n * SkyWidth * n : 0);
    SkyStale = true;
}

const TFrameShape& DrawnFrameShape() {
    return Shape;
}

void FramePicturesChanged() {
    SkyStale = true;
}

const uint16_t* DrawnPixels() {
    return Shape.IsDefault() ? &FrameBuffer[0][0] : Pixels.data();
}

const uint8_t* DrawnCodes() {
    return Shape.IsDefault() ? &DepthBuffer[0][0] : Codes.data();
}

void DrawShapedFrame() {
    const int32_t n = Shape.Detail;
    if (SkyStale) {
        if (n > 1)
            ScaleSky(n);
        BackgroundKnown = false;
    }
    SkyStale = false;
    Plan.Sky = n > 1 ? ScaledSky.data() : &SkyImage[0][0];
    Plan.SkyRows = SkyHeight * n;
    Plan.SkyColumns = SkyWidth * n;
    // Frame column x shows scaled sky column x - Central + SkyStart, wrapped.
    const int32_t start = SkyStart(CameraHeading, n) - Shape.SideColumns;
    Plan.SkyStart = ((start % Plan.SkyColumns) + Plan.SkyColumns) % Plan.SkyColumns;
    const TBackgroundKey background{Plan.Sky, Plan.SkyStart, FogColor16};
    Plan.Kept = KeptRows.data();
    Plan.KeepBackground = BackgroundKnown && background == LastBackground;
    LastBackground = background;
    BackgroundKnown = true;
    Plan.Target.Scale = static_cast<double>(ProjectionScale) * n;
    for (int32_t p = 0; p < TerrainPassCount; ++p)
        PlanPass(p, TerrainPasses[p]);
    Plan.Common = PlanStripCommon();
    PlaceSprites();
    RunTerrainBlocks(CastShapedBlock, &Plan, (Plan.Width + BlockColumns - 1) / BlockColumns);
}

void RenderDrawnFrame() {
    Cleared = false;
    if (Shape.IsDefault()) {
        RenderFrameBuffer();
        ExactOwed = false; // that frame is the exact one
        return;
    }
    DrawShapedFrame();
    TakeViewSnapshot(PickView);
    ExactOwed = true;
}

void RenderDrawnView(const TViewSnapshot& view) {
    Cleared = false;
    if (Shape.IsDefault()) {
        RenderView(view);
        return;
    }
    LendView(view);
    ComputeProjectionScale();
    DrawShapedFrame();
    RestoreWorldView();
}

void MakeExactFrame() {
    if (!ExactOwed)
        return;
    RenderView(PickView);
    ExactOwed = false;
}

void OweExactFrame(const TViewSnapshot& view) {
    PickView = view;
    ExactOwed = true;
}

bool DrawnFrameCleared() {
    return Cleared;
}

void ClearDrawnFrame() {
    Cleared = true;
    ExactOwed = false;
    BackgroundKnown = false;
    std::fill(Pixels.begin(), Pixels.end(), uint16_t{0});
    std::fill(Codes.begin(), Codes.end(), uint8_t{0});
}

} // namespace mirt
