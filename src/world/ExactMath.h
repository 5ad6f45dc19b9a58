// Cosine, sine and arc tangent that give the same bits on every system the game runs on.
//
// The C libraries do not agree: glibc's cosl and sinl use a software kernel, MinGW's the x87
// instructions, and the double functions of Windows' own C runtime are another code again, so
// frames and states would drift apart within a few ticks. These functions return the correctly
// rounded value (the representable number nearest to the true one, ties to even) for every
// input the game gives them, which is what glibc returns for those inputs on Linux (a test
// there checks it over their whole range), so Linux frames and states stay as they were.
//
// How: the argument is reduced by pi/2 held to 200 bits and the series are summed in a pair of
// long doubles (about 120 bits); the pair is then rounded once. A result is wrong only if the
// true value lies within 2^-120 of a halfway point between two neighbours, which no input of a
// float or of the ray offsets comes near. Slow (about a microsecond): for tables and for the few
// calls per actor and frame, never in a per-pixel loop.
#pragma once

namespace mirt {

// cos and sin of a float in long double; |x| below 2^20.
long double ExactCosl(float x);
long double ExactSinl(float x);

// cos and sin of a double; |x| below 2^20.
double ExactCos(double x);
double ExactSin(double x);

// atan of a double, |x| below 2^20; at the seven ray offsets listed in ExactMath.cpp it keeps
// glibc's value instead.
double ExactAtan(double x);

} // namespace mirt
