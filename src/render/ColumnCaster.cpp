// Casting one terrain strip fast: the plain caster's steps, specialised on the strip width.
//
// Results are bit for bit those of CastColumnPlain; only the shape of the work differs. The strip
// width is a template constant, so the fill writes a strip row and the column state with one
// store each, and the projection is rounded without a library call. Where the processor has AVX2,
// runs of visible samples are taken four sample indices at a time (SampleFour).
#include "render/ColumnCaster.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The batched sampler is x86 only and is compiled for AVX2 function by function, so the rest of
// the program keeps the build's baseline instruction set; other targets have the scalar path.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define MIRT_BATCHED_SAMPLING 1
#include <immintrin.h>
#else
#define MIRT_BATCHED_SAMPLING 0
#endif

#include "terrain/Samplers.h"
#include "world/World.h"

namespace mirt {

namespace {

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

// Nearest integer, halves to even, as std::lrint does in the default rounding mode; the SSE2
// conversion rounds by that same mode, inline. |v| stays far below 2^31 for any projected row.
inline int32_t RoundHalfEven(double v) {
#if defined(__SSE2__)
    return _mm_cvtsd_si32(_mm_set_sd(v));
#else
    return static_cast<int32_t>(std::lrint(v));
#endif
}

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

// W identical copies of a value, for one store across the strip.
template <int W>
struct TStripWord;
template <>
struct TStripWord<4> {
    using TPixels = uint64_t;
    using TCodes = uint32_t;
};
template <>
struct TStripWord<2> {
    using TPixels = uint32_t;
    using TCodes = uint16_t;
};

template <int W>
inline typename TStripWord<W>::TPixels Repeat16(uint16_t v) {
    using TPixels = typename TStripWord<W>::TPixels;
    TPixels ones = static_cast<TPixels>(W == 4 ? 0x0001000100010001ull : 0x00010001ull);
#if defined(__GNUC__)
    // One multiplication per row; left to itself the compiler spells it out in shifts and adds,
    // three instructions for two copies and six for four.
    asm("" : "+r"(ones));
#endif
    return static_cast<TPixels>(v) * ones;
}

template <int W>
inline typename TStripWord<W>::TCodes Repeat8(uint8_t v) {
    return static_cast<typename TStripWord<W>::TCodes>(v * (W == 4 ? 0x01010101u : 0x0101u));
}

// Fills rows top - 1 up to row of the strip, bottom first (see CastColumnPlain). The pixels go
// two rows a step and the depth codes four, since fills are short and their loop exits
// unpredictable.
template <int W>
[[gnu::always_inline]] inline void FillStrip(int32_t column, int32_t top, int32_t row,
                                             uint8_t prevColour, int32_t prevFog, uint8_t colour,
                                             int32_t fog, uint8_t depth) {
    const int32_t n = top - row;
    const uint32_t stepC = 2097152u / static_cast<uint32_t>(n) - 1u;
    const uint16_t* blend = BlendColor16[prevColour][colour];

    uint8_t* code = &DepthBuffer[top - 1][column];
    const typename TStripWord<W>::TCodes codes = Repeat8<W>(depth);
    int32_t k = n;
    for (; k >= 4; k -= 4, code -= 4 * FrameWidth)
        for (int r = 0; r < 4; ++r)
            std::memcpy(code - r * FrameWidth, &codes, sizeof codes);
    for (; k > 0; --k, code -= FrameWidth)
        std::memcpy(code, &codes, sizeof codes);

    uint16_t* out = &FrameBuffer[top - 1][column];
    const auto store = [](uint16_t* at, uint16_t pixel) {
        const typename TStripWord<W>::TPixels pixels = Repeat16<W>(pixel);
        std::memcpy(at, &pixels, sizeof pixels);
    };
    // Row k of the fill (0 at the bottom) takes blend step ((k + 1) * stepC) >> 16.
    const auto fill = [&](auto pixelAt) {
        uint32_t posC = stepC;
        int32_t left = n;
        if (left & 1) {
            store(out, pixelAt(posC, 0));
            posC += stepC;
            out -= FrameWidth;
            --left;
        }
        for (int32_t k2 = (n & 1); left > 0; left -= 2, k2 += 2) {
            store(out, pixelAt(posC, k2));
            store(out - FrameWidth, pixelAt(posC + stepC, k2 + 1));
            posC += 2 * stepC;
            out -= 2 * FrameWidth;
        }
    };
    // Most strips keep one fog level from bottom to top (the fog step is then 0, as any
    // difference of levels times 65536 exceeds the row count), and near ones have none at all:
    // level 0 is the identity, so the clear strips skip the fog lookup.
    if (fog == prevFog) {
        const uint16_t* fogged = FogTable[fog];
        if (fog == 0)
            fill([&](uint32_t posC, int32_t) { return blend[posC >> 16]; });
        else
            fill([&](uint32_t posC, int32_t) { return fogged[blend[posC >> 16]]; });
        return;
    }
    const int32_t stepF = (fog - prevFog) * 65536 / n;
    const int32_t firstF = prevFog * 65536;
    fill([&](uint32_t posC, int32_t k) {
        return FogTable[(firstF + k * stepF) >> 16][blend[posC >> 16]];
    });
}

// The ray of one strip, in the precision of its arithmetic.
struct TRay {
    double OriginX, OriginY;
    double C, S; // direction, each rounded to a float
    double Eye, Scale, Factor;
};

// Hidden samples come two sample indices apart, three up to DenseSkipDistance.
inline int32_t NextHiddenIndex(int32_t i, float d) {
    return i + (d <= DenseSkipDistance ? 3 : 2);
}

// Four samples of a ray: everything the cast needs of a sample before it knows whether the
// sample shows, lane k for sample index Index[k]. A run batch holds four consecutive indices from
// First (the samples of a visible run), a hidden batch the indices that a run of hidden samples
// visits, NextHiddenIndex apart, taken in order (Next is the next lane to take). Each lane holds
// exactly what the scalar steps give for its index. Lanes past the distance row are never taken.
constexpr int BatchLanes = 8;
constexpr int RunLanes = 8;

struct TSampleBatch {
    int32_t First = -1000;
    bool Run = true;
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
    return highest > 0.0 ? HorizonRow - RoundHalfEven(highest) : HorizonRow;
}

inline int32_t ProjectRow(const TRay& ray, float h, float d) {
    const double m =
        (static_cast<double>(h) - ray.Eye) * ray.Scale / static_cast<double>(d) * ray.Factor;
    const int32_t row = HorizonRow - RoundHalfEven(m);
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

#if MIRT_BATCHED_SAMPLING
// WrapCoordinate for coordinates in [-1, 2], where it takes at most one step: one addition of 1
// below 0 (the sum cannot pass 1), or one subtraction of 1 above 1.
__attribute__((target("avx2"))) inline __m128 WrapOnce(__m128 v) {
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 raised = _mm_blendv_ps(v, _mm_add_ps(v, one), _mm_cmplt_ps(v, _mm_setzero_ps()));
    return _mm_blendv_ps(raised, _mm_sub_ps(raised, one), _mm_cmpgt_ps(raised, one));
}

// All ones in the lanes that WrapOnce wraps as WrapCoordinate does (and not for a NaN).
__attribute__((target("avx2"))) inline __m128 WrapsOnce(__m128 v) {
    return _mm_and_ps(_mm_cmpge_ps(v, _mm_set1_ps(-1.0f)), _mm_cmple_ps(v, _mm_set1_ps(2.0f)));
}

// The height bytes of four texels, given as offsets into HeightMap, as doubles. Each comes from the
// aligned 4-byte word that holds it, so no read leaves the map: it starts on a 4-byte boundary
// (checked before this path is taken) and its size is a multiple of 4.
__attribute__((target("avx2"))) inline __m256d Heights(__m128i texel) {
    const __m128i words = _mm_i32gather_epi32(reinterpret_cast<const int*>(&HeightMap[0][0]),
                                              _mm_srli_epi32(texel, 2), 4);
    const __m128i shift = _mm_slli_epi32(_mm_and_si128(texel, _mm_set1_epi32(3)), 3);
    return _mm256_cvtepi32_pd(_mm_and_si128(_mm_srlv_epi32(words, shift), _mm_set1_epi32(255)));
}

// Lanes at..at + 3 at once from their distances: the same operations in the same order and
// precision as the scalar steps, packed. Float to double and double to float conversions round as
// the scalar casts do, and the packed conversion to integers rounds halves to even like
// RoundHalfEven. A lane whose position lies too far outside the map for WrapOnce is done again
// the scalar way.
__attribute__((target("avx2"))) inline void SampleFour(TSampleBatch& b, const TRay& ray,
                                                       __m128 dSingle, int at) {
    _mm_storeu_ps(b.D + at, dSingle);
    const __m256d d = _mm256_cvtps_pd(dSingle);
    const __m128 rayX = _mm256_cvtpd_ps(
        _mm256_add_pd(_mm256_set1_pd(ray.OriginX), _mm256_mul_pd(_mm256_set1_pd(ray.C), d)));
    const __m128 rayY = _mm256_cvtpd_ps(
        _mm256_add_pd(_mm256_set1_pd(ray.OriginY), _mm256_mul_pd(_mm256_set1_pd(ray.S), d)));
    const int wrappedLanes = _mm_movemask_ps(_mm_and_ps(WrapsOnce(rayX), WrapsOnce(rayY)));
    const __m128 x = WrapOnce(rayX);
    const __m128 y = WrapOnce(rayY);

    const __m128 texels = _mm_set1_ps(256.0f);
    const __m128 u = _mm_mul_ps(x, texels);
    const __m128 v = _mm_mul_ps(y, texels);
    const __m128i iu = _mm_cvttps_epi32(u);
    const __m128i iv = _mm_cvttps_epi32(v);
    const __m256d fu = _mm256_cvtps_pd(_mm_sub_ps(u, _mm_cvtepi32_ps(iu)));
    const __m256d fv = _mm256_cvtps_pd(_mm_sub_ps(v, _mm_cvtepi32_ps(iv)));
    const __m128i mask = _mm_set1_epi32(255);
    const __m128i x0 = _mm_and_si128(iu, mask);
    const __m128i x1 = _mm_and_si128(_mm_add_epi32(x0, _mm_set1_epi32(1)), mask);
    const __m128i y0 = _mm_and_si128(iv, mask);
    const __m128i y1 = _mm_and_si128(_mm_add_epi32(y0, _mm_set1_epi32(1)), mask);
    const __m128i r0 = _mm_slli_epi32(y0, 8);
    const __m128i r1 = _mm_slli_epi32(y1, 8);
    const __m256d unit = _mm256_set1_pd(1.0);
    const __m256d restU = _mm256_sub_pd(unit, fu);
    const __m256d top = _mm256_cvtps_pd(
        _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(Heights(_mm_add_epi32(r0, x1)), fu),
                                      _mm256_mul_pd(restU, Heights(_mm_add_epi32(r0, x0))))));
    const __m256d bottom = _mm256_cvtps_pd(
        _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(Heights(_mm_add_epi32(r1, x1)), fu),
                                      _mm256_mul_pd(restU, Heights(_mm_add_epi32(r1, x0))))));
    const __m128 h = _mm256_cvtpd_ps(_mm256_mul_pd(
        _mm256_add_pd(_mm256_mul_pd(bottom, fv), _mm256_mul_pd(_mm256_sub_pd(unit, fv), top)),
        _mm256_set1_pd(0.00048828125)));

    const __m256d eye = _mm256_set1_pd(ray.Eye);
    const __m256d scale = _mm256_set1_pd(ray.Scale);
    const __m256d factor = _mm256_set1_pd(ray.Factor);
    const __m256d m = _mm256_mul_pd(
        _mm256_div_pd(_mm256_mul_pd(_mm256_sub_pd(_mm256_cvtps_pd(h), eye), scale), d), factor);
    const __m128i horizon = _mm_set1_epi32(HorizonRow);
    const __m128i row =
        _mm_max_epi32(_mm_sub_epi32(horizon, _mm256_cvtpd_epi32(m)), _mm_setzero_si128());
    const __m256d highest = _mm256_mul_pd(
        _mm256_div_pd(_mm256_mul_pd(_mm256_sub_pd(_mm256_set1_pd(HighestTerrain), eye), scale), d),
        factor);
    // Not above 0 (or not a number): the horizon itself, as round(0) gives.
    const __m256d highestAbove =
        _mm256_and_pd(highest, _mm256_cmp_pd(highest, _mm256_setzero_pd(), _CMP_GT_OQ));
    const __m128i highestRow = _mm_sub_epi32(horizon, _mm256_cvtpd_epi32(highestAbove));

    _mm_storeu_ps(b.X + at, x);
    _mm_storeu_ps(b.Y + at, y);
    _mm_storeu_ps(b.H + at, h);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(b.Row + at), row);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(b.HighestRow + at), highestRow);
    if (wrappedLanes != 15)
        for (int lane = 0; lane < 4; ++lane)
            if ((wrappedLanes & (1 << lane)) == 0)
                SampleLane(b, at + lane, ray);
}

// FogLevel of the four lanes, the same operations on each lane; the branches on the sample height
// become selections, and those on the eye height (the same for every sample) stay branches.
__attribute__((target("avx2"))) inline __m128i FogLevels(__m128 distance, __m128 height) {
    const double eye = CameraZ;
    const __m256d h = _mm256_cvtps_pd(height);
    const __m256d d = _mm256_cvtps_pd(distance);
    const __m256d hazeTop = _mm256_set1_pd(HazeTop);
    const __m256d hazeTopSingle = _mm256_set1_pd(HazeTopSingle);
    const __m256d eyeLanes = _mm256_set1_pd(eye);
    __m256d covered;
    __m256d farEnd;
    double nearEnd;
    if (eye < HazeTop) {
        nearEnd = eye;
        const __m256d below = _mm256_cmp_pd(h, hazeTop, _CMP_LT_OQ);
        const __m256d through = _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_div_pd(
            _mm256_mul_pd(_mm256_sub_pd(eyeLanes, hazeTop), d), _mm256_sub_pd(eyeLanes, h))));
        covered = _mm256_blendv_pd(through, d, below);
        farEnd = _mm256_blendv_pd(hazeTopSingle, h, below);
    } else {
        nearEnd = HazeTopSingle;
        const __m256d below = _mm256_cmp_pd(h, hazeTop, _CMP_LE_OQ);
        const __m256d through = _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_div_pd(
            _mm256_mul_pd(_mm256_sub_pd(hazeTop, h), d), _mm256_sub_pd(eyeLanes, h))));
        covered = _mm256_and_pd(through, below);
        farEnd = _mm256_blendv_pd(hazeTopSingle, h, below);
    }
    const double nearDepth = HazeTop - nearEnd;
    const __m256d farDepth = _mm256_sub_pd(hazeTop, farEnd);
    const __m256d depths =
        _mm256_add_pd(_mm256_set1_pd(nearDepth * nearDepth), _mm256_mul_pd(farDepth, farDepth));
    const __m256d haze = _mm256_cvtps_pd(
        _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_mul_pd(depths, covered), _mm256_set1_pd(3000.0))));
    const __m256d farFog = _mm256_sub_pd(
        _mm256_add_pd(haze, _mm256_set1_pd(1.0)),
        _mm256_div_pd(_mm256_mul_pd(_mm256_sub_pd(_mm256_set1_pd(0.9), d), _mm256_set1_pd(2.0)),
                      _mm256_set1_pd(0.9)));
    const __m256d far =
        _mm256_cmp_pd(_mm256_mul_pd(_mm256_set1_pd(2.0), d), _mm256_set1_pd(0.9), _CMP_GT_OQ);
    const __m256d fog = _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_blendv_pd(haze, farFog, far)));
    const __m128i level = _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_set1_pd(23.0), fog));
    return _mm_min_epi32(level, _mm_set1_epi32(MaxFogLevel));
}

// What drawing each lane of a run batch needs (see TSampleBatch), from its final position, height
// and distance: the integer steps of SampleColor and the fog level.
__attribute__((target("avx2"))) inline void PrepareDraws(TSampleBatch& b, int at) {
    const __m128 x = _mm_loadu_ps(b.X + at);
    const __m128 y = _mm_loadu_ps(b.Y + at);
    const __m128i steps = _mm_set1_epi32(31);
    const __m128i texels = _mm_set1_epi32(255);
    const __m128i stepX =
        _mm_and_si128(_mm_cvttps_epi32(_mm_mul_ps(x, _mm_set1_ps(8192.0f))), steps);
    const __m128i stepY =
        _mm_and_si128(_mm_cvttps_epi32(_mm_mul_ps(y, _mm_set1_ps(8192.0f))), steps);
    const __m128i cx = _mm_and_si128(_mm_cvttps_epi32(_mm_mul_ps(x, _mm_set1_ps(256.0f))), texels);
    const __m128i cy = _mm_and_si128(_mm_cvttps_epi32(_mm_mul_ps(y, _mm_set1_ps(256.0f))), texels);
    // A neighbour beyond the last column or row falls back to the texel itself.
    const __m128i hasRight = _mm_cmplt_epi32(cx, texels);
    const __m128i hasDown = _mm_cmplt_epi32(cy, texels);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(b.Texel + at),
                     _mm_add_epi32(_mm_slli_epi32(cy, 8), cx));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(b.Right + at),
                     _mm_and_si128(hasRight, _mm_set1_epi32(1)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(b.Down + at),
                     _mm_and_si128(hasDown, _mm_set1_epi32(MapSize)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(b.Diagonal + at),
                     _mm_and_si128(_mm_and_si128(hasRight, hasDown), _mm_set1_epi32(MapSize + 1)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(b.StepX + at), stepX);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(b.StepY + at), stepY);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(b.Fog + at),
                     FogLevels(_mm_loadu_ps(b.D + at), _mm_loadu_ps(b.H + at)));
}

// The distances of sample indices first..first + 3 of a run batch; near the end of the distance
// row the lanes past it repeat the last distance, so that nothing beyond the row is read.
__attribute__((target("avx2"))) inline __m128 RunDistances(const float* distances, int32_t first) {
    if (first + 3 <= LastSample)
        return _mm_loadu_ps(distances + first);
    const __m128i index =
        _mm_min_epi32(_mm_add_epi32(_mm_set1_epi32(first), _mm_setr_epi32(0, 1, 2, 3)),
                      _mm_set1_epi32(LastSample));
    return _mm_i32gather_ps(distances, index, 4);
}

// The run batch from sample index i: its lanes are independent, so the processor works on both
// halves at once.
__attribute__((target("avx2"))) inline void FetchRun(TSampleBatch& b, const TRay& ray,
                                                     const float* distances, int32_t i) {
    b.First = i;
    b.Run = true;
    for (int at = 0; at < RunLanes; at += 4)
        SampleFour(b, ray, RunDistances(distances, i + at), at);
    for (int at = 0; at < RunLanes; at += 4)
        PrepareDraws(b, at); // only a run batch has samples to draw
}

// The hidden batch from sample index i, i <= LastSample.
__attribute__((target("avx2"))) inline void FetchHidden(TSampleBatch& b, const TRay& ray,
                                                        const float* distances, int32_t i) {
    b.First = -1000;
    b.Run = false;
    b.Next = 0;
    int32_t index = i;
    for (int lane = 0; lane < BatchLanes; ++lane) {
        b.Index[lane] = index;
        index = NextHiddenIndex(index, distances[index]);
        if (index > LastSample)
            index = LastSample; // never taken: the cast ends first
    }
    for (int at = 0; at < BatchLanes; at += 4)
        SampleFour(b, ray,
                   _mm_i32gather_ps(distances,
                                    _mm_loadu_si128(reinterpret_cast<__m128i*>(b.Index + at)), 4),
                   at);
}

// The batched path also needs HeightMap on a 4-byte boundary (see SampleFour), as the compiler
// places an array of its size anyway.
bool CpuHasAvx2() {
    static const bool has =
        __builtin_cpu_supports("avx2") && reinterpret_cast<uintptr_t>(&HeightMap[0][0]) % 4 == 0;
    return has;
}
#endif

// The lane of sample index i, taken from the batch or from a new one of the given kind; or one
// lane worked out the scalar way on the scalar path.
template <bool Batched>
[[gnu::always_inline]] inline int SampleAt(TSampleBatch& b, const TRay& ray, const float* distances,
                                           int32_t i, bool hidden) {
#if MIRT_BATCHED_SAMPLING
    if constexpr (Batched) {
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
#endif
    (void)hidden;
    b.D[0] = distances[i];
    SampleLane<false>(b, 0, ray);
    return 0;
}

// SampleColor of a lane of a run batch, from the steps that PrepareDraws worked out.
inline uint8_t BatchColour(const TSampleBatch& b, int lane) {
    const uint8_t* base = &ColorMap[0][0] + b.Texel[lane];
    const uint8_t left = BlendIndex[base[0]][base[b.Down[lane]]][b.StepY[lane]];
    const uint8_t right = BlendIndex[base[b.Right[lane]]][base[b.Diagonal[lane]]][b.StepY[lane]];
    return BlendIndex[left][right][b.StepX[lane]];
}

template <int W>
inline void StoreColumnState(int32_t column, int32_t value, int32_t* state) {
    for (int32_t w = 0; w < W; ++w)
        state[column + w] = value;
}

// The cast of one strip, inlined into the scalar and the batched entry points below, so that the
// batched one is compiled for AVX2 as a whole and its sampler inlined.
template <int W, bool Batched>
[[gnu::always_inline]] inline void CastStrip(int32_t Column, const float* Distances, float OriginX,
                                             float OriginY, float RayAngle, int32_t StartIndex,
                                             float DistanceLimit, float LinearAngle) {
    const float fishEye = static_cast<float>(
        1.0 / std::cos(static_cast<double>(CameraHeading) - static_cast<double>(LinearAngle)));
    const double c = static_cast<float>(std::cos(static_cast<double>(RayAngle)));
    const double s = static_cast<float>(std::sin(static_cast<double>(RayAngle)));
    const double originX = OriginX;
    const double originY = OriginY;
    const double eye = CameraZ;
    const double scale = ProjectionScale;
    const double factor = fishEye;
    const TRay ray{originX, originY, c, s, eye, scale, factor};
    TSampleBatch batch;

    int32_t top = ColumnTop[Column];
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
    if (StartIndex == 0 || ColumnColor[Column] == 0) {
        takeCarried();
    } else {
        colour = ColumnColor[Column];
        fog = ColumnFog[Column];
    }
    // The strip's column state changes only at the end: the carried colour left for the far pass
    // (-1: unchanged), and the top and fog of the last drawn sample.
    int32_t colourLeft = -1;
    int32_t fogLeft = -1;

    while (i <= LastSample && d <= DistanceLimit) {
        const int lane = SampleAt<Batched>(batch, ray, Distances, i, resample);
        d = batch.D[lane];
        const int32_t row = batch.Row[lane];
        if (row >= top) {
            // Farther samples of the highest possible terrain project no higher than this one
            // (and terrain at or below the eye never above the horizon). Once even that is
            // hidden, every later sample is too: they would only be skipped, so stop here.
            colourLeft = 0;
            const int32_t highestRow = Batched ? batch.HighestRow[lane] : HighestRowAt(ray, d);
            if (highestRow >= top)
                break;
            i = NextHiddenIndex(i, d) - 1;
            resample = true;
        } else if (resample) {
            resample = false;
            d = Distances[i - 2];
            i -= 1;
            takeCarried();
            continue;
        } else {
            const uint8_t prevColour = colour;
            const int32_t prevFog = fog;
            if constexpr (Batched) {
                colour = BatchColour(batch, lane);
                fog = batch.Fog[lane];
            } else {
                colour = SampleColor(batch.X[lane], batch.Y[lane]);
                fog = FogLevel(d, batch.H[lane]);
            }
            FillStrip<W>(Column, top, row, prevColour, prevFog, colour, fog,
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
        StoreColumnState<W>(Column, top, ColumnTop);
        StoreColumnState<W>(Column, fogLeft, ColumnFog);
    }
    if (colourLeft >= 0)
        std::memset(&ColumnColor[Column], colourLeft, W);
}

template <int W>
void CastStripScalar(int32_t Column, const float* Distances, float OriginX, float OriginY,
                     float RayAngle, int32_t StartIndex, float DistanceLimit, float LinearAngle) {
    CastStrip<W, false>(Column, Distances, OriginX, OriginY, RayAngle, StartIndex, DistanceLimit,
                        LinearAngle);
}

#if MIRT_BATCHED_SAMPLING
template <int W>
__attribute__((target("avx2"))) void
CastStripBatched(int32_t Column, const float* Distances, float OriginX, float OriginY,
                 float RayAngle, int32_t StartIndex, float DistanceLimit, float LinearAngle) {
    CastStrip<W, true>(Column, Distances, OriginX, OriginY, RayAngle, StartIndex, DistanceLimit,
                       LinearAngle);
}

bool UseBatched = CpuHasAvx2();
#else
constexpr bool UseBatched = false;
#endif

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
#if MIRT_BATCHED_SAMPLING
    const auto cast = PassShift == 2 ? (UseBatched ? CastStripBatched<4> : CastStripScalar<4>)
                                     : (UseBatched ? CastStripBatched<2> : CastStripScalar<2>);
#else
    const auto cast = PassShift == 2 ? CastStripScalar<4> : CastStripScalar<2>;
#endif
    cast(Column, Distances, OriginX, OriginY, RayAngle, StartIndex, DistanceLimit, LinearAngle);
}

} // namespace mirt
