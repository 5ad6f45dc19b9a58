// Cosine, sine and arc tangent that give the same bits on every system the game runs on.
//
// The C libraries do not agree: glibc's cosl and sinl use a software kernel, MinGW's the x87
// instructions, and the double functions of Windows' C runtime are another code again, so
// frames and states would drift apart within a few ticks. These functions return the correctly
// rounded value (the representable number nearest to the true one, ties to even), computed
// from IEEE long double operations alone, so every x86 system gives the same bits. Where long
// double is not the x87 type (WebAssembly's is binary128, in software), they are the C
// library's functions, as before.
//
// glibc is within a hair of that, and the game keeps its Linux results: its atan differs at
// seven of the ray offsets, which ExactAtan keeps; its double cos and sin differ by one unit
// in the last place for about one float in 10^4, always rounding to the same float as the
// column caster and the sprites use them; its cosl and sinl differ by one unit (2^-64) for
// a few float inputs in 100, which moves a position rounded to float only if it lies that
// close to a halfway point between floats. Tests on Linux check these over the inputs' ranges.
//
// How: the argument is reduced by pi/2 held to 200 bits and the series are summed in a pair of
// long doubles (about 120 bits), then rounded once; a result could be wrong only if the true
// value lay within 2^-120 of a halfway point. The double functions first try plain long double
// and take the pair only near a halfway point. For tables and the few calls per actor and
// strip, not for per-pixel loops.
#pragma once

namespace mirt {

// cos and sin of a float in long double. Correctly rounded for |x| below 2^20 (a month of
// turning); beyond, less exact but still the same bits everywhere.
long double ExactCosl(float x);
long double ExactSinl(float x);

// cos and sin of a double, the same way.
double ExactCos(double x);
double ExactSin(double x);

// atan of a double, |x| below 2^20; at the seven ray offsets listed in ExactMath.cpp it keeps
// glibc's value instead.
double ExactAtan(double x);

} // namespace mirt
