// The batched sampler: eight samples of a strip's ray at once with AVX2, bit for bit what the
// scalar steps of CasterSteps.h give. x86 only, and compiled for AVX2 function by function, so
// that the rest of the program keeps the build's baseline instruction set; elsewhere the caster
// has only its scalar path. Used only by the column caster (ColumnCaster.cpp).
#pragma once

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define MIRT_BATCHED_SAMPLING 1
#include <immintrin.h>
#else
#define MIRT_BATCHED_SAMPLING 0
#endif

#include "render/CasterSteps.h"

namespace mirt::caster {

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

// Lanes at..at + 3 at once from their distances: the same operations in the same order and
// precision as the scalar steps, packed. Float to double and double to float conversions round as
// the scalar casts do, and the packed conversion to integers rounds halves to even like
// RoundHalfEven. A lane whose position lies too far outside the map for WrapOnce, or whose texels
// the paired reads below cannot take, is done again the scalar way.
__attribute__((target("avx2"), always_inline)) inline void
SampleFour(TSampleBatch& b, const TRay& ray, __m128 dSingle, int at) {
    _mm_storeu_ps(b.D + at, dSingle);
    const __m256d d = _mm256_cvtps_pd(dSingle);
    const __m128 rayX = _mm256_cvtpd_ps(
        _mm256_add_pd(_mm256_set1_pd(ray.OriginX), _mm256_mul_pd(_mm256_set1_pd(ray.C), d)));
    const __m128 rayY = _mm256_cvtpd_ps(
        _mm256_add_pd(_mm256_set1_pd(ray.OriginY), _mm256_mul_pd(_mm256_set1_pd(ray.S), d)));
    // Lanes whose position is on the map already, as most are: when all four are, none wraps.
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    const int inside =
        _mm_movemask_ps(_mm_and_ps(_mm_and_ps(_mm_cmpge_ps(rayX, zero), _mm_cmple_ps(rayX, one)),
                                   _mm_and_ps(_mm_cmpge_ps(rayY, zero), _mm_cmple_ps(rayY, one))));
    b.Inside |= inside << at;
    __m128 x = rayX;
    __m128 y = rayY;
    int wrappedLanes = 15;
    if (inside != 15) {
        wrappedLanes = _mm_movemask_ps(_mm_and_ps(WrapsOnce(rayX), WrapsOnce(rayY)));
        x = WrapOnce(rayX);
        y = WrapOnce(rayY);
    }

    const __m128 texels = _mm_set1_ps(256.0f);
    const __m128 u = _mm_mul_ps(x, texels);
    const __m128 v = _mm_mul_ps(y, texels);
    const __m128i iu = _mm_cvttps_epi32(u);
    const __m128i iv = _mm_cvttps_epi32(v);
    const __m256d fu = _mm256_cvtps_pd(_mm_sub_ps(u, _mm_cvtepi32_ps(iu)));
    const __m256d fv = _mm256_cvtps_pd(_mm_sub_ps(v, _mm_cvtepi32_ps(iv)));
    const __m128i mask = _mm_set1_epi32(255);
    const __m128i x0 = _mm_and_si128(iu, mask);
    const __m128i y0 = _mm_and_si128(iv, mask);
    const __m128i y1 = _mm_and_si128(_mm_add_epi32(y0, _mm_set1_epi32(1)), mask);
    // Each gather reads the four bytes from a texel, which hold the texel and its right
    // neighbour: half the reads of one texel each. Lanes whose right neighbour wraps round to
    // column 0, or whose four bytes would run past the end of the map, are left out.
    const __m128i p0 = _mm_add_epi32(_mm_slli_epi32(y0, 8), x0);
    const __m128i p1 = _mm_add_epi32(_mm_slli_epi32(y1, 8), x0);
    const __m128i last = _mm_set1_epi32(MapSize * MapSize - 4);
    const __m128i unpaired =
        _mm_or_si128(_mm_cmpeq_epi32(x0, mask),
                     _mm_or_si128(_mm_cmpgt_epi32(p0, last), _mm_cmpgt_epi32(p1, last)));
    const __m128i paired = _mm_xor_si128(unpaired, _mm_set1_epi32(-1));
    const int pairedLanes = _mm_movemask_ps(_mm_castsi128_ps(paired));
    const int* map = reinterpret_cast<const int*>(&HeightMap[0][0]);
    const __m128i row0 = _mm_mask_i32gather_epi32(_mm_setzero_si128(), map, p0, paired, 1);
    const __m128i row1 = _mm_mask_i32gather_epi32(_mm_setzero_si128(), map, p1, paired, 1);
    const __m256d h00 = _mm256_cvtepi32_pd(_mm_and_si128(row0, mask));
    const __m256d h01 = _mm256_cvtepi32_pd(_mm_and_si128(_mm_srli_epi32(row0, 8), mask));
    const __m256d h10 = _mm256_cvtepi32_pd(_mm_and_si128(row1, mask));
    const __m256d h11 = _mm256_cvtepi32_pd(_mm_and_si128(_mm_srli_epi32(row1, 8), mask));
    const __m256d unit = _mm256_set1_pd(1.0);
    const __m256d restU = _mm256_sub_pd(unit, fu);
    const __m256d top = _mm256_cvtps_pd(
        _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(h01, fu), _mm256_mul_pd(restU, h00))));
    const __m256d bottom = _mm256_cvtps_pd(
        _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(h11, fu), _mm256_mul_pd(restU, h10))));
    const __m128 h = _mm256_cvtpd_ps(_mm256_mul_pd(
        _mm256_add_pd(_mm256_mul_pd(bottom, fv), _mm256_mul_pd(_mm256_sub_pd(unit, fv), top)),
        _mm256_set1_pd(0.00048828125)));

    const __m256d eye = _mm256_set1_pd(ray.Eye);
    const __m256d scale = _mm256_set1_pd(ray.Scale);
    const __m256d factor = _mm256_set1_pd(ray.Factor);
    const __m256d m = _mm256_mul_pd(
        _mm256_div_pd(_mm256_mul_pd(_mm256_sub_pd(_mm256_cvtps_pd(h), eye), scale), d), factor);
    const __m128i horizon = _mm_set1_epi32(ray.Horizon);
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
    const int exact = wrappedLanes & pairedLanes;
    if (exact != 15)
        for (int lane = 0; lane < 4; ++lane)
            if ((exact & (1 << lane)) == 0)
                SampleLane(b, at + lane, ray);
}

// Both halves of a batch in one body, so that their independent steps interleave; kept out of
// line, so that the strip loop stays small.
__attribute__((target("avx2"), noinline)) inline void SampleEight(TSampleBatch& b, const TRay& ray,
                                                                  __m128 low, __m128 high) {
    SampleFour(b, ray, low, 0);
    SampleFour(b, ray, high, 4);
}

// FogLevel of the four lanes, the same operations on each lane; the branches on the sample height
// become selections, and those on the eye height (the same for every sample) stay branches. A
// division that no lane needs (no lane in the far fog, or none whose sight line leaves or enters
// the haze) is left out.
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
        covered = d;
        if (_mm256_movemask_pd(below) != 15) {
            const __m256d through = _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_div_pd(
                _mm256_mul_pd(_mm256_sub_pd(eyeLanes, hazeTop), d), _mm256_sub_pd(eyeLanes, h))));
            covered = _mm256_blendv_pd(through, d, below);
        }
        farEnd = _mm256_blendv_pd(hazeTopSingle, h, below);
    } else {
        nearEnd = HazeTopSingle;
        const __m256d below = _mm256_cmp_pd(h, hazeTop, _CMP_LE_OQ);
        covered = _mm256_setzero_pd();
        if (_mm256_movemask_pd(below) != 0) {
            const __m256d through = _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_div_pd(
                _mm256_mul_pd(_mm256_sub_pd(hazeTop, h), d), _mm256_sub_pd(eyeLanes, h))));
            covered = _mm256_and_pd(through, below);
        }
        farEnd = _mm256_blendv_pd(hazeTopSingle, h, below);
    }
    const double nearDepth = HazeTop - nearEnd;
    const __m256d farDepth = _mm256_sub_pd(hazeTop, farEnd);
    const __m256d depths =
        _mm256_add_pd(_mm256_set1_pd(nearDepth * nearDepth), _mm256_mul_pd(farDepth, farDepth));
    const __m256d haze = _mm256_cvtps_pd(
        _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_mul_pd(depths, covered), _mm256_set1_pd(3000.0))));
    const __m256d far =
        _mm256_cmp_pd(_mm256_mul_pd(_mm256_set1_pd(2.0), d), _mm256_set1_pd(0.9), _CMP_GT_OQ);
    __m256d fog = haze;
    if (_mm256_movemask_pd(far) != 0) {
        const __m256d farFog = _mm256_sub_pd(
            _mm256_add_pd(haze, _mm256_set1_pd(1.0)),
            _mm256_div_pd(_mm256_mul_pd(_mm256_sub_pd(_mm256_set1_pd(0.9), d), _mm256_set1_pd(2.0)),
                          _mm256_set1_pd(0.9)));
        fog = _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_blendv_pd(haze, farFog, far)));
    }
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

// The run batch from sample index i. What drawing its lanes needs waits for Prepare: many run
// batches end in hidden samples, or carry only the sample that a run resumes after.
__attribute__((target("avx2"))) inline void FetchRun(TSampleBatch& b, const TRay& ray,
                                                     const float* distances, int32_t i) {
    b.First = i;
    b.Run = true;
    b.Prepared = false;
    b.Inside = 0;
    SampleEight(b, ray, RunDistances(distances, i), RunDistances(distances, i + 4));
}

// What drawing the lanes of a run batch needs, once per batch, before its first drawn sample.
__attribute__((target("avx2"))) inline void Prepare(TSampleBatch& b) {
    b.Prepared = true;
    for (int at = 0; at < RunLanes; at += 4)
        PrepareDraws(b, at);
}

// The hidden batch from sample index i, i <= LastSample. Hidden samples are two indices apart
// past DenseSkipDistance and three before it, so where the distances of the lanes show one step
// throughout, the lanes' indices are known at once (the distances two apart are the even ones of
// sixteen in a row); where the steps change within the batch, they are walked one by one. The
// last lane's own step does not matter. Each lane holds the sample of its own index either way.
__attribute__((target("avx2"))) inline void FetchHidden(TSampleBatch& b, const TRay& ray,
                                                        const float* distances, int32_t i) {
    b.First = -1000;
    b.Run = false;
    b.Next = 0;
    b.Inside = 0;
    if (i + 15 <= LastSample) {
        const __m256 low = _mm256_loadu_ps(distances + i);
        const __m256 high = _mm256_loadu_ps(distances + i + 8);
        const __m256 even = _mm256_castpd_ps(_mm256_permute4x64_pd(
            _mm256_castps_pd(_mm256_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0))),
            _MM_SHUFFLE(3, 1, 2, 0)));
        const int sparse =
            _mm256_movemask_ps(_mm256_cmp_ps(even, _mm256_set1_ps(DenseSkipDistance), _CMP_GT_OQ));
        if ((sparse & 0x7f) == 0x7f) {
            const __m256i index = _mm256_add_epi32(_mm256_set1_epi32(i),
                                                   _mm256_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(b.Index), index);
            SampleEight(b, ray, _mm256_castps256_ps128(even), _mm256_extractf128_ps(even, 1));
            return;
        }
    }
    if (i + 21 <= LastSample) {
        const __m256i index =
            _mm256_add_epi32(_mm256_set1_epi32(i), _mm256_setr_epi32(0, 3, 6, 9, 12, 15, 18, 21));
        const __m256 d = _mm256_i32gather_ps(distances, index, 4);
        const int dense =
            _mm256_movemask_ps(_mm256_cmp_ps(d, _mm256_set1_ps(DenseSkipDistance), _CMP_LE_OQ));
        if ((dense & 0x7f) == 0x7f) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(b.Index), index);
            SampleEight(b, ray, _mm256_castps256_ps128(d), _mm256_extractf128_ps(d, 1));
            return;
        }
    }
    int32_t index = i;
    for (int lane = 0; lane < BatchLanes; ++lane) {
        b.Index[lane] = index;
        index = NextHiddenIndex(index, distances[index]);
        if (index > LastSample)
            index = LastSample; // never taken: the cast ends first
    }
    SampleEight(
        b, ray,
        _mm_i32gather_ps(distances, _mm_loadu_si128(reinterpret_cast<__m128i*>(b.Index)), 4),
        _mm_i32gather_ps(distances, _mm_loadu_si128(reinterpret_cast<__m128i*>(b.Index + 4)), 4));
}

inline bool CpuHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

} // namespace mirt::caster
