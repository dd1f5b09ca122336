// The text module's scientific, double and number parsers: the representation as written,
// where the exponent part is given back, the nearest Double at the ends of its range, and the
// exact or floating choice of number, each whole and fed in pieces.
#include "util.hpp"

#include "Data/Zephran/Text.hpp"

#include <string>
#include <type_traits>
#include <vector>

namespace text_numbers_test_cpp {
using namespace ztest;
namespace ZT = qz::Data::Zephran::Text;

// The coefficient and exponent as parsed (Show of Scientific would hide trailing zeros).
Runner asWritten() {
    // Mapping to a plain pair makes the result print as (coefficient,exponent). For "007.0100" the
    // digits run together as 70100, and the four after the point give the exponent -4.
    auto p = Z::Internal::Types::fmapP(
        [](const ZT::Scientific& s) { return std::pair<qz::Data::Scientific::Integer, Int>(s.coefficient, s.base10Exponent); },
        Z::Internal::Types::plain(ZT::scientific()));
    return runner(p);
}

// The stored exponent is the written one minus the number of fraction digits: "2.5e3" gives 25 and
// 3 - 1 = 2. An 'e' with no digits behind it is not an error; the parser steps back to before the
// 'e' and the number ends there. The sign of "-0.0" is lost because the coefficient is an integer
// zero. In the wrapping row the written exponent is 2^64 - 1, which becomes -1 in a 64-bit Int,
// and one fraction digit makes it -2.
TEST(TextNumbers, ScientificKeepsTheDigitsAsWritten) {
    const Runner sci = asWritten();
    check({
        {"integer run", sci, {"12"}, Com, R"(Done "" (12,0))"},
        {"point then a non-digit", sci, {"12.x"}, Com, R"(Done "x" (12,0))"},
        {"negative zero fraction", sci, {"-0.0"}, Com, R"(Done "" (0,-1))"},
        {"leading and trailing zeros", sci, {"007.0100"}, Com, R"(Done "" (70100,-4))"},
        {"exponent", sci, {"2.5e3"}, Com, R"(Done "" (25,2))"},
        {"capital, negative", sci, {"1E-5"}, Com, R"(Done "" (1,-5))"},
        {"explicit plus", sci, {"1e+5"}, Com, R"(Done "" (1,5))"},
        {"empty fraction, exponent", sci, {"1.e5"}, Com, R"(Done "" (1,5))"},
        {"sign without digits after e", sci, {"1e-"}, Com, R"(Done "e-" (1,0))"},
        {"plus then a letter", sci, {"1e+x"}, Com, R"(Done "e+x" (1,0))"},
        {"space before e", sci, {"1 e5"}, Com, R"(Done " e5" (1,0))"},
        {"two signs", sci, {"+-5"}, Com, R"(Fail "-5" [] "Failed reading: takeWhile1")"},
        {"lone sign", sci, {"-"}, Com, R"(Fail "" [] "not enough input")"},
        {"letters", sci, {"abc"}, Com, R"(Fail "abc" [] "Failed reading: takeWhile1")"},
        {"a non-ASCII digit ends the fraction", sci, {"2.5\xd9\xa3"}, Com, R"(Done "\1635" (25,-1))"},
        {"exponent wraps", sci, {"1.5e18446744073709551615"}, Com, R"(Done "" (15,-2))"},
        // the fraction digits of two chunks form one run
        {"fraction over chunks", sci, {"3.14", "15e2", ""}, Inc, R"(Done "" (31415,-2))"},
        {"after the point", sci, {"3.", "25", ""}, Inc, R"(Done "" (325,-2))"},
        {"over three chunks", sci, {"0.1", "2", "3", "4;"}, Inc, R"(Done ";" (1234,-4))"},
        {"the integer run waits", sci, {"5", ""}, Inc, R"(Done "" (5,0))"},
    });
}

// The smallest positive Double is about 4.94e-324 and half of it about 2.47e-324, so 2.5e-324 goes
// up to it while 1e-324 goes down to zero. A nonzero negative coefficient keeps its sign in that
// zero and prints -0.0, whereas "-0.000e-7" has the integer coefficient 0 and prints 0.0. At the
// other end, 1.7976931348623158e308 lies less than halfway to the next power of two, so it rounds
// down to the largest finite value and not to Infinity.
TEST(TextNumbers, DoubleIsTheNearestDouble) {
    const Runner dbl = runner(ZT::double_());
    // Behind a "1" the zeros spell 1e400, above the range; between "0." and "1" they spell 1e-401,
    // below it. Both reach their limit through digits, without a written exponent.
    const std::string zeros400(400, '0');
    check({
        {"integer", dbl, {"+42"}, Com, R"(Done "" 42.0)"},
        {"negative", dbl, {"-42"}, Com, R"(Done "" (-42.0))"},
        {"point consumed", dbl, {"42."}, Com, R"(Done "" 42.0)"},
        {"fraction and exponent", dbl, {"4.25e1"}, Com, R"(Done "" 42.5)"},
        {"capital exponent", dbl, {"2E-3"}, Com, R"(Done "" 2.0e-3)"},
        {"zero with a sign and an exponent", dbl, {"-0.000e-7"}, Com, R"(Done "" 0.0)"},
        {"zero with a huge exponent", dbl, {"0e999999999"}, Com, R"(Done "" 0.0)"},
        {"largest finite, rounded down", dbl, {"1.7976931348623158e308"}, Com, R"(Done "" 1.7976931348623157e308)"},
        {"beyond the largest", dbl, {"1e309"}, Com, R"(Done "" Infinity)"},
        {"a guard's infinity", dbl, {"1e325"}, Com, R"(Done "" Infinity)"},
        {"400 zeros", dbl, {"1" + zeros400}, Com, R"(Done "" Infinity)"},
        {"smallest subnormal", dbl, {"5e-324"}, Com, R"(Done "" 5.0e-324)"},
        {"half of it, to even upward", dbl, {"2.5e-324"}, Com, R"(Done "" 5.0e-324)"},
        {"below half", dbl, {"1e-324"}, Com, R"(Done "" 0.0)"},
        {"below half, another form", dbl, {"10e-325"}, Com, R"(Done "" 0.0)"},
        {"negative below half", dbl, {"-1e-324"}, Com, R"(Done "" (-0.0))"},
        {"a guard's zero", dbl, {"-1e-325"}, Com, R"(Done "" (-0.0))"},
        {"a 400-zero fraction", dbl, {"0." + zeros400 + "1"}, Com, R"(Done "" 0.0)"},
        {"exponent without digits", dbl, {"1.5e"}, Com, R"(Done "e" 1.5)"},
        {"exponent sign without digits", dbl, {"1.5e+"}, Com, R"(Done "e+" 1.5)"},
        {"fraction after the exponent", dbl, {"1.5e3.2"}, Com, R"(Done ".2" 1500.0)"},
        {"fed in pieces", dbl, {"1.79769313486231", "58e3", "08", ""}, Inc, R"(Done "" 1.7976931348623157e308)"},
    });
}

// The choice follows the combined exponent, not whether the value is whole. "4.2e1" is 42 with -1
// + 1 = 0 and stays an integer; "4.25e1" is 425 with -2 + 1 = -1 and becomes 42.5; "10e-1" has
// exponent -1 and prints 1.0 although it equals one. In the row fed in pieces, an 'e' at the end
// of a piece cannot be settled until the next one shows whether digits follow.
TEST(TextNumbers, NumberIsExactUnlessTheExponentIsNegative) {
    const Runner num = runner(ZT::number());
    check({
        {"integer", num, {"42"}, Com, R"(Done "" 42)"},
        {"signed", num, {"+42"}, Com, R"(Done "" 42)"},
        {"fraction digits", num, {"42.0"}, Com, R"(Done "" 42.0)"},
        {"made up by the exponent", num, {"4.2e1"}, Com, R"(Done "" 42)"},
        {"not made up", num, {"4.25e1"}, Com, R"(Done "" 42.5)"},
        {"point consumed", num, {"42."}, Com, R"(Done "" 42)"},
        {"empty fraction, exponent", num, {"4.e2"}, Com, R"(Done "" 400)"},
        {"capital", num, {"2E2"}, Com, R"(Done "" 200)"},
        {"explicit plus", num, {"2e+2"}, Com, R"(Done "" 200)"},
        {"negative exponent", num, {"2E-3"}, Com, R"(Done "" 2.0e-3)"},
        {"one", num, {"10e-1"}, Com, R"(Done "" 1.0)"},
        {"zero exponent", num, {"1e0"}, Com, R"(Done "" 1)"},
        {"exponent part given back", num, {"1ex"}, Com, R"(Done "ex" 1)"},
        {"fraction after the exponent", num, {"1.5e3.2"}, Com, R"(Done ".2" 1500)"},
        {"no integer digit", num, {".5"}, Com, R"(Fail ".5" [] "Failed reading: takeWhile1")"},
        {"fed in pieces", num, {"1.5", "e", "1 "}, Inc, R"(Done " " 15)"},
    });
    // 1e400 is exact, never an infinity.
    auto r = feedAll(ZT::parse(ZT::number(), tx("1e400")), {tx("")});
    // The assertion must come first: std::get<2> throws when the result is not Done.
    ASSERT_TRUE(r.isDone());
    // The parsed value is held unevaluated until force is called. The reference is used while r is
    // still in scope.
    const auto& n = std::get<2>(r).value.force();
    ASSERT_TRUE(n.isI());
    // A one followed by 400 zeros, 401 digits in full, shows that no digit went through a Double.
    EXPECT_EQ(u8(qz::show(n)), "1" + std::string(400, '0'));
}

TEST(TextNumbers, ModuleNamesTheReadersPairAndTheStringWalk) {
    static_assert(std::is_same_v<ZT::SP, qz::Data::Scientific::SP>);
    // The pair holds coefficient and exponent in that order, here 3.1415.
    const ZT::SP p{qz::Data::Scientific::Integer::IS(31415), -4};
    EXPECT_EQ(p.second, -4);
    EXPECT_EQ(ZT::rnfString(U""), qz::Unit{});
    // The walk has to get through characters of one, two and four UTF-8 bytes as well as the empty
    // string above.
    EXPECT_EQ(ZT::rnfString(U"a\u00e9\U0001F600"), qz::Unit{});
}

} // namespace text_numbers_test_cpp
