// Frame rendering: fog-colour clear, scrolled sky, near and far terrain passes, sprites.
#include "render/Frame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

#include "render/ColumnCaster.h"
#include "render/Sprites.h"
#include "render/StripTarget.h"
#include "render/StripTile.h"
#include "render/TerrainPasses.h"
#include "render/TerrainWorkers.h"
#include "world/ExactMath.h"
#include "world/World.h"

namespace mirt {

namespace {

constexpr int32_t MostStrips = FrameWidth >> 1;

// The terrain is cast in blocks of columns, each block near pass first, then far pass. A strip
// reads and writes only the buffers and the column state of its own columns, and the far pass of
// a column reads only what the near pass left in that column, so the blocks are independent and
// any order of them (or several at once) gives the same frame as the two passes in full.
// Small blocks share the work out evenly; the threads take them from opposite ends
// (TerrainWorkers.cpp), so neighbouring blocks on different threads, which share cache lines of
// DepthBuffer, are rare.
constexpr int32_t BlockColumns = TerrainBlockColumns;
constexpr int32_t TerrainBlocks = FrameWidth / BlockColumns;
static_assert(FrameWidth % BlockColumns == 0);

// Everything a strip needs from the frame, worked out before the blocks start.
struct TTerrainPlan {
    float RayAngle[TerrainPassCount][MostStrips];
    float LinearAngle[TerrainPassCount][MostStrips];
    TStripCommon Common;
    bool DrawsBackground; // each block draws its columns' background first
    int SkyOffset;
};

TTerrainPlan Plan; // the current frame's; written only before the blocks run

// The fog colour below the sky; the sky covers the rows above whole.
void ClearBelowSky() {
    static_assert(SkyWidth == FrameWidth && SkyHeight < FrameHeight);
    for (int x = 0; x < FrameWidth; ++x)
        FrameBuffer[SkyHeight][x] = FogColor16;
    for (int y = SkyHeight + 1; y < FrameHeight; ++y)
        std::memcpy(FrameBuffer[y], FrameBuffer[y - 1], sizeof FrameBuffer[y]);
}

void ResetColumnTops() {
    for (int32_t& top : ColumnTop)
        top = FrameHeight;
}

// The angle of the ray through column x from the view direction, in double as the strip angles
// add it: the same for every frame, so worked out once.
const std::array<double, FrameWidth>& RayOffsets() {
    static const std::array<double, FrameWidth> offsets = [] {
        std::array<double, FrameWidth> a;
        for (int x = 0; x < FrameWidth; ++x)
            a[x] = ExactAtan((FrameWidth / 2.0 - x) * 2.0 / double{FrameWidth});
        return a;
    }();
    return offsets;
}

// The strips' angles in strip order. LinearAngle is a running float sum, so it has to be summed
// in that order whatever order the strips are cast in.
void PlanPass(int32_t p, const TTerrainPass& pass) {
    const std::array<double, FrameWidth>& offsets = RayOffsets();
    const int strips = FrameWidth >> pass.Shift;
    const float angleStep = static_cast<float>(-static_cast<double>(1 << pass.Shift) * FieldOfView /
                                               double{FrameWidth});
    float linearAngle = static_cast<float>(FieldOfView / 2.0 + CameraHeading);
    for (int k = 0; k < strips; ++k) {
        const int x = k << pass.Shift;
        // Rays span +-45 degrees whatever the field of view; it acts through the scale.
        Plan.RayAngle[p][k] = static_cast<float>(CameraHeading + offsets[x]);
        Plan.LinearAngle[p][k] = linearAngle;
        linearAngle = static_cast<float>(static_cast<double>(linearAngle) + angleStep);
    }
}

// What BeginFrame draws, for columns x0..x0 + BlockColumns - 1 and rows 0..rows - 1 only.
void DrawBlockBackground(int32_t x0, int skyOffset, int32_t rows) {
    // Frame column x shows sky column x + skyOffset, less SkyWidth from column `wrap` on.
    const int32_t wrap = SkyWidth - skyOffset;
    const int32_t skyRows = std::min(rows, SkyHeight);
    if (x0 + BlockColumns <= wrap || x0 >= wrap) {
        const int32_t from = x0 < wrap ? x0 + skyOffset : x0 - wrap;
        for (int r = 0; r < skyRows; ++r)
            std::memcpy(&FrameBuffer[r][x0], &SkyImage[r][from], BlockColumns * sizeof(uint16_t));
    } else {
        const int32_t before = wrap - x0;
        for (int r = 0; r < skyRows; ++r) {
            std::memcpy(&FrameBuffer[r][x0], &SkyImage[r][x0 + skyOffset],
                        before * sizeof(uint16_t));
            std::memcpy(&FrameBuffer[r][wrap], SkyImage[r],
                        (BlockColumns - before) * sizeof(uint16_t));
        }
    }
    uint16_t fog[BlockColumns];
    std::fill_n(fog, BlockColumns, FogColor16);
    for (int r = SkyHeight; r < rows; ++r)
        std::memcpy(&FrameBuffer[r][x0], fog, sizeof fog);
    for (int r = 0; r < rows; ++r)
        std::memset(&DepthBuffer[r][x0], 0, BlockColumns);
}

// The tile of each thread slot (TerrainWorkers.h), for the block it is casting.
TStripTile Tiles[MaxTerrainThreads];

// The block's strips go into the tile first, and then into the frame with its background, so
// that each line of the block's frame rows is written about once (see StripTarget.h).
void CastBlock(const void* context, int32_t block, int32_t thread) {
    const TTerrainPlan& plan = *static_cast<const TTerrainPlan*>(context);
    const int32_t x0 = block * BlockColumns;
    const TTileTarget tile{&Tiles[thread], x0};
    for (int32_t p = 0; p < TerrainPassCount; ++p) {
        const TTerrainPass& pass = TerrainPasses[p];
        const int32_t first = x0 >> pass.Shift;
        const int32_t end = (x0 + BlockColumns) >> pass.Shift;
        for (int32_t k = first; k < end; ++k)
            CastTileColumn(tile, k << pass.Shift, DistanceTable[k % DistanceRows],
                           plan.Common.OriginX, plan.Common.OriginY, plan.RayAngle[p][k],
                           pass.StartIndex, plan.Common.DistanceLimit[p], pass.Shift,
                           plan.LinearAngle[p][k]);
    }
    // The rows below the lowest top are all terrain: the background there would be drawn over.
    if (plan.DrawsBackground)
        DrawBlockBackground(x0, plan.SkyOffset, LowestTop(x0));
    CopyStripTile(*tile.Tile, x0);
}

} // namespace

void ComputeProjectionScale() {
    const float half = FieldOfView / 2; // exact
    ProjectionScale = static_cast<float>(ExactCosl(half) / ExactSinl(half) * FrameWidth / 2);
}

int SkyOffset(float heading) {
    constexpr long double Pi = std::numbers::pi_v<long double>;
    // A quarter turn scrolls the sky by a frame's width.
    const long double v = ((-2 * static_cast<long double>(heading)) / Pi) * FrameWidth + 8000 * Pi;
    if (!std::isfinite(v))
        return 0;
    long double offset = std::fmod(std::floor(v), static_cast<long double>(SkyWidth));
    if (offset < 0)
        offset += SkyWidth;
    return static_cast<int>(offset);
}

void DrawSky(float heading) {
    const int offset = SkyOffset(heading);
    for (int r = 0; r < SkyHeight; ++r) {
        std::memcpy(FrameBuffer[r], &SkyImage[r][offset], (SkyWidth - offset) * sizeof(uint16_t));
        std::memcpy(&FrameBuffer[r][SkyWidth - offset], SkyImage[r], offset * sizeof(uint16_t));
    }
}

void BeginFrame() {
    ClearBelowSky();
    DrawSky(CameraHeading);
    std::memset(DepthBuffer, 0, sizeof DepthBuffer);
    ResetColumnTops();
}

namespace {

void CastBlocks(bool drawBackground) {
    for (int32_t p = 0; p < TerrainPassCount; ++p)
        PlanPass(p, TerrainPasses[p]);
    Plan.Common = PlanStripCommon();
    Plan.DrawsBackground = drawBackground;
    Plan.SkyOffset = SkyOffset(CameraHeading);
    RunTerrainBlocks(CastBlock, &Plan, TerrainBlocks);
}

} // namespace

void CastTerrain() {
    CastBlocks(false);
}

void DrawBackgroundAndTerrain() {
    ResetColumnTops();
    CastBlocks(true);
}

void DrawSprites() {
    for (TSprite& sprite : Sprites)
        if (sprite.Active)
            DrawSprite(sprite);
}

void ProjectSprites() {
    ComputeProjectionScale();
    for (TSprite& sprite : Sprites)
        if (sprite.Active)
            ProjectSprite(sprite);
}

void RenderFrameBuffer() {
    DrawBackgroundAndTerrain();
    DrawSprites();
}

} // namespace mirt
