// Cosine, sine and arc tangent that give the same bits on every system the game runs on.
//
// The C libraries do not agree: glibc's cosl and sinl use a software kernel, MinGW's the x87
// instructions, and the double functions of Windows' C runtime are another code again, so
// frames and states would drift apart within a few ticks. The game therefore calls the Exact
// functions below. Where the C library is glibc they are glibc's own, which every picture and
// record of the game was made with, at glibc's speed; on every other system they are the
// Portable functions, which agree with glibc wherever the game can tell.
//
// The Portable functions return the correctly rounded value (the representable number nearest
// to the true one, ties to even), computed from IEEE long double operations alone, so every x86
// system gives the same bits. glibc is within a hair of that: its atan differs at seven of the
// ray offsets, which PortableAtan keeps; its double cos and sin differ by one unit in the last
// place for about one float in 10^4, always rounding to the same float as the column caster
// and the sprites use them; its cosl and sinl differ by one unit (2^-64) for a few float inputs
// in 100, which moves a position rounded to float only if it lies that close to a halfway point
// between floats. Tests on Linux check these over the inputs' ranges.
//
// How: the argument is reduced by pi/2 held to 200 bits and the series are summed in a pair of
// long doubles (about 120 bits), then rounded once; a result could be wrong only if the true
// value lay within 2^-120 of a halfway point. The double functions first try plain long double
// and take the pair only near a halfway point. Where long double is not the x87 type
// (WebAssembly's is binary128, in software) they are the C library's functions, as before.
#pragma once

#include <cmath>

namespace mirt {

// cos and sin of a float in long double. Correctly rounded for |x| below 2^20 (a month of
// turning); beyond, less exact but still the same bits everywhere.
long double PortableCosl(float x);
long double PortableSinl(float x);

// cos and sin of a double, the same way.
double PortableCos(double x);
double PortableSin(double x);

// atan of a double, |x| below 2^20; at the seven ray offsets listed in ExactMath.cpp it keeps
// glibc's value instead.
double PortableAtan(double x);

#ifdef __GLIBC__
inline long double ExactCosl(float x) {
    return std::cos(static_cast<long double>(x));
}
inline long double ExactSinl(float x) {
    return std::sin(static_cast<long double>(x));
}
inline double ExactCos(double x) {
    return std::cos(x);
}
inline double ExactSin(double x) {
    return std::sin(x);
}
inline double ExactAtan(double x) {
    return std::atan(x);
}
#else
inline long double ExactCosl(float x) {
    return PortableCosl(x);
}
inline long double ExactSinl(float x) {
    return PortableSinl(x);
}
inline double ExactCos(double x) {
    return PortableCos(x);
}
inline double ExactSin(double x) {
    return PortableSin(x);
}
inline double ExactAtan(double x) {
    return PortableAtan(x);
}
#endif

} // namespace mirt
