// Casting one terrain strip fast: the plain caster's steps, specialised on the strip width.
//
// Results are bit for bit those of CastColumnPlain; only the shape of the work differs. The strip
// width is a template constant, so the fill writes a strip row with one store and the column state
// once at the end, and the projection is rounded without a library call. Where the processor has
// AVX2, samples are taken eight at a time (BatchedSampler.h).
#include "render/ColumnCaster.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "render/BatchedSampler.h"
#include "render/CasterSteps.h"
#include "render/FrameShape.h"
#include "render/StripFill.h"
#include "render/StripTarget.h"
#include "terrain/Samplers.h"
#include "world/ExactMath.h"
#include "world/World.h"

namespace mirt {

namespace {

using namespace caster;

// The two ways a strip's samples are taken; CastStrip is written once over either. Each step
// leaves in the batch lane it returns exactly what the plain caster works out for that sample.
//
// The scalar path: one sample at a time, in lane 0, as the cast comes to it.
struct TScalarPath {
    [[gnu::always_inline]] static int Take(TSampleBatch& b, const TRay& ray, const float* distances,
                                           int32_t i, bool /*hidden*/) {
        b.D[0] = distances[i];
        SampleLane<false>(b, 0, ray);
        return 0;
    }
    [[gnu::always_inline]] static int32_t HighestRow(const TSampleBatch&, int, const TRay& ray,
                                                     float d) {
        return HighestRowAt(ray, d);
    }
    // The sample carried over a hidden run: the scalar path always takes it anew.
    [[gnu::always_inline]] static bool CarriedFromBatch(TSampleBatch&, const TRay&, const float*,
                                                        int32_t, uint8_t&, int32_t&) {
        return false;
    }
    [[gnu::always_inline]] static void Drawn(TSampleBatch& b, int lane, float d, uint8_t& colour,
                                             int32_t& fog) {
        colour = SampleColor(b.X[lane], b.Y[lane]);
        fog = FogLevel(d, b.H[lane]);
    }
};

#if MIRT_BATCHED_SAMPLING
// SampleColor of a lane of a run batch, from the steps that PrepareDraws worked out.
inline uint8_t BatchColour(const TSampleBatch& b, int lane) {
    const uint8_t* base = &ColorMap[0][0] + b.Texel[lane];
    const uint8_t left = BlendIndex[base[0]][base[b.Down[lane]]][b.StepY[lane]];
    const uint8_t right = BlendIndex[base[b.Right[lane]]][base[b.Diagonal[lane]]][b.StepY[lane]];
    return BlendIndex[left][right][b.StepX[lane]];
}

// The batched path: eight samples at once (BatchedSampler.h), a run batch of consecutive indices
// while samples show and a hidden batch of the indices a hidden run visits.
struct TBatchedPath {
    [[gnu::always_inline]] static int Take(TSampleBatch& b, const TRay& ray, const float* distances,
                                           int32_t i, bool hidden) {
        // A hidden run may start in a run batch: its first indices are then often in it already.
        const uint32_t inRun = static_cast<uint32_t>(i - b.First);
        if (b.Run && inRun < RunLanes)
            return static_cast<int>(inRun);
        if (!hidden) {
            FetchRun(b, ray, distances, i);
            return 0;
        }
        if (b.Run || b.Next >= BatchLanes || b.Index[b.Next] != i)
            FetchHidden(b, ray, distances, i);
        return b.Next++;
    }
    [[gnu::always_inline]] static int32_t HighestRow(const TSampleBatch& b, int lane, const TRay&,
                                                     float) {
        return b.HighestRow[lane];
    }
    // The run resumes at sample i from a run batch that holds the carried sample i - 1 too; its
    // colour and fog come from the batch where its position needed no wrapping, since the
    // carried sample is taken at the unwrapped position. False: take it the scalar way.
    [[gnu::always_inline]] static bool CarriedFromBatch(TSampleBatch& b, const TRay& ray,
                                                        const float* distances, int32_t i,
                                                        uint8_t& colour, int32_t& fog) {
        if (!b.Run || static_cast<uint32_t>(i - 1 - b.First) >= RunLanes ||
            static_cast<uint32_t>(i - b.First) >= RunLanes)
            FetchRun(b, ray, distances, i - 1);
        const uint32_t at = static_cast<uint32_t>(i - 1 - b.First);
        if (!(b.Inside >> at & 1))
            return false;
        if (!b.Prepared)
            Prepare(b);
        colour = BatchColour(b, static_cast<int>(at));
        fog = b.Fog[at];
        return true;
    }
    [[gnu::always_inline]] static void Drawn(TSampleBatch& b, int lane, float, uint8_t& colour,
                                             int32_t& fog) {
        if (!b.Prepared)
            Prepare(b);
        colour = BatchColour(b, lane);
        fog = b.Fog[lane];
    }
};
#endif

template <int W>
inline void StoreColumnState(int32_t column, int32_t value, int32_t* state) {
    for (int32_t w = 0; w < W; ++w)
        state[column + w] = value;
}

// The direction and fish-eye factor of a strip's ray, kept from the strip's last cast with the
// angles they came from: while the player does not turn, the angles of every strip stay the same
// from frame to frame, and the library's sine and cosine are a good part of a short strip's
// cost. A strip is cast by one thread at a time, and only that thread touches its entry. The
// exact frame and the shaped frame keep theirs apart, as a run may draw both every tick.
struct TStripAngles {
    uint32_t Heading, Ray, Linear; // the float bits of the angles
    bool Valid;
    float FishEye, Cos, Sin; // of the fish-eye angle, and the ray's direction
};
TStripAngles NearStripAngles[FrameWidth / 4];
TStripAngles FarStripAngles[FrameWidth / 2];
TStripAngles ShapedNearAngles[MaxFrameColumns / 4];
TStripAngles ShapedFarAngles[MaxFrameColumns / 2];

inline uint32_t FloatBits(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// The exact frame, drawn straight into its buffers or through a strip tile.
template <class TTarget>
constexpr bool IsExactFrame = !std::is_same_v<TTarget, TShapedTarget>;

template <int W, class TTarget>
inline const TStripAngles& StripAngles(int32_t column, float rayAngle, float linearAngle) {
    TStripAngles* angles;
    if constexpr (IsExactFrame<TTarget>)
        angles = W == 4 ? NearStripAngles : FarStripAngles;
    else
        angles = W == 4 ? ShapedNearAngles : ShapedFarAngles;
    TStripAngles& a = angles[column / W];
    const uint32_t heading = FloatBits(CameraHeading);
    const uint32_t ray = FloatBits(rayAngle);
    const uint32_t linear = FloatBits(linearAngle);
    if (!a.Valid || a.Heading != heading || a.Ray != ray || a.Linear != linear) {
        a.FishEye = static_cast<float>(
            1.0 / ExactCos(static_cast<double>(CameraHeading) - static_cast<double>(linearAngle)));
        a.Cos = static_cast<float>(ExactCos(static_cast<double>(rayAngle)));
        a.Sin = static_cast<float>(ExactSin(static_cast<double>(rayAngle)));
        a.Heading = heading;
        a.Ray = ray;
        a.Linear = linear;
        a.Valid = true;
    }
    return a;
}

// Where a strip's fills go: the target itself, or for a tile the strip's own part of it, worked
// out once per strip.
template <class TTarget>
inline auto StripFillTarget(const TTarget& target, int32_t column) {
    if constexpr (std::is_same_v<TTarget, TTileTarget>)
        return target.Strip(column);
    else
        return target;
}

template <class TTarget>
inline double ScaleOf(const TTarget& target) {
    if constexpr (IsExactFrame<TTarget>)
        return ProjectionScale;
    else
        return target.Scale;
}

// The cast of one strip along the sampling path TPath, inlined into the scalar and the batched
// entry points below, so that the batched one is compiled for AVX2 as a whole and its sampler
// inlined.
template <int W, class TPath, class TTarget>
[[gnu::always_inline]] inline void CastStrip(const TTarget& target, int32_t Column,
                                             const float* Distances, float OriginX, float OriginY,
                                             float RayAngle, int32_t StartIndex,
                                             float DistanceLimit, float LinearAngle) {
    const TStripAngles& angles = StripAngles<W, TTarget>(Column, RayAngle, LinearAngle);
    const double c = angles.Cos;
    const double s = angles.Sin;
    const double originX = OriginX;
    const double originY = OriginY;
    const double eye = CameraZ;
    const double scale = ScaleOf(target);
    const double factor = angles.FishEye;
    const TRay ray{originX, originY, c, s, eye, scale, factor, target.Horizon};
    TSampleBatch batch;
    const auto fillTarget = StripFillTarget(target, Column);

    int32_t top = target.Tops[Column];
    bool resample = false;
    int32_t i = StartIndex;
    float d = Distances[i];

    uint8_t colour;
    int32_t fog;
    auto takeCarried = [&] {
        const float x = RayPosition(originX, c, d);
        const float y = RayPosition(originY, s, d);
        colour = SampleColor(x, y);
        fog = FogLevel(d, SampleHeight(x, y));
    };
    if (StartIndex == 0 || target.Colours[Column] == 0) {
        takeCarried();
    } else {
        colour = target.Colours[Column];
        fog = target.Fogs[Column];
    }
    // The strip's column state changes only at the end: the carried colour left for the far pass
    // (-1: unchanged), and the top and fog of the last drawn sample.
    int32_t colourLeft = -1;
    int32_t fogLeft = -1;

    while (i <= LastSample && d <= DistanceLimit) {
        const int lane = TPath::Take(batch, ray, Distances, i, resample);
        d = batch.D[lane];
        const int32_t row = batch.Row[lane];
        if (row >= top) {
            // Farther samples of the highest possible terrain project no higher than this one
            // (and terrain at or below the eye never above the horizon). Once even that is
            // hidden, every later sample is too: they would only be skipped, so stop here.
            colourLeft = 0;
            if (TPath::HighestRow(batch, lane, ray, d) >= top)
                break;
            i = NextHiddenIndex(i, d) - 1;
            resample = true;
        } else if (resample) {
            // The first sample that shows after a hidden run: the run resumes one index back,
            // from the sample before it, carried as the colour and fog that the fill starts from.
            resample = false;
            d = Distances[i - 2];
            i -= 1;
            if (!TPath::CarriedFromBatch(batch, ray, Distances, i, colour, fog))
                takeCarried();
            continue;
        } else {
            const uint8_t prevColour = colour;
            const int32_t prevFog = fog;
            TPath::Drawn(batch, lane, d, colour, fog);
            FillStrip<W>(fillTarget, Column, top, row, prevColour, prevFog, colour, fog,
                         static_cast<uint8_t>(255 - i));
            top = row;
            fogLeft = fog;
            if constexpr (W == 4)
                colourLeft = colour;
        }
        if (d > FarthestDistance)
            break;
        ++i;
    }
    if (fogLeft >= 0) {
        StoreColumnState<W>(Column, top, target.Tops);
        StoreColumnState<W>(Column, fogLeft, target.Fogs);
    }
    if (colourLeft >= 0)
        std::memset(&target.Colours[Column], colourLeft, W);
}

template <class TTarget>
using TStripCast = void (*)(const TTarget&, int32_t, const float*, float, float, float, int32_t,
                            float, float);

template <int W, class TTarget>
void CastStripScalar(const TTarget& target, int32_t Column, const float* Distances, float OriginX,
                     float OriginY, float RayAngle, int32_t StartIndex, float DistanceLimit,
                     float LinearAngle) {
    CastStrip<W, TScalarPath>(target, Column, Distances, OriginX, OriginY, RayAngle, StartIndex,
                              DistanceLimit, LinearAngle);
}

#if MIRT_BATCHED_SAMPLING
template <int W, class TTarget>
__attribute__((target("avx2"))) void
CastStripBatched(const TTarget& target, int32_t Column, const float* Distances, float OriginX,
                 float OriginY, float RayAngle, int32_t StartIndex, float DistanceLimit,
                 float LinearAngle) {
    CastStrip<W, TBatchedPath>(target, Column, Distances, OriginX, OriginY, RayAngle, StartIndex,
                               DistanceLimit, LinearAngle);
}

bool UseBatched = CpuHasAvx2();
#else
constexpr bool UseBatched = false;
#endif

// The cast of a strip W columns wide on the sampling path in use.
template <int W, class TTarget>
TStripCast<TTarget> StripCast() {
#if MIRT_BATCHED_SAMPLING
    if (UseBatched)
        return CastStripBatched<W, TTarget>;
#endif
    return CastStripScalar<W, TTarget>;
}

template <class TTarget>
inline void CastInto(const TTarget& target, int32_t Column, const float* Distances, float OriginX,
                     float OriginY, float RayAngle, int32_t StartIndex, float DistanceLimit,
                     int32_t PassShift, float LinearAngle) {
    const TStripCast<TTarget> cast =
        PassShift == 2 ? StripCast<4, TTarget>() : StripCast<2, TTarget>();
    cast(target, Column, Distances, OriginX, OriginY, RayAngle, StartIndex, DistanceLimit,
         LinearAngle);
}

} // namespace

bool BatchedSamplingAvailable() {
#if MIRT_BATCHED_SAMPLING
    return CpuHasAvx2();
#else
    return false;
#endif
}

bool UseBatchedSampling(bool batched) {
#if MIRT_BATCHED_SAMPLING
    UseBatched = batched && CpuHasAvx2();
#else
    (void)batched;
#endif
    return UseBatched;
}

bool BatchedSamplingInUse() {
    return UseBatched;
}

void CastColumn(int32_t Column, const float* Distances, float OriginX, float OriginY,
                float RayAngle, int32_t StartIndex, float DistanceLimit, int32_t PassShift,
                float LinearAngle) {
    CastInto(TExactTarget{}, Column, Distances, OriginX, OriginY, RayAngle, StartIndex,
             DistanceLimit, PassShift, LinearAngle);
}

void CastTileColumn(const TTileTarget& Target, int32_t Column, const float* Distances,
                    float OriginX, float OriginY, float RayAngle, int32_t StartIndex,
                    float DistanceLimit, int32_t PassShift, float LinearAngle) {
    CastInto(Target, Column, Distances, OriginX, OriginY, RayAngle, StartIndex, DistanceLimit,
             PassShift, LinearAngle);
}

void CastShapedColumn(const TShapedTarget& Target, int32_t Column, const float* Distances,
                      float OriginX, float OriginY, float RayAngle, int32_t StartIndex,
                      float DistanceLimit, int32_t PassShift, float LinearAngle) {
    CastInto(Target, Column, Distances, OriginX, OriginY, RayAngle, StartIndex, DistanceLimit,
             PassShift, LinearAngle);
}

} // namespace mirt
