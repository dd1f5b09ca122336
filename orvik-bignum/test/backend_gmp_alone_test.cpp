// The GMP back end's header alone gives its integer operations the complete number types.
#include "Orvik/Num/Backend/GMP.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace backend_gmp_alone_test_cpp {

namespace B = qz::Orvik::Num::Backend::GMP;
using qz::Orvik::Num::Integer::Integer;
using qz::Orvik::Num::Natural::Natural;

TEST(GmpHeaderAlone, IntegerOperationsTakeWholeNumbers) {
    // An odd power keeps the minus sign: (-2)^3 = -8 = -2 * 5 + 2, so the residue is 2.
    EXPECT_EQ(B::integer_powmod(-2, 3u, 5u), Natural(2u));
    EXPECT_EQ(B::integer_powmod(Integer(7), Natural(0x10001u), Natural(1000003u)), Natural(881993u));
    // With an odd exponent this is the modulus minus the previous result: 1000003 - 881993 =
    // 118010.
    EXPECT_EQ(B::integer_powmod(Integer(-7), Natural(0x10001u), Natural(1000003u)),
              Natural(118010u));

    auto [g, x, y] = B::integer_gcde(240, 46);
    EXPECT_EQ(g, Integer(2));
    // Many pairs x, y satisfy this, so the identity is tested and not the coefficients.
    EXPECT_EQ(Integer(240) * x + Integer(46) * y, Integer(2));

    std::optional<Natural> inv = B::integer_recip_mod(3, 7u);
    ASSERT_TRUE(inv.has_value());
    EXPECT_EQ(*inv, Natural(5u));
    EXPECT_FALSE(B::integer_recip_mod(2, 4u).has_value());
}

} // namespace backend_gmp_alone_test_cpp
