/*
 * Checks the strict text number readers against hand-written tables and against independent ways
 * of getting the same number: std::to_chars, std::from_chars, strtod, digit-by-digit sums and
 * exact Integer arithmetic. The integral tests turn a result into an Outcome through run, so that
 * value, leftover bytes and error message are compared in one step. The fractional tests compare
 * doubles with sameDouble and cover overflow, halfway cases and exponents that wrap. Random inputs
 * come from generators with fixed seeds, so each run sees the same ones.
 */
#include "Data/Text/Read.hpp"
#include "number_read_cases.hpp"
#include "Lomen/Real.hpp"
#include "Orvik/Num/Integer.hpp"
#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace number_read_test_cpp {

namespace R = qz::Data::Text::Read;
namespace ReadParts = qz::Data::Text::ReadParts;
namespace I = qz::Orvik::Num::Integer;
using qz::Double;
using qz::Int;
using qz::Int16;
using qz::Int32;
using qz::Int8;
using qz::Word;
using qz::Word16;
using qz::Word32;
using qz::Word8;
using Text = qz::Data::Text::Internal::Text;
using Integer = I::Integer;

const std::u32string noDigit = U"input does not start with a digit";
const std::u32string noHex = U"input does not start with a hexadecimal digit";

// The outcome of a read, comparable: the value (as text for Integer), the rest's bytes, or the message.
struct Outcome {
    // On failure the rest is empty and value holds the message, so the defaulted comparison covers
    // both outcomes and a success never equals a failure.
    bool ok;
    std::string value; // the value's decimal text; the message (UTF-8 of ASCII) when !ok
    std::string rest;
    bool operator==(const Outcome&) const = default;
};
// Lets GoogleTest print both outcomes in readable form when a comparison fails.
std::ostream& operator<<(std::ostream& o, const Outcome& x) {
    return o << (x.ok ? "Right " : "Left ") << x.value << " | " << x.rest;
}
template <class A>
std::string show(const A& v) {
    // std::to_string has no overload for Integer. The 8-bit types are promoted to int there, so a
    // Word8 of 44 gives "44" and not a character.
    if constexpr (std::is_same_v<A, Integer>) return I::toString(v);
    else return std::to_string(v);
}
template <class A>
Outcome outcome(const R::ReadResult<A>& r) {
    // Narrowing each char32_t to char loses nothing as long as the message is ASCII, as both
    // expected messages are.
    if (r.isLeft()) return {false, std::string(r.left().begin(), r.left().end()), ""};
    return {true, show(r.right().first), std::string(r.right().second.view())};
}
Outcome ok(std::string v, std::string rest) { return {true, std::move(v), std::move(rest)}; }
Outcome fail(const std::u32string& m) { return {false, std::string(m.begin(), m.end()), ""}; }

template <class A, class F>
Outcome run(F f, std::string_view in) {
    // The Text is a temporary, but outcome copies the value and the rest into strings of its own
    // before it is destroyed. A has to be named by the caller, because it cannot be deduced from
    // f.
    return outcome<A>(f(Text(in)));
}

TEST(NumberRead, IntegralReadersAtInt) {
    struct Case {
        const char* in;
        Outcome decimal, hex, hexadecimal;
    };
    // Only hexadecimal skips a "0x" or "0X" prefix, and it skips just one: "0x0x1" gives 0 and
    // leaves "x1". Once the prefix is taken, a digit must follow, so "0x" fails there while hex
    // reads the 0 and leaves "x". Values wrap modulo 2^64: 9223372036854775808 is 2^63 and becomes
    // the smallest Int, while the same text read as hex keeps its last sixteen digits.
    const Case cases[] = {
        {"", fail(noDigit), fail(noHex), fail(noHex)},
        {"123abc", ok("123", "abc"), ok("1194684", "") /* 123abc is all hex */, ok("1194684", "")},
        {"12.5", ok("12", ".5"), ok("18", ".5"), ok("18", ".5")},
        {"0012", ok("12", ""), ok("18", ""), ok("18", "")},
        {" 1", fail(noDigit), fail(noHex), fail(noHex)},
        {"+1", fail(noDigit), fail(noHex), fail(noHex)},
        {"-1", fail(noDigit), fail(noHex), fail(noHex)},
        {"\xd9\xa3", fail(noDigit), fail(noHex), fail(noHex)},       // ARABIC-INDIC DIGIT THREE
        {"12\xd9\xa3", ok("12", "\xd9\xa3"), ok("18", "\xd9\xa3"), ok("18", "\xd9\xa3")},
        {"0x1F", ok("0", "x1F"), ok("0", "x1F"), ok("31", "")},
        {"0X1f", ok("0", "X1f"), ok("0", "X1f"), ok("31", "")},
        {"1F", ok("1", "F"), ok("31", ""), ok("31", "")},
        {"fA", fail(noDigit), ok("250", ""), ok("250", "")},
        {"ff", fail(noDigit), ok("255", ""), ok("255", "")},
        {"0x", ok("0", "x"), ok("0", "x"), fail(noHex)},
        {"0xg", ok("0", "xg"), ok("0", "xg"), fail(noHex)},
        {"0", ok("0", ""), ok("0", ""), ok("0", "")},
        {"0y1", ok("0", "y1"), ok("0", "y1"), ok("0", "y1")},
        {"0x0x1", ok("0", "x0x1"), ok("0", "x0x1"), ok("0", "x1")},
        {"x1", fail(noDigit), fail(noHex), fail(noHex)},
        {"-0x10", fail(noDigit), fail(noHex), fail(noHex)},
        {"gF", fail(noDigit), fail(noHex), fail(noHex)},
        {"9223372036854775808", ok("-9223372036854775808", ""), ok("3707029189907929096", ""),
         ok("3707029189907929096", "")},
        {"18446744073709551616", ok("0", ""), ok("7441080417284068886", ""), ok("7441080417284068886", "")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(run<Int>(R::decimal<Int>, c.in), c.decimal);
        EXPECT_EQ(run<Int>(R::hex<Int>, c.in), c.hex);
        EXPECT_EQ(run<Int>(R::hexadecimal<Int>, c.in), c.hexadecimal);
    }
}

TEST(NumberRead, RestIsASliceOfTheInputOrTheSharedEmpty) {
    const Text t("12.5");
    const auto r = R::decimal<Int>(t);
    ASSERT_TRUE(r.isRight());
    const Text& rest = r.right().second;
    // Equal data pointers show that no bytes were copied; the rest differs from the input in
    // offset and length only.
    EXPECT_EQ(rest.array.data(), t.array.data());
    EXPECT_EQ(rest.offset, t.offset + 2);
    EXPECT_EQ(rest.length, 2);
    const Text whole("0012");
    const auto wr = R::decimal<Word8>(whole);
    const Text& none = wr.right().second;
    // When the whole input is read, the rest is the shared empty text and not a zero-length slice
    // of the input's array.
    EXPECT_EQ(none.array.data(), qz::Data::Text::Internal::empty().array.data());
    EXPECT_EQ(none.length, 0);
    const Text frac("-1.5e3xyz");
    const auto frr = R::double_(frac);
    const Text& fr = frr.right().second;
    EXPECT_EQ(fr.array.data(), frac.array.data());
    // Sign, digits, point and exponent of "-1.5e3" take six bytes, and the rest begins right after
    // them.
    EXPECT_EQ(fr.offset, frac.offset + 6);
    EXPECT_EQ(R::rational<Double>(Text("7")).right().second.array.data(), none.array.data());
}

TEST(NumberRead, FixedWidthsWrap) {
    // The result is the number modulo 2 to the width, read as signed for the Int types: 300 - 256
    // is 44, and 200 - 256 is -56.
    EXPECT_EQ(run<Word8>(R::decimal<Word8>, "300"), ok("44", ""));
    EXPECT_EQ(run<Int8>(R::decimal<Int8>, "300"), ok("44", ""));
    EXPECT_EQ(run<Int8>(R::decimal<Int8>, "200"), ok("-56", ""));
    EXPECT_EQ(run<Int8>(R::decimal<Int8>, "128"), ok("-128", ""));
    EXPECT_EQ(run<Word>(R::decimal<Word>, "18446744073709551616"), ok("0", ""));
    EXPECT_EQ(run<Word>(R::decimal<Word>, "18446744073709551615"), ok("18446744073709551615", ""));
    EXPECT_EQ(run<Int>(R::decimal<Int>, "9223372036854775807"), ok("9223372036854775807", ""));
    EXPECT_EQ(run<Int8>(R::hexadecimal<Int8>, "ff"), ok("-1", ""));
    EXPECT_EQ(run<Int8>(R::hexadecimal<Int8>, "0x80"), ok("-128", ""));
    EXPECT_EQ(run<Word8>(R::hex<Word8>, "100"), ok("0", ""));
    // 40000 - 65536 is -25536. Below, 4294967297 is 2^32 + 1 and leaves 1.
    EXPECT_EQ(run<Int16>(R::decimal<Int16>, "40000"), ok("-25536", ""));
    EXPECT_EQ(run<Word16>(R::hex<Word16>, "1ffff"), ok("65535", ""));
    EXPECT_EQ(run<Int32>(R::decimal<Int32>, "4294967297"), ok("1", ""));
    EXPECT_EQ(run<Word32>(R::hexadecimal<Word32>, "0X1FFFFFFFF"), ok("4294967295", ""));
    EXPECT_EQ(run<Int8>(R::signed_(R::decimal<Int8>), "-128"), ok("-128", ""));
    // The digits wrap first and the sign is applied afterwards: 129 becomes -127 in an Int8, and
    // its negation is 127. In the line above, 128 becomes -128, whose negation wraps back to -128.
    EXPECT_EQ(run<Int8>(R::signed_(R::decimal<Int8>), "-129"), ok("127", ""));
    EXPECT_EQ(run<Word8>(R::signed_(R::decimal<Word8>), "-1"), ok("255", ""));
    EXPECT_EQ(run<Word8>(R::signed_(R::decimal<Word8>), "-0"), ok("0", ""));
    EXPECT_EQ(run<Int>(R::signed_(R::decimal<Int>), "-9223372036854775808"), ok("-9223372036854775808", ""));
}

TEST(NumberRead, SignedTakesOneSign) {
    // signed_ takes a reader and returns a new one, so each combination is made once and used for
    // all the inputs.
    const auto sd = R::signed_(R::decimal<Int>);
    const auto sh = R::signed_(R::hexadecimal<Int>);
    EXPECT_EQ(run<Int>(sd, "+12"), ok("12", ""));
    EXPECT_EQ(run<Int>(sd, "-12x"), ok("-12", "x"));
    EXPECT_EQ(run<Int>(sd, "-0"), ok("0", ""));
    EXPECT_EQ(run<Int>(sd, "7"), ok("7", ""));
    // After the optional sign the inner reader decides, so a second sign, a space or a missing
    // digit fails with that reader's own message.
    for (const char* in : {"", "-", "+", "--5", "+-5", "-+5", "-x", " 5"}) {
        SCOPED_TRACE(in);
        EXPECT_EQ(run<Int>(sd, in), fail(noDigit));
        EXPECT_EQ(run<Int>(sh, in), fail(noHex));
    }
    // The sign stands before the prefix: it is taken off first, and hexadecimal then sees "0x10",
    // which is 16.
    EXPECT_EQ(run<Int>(sh, "-0x10"), ok("-16", ""));
    EXPECT_EQ(run<Int>(sh, "-0xff"), ok("-255", ""));
    EXPECT_EQ(run<Int>(sh, "+0X"), fail(noHex));
}

TEST(NumberRead, IntegerIsExact) {
    // Thirty digits need more than 64 bits, so any wrapping would change the value.
    const std::string thirty = "123456789012345678901234567890";
    EXPECT_EQ(run<Integer>(R::decimal<Integer>, thirty + "x"), ok(thirty, "x"));
    EXPECT_EQ(run<Integer>(R::signed_(R::decimal<Integer>), "-" + thirty), ok("-" + thirty, ""));
    // Leading zeros make the text long without making the value large.
    EXPECT_EQ(run<Integer>(R::decimal<Integer>, "000000000000000000000000000042"), ok("42", ""));
    // Thirty-two F digits in mixed case are 2^128 - 1; the G ends the run and is left over.
    EXPECT_EQ(run<Integer>(R::hexadecimal<Integer>, "0xFFFFFFFFFFFFFFFFFFFFFFFFffffffffG"),
              ok("340282366920938463463374607431768211455", "G"));
    // 2^63 - 1 is the largest value an Int holds and 2^63 is the first one past it, so these two
    // lines lie on either side of that limit.
    EXPECT_EQ(run<Integer>(R::hex<Integer>, "7fffffffffffffff"), ok("9223372036854775807", ""));
    EXPECT_EQ(run<Integer>(R::hex<Integer>, "8000000000000000"), ok("9223372036854775808", ""));
    EXPECT_EQ(run<Integer>(R::decimal<Integer>, "+1"), fail(noDigit));
    EXPECT_EQ(run<Integer>(R::hex<Integer>, "g"), fail(noHex));
    // Long runs against the digit-at-a-time definition.
    std::mt19937_64 rng(22);
    // Any 18-digit number fits a signed 64-bit word, a 19-digit one may not. The lengths lie
    // around that limit and around twice it, followed by two long runs.
    for (int len : {17, 18, 19, 20, 38, 39, 40, 300, 2000}) {
        std::string s;
        for (int i = 0; i < len; ++i) s.push_back(char('0' + rng() % 10));
        Integer want = Integer::IS(0);
        for (char c : s) want = want * Integer::IS(10) + Integer::IS(c - '0');
        EXPECT_EQ(R::decimal<Integer>(Text(s)).right().first, want) << s;
        std::string h;
        // Letters of both cases are drawn, so hexValue is used on each kind of hex digit.
        for (int i = 0; i < len; ++i) h.push_back("0123456789abcdefABCDEF"[rng() % 22]);
        Integer hw = Integer::IS(0);
        for (char c : h) hw = hw * Integer::IS(16) + Integer::IS(Int(qz::Data::Text::ReadParts::hexValue(Word8(c))));
        EXPECT_EQ(R::hex<Integer>(Text(h)).right().first, hw) << h;
    }
}

// Every 16-bit value in both bases, every width; the 8-bit ones fall out of the same texts.
TEST(NumberRead, SmallWidthsExhaustively) {
    for (unsigned v = 0; v < 65536; ++v) {
        char d[8], h[8];
        // std::to_chars writes no terminating zero, so the strings are built from the returned end
        // pointers. Eight bytes are enough: 65535 has five digits.
        const auto de = std::to_chars(d, d + 8, v).ptr;
        const auto he = std::to_chars(h, h + 8, v, 16).ptr;
        const std::string ds(d, de), hs(h, he);
        ASSERT_EQ(R::decimal<Word16>(Text(ds)).right().first, Word16(v));
        ASSERT_EQ(R::decimal<Int16>(Text(ds)).right().first, Int16(Word16(v)));
        ASSERT_EQ(R::decimal<Word8>(Text(ds)).right().first, Word8(v));
        ASSERT_EQ(R::decimal<Int8>(Text(ds)).right().first, Int8(Word8(v)));
        ASSERT_EQ(R::hexadecimal<Word16>(Text("0x" + hs)).right().first, Word16(v));
        ASSERT_EQ(R::hex<Int8>(Text(hs)).right().first, Int8(Word8(v)));
        // The unsigned subtraction is well defined for each v. For 40000 the low 16 bits of 0 -
        // 40000 are 25536, which is what reading "-40000" as Int16 must give.
        ASSERT_EQ(R::signed_(R::decimal<Int16>)(Text("-" + ds)).right().first, Int16(Word16(0u - v)));
    }
}

TEST(NumberRead, RandomWordsAgainstFromChars) {
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        // The random shift spreads the lengths. Without it nearly all values would have 19 or 20
        // digits.
        const Word w = rng() >> (rng() % 64);
        char buf[40];
        // The buffer is reused below, so each text is copied into its own string before the next
        // conversion overwrites it.
        const std::string d(buf, std::to_chars(buf, buf + 40, w).ptr);
        const std::string h(buf, std::to_chars(buf, buf + 40, w, 16).ptr);
        // The semicolon makes the run end before the text does; the hex line below covers a run
        // that reaches the end.
        ASSERT_EQ(R::decimal<Word>(Text(d + ";")).right().first, w);
        ASSERT_EQ(R::hex<Word>(Text(h)).right().first, w);
        // The same 64 bits read as signed, so values with the top bit set give negative texts for
        // the signed reader.
        const Int s = Int(w);
        const std::string sd(buf, std::to_chars(buf, buf + 40, s).ptr);
        Int want = 0;
        std::from_chars(sd.data(), sd.data() + sd.size(), want);
        ASSERT_EQ(R::signed_(R::decimal<Int>)(Text(sd)).right().first, want);
        ASSERT_EQ(R::decimal<Int32>(Text(d)).right().first, Int32(Word32(w)));
    }
}

// Digit runs are taken several bytes at a time: every run length up to 40 against every kind
// of byte that can end it (the neighbours of '0' and '9', their high-bit twins, a point, an
// exponent marker), with more bytes after it or at the very end of the text.
TEST(NumberRead, DigitRunsEndAtEveryPlace) {
    // The zero byte needs the (1, '\0') constructor, because the literal "\0" would make an empty
    // string. U+00B0 and U+00B9 are encoded as C2 B0 and C2 B9, and their last bytes are '0' and
    // '9' with the top bit set. The empty entry stands for the end of the text.
    const std::vector<std::string> ends = {"", "/", ":", " ", ".", "e", std::string(1, '\0'), "\x7f", "a",
                                           "\u00b0", "\u00b9", "\u0439", "\u20ac", "\U0001F600"};
    std::mt19937_64 rng(33);
    for (int len = 0; len <= 40; ++len) {
        std::string digits;
        // Lengths divisible by three use nines only, the largest value of that length; the others
        // are random.
        for (int i = 0; i < len; ++i) digits.push_back(char('0' + (len % 3 == 0 ? 9 : rng() % 10)));
        Word w = 0;
        // Unsigned arithmetic wraps modulo 2^64 for the longer runs, which is the result the
        // fixed-width readers must give.
        for (char c : digits) w = w * 10 + Word(c - '0');
        const auto first = digits.find_first_not_of('0');
        // The text an exact Integer prints: leading zeros go, but a run of zeros alone keeps one,
        // so "000" is expected as "0".
        const std::string exact = len == 0 ? "" : first == std::string::npos ? "0" : digits.substr(first);
        for (const std::string& end : ends) {
            for (const std::string& after : {std::string(), std::string("12345678901234567\u00b0\u00b9")}) {
                // With no end byte nothing may follow, because the digits of after would lengthen
                // the run under test.
                const std::string rest = end.empty() ? "" : end + after;
                const std::string in = digits + rest;
                SCOPED_TRACE(testing::Message() << len << " digits, then " << testing::PrintToString(rest));
                if (len == 0) {
                    EXPECT_EQ(run<Word>(R::decimal<Word>, in), fail(noDigit));
                    continue;
                }
                EXPECT_EQ(run<Word>(R::decimal<Word>, in), ok(std::to_string(w), rest));
                EXPECT_EQ(run<Word8>(R::decimal<Word8>, in), ok(std::to_string(Word8(w)), rest));
                EXPECT_EQ(run<Int16>(R::decimal<Int16>, in), ok(std::to_string(Int16(Word16(w))), rest));
                EXPECT_EQ(run<Integer>(R::decimal<Integer>, in), ok(exact, rest));
                // The same run as a fraction and as an exponent.
                ReadParts::Number n;
                Int at = 0;
                const Text fraction("7." + in); // the parts are views of it
                ASSERT_TRUE(R::detail::scanNumber(fraction, n, at));
                EXPECT_EQ(n.fracDigits, digits);
                // An "e" with digits behind it starts an exponent and carries the scan past the
                // fraction, so the position is not checked there, nor after a point. Otherwise the
                // scan stops 2 + len bytes in, the 2 being "7.".
                if (end != "e" && end != ".") {
                    EXPECT_EQ(at, 2 + len);
                }
                // The text is a temporary here, so only the exponent, a plain number, is read
                // afterwards and none of the views. A long run wraps, as w does.
                ASSERT_TRUE(R::detail::scanNumber(Text("7e" + in), n, at));
                EXPECT_EQ(n.exponent, Int(w));
            }
        }
        // Up to 18 digits the fraction's value is made from a machine integer.
        if (len > 0 && len <= 18) {
            // Eighteen digits stay below 10^18, so w has not wrapped. The expected value takes the
            // same steps as the reader, whole part plus fraction over a power of ten, since the
            // comparison is exact.
            const Double want = 7.0 + Double(w) / std::pow(10.0, len);
            EXPECT_EQ(R::double_(Text("7." + digits)).right().first, want) << digits;
        }
    }
}

// ---- fractional readers ----

using number_read_cases::fracCases;
using number_read_cases::sameDouble;

TEST(NumberRead, FractionalTable) {
    // Each case carries one expected value per reader, because double_ and rational may round the
    // same text differently. The rest is the same for both.
    for (const auto& c : fracCases()) {
        SCOPED_TRACE(c.in);
        const auto r = R::rational<Double>(Text(c.in));
        const auto d = R::double_(Text(c.in));
        ASSERT_TRUE(r.isRight() && d.isRight());
        EXPECT_PRED2(sameDouble, r.right().first, c.rational);
        EXPECT_PRED2(sameDouble, d.right().first, c.dbl);
        EXPECT_EQ(r.right().second.view(), c.rest);
        EXPECT_EQ(d.right().second.view(), c.rest);
    }
}

TEST(NumberRead, FractionalFailures) {
    // A digit has to come before the point, so ".5" and "-.5" fail, and a digit outside ASCII does
    // not count as one.
    for (const char* in : {"", "+", "-", "-x", "+-5", "--5", ".5", "-.5", ".", "e5", " 1", "abc", "\xd9\xa5"}) {
        SCOPED_TRACE(in);
        EXPECT_EQ(outcome<Double>(R::double_(Text(in))), fail(noDigit));
        EXPECT_EQ(outcome<Double>(R::rational<Double>(Text(in))), fail(noDigit));
    }
}

using number_read_cases::errorOf;

TEST(NumberRead, ExponentWrappingToMinimumRaises) {
    // 9223372036854775808 is 2^63, and 27670116110564327424 is 2^64 + 2^63, so both wrap to the
    // smallest Int. One less, as in the last check of this test, is the largest Int and does not
    // raise.
    for (const char* in : {"1e9223372036854775808", "1e-9223372036854775808", "1.5e9223372036854775808",
                           "7e27670116110564327424", "0.1e-9223372036854775808"}) {
        SCOPED_TRACE(in);
        EXPECT_EQ(errorOf([&] { R::double_(Text(in)); }), "Negative exponent");
        EXPECT_EQ(errorOf([&] { R::rational<Double>(Text(in)); }), "Negative exponent");
    }
    EXPECT_EQ(errorOf([] { R::double_(Text("1e9223372036854775807")); }), "no error");
}

// With a fraction and a small exponent, `rational` is the exact value rounded once.
TEST(NumberRead, RationalIsCorrectlyRounded) {
    namespace Re = qz::Lomen::Real;
    std::mt19937_64 rng(34);
    auto digits = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s.push_back(char('0' + rng() % 10));
        return s;
    };
    // 10^k by repeated multiplication, exact for any size; k = 0 gives 1.
    auto ten = [](Int k) {
        Integer p = Integer::IS(1);
        for (Int i = 0; i < k; ++i) p = p * Integer::IS(10);
        return p;
    };
    for (int i = 0; i < 3000; ++i) {
        // One round in ten draws up to 60 digits for the whole part and another one in ten for the
        // fraction, so the mantissa often needs more than a machine word. Leading zeros are
        // allowed.
        const std::string ip = digits(1 + int(rng() % (i % 10 == 0 ? 60 : 20)));
        const std::string fp = digits(1 + int(rng() % (i % 10 == 1 ? 60 : 20)));
        const Int e = Int(rng() % 1999) - 999;
        const std::string in = ip + "." + fp + "e" + std::to_string(e);
        const Integer m = *I::fromString(ip + fp);
        // The text equals m × 10^s, with all digits joined in m. "12.34e5" gives m = 1234 and s =
        // 5 - 2 = 3, so 1234000. When s is negative, the power of ten becomes the denominator
        // instead.
        const Int s = e - Int(fp.size());
        const Double want = s >= 0 ? Re::rationalToDouble(m * ten(s), Integer::IS(1)) : Re::rationalToDouble(m, ten(-s));
        ASSERT_PRED2(sameDouble, R::rational<Double>(Text(in)).right().first, want) << in;
        ASSERT_PRED2(sameDouble, R::signed_(R::rational<Double>)(Text("-" + in)).right().first, -want) << in;
    }
}

// Integer parts beyond a machine word convert to the nearest double, as the C library reads them.
TEST(NumberRead, LongIntegerPartsConvertOnce) {
    // Above 2^64 neighbouring doubles lie 4096 apart. The fourth and fifth entries are 2^64 + 4095
    // and 2^64 + 4097, one on each side of the double 2^64 + 4096, and four hundred nines overflow
    // to infinity.
    for (const std::string& in : std::vector<std::string>{"123456789012345678901234567890", "9223372036854775808", "18446744073709551617",
                                 "18446744073709555711", "18446744073709555713", std::string(400, '9')}) {
        const Double want = std::strtod(in.c_str(), nullptr);
        EXPECT_PRED2(sameDouble, R::double_(Text(in)).right().first, want) << in;
        EXPECT_PRED2(sameDouble, R::rational<Double>(Text(in)).right().first, want) << in;
    }
    // 2^64 + 2^12 is nearer than 2^64 to the first; 2^1024 - 2^970 is the first to infinity.
    EXPECT_EQ(R::double_(Text("18446744073709555711")).right().first, std::ldexp(1.0, 64) + 4096);
    std::string beyond = "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497792";
    EXPECT_EQ(R::double_(Text(beyond)).right().first, std::numeric_limits<Double>::infinity());
    // The text ended in 2, so it now stands for one less than the halfway point between the
    // largest double and 2^1024, and rounds down to the largest double.
    beyond.back() = '1';
    EXPECT_EQ(R::double_(Text(beyond)).right().first, std::numeric_limits<Double>::max());
    EXPECT_EQ(I::integerEncodeDouble(*I::fromString("1" + std::string(340, '0')), 0),
              std::numeric_limits<Double>::infinity());
}

// Long digit runs read as the correctly rounding C library reads them: both readers on integers,
// `rational` with a fraction, and `double` from the nearest doubles of its three parts.
TEST(NumberRead, LongDigitRunsRoundToNearest) {
    std::mt19937_64 rng(67);
    auto digits = [&](std::size_t n) {
        // The first digit is not zero, so a run of n characters really has n significant digits.
        std::string s(1, char('1' + rng() % 9));
        while (s.size() < n) s.push_back(char('0' + rng() % 10));
        return s;
    };
    auto strtodOf = [](const std::string& s) { return std::strtod(s.c_str(), nullptr); };
    for (int i = 0; i < 2000; ++i) {
        // 20 to 319 digits: more than a machine word holds, and at the upper end more than a
        // finite double can reach, where infinity is expected.
        const std::string ip = digits(20 + rng() % 300);
        EXPECT_PRED2(sameDouble, R::double_(Text(ip)).right().first, strtodOf(ip)) << ip;
        EXPECT_PRED2(sameDouble, R::rational<Double>(Text(ip)).right().first, strtodOf(ip)) << ip;
        const std::string fp = digits(20 + rng() % 40);
        // The whole part is kept, not found again in `in`: GCC 12 at -O2 warns falsely
        // (-Wstringop-overread) on that find.
        const std::string whole = ip.substr(0, 1 + rng() % 30);
        const std::string in = whole + "." + fp;
        // Three separately rounded parts, then one division and one addition. This can differ in
        // the last bit from strtod on the whole text, which is what rational is held to.
        const Double parts = strtodOf(whole) + strtodOf(fp) / strtodOf("1e" + std::to_string(fp.size()));
        EXPECT_PRED2(sameDouble, R::rational<Double>(Text(in)).right().first, strtodOf(in)) << in;
        EXPECT_PRED2(sameDouble, R::double_(Text(in)).right().first, parts) << in;
    }
}

// Halfway between two doubles the exact path rounds to even, and one more digit decides.
TEST(NumberRead, RationalRoundsLongHalfwayCasesCorrectly) {
    std::mt19937_64 rng(99);
    for (int i = 0; i < 300; ++i) {
        Double d;
        std::uint64_t bits = rng() >> 2; // positive, finite, below 2^62 as bits
        // Keeps the 52 fraction bits and clears the exponent field.
        if (i % 3 == 0) bits &= 0x000fffffffffffffull; // subnormals
        std::memcpy(&d, &bits, sizeof d);
        const Double next = std::nextafter(d, 1e300);
        // d = m × 2^q with q < 0 here, so the midpoint (2m + 1) × 2^(q − 1) = N × 10^−(1 − q).
        int q;
        const Double frac = std::frexp(d, &q);
        // frexp gives a fraction in [0.5, 1) for nonzero d, so scaling by 2^53 yields a whole
        // number without rounding. For d = 1.0 this is m = 2^52 and q = -52.
        Integer m = Integer::IS(Int(std::ldexp(frac, 53)));
        q -= 53;
        // Subnormals all lie 2^-1074 apart and their bits count these steps. The normalised m from
        // frexp would place the midpoint too close to d.
        if (d < std::numeric_limits<Double>::min()) {
            m = Integer::IS(Int(bits));
            q = -1074;
        }
        if (q >= 0) continue;
        const Int p = 1 - q;
        // 2m + 1 over 2^p is the midpoint, and multiplying by 5^p turns the denominator into 10^p,
        // so n holds its exact decimal digits. For d = 1.0, p is 53 and the midpoint is 1 + 2^-53.
        Integer n = m * Integer::IS(2) + Integer::IS(1);
        for (Int k = 0; k < p; ++k) n = n * Integer::IS(5);
        const std::string digits = I::toString(n);
        auto text = [&](const std::string& ds, Int scale) {
            // The text stands for ds × 10^-scale with the point after the first digit: "125" with
            // scale 3 gives "1.250e-1". The added 0 leaves a digit after the point even when ds
            // has just one.
            return ds.substr(0, 1) + "." + ds.substr(1) + "0e" + std::to_string(Int(ds.size()) - 1 - scale);
        };
        // Neighbouring doubles have consecutive bit patterns, so exactly one of the two ends in a
        // zero bit, and the tie goes to that one.
        const Double even = (std::bit_cast<std::uint64_t>(d) & 1) == 0 ? d : next;
        ASSERT_PRED2(sameDouble, R::rational<Double>(Text(text(digits, p))).right().first, even) << digits;
        // One more digit with the scale raised by one puts the value just above the midpoint, so
        // next is expected. In the line below, 10n - 1 at the same scale lies just under it and
        // gives d.
        ASSERT_PRED2(sameDouble, R::rational<Double>(Text(text(digits + "1", p + 1))).right().first, next);
        ASSERT_PRED2(sameDouble, R::rational<Double>(Text(text(I::toString(n * Integer::IS(10) - Integer::IS(1)), p + 1))).right().first, d);
    }
}

} // namespace number_read_test_cpp
