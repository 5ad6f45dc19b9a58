// A small rasteriser of shaded ellipsoids on black, for the sprite pictures.
//
// Each picture is built from ellipsoids rasterised at 4 × 4 samples per pixel with a depth
// test, lit by the same low sun as the terrain. A pixel is opaque when at least half of its
// samples are covered and then takes their mean colour, so edges stay clean instead of
// fading to black (black is the transparent colour).
#pragma once

#include <vector>

#include "assetgen/AssetGen.h"
#include "assetgen/Shading.h"

namespace mirt {

// An ellipsoid in picture units: x to the right, y down, z toward the viewer.
struct TBall {
    double X, Y, Z, RX, RY, RZ;
    TColor Color;
    double Shine = 0;              // strength of the highlight
    double Light = 1;              // how much of the surrounding light reaches it (0..1)
    int Spots = 0;                 // 1: the beetle's shell pattern
    TColor Mark{0.07, 0.05, 0.05}; // colour of that pattern
};

constexpr int CanvasSub = 4;
constexpr int CanvasSamples = SpriteSize * CanvasSub;

// A point or a direction in picture units.
struct TLightDir {
    double X, Y, Z;
};
// Light from the upper left and in front, as the terrain's sun appears to the driver.
constexpr TLightDir SpriteSun{-0.52, -0.62, 0.59};

class TCanvas {
public:
    TCanvas()
        : Depth(CanvasSamples * CanvasSamples, -1e9),
          Color(CanvasSamples * CanvasSamples, TColor{0, 0, 0}) {}
    void Add(const TBall& ball);
    // Mean colour of the covered samples where at least half are covered, black elsewhere.
    std::vector<TRgb> Resolve() const;

private:
    static TColor Shade(const TBall& ball, double dx, double dy, double dz);
    static TColor ShellPattern(const TBall& ball, double dx, double dy, double dz);

    std::vector<double> Depth;
    std::vector<TColor> Color;
};

// Balls along a quadratic curve from a to c bending toward b, radius from ra to rc.
void AddLimb(TCanvas& canvas, TLightDir a, TLightDir b, TLightDir c, double ra, double rc,
             TColor color, double shine, double light);

} // namespace mirt
