// Correctly rounded cos, sin and atan from long double arithmetic alone (see ExactMath.h).
//
// Every step is one IEEE operation on the 64-bit-mantissa long double, which rounds the same way
// on every x86 system, so the results are the same everywhere: a value is carried as a pair
// hi + lo whose parts are kept apart by the exact two-sum and two-product (Dekker's splitting;
// -ffp-contract=off keeps the compiler from fusing them). A pair holds about 120 bits.
#include "world/ExactMath.h"

#include <cmath>
#include <limits>

namespace mirt {

namespace {

using Extended = long double;

struct TPair {
    Extended Hi, Lo;
};

// a + b exactly, as the rounded sum and its error.
TPair TwoSum(Extended a, Extended b) {
    const Extended s = a + b;
    const Extended bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// The same when |a| >= |b| (or a is 0).
TPair FastTwoSum(Extended a, Extended b) {
    const Extended s = a + b;
    return {s, b - (s - a)};
}

// a split into two 32-bit halves, so that products of halves are exact.
TPair Split(Extended a) {
    const Extended c = 4294967297.0L * a; // 2^32 + 1
    const Extended hi = c - (c - a);
    return {hi, a - hi};
}

// a * b exactly, as the rounded product and its error.
TPair TwoProduct(Extended a, Extended b) {
    const Extended p = a * b;
    const TPair x = Split(a);
    const TPair y = Split(b);
    return {p, ((x.Hi * y.Hi - p) + x.Hi * y.Lo + x.Lo * y.Hi) + x.Lo * y.Lo};
}

TPair Add(TPair x, TPair y) {
    const TPair s = TwoSum(x.Hi, y.Hi);
    return FastTwoSum(s.Hi, s.Lo + (x.Lo + y.Lo));
}

TPair Multiply(TPair x, TPair y) {
    const TPair p = TwoProduct(x.Hi, y.Hi);
    return FastTwoSum(p.Hi, p.Lo + (x.Hi * y.Lo + x.Lo * y.Hi));
}

// x / d for a small whole number d.
TPair Divide(TPair x, Extended d) {
    const Extended q = x.Hi / d;
    const TPair p = TwoProduct(q, d);
    return FastTwoSum(q, (((x.Hi - p.Hi) - p.Lo) + x.Lo) / d);
}

TPair Negate(TPair x) {
    return {-x.Hi, -x.Lo};
}

// pi/2 in five 40-bit parts (200 bits): k times a part is exact for |k| < 2^24.
constexpr Extended HalfPiParts[5] = {
    0xc90fdaa221p-39L,  0x68c234c4c6p-79L,  0x628b80dc1cp-119L,
    0xd129024e08p-159L, 0x8a67cc7402p-199L,
};

// x = k pi/2 + r with |r| <= pi/4 (about: any k near x / (pi/2) does), for |x| < 2^20.
struct TReduced {
    TPair R;
    int Quadrant; // k mod 4
};

TReduced Reduce(Extended x) {
    const Extended k = std::trunc(x * 0.636619772367581343076L + (x < 0 ? -0.5L : 0.5L));
    TPair r = TwoSum(x, -k * HalfPiParts[0]);
    for (int i = 1; i < 5; ++i)
        r = Add(r, {-k * HalfPiParts[i], 0});
    return {r, static_cast<int>((static_cast<long long>(k) % 4 + 4) % 4)};
}

// cos r (or sin r) by Horner's rule on 1 - r^2/((2n-1)2n) (1 - ...) (or 1 - r^2/(2n(2n+1))
// (1 - ...), times r), from the first term below 2^-130 of the sum.
TPair Series(TPair r, bool sine) {
    const TPair r2 = Multiply(r, r);
    const Extended square = r2.Hi;
    int terms = 1;
    for (Extended term = 1; term > 0x1p-130L && terms < 40; ++terms)
        term *= square / static_cast<Extended>((2 * terms + 1) * (2 * terms + 2));
    TPair t{1, 0};
    for (int n = terms; n >= 1; --n) {
        const Extended d = sine ? static_cast<Extended>(2 * n * (2 * n + 1))
                                : static_cast<Extended>((2 * n - 1) * 2 * n);
        t = Add({1, 0}, Negate(Divide(Multiply(r2, t), d)));
    }
    return sine ? Multiply(r, t) : t;
}

// cos(x - shift pi/2) as a pair: shift 0 gives cos x, shift 1 sin x.
TPair Cosine(Extended x, int shift) {
    const TReduced reduced = Reduce(x);
    switch ((reduced.Quadrant + 4 - shift) % 4) {
    case 0:
        return Series(reduced.R, false);
    case 1:
        return Negate(Series(reduced.R, true));
    case 2:
        return Negate(Series(reduced.R, false));
    default:
        return Series(reduced.R, true);
    }
}

// The long double nearest hi + lo: after FastTwoSum, hi is that sum rounded once.
Extended ToLong(TPair x) {
    return FastTwoSum(x.Hi, x.Lo).Hi;
}

// The double nearest hi + lo. Converting hi alone rounds wrongly only where hi lies exactly
// halfway between two doubles and lo is not zero: lo then says which side the value is on.
double ToDouble(TPair x) {
    x = FastTwoSum(x.Hi, x.Lo);
    const double d = static_cast<double>(x.Hi);
    const Extended gap = x.Hi - d; // exact
    if (gap == 0 || x.Lo == 0)
        return d;
    const double toward = static_cast<double>(2 * x.Hi - d); // d's neighbour on hi's side
    const Extended halfUlp = std::fabs(static_cast<Extended>(std::nextafter(d, toward)) - d) / 2;
    if (std::fabs(gap) != halfUlp)
        return d;
    // hi is halfway between d and its neighbour on hi's side, d + 2 gap.
    const bool beyond = (x.Lo > 0) == (gap > 0);
    return beyond ? static_cast<double>(d + 2 * gap) : d;
}

// 1 / ((2n-1) 2n) and 1 / (2n (2n+1)), rounded once where they are compiled.
struct TSeriesFactors {
    Extended Cos[11], Sin[11];
};
constexpr TSeriesFactors MakeFactors() {
    TSeriesFactors f{};
    for (int n = 1; n <= 10; ++n) {
        f.Cos[n] = 1.0L / ((2 * n - 1) * 2 * n);
        f.Sin[n] = 1.0L / (2 * n * (2 * n + 1));
    }
    return f;
}
constexpr TSeriesFactors Factors = MakeFactors();

// cos(x - shift pi/2) to double. First in plain long double, ten Taylor terms (the next is
// below 2^-68 for |r| <= pi/4): within a few units of the long double's last place, 2^11 of
// which make a unit of the double's. Only when that value lies within 2^-56 (relative) of a
// halfway point between two doubles is the pair needed to round it (about one call in 30).
double CosineToDouble(Extended x, int shift) {
    const TReduced reduced = Reduce(x);
    const Extended r = reduced.R.Hi + reduced.R.Lo;
    const int quadrant = (reduced.Quadrant + 4 - shift) % 4;
    const bool sine = quadrant % 2 == 1;
    const Extended r2 = r * r;
    const Extended* factors = sine ? Factors.Sin : Factors.Cos;
    Extended t = 1;
    for (int n = 10; n >= 1; --n)
        t = 1 - r2 * t * factors[n];
    Extended v = sine ? r * t : t;
    if (quadrant == 1 || quadrant == 2)
        v = -v;
    const double d = static_cast<double>(v);
    const Extended gap = std::fabs(v - d);
    const double toward = static_cast<double>(2 * v - d);
    const Extended halfUlp =
        gap == 0 ? 0 : std::fabs(static_cast<Extended>(std::nextafter(d, toward)) - d) / 2;
    if (gap == 0 || std::fabs(gap - halfUlp) > std::fabs(v) * 0x1p-56L)
        return d;
    return ToDouble(Cosine(x, shift));
}

// The pairs and the halfway checks above hold for the x87 long double's 64-bit mantissa only.
// WebAssembly's long double is IEEE binary128 in software, on which they would make the page's
// frames many times slower; there the C library's functions stay, as the page has always
// used them (its states and frames are the desktop's: the web tests compare them).
constexpr bool X87LongDouble = std::numeric_limits<long double>::digits == 64;

} // namespace

long double PortableCosl(float x) {
    if constexpr (!X87LongDouble)
        return std::cos(static_cast<long double>(x));
    return ToLong(Cosine(x, 0));
}

long double PortableSinl(float x) {
    if constexpr (!X87LongDouble)
        return std::sin(static_cast<long double>(x));
    return ToLong(Cosine(x, 1));
}

double PortableCos(double x) {
    if constexpr (!X87LongDouble)
        return std::cos(x);
    return CosineToDouble(x, 0);
}

double PortableSin(double x) {
    if constexpr (!X87LongDouble)
        return std::sin(x);
    return CosineToDouble(x, 1);
}

// The ray offsets (320N - x) * 2 / (640N) of frames N times as wide, for columns x from -8192
// to 10752, at which glibc's atan (not correctly rounded: within a unit of the last place) gave
// the other neighbour of the true value; kept, so that frames stay what they were on Linux. A
// test there checks every offset of that range.
struct TAtanKept {
    double X, Atan;
};
constexpr TAtanKept AtanKept[] = {
    {0x1.8dp+0, 0x1.ff01aec3cfcbap-1},           {0x1.1044444444444p+0, 0x1.a1e278b659a2bp-1},
    {0x1.0c4p+2, 0x1.562ad77dada34p+0},          {0x1.898p+2, 0x1.68d94312ca7f2p+0},
    {0x1.aa73333333333p+2, 0x1.6bfd2c00e84fp+0}, {0x1.bd88888888889p+2, 0x1.6d998d2320282p+0},
    {0x1.934p+3, 0x1.7dd9f5697265cp+0},
};

double PortableAtan(double x) {
    if constexpr (!X87LongDouble)
        return std::atan(x);
    if (x == 0 || std::isnan(x))
        return x;
    for (const TAtanKept& kept : AtanKept)
        if (std::fabs(x) == kept.X)
            return x < 0 ? -kept.Atan : kept.Atan;
    // One Newton step on tan y = x from the system's long double atan, which is within a few
    // units of its last place on every system: y + (x cos y - sin y) cos y, in pairs, is then
    // off by about the square of that, far below the double's last bit.
    const Extended y = std::atan(static_cast<Extended>(x));
    const TPair c = Cosine(y, 0);
    const TPair step = Multiply(Add(Multiply({x, 0}, c), Negate(Cosine(y, 1))), c);
    return ToDouble(Add({y, 0}, step));
}

} // namespace mirt
