// The portable cosine, sine and arc tangent: known values on every system, and on Linux the
// same results as glibc over the inputs the game gives them.
#include <cmath>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "world/ExactMath.h"

namespace mirt {
namespace {

// Correctly rounded values (checked against 300-bit arithmetic), which every system must give:
// among them a heading near pi/2 where the result nearly cancels, large headings, and inputs
// whose true value lies within a thousandth of a unit of a halfway point.
TEST(ExactMath, GivesTheCorrectlyRoundedValuesOnEverySystem) {
    struct {
        float X;
        long double Cosl, Sinl;
        double Cos, Sin;
    } const cases[] = {
        {0x0p+0f, 1.0L, 0x0p+0L, 0x1p+0, 0x0p+0},
        {0x1.921fb6p+0f, -0xb.bbd2e7b96766267p-28L, 0xf.fffffffffffbb29p-4L, -0x1.777a5cf72ceccp-25,
         0x1.ffffffffffff7p-1},
        {0x1.92p-4f, 0xf.ec49ed6ae895ae3p-4L, 0xc.8ad6ec8c0394bbbp-7L, 0x1.fd893dad5d12bp-1,
         0x1.915add9180729p-4},
        {-0x1.921fb6p+1f, -0xf.ffffffffffeeca4p-4L, 0xb.bbd2e7b96762febp-27L, -0x1.fffffffffffdep-1,
         0x1.777a5cf72cec6p-24},
        {0x1.921fb6p-1f, 0xb.504f2f199acc1f3p-4L, 0xb.504f3765a0feebfp-4L, 0x1.6a09e5e333598p-1,
         0x1.6a09e6ecb41fep-1},
        {0x1.91p+6f, 0xf.5f6395d35875e74p-4L, -0x8.df804c06e1ae1f6p-5L, 0x1.ebec72ba6b0ecp-1,
         -0x1.1bf00980dc35cp-2},
        {-0x1.34ap+10f, -0xf.d479675bc1b8d86p-4L, -0x9.4e298efe818d4e9p-6L, -0x1.fa8f2ceb78372p-1,
         -0x1.29c531dfd031bp-3},
        {0x1.d6p-1f, 0x9.b80dbb923c2eb93p-4L, 0xc.b5bcb219c4e7bfcp-4L, 0x1.3701b7724785dp-1,
         0x1.96b79643389cfp-1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.X);
        EXPECT_EQ(PortableCosl(c.X), c.Cosl);
        EXPECT_EQ(PortableSinl(c.X), c.Sinl);
        EXPECT_EQ(PortableCos(c.X), c.Cos);
        EXPECT_EQ(PortableSin(c.X), c.Sin);
    }
    struct {
        double X, Atan;
    } const atans[] = {
        {1.0, 0x1.921fb54442d18p-1},
        {-0.5, -0x1.dac670561bb4fp-2},
        {0x1.a666666666666p+3, 0x1.7ec4533ae93b5p+0},
        {0x1.934p+3, 0x1.7dd9f5697265cp+0}, // kept as glibc gives it
        {-0x1.8dp+0, -0x1.ff01aec3cfcbap-1},
    };
    for (const auto& c : atans)
        EXPECT_EQ(PortableAtan(c.X), c.Atan) << c.X;
}

#ifdef __GLIBC__

// Every ray offset of frames up to four times as wide: the same bits as glibc's atan.
TEST(ExactMath, AtanIsGlibcsAtEveryRayOffset) {
    int differ = 0;
    for (int n = 1; n <= 4; ++n)
        for (int x = -8192; x <= 8192 + 640 * 4; ++x) {
            const double offset = (320.0 * n - x) * 2.0 / (640.0 * n);
            if (PortableAtan(offset) != std::atan(offset) && ++differ <= 5)
                ADD_FAILURE() << "atan(" << offset << ") for column " << x << " of width " << n;
        }
    EXPECT_EQ(differ, 0);
}

// The four fields of view: the projection scale's cos and sin are glibc's.
TEST(ExactMath, FieldOfViewAnglesAreGlibcs) {
    for (float degrees : {90.0f, 82.0f, 60.0f, 30.0f}) {
        const float half = static_cast<float>(degrees * 3.14159265358979323846 / 180.0) / 2;
        EXPECT_EQ(PortableCosl(half), std::cos(static_cast<long double>(half))) << degrees;
        EXPECT_EQ(PortableSinl(half), std::sin(static_cast<long double>(half))) << degrees;
    }
}

// Floats across [-64, 64] (every 8191st bit pattern, and steps of 1e-7 around 0, pi/2, pi):
// glibc is within half a unit plus a little, so where the two differ it is by one unit, and
// only where the true value is close to halfway. Rounded to float, as the column caster
// and the motion use them, the results are glibc's.
TEST(ExactMath, CosAndSinAgreeWithGlibcAcrossTheHeadings) {
    auto check = [](float x, int& longDiffer, int& doubleDiffer) {
        const long double cl = PortableCosl(x), sl = PortableSinl(x);
        const long double gcl = cosl(x), gsl = sinl(x);
        if (cl != gcl || sl != gsl) {
            ++longDiffer;
            EXPECT_TRUE(cl == gcl || std::nextafter(cl, gcl) == gcl) << x;
            EXPECT_TRUE(sl == gsl || std::nextafter(sl, gsl) == gsl) << x;
        }
        const double c = PortableCos(x), s = PortableSin(x);
        const double gc = std::cos(static_cast<double>(x)), gs = std::sin(static_cast<double>(x));
        if (c != gc || s != gs) {
            ++doubleDiffer;
            EXPECT_TRUE(c == gc || std::nextafter(c, gc) == gc) << x;
            EXPECT_TRUE(s == gs || std::nextafter(s, gs) == gs) << x;
        }
        ASSERT_EQ(static_cast<float>(c), static_cast<float>(gc)) << x;
        ASSERT_EQ(static_cast<float>(s), static_cast<float>(gs)) << x;
        ASSERT_EQ(static_cast<float>(1.0 / c), static_cast<float>(1.0 / gc)) << x;
    };
    int longDiffer = 0, doubleDiffer = 0, count = 0;
    for (uint32_t bits = 0; bits < 0x42800000u; bits += 8191)
        for (uint32_t sign : {0u, 0x80000000u}) {
            float x;
            const uint32_t b = bits | sign;
            std::memcpy(&x, &b, sizeof x);
            check(x, longDiffer, doubleDiffer);
            ++count;
        }
    for (float centre : {0.0f, 1.5707964f, 3.1415927f})
        for (int i = -5000; i <= 5000; ++i) {
            check(std::nextafter(centre, 0.0f) + static_cast<float>(i) * 1e-7f, longDiffer,
                  doubleDiffer);
            ++count;
        }
    // Rare: a few in a hundred of these (most near pi/2 and pi), fewer still for doubles.
    EXPECT_LT(longDiffer, count / 20);
    EXPECT_LT(doubleDiffer, count / 2000);
}

#endif

} // namespace
} // namespace mirt
