// Decimal rendering and reading of integers: the standard show/read forms and the fast
// std::string conversions, checked byte for byte against GMP across the sizes where the
// conversion changes strategy; and the C++ operators.
#include "integer_oracle.hpp"

#include "qz/Exception.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace integer_text_test_cpp {

using namespace bignum_test;
using namespace qz::Orvik::Num::Integer;

namespace {
Integer ip(const Limbs& v) { return Integer::IP(bn(v)); }
Integer in(const Limbs& v) { return Integer::IN(bn(v)); }
// Widens each char to one code point, which is right for the ASCII digits and signs used here.
std::u32string u32(const std::string& s) { return std::u32string(s.begin(), s.end()); }

// 10^k, 10^k - 1 and similar values stress the carries between decimal chunks.
Z pow10(unsigned long k) {
    Z r;
    mpz_ui_pow_ui(r.z, 10, k);
    return r;
}
} // namespace

TEST(IntegerShow, PrecedenceAndForms) {
    EXPECT_EQ(qz::show(IS(0)), U"0");
    EXPECT_EQ(qz::show(IS(-5)), U"-5");
    EXPECT_EQ(qz::show(IS(kMinI)), U"-9223372036854775808");
    EXPECT_EQ(qz::show(ip({k2p63})), U"9223372036854775808");
    EXPECT_EQ(qz::show(in({0, 1})), U"-18446744073709551616");
    qz::String out;
    qz::showsPrec(6, IS(-5), out);
    EXPECT_EQ(out, U"-5");
    out.clear();
    // Negative numbers gain parentheses above precedence 6, so 7 is the first level that shows
    // them. A non-negative value stays bare even at 11, as checked below.
    qz::showsPrec(7, IS(-5), out);
    EXPECT_EQ(out, U"(-5)");
    out.clear();
    qz::showsPrec(11, in({0, 1}), out);
    EXPECT_EQ(out, U"(-18446744073709551616)");
    out.clear();
    qz::showsPrec(11, ip({0, 1}), out);
    EXPECT_EQ(out, U"18446744073709551616");
    // A constructor argument is shown at a higher precedence than a list element, so -3 is wrapped
    // after Just while -2 in the list on the next line is not.
    EXPECT_EQ(qz::show(std::optional<Integer>(IS(-3))), U"Just (-3)");
    EXPECT_EQ(qz::show(std::vector<Integer>{IS(1), IS(-2), ip({0, 1})}), U"[1,-2,18446744073709551616]");
}

TEST(IntegerRead, AcceptedForms) {
    struct Case {
        std::u32string text;
        Integer want;
    };
    // Parentheses may nest with spaces between them, the base prefix works in both cases, and a
    // minus applies to a prefixed number: -0o777 is -(7 * 64 + 7 * 8 + 7) = -511. A leading zero
    // alone does not mean octal, so 007 is 7.
    const Case cases[] = {
        {U"0", IS(0)},
        {U"-3", IS(-3)},
        {U"(-3)", IS(-3)},
        {U" ( ( 42 ) ) ", IS(42)},
        {U"-9223372036854775808", IS(kMinI)},
        {U"9223372036854775808", ip({k2p63})},
        {U"-18446744073709551616", in({0, 1})},
        {U"0x10000000000000000", ip({0, 1})},
        {U"0XfF", IS(255)},
        {U"-0o777", IS(-511)},
        {U"007", IS(7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_TRUE(sameInteger(qz::read<Integer>(c.text), c.want));
    }
    // 1e3 is refused although its value is whole, and a prefix with no digits after it is no
    // number.
    for (const char32_t* bad : {U"", U"1.5", U"1e3", U"- 3x", U"--3", U"abc", U"(3", U"0x"})
        EXPECT_EQ(qz::readMaybe<Integer>(bad), std::nullopt);
    // read needs the whole input to be used and throws on leftovers, while reads below hands the
    // rest back, including its leading space.
    EXPECT_THROW(qz::read<Integer>(U"12 13"), qz::ErrorCall);
    auto parses = qz::reads<Integer>(U"12 rest");
    ASSERT_EQ(parses.size(), 1u);
    EXPECT_TRUE(sameInteger(parses[0].first, IS(12)));
    EXPECT_EQ(parses[0].second, U" rest");
    EXPECT_TRUE(sameInteger(qz::read<std::vector<Integer>>(U"[1, -2,(-3)]")[2], IS(-3)));
}

TEST(IntegerStrings, ToStringAndFromString) {
    EXPECT_EQ(toString(IS(kMinI)), "-9223372036854775808");
    EXPECT_EQ(toString(in({k2p63 + 1})), "-9223372036854775809");
    EXPECT_TRUE(sameInteger(*fromString("-9223372036854775808"), IS(kMinI)));
    EXPECT_TRUE(sameInteger(*fromString("9223372036854775807"), IS(kMaxI)));
    EXPECT_TRUE(sameInteger(*fromString("9223372036854775808"), ip({k2p63})));
    EXPECT_TRUE(sameInteger(*fromString("-9223372036854775809"), in({k2p63 + 1})));
    // The text has more digits than a word can hold, but its value is 12. The form must follow the
    // value and not the length of the text.
    EXPECT_TRUE(sameInteger(*fromString("+000000000000000000000000000012"), IS(12)));
    // There is no negative zero: the sign is dropped once the magnitude turns out to be 0.
    EXPECT_TRUE(sameInteger(*fromString("-0"), IS(0)));
    EXPECT_TRUE(sameInteger(*fromString("-000000000000000000000000000000000"), IS(0)));
    // fromString is stricter than read: it takes one optional sign and then decimal digits up to
    // the end, with no spaces, separators or base prefix.
    for (const char* bad : {"", "-", "+", "12a", " 12", "12 ", "--1", "+-1", "1_000", "0x10"})
        EXPECT_EQ(fromString(bad), std::nullopt) << bad;
    EXPECT_THROW(Integer("nope"), qz::ErrorCall);
    EXPECT_TRUE(sameInteger(Integer("-18446744073709551616"), in({0, 1})));
}

// Every length from one digit to past the subquadratic threshold, in special and random
// digit patterns, renders exactly as GMP renders it and reads back.
TEST(IntegerStrings, AgreeWithGmpAcrossSizes) {
    Gen g(99);
    std::vector<Z> values;
    // 10^19 is the largest power of ten below 2^64, so 19 digits fit in a word. 19, 38, 570, 760
    // and 1216 are multiples of 19, and their neighbours fall just off those boundaries.
    for (unsigned long k : {1ul, 18ul, 19ul, 20ul, 38ul, 39ul, 570ul, 571ul, 760ul, 761ul, 1216ul, 3000ul, 9000ul}) {
        Z p = pow10(k), m = pow10(k);
        // 10^k - 1 is k nines, and 10^k + 1 below is a one at each end with zeros between, so
        // inner chunks need their leading zeros kept.
        mpz_sub_ui(m.z, m.z, 1);
        values.push_back(p);
        values.push_back(m);
        Z q = pow10(k);
        mpz_add_ui(q.z, q.z, 1);
        values.push_back(q);
    }
    for (int limbsCount : {1, 2, 29, 30, 31, 60, 61, 62, 63, 64, 65, 128, 129, 300, 1000}) {
        Z r = Z::ofLimbs(Limbs(static_cast<std::size_t>(limbsCount), kMaxW));
        values.push_back(r);
        Z s;
        // This sets the top bit of the top limb and leaves the rest zero; one limb gives 2^63. It
        // complements the all-ones value of the same length above.
        mpz_setbit(s.z, static_cast<mp_bitcnt_t>(64 * limbsCount - 1));
        values.push_back(s);
        values.push_back(g.nat(limbsCount));
    }
    for (int i = 0; i < 40; ++i) values.push_back(g.nat(static_cast<int>(g() % 200)));
    for (const Z& v : values) {
        for (bool negative : {false, true}) {
            // The negation works on a copy because v is used again for the other sign.
            Z x = v;
            if (negative) mpz_neg(x.z, x.z);
            std::string want = x.str();
            Integer xi = intOf(x);
            ASSERT_EQ(toString(xi), want);
            ASSERT_TRUE(matches(*fromString(want), x)) << want.size();
            ASSERT_EQ(qz::show(xi), u32(want));
            ASSERT_TRUE(matches(qz::read<Integer>(u32(want)), x));
        }
    }
}

TEST(IntegerStrings, LongRoundTrip) {
    // 100,000 digits: the size the conversions are tuned for.
    Z x = pow10(99999);
    mpz_mul_ui(x.z, x.z, 7);
    // 7 * 10^99999 has 100,000 digits. Subtracting borrows through the long run of zeros, giving
    // 6999..., and the length stays the same.
    mpz_sub_ui(x.z, x.z, 123456789);
    std::string want = x.str();
    ASSERT_EQ(want.size(), 100000u);
    Integer xi = *fromString(want);
    EXPECT_TRUE(matches(xi, x));
    EXPECT_EQ(toString(xi), want);
    EXPECT_EQ(toString(-xi), "-" + want);
}

// The powers of ten used for splitting are shared by all threads and built on first use.
TEST(IntegerStrings, ConcurrentConversionsShareThePowerTable) {
    std::vector<std::string> texts;
    for (unsigned long k : {20000ul, 30000ul, 45000ul, 60000ul}) {
        Z x = pow10(k);
        mpz_sub_ui(x.z, x.z, 987654321);
        texts.push_back(x.str());
    }
    // Each thread writes its own int. A std::vector<bool> would pack several flags into one word,
    // and concurrent writes to neighbours would then be a data race.
    std::vector<int> ok(texts.size(), 0);
    std::vector<std::thread> threads;
    // The lambda takes t by value because the loop variable moves on while threads run. texts and
    // ok are captured by reference and outlive the threads, which are joined below.
    for (std::size_t t = 0; t < texts.size(); ++t)
        threads.emplace_back([&, t] {
            auto x = fromString(texts[t]);
            // A failed parse leaves the flag at 0, since x is tested before it is dereferenced.
            ok[t] = x && toString(*x) == texts[t] && toString(-*x) == "-" + texts[t];
        });
    // The flags may be read only after the joins, which make the threads' writes visible here.
    for (auto& th : threads) th.join();
    for (int v : ok) EXPECT_EQ(v, 1);
}

TEST(IntegerOperators, BehaveLikeTheNamedOperations) {
    Integer a("-123456789012345678901234567890"), b(987654321);
    EXPECT_EQ(toString(a + b), "-123456789012345678900246913569");
    EXPECT_EQ(toString(a - b), "-123456789012345678902222222211");
    EXPECT_EQ(toString(a * b), "-121932631124828532112482853211126352690");
    // Division truncates toward zero, so the remainder takes the sign of the dividend: both
    // results here are negative.
    EXPECT_EQ(toString(a / b), "-124999998873437499901");
    EXPECT_EQ(toString(a % b), "-574845669");
    EXPECT_EQ(toString(-a), "123456789012345678901234567890");
    EXPECT_EQ(toString(+a), toString(a));
    // Complement follows two's complement, ~b = -b - 1.
    EXPECT_EQ(toString(~b), "-987654322");
    EXPECT_EQ(toString(Integer(1) << 100), "1267650600228229401496703205376");
    EXPECT_EQ(toString(a >> 64), toString(integerShiftR(a, 64)));
    EXPECT_EQ(toString(a & b), toString(integerAnd(a, b)));
    EXPECT_EQ(toString(a | b), toString(integerOr(a, b)));
    EXPECT_EQ(toString(a ^ b), toString(integerXor(a, b)));
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(a < 0);
    EXPECT_TRUE(b == 987654321);
    EXPECT_TRUE((a <=> a) == 0);
    Integer c = a;
    // Each step undoes an earlier one: b is added and subtracted, then multiplied in and divided
    // out exactly, so c must return to a.
    c += b;
    c -= b;
    c *= b;
    c /= b;
    EXPECT_EQ(c, a);
    c %= b;
    EXPECT_EQ(c, a % b);
    c = 5;
    // 5 * 2^70 needs more than one limb, and shifting right by 69 brings it back to 10, a small
    // value again.
    c <<= 70;
    c >>= 69;
    EXPECT_EQ(c, 10);
    // 10 & 6 is 2, then 2 | 1 is 3, and 3 ^ 3 is 0.
    c &= 6;
    c |= 1;
    c ^= 3;
    EXPECT_EQ(c, 0);
}

}  // namespace integer_text_test_cpp
