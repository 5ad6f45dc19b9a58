// Drawing frames of other shapes: more detail, more or fewer columns; the exact frame on demand.
#include "render/ShapedFrame.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

#include "render/ColumnCaster.h"
#include "render/Frame.h"
#include "render/Sprites.h"
#include "render/StripTarget.h"
#include "render/TerrainWorkers.h"
#include "world/ExactMath.h"
#include "world/World.h"

namespace mirt {

namespace {

struct TPassPlan {
    int32_t Shift;      // strips are 1 << Shift columns wide
    int32_t StartIndex; // first sample index of every strip
};

// As the exact frame's passes (Frame.cpp): the pass change and the far end are distances and
// sample indices, the same along a ray at any detail.
constexpr TPassPlan Passes[] = {{2, 0}, {1, 40}};
constexpr int32_t PassCount = 2;
constexpr int32_t MostStrips = MaxFrameColumns >> 1;
constexpr float FarDistanceLimit = 100.0f;
constexpr int NearLimitIndex = 38;
constexpr int32_t BlockColumns = 32; // the last block of a frame may be 16 columns
static_assert(MaxFrameColumns % BlockColumns == 0);

// Everything a strip needs from the frame, worked out before the blocks start.
struct TShapedPlan {
    TShapedTarget Target;
    int32_t Width;
    float RayAngle[PassCount][MostStrips];
    float LinearAngle[PassCount][MostStrips];
    uint8_t DistanceRow[PassCount][MostStrips];
    float DistanceLimit[PassCount];
    float OriginX;
    float OriginY;
    const uint16_t* Sky; // SkyRows rows of SkyColumns
    int32_t SkyRows;
    int32_t SkyColumns;
    int32_t SkyStart; // the sky column shown in frame column 0
};

TFrameShape Shape;
TShapedPlan Plan;
// The buffers of the shaped frame and its column state, sized by SetFrameShape.
std::vector<uint16_t> Pixels;
std::vector<uint8_t> Codes;
std::vector<int32_t> Tops, Fogs;
std::vector<uint8_t> Colours;
// The angle of the ray through each column from the view direction (see RayOffsets in
// Frame.cpp, whose values the central columns repeat at detail 1).
std::vector<double> RayOffsets;
// The sky scaled up Detail times, smoothly; at detail 1 SkyImage itself is read.
std::vector<uint16_t> ScaledSky;
bool SkyStale = true;
// The view that the last shaped frame showed, and whether FrameBuffer and DepthBuffer still
// owe its exact frame.
TViewSnapshot PickView;
bool ExactOwed = false;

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
    const long double v = (((-2 * static_cast<long double>(heading)) / Pi) * 640 + 8000 * Pi) * n;
    if (!std::isfinite(v))
        return 0;
    long double offset = std::fmod(std::floor(v), 640.0L * n);
    if (offset < 0)
        offset += 640.0L * n;
    return static_cast<int>(offset);
}

// What the terrain left uncovered, after the block's strips: above each column's top, the sky
// down to its last row and the fog colour below it, with depth code 0. The strips fill every
// column from the bottom row up to its top without a gap, so the rows below the top are written
// once, not cleared first and written again: at high detail that halves what a frame writes.
void DrawBlockBackground(const TShapedPlan& plan, int32_t x0, int32_t x1) {
    const TShapedTarget& t = plan.Target;
    const int32_t n = x1 - x0;
    int32_t tops[BlockColumns];
    int32_t lowest = t.Height;
    int32_t highest = 0;
    for (int32_t i = 0; i < n; ++i) {
        tops[i] = t.Tops[x0 + i];
        lowest = std::min(lowest, tops[i]);
        highest = std::max(highest, tops[i]);
    }
    // Block column i shows sky column from + i, or i - first past the sky's right edge. Rows above
    // every top are written whole; those between keep what the strips drew below each top. The
    // rows are short: plain loops, which the compiler turns into a few vector steps, rather than
    // library calls.
    const int32_t from = (x0 + plan.SkyStart) % plan.SkyColumns;
    const int32_t first = std::min(n, plan.SkyColumns - from);
    for (int32_t r = 0; r < highest; ++r) {
        uint16_t* out = t.PixelsAt(r, x0);
        uint8_t* codes = t.CodesAt(r, x0);
        if (r < lowest) {
            if (r < plan.SkyRows) {
                const uint16_t* sky = plan.Sky + static_cast<ptrdiff_t>(r) * plan.SkyColumns;
                for (int32_t i = 0; i < first; ++i)
                    out[i] = sky[from + i];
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
        if (r < plan.SkyRows) {
            const uint16_t* sky = plan.Sky + static_cast<ptrdiff_t>(r) * plan.SkyColumns;
            for (int32_t i = 0; i < first; ++i)
                out[i] = r < tops[i] ? sky[from + i] : out[i];
            for (int32_t i = first; i < n; ++i)
                out[i] = r < tops[i] ? sky[i - first] : out[i];
        } else {
            for (int32_t i = 0; i < n; ++i)
                out[i] = r < tops[i] ? FogColor16 : out[i];
        }
        for (int32_t i = 0; i < n; ++i)
            codes[i] = r < tops[i] ? uint8_t{0} : codes[i];
    }
}

void CastShapedBlock(const void* context, int32_t block) {
    const TShapedPlan& plan = *static_cast<const TShapedPlan*>(context);
    const int32_t x0 = block * BlockColumns;
    const int32_t x1 = std::min(x0 + BlockColumns, plan.Width);
    std::fill(plan.Target.Tops + x0, plan.Target.Tops + x1, plan.Target.Height);
    for (int32_t p = 0; p < PassCount; ++p) {
        const TPassPlan& pass = Passes[p];
        for (int32_t k = x0 >> pass.Shift; k < x1 >> pass.Shift; ++k)
            CastShapedColumn(plan.Target, k << pass.Shift, DistanceTable[plan.DistanceRow[p][k]],
                             plan.OriginX, plan.OriginY, plan.RayAngle[p][k], pass.StartIndex,
                             plan.DistanceLimit[p], pass.Shift, plan.LinearAngle[p][k]);
    }
    DrawBlockBackground(plan, x0, x1);
}

// The strips' angles and distance rows. The central frame's strips take the exact frame's
// angles, LinearAngle a running float sum from central column 0 as there; the strips of the
// side columns continue the rays at the same steps across the frame, and their fish-eye angle
// follows their ray's angle, scaled by the field of view as it is at the central frame's edges:
// the terrain then stays in step with the sprites out to the sides, and the angle never
// reaches a right angle however wide the frame.
void PlanPass(int32_t p, const TPassPlan& pass) {
    const int32_t n = Shape.Detail;
    const int32_t central = Plan.Target.Central;
    const int32_t width = Plan.Width;
    const int32_t centralColumns = FrameWidth * n;
    const float angleStep =
        static_cast<float>(-static_cast<double>(1 << pass.Shift) * FieldOfView / (640.0 * n));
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
        const int32_t strip = c / (1 << pass.Shift); // exact: c is a multiple of 8
        Plan.DistanceRow[p][k] =
            static_cast<uint8_t>(((strip % DistanceRows) + DistanceRows) % DistanceRows);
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
        RayOffsets = {};
        ScaledSky = {};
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
    RayOffsets.resize(width);
    const int32_t n = shape.Detail;
    for (int32_t x = 0; x < width; ++x) {
        const double c = x - shape.SideColumns;
        RayOffsets[x] = ExactAtan((320.0 * n - c) * 2.0 / (640.0 * n));
    }
    Plan.Target = {
        Pixels.data(), Codes.data(),   Tops.data(), Colours.data(),    Fogs.data(), width,
        height,        HorizonRow * n, n,           shape.SideColumns, 1.0};
    Plan.Width = width;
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

void DrawShapedBackgroundAndTerrain() {
    const int32_t n = Shape.Detail;
    if (SkyStale && n > 1)
        ScaleSky(n);
    SkyStale = false;
    Plan.Sky = n > 1 ? ScaledSky.data() : &SkyImage[0][0];
    Plan.SkyRows = SkyHeight * n;
    Plan.SkyColumns = SkyWidth * n;
    // Frame column x shows scaled sky column x - Central + SkyStart, wrapped.
    const int32_t start = SkyStart(CameraHeading, n) - Shape.SideColumns;
    Plan.SkyStart = ((start % Plan.SkyColumns) + Plan.SkyColumns) % Plan.SkyColumns;
    Plan.Target.Scale = static_cast<double>(ProjectionScale) * n;
    for (int32_t p = 0; p < PassCount; ++p)
        PlanPass(p, Passes[p]);
    Plan.DistanceLimit[0] = DistanceTable[0][NearLimitIndex];
    Plan.DistanceLimit[1] = FarDistanceLimit;
    Plan.OriginX = CameraX;
    Plan.OriginY = CameraY;
    RunTerrainBlocks(CastShapedBlock, &Plan, (Plan.Width + BlockColumns - 1) / BlockColumns);
}

void DrawShapedSprites() {
    for (TSprite& sprite : Sprites)
        if (sprite.Active)
            DrawShapedSprite(sprite, Plan.Target);
}

void RenderDrawnFrame() {
    if (Shape.IsDefault()) {
        RenderFrameBuffer();
        ExactOwed = false; // that frame is the exact one
        return;
    }
    DrawShapedBackgroundAndTerrain();
    DrawShapedSprites();
    TakeViewSnapshot(PickView);
    ExactOwed = true;
}

void RenderDrawnView(const TViewSnapshot& view) {
    if (Shape.IsDefault()) {
        RenderView(view);
        return;
    }
    LendView(view);
    ComputeProjectionScale();
    DrawShapedBackgroundAndTerrain();
    DrawShapedSprites();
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

void ClearDrawnFrame() {
    ExactOwed = false;
    std::fill(Pixels.begin(), Pixels.end(), uint16_t{0});
    std::fill(Codes.begin(), Codes.end(), uint8_t{0});
}

} // namespace mirt
