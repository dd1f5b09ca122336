// The number type: promotion, signed zeros, NaN, rounding and rendering.
#include "Data/Zephran/Number.hpp"
#include "qz/Utf8.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace qz;
using namespace qz::Data::Zephran::Number;
namespace N = qz::Orvik::Num::Integer;

namespace {
Number i(Int v) { return I{N::integerFromInt(v)}; }
Number d(Double v) { return D{v}; }
std::string sh(const Number& x, Int p = 0) {
    String o;
    qz::showsPrec(p, x, o);
    return toUtf8(o);
}
const Double qnan = std::numeric_limits<Double>::quiet_NaN();
const Double inf = std::numeric_limits<Double>::infinity();
} // namespace

TEST(Number, MixedArithmeticAndComparison) {
    struct Case {
        Number got;
        std::string shown;
        bool isInteger;
    };
    const Case cases[] = {
        {i(1) + d(0.5), "1.5", false},     {i(2) * i(3), "6", true},          {i(1) / i(2), "0.5", false},
        {i(1) / i(0), "Infinity", false},  {negate(d(0.0)), "-0.0", false},   {abs(d(-0.0)), "0.0", false},
        {i(7) - i(9), "-2", true},         {recip(i(4)), "0.25", false},      {signum(d(-3.0)), "-1.0", false},
        {signum(i(-99)), "-1", true},      {d(2.5) - i(1), "1.5", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sh(c.got), c.shown);
        EXPECT_EQ(c.got.isI(), c.isInteger) << c.shown;
    }
    EXPECT_TRUE((i(1) == d(1.0)));
    EXPECT_EQ(compare(i(2), d(1.5)), GT);
    EXPECT_FALSE((d(qnan) == d(qnan)));
    EXPECT_EQ(sh(min(d(qnan), i(1))), "1");
    EXPECT_EQ(sh(max(d(qnan), i(1))), "NaN");
    Number negZero = signum(d(-0.0));
    EXPECT_TRUE(std::signbit(negZero.dbl()));
    EXPECT_TRUE(std::isnan(signum(d(qnan)).dbl()));
    Number huge = I{N::integerShiftL(N::integerFromInt(-1), 200)};
    EXPECT_EQ(sh(signum(huge)), "-1");
    EXPECT_TRUE((huge < d(-1e59)));
    EXPECT_EQ(sh(i(-5), 11), "-5");
}

TEST(Number, Rounding) {
    EXPECT_EQ(floor<Int>(d(-0.5)), -1);
    EXPECT_EQ(ceiling<Int>(d(0.5)), 1);
    EXPECT_EQ(truncate<Int>(d(-1.5)), -1);
    EXPECT_EQ(round<Int>(d(2.5)), 2);
    EXPECT_EQ(round<Int>(d(-3.5)), -4);
    auto [k, f] = properFractionInteger(i(7));
    EXPECT_EQ(k, N::integerFromInt(7));
    EXPECT_EQ(sh(f), "0");
    auto [k2, f2] = properFractionInteger(d(-2.25));
    EXPECT_EQ(k2, N::integerFromInt(-2));
    EXPECT_EQ(sh(f2), "-0.25");
    // NaN and infinities round through the exact integer (0), never an undefined cast; a
    // double beyond the target wraps as the integer's conversion does.
    EXPECT_EQ(truncate<Int>(d(qnan)), 0);
    EXPECT_EQ(round<Int>(d(inf)), 0);
    EXPECT_EQ(floor<Int>(d(-inf)), 0);
    EXPECT_EQ(truncate<Int8>(d(300.0)), 44);
    EXPECT_EQ(truncate<Int>(d(18446744073709551616.0 + 4096.0 * 3)), 12288);
    EXPECT_EQ(truncate<Integer>(d(1e20)), N::integerMul(N::integerFromInt(100000000000LL), N::integerFromInt(1000000000LL)));
}
