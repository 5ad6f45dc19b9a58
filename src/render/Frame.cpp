// Frame rendering: fog-colour clear, scrolled sky, near and far terrain passes, sprites.
#include "render/Frame.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "render/ColumnCaster.h"
#include "render/Sprites.h"
#include "world/World.h"

namespace mirt {

namespace {

struct TPassPlan {
    int32_t Shift;      // strips are 1 << Shift columns wide
    int32_t StartIndex; // first sample index of every strip
};

constexpr TPassPlan NearPass{2, 0};
constexpr TPassPlan FarPass{1, 40};
constexpr float FarDistanceLimit = 100.0f;
constexpr int NearLimitIndex = 38; // the near pass ends past DistanceTable[0][38]

void ClearFrame() {
    for (int x = 0; x < FrameWidth; ++x)
        FrameBuffer[0][x] = FogColor16;
    for (int y = 1; y < FrameHeight; ++y)
        std::memcpy(FrameBuffer[y], FrameBuffer[y - 1], sizeof FrameBuffer[y]);
}

void ResetColumns() {
    std::memset(DepthBuffer, 0, sizeof DepthBuffer);
    for (int32_t& top : ColumnTop)
        top = FrameHeight;
}

void CastPass(const TPassPlan& pass, float distanceLimit) {
    const int strips = FrameWidth >> pass.Shift;
    const float angleStep =
        static_cast<float>(-static_cast<double>(1 << pass.Shift) * FieldOfView / 640.0);
    PassShift = pass.Shift;
    LinearAngle = static_cast<float>(FieldOfView / 2.0 + CameraHeading);
    for (int k = 0; k < strips; ++k) {
        const int x = k << pass.Shift;
        // Rays span +-45 degrees whatever the field of view; it acts through the scale.
        const float rayAngle =
            static_cast<float>(CameraHeading + std::atan((320.0 - x) * 2.0 / 640.0));
        CastColumn(x, DistanceTable[k % DistanceRows], CameraX, CameraY, rayAngle, pass.StartIndex,
                   distanceLimit);
        LinearAngle = static_cast<float>(static_cast<double>(LinearAngle) + angleStep);
    }
}

} // namespace

void ComputeProjectionScale() {
    const long double half = static_cast<long double>(FieldOfView) / 2;
    ProjectionScale = static_cast<float>(std::cos(half) / std::sin(half) * 640 / 2);
}

int SkyOffset(float heading) {
    constexpr long double Pi = std::numbers::pi_v<long double>;
    const long double v = ((-2 * static_cast<long double>(heading)) / Pi) * 640 + 8000 * Pi;
    if (!std::isfinite(v))
        return 0;
    long double offset = std::fmod(std::floor(v), 640.0L);
    if (offset < 0)
        offset += 640;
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
    ClearFrame();
    DrawSky(CameraHeading);
    ResetColumns();
}

void CastTerrain() {
    CastPass(NearPass, DistanceTable[0][NearLimitIndex]);
    CastPass(FarPass, FarDistanceLimit);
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
    BeginFrame();
    CastTerrain();
    DrawSprites();
}

} // namespace mirt
