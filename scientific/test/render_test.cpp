// Rendering (formatScientific, Show, both builders byte for byte) and reading.
#include "Data/ByteString/Builder/Scientific.hpp"
#include "Data/ByteString/Lazy.hpp"
#include "Data/Text/Lazy.hpp"
#include "Data/Text/Lazy/Builder/Scientific.hpp"
#include "fixtures.hpp"

#include <bit>
#include <charconv>
#include <random>

namespace render_test_cpp {

using namespace st;
namespace S = qz::Data::Scientific;
namespace BB = qz::Data::ByteString::Builder;
namespace TB = qz::Data::Text::Lazy::Builder::Scientific;
using F = S::FPFormat;

// The string renderer is the reference: the random test below takes its expected text from here
// and holds both builders to it.
std::string fmt(F f, std::optional<Int> d, const Scientific& s) { return narrow(S::formatScientific(f, d, s)); }

// The lazy output is flattened to one strict string first, so the comparison sees the bytes and
// not how they were split into chunks.
std::string viaBytes(F f, std::optional<Int> d, const Scientific& s) {
    const auto l = BB::toLazyByteString(BB::Scientific::formatScientificBuilder(f, d, s));
    const auto b = qz::Data::ByteString::Lazy::toStrict(l);
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}
// The size in first goes to toLazyTextWith, which lets a test move the point where the output
// outgrows its first buffer. Callers that only care about the text leave the default.
std::string viaText(F f, std::optional<Int> d, const Scientific& s, Int first = 112) {
    const auto t = qz::Data::Text::Internal::Builder::toLazyTextWith(first, TB::formatScientificBuilder(f, d, s));
    return narrow(qz::Data::Text::Lazy::unpack(t));
}

// An empty d means that no decimal count was asked for, which is not the same as 0: 1 in Fixed
// form gives 1.0 without a count and 1 with a count of 0.
struct Row { Scientific s; F f; std::optional<Int> d; const char* text; };

// A row passes only if all three renderers give the same text. The trace names the row by its
// expected text, since a failure inside this shared loop would otherwise point at no particular
// row.
void checkRows(const std::vector<Row>& rows) {
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.text));
        EXPECT_EQ(fmt(r.f, r.d, r.s), r.text);
        EXPECT_EQ(viaBytes(r.f, r.d, r.s), r.text);
        EXPECT_EQ(viaText(r.f, r.d, r.s), r.text);
    }
}

TEST(Render, LayoutTable) {
    const Scientific one = sci(1, 0), m15 = sci(-15, -1), big = sci(123456, 7), tiny = sci(1, -5), zero = sci(0, 0);
    checkRows({
        {zero, F::Exponent, {}, "0.0e0"}, {zero, F::Exponent, 0, "0.0e0"}, {zero, F::Exponent, 2, "0.00e0"},
        {zero, F::Fixed, {}, "0.0"}, {zero, F::Fixed, 0, "0"}, {zero, F::Fixed, 1, "0.0"}, {zero, F::Fixed, 2, "0.00"},
        {zero, F::Generic, {}, "0.0"}, {zero, F::Generic, 0, "0"}, {zero, F::Generic, 2, "0.00"},
        {one, F::Exponent, {}, "1.0e0"}, {one, F::Exponent, 1, "1.0e0"}, {one, F::Exponent, 2, "1.00e0"},
        {one, F::Fixed, {}, "1.0"}, {one, F::Fixed, 0, "1"}, {one, F::Fixed, 1, "1.0"}, {one, F::Fixed, 2, "1.00"},
        {one, F::Generic, {}, "1.0"}, {one, F::Generic, 0, "1"}, {one, F::Generic, 2, "1.00"},
        {m15, F::Exponent, {}, "-1.5e0"}, {m15, F::Exponent, 0, "-1.5e0"}, {m15, F::Exponent, 2, "-1.50e0"},
        {m15, F::Fixed, {}, "-1.5"}, {m15, F::Fixed, 0, "-2"}, {m15, F::Fixed, 1, "-1.5"}, {m15, F::Fixed, 2, "-1.50"},
        {m15, F::Generic, {}, "-1.5"}, {m15, F::Generic, 0, "-2"}, {m15, F::Generic, 2, "-1.50"},
        {big, F::Exponent, {}, "1.23456e12"}, {big, F::Exponent, 1, "1.2e12"}, {big, F::Exponent, 2, "1.23e12"},
        {big, F::Fixed, {}, "1234560000000.0"}, {big, F::Fixed, 0, "1234560000000"},
        {big, F::Fixed, 1, "1234560000000.0"}, {big, F::Fixed, 2, "1234560000000.00"},
        {big, F::Generic, {}, "1.23456e12"}, {big, F::Generic, 0, "1.2e12"}, {big, F::Generic, 2, "1.23e12"},
        {tiny, F::Exponent, {}, "1.0e-5"}, {tiny, F::Exponent, 1, "1.0e-5"}, {tiny, F::Exponent, 2, "1.00e-5"},
        {tiny, F::Fixed, {}, "0.00001"}, {tiny, F::Fixed, 0, "0"}, {tiny, F::Fixed, 1, "0.0"}, {tiny, F::Fixed, 2, "0.00"},
        {tiny, F::Generic, {}, "1.0e-5"}, {tiny, F::Generic, 0, "1.0e-5"}, {tiny, F::Generic, 2, "1.00e-5"},
    });
}

TEST(Render, ThresholdsTiesAndCarries) {
    checkRows({
        {sci(9999999, 0), F::Generic, {}, "9999999.0"}, {sci(10000001, 0), F::Generic, {}, "1.0000001e7"},
        {sci(99999995, -1), F::Generic, {}, "9999999.5"}, {sci(1, 7), F::Generic, {}, "1.0e7"},
        {sci(1, -1), F::Generic, {}, "0.1"}, {sci(1, -2), F::Generic, {}, "1.0e-2"}, {sci(-1, -3), F::Generic, {}, "-1.0e-3"},
        {sci(100, 0), F::Generic, {}, "100.0"}, {sci(100, 0), F::Exponent, {}, "1.0e2"},
        {sci(1000000, 0), F::Generic, {}, "1000000.0"}, {sci(15, 6), F::Generic, {}, "1.5e7"},
        {sci(5, 0), F::Exponent, {}, "5.0e0"}, {sci(5, -1), F::Exponent, {}, "5.0e-1"},
        {sci(-12345, -2), F::Exponent, {}, "-1.2345e2"}, {sci(5, 0), F::Exponent, -5, "5.0e0"},
        {sci(125, -2), F::Exponent, 2, "1.25e0"}, {sci(225, -2), F::Exponent, 1, "2.2e0"},
        {sci(235, -2), F::Exponent, 1, "2.4e0"}, {sci(2251, -3), F::Exponent, 1, "2.3e0"},
        {sci(999, -2), F::Exponent, 1, "1.0e1"}, {sci(125, -1), F::Exponent, 0, "1.2e1"},
        {sci(123, -5), F::Fixed, {}, "0.00123"}, {sci(5, 1), F::Fixed, {}, "50.0"}, {sci(1, 10), F::Fixed, {}, "10000000000.0"},
        {sci(25, -1), F::Fixed, 0, "2"}, {sci(35, -1), F::Fixed, 0, "4"}, {sci(5, -1), F::Fixed, 0, "0"},
        {sci(125, -2), F::Fixed, -5, "1"}, {sci(125, -2), F::Fixed, 3, "1.250"}, {sci(996, -2), F::Fixed, 1, "10.0"},
        {sci(999, -3), F::Fixed, 0, "1"}, {sci(999, -3), F::Fixed, 2, "1.00"}, {sci(-12345, -3), F::Fixed, 2, "-12.34"},
        {sci(-4, -1), F::Fixed, 0, "-0"}, {sci(123, -5), F::Fixed, 3, "0.001"}, {sci(5, -2), F::Fixed, 1, "0.0"},
        {sci(15, -2), F::Fixed, 1, "0.2"}, {sci(123445, -3), F::Fixed, 2, "123.44"}, {sci(123455, -3), F::Fixed, 2, "123.46"},
        {sci(995, -1), F::Fixed, 0, "100"}, {sci(15, -1), F::Fixed, -3, "2"}, {sci(15, -1), F::Exponent, -3, "1.5e0"},
        {sci(0, 0), F::Exponent, 3, "0.000e0"}, {sci(0, 5), F::Generic, {}, "0.0"}, {sci(1, -3), F::Fixed, {}, "0.001"},
        {sci(1, -3), F::Fixed, 2, "0.00"}, {sci(1, -3), F::Fixed, 3, "0.001"},
        {sci((tenTo(30).substr(0, 30) + "1").c_str(), -30), F::Generic, {}, "1.000000000000000000000000000001"},
        // exponents at the ends of the 64-bit range render exactly
        {sci(1, INT64_MIN), F::Generic, {}, "1.0e-9223372036854775808"},
        {sci(100, INT64_MAX), F::Generic, {}, "1.0e9223372036854775809"},
        {sci(12, INT64_MAX - 1), F::Exponent, {}, "1.2e9223372036854775807"},
        {sci(1, -1000000000000000000), F::Fixed, 3, "0.000"},
        {sci(5, -4), F::Fixed, 3, "0.000"}, {sci(6, -4), F::Fixed, 3, "0.001"},
    });
}

// A count of INT64_MAX leaves no room for the further digits a renderer has to add, so the request
// must end in an error and not in a wrapped length.
TEST(Render, DecimalCountsThatOverflowAreRefused) {
    EXPECT_EQ(errorOf([] { fmt(F::Exponent, INT64_MAX, sci(15, -1)); }), "decimal count too large");
    EXPECT_EQ(errorOf([] { fmt(F::Fixed, INT64_MAX, sci(15, 3)); }), "decimal count too large");
    // The second argument places the point relative to the front of the digits: {1, 2} with 3
    // means 0.12 times 10^3, which is 1.2e2 here and 120.0 in the fixed form below.
    EXPECT_EQ(narrow(S::fmtAsExponent({1, 2}, 3)), "1.2e2");
    EXPECT_EQ(narrow(S::fmtAsFixed({1, 2}, 3)), "120.0");
    // An empty digit list has no leading digit to put before the point, so it raises an error that
    // names the branch.
    EXPECT_EQ(errorOf([] { S::fmtAsExponent({}, 0); }), "formatScientific/doFmt/FFExponent: []");
    // The error's one frame is the raising call, in the renderer's module and a source file of it.
    try {
        S::fmtAsExponent({}, 0);
        // Reached only if the call returned, which would otherwise let the test pass without
        // looking at any frame.
        ADD_FAILURE();
    } catch (const qz::ErrorCall& e) {
        const auto frames = e.callStack().getCallStack();
        // This has to be an ASSERT: the lines below index frames[0], which must not happen on an
        // empty list.
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].first, "error");
        EXPECT_EQ(frames[0].second.srcLocPackage, "scientific");
        EXPECT_EQ(frames[0].second.srcLocModule, "Data.Scientific");
        EXPECT_EQ(frames[0].second.srcLocFile, "Data/Scientific/Format.cpp");
        // Only a positive line is required, so edits that move the raising call within its source
        // file do not break the test.
        EXPECT_GT(frames[0].second.srcLocStartLine, 0);
    }
}

// A negative number is bracketed once the surrounding precedence exceeds 6, so 6 leaves -1.5 bare
// and 7 gives (-1.5). A positive number stays bare even at 11. showsPrec writes into out, which is
// why it is cleared between the calls.
TEST(Render, Show) {
    qz::String out;
    qz::showsPrec(6, sci(-15, -1), out);
    EXPECT_EQ(narrow(out), "-1.5");
    out.clear();
    qz::showsPrec(7, sci(-15, -1), out);
    EXPECT_EQ(narrow(out), "(-1.5)");
    out.clear();
    qz::showsPrec(11, sci(15, -1), out);
    EXPECT_EQ(narrow(out), "1.5");
    EXPECT_EQ(txt(sci(-15, -1)), "-1.5");
    // List elements are shown without brackets, even the negative one.
    EXPECT_EQ(narrow(qz::show(std::vector<Scientific>{sci(15, -1), sci(-2, 0)})), "[1.5,-2.0]");
}

TEST(Render, BuildersMatchForEveryBufferSize) {
    // The fixed seed makes every run draw the same numbers, so a failure can be repeated.
    std::mt19937_64 g(112);
    for (int i = 0; i < 60; ++i) {
        const int digits = 1 + int(g() % 19);
        // The first digit is drawn from 1 to 9, so the coefficient has exactly the chosen length
        // of 1 to 19 digits and is not zero.
        std::string c = std::to_string(1 + g() % 9);
        for (int k = 1; k < digits; ++k) c.push_back(char('0' + g() % 10));
        if (g() % 3 == 0) c.insert(0, "-");
        const Scientific s = sci(c.c_str(), Int(g() % 41) - 20);
        const F f = F(g() % 3);
        // Half the draws carry no count. The others run from -1 to 6, which takes in a negative
        // count, zero, and counts longer than many of the coefficients.
        const std::optional<Int> d = g() % 2 ? std::optional<Int>() : std::optional<Int>(Int(g() % 8) - 1);
        const std::string want = fmt(f, d, s);
        SCOPED_TRACE(want);
        EXPECT_EQ(viaBytes(f, d, s), want);
        // Sizes start at one character and end five past the full text, so the split falls at
        // every position inside it and the last rounds have room to spare.
        for (Int first = 1; first <= Int(want.size()) + 5; ++first) {
            ASSERT_EQ(viaText(f, d, s, first), want);
            // after a prefix of every length, in buffers of every small size
            const BB::Builder b = BB::byteString(qz::Data::ByteString::ByteString(std::string(std::size_t(first), 'p'))) +
                                  BB::Scientific::formatScientificBuilder(f, d, s);
            // The prefix is as long as the size passed here, so the number's own bytes begin right
            // where that many have already been written. A writer that took free space for granted
            // would fail in this spot.
            const auto l = qz::Data::ByteString::Builder::Internal::toLazyByteStringWith(std::size_t(first), 3, b);
            const auto bytes = qz::Data::ByteString::Lazy::toStrict(l);
            ASSERT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                      std::string(std::size_t(first), 'p') + want);
        }
        // appended to other output, across chunk boundaries
        BB::Builder b = BB::byteString(qz::Data::ByteString::ByteString(std::string_view("x="))) +
                        BB::Scientific::scientificBuilder(s);
        const auto bytes = qz::Data::ByteString::Lazy::toStrict(BB::toLazyByteString(b));
        // The builder that takes neither a format nor a count must equal Generic without a count.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), "x=" + fmt(F::Generic, {}, s));
        const auto text = qz::Data::Text::Internal::Builder::toLazyText(TB::scientificBuilder(s));
        EXPECT_EQ(narrow(qz::Data::Text::Lazy::unpack(text)), fmt(F::Generic, {}, s));
    }
    // The text builder's generic form, spelled out on both sides of its thresholds.
    for (const auto& [x, shown] : std::vector<std::pair<Scientific, std::string>>{
             {sci(15, -1), "1.5"}, {sci(-1, 7), "-1.0e7"}, {sci(1, 6), "1000000.0"}, {sci(1, -1), "0.1"}, {sci(1, -2), "1.0e-2"}, {sci(0, 5), "0.0"}})
        EXPECT_EQ(narrow(qz::Data::Text::Lazy::unpack(qz::Data::Text::Internal::Builder::toLazyText(TB::scientificBuilder(x)))), shown);
}

// ---------------------------------------------------------------------------------------------

std::vector<std::pair<std::string, std::string>> parses(const char* in) {
    // The length comes from strlen, so the input has to be a null-terminated string.
    const qz::String s(in, in + std::strlen(in));
    std::vector<std::pair<std::string, std::string>> out;
    // Every reading is kept, in the order the reader returns it, together with the input it left
    // over. The grammar tests below depend on both the order and the rest.
    for (auto& [v, rest] : S::readScientific(s)) out.emplace_back(txt(v), narrow(qz::String(rest)));
    return out;
}

// Coefficients of up to 19 digits are read where they stand, longer ones through the big
// reader: both against the decimal text's own Integer, across the 19/20-digit border, with
// leading zeros, signs and exponents; and the double of the result against std::from_chars.
TEST(Read, DigitRunsAgainstTheBigReader) {
    std::mt19937_64 g(74);
    for (int i = 0; i < 20000; ++i) {
        auto digits = [&](std::size_t n) {
            std::string d;
            for (std::size_t k = 0; k < n; ++k) d += char('0' + g() % 10);
            // A leading 9 in about a quarter of the runs pushes many 19-digit values past
            // INT64_MAX, which begins with 9.22, while still keeping them at 19 digits.
            if (g() % 4 == 0 && n > 0) d[0] = '9';
            return d;
        };
        const std::string a = digits(1 + g() % 22);
        // An empty b drops the point as well, since a point with no digits after it would not be
        // read as part of the number.
        const std::string b = g() % 3 ? digits(g() % 22) : "";
        const std::string sign = g() % 3 == 0 ? "-" : g() % 5 == 0 ? "+" : "";
        // Exponents from -40 to 40 with at most 43 digits stay well inside the range of a double.
        // This matters because std::from_chars leaves want unset when a value is out of range.
        const Int ex = Int(g() % 81) - 40;
        const std::string in = sign + a + (b.empty() ? "" : "." + b) + "e" + std::to_string(ex);
        SCOPED_TRACE(in);
        const auto r = S::readScientific(qz::String(in.begin(), in.end()));
        // The input always ends in an exponent, so there are two readings: one that stops before
        // the e and one that takes everything.
        ASSERT_EQ(r.size(), 2u);
        // Dropping the point joins both runs into one coefficient, and the length of b moves into
        // the exponent. For 1.5e3 this gives 15 with -1 for the short reading and 15 with 2 for
        // the full one.
        const Integer whole = big(((sign == "-" ? "-" : "") + a + b).c_str());
        expectRep(r[0].first, whole, -Int(b.size()));
        expectRep(r[1].first, whole, ex - Int(b.size()));
        EXPECT_TRUE(r[1].second.empty());
        double want;
        // std::from_chars does not accept a leading plus, so the start moves past it. A minus is
        // part of its grammar and stays.
        std::from_chars(in.data() + (sign == "+"), in.data() + in.size(), want);
        // Negative zero compares equal to 0, so this assignment turns -0.0 into 0.0. Without it
        // the bit comparison below would fail for inputs such as -0e5.
        if (want == 0) want = 0; // a zero coefficient has no sign
        const double got = S::toRealFloat<double>(r[1].first);
        // Comparing bit patterns demands the very same double, with no tolerance, and also tells
        // the two zeros apart.
        EXPECT_EQ(std::bit_cast<Word>(got), std::bit_cast<Word>(want));
    }
}

// The reader returns every prefix that forms a number, shortest first. A point or an e without
// digits behind it is left in the rest and does not spoil the reading before it.
TEST(Read, Grammar) {
    using P = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(parses("1e5"), (P{{"1.0", "e5"}, {"100000.0", ""}}));
    EXPECT_EQ(parses("1e5.5"), (P{{"1.0", "e5.5"}, {"100000.0", ".5"}}));
    EXPECT_EQ(parses("1."), (P{{"1.0", "."}}));
    EXPECT_EQ(parses("1.e5"), (P{{"1.0", ".e5"}}));
    EXPECT_EQ(parses("1e"), (P{{"1.0", "e"}}));
    EXPECT_EQ(parses("1e+"), (P{{"1.0", "e+"}}));
    // A number needs a digit before its point and no space after its sign, so none of these gives
    // even a partial reading.
    for (const char* none : {".5", "-.5", "+ 1", "", "- 1", "x"}) EXPECT_TRUE(parses(none).empty()) << none;
    // The exponent is the written one less the number of decimals, and nothing is normalised: 1.50
    // stays 150 with -2, and 0.0e5 is 0 with 4. Written exponents wrap modulo 2^64, so 2^63
    // arrives as INT64_MIN and 2^64 + 1 as 1.
    struct Case { const char* in; const char* c; Int e; } cases[] = {
        {"1.5e3", "15", 2},   {"1.5E3", "15", 2},  {"1.5e+3", "15", 2}, {"+1.5e3", "15", 2}, {"-1.5e-3", "-15", -4},
        {"1.50", "150", -2},  {"100", "100", 0},   {"007", "7", 0},     {"0.0e5", "0", 4},   {"-0", "0", 0},
        {"1e9223372036854775808", "1", INT64_MIN}, {"1e18446744073709551617", "1", 1},
        {"123456789012345678901234567890.5", "1234567890123456789012345678905", -1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.in);
        const Scientific s = qz::read<Scientific>(qz::String(k.in, k.in + std::strlen(k.in)));
        expectRep(s, big(k.c), k.e);
    }
}

// Brackets and blanks around a number change nothing, so each input must equal its bare form. The
// minus sign found by strchr decides which bare form that is.
TEST(Read, ReadInstance) {
    for (const char* in : {"-1.5", "(1.5)", "((-1.5))", " ( 1.5 ) ", "  -1.5"}) {
        SCOPED_TRACE(in);
        const qz::String s(in, in + std::strlen(in));
        EXPECT_EQ(qz::read<Scientific>(s), qz::read<Scientific>(U"" + qz::String(std::strchr(in, '-') ? U"-1.5" : U"1.5")));
    }
    // readMaybe wants the whole input used. Both readings of this text leave something behind, so
    // the result is empty.
    EXPECT_FALSE(qz::readMaybe<Scientific>(U"1e5.5"));
    EXPECT_FALSE(qz::readMaybe<Scientific>(U"1."));
    // The precedence-aware readers of the instance table.
    namespace RPr = qz::Text::ParserCombinators::ReadPrec;
    using RI = qz::ReadInstance<Scientific>;
    // Precedence 11 accepts the bracketed number. The blank in front is skipped, but the one after
    // the bracket stays in the rest.
    const auto one = RPr::readPrec_to_S(RI::readPrec(), 11, U" (2.5) x");
    ASSERT_EQ(one.size(), 1u);
    expectRep(one[0].first, 25, -1);
    EXPECT_EQ(one[0].second, U" x");
    const auto list = RPr::readPrec_to_S(RI::readListPrec(), 0, U"[1,2e1] .");
    // One result only: the shorter reading of 2e1 stops at the e, where a list needs a comma or a
    // closing bracket, so it drops out.
    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(list[0].first.size(), 2u);
    expectRep(list[0].first[1], 2, 1);
    // Reading is more lenient than showing: a bare negative is accepted at 11, although showsPrec
    // would bracket it there.
    ASSERT_EQ(qz::readsPrec<Scientific>(11, U"-1.5").size(), 1u);
    const auto xs = qz::read<std::vector<Scientific>>(U"[1.5, 2e3,-1]");
    ASSERT_EQ(xs.size(), 3u);
    expectRep(xs[0], 15, -1);
    expectRep(xs[1], 2, 3);
    expectRep(xs[2], -1, 0);
    // read of show is the identity on values
    std::mt19937_64 g(111);
    for (int i = 0; i < 200; ++i) {
        const Scientific s = sci(Int(g() % 2000001) - 1000000, Int(g() % 61) - 30);
        // Equality is by value, because the representation may change on the way: 100 with
        // exponent 0 is shown as 100.0 and comes back as 1000 with -1.
        ASSERT_EQ(qz::read<Scientific>(qz::show(s)), s) << txt(s);
    }
    const auto p = qz::Text::ParserCombinators::ReadP::readP_to_S(S::scientificP(), U"2e1x");
    // The parser yields 2 with e1x left over, then 20 with x left over, so p[1] is the longer
    // reading.
    ASSERT_EQ(p.size(), 2u);
    expectRep(p[1].first, 2, 1);
}

} // namespace render_test_cpp
