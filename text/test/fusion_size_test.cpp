/*
 * Checks the arithmetic on stream size hints, where a hint is either a pair of bounds, Between
 * lower and upper, or Unknown. Results are compared by Size equality, while failures go through
 * errorOf, which yields the message text, so a sum that overflows can be told from a product that
 * does. The direct operations come first; the same cases are then run through the generic qz
 * numeric functions and must give the same results. Between does not order or check its bounds, so
 * some cases use negative or reversed ones.
 */
#include "Data/Text/Internal/Fusion/Size.hpp"
#include "Orvik/Num/Integer.hpp"
#include "qz/Exception.hpp"
#include "qz/Utf8.hpp"
#include "qz_test/Support.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

namespace fusion_size_test_cpp {

namespace {

using namespace qz::Data::Text::Internal::Fusion::Size;
using qz::Int;

constexpr Int MAXI = INT64_MAX;

using qz_test::errorOf;

TEST(FusionSize, Constructors) {
    EXPECT_EQ(exactSize(7), Size(Between{7, 7}));
    EXPECT_EQ(maxSize(7), Size(Between{0, 7}));
    EXPECT_EQ(betweenSize(-3, 2), Size(Between{-3, 2})); // stored as given
    EXPECT_EQ(unknownSize(), Size(Unknown{}));
    // A code point takes one to four UTF-8 bytes, so five of them need at least 5 and at most 5 *
    // 4 = 20.
    EXPECT_EQ(codePointsSize(5), Size(Between{5, 20}));
}

TEST(FusionSize, CharSizeIsUtf8Length) {
    // The rows sit on both sides of each point where UTF-8 needs one more byte (0x7F/0x80,
    // 0x7FF/0x800, 0xFFFF/0x10000), plus the two ends of the code point range.
    struct Case {
        char32_t c;
        Int k;
    } cases[] = {{0x00, 1},    {0x7F, 1},   {0x80, 2},     {0x7FF, 2},     {0x800, 3},
                 {0xFFFF, 3},  {0x10000, 4}, {0x10FFFF, 4}};
    for (auto [c, k] : cases) EXPECT_EQ(charSize(c), Size(Between{k, k})) << std::hex << unsigned(c);
}

TEST(FusionSize, UncheckedProductsSaturate) {
    // Four bytes per code point for a huge count would wrap negative; it saturates instead, so
    // the hint never claims emptiness or a negative capacity.
    EXPECT_EQ(codePointsSize(MAXI), Size(Between{MAXI, MAXI}));
    // The smallest count that saturates: MAXI is 2^63 - 1, so MAXI / 4 + 1 is 2^61, and four times
    // that is 2^63, one past MAXI. The lower bound keeps the plain count.
    EXPECT_EQ(codePointsSize(MAXI / 4 + 1), Size(Between{MAXI / 4 + 1, MAXI}));
    // One less still fits, (2^61 - 1) * 4 = 2^63 - 4, and must stay exact instead of being rounded
    // up to MAXI.
    EXPECT_EQ(codePointsSize(MAXI / 4), Size(Between{MAXI / 4, (MAXI / 4) * 4}));
    EXPECT_FALSE(isEmpty(codePointsSize(MAXI)));
    // Differences saturate before clamping at zero.
    EXPECT_EQ(subtractSize(Between{MAXI, MAXI}, Between{INT64_MIN, -1}), Size(Between{MAXI, MAXI}));
    // The lower bound is -5 - MAXI, which lies below INT64_MIN. If it wrapped it would turn into a
    // huge positive number that the clamp at zero lets through; saturated first, it clamps to 0.
    EXPECT_EQ(subtractSize(Between{-5, 3}, Between{0, MAXI}), Size(Between{0, 3}));
}

TEST(FusionSize, Queries) {
    EXPECT_EQ(exactly(Between{4, 4}), std::optional<Int>(4));
    EXPECT_EQ(exactly(Between{4, 5}), std::nullopt);
    EXPECT_EQ(exactly(Unknown{}), std::nullopt);
    EXPECT_TRUE(isEmpty(Between{0, 0}));
    // With a lower bound of 0 the upper one decides, and a negative upper bound counts as empty
    // just like zero.
    EXPECT_TRUE(isEmpty(Between{0, -1}));
    EXPECT_FALSE(isEmpty(Between{0, 1}));
    EXPECT_FALSE(isEmpty(Unknown{}));
    // The first argument is a fallback for Unknown, not a limit: a known hint answers with its own
    // bound whatever the 9 is.
    EXPECT_EQ(upperBound(9, Between{2, 5}), 5);
    EXPECT_EQ(upperBound(9, Unknown{}), 9);
    EXPECT_EQ(lowerBound(9, Between{2, 5}), 2);
    EXPECT_EQ(lowerBound(9, Unknown{}), 9);
}

TEST(FusionSize, CompareSize) {
    EXPECT_EQ(compareSize(Between{1, 2}, Between{3, 4}), qz::LT);
    EXPECT_EQ(compareSize(Between{5, 6}, Between{3, 4}), qz::GT);
    EXPECT_EQ(compareSize(Between{4, 4}, Between{4, 4}), qz::EQ);
    // Touching ranges give no answer, since a length from {3, 4} may be below 4 or equal to it. LT
    // and GT need ranges that lie apart, and EQ needs both sides exact and the same.
    EXPECT_EQ(compareSize(Between{3, 4}, Between{4, 4}), std::nullopt);
    EXPECT_EQ(compareSize(Between{2, 2}, Between{2, 3}), std::nullopt);
    EXPECT_EQ(compareSize(Unknown{}, Between{1, 1}), std::nullopt);
    EXPECT_EQ(compareSize(Between{1, 1}, Unknown{}), std::nullopt);
}

TEST(FusionSize, LargerSmallerUnion) {
    struct Case {
        // For known hints, larger takes the greater of each pair of bounds, smaller the lesser,
        // and the union spans both: {2, 8} with {3, 5} gives {3, 8}, {2, 5} and {2, 8}. Against
        // Unknown, smaller keeps the known upper bound but drops the lower to 0, because the
        // unknown side may be empty.
        Size a, b, larger, smaller, uni;
    } cases[] = {
        {Between{2, 6}, Between{4, 9}, Between{4, 9}, Between{2, 6}, Between{2, 9}},
        {Between{7, 9}, Between{1, 3}, Between{7, 9}, Between{1, 3}, Between{1, 9}},
        {Between{1, 3}, Between{7, 9}, Between{7, 9}, Between{1, 3}, Between{1, 9}},
        {Between{2, 8}, Between{3, 5}, Between{3, 8}, Between{2, 5}, Between{2, 8}},
        {Between{3, 5}, Unknown{}, Unknown{}, Between{0, 5}, Unknown{}},
        {Between{0, 5}, Unknown{}, Unknown{}, Between{0, 5}, Unknown{}},
        {Unknown{}, Between{2, 8}, Unknown{}, Between{0, 8}, Unknown{}},
        {Unknown{}, Unknown{}, Unknown{}, Unknown{}, Unknown{}},
    };
    for (const auto& c : cases) {
        // Both operands go into the message, as the line number alone would not tell which row
        // failed.
        EXPECT_EQ(larger(c.a, c.b), c.larger) << qz::toUtf8(qz::show(c.a)) << " " << qz::toUtf8(qz::show(c.b));
        EXPECT_EQ(smaller(c.a, c.b), c.smaller) << qz::toUtf8(qz::show(c.a)) << " " << qz::toUtf8(qz::show(c.b));
        EXPECT_EQ(unionSize(c.a, c.b), c.uni) << qz::toUtf8(qz::show(c.a)) << " " << qz::toUtf8(qz::show(c.b));
    }
}

TEST(FusionSize, Addition) {
    EXPECT_EQ(Size(Between{3, 5}) + Size(Between{2, 2}), Size(Between{5, 7}));
    EXPECT_EQ(addSize(Between{0, 0}, Unknown{}), Size(Unknown{}));
    EXPECT_EQ(addSize(Unknown{}, Between{1, 1}), Size(Unknown{}));
    // The largest upper sum that still fits: MAXI - 1 + 1 is MAXI itself and must not raise the
    // error.
    EXPECT_EQ(addSize(Between{0, MAXI - 1}, Between{0, 1}), Size(Between{0, MAXI}));
    EXPECT_EQ(addSize(Between{-3, 0}, Between{3, 0}), Size(Between{0, 0})); // a zero sum is accepted
    // The upper sum wraps; then the lower sum, which is checked first.
    EXPECT_EQ(errorOf([] { addSize(Between{1, MAXI}, Between{1, 1}); }),
              "Data.Text.Internal.Fusion.Size: size overflow");
    EXPECT_EQ(errorOf([] { addSize(Between{MAXI, MAXI}, Between{1, 1}); }),
              "Data.Text.Internal.Fusion.Size: size overflow");
    EXPECT_EQ(errorOf([] { (void)(Size(Between{MAXI, MAXI}) + Size(Between{1, 1})); }),
              "Data.Text.Internal.Fusion.Size: size overflow");
}

TEST(FusionSize, OverflowErrorCarriesCallStack) {
    try {
        overflowError();
        // Reached only if overflowError returns normally.
        FAIL();
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(), "Data.Text.Internal.Fusion.Size: size overflow");
        auto frames = e.callStack().getCallStack();
        // An ASSERT, so that a wrong count ends the test before frames is indexed. The innermost
        // call comes first.
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].first, "error");
        EXPECT_EQ(frames[1].first, "overflowError");
    }
}

TEST(FusionSize, Subtraction) {
    // Bounds cross over: the lower is 2 - 4 = -2, clamped to 0, and the upper is 10 - 3 = 7.
    EXPECT_EQ(Size(Between{2, 10}) - Size(Between{3, 4}), Size(Between{0, 7}));
    // An Unknown amount may remove everything or nothing, so the lower bound falls to 0 and the
    // upper stays.
    EXPECT_EQ(subtractSize(Between{5, 9}, Unknown{}), Size(Between{0, 9}));
    EXPECT_EQ(subtractSize(Between{0, 9}, Unknown{}), Size(Between{0, 9}));
    EXPECT_EQ(subtractSize(Between{1, 3}, Between{5, 8}), Size(Between{0, 0}));
    EXPECT_EQ(subtractSize(Unknown{}, Between{1, 1}), Size(Unknown{}));
    EXPECT_EQ(subtractSize(Between{8, 20}, Between{1, 4}), Size(Between{4, 19}));
}

TEST(FusionSize, Multiplication) {
    EXPECT_EQ(Size(Between{2, 3}) * Size(Between{4, 5}), Size(Between{8, 15}));
    EXPECT_EQ(mulSize(Unknown{}, Between{4, 5}), Size(Unknown{}));
    EXPECT_EQ(mulSize(Between{3, 3}, Unknown{}), Size(Unknown{}));
    // The checked multiplication's own error, never the size-overflow one.
    EXPECT_EQ(errorOf([] { mulSize(Between{0, Int(1) << 62}, Between{0, 4}); }), "overflow");
    // Here the lower product overflows, 2^62 * 4 = 2^64, while the upper is 0 * 0, so checking the
    // upper bound alone would miss it.
    EXPECT_EQ(errorOf([] { mulSize(Between{Int(1) << 62, 0}, Between{4, 0}); }), "overflow");
}

TEST(FusionSize, Negation) {
    // No length lies below zero, so a negated hint clamps to exactly zero, even for Unknown.
    for (Size s : {Size(Between{0, 0}), Size(Between{2, 9}), Size(Unknown{})})
        EXPECT_EQ(-s, Size(Between{0, 0}));
    EXPECT_EQ(negate(Between{1, 1}), Size(Between{0, 0}));
}

TEST(FusionSize, AbsAndSignumHaveNoMethod) {
    // Matches part of the message; the numeric table test further down compares the whole text.
    EXPECT_THAT(errorOf([] { abs(Between{1, 2}); }), testing::HasSubstr("class operation abs"));
    EXPECT_THAT(errorOf([] { signum(Between{1, 2}); }), testing::HasSubstr("class operation signum"));
}

TEST(FusionSize, FromIntegerKeepsLow64Bits) {
    __int128 big = (static_cast<__int128>(1) << 64) + 5;
    EXPECT_EQ(fromInteger(big), Size(Between{5, 5}));
    EXPECT_EQ(fromInteger(-3), Size(Between{-3, -3}));
    // All 64 bits set read as -1 in a signed Int.
    EXPECT_EQ(fromInteger(UINT64_MAX), Size(Between{-1, -1}));
    using qz::Orvik::Num::Integer::Integer;
    // The sum is formed in Integer, where it really is 2^64 + 5; in 64-bit arithmetic it would
    // already have wrapped to 5 before the conversion under test.
    Integer two64plus5 = Integer(UINT64_MAX) + Integer(6);
    EXPECT_EQ(fromInteger(two64plus5), Size(Between{5, 5}));
    EXPECT_EQ(fromInteger(Integer(-7)), Size(Between{-7, -7}));
}

// The numeric table: generic numeric code takes a hint.
TEST(FusionSize, NumTable) {
    static_assert(qz::Num<Size>);
    using qz::Orvik::Num::Integer::Integer;
    EXPECT_EQ(qz::plus(Size(Between{3, 5}), Size(Between{2, 2})), Size(Between{5, 7}));
    EXPECT_EQ(qz::minus(Size(Between{2, 10}), Size(Between{3, 4})), Size(Between{0, 7}));
    EXPECT_EQ(qz::times(Size(Between{2, 3}), Size(Between{4, 5})), Size(Between{8, 15}));
    EXPECT_EQ(qz::negate(Size(Unknown{})), Size(Between{0, 0}));
    // Size has to be named here, since the argument alone does not say which type to build.
    EXPECT_EQ(qz::fromInteger<Size>(Integer(UINT64_MAX) + Integer(6)), Size(Between{5, 5}));
    EXPECT_EQ(errorOf([] { qz::plus(Size(Between{MAXI, MAXI}), Size(Between{1, 1})); }),
              "Data.Text.Internal.Fusion.Size: size overflow");
    EXPECT_EQ(errorOf([] { qz::times(Size(Between{0, Int(1) << 62}), Size(Between{0, 4})); }), "overflow");
    EXPECT_EQ(errorOf([] { qz::abs(Size(Between{1, 2})); }),
              "No instance nor default method for class operation abs");
    EXPECT_EQ(errorOf([] { qz::signum(Size(Unknown{})); }),
              "No instance nor default method for class operation signum");
}

TEST(FusionSize, Rendering) {
    using qz::String;
    EXPECT_EQ(qz::show(Size(Between{3, 7})), U"Between 3 7");
    EXPECT_EQ(qz::show(Size(Unknown{})), U"Unknown");
    // A negative bound gets its own parentheses, as an argument of the constructor.
    EXPECT_EQ(qz::show(Size(Between{-1, 2})), U"Between (-1) 2");
    String out;
    // Precedence 11 is the argument position, where a constructor with arguments needs
    // parentheses; at 10 it does not. Unknown has no arguments and stays bare even at 11.
    qz::showsPrec(11, Size(Between{3, 7}), out);
    EXPECT_EQ(out, U"(Between 3 7)");
    out.clear();
    qz::showsPrec(10, Size(Between{3, 7}), out);
    EXPECT_EQ(out, U"Between 3 7");
    out.clear();
    qz::showsPrec(11, Size(Unknown{}), out);
    EXPECT_EQ(out, U"Unknown");
}

} // namespace

}  // namespace fusion_size_test_cpp
