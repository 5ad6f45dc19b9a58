// Colour arithmetic, wrapping map filters and the sunlight model shared by every landscape style.
//
// Each style gives a ground colour per texel; LightColorMap lights it with a low sun, soft
// cast shadows, sky light and darker hollows, the same way for all of them.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "assetgen/AssetGen.h"
#include "assetgen/Noise.h"

namespace mirt {

// A colour with channels in 0..1 (terrain, sprites) or 0..255 (sky), before rounding.
struct TColor {
    double R, G, B;
};

inline TColor Blend(TColor a, TColor b, double t) {
    return {Mix(a.R, b.R, t), Mix(a.G, b.G, t), Mix(a.B, b.B, t)};
}

inline TColor Scale(TColor c, double s) {
    return {c.R * s, c.G * s, c.B * s};
}

// A 0..1 channel as a byte, halves to even.
uint8_t ToByte(double v);

constexpr int MapCells = MapSize * MapSize;
// One texel is 1/256 map units and one byte 1/2048: a byte difference per texel is 1/8 slope.
constexpr double BytesPerTexelSlope = 8;

inline int WrapTexel(int i) {
    return i & (MapSize - 1);
}

inline double At(const std::vector<double>& field, int x, int y) {
    return field[WrapTexel(y) * MapSize + WrapTexel(x)];
}

// Bilinear height at a texel position, repeating like the program's height sampler.
double Bilinear(const std::vector<double>& field, double x, double y);

// One pass of the 1-2-1 filter in both directions, wrapping at the edges.
std::vector<double> Soften(const std::vector<double>& field);

// Mean over a (2r+1)² box, wrapping at the edges.
std::vector<double> BoxMean(const std::vector<double>& field, int r);

// The value below which `fraction` of the field lies (0 <= fraction < 1).
double Quantile(const std::vector<double>& field, double fraction);

// What a style's ground looks like at one texel, before lighting.
struct TTexel {
    int X, Y;
    double U, V;  // X and Y in 0..1
    double H;     // height in bytes
    double Slope; // rise over run
};
struct TGround {
    TColor Color;   // albedo, 0..1
    double Texture; // brightness factor of fine detail, about 1
};
using TGroundFunction = std::function<TGround(const TTexel&)>;

struct TSunlight {
    double Elevation; // radians above the horizon
    double Azimuth;   // radians from +X toward +Y
    TColor Sky, Sun;  // light from the open sky and from the sun
    double Exposure;
};

// The summer world's low warm sun behind and to the right of the player's start heading (+Y).
constexpr TSunlight SummerSun{0.42, -0.95, {0.40, 0.45, 0.56}, {1.08, 0.98, 0.80}, 1.25};

// The sunlit colour map in full colour.
std::vector<TRgb> LightColorMap(const std::vector<double>& field, const TSunlight& sun,
                                const TGroundFunction& ground);

} // namespace mirt
