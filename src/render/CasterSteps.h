// The steps of the fast strip cast that both of its sampling paths share: the distance bounds,
// ray positions, projection, and the batch of samples with its scalar lane. Used only by the
// column caster (ColumnCaster.cpp); results are bit for bit those of CastColumnPlain.
#pragma once

#include <cmath>
#include <cstdint>

#include "render/RoundHalfEven.h"
#include "terrain/Samplers.h"
#include "world/World.h"

namespace mirt::caster {

constexpr int32_t LastSample = DistanceSamples - 1;
// The distance bounds of the cast as float bounds that a float distance passes exactly when it
// passes the double bound (0.9 and 0.07), so that no sample converts its distance to compare.
// d > 0.9 exactly when d > 0.9f, as 0.9f lies below 0.9 and the next float above it;
constexpr float FarthestDistance = 0x1.ccccccp-1f;
static_assert(double{FarthestDistance} <= 0.9 && double{0x1.cccccep-1f} > 0.9);
// d <= 0.07 exactly when d <= the float just below 0.07f, which lies above 0.07.
constexpr float DenseSkipDistance = 0x1.1eb85p-4f;
static_assert(double{DenseSkipDistance} <= 0.07 && double{0x1.1eb852p-4f} > 0.07);
// No height byte exceeds 255, so no terrain stands above this anywhere on any map.
constexpr double HighestTerrain = 255.0 / 2048.0;

inline float RayPosition(double origin, double step, float d) {
    return static_cast<float>(origin + step * static_cast<double>(d));
}

// Into [0, 1]; see CastColumnPlain. The usual position is inside already.
inline float WrapCoordinate(float x) {
    if (x >= 0.0f && x <= 1.0f)
        return x;
    while (x < 0.0f)
        x += 1.0f;
    while (x > 1.0f)
        x -= 1.0f;
    return x;
}

// The ray of one strip, in the precision of its arithmetic.
struct TRay {
    double OriginX, OriginY;
    double C, S; // direction, each rounded to a float
    double Eye, Scale, Factor;
    int32_t Horizon; // the frame's horizon row
};

// Hidden samples come two sample indices apart, three up to DenseSkipDistance.
inline int32_t NextHiddenIndex(int32_t i, float d) {
    return i + (d <= DenseSkipDistance ? 3 : 2);
}

// Eight samples of a ray: everything the cast needs of a sample before it knows whether the
// sample shows, lane k for sample index Index[k]. A run batch holds consecutive indices from
// First (the samples of a visible run), a hidden batch the indices that a run of hidden samples
// visits, NextHiddenIndex apart, taken in order (Next is the next lane to take). Each lane holds
// exactly what the scalar steps give for its index. Lanes past the distance row are never taken.
// Eight rather than four: sampling is a long chain of dependent steps, and two independent
// halves of four let the processor work on both at once.
constexpr int BatchLanes = 8;
constexpr int RunLanes = 8;

struct TSampleBatch {
    int32_t First = -1000;
    bool Run = true;
    bool Prepared = false; // a run batch's drawing steps below are worked out
    int32_t Inside = 0;    // bit k: lane k's position needed no wrapping
    int32_t Next = BatchLanes;
    int32_t Index[BatchLanes];
    float D[BatchLanes], X[BatchLanes], Y[BatchLanes], H[BatchLanes];
    int32_t Row[BatchLanes];        // projected row, clamped at 0
    int32_t HighestRow[BatchLanes]; // the row of the highest possible terrain at that distance
    // What drawing a sample of a run batch needs: its fog level, and SampleColor's texel (as an
    // offset into ColorMap), the offsets of its three neighbours and its blend steps along X and Y.
    int32_t Fog[BatchLanes];
    int32_t Texel[BatchLanes], Right[BatchLanes], Down[BatchLanes], Diagonal[BatchLanes];
    int32_t StepX[BatchLanes], StepY[BatchLanes];
};

inline int32_t HighestRowAt(const TRay& ray, float d) {
    const double highest =
        (HighestTerrain - ray.Eye) * ray.Scale / static_cast<double>(d) * ray.Factor;
    return highest > 0.0 ? ray.Horizon - RoundHalfEven(highest) : ray.Horizon;
}

inline int32_t ProjectRow(const TRay& ray, float h, float d) {
    const double m =
        (static_cast<double>(h) - ray.Eye) * ray.Scale / static_cast<double>(d) * ray.Factor;
    const int32_t row = ray.Horizon - RoundHalfEven(m);
    return row < 0 ? 0 : row;
}

// One lane the scalar way, from its distance in D; the scalar path leaves out the highest row,
// which only a hidden sample needs.
template <bool Highest = true>
inline void SampleLane(TSampleBatch& b, int lane, const TRay& ray) {
    const float d = b.D[lane];
    const float x = WrapCoordinate(RayPosition(ray.OriginX, ray.C, d));
    const float y = WrapCoordinate(RayPosition(ray.OriginY, ray.S, d));
    const float h = SampleHeight(x, y);
    b.X[lane] = x;
    b.Y[lane] = y;
    b.H[lane] = h;
    b.Row[lane] = ProjectRow(ray, h, d);
    if constexpr (Highest)
        b.HighestRow[lane] = HighestRowAt(ray, d);
}

} // namespace mirt::caster
