// Reading exact rationals back from their rendered form.
#include "Lomen/Real.hpp"
#include "qz/Num.hpp"

#include <gtest/gtest.h>

namespace read_rational_test_cpp {

using qz::Int;
using Integer = qz::Orvik::Num::Integer::Integer;
using Rational = qz::Lomen::Real::Rational;

Rational ratio(Int n, Int d) { return qz::Lomen::Real::makeRatio(Integer::IS(n), Integer::IS(d)); }

TEST(ReadRational, RoundTripsAtEveryPrecedence) {
    // The set covers a plain fraction, a negative one, zero and a whole number, the last two with
    // denominator 1.
    for (const Rational& r : {ratio(1, 2), ratio(-31271, 100000), ratio(0, 1), ratio(7, 1)}) {
        // The operator % binds at level 7, so this range crosses the point where showsPrec must
        // add parentheses.
        for (Int d = 0; d <= 11; ++d) {
            qz::String text;
            qz::showsPrec(d, r, text);
            SCOPED_TRACE(std::string(text.begin(), text.end()));
            auto parses = qz::readsPrec<Rational>(d, text);
            // Exactly one parse is required, and the assertion stops the test before parses[0]
            // could index an empty list.
            ASSERT_EQ(parses.size(), 1u);
            EXPECT_EQ(parses[0].first, r);
            EXPECT_TRUE(parses[0].second.empty());
        }
    }
}

TEST(ReadRational, FormsAndPrecedence) {
    EXPECT_EQ(qz::read<Rational>(U" 2 % 4 "), ratio(1, 2));
    EXPECT_EQ(qz::read<Rational>(U"((3 % 9))"), ratio(1, 3));
    // At level 8 a bare % expression is not accepted; the parenthesised form on the next line is.
    EXPECT_TRUE(qz::readsPrec<Rational>(8, U"1 % 2").empty());
    EXPECT_EQ(qz::readsPrec<Rational>(8, U"(1 % 2)").size(), 1u);
    EXPECT_TRUE(qz::reads<Rational>(U"1 / 2").empty());
    EXPECT_TRUE(qz::reads<Rational>(U"1.5 % 2").empty());
    // A zero denominator is well-formed text, so it surfaces as an arithmetic error and not as a
    // failed parse.
    EXPECT_THROW(qz::read<Rational>(U"1 % 0"), qz::ArithException);
}

} // namespace read_rational_test_cpp
