// Exact fractions, repeating decimals, division and the roundings to integers.
#include "fixtures.hpp"


namespace fraction_test_cpp {

using namespace st;
namespace S = qz::Data::Scientific;

// Compared with == in the conversion, division and reciprocal tests below, so it has to match the
// raised message character for character.
const std::string repeating =
    "fromRational has been applied to a repeating decimal which can't be represented as a Scientific! It's better "
    "to avoid performing fractional operations on Scientifics and convert them to other fractional types like "
    "Double as early as possible.";

TEST(Fraction, ToRational) {
    EXPECT_EQ(S::toRational(sci(15, -1)), ratio(3, 2));
    // 1200 * 10^-2 has to come out in lowest terms as 12/1, not as 1200/100.
    EXPECT_EQ(S::toRational(sci(1200, -2)), ratio(12, 1));
    EXPECT_EQ(S::toRational(sci(5, 2)), ratio(500, 1));
    EXPECT_EQ(S::toRational(sci(-15, -1)), ratio(-3, 2));
    EXPECT_EQ(S::toRational(sci(0, -7)), ratio(0, 1));
    // The smallest exponent would need 10^(2^63) as denominator, so the conversion must raise
    // Overflow instead of building it.
    EXPECT_EQ(arithOf([] { S::toRational(sci(1, INT64_MIN)); }), qz::ArithException::Kind::Overflow);
}

TEST(Fraction, FromRational) {
    // A fraction terminates only if its reduced denominator has no prime factors but 2 and 5. The
    // larger of the two powers gives the number of decimal places: 8 is 2^3, so 1/8 is 125 *
    // 10^-3.
    expectRep(S::fromRational(ratio(1, 8)), 125, -3);
    expectRep(S::fromRational(ratio(-1, 4)), -25, -2);
    expectRep(S::fromRational(ratio(0, 1)), 0, 0);
    // The trailing zeros stay in the coefficient: the result is 100 at exponent 0, not 1 at
    // exponent 2.
    expectRep(S::fromRational(ratio(100, 1)), 100, 0);
    expectRep(S::fromRational(ratio(25, 2)), 125, -1);
    // 1280 is 2^8 * 5, so eight places are needed: 0.00234375.
    expectRep(S::fromRational(ratio(3, 1280)), 234375, -8);
    EXPECT_EQ(errorOf([] { S::fromRational(ratio(1, 3)); }), repeating);
    EXPECT_EQ(errorOf([] { S::fromRational(ratio(-1, 3)); }), repeating);
    // a denominator with a large prime factor is refused at once, not after 10^18 steps
    EXPECT_EQ(errorOf([] { S::fromRational(qz::Lomen::Real::makeRatio(Integer::IS(1), big("1000000000000000003"))); }),
              repeating);
    EXPECT_EQ(errorOf([] { S::unsafeFromRational(ratio(1, 7)); }), repeating);
    expectRep(S::unsafeFromRational(ratio(1, 8)), 125, -3);
    expectRep(S::unsafeFromRational(ratio(-1, 4)), -25, -2);
    // unsafeRatio is used to get a zero denominator as far as fromRational, which reports
    // DivideByZero, whereas dividing by a zero Scientific below reports RatioZeroDenominator.
    EXPECT_EQ(arithOf([] { S::fromRational(Rational::unsafeRatio(Integer::IS(1), Integer::IS(0))); }),
              qz::ArithException::Kind::DivideByZero);
    EXPECT_EQ(S::repeatingDecimalError().message(), repeating);
}

TEST(Fraction, Repetends) {
    // The index is the zero-based position after the decimal point where the repeating digits
    // start. 1/6 is 0.1(6), so 16 * 10^-2 with index 1; 1/11 is 0.(09), so the leading zero lives
    // in the exponent alone. A terminating fraction has no index.
    struct Case { Rational r; Int c; Int e; std::optional<Int> index; } cases[] = {
        {ratio(1, 6), 16, -2, 1},  {ratio(1, 7), 142857, -6, 0}, {ratio(1, 11), 9, -2, 0},
        {ratio(10, 3), 33, -1, 0}, {ratio(-1, 3), -3, -1, 0},    {ratio(1, 2), 5, -1, std::nullopt},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.c);
        auto [s, i] = S::fromRationalRepetendUnlimited(k.r);
        expectRep(s, k.c, k.e);
        EXPECT_EQ(i, k.index);
        // Only a repeating result can be turned back this way, since toRationalRepetend needs an
        // index.
        if (i) {
            EXPECT_EQ(S::toRationalRepetend(s, *i), k.r);
        }
    }
}

TEST(Fraction, LimitedRepetends) {
    // A left result holds the digits found before the limit and the remainder still to be
    // expanded. With limit 2, 1/6 stops at 10 * 10^-2 and leaves 1/15. Finishing takes a limit
    // above the digit count: 1/2 has one digit but fails at limit 1. Zero and negative limits
    // produce no digits, yet 0 still succeeds because nothing remains.
    struct Case { Int limit; Rational r; bool right; Int c; Int e; std::optional<Int> index; Rational rest; } cases[] = {
        {1, ratio(1, 3), false, 0, -1, {}, ratio(1, 3)},    {2, ratio(1, 3), true, 3, -1, 0, {}},
        {2, ratio(1, 6), false, 10, -2, {}, ratio(1, 15)},  {3, ratio(1, 6), true, 16, -2, 1, {}},
        {2, ratio(1, 2), true, 5, -1, std::nullopt, {}},    {1, ratio(1, 2), false, 0, -1, {}, ratio(1, 2)},
        {0, ratio(10, 3), false, 0, 0, {}, ratio(10, 3)},   {1, ratio(-1, 3), false, 0, -1, {}, ratio(-1, 3)},
        {2, ratio(1, 4), false, 20, -2, {}, ratio(1, 20)},  {-5, ratio(0, 1), true, 0, 0, std::nullopt, {}},
        {INT64_MIN, ratio(7, 2), false, 0, 0, {}, ratio(7, 2)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.limit);
        auto r = S::fromRationalRepetendLimited(k.limit, k.r);
        // Stops the test on a mismatch, because the branches below read the side that k.right
        // names.
        ASSERT_EQ(r.isRight(), k.right);
        if (k.right) {
            expectRep(r.right().first, k.c, k.e);
            EXPECT_EQ(r.right().second, k.index);
        } else {
            expectRep(r.left().first, k.c, k.e);
            EXPECT_EQ(r.left().second, k.rest);
            // Nothing may be lost when the limit is hit: the partial value plus the remainder is
            // exactly the input, as in 1/10 + 1/15 = 1/6.
            EXPECT_EQ(S::toRational(r.left().first) + r.left().second, k.r);
        }
    }
    // Without a limit the expansion runs until it repeats or ends, so the result is on the right.
    auto u = S::fromRationalRepetend(std::nullopt, ratio(1, 3));
    ASSERT_TRUE(u.isRight());
    expectRep(u.right().first, 3, -1);
    EXPECT_EQ(u.right().second, std::optional<Int>(0));
}

TEST(Fraction, ToRationalRepetend) {
    // For 0.1(6) this is (16 - 1) / (100 - 10) = 15/90 = 1/6.
    EXPECT_EQ(S::toRationalRepetend(sci(16, -2), 1), ratio(1, 6));
    EXPECT_EQ(S::toRationalRepetend(sci(3, -1), 0), ratio(1, 3));
    EXPECT_EQ(S::toRationalRepetend(sci(-3, -1), 0), ratio(-1, 3));
    EXPECT_EQ(S::toRationalRepetend(sci(33, -1), 0), ratio(10, 3));
    EXPECT_EQ(errorOf([] { S::toRationalRepetend(sci(3, -1), -1); }), "toRationalRepetend: Negative repetend index!");
    const std::string tooBig = "toRationalRepetend: Repetend index >= than number of digits in the fractional part!";
    // The index must be below the number of fractional digits. 16 * 10^-2 has two, so 2 is already
    // out of range; with a zero or positive exponent there are none, and even index 0 is refused.
    EXPECT_EQ(errorOf([] { S::toRationalRepetend(sci(16, -2), 2); }), tooBig);
    EXPECT_EQ(errorOf([] { S::toRationalRepetend(sci(16, 0), 0); }), tooBig);
    EXPECT_EQ(errorOf([] { S::toRationalRepetend(sci(16, 5), 0); }), tooBig);
}

TEST(Fraction, DivideAndRecip) {
    expectRep(sci(15, -1) / sci(5, 1), 3, -2);
    // The quotient has the form fromRational gives, 100 at exponent 0, rather than keeping the
    // dividend's exponent 2.
    expectRep(sci(1, 2) / sci(1, 0), 100, 0);
    expectRep(sci(1, 0) / sci(8, 0), 125, -3);
    EXPECT_EQ(arithOf([] { (void)(sci(10, 0) / sci(0, 0)); }), qz::ArithException::Kind::RatioZeroDenominator);
    EXPECT_EQ(errorOf([] { (void)(sci(1, 0) / sci(3, 0)); }), repeating);
    expectRep(S::recip(sci(4, 0)), 25, -2);
    EXPECT_EQ(errorOf([] { S::recip(sci(3, 0)); }), repeating);
    EXPECT_EQ(arithOf([] { S::recip(sci(0, 0)); }), qz::ArithException::Kind::RatioZeroDenominator);
    // The quotient's exponent would be INT64_MAX + 5, which doesn't fit in Int.
    EXPECT_EQ(arithOf([] { (void)(sci(1, INT64_MAX) / sci(1, -5)); }), qz::ArithException::Kind::Overflow);
}

TEST(Rounding, ProperFractionAndRoundings) {
    auto pf = qz::properFraction<Integer>(sci(15, -1));
    EXPECT_EQ(pf.first, Integer::IS(1));
    expectRep(pf.second, 5, -1);
    // The split truncates toward zero, so both parts keep the sign of the input: -1.5 gives -1 and
    // -0.5, not -2 and 0.5.
    pf = qz::properFraction<Integer>(sci(-15, -1));
    EXPECT_EQ(pf.first, Integer::IS(-1));
    expectRep(pf.second, -5, -1);
    pf = qz::properFraction<Integer>(sci(3, 2));
    EXPECT_EQ(pf.first, Integer::IS(300));
    expectRep(pf.second, 0, 0);
    // A value below one in magnitude comes back unchanged as the fraction.
    pf = qz::properFraction<Integer>(sci(7, -400));
    EXPECT_EQ(pf.first, Integer::IS(0));
    expectRep(pf.second, 7, -400);

    // Ties round to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.501 is past the tie
    // and gives 3. 250 * 10^-2 checks that a tie is recognised with trailing zeros too. At
    // exponent -10^18 the answer must come without computing the power of ten, which would not fit
    // in memory.
    struct Case { Scientific s; Int truncate, round, ceiling, floor; } cases[] = {
        {sci(25, -1), 2, 2, 3, 2},     {sci(-25, -1), -2, -2, -2, -3}, {sci(35, -1), 3, 4, 4, 3},
        {sci(-35, -1), -3, -4, -3, -4}, {sci(5, -1), 0, 0, 1, 0},      {sci(15, -1), 1, 2, 2, 1},
        {sci(26, -1), 2, 3, 3, 2},     {sci(-26, -1), -2, -3, -2, -3}, {sci(250, -2), 2, 2, 3, 2},
        {sci(2501, -3), 2, 3, 3, 2},   {sci(21, -1), 2, 2, 3, 2},      {sci(-21, -1), -2, -2, -2, -3},
        {sci(20, -1), 2, 2, 2, 2},     {sci(7, -400), 0, 0, 1, 0},     {sci(-7, -400), 0, 0, 0, -1},
        {sci(0, -500), 0, 0, 0, 0},    {sci(3, 2), 300, 300, 300, 300},
        {sci(7, -1000000000000000000), 0, 0, 1, 0}, {sci(-7, -1000000000000000000), 0, 0, 0, -1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(txt(k.s));
        EXPECT_EQ(qz::truncate<Integer>(k.s), Integer::IS(k.truncate));
        EXPECT_EQ(qz::round<Integer>(k.s), Integer::IS(k.round));
        EXPECT_EQ(qz::ceiling<Integer>(k.s), Integer::IS(k.ceiling));
        EXPECT_EQ(qz::floor<Integer>(k.s), Integer::IS(k.floor));
        // Repeats the roundings at fixed-width targets; all the values in the table fit even the
        // narrowest, Int16.
        EXPECT_EQ(qz::truncate<Int>(k.s), k.truncate);
        EXPECT_EQ(qz::round<qz::Int32>(k.s), qz::Int32(k.round));
        EXPECT_EQ(qz::ceiling<Int>(k.s), k.ceiling);
        EXPECT_EQ(qz::floor<qz::Int16>(k.s), qz::Int16(k.floor));
    }
    // At a type without negative numbers a negative value that rounds to 0 gives 0, ties too.
    using Natural = qz::Orvik::Num::Natural::Natural;
    // The other candidate for these inputs is -1, which Natural can't hold, so it must not be
    // converted on the way to the answer.
    for (const Scientific& s : {sci(-4, -1), sci(-5, -1), sci(-49, -2), sci(-7, -400)})
        EXPECT_EQ(qz::round<Natural>(s), Natural::NS(0)) << txt(s);
    EXPECT_EQ(qz::round<Natural>(-0.4), Natural::NS(0));
    EXPECT_EQ(qz::round<Natural>(-0.5), Natural::NS(0));
    // 10^400 + 1 at exponent -400 is not tiny
    const Scientific s = sci((tenTo(400).substr(0, 400) + "1").c_str(), -400);
    // The coefficient has 401 digits, making the value 1 + 10^-400. A shortcut for small values
    // that looked at the exponent alone would give 0 here and 1 for the ceiling.
    EXPECT_EQ(qz::truncate<Integer>(s), Integer::IS(1));
    EXPECT_EQ(qz::ceiling<Integer>(s), Integer::IS(2));
    // a fixed-width target wraps as its own arithmetic does
    EXPECT_EQ(Word(qz::truncate<Int>(sci(1, 20))), Word(7766279631452241920ULL));
    // 10^20 is 5 * 2^64 + 7766279631452241920, so Int keeps just that remainder while Integer
    // holds the full value.
    EXPECT_EQ(qz::truncate<Integer>(sci(1, 20)), big(tenTo(20).c_str()));
    EXPECT_EQ(arithOf([] { qz::truncate<Integer>(sci(1, 1000000000000000000)); }), qz::ArithException::Kind::Overflow);
}

} // namespace fraction_test_cpp
