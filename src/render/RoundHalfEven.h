// Rounding to the nearest integer, halves to even: std::lrint in the default rounding mode.
#pragma once

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mirt {

// The SSE2 conversion rounds by that same mode, inline instead of a library call; the library
// keeps the values whose nearest integer lies outside the int32 range, which the conversion
// would turn into its sentinel.
inline int32_t RoundHalfEven(double v) {
#if defined(__SSE2__)
    if (v > -2147483648.5 && v < 2147483647.5)
        return _mm_cvtsd_si32(_mm_set_sd(v));
#endif
    return static_cast<int32_t>(std::lrint(v));
}

} // namespace mirt
