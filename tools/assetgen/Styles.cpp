// Building a whole world from a seed in one of the landscape styles.
#include "assetgen/Styles.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace mirt {

namespace {

const char* const StyleNames[WorldStyleCount] = {"summer", "alpine", "islands", "canyon"};

} // namespace

const char* WorldStyleName(TWorldStyle style) {
    return StyleNames[static_cast<int>(style)];
}

bool ParseWorldStyle(const std::string& name, TWorldStyle& style) {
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
    const double low = sorted[MapCells / 200], high = sorted[MapCells - MapCells / 400];
    for (double& h : field)
        h = std::clamp((h - low) / (high - low), 0.0, 1.0);
}

namespace {

double WrappedDistance(double u, double v, double x, double y) {
    double dx = std::fabs(u - x), dy = std::fabs(v - y);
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
            const double w = strength * (1 - SmoothStep(0.5, 1.0, d));
            double& h = field[ty * MapSize + tx];
            h = Mix(h, level, w);
        }
}

TWorldPictures GenerateWorld(uint64_t seed, TWorldStyle style) {
    TWorldPictures world;
    std::vector<double> field;
    switch (style) {
    case TWorldStyle::Summer:
        field = GenerateHeightField(seed);
        world.HeightMap = RoundHeightField(field);
        QuantizeColorMap(ShadeColorMap(field, seed), world);
        world.Sky = GenerateSky(seed);
        world.Tree = GenerateTree(seed);
        world.Unit1 = GenerateUnit(seed, 0);
        world.Unit2 = GenerateUnit(seed, 1);
        break;
    case TWorldStyle::Alpine:
        field = AlpineHeightField(seed);
        world.HeightMap = RoundHeightField(field);
        QuantizeColorMap(ShadeAlpine(field, seed), world);
        world.Sky = GenerateSky(seed, AlpineSky);
        world.Tree = GenerateConifer(seed);
        world.Unit1 = GenerateUnit(seed, 0, AlpineBeetle);
        world.Unit2 = GenerateUnit(seed, 1, AlpineBeetle);
        break;
    case TWorldStyle::Islands:
        field = IslandsHeightField(seed);
        world.HeightMap = RoundHeightField(field);
        QuantizeColorMap(ShadeIslands(field, seed), world);
        world.Sky = GenerateSky(seed, IslandsSky);
        world.Tree = GeneratePalm(seed);
        world.Unit1 = GenerateUnit(seed, 0, IslandsBeetle);
        world.Unit2 = GenerateUnit(seed, 1, IslandsBeetle);
        break;
    case TWorldStyle::Canyon:
        field = CanyonHeightField(seed);
        world.HeightMap = RoundHeightField(field);
        QuantizeColorMap(ShadeCanyon(field, seed), world);
        world.Sky = GenerateSky(seed, CanyonSky);
        world.Tree = GenerateCactus(seed);
        world.Unit1 = GenerateUnit(seed, 0, CanyonBeetle);
        world.Unit2 = GenerateUnit(seed, 1, CanyonBeetle);
        break;
    }
    world.CursorFile = GenerateCursorFile();
    return world;
}

} // namespace mirt
