/*
 * Checks enumeration and bounds for the qz numeric, character, small and fractional types, and for
 * three types defined here. Ranges are read through one capped helper and compared with literal
 * vectors, while failures are turned into message text by errorOf and compared word for word. The
 * later tests depend on the EnumInstance specialisations written between the two halves of the
 * test namespace: one builds on EnumDefaults and two on ConstructorEnum. Many ranges are picked so
 * that the element after the last expected one would leave the type, which is where a wrapping
 * step would show.
 */
#include "qz/Enum.hpp"

#include "qz/Exception.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace enum_test_cpp {

using qz::Int;
using qz::Word;

using qz_test::errorOf;

// Reads at most n elements into a vector. The cap turns a range that fails to stop into a failed
// comparison instead of an endless loop, and a result shorter than n shows that the range ended by
// itself. Ranges that never end, or that hold more than 1000 elements, need an explicit n.
template <class T>
std::vector<T> first(const qz::List<T>& xs, std::size_t n = 1000) {
    return xs.take(n);
}

// Calls the error helpers directly with made-up names and bounds, so the wording is pinned apart
// from the instances that use it. The second case has a negative tag and a negative lower bound,
// which are printed without extra parentheses.
TEST(EnumErrors, NameTheTypeTheTagAndTheBounds) {
    EXPECT_EQ(errorOf([] {
                  qz::toEnumError("FPFormat", 3, {0, 2});
              }),
              "Enum.toEnum{FPFormat}: tag (3) is outside of bounds (0,2)");
    EXPECT_EQ(errorOf([] {
                  qz::toEnumError("T", -1, {-5, 7});
              }),
              "Enum.toEnum{T}: tag (-1) is outside of bounds (-5,7)");
    EXPECT_EQ(errorOf([] { qz::succError("FPFormat"); }),
              "Enum.succ{FPFormat}: tried to take `succ' of maxBound");
    EXPECT_EQ(errorOf([] { qz::predError("FPFormat"); }),
              "Enum.pred{FPFormat}: tried to take `pred' of minBound");
}

TEST(EnumErrors, OfTheBuiltInInstances) {
    // One row per failing call. The message is computed while the array is being built, so each
    // call has already run before the loop compares anything.
    struct Case {
        const char* what;
        std::string message;
        std::string expected;
    };
    const Case cases[] = {
        {"succ Int8", errorOf([] { qz::succ<qz::Int8>(127); }),
         "Enum.succ{Int8}: tried to take `succ' of maxBound"},
        {"pred Int16", errorOf([] { qz::pred<qz::Int16>(-32768); }),
         "Enum.pred{Int16}: tried to take `pred' of minBound"},
        {"succ Word32", errorOf([] { qz::succ<qz::Word32>(4294967295u); }),
         "Enum.succ{Word32}: tried to take `succ' of maxBound"},
        {"pred Word8", errorOf([] { qz::pred<qz::Word8>(0); }),
         "Enum.pred{Word8}: tried to take `pred' of minBound"},
        {"succ Int", errorOf([] { qz::succ<Int>(std::numeric_limits<Int>::max()); }),
         "Prelude.Enum.succ{Int}: tried to take `succ' of maxBound"},
        {"pred Int", errorOf([] { qz::pred<Int>(std::numeric_limits<Int>::min()); }),
         "Prelude.Enum.pred{Int}: tried to take `pred' of minBound"},
        {"succ Word", errorOf([] { qz::succ<Word>(std::numeric_limits<Word>::max()); }),
         "Enum.succ{Word}: tried to take `succ' of maxBound"},
        {"toEnum Int8", errorOf([] { qz::toEnum<qz::Int8>(128); }),
         "Enum.toEnum{Int8}: tag (128) is outside of bounds (-128,127)"},
        {"toEnum Int32", errorOf([] { qz::toEnum<qz::Int32>(-2147483649); }),
         "Enum.toEnum{Int32}: tag (-2147483649) is outside of bounds (-2147483648,2147483647)"},
        {"toEnum Word16", errorOf([] { qz::toEnum<qz::Word16>(-1); }),
         "Enum.toEnum{Word16}: tag (-1) is outside of bounds (0,65535)"},
        {"toEnum Word", errorOf([] { qz::toEnum<Word>(-1); }),
         "Enum.toEnum{Word}: tag (-1) is outside of bounds (0,18446744073709551615)"},
        {"fromEnum Word", errorOf([] { qz::fromEnum<Word>(9223372036854775808u); }),
         "Enum.fromEnum{Word}: value (9223372036854775808) is outside of Int's bounds "
         "(-9223372036854775808,9223372036854775807)"},
        {"succ Char", errorOf([] { qz::succ<qz::Char>(0x10FFFF); }),
         "Prelude.Enum.Char.succ: bad argument"},
        {"pred Char", errorOf([] { qz::pred<qz::Char>(0); }),
         "Prelude.Enum.Char.pred: bad argument"},
        {"toEnum Char high", errorOf([] { qz::toEnum<qz::Char>(0x110000); }),
         "Prelude.chr: bad argument: 1114112"},
        {"toEnum Char negative", errorOf([] { qz::toEnum<qz::Char>(-1); }),
         "Prelude.chr: bad argument: (-1)"},
        {"succ Bool", errorOf([] { qz::succ(true); }), "Prelude.Enum.Bool.succ: bad argument"},
        {"pred Bool", errorOf([] { qz::pred(false); }), "Prelude.Enum.Bool.pred: bad argument"},
        {"toEnum Bool", errorOf([] { qz::toEnum<bool>(2); }),
         "Prelude.Enum.Bool.toEnum: bad argument"},
        {"succ Ordering", errorOf([] { qz::succ(qz::GT); }),
         "Prelude.Enum.Ordering.succ: bad argument"},
        {"pred Ordering", errorOf([] { qz::pred(qz::LT); }),
         "Prelude.Enum.Ordering.pred: bad argument"},
        {"toEnum Ordering", errorOf([] { qz::toEnum<qz::Ordering>(-1); }),
         "Prelude.Enum.Ordering.toEnum: bad argument"},
        {"succ Unit", errorOf([] { qz::succ(qz::unit); }), "Prelude.Enum.().succ: bad argument"},
        {"pred Unit", errorOf([] { qz::pred(qz::unit); }), "Prelude.Enum.().pred: bad argument"},
        {"toEnum Unit", errorOf([] { qz::toEnum<qz::Unit>(1); }),
         "Prelude.Enum.().toEnum: bad argument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Names the row in a failure report, since the comparison below is the same source line
        // for each case.
        EXPECT_EQ(c.message, c.expected);
    }
}

// The bounds of Int8 are close enough to reach in a few steps, so the stopping rule is tried there
// first and then repeated at the ends of the 64-bit types.
TEST(EnumMachine, StepsBothWaysAndStopsAtTheBoundsWithoutWrapping) {
    using I8 = std::vector<qz::Int8>;
    // The parentheses around the expected vector keep the commas inside its braces from being read
    // as extra macro arguments.
    EXPECT_EQ(first(qz::enumFrom<qz::Int8>(125)), (I8{125, 126, 127}));
    EXPECT_EQ(first(qz::enumFromThen<qz::Int8>(100, 120)), (I8{100, 120}));
    // The step is -20, so the next element would be -140, below -128. The range has to end there
    // and not wrap round to 116.
    EXPECT_EQ(first(qz::enumFromThen<qz::Int8>(-100, -120)), (I8{-100, -120}));
    // The step of 255 does not itself fit in Int8, so the distance between the first two elements
    // cannot be held in the element type.
    EXPECT_EQ(first(qz::enumFromThen<qz::Int8>(-128, 127)), (I8{-128, 127}));
    EXPECT_EQ(first(qz::enumFromThenTo<qz::Int8>(120, 125, 127)), (I8{120, 125}));
    EXPECT_EQ(first(qz::enumFromThenTo<qz::Int8>(-120, -125, -128)), (I8{-120, -125}));
    // The limit need not be hit exactly: after 1 comes -2, which is past 0, so 1 is the last
    // element.
    EXPECT_EQ(first(qz::enumFromThenTo<qz::Int8>(10, 7, 0)), (I8{10, 7, 4, 1}));
    EXPECT_EQ(first(qz::enumFromThenTo<qz::Int8>(10, 7, 11)), I8{}); // downward, limit above
    EXPECT_EQ(first(qz::enumFromThenTo<qz::Int8>(5, 5, 4)), I8{});   // upward, limit below
    // A zero step whose limit is not below the start repeats for ever, so only four elements are
    // read.
    EXPECT_EQ(first(qz::enumFromThenTo<qz::Int8>(5, 5, 5), 4), (I8{5, 5, 5, 5}));
    EXPECT_EQ(first(qz::enumFromThen<qz::Int8>(-3, -3), 3), (I8{-3, -3, -3}));
    EXPECT_EQ(first(qz::enumFromTo<qz::Int8>(3, 1)), I8{});
    // 256 is below the helper's cap of 1000, so this size also proves that the range stopped after
    // 127.
    EXPECT_EQ(first(qz::enumFromTo<qz::Int8>(-128, 127)).size(), 256u);

    constexpr Int maxI = std::numeric_limits<Int>::max(), minI = std::numeric_limits<Int>::min();
    // The next element, maxI + 2, cannot be represented in Int, so the end must be found without
    // computing it.
    EXPECT_EQ(first(qz::enumFromThenTo<Int>(maxI - 2, maxI, maxI)),
              (std::vector<Int>{maxI - 2, maxI}));
    // The distance from minI to maxI is 2^64 - 1, which overflows a signed 64-bit step. The next
    // line covers the same distance downwards.
    EXPECT_EQ(first(qz::enumFromThen<Int>(minI, maxI)), (std::vector<Int>{minI, maxI}));
    EXPECT_EQ(first(qz::enumFromThen<Int>(maxI, minI)), (std::vector<Int>{maxI, minI}));
    EXPECT_EQ(first(qz::enumFromThenTo<Int>(minI + 1, minI, minI)),
              (std::vector<Int>{minI + 1, minI}));
    EXPECT_EQ(first(qz::enumFrom<Int>(maxI)), (std::vector<Int>{maxI}));

    constexpr Word maxW = std::numeric_limits<Word>::max();
    EXPECT_EQ(first(qz::enumFromThenTo<Word>(maxW - 1, maxW, maxW)),
              (std::vector<Word>{maxW - 1, maxW}));
    // A downward range over an unsigned type: the step of -1 has no Word value, and going below 0
    // would wrap to maxW.
    EXPECT_EQ(first(qz::enumFromThen<Word>(1, 0)), (std::vector<Word>{1, 0}));
    EXPECT_EQ(first(qz::enumFromThen<Word>(0, maxW)), (std::vector<Word>{0, maxW}));
    // An enumeration too long to hold is only computed as far as it is read.
    EXPECT_EQ(first(qz::enumFrom<Word>(0), 3), (std::vector<Word>{0, 1, 2}));
    auto big = qz::enumFromTo<qz::Word32>(0, 4294967295u);
    std::size_t seen = 0;
    for (qz::Word32 w : big) {
        // Leaving at the first wrong element keeps seen below 200, so the check after the loop
        // fails. Without the second break the loop would walk 2^32 elements.
        if (w != seen) break;
        if (++seen == 200) break;
    }
    EXPECT_EQ(seen, 200u);

    EXPECT_EQ(qz::toEnum<qz::Word16>(65535), 65535);
    EXPECT_EQ(qz::fromEnum<qz::Int8>(-128), -128);
    // 2^63 - 1 is the largest Word that fits in Int; one more is the failing fromEnum row in the
    // table of errors above.
    EXPECT_EQ(qz::fromEnum<Word>(9223372036854775807u), maxI);
    EXPECT_EQ(qz::succ<qz::Int8>(126), 127);
    EXPECT_EQ(qz::pred<Word>(maxW), maxW - 1);
    EXPECT_EQ(qz::minBound<qz::Int16>(), -32768);
    EXPECT_EQ(qz::maxBound<qz::Word8>(), 255);
}

TEST(EnumSmallTypes, RunOverTheirConstructors) {
    using qz::EQ, qz::GT, qz::LT;
    using O = std::vector<qz::Ordering>;
    EXPECT_EQ(first(qz::enumFrom(LT)), (O{LT, EQ, GT}));
    EXPECT_EQ(first(qz::enumFromThen(GT, EQ)), (O{GT, EQ, LT}));
    // Tags 0 and 2 give a step of 2, so the next tag would be 4, past GT.
    EXPECT_EQ(first(qz::enumFromThen(LT, GT)), (O{LT, GT}));
    EXPECT_EQ(first(qz::enumFromTo(GT, LT)), O{});
    EXPECT_EQ(first(qz::enumFromThenTo(GT, EQ, EQ)), (O{GT, EQ}));
    EXPECT_EQ(qz::fromEnum(LT), 0);
    EXPECT_EQ(qz::toEnum<qz::Ordering>(2), GT);
    EXPECT_EQ(qz::succ(LT), EQ);

    using B = std::vector<bool>;
    EXPECT_EQ(first(qz::enumFrom(false)), (B{false, true}));
    EXPECT_EQ(first(qz::enumFromThen(true, false)), (B{true, false}));
    EXPECT_EQ(first(qz::enumFromThen(false, false), 3), (B{false, false, false}));
    EXPECT_EQ(qz::toEnum<bool>(1), true);
    EXPECT_EQ(qz::minBound<bool>(), false);

    // Unit has a single value, so the plain range has one element, while naming a second element
    // gives a zero step that repeats.
    EXPECT_EQ(first(qz::enumFrom(qz::unit)).size(), 1u);
    EXPECT_EQ(first(qz::enumFromThen(qz::unit, qz::unit), 5).size(), 5u); // never ends
    EXPECT_EQ(first(qz::enumFromThenTo(qz::unit, qz::unit, qz::unit), 5).size(), 5u);
    EXPECT_EQ(qz::fromEnum(qz::unit), 0);
}

TEST(EnumChar, CoversEveryCodePointUpToTheLast) {
    using S = std::vector<qz::Char>;
    EXPECT_EQ(first(qz::enumFromTo<qz::Char>(U'a', U'e')), (S{U'a', U'b', U'c', U'd', U'e'}));
    EXPECT_EQ(first(qz::enumFrom<qz::Char>(0x10FFFE)), (S{0x10FFFE, 0x10FFFF}));
    // U'c' is code point 99, so counting down to 0 yields 100 elements.
    EXPECT_EQ(first(qz::enumFromThen<qz::Char>(U'c', U'b')).size(), 100u);
    EXPECT_EQ(first(qz::enumFromThen<qz::Char>(0x10FFF0, 0x10FFF8)), (S{0x10FFF0, 0x10FFF8}));
    EXPECT_EQ(first(qz::enumFromThenTo<qz::Char>(U'a', U'c', U'g')), (S{U'a', U'c', U'e', U'g'}));
    // 0xE000 - 0xD7FF + 1 is 0x802, or 2050 elements. That exceeds the default cap, hence the
    // explicit 5000.
    EXPECT_EQ(first(qz::enumFromTo<qz::Char>(0xD7FF, 0xE000), 5000).size(),
              0x802u); // surrogates are values too
    EXPECT_EQ(qz::toEnum<qz::Char>(0x10FFFF), qz::Char(0x10FFFF));
    EXPECT_EQ(qz::maxBound<qz::Char>(), qz::Char(0x10FFFF));
}

TEST(EnumFractional, StepsFromTheStartAndStopsHalfAStepPastTheLimit) {
    using D = std::vector<double>;
    // The limit is extended by half a step, to 3.0, and an element equal to it is kept. With 2.4
    // on the next line the extended limit is 2.9, so 3.0 is dropped.
    EXPECT_EQ(first(qz::enumFromTo(1.0, 2.5)), (D{1.0, 2.0, 3.0}));
    EXPECT_EQ(first(qz::enumFromTo(1.0, 2.4)), (D{1.0, 2.0}));
    // Even a start above the limit can yield an element: 1.0 + 0.5 is 1.5, which still admits 1.5
    // but not the 2.0 of the next case.
    EXPECT_EQ(first(qz::enumFromTo(1.5, 1.0)), (D{1.5}));
    EXPECT_EQ(first(qz::enumFromTo(2.0, 1.0)), D{});
    EXPECT_EQ(first(qz::enumFromThenTo(5.0, 4.0, 1.0)), (D{5.0, 4.0, 3.0, 2.0, 1.0}));
    // Going down, the half step is subtracted: 0.6 - 0.5 is about 0.1, so 1.0 is kept and 0.0 is
    // not.
    EXPECT_EQ(first(qz::enumFromThenTo(5.0, 4.0, 0.6)), (D{5.0, 4.0, 3.0, 2.0, 1.0}));
    EXPECT_EQ(first(qz::enumFromThenTo(0.1, 0.2, 0.5)),
              (D{0.1, 0.2, 0.30000000000000004, 0.4, 0.5}));
    // Each element is start + k * step: the eleventh of [0, 0.1 .. 1] is exactly 1, where adding
    // the step ten times would give 0.9999999999999999.
    auto tenths = first(qz::enumFromThenTo(0.0, 0.1, 1.0));
    // An assertion that ends the test on failure, because the next lines index up to element 10.
    ASSERT_EQ(tenths.size(), 11u);
    EXPECT_EQ(tenths[10], 1.0);
    EXPECT_EQ(tenths[3], 0.30000000000000004);
    EXPECT_EQ(first(qz::enumFromThen(1.0, 1.0), 3), (D{1.0, 1.0, 1.0}));
    EXPECT_EQ(first(qz::enumFrom(-0.5), 3), (D{-0.5, 0.5, 1.5}));
    // Comparisons with NaN are false, so not even the start counts as within the limit.
    EXPECT_EQ(first(qz::enumFromThenTo(1.0, 2.0, std::nan(""))), D{});

    EXPECT_EQ(first(qz::enumFromTo(1.0f, 3.0f)), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(first(qz::enumFromThenTo(1.0f, 0.5f, 0.0f)), (std::vector<float>{1.0f, 0.5f, 0.0f}));

    constexpr Int minI = std::numeric_limits<Int>::min();
    // Conversion to Int truncates towards zero, so -2.7 gives -2. The value -2^63 is exactly minI,
    // while 2^63 is already too large; out-of-range values, infinity and NaN are expected to give
    // minI too, without an error.
    const std::pair<double, Int> fromEnums[] = {{2.7, 2},
                                                {-2.7, -2},
                                                {-0.0, 0},
                                                {9.2e18, 9200000000000000000},
                                                {-9223372036854775808.0, minI},
                                                {9223372036854775808.0, minI},
                                                {1e300, minI},
                                                {-INFINITY, minI},
                                                {std::nan(""), minI}};
    for (auto [x, n] : fromEnums) {
        SCOPED_TRACE(x);
        EXPECT_EQ(qz::fromEnum(x), n);
    }
    EXPECT_EQ(qz::toEnum<double>(-3), -3.0);
    EXPECT_EQ(qz::succ(0.5f), 1.5f);
    // Neighbouring doubles near 1e300 are vastly more than 1 apart, so subtracting 1 rounds back
    // to the same value.
    EXPECT_EQ(qz::pred(1e300), 1e300);
}

// ---- the defaults -------------------------------------------------------------------------------

struct Arity {
    // The tag itself. Only 1 and 2 are accepted by toEnum below, so the numbering does not start
    // at 0.
    Int n;
    bool operator==(const Arity&) const = default;
};
// An unscoped enum wrapped in a struct, so the type is a class and its instance supplies its own
// conversions. Suit is a bare enumeration and gets by with the inherited ones.
struct Colour {
    enum Value { Red, Green, Blue } v;
    bool operator==(const Colour&) const = default;
};
enum class Suit { Clubs, Diamonds, Hearts, Spades };

} // namespace enum_test_cpp

// A specialisation must be declared in a namespace that encloses the template and before the first
// use that would instantiate it. That is why the test namespace is closed here and reopened
// afterwards.
template <>
struct qz::EnumInstance<enum_test_cpp::Arity> : qz::EnumDefaults<enum_test_cpp::Arity> {
    static enum_test_cpp::Arity toEnum(Int n) {
        // The message carries the rejected tag, so a test can tell which neighbour was asked for:
        // succ of 2 reports 3, pred of 1 reports 0.
        if (n < 1 || n > 2) errorWithoutStackTrace("no arity " + std::to_string(n));
        return {n};
    }
    static Int fromEnum(enum_test_cpp::Arity a) { return a.n; }
};
template <>
struct qz::EnumInstance<enum_test_cpp::Suit> : qz::ConstructorEnum<enum_test_cpp::Suit> {
    static constexpr std::string_view typeName = "Suit";
    // The number of constructors, so valid tags run from 0 to size - 1, here 3. It has to change
    // together with the enumerators of Suit.
    static constexpr Int size = 4;
};
template <>
struct qz::EnumInstance<enum_test_cpp::Colour> : qz::ConstructorEnum<enum_test_cpp::Colour> {
    static constexpr std::string_view typeName = "Colour";
    static constexpr Int size = 3;
    static Int fromEnum(enum_test_cpp::Colour c) { return c.v; }
    static enum_test_cpp::Colour toEnum(Int n) {
        // The range is checked before the cast so that no Value outside the enumerators is formed.
        // The bounds {0, 2} repeat size - 1 and must be kept in step with it.
        if (n < 0 || n > 2) toEnumError(typeName, n, {0, 2});
        return {static_cast<enum_test_cpp::Colour::Value>(n)};
    }
};

namespace enum_test_cpp {

TEST(EnumDefaults, GoThroughToEnumOneElementAtATime) {
    using A = std::vector<Arity>;
    EXPECT_EQ(qz::succ(Arity{1}), Arity{2});
    EXPECT_EQ(errorOf([] { qz::succ(Arity{2}); }), "no arity 3");
    EXPECT_EQ(errorOf([] { qz::pred(Arity{1}); }), "no arity 0");
    // Building the range raises nothing, although it has no upper limit and its third element is
    // refused. The same object is then read twice, to different lengths.
    auto from = qz::enumFrom(Arity{1});
    EXPECT_EQ(from.take(2), (A{{1}, {2}}));                    // the refused third is never formed
    EXPECT_EQ(errorOf([&] { from.take(3); }), "no arity 3"); // until it is read
    EXPECT_EQ(first(qz::enumFromTo(Arity{1}, Arity{2})), (A{{1}, {2}}));
    // The limit ends this range at tag 1 without asking for tag 0. The unlimited range two lines
    // below does ask for it when a third element is read, and fails.
    EXPECT_EQ(first(qz::enumFromThenTo(Arity{2}, Arity{1}, Arity{1})), (A{{2}, {1}}));
    EXPECT_EQ(qz::enumFromThen(Arity{2}, Arity{1}).take(2), (A{{2}, {1}}));
    EXPECT_EQ(errorOf([] { qz::enumFromThen(Arity{2}, Arity{1}).take(3); }), "no arity 0");
}

TEST(EnumConstructors, NumberTheConstructorsAndNameTheTypeInErrors) {
    using S = std::vector<Suit>;
    using enum Suit;
    EXPECT_EQ(first(qz::enumFrom(Diamonds)), (S{Diamonds, Hearts, Spades}));
    // Tags 3 and 2 set a step of -1, and the range runs down to tag 0 and stops there with no
    // error, unlike pred(Clubs).
    EXPECT_EQ(first(qz::enumFromThen(Spades, Hearts)), (S{Spades, Hearts, Diamonds, Clubs}));
    EXPECT_EQ(first(qz::enumFromThen(Clubs, Hearts)), (S{Clubs, Hearts}));
    EXPECT_EQ(first(qz::enumFromThen(Hearts, Hearts), 3), (S{Hearts, Hearts, Hearts}));
    EXPECT_EQ(first(qz::enumFromTo(Spades, Clubs)), S{});
    EXPECT_EQ(first(qz::enumFromThenTo(Clubs, Hearts, Spades)), (S{Clubs, Hearts}));
    // Tags 3 and 1 give a step of -2; the next tag would be -1, so Clubs, the limit, is never
    // reached.
    EXPECT_EQ(first(qz::enumFromThenTo(Spades, Diamonds, Clubs)), (S{Spades, Diamonds}));
    EXPECT_EQ(qz::fromEnum(Hearts), 2);
    EXPECT_EQ(qz::toEnum<Suit>(3), Spades);
    EXPECT_EQ(errorOf([] { qz::toEnum<Suit>(4); }),
              "Enum.toEnum{Suit}: tag (4) is outside of bounds (0,3)");
    EXPECT_EQ(errorOf([] { qz::succ(Spades); }),
              "Enum.succ{Suit}: tried to take `succ' of maxBound");
    EXPECT_EQ(errorOf([] { qz::pred(Clubs); }),
              "Enum.pred{Suit}: tried to take `pred' of minBound");

    // Exercises the hand-written conversions: tags 2 and 1 lead on to 0, which toEnum turns into
    // Red.
    EXPECT_EQ(first(qz::enumFromThen(Colour{Colour::Blue}, Colour{Colour::Green})),
              (std::vector<Colour>{{Colour::Blue}, {Colour::Green}, {Colour::Red}}));
    EXPECT_EQ(errorOf([] { qz::succ(Colour{Colour::Blue}); }),
              "Enum.succ{Colour}: tried to take `succ' of maxBound");
}

TEST(Bounded, PairsAndTuplesTakeTheirComponentsBounds) {
    // The extra parentheses stop the comma in the template argument list from splitting the macro
    // argument.
    EXPECT_EQ((qz::minBound<std::pair<qz::Int8, bool>>()),
              (std::pair<qz::Int8, bool>{-128, false}));
    EXPECT_EQ((qz::maxBound<std::pair<qz::Word16, qz::Ordering>>()),
              (std::pair<qz::Word16, qz::Ordering>{65535, qz::GT}));
    EXPECT_EQ(
        (qz::maxBound<std::tuple<qz::Char, qz::Unit, Int>>()),
        (std::tuple<qz::Char, qz::Unit, Int>{0x10FFFF, qz::unit, std::numeric_limits<Int>::max()}));
    // With no components to ask, the bound is the empty tuple itself.
    EXPECT_EQ((qz::minBound<std::tuple<>>()), std::tuple<>{});
    // Enum and Bounded are separate requirements: double can be enumerated but has no bounds. Both
    // are checked when the test is compiled.
    static_assert(!qz::Bounded<double>);
    static_assert(qz::Enum<double> && qz::Enum<Suit>);
}

} // namespace enum_test_cpp
