// The build must not fuse a multiply and an add into one rounding: every result is held to the
// bit, and a fused multiply-add rounds once where the code rounds twice.
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

namespace mirt {
namespace {

// Read at run time, so the compiler cannot fold the sums below into constants before it would
// contract them.
volatile double Operands[] = {1.0 + 0x1p-30, -1.0};

uint64_t Bits(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// (1 + 2^-30)^2 = 1 + 2^-29 + 2^-60: the product rounded to a double loses 2^-60, which a fused
// multiply-add would keep.
TEST(Contraction, ProductsAreRoundedBeforeTheyAreAdded) {
    const double a = Operands[0];
    const double c = Operands[1];
    EXPECT_EQ(Bits(a * a + c), Bits(0x1p-29));
    EXPECT_EQ(Bits(c + a * a), Bits(0x1p-29));
}

// In float too: a float product and sum kept in float.
TEST(Contraction, FloatProductsAreRoundedBeforeTheyAreAdded) {
    volatile float operands[] = {1.0f + 0x1p-12f, -1.0f};
    const float a = operands[0];
    const float c = operands[1];
    EXPECT_EQ(a * a + c, 0x1p-11f); // the fused result would be 2^-11 + 2^-24
}

} // namespace
} // namespace mirt
