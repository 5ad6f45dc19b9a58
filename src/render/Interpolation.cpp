// Snapshots of the render inputs, their linear blend, and frames drawn from a lent view.
#include "render/Interpolation.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "render/Frame.h"

namespace mirt {

namespace {

// What LendView replaced, put back by RestoreWorldView; filled once per lent frame.
struct TWorldView {
    float FieldOfView;
    float CameraX;
    float CameraY;
    float CameraZ;
    float CameraHeading;
    float ProjectionScale;
    TSprite Sprites[SpriteSlots];
};
TWorldView Kept;

// a + (b - a) * t in double, as a float: the difference of two floats is exact in double, so
// t = 0 and t = 1 give a and b (t = 1 is still handled apart by the caller).
float Lerp(float a, float b, double t) {
    return static_cast<float>(static_cast<double>(a) +
                              (static_cast<double>(b) - static_cast<double>(a)) * t);
}

// Headings are never wrapped, so two ticks apart they may differ by whole turns: the blend
// takes the shorter way round, from `from`.
float LerpHeading(float from, float to, double t) {
    constexpr double Turn = 2 * std::numbers::pi;
    double d = std::remainder(static_cast<double>(to) - static_cast<double>(from), Turn);
    return static_cast<float>(static_cast<double>(from) + d * t);
}

bool Jumped(float x0, float y0, float x1, float y1) {
    const double dx = static_cast<double>(x1) - x0;
    const double dy = static_cast<double>(y1) - y0;
    return !(dx * dx + dy * dy <= static_cast<double>(JumpDistance) * JumpDistance);
}

} // namespace

void TakeViewSnapshot(TViewSnapshot& view) {
    view.FieldOfView = FieldOfView;
    view.CameraX = CameraX;
    view.CameraY = CameraY;
    view.CameraZ = CameraZ;
    view.CameraHeading = CameraHeading;
    for (int i = 0; i < SpriteSlots; ++i) {
        const TSprite& s = Sprites[i];
        view.Sprites[i] = TSpriteView{s.Active, s.X, s.Y, s.Z, s.Size, s.Image};
    }
}

void BlendViews(const TViewSnapshot& from, const TViewSnapshot& to, double t, TViewSnapshot& out) {
    if (t >= 1.0 || Jumped(from.CameraX, from.CameraY, to.CameraX, to.CameraY)) {
        out = to;
        return;
    }
    if (t <= 0.0) {
        out = from;
        return;
    }
    out.FieldOfView = from.FieldOfView;
    out.CameraX = Lerp(from.CameraX, to.CameraX, t);
    out.CameraY = Lerp(from.CameraY, to.CameraY, t);
    out.CameraZ = Lerp(from.CameraZ, to.CameraZ, t);
    out.CameraHeading = LerpHeading(from.CameraHeading, to.CameraHeading, t);
    for (int i = 0; i < SpriteSlots; ++i) {
        const TSpriteView& a = from.Sprites[i];
        const TSpriteView& b = to.Sprites[i];
        TSpriteView& s = out.Sprites[i];
        if (!a.Active || !b.Active) {
            s = a; // appears or goes when the display reaches the tick that made the change
        } else if (Jumped(a.X, a.Y, b.X, b.Y)) {
            s = b;
        } else {
            s = a;
            s.X = Lerp(a.X, b.X, t);
            s.Y = Lerp(a.Y, b.Y, t);
            s.Z = Lerp(a.Z, b.Z, t);
        }
    }
}

void LendView(const TViewSnapshot& view) {
    Kept.FieldOfView = FieldOfView;
    Kept.CameraX = CameraX;
    Kept.CameraY = CameraY;
    Kept.CameraZ = CameraZ;
    Kept.CameraHeading = CameraHeading;
    Kept.ProjectionScale = ProjectionScale;
    std::memcpy(Kept.Sprites, Sprites, sizeof Sprites);
    FieldOfView = view.FieldOfView;
    CameraX = view.CameraX;
    CameraY = view.CameraY;
    CameraZ = view.CameraZ;
    CameraHeading = view.CameraHeading;
    for (int i = 0; i < SpriteSlots; ++i) {
        const TSpriteView& v = view.Sprites[i];
        TSprite& s = Sprites[i];
        s.Active = v.Active;
        s.X = v.X;
        s.Y = v.Y;
        s.Z = v.Z;
        s.Size = v.Size;
        s.Image = v.Image;
    }
}

void RestoreWorldView() {
    FieldOfView = Kept.FieldOfView;
    CameraX = Kept.CameraX;
    CameraY = Kept.CameraY;
    CameraZ = Kept.CameraZ;
    CameraHeading = Kept.CameraHeading;
    ProjectionScale = Kept.ProjectionScale;
    std::memcpy(Sprites, Kept.Sprites, sizeof Sprites);
}

void RenderView(const TViewSnapshot& view) {
    LendView(view);
    ComputeProjectionScale();
    RenderFrameBuffer();
    RestoreWorldView();
}

} // namespace mirt
