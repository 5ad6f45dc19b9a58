// Building a whole world from a seed in one of the landscape styles.
#include "assetgen/Styles.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace mirt {

namespace {

// Builds a complete set of world pictures from a seed and a style, with lookups between styles and
// their names and helpers for shaping height fields. The style's numeric value indexes both
// StyleNames and Recipes, so their order must match the enum. GenerateWorld takes the style's row
// and makes the height field first, because both the height map and the colour map come from it.
const char* const StyleNames[WorldStyleCount] = {"summer", "alpine", "islands", "canyon"};

} // namespace

const char* WorldStyleName(TWorldStyle style) {
    return StyleNames[static_cast<int>(style)];
}

bool ParseWorldStyle(const std::string& name, TWorldStyle& style) {
    // The match is exact, case included; on failure style keeps its old value.
    for (int i = 0; i < WorldStyleCount; ++i)
        if (name == StyleNames[i]) {
            style = static_cast<TWorldStyle>(i);
            return true;
        }
    return false;
}

void SpreadByRank(std::vector<double>& field) {
    std::vector<double> sorted(field);
    std::sort(sorted.begin(), sorted.end());
    // Cutting off about 0.5% at the bottom and 0.25% at the top keeps stray extremes from
    // squeezing the rest. Between the cuts the mapping is linear: with low 20 and high 220, 120
    // becomes 0.5. The two must differ, or the division is by zero.
    const double low = sorted[MapCells / 200], high = sorted[MapCells - MapCells / 400];
    for (double& h : field)
        h = std::clamp((h - low) / (high - low), 0.0, 1.0);
}

namespace {

double WrappedDistance(double u, double v, double x, double y) {
    double dx = std::fabs(u - x), dy = std::fabs(v - y);
    // Takes the shorter way round, for coordinates within 0..1: 0.95 and 0.05 are 0.1 apart, not
    // 0.9.
    dx = std::min(dx, 1 - dx), dy = std::min(dy, 1 - dy);
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

double Bump(double u, double v, double x, double y, double radius) {
    const double d = WrappedDistance(u, v, x, y) / radius;
    return std::exp(-d * d);
}

void ShapeAround(std::vector<double>& field, double x, double y, double radius, double level,
                 double strength) {
    for (int ty = 0; ty < MapSize; ++ty)
        for (int tx = 0; tx < MapSize; ++tx) {
            const double d =
                WrappedDistance(tx / double(MapSize), ty / double(MapSize), x, y) / radius;
            // With strength 0.8 and level 150, a height of 100 becomes 140 in the inner half, 120
            // at three quarters of the radius and stays 100 from the radius outward.
            const double w = strength * (1 - SmoothStep(0.5, 1.0, d));
            double& h = field[ty * MapSize + tx];
            h = Mix(h, level, w);
        }
}

namespace {

// What each style builds its world from, in TWorldStyle order.
struct TStyleRecipe {
    std::vector<double> (*HeightField)(uint64_t seed);
    std::vector<TRgb> (*Shade)(const std::vector<double>& field, uint64_t seed);
    const TSkyLook* Sky;
    std::vector<TRgb> (*Tree)(uint64_t seed);
    const TBeetleLook* Beetle;
};

const TStyleRecipe Recipes[WorldStyleCount] = {
    {GenerateHeightField, ShadeColorMap, &SummerSky, GenerateTree, &Ladybird},
    {AlpineHeightField, ShadeAlpine, &AlpineSky, GenerateConifer, &AlpineBeetle},
    {IslandsHeightField, ShadeIslands, &IslandsSky, GeneratePalm, &IslandsBeetle},
    {CanyonHeightField, ShadeCanyon, &CanyonSky, GenerateCactus, &CanyonBeetle},
};

} // namespace

TWorldPictures GenerateWorld(uint64_t seed, TWorldStyle style) {
    const TStyleRecipe& recipe = Recipes[static_cast<int>(style)];
    TWorldPictures world;
    const std::vector<double> field = recipe.HeightField(seed);
    world.HeightMap = RoundHeightField(field);
    // Shading takes the unrounded field, so byte steps don't show up as false slopes in the light.
    QuantizeColorMap(recipe.Shade(field, seed), world);
    world.Sky = GenerateSky(seed, *recipe.Sky);
    world.Tree = recipe.Tree(seed);
    world.Unit1 = GenerateUnit(seed, 0, *recipe.Beetle);
    world.Unit2 = GenerateUnit(seed, 1, *recipe.Beetle);
    world.CursorFile = GenerateCursorFile();
    return world;
}

} // namespace mirt
