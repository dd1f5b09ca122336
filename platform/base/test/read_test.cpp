/*
 * Checks the text readers of qz by parsing literals and comparing the values, the unread rest or
 * the error messages. Most tests go through expectRead and expectNoRead, which ask readMaybe for a
 * single parse of the whole input. Tests that need the unread text, the number of parses or an
 * outer precedence call reads, readsPrec, readParen or parens instead. Failure messages are
 * checked through read, which throws ErrorCall, and readEither, which returns the same text as a
 * value. A custom reader that yields two parses drives the ambiguous case, and the last test uses
 * very deep and very long inputs.
 */
#include "qz/Read.hpp"

#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace read_test_cpp {

using namespace qz;

namespace {

// Passes only for exactly one complete parse, because readMaybe is empty both for no parse and for
// an ambiguous one. The value is compared with ==, so this helper can't tell 0.0 from -0.0 and
// can't be used for NaN.
template <class T>
void expectRead(std::u32string_view in, const T& want) {
    auto got = readMaybe<T>(in);
    // The assertion guards the dereference below. It returns from this helper alone, so a caller's
    // loop goes on to its next literal.
    ASSERT_TRUE(got.has_value()) << "no single parse of " << ::testing::PrintToString(String(in));
    EXPECT_EQ(*got, want) << ::testing::PrintToString(String(in));
}

// An ambiguous parse would satisfy this check too, since it also leaves readMaybe empty. Use
// readEither where the reason for the failure matters.
template <class T>
void expectNoRead(std::u32string_view in) {
    EXPECT_FALSE(readMaybe<T>(in).has_value()) << ::testing::PrintToString(String(in));
}

// Comparing the bytes separates 0.0 from -0.0, which == treats as equal.
bool sameBits(Double a, Double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

TEST(Read, IntegersAcceptSignsParenthesesAndBases) {
    // White space may stand between the sign and the digits, and parentheses may enclose the
    // signed number. The wrapped values follow from the modulus: 9223372036854775808 is 2^63 and
    // becomes 2^63 - 2^64 = -2^63, the minimum, while 18446744073709551617 is 2^64 + 1 and becomes
    // 1.
    const std::pair<const char32_t*, Int> good[] = {
        {U"3", 3},
        {U" \t\n3 \n", 3},
        {U"-3", -3},
        {U"- 3", -3},
        {U"(-3)", -3},
        {U"( - 3 )", -3},
        {U"((3))", 3},
        {U"0x1F", 31},
        {U"0X1f", 31},
        {U"0o17", 15},
        {U"0O17", 15},
        {U"-0x10", -16},
        {U"007", 7},
        {U"9223372036854775807", std::numeric_limits<Int>::max()},
        {U"-9223372036854775808", std::numeric_limits<Int>::min()},
        // Out-of-range literals wrap modulo 2^64, as the conversion from an unbounded
        // integer does.
        {U"9223372036854775808", std::numeric_limits<Int>::min()},
        {U"18446744073709551617", 1},
    };
    for (const auto& [in, want] : good) expectRead<Int>(in, want);
    // The minus sign belongs to the literal, so "-(3)" fails although "(-3)" reads. A fraction or
    // an exponent is refused even when the value is whole, as in "3.0" and "1e3". Inputs such as
    // "3 4" and "3)" start with a number but leave text behind.
    for (const char32_t* bad : {U"", U"  ", U"3.0", U"1e3", U"--3", U"+3", U"-(3)", U"3 4", U"(3", U"3)", U"0x",
                                U"three", U"'3'", U"\"3\"", U"3-", U"[3]"})
        expectNoRead<Int>(bad);
}

TEST(Read, FixedWidthIntegersWrap) {
    // Values are reduced modulo 2^width and then seen as signed or unsigned: 300 - 256 = 44, and
    // 200 - 256 = -56 for Int8.
    expectRead<Word8>(U"300", Word8{44});
    expectRead<Word8>(U"-1", Word8{255});
    expectRead<Int8>(U"200", Int8{-56});
    expectRead<Int8>(U"-128", Int8{-128});
    // One below the minimum comes round to the maximum: -32769 + 65536 = 32767.
    expectRead<Int16>(U"-32769", Int16{32767});
    expectRead<Word16>(U"65535", Word16{65535});
    // 0x80000000 is 2^31, one past the Int32 maximum, so it wraps to the minimum. The minimum is
    // spelled as a subtraction because 2147483648 doesn't fit a 32-bit int.
    expectRead<Int32>(U"0x80000000", Int32{-2147483647 - 1});
    expectRead<Word32>(U"4294967296", Word32{0});
    expectRead<Word64>(U"-1", std::numeric_limits<Word64>::max());
    expectRead<Word64>(U"18446744073709551615", std::numeric_limits<Word64>::max());
}

TEST(Read, ReadsReturnsEveryParseWithTheRest) {
    // Leading white space is skipped, but the space after the number stays in the rest, as the
    // expected " rest" shows.
    auto r = reads<Int>(U" 12 rest");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].first, 12);
    EXPECT_EQ(r[0].second, U" rest");
    // A number is accepted at any precedence.
    auto n = readsPrec<Int>(11, U"-7)");
    // The size is asserted before the element is used, since indexing an empty result would be
    // undefined.
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0].first, -7);
    EXPECT_EQ(n[0].second, U")");
    EXPECT_TRUE(reads<Int>(U"x").empty());
    // "1e" is the number 1 followed by an identifier.
    auto e = reads<Double>(U"1e");
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].first, 1.0);
    EXPECT_EQ(e[0].second, U"e");
}

TEST(Read, Doubles) {
    // The whole numbers near 2^53 = 9007199254740992 test rounding, as doubles are 2 apart there.
    // 2^53 + 1 is a tie and goes down to the even neighbour 2^53, and 2^53 + 3 is a tie that goes
    // up to 2^53 + 4. The hexadecimal and octal forms must round in the same way. The exponents of
    // 23 digits don't fit a 64-bit integer, yet must still give infinity, or zero when the digits
    // are zero.
    const std::pair<const char32_t*, Double> good[] = {
        {U"3", 3.0},
        {U"-2.5e-3", -2.5e-3},
        {U"1E3", 1000.0},
        {U"1e+3", 1000.0},
        {U"0.1", 0.1},
        {U"(-0.5)", -0.5},
        {U"0x10", 16.0},
        {U"0o10", 8.0},
        {U"123456.789", 123456.789},
        {U"1.7976931348623157e308", 1.7976931348623157e308},
        {U"5e-324", 5e-324},
        {U"2.5e-324", 5e-324}, // above half the smallest subnormal: rounds up
        {U"2.4e-324", 0.0},    // below: rounds to zero
        {U"1e-500", 0.0},
        {U"1e500", std::numeric_limits<Double>::infinity()},
        {U"1e99999999999999999999999", std::numeric_limits<Double>::infinity()},
        {U"0e99999999999999999999999", 0.0},
        {U"-1e500", -std::numeric_limits<Double>::infinity()},
        {U"Infinity", std::numeric_limits<Double>::infinity()},
        {U"-Infinity", -std::numeric_limits<Double>::infinity()},
        {U"(- Infinity)", -std::numeric_limits<Double>::infinity()},
        // Correct rounding of long literals: ties go to even, anything past the tie goes up.
        {U"9007199254740993", 9007199254740992.0},
        {U"9007199254740993.0000000000000000000001", 9007199254740994.0},
        {U"0x20000000000001", 9007199254740992.0},
        {U"0o400000000000000001", 9007199254740992.0},
        {U"0x20000000000003", 9007199254740996.0},
    };
    for (const auto& [in, want] : good) {
        // This loop doesn't use expectRead because a zero of the wrong sign would pass there; the
        // bits are compared instead.
        auto got = readMaybe<Double>(in);
        ASSERT_TRUE(got.has_value()) << ::testing::PrintToString(String(in));
        EXPECT_TRUE(sameBits(*got, want)) << ::testing::PrintToString(String(in)) << " gave " << *got;
    }
    // The 1 stands at the 51st decimal place, so the literal is 10^-51 * 10^51 = 1. Neither the
    // leading zeros nor the large exponent may push it to zero or infinity on the way.
    expectRead<Double>(U"0." + String(50, U'0') + U"1e51", 1.0);
    // The comparison with 0.0 holds for both zeros, so signbit is needed to show that the minus
    // survived.
    auto negZero = read<Double>(U"-0.0");
    EXPECT_TRUE(negZero == 0.0 && std::signbit(negZero));
    // NaN is unequal to itself, so isnan takes the place of a comparison.
    EXPECT_TRUE(std::isnan(read<Double>(U"NaN")));
    EXPECT_TRUE(std::isnan(read<Double>(U"(NaN)")));
    // A decimal point needs digits on both sides, and the names Infinity and NaN are matched with
    // their exact case.
    for (const char32_t* bad : {U".5", U"5.", U"1.e5", U"1e", U"infinity", U"nan", U"Inf", U"+1.0", U"1,0"})
        expectNoRead<Double>(bad);
}

TEST(Read, FloatsRoundOnceFromTheDecimal) {
    // Via a double this would round twice: first to exactly 1 + 2^-24, then (a tie) down to 1.
    expectRead<Float>(U"1.00000005960464477539062500001", 1.00000012f);
    // 16777217 is 2^24 + 1, halfway between two floats, and the tie goes to the even 16777216.
    expectRead<Float>(U"16777217", 16777216.0f);
    expectRead<Float>(U"3.4028235e38", 3.4028235e38f);
    expectRead<Float>(U"1e39", std::numeric_limits<Float>::infinity());
    // The smallest subnormal float is about 1.4e-45. 1e-46 is below half of it and becomes zero,
    // while 1.0e-45 on the next line is above half and rounds up to it.
    expectRead<Float>(U"1e-46", 0.0f);
    expectRead<Float>(U"1.0e-45", 1.0e-45f);
}

TEST(Read, Characters) {
    // Numeric escapes are decimal unless marked with x or o, so \1234 is 0x4D2, and \x41 and \o101
    // are both 65. A control escape subtracts 64 from the character after the caret: \^_ is 0x5F -
    // 0x40 = 0x1F.
    const std::pair<const char32_t*, Char> good[] = {
        {U"'a'", U'a'},        {U" 'a' ", U'a'},       {U"('a')", U'a'},     {U"'\\n'", U'\n'},
        {U"'\\''", U'\''},     {U"'\"'", U'"'},        {U"'\\\"'", U'"'},    {U"'\\\\'", U'\\'},
        {U"'\\1234'", 0x4D2},  {U"'\\x41'", U'A'},     {U"'\\X41'", U'A'},   {U"'\\o101'", U'A'},
        {U"'\\^A'", 1},        {U"'\\^@'", 0},         {U"'\\^_'", 0x1F},    {U"'\\SOH'", 1},
        {U"'\\SO'", 0x0E},     {U"'\\DEL'", 0x7F},     {U"'\\NUL'", 0},      {U"'\\SP'", U' '},
        {U"'\\1114111'", 0x10FFFF}, {U"'\\x10ffff'", 0x10FFFF}, {U"'\xE9'", 0xE9}, {U"'\n'", U'\n'},
        {U"'\\a'", 7},         {U"'\\v'", 11},
    };
    for (const auto& [in, want] : good) expectRead<Char>(in, want);
    // A code past 0x10FFFF is refused, not wrapped as integers are. The escape \& stands for no
    // character, so it can't fill a character literal. In '\SOHX' the longer name SOH is taken,
    // which leaves an X too many.
    for (const char32_t* bad : {U"''", U"'ab'", U"'a", U"a", U"'\\1114112'", U"'\\x110000'", U"'\\&'", U"'\\q'",
                                U"'\\^a'", U"'\\SOHX'", U"\"a\""})
        expectNoRead<Char>(bad);
}

TEST(Read, Strings) {
    // The empty escape \& ends the escape before it. "\1234\&5" is therefore U+04D2 and a 5, not
    // character 12345, and "\SO\&H" is 0x0E and an H, where "\SOH" is the single character 1.
    const std::pair<const char32_t*, const char32_t*> good[] = {
        {U"\"abc\"", U"abc"},
        {U"\"\"", U""},
        {U" ( \"x\" ) ", U"x"},
        {U"\"\\1234\\&5\"", U"\u04D2" U"5"},
        {U"\"\\SO\\&H\"", U"\x0E" U"H"},
        {U"\"\\SOH\"", U"\x01"},
        {U"\"\\\"'\"", U"\"'"},
        {U"\"a\\   \n \\b\"", U"ab"}, // a gap
        {U"\"a\\&\\&b\"", U"ab"},
        {U"\"line\nbreak\"", U"line\nbreak"},
        {U"['a','b']", U"ab"},        // the list syntax of characters
        {U"[ ]", U""},
        {U"(['a'])", U"a"},
    };
    for (const auto& [in, want] : good) expectRead<String>(in, String(want));
    for (const char32_t* bad : {U"\"abc", U"abc", U"\"\\q\"", U"\"a\\ b\"", U"['a',]", U"[\"a\"]"})
        expectNoRead<String>(bad);
    // A vector of Char accepts the quoted form as well, not just the bracketed list.
    expectRead<std::vector<Char>>(U"\"ab\"", std::vector<Char>{U'a', U'b'});
}

TEST(Read, NullaryConstructors) {
    expectRead<bool>(U"True", true);
    expectRead<bool>(U" ( False ) ", false);
    expectRead<Ordering>(U"LT", LT);
    expectRead<Ordering>(U"GT", GT);
    expectRead<Unit>(U"()", unit);
    expectRead<Unit>(U"( )", unit);
    // The inner pair is the unit value itself and the outer pair is plain grouping.
    expectRead<Unit>(U"(())", unit);
    // Nullary constructors need no parentheses at any precedence.
    EXPECT_EQ(readsPrec<bool>(11, U"True").size(), 1u);
    // Names are compared as whole identifiers, so "True1" isn't True with a rest of "1".
    for (const char32_t* bad : {U"true", U"True1", U"Tru", U"1"}) expectNoRead<bool>(bad);
    expectNoRead<Ordering>(U"LE");
    expectNoRead<Unit>(U"(");
}

TEST(Read, OptionalAndEitherFollowPrecedence) {
    using OI = std::optional<Int>;
    // A constructor with an argument binds at precedence 10 and reads its argument at 11. A nested
    // Just therefore needs parentheses, while Nothing doesn't.
    expectRead<OI>(U"Nothing", OI{});
    expectRead<OI>(U"Just 3", OI{3});
    expectRead<OI>(U"Just (-3)", OI{-3});
    expectRead<OI>(U"Just -3", OI{-3}); // a negative literal binds at any precedence
    expectRead<OI>(U"(Just 3)", OI{3});
    expectRead<OI>(U"Just (3)", OI{3});
    expectRead<std::optional<OI>>(U"Just (Just 3)", std::optional<OI>{OI{3}});
    // The outer optional is engaged and holds an empty one, which differs from an outer Nothing.
    expectRead<std::optional<OI>>(U"Just Nothing", std::optional<OI>{OI{}});
    expectNoRead<std::optional<OI>>(U"Just Just 3");
    expectNoRead<OI>(U"Just");
    expectNoRead<OI>(U"Just3");
    EXPECT_TRUE(readsPrec<OI>(11, U"Just 3").empty());
    EXPECT_EQ(readsPrec<OI>(11, U"(Just 3)").size(), 1u);
    EXPECT_EQ(readsPrec<OI>(11, U"Nothing").size(), 1u);

    using E = Either<Int, String>;
    expectRead<E>(U"Left 3", E(Left{Int{3}}));
    expectRead<E>(U"Right \"x\"", E(Right{String(U"x")}));
    expectRead<E>(U"(Left (-1))", E(Left{Int{-1}}));
    EXPECT_TRUE(readsPrec<E>(11, U"Left 3").empty());
    // The constructor name fixes the payload type: after Left an Int must follow, even though the
    // other side could read the string.
    expectNoRead<E>(U"Left \"x\"");
}

TEST(Read, TuplesAndLists) {
    using P = std::pair<Int, Char>;
    expectRead<P>(U"(1,'a')", P{1, U'a'});
    expectRead<P>(U" ( -1 , 'a' ) ", P{-1, U'a'});
    expectRead<P>(U"((1,'a'))", P{1, U'a'});
    // The number of components must match exactly, and "(1)" is just a 1 in parentheses.
    for (const char32_t* bad : {U"(1,'a'", U"(1)", U"1,'a'", U"(1,'a',2)", U"(1;'a')"}) expectNoRead<P>(bad);
    using T3 = std::tuple<Int, bool, String>;
    expectRead<T3>(U"(1,True,\"s\")", T3{1, true, U"s"});
    expectRead<std::tuple<>>(U"()", std::tuple<>{});

    using V = std::vector<Int>;
    expectRead<V>(U"[1,2,3]", V{1, 2, 3});
    expectRead<V>(U" [ 1 , -2 ] ", V{1, -2});
    expectRead<V>(U"[]", V{});
    expectRead<V>(U"([1])", V{1});
    // Elements may carry parentheses of their own, to any depth tried here.
    expectRead<V>(U"[(1),((2))]", V{1, 2});
    for (const char32_t* bad : {U"[1,]", U"[,1]", U"[1 2]", U"[1", U"1,2", U"[1,,2]", U"[[1]]"}) expectNoRead<V>(bad);
    using VV = std::vector<std::vector<Int>>;
    expectRead<VV>(U"[[1],[],[2,3]]", VV{{1}, {}, {2, 3}});
    expectRead<std::vector<String>>(U"[\"a\",\"\"]", std::vector<String>{U"a", U""});
    // Elements are read without an outer precedence, so "Just (-3)" needs no parentheses around it
    // inside a list.
    expectRead<std::vector<std::optional<Int>>>(U"[Just (-3), Nothing, (Just 4)]",
                                                std::vector<std::optional<Int>>{-3, std::nullopt, 4});
}

TEST(Read, ReadReportsFailuresWithTheRuntimeMessages) {
    EXPECT_EQ(read<Int>(U" 42 "), 42);
    // The exception is caught by hand so that its text can be compared, not just its type.
    try {
        (void)read<Int>(U"4 2");
        FAIL() << "expected an error";
    } catch (const ErrorCall& e) {
        EXPECT_STREQ(e.what(), "Prelude.read: no parse");
    }
    auto l = readEither<Int>(U"x");
    ASSERT_TRUE(l.isLeft());
    EXPECT_EQ(l.left(), U"Prelude.read: no parse");
    auto r = readEither<Int>(U"(7)");
    ASSERT_TRUE(r.isRight());
    EXPECT_EQ(r.right(), 7);
    EXPECT_FALSE(readMaybe<Int>(U"7x").has_value());
}

namespace {
// A type whose reader finds two complete parses of "twice".
struct Twice {
    [[maybe_unused]] friend bool operator==(Twice, Twice) { return true; }
};
} // namespace

} // namespace read_test_cpp

// A specialization has to be declared in a namespace that encloses the template's own, so
// read_test_cpp is closed before this point and opened again after it. It must also come before
// the first use of the reader for Twice.
template <>
struct qz::ReadInstance<read_test_cpp::Twice> : qz::ReadDefaults<read_test_cpp::Twice> {
    // The precedence is left unnamed because a bare word reads the same at any precedence.
    static ReadS<read_test_cpp::Twice> readsPrec(Int, std::u32string_view s) {
        ReadS<read_test_cpp::Twice> out;
        if (auto rest = expectP(Lexeme::Kind::Ident, U"twice", s)) {
            // The same value and rest are added twice on purpose; equal parses aren't merged, so
            // the result counts as ambiguous.
            out.emplace_back(read_test_cpp::Twice{}, *rest);
            out.emplace_back(read_test_cpp::Twice{}, *rest);
        }
        return out;
    }
};

namespace read_test_cpp {

TEST(Read, AmbiguousParses) {
    static_assert(qz::Read<Twice>);
    try {
        (void)read<Twice>(U"twice");
        FAIL() << "expected an error";
    } catch (const ErrorCall& e) {
        EXPECT_STREQ(e.what(), "Prelude.read: ambiguous parse");
    }
    auto l = readEither<Twice>(U"twice");
    ASSERT_TRUE(l.isLeft());
    EXPECT_EQ(l.left(), U"Prelude.read: ambiguous parse");
    EXPECT_FALSE(readMaybe<Twice>(U"twice").has_value());
    // Parses that leave more than white space do not count.
    EXPECT_EQ(readEither<Twice>(U"twice x").left(), U"Prelude.read: no parse");
    // The default list reader passes every element parse on.
    EXPECT_EQ(reads<std::vector<Twice>>(U"[twice,twice]").size(), 4u);
}

TEST(Read, ReadParenAndParens) {
    auto digits = [](std::u32string_view s) { return lexDigits(s); };
    // With false the parentheses are optional and may be nested: both pairs are removed and "z" is
    // left over.
    auto r = readParen(false, digits, U"((12))z");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].first, U"12");
    EXPECT_EQ(r[0].second, U"z");
    r = readParen(false, digits, U"12 ");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].second, U" ");
    // With true at least one pair is required, so the bare digits give nothing.
    EXPECT_TRUE(readParen(true, digits, U"12").empty());
    EXPECT_EQ(readParen(true, digits, U" (12 ) ").size(), 1u);
    EXPECT_TRUE(readParen(false, digits, U"((12)").empty());

    // parens: the context precedence applies outside, precedence 0 inside parentheses.
    auto onlyLow = [](Int d, std::u32string_view s) {
        // The reader returns the precedence it was given as its value, which lets the checks below
        // see what parens passed to it.
        ReadS<Int> out;
        if (d <= 10)
            if (auto rest = expectP(Lexeme::Kind::Ident, U"x", s)) out.emplace_back(d, *rest);
        return out;
    };
    EXPECT_TRUE(parens(onlyLow, 11, U"x").empty());
    auto p = parens(onlyLow, 11, U"( (x) )");
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].first, 0);
    p = parens(onlyLow, 7, U"x");
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].first, 7);
}

TEST(Read, DeepNestingAndLongListsDoNotExhaustTheStack) {
    // Under a sanitizer the main thread's stack holds fewer than 80,000 nested calls of even
    // the smallest frame.
    const std::size_t n = static_cast<std::size_t>(qz_test::deepSize(200'000, 100'000));
    // The second read drops one closing parenthesis, so failure is tested at the same depth as
    // success.
    String nested = String(n, U'(') + U"5" + String(n, U')');
    EXPECT_EQ(read<Int>(nested), 5);
    EXPECT_FALSE(readMaybe<Int>(String(n, U'(') + U"5" + String(n - 1, U')')).has_value());

    String list = U"[";
    for (std::size_t i = 0; i < n; ++i) {
        if (i) list += U',';
        // Element i is the digit i % 10, which makes a chosen position easy to check.
        list += static_cast<Char>(U'0' + i % 10);
    }
    list += U']';
    auto v = read<std::vector<Int>>(list);
    ASSERT_EQ(v.size(), n);
    // For either size given to deepSize, n / 2 is a multiple of 10, so the index ends in 7 and so
    // must the element: 100,007 % 10 = 7.
    EXPECT_EQ(v[n / 2 + 7], 7);
    String str = U"\"" + String(n, U'a') + U"\"";
    EXPECT_EQ(read<String>(str).size(), n);
}

} // namespace read_test_cpp
