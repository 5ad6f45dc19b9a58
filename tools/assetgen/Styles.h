// The landscape styles: what each one changes in the generator, and the pieces each builds.
//
// A style is a height field, a ground colouring, a sky and the sprite pictures. The summer
// style's values here are the default world's: that style with the default seed makes the
// default world, byte for byte.
#pragma once

#include <cstdint>
#include <vector>

#include "assetgen/AssetGen.h"
#include "assetgen/Shading.h"

namespace mirt {

// The sky strip's colours (0..255 channels) and its cloud deck.
struct TSkyLook {
    uint64_t Salt;               // mixed into the seed, so each style has its own clouds
    TColor Zenith, Upper;        // the top of the strip and the air below it
    double HorizonFog;           // how far the air above the horizon leans toward the fog
    TColor CloudShade, CloudLit; // cloud bellies and sunlit cloud tops
    double CoverFrom, CoverTo;   // cloud density where cover starts and where it is full
    TColor Glow;                 // a warm band just above the horizon...
    double GlowAmount;           // ...this strong (0: none)
};

constexpr TSkyLook SummerSky{.Salt = 0x5CA1AB1Eull,
                             .Zenith = {58, 104, 176},
                             .Upper = {98, 142, 204},
                             .HorizonFog = 0.6,
                             .CloudShade = {168, 170, 182},
                             .CloudLit = {250, 246, 238},
                             .CoverFrom = 0.05,
                             .CoverTo = 0.55,
                             .Glow = {0, 0, 0},
                             .GlowAmount = 0};

extern const TSkyLook AlpineSky, IslandsSky, CanyonSky;

std::vector<TRgb> GenerateSky(uint64_t seed, const TSkyLook& look);

// The walking beetle's colours (0..1 channels).
struct TBeetleLook {
    TColor Shell, Head, Leg, Patch; // Patch: the pale marks beside the head
    TColor Mark;                    // the shell's spots and seam
    double ShellShine;
};

constexpr TBeetleLook Ladybird{{0.82, 0.17, 0.09}, {0.13, 0.11, 0.10}, {0.22, 0.16, 0.12},
                               {0.92, 0.90, 0.82}, {0.07, 0.05, 0.05}, 0.55};

extern const TBeetleLook AlpineBeetle, IslandsBeetle, CanyonBeetle;

std::vector<TRgb> GenerateUnit(uint64_t seed, int phase, const TBeetleLook& look);

// Trees of the other styles.
std::vector<TRgb> GenerateConifer(uint64_t seed);
std::vector<TRgb> GeneratePalm(uint64_t seed);
std::vector<TRgb> GenerateCactus(uint64_t seed);

// Height fields in byte units and their ground colours, per style.
std::vector<double> AlpineHeightField(uint64_t seed);
std::vector<TRgb> ShadeAlpine(const std::vector<double>& field, uint64_t seed);
std::vector<double> IslandsHeightField(uint64_t seed);
std::vector<TRgb> ShadeIslands(const std::vector<double>& field, uint64_t seed);
std::vector<double> CanyonHeightField(uint64_t seed);
std::vector<TRgb> ShadeCanyon(const std::vector<double>& field, uint64_t seed);

// Sorts the field's values and maps them onto 0..1 by rank, so every seed spreads alike.
void SpreadByRank(std::vector<double>& field);

// exp(-d² / radius²) of the distance d from (u, v) to (x, y) on the wrapping map.
double Bump(double u, double v, double x, double y, double radius);

// Lifts or lowers the field toward `level` bytes within `radius` (map units) of (x, y), fully
// inside half the radius, so a style can make sure of the player's start and the view from it.
void ShapeAround(std::vector<double>& field, double x, double y, double radius, double level,
                 double strength);

} // namespace mirt
