/*
 * Checks the formatted printing functions from the outside in. Most tests are tables of Row:
 * with() stores the arguments, the loop supplies the format, and the result or the error message
 * is compared. Failures surface as qz::ErrorCall, which errorOf turns into its message so that
 * errors can be tabulated like results. The later tests go below printf and build P::UPrintf
 * values by hand, each pairing a pointer to an argument with one callback that parses the
 * modifiers and one that formats the value.
 */
#include "Text/Printf.hpp"

#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace printf_test_cpp {

namespace P = qz::Text::Printf;
using qz::Char;
using qz::Int;
using qz::String;
using qz::Word;

namespace {

// One call of printf: the format, the stored arguments, and the expected text or error message.
struct Row {
    const char* fmt;
    // Takes the format at call time, so a call that throws does so inside the loop and not while
    // the table is built.
    std::function<std::string(const char*)> run;
    std::string want;
};

// Binds any number of arguments of mixed types behind one function type, so that they fit in one
// table. They are captured by value; a string literal is captured as a pointer, which stays valid
// because literals live for the whole program.
template <class... Ts>
std::function<std::string(const char*)> with(Ts... xs) {
    return [=](const char* f) { return P::printf(f, xs...); };
}

// Runs f and returns the message of the ErrorCall it throws. If nothing is thrown, the placeholder
// text comes back and fails the comparison with any expected message. Exceptions of other types
// pass through to the test framework.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const qz::ErrorCall& e) {
        // These errors are expected to carry no call stack, so the message is all there is to
        // compare.
        EXPECT_TRUE(e.callStack().isEmpty());
        return e.message();
    }
    return "(no error)";
}

// The magnitude of this value is 2^63, one more than Int can hold, so code that simply negates it
// goes wrong.
const Int iMin = std::numeric_limits<Int>::min();
const double inf = std::numeric_limits<double>::infinity();
const double qnan = std::numeric_limits<double>::quiet_NaN();

} // namespace

// Where flags meet, a precision on an integer switches zero fill off ("%08.3d" of 5 is padded with
// blanks), left adjustment beats zero fill, and plus beats blank. Zeros go between the sign or the
// 0x prefix and the digits, and count towards the width: "%05d" of -42 is "-0042".
TEST(Printf, Table) {
    // Negatives under unsigned conversions are 2^width plus the value: int8_t -3 in binary is 256
    // - 3 = 253. Floats round their shortest digits, so "%.1f" of 0.35 is a half and becomes 0.4,
    // although the double lies slightly below 0.35. "%g" writes positive values from 0.1 up to but
    // not including 10^7 without an exponent, and its precision counts decimals, not significant
    // digits: "%.2g" of 3.14159 is 3.14.
    const Row rows[] = {
        // literal text and %%
        {"plain", with(), "plain"},
        {"100%%", with(), "100%"},
        {"a%%b%dc", with(Int(1)), "a%b1c"},
        // strings: width, left adjust, zero fill, truncation; widths count characters
        {"[%5s]", with("ab"), "[   ab]"},
        {"[%-5s]", with("ab"), "[ab   ]"},
        {"[%05s]", with("ab"), "[000ab]"},
        {"[%.2s]", with("abc"), "[ab]"},
        {"[%.0s]", with("abc"), "[]"},
        {"[%5.1s]", with("abc"), "[    a]"},
        {"[%4s]", with("\u00e9\u20ac"), "[  \u00e9\u20ac]"},
        {"[%.1s]", with(std::string("\u00e9\u20ac")), "[\u00e9]"},
        {"[%v]", with(String(U"x")), "[x]"},
        {"[%+s]", with("a"), "[a]"},
        {"[%1s]", with("abc"), "[abc]"},
        // signed decimal
        {"%d", with(Int(0)), "0"},
        {"%i", with(Int(-7)), "-7"},
        {"%v", with(Int(-7)), "-7"},
        {"%05d", with(Int(42)), "00042"},
        {"%05d", with(Int(-42)), "-0042"},
        {"%+d", with(Int(5)), "+5"},
        {"%+d", with(Int(-5)), "-5"},
        {"% d", with(Int(5)), " 5"},
        {"% +d", with(Int(5)), "+5"},
        {"%+ d", with(Int(5)), "+5"},
        {"[%+5d]", with(Int(3)), "[   +3]"},
        {"[%+05d]", with(Int(3)), "[+0003]"},
        {"[% 05d]", with(Int(3)), "[ 0003]"},
        {"[%-5d]", with(Int(42)), "[42   ]"},
        {"[%-05d]", with(Int(42)), "[42   ]"},
        {"[%-+5d]", with(Int(3)), "[+3   ]"},
        {"%.3d", with(Int(5)), "005"},
        {"%.3d", with(Int(-5)), "-005"},
        {"[%08.3d]", with(Int(5)), "[     005]"},
        {"[%.0d]", with(Int(0)), "[]"},
        {"[%3.0d]", with(Int(0)), "[   ]"},
        {"%d", with(iMin), "-9223372036854775808"},
        {"%d", with(std::numeric_limits<Word>::max()), "18446744073709551615"},
        {"%d", with(std::int8_t(-128)), "-128"},
        {"%hd", with(Int(70000)), "70000"},
        // unsigned conversions; negatives in two's complement of the type's width
        {"%x", with(Int(255)), "ff"},
        {"%X", with(Int(255)), "FF"},
        {"%#x", with(Int(255)), "0xff"},
        {"%#X", with(Int(255)), "0XFF"},
        {"%#x", with(Int(0)), "0x0"},
        {"%o", with(Int(8)), "10"},
        {"%#o", with(Int(8)), "010"},
        {"%#o", with(Int(0)), "0"},
        {"%#.3o", with(Int(8)), "010"},
        {"%b", with(Int(5)), "101"},
        {"%#b", with(Int(5)), "0b101"},
        {"%+x", with(Int(5)), "5"},
        {"[%#6x]", with(Int(255)), "[  0xff]"},
        {"[%#06x]", with(Int(255)), "[0x00ff]"},
        {"%.4x", with(Int(255)), "00ff"},
        {"%x", with(Int(-1)), "ffffffffffffffff"},
        {"%X", with(Int(-2)), "FFFFFFFFFFFFFFFE"},
        {"%u", with(Int(-1)), "18446744073709551615"},
        {"%x", with(iMin), "8000000000000000"},
        {"%o", with(Int(-1)), "1777777777777777777777"},
        {"%x", with(std::int8_t(-1)), "ff"},
        {"%x", with(std::int8_t(-128)), "80"},
        {"%x", with(std::int16_t(-2)), "fffe"},
        {"%x", with(std::int32_t(-1)), "ffffffff"},
        {"%b", with(std::int8_t(-3)), "11111101"},
        {"%v", with(Word(7)), "7"},
        {"%v", with(std::uint8_t(200)), "200"},
        {"%u", with(std::numeric_limits<Word>::max()), "18446744073709551615"},
        {"%x", with(std::numeric_limits<Word>::max()), "ffffffffffffffff"},
        // modifiers name the two's complement width; a value beyond it keeps its digits
        {"%hhx", with(Int(-1)), "ff"},
        {"%hx", with(Int(-1)), "ffff"},
        {"%lx", with(Int(-1)), "ffffffff"},
        {"%llx", with(std::int32_t(-1)), "ffffffffffffffff"},
        {"%Lx", with(std::int32_t(-1)), "ffffffffffffffff"},
        {"%hhu", with(Int(-128)), "128"},
        {"%hhx", with(Int(1000)), "3e8"},
        {"%hhd", with(Int(-1000)), "-1000"},
        {"%lld", with(Int(12)), "12"},
        // characters, and integers as characters
        {"%c", with(U'x'), "x"},
        {"[%3c]", with(U'x'), "[  x]"},
        {"[%-3c]", with(U'x'), "[x  ]"},
        {"%v", with(U'\u20ac'), "\u20ac"},
        {"%d", with(U'a'), "97"},
        {"%x", with(U'a'), "61"},
        {"%c", with(Int(65)), "A"},
        {"%c", with(Int(0x1F600)), "\U0001F600"},
        // star width and precision, taken from arguments in order
        {"[%*d]", with(Int(5), Int(42)), "[   42]"},
        {"[%-*d]", with(Int(5), Int(42)), "[42   ]"},
        {"[%*d]", with(Int(-5), Int(42)), "[42   ]"},
        {"[%0*d]", with(Int(-5), Int(42)), "[42   ]"},
        {"[%*d]", with(U'\x03', Int(1)), "[  1]"},
        {"%.*f", with(Int(2), 3.14159), "3.14"},
        {"[%*.*f]", with(Int(8), Int(2), 3.14159), "[    3.14]"},
        {"[%*.2f]", with(Int(6), 1.0), "[  1.00]"},
        {"[%.*s]", with(Int(-1), "abc"), "[]"},
        {"%d %s %c", with(Int(1), "two", U'3'), "1 two 3"},
        // floating point: shortest digits without a precision
        {"%f", with(3.5), "3.5"},
        {"%f", with(100.0), "100.0"},
        {"%f", with(0.001), "0.001"},
        {"%f", with(1e21), "1000000000000000000000.0"},
        {"%.2f", with(3.14159), "3.14"},
        {"%.0f", with(2.5), "2"},
        {"%.0f", with(3.5), "4"},
        {"%.0f", with(0.5), "0"},
        {"%.1f", with(0.25), "0.2"},
        {"%.1f", with(0.35), "0.4"},
        {"%.1f", with(0.96), "1.0"},
        {"%.2f", with(99.999), "100.00"},
        {"%.3f", with(0.0005), "0.000"},
        {"%.3f", with(0.0015), "0.002"},
        {"%.2f", with(0.001), "0.00"},
        {"%.2f", with(0.0), "0.00"},
        {"%#.0f", with(2.0), "2."},
        {"%#.0f", with(0.2), "0."},
        {"%#f", with(2.0), "2.0"},
        {"%F", with(inf), "INFINITY"},
        {"[%08.3f]", with(-3.14159), "[-003.142]"},
        {"%+.1f", with(2.25), "+2.2"},
        {"% f", with(1.5), " 1.5"},
        {"[%-8.2f]", with(1.5), "[1.50    ]"},
        {"%e", with(1234.5), "1.2345e3"},
        {"%e", with(1.0), "1.0e0"},
        {"%e", with(0.001), "1.0e-3"},
        {"%e", with(0.0), "0.0e0"},
        {"%e", with(-0.0), "-0.0e0"},
        {"%.2e", with(1234.5), "1.23e3"},
        {"%.3e", with(1234.5), "1.234e3"},
        {"%.1e", with(9.96), "1.0e1"},
        {"%.0e", with(1234.0), "1e3"},
        {"%.0e", with(9.9), "1e1"},
        {"%.0e", with(0.0), "0e0"},
        {"%.2e", with(0.0), "0.00e0"},
        {"%#.0e", with(5.0), "5e0"},
        {"%E", with(0.000123), "1.23E-4"},
        {"%e", with(5e-324), "5.0e-324"},
        {"%e", with(1.7976931348623157e308), "1.7976931348623157e308"},
        {"%g", with(0.1), "0.1"},
        {"%g", with(0.0), "0.0"},
        {"%g", with(1.0), "1.0"},
        {"%g", with(100.0), "100.0"},
        {"%g", with(1234567.0), "1234567.0"},
        {"%g", with(1e7), "1.0e7"},
        {"%g", with(0.01), "1.0e-2"},
        {"%g", with(-2.5e-5), "-2.5e-5"},
        {"%g", with(1e22), "1.0e22"},
        {"%g", with(123456.789), "123456.789"},
        {"%G", with(1e-5), "1.0E-5"},
        {"%.2g", with(3.14159), "3.14"},
        {"%.3g", with(1e-5), "1.000e-5"},
        {"%.2g", with(1234567.0), "1234567.00"},
        {"%v", with(1.5), "1.5"},
        {"[%10g]", with(0.5), "[       0.5]"},
        {"[%010g]", with(-0.5), "[-0000000.5]"},
        {"%f", with(qnan), "NaN"},
        {"%e", with(-qnan), "NaN"},
        {"%g", with(-inf), "-Infinity"},
        {"%+f", with(inf), "+Infinity"},
        {"%E", with(-inf), "-INFINITY"},
        {"[%5.1f]", with(inf), "[Infinity]"},
        {"%f", with(0.1f), "0.1"},
        {"%e", with(3.0e38f), "3.0e38"},
        {"%.3f", with(1.0f / 3.0f), "0.333"},
        {"%g", with(16777216.0f), "1.6777216e7"},
    };
    for (const Row& r : rows) {
        // Names the format in a failure message, since the stored arguments cannot be printed.
        SCOPED_TRACE(r.fmt);
        EXPECT_EQ(r.run(r.fmt), r.want);
    }
}

// Too few arguments and too many are told apart. A star uses up an argument first, so "%*d" with
// one argument has none left for the d and reports a missing argument. Arguments left over when
// the format ends report a format that ended too early, even for the empty format.
TEST(Printf, Errors) {
    const std::string shortFmt = "printf: formatting string ended prematurely";
    const std::string missing = "printf: argument list ended prematurely";
    const std::string badArg = "printf: bad argument";
    const std::string illegalChar = "printf: illegal char conversion";
    // Doubles take no length modifiers, so "%lf" stops at the l. The offending character is shown
    // as an escaped literal: U+00E9 appears as its decimal code 233. A modifier can only lift a
    // negative by its own width: -257 + 256 is still negative, so "%hhx" refuses it. For "%c", a
    // precision or a modifier is as illegal as a code outside the character range.
    const Row rows[] = {
        {"%d", with(), missing},
        {"%d %d", with(Int(1)), missing},
        {"%*d", with(Int(1)), missing},
        {"%.*d", with(Int(1)), missing},
        {"%*.*d", with(Int(1), Int(2)), missing},
        {"", with(Int(1)), shortFmt},
        {"abc", with(Int(1)), shortFmt},
        {"%d", with(Int(1), Int(2)), shortFmt},
        {"%", with(Int(1)), shortFmt},
        {"%-", with(Int(1)), shortFmt},
        {"%5", with(Int(1)), shortFmt},
        {"%5.", with(Int(1)), shortFmt},
        {"%.3", with(Int(1)), shortFmt},
        {"%*", with(Int(1), Int(2)), shortFmt},
        {"%h", with(Int(1)), shortFmt},
        {"%ll", with(Int(1)), shortFmt},
        {"%q", with(Int(1)), "printf: bad formatting char 'q'"},
        {"%s", with(Int(1)), "printf: bad formatting char 's'"},
        {"%f", with(Int(1)), "printf: bad formatting char 'f'"},
        {"%d", with("ab"), "printf: bad formatting char 'd'"},
        {"%c", with("ab"), "printf: bad formatting char 'c'"},
        {"%d", with(1.5), "printf: bad formatting char 'd'"},
        {"%s", with(1.5), "printf: bad formatting char 's'"},
        {"%lf", with(1.5), "printf: bad formatting char 'l'"},
        {"%s", with(U'a'), "printf: bad formatting char 's'"},
        {"%*d", with("ab", Int(1)), "printf: bad formatting char 'd'"},
        {"%\n", with(Int(1)), "printf: bad formatting char '\\n'"},
        {"%'", with(Int(1)), "printf: bad formatting char '\\''"},
        {"%\u00e9", with(Int(1)), "printf: bad formatting char '\\233'"},
        {"%hhx", with(Int(-1000)), badArg},
        {"%hhx", with(Int(-257)), badArg},
        {"%c", with(Int(-1)), illegalChar},
        {"%c", with(Int(0x110000)), illegalChar},
        {"%.1c", with(U'a'), illegalChar},
        {"%hhc", with(U'a'), illegalChar},
        {"%lc", with(Int(65)), illegalChar},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fmt);
        // The returned text is dropped, because only the error counts here.
        EXPECT_EQ(errorOf([&] { r.run(r.fmt); }), r.want);
    }
    // The error functions are also called directly, which ties each one to the message that the
    // table expects from printf.
    EXPECT_EQ(errorOf([] { P::errorShortFormat(); }), shortFmt);
    EXPECT_EQ(errorOf([] { P::errorMissingArgument(); }), missing);
    EXPECT_EQ(errorOf([] { P::errorBadArgument(); }), badArg);
    // A character without a printable form is shown by its escape name.
    EXPECT_EQ(errorOf([] { P::errorBadFormat(U'\x7f'); }), "printf: bad formatting char '\\DEL'");
}

// A width or precision that no string could hold ends in an error, never in a wrapped-around
// length (which once printed "0" or read past the digits) or a hopeless allocation.
TEST(Printf, HugeWidthsAndPrecisions) {
    // One message covers width and precision, whether written as digits or taken from a star
    // argument.
    const std::string tooLarge = "printf: field width or precision too large";
    const Int iMax = std::numeric_limits<Int>::max();
    // The largest Int wraps as soon as anything is added for a sign, point or exponent. The rows
    // with smaller values show that the limit is not only that one number: 4611686018427387904 is
    // 2^62, well within Int. A star width of iMin + 1 means left adjustment with the magnitude
    // 2^63 - 1, which is again too large.
    const Row rows[] = {
        {"%.9223372036854775807e", with(10.0), tooLarge},
        {"%.9223372036854775807E", with(0.0), tooLarge},
        {"%.9223372036854775807f", with(10.0), tooLarge},
        {"%.9223372036854775807f", with(0.001), tooLarge},
        {"%.9223372036854775807g", with(1e100), tooLarge},
        {"%.9223372036854775807f", with(1.5f), tooLarge},
        {"%.9223372036854775806e", with(10.0), tooLarge},
        {"%.4611686018427387904f", with(1.5), tooLarge},
        {"%.*e", with(iMax, 2.5), tooLarge},
        {"%9223372036854775807d", with(Int(1)), tooLarge},
        {"%-9223372036854775807s", with("a"), tooLarge},
        {"%09223372036854775807x", with(Int(1)), tooLarge},
        {"%*c", with(iMax, U'a'), tooLarge},
        {"%*d", with(iMin + 1, Int(1)), tooLarge},
        {"%.9223372036854775807d", with(Int(1)), tooLarge},
        {"%.*u", with(iMax, Int(7)), tooLarge},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fmt);
        EXPECT_EQ(errorOf([&] { r.run(r.fmt); }), r.want);
    }
    // Nothing is allocated for these, so they keep their results.
    EXPECT_EQ(P::printf("%.9223372036854775807s", "ab"), "ab");
    // The written width is 2^63, one past the largest Int, and is expected to add no padding.
    EXPECT_EQ(P::printf("%-9223372036854775808d|", Int(5)), "5|");
    // The same edge through a star: iMin has no positive counterpart in Int, so no usable width
    // results.
    EXPECT_EQ(P::printf("%*d|", iMin, Int(5)), "5|");
    // This precision is one past the largest Int as well and leaves a single digit without a
    // point, as a precision of zero does.
    EXPECT_EQ(P::printf("%.9223372036854775808e", 10.0), "1e1");
    // The shortest digits of 0.1 are a single 1. The thirty decimals are filled with zeros and not
    // with digits of the binary value.
    EXPECT_EQ(P::printf("%.30e", 0.1), "1.000000000000000000000000000000e-1");
}

// Unbounded integers come as sign and limbs; their negatives need a modifier under an
// unsigned conversion.
TEST(Printf, UnboundedIntegers) {
    // limbs holds the magnitude in 64-bit words, least significant first: {0, 1} is 2^64. The sign
    // is kept apart, so zero can arrive marked as negative and must still print without a minus.
    struct Case {
        const char* fmt;
        bool negative;
        std::vector<Word> limbs;
        std::string want;
    };
    // An empty list of limbs is zero, and zero limbs at the top do not count: {7, 0, 0} is 7.
    // Under "%llx" the negative of 2^64 becomes 2^64 - 2^64 = 0, the lowest value that the
    // modifier can still lift to a non-negative one. In octal 2^64 is a 2 with 21 zeros, since 64
    // = 3 * 21 + 1.
    const Case cases[] = {
        {"%d", false, {}, "0"},
        {"%d", true, {0, 0}, "0"},
        {"%x", true, {0}, "0"},
        {"%d", false, {0, 1}, "18446744073709551616"},
        {"%d", true, {0, 1}, "-18446744073709551616"},
        {"%v", true, {5}, "-5"},
        {"%x", false, {0, 1}, "10000000000000000"},
        {"%o", false, {0, 1}, "2000000000000000000000"},
        {"%b", false, {0, 1}, "1" + std::string(64, '0')},
        // 2^100 and 10^19 * 10^19: digit groups of nineteen with inner zeros
        {"%d", false, {0, Word(1) << 36}, "1267650600228229401496703205376"},
        {"%x", false, {0, Word(1) << 36}, "1" + std::string(25, '0')},
        {"%d", false, {0x098A224000000000ULL, 0x4B3B4CA85A86C47AULL}, "1" + std::string(38, '0')},
        {"%d", true, {0x098A224000000001ULL, 0x4B3B4CA85A86C47AULL}, "-1" + std::string(37, '0') + "1"},
        {"%u", false, {7, 0, 0}, "7"},
        {"%.25d", false, {0, 1}, "0000018446744073709551616"},
        {"[%+25d]", false, {0, 1}, "[    +18446744073709551616]"},
        {"%hhx", true, {1}, "ff"},
        {"%llx", true, {1}, "ffffffffffffffff"},
        {"%llx", true, {0, 1}, "0"},
        {"%hhx", true, {256}, "0"},
        {"%c", false, {0x41}, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fmt);
        // Parsed the way printf parses integral arguments.
        P::UPrintf u{&c, [](const void*, std::u32string_view cs) { return P::parseIntFormat(cs); },
                     [](const void* p, const P::FieldFormat& ff, String& o) {
                         // The callbacks capture nothing; the case comes back through the untyped
                         // pointer, which must therefore point to a Case. c outlives the call
                         // because u exists only within this turn of the loop.
                         const Case& cc = *static_cast<const Case*>(p);
                         P::formatInteger(P::IntegerParts{cc.negative, cc.limbs}, ff, o);
                     }};
        const P::UPrintf us[] = {u};
        // Widens the format one char at a time, which is correct only for ASCII. The formats in
        // this table are ASCII, and so are the results narrowed in the same way below.
        String fmt(c.fmt, c.fmt + std::char_traits<char>::length(c.fmt));
        String got = P::uprintf(fmt, us);
        EXPECT_EQ(std::string(got.begin(), got.end()), c.want);
    }
    // Without a modifier an unbounded negative has no width for a two's complement, so even -1 is
    // refused under x. With hh the same value gives ff in the table above.
    const std::vector<Word> one{1}, big{0, 2};
    EXPECT_EQ(errorOf([&] {
                  String o;
                  P::FieldFormat f;
                  f.fmtChar = U'x';
                  P::formatInteger(P::IntegerParts{true, one}, f, o);
              }),
              "printf: bad argument");
    // With ll the width is 64 bits, but the value is -2^65, and adding 2^64 still leaves it
    // negative.
    EXPECT_EQ(errorOf([&] {
                  String o;
                  P::FieldFormat f;
                  f.fmtChar = U'x';
                  f.fmtModifiers = U"ll";
                  P::formatInteger(P::IntegerParts{true, big}, f, o);
              }),
              "printf: bad argument");
    // Naturals take "v" as "u".
    String o;
    // The format record is left at its defaults, so this takes the v path. The limbs {0, 2} stand
    // for 2 * 2^64.
    P::formatNatural(big, P::FieldFormat{}, o);
    EXPECT_EQ(std::string(o.begin(), o.end()), "36893488147419103232");
}

TEST(Printf, ParsersAndFieldFormat) {
    // The default parser knows no modifiers and takes the h itself as the conversion character.
    // The integer parser splits off h, hh, l, ll or L first. The fields are modifiers, conversion
    // character and remaining format.
    EXPECT_EQ(P::parseFormatDefault(U"hd rest"), (P::FormatParse{U"", U'h', U"d rest"}));
    EXPECT_EQ(P::parseIntFormat(U"hd rest"), (P::FormatParse{U"h", U'd', U" rest"}));
    EXPECT_EQ(P::parseIntFormat(U"hhd"), (P::FormatParse{U"hh", U'd', U""}));
    EXPECT_EQ(P::parseIntFormat(U"lld"), (P::FormatParse{U"ll", U'd', U""}));
    EXPECT_EQ(P::parseIntFormat(U"Lx"), (P::FormatParse{U"L", U'x', U""}));
    EXPECT_EQ(P::parseIntFormat(U"d"), (P::FormatParse{U"", U'd', U""}));
    EXPECT_EQ(errorOf([] { P::parseFormatDefault(U""); }), "printf: formatting string ended prematurely");

    // The record a conversion produces, seen by a recording argument.
    struct Spy {
        // Points to a list outside the argument, because the format callback receives the argument
        // as const and could not change a member vector.
        std::vector<P::FieldFormat>* seen;
    };
    std::vector<P::FieldFormat> seen;
    Spy spy{&seen};
    P::UPrintf u{&spy, [](const void*, std::u32string_view cs) { return P::parseIntFormat(cs); },
                 [](const void* p, const P::FieldFormat& f, String& out) {
                     // Stores the complete record and then writes a single mark, which shows where
                     // its output lands in the result.
                     static_cast<const Spy*>(p)->seen->push_back(f);
                     out += U"#";
                 }};
    // Serves as both width and precision below, to show that the two treat a negative number
    // differently.
    const Int w = -7;
    // An ordinary integer argument. A star obtains its number by formatting such an argument, so
    // this callback has to write the plain decimal text.
    P::UPrintf star{&w, [](const void*, std::u32string_view cs) { return P::parseIntFormat(cs); },
                    [](const void* p, const P::FieldFormat& f, String& out) {
                        P::formatInt(*static_cast<const Int*>(p), f, out);
                    }};
    const P::UPrintf us[] = {u, star, u};
    // The arguments are used up in order: the first spy for x, then -7 as the width, -7 as the
    // precision, and the second spy for v. The output holds one mark per conversion although the
    // widths are 12 and 7, so padding is the work of the argument's formatter and not of uprintf.
    EXPECT_EQ(P::uprintf(U"<%+ #012.3hhx|%*.*Lv>", std::vector<P::UPrintf>{us[0], us[1], us[1], us[2]}),
              U"<#|#>");
    // Must stop the test on a mismatch, because seen[0] and seen[1] are read below.
    ASSERT_EQ(seen.size(), 2u);
    // From "%+ #012.3hhx": the plus wins over the blank, the 0 becomes zero fill and is not part
    // of the width 12, and the modifiers are kept apart from the x.
    P::FieldFormat a;
    a.fmtWidth = 12;
    a.fmtPrecision = 3;
    a.fmtAdjust = P::ZeroPad;
    a.fmtSign = P::SignPlus;
    a.fmtAlternate = true;
    a.fmtModifiers = U"hh";
    a.fmtChar = U'x';
    EXPECT_EQ(seen[0], a);
    // From "%*.*Lv" with -7 twice: a negative width turns into left adjustment with width 7, while
    // a negative precision is passed on unchanged for the formatter to interpret.
    P::FieldFormat b;
    b.fmtWidth = 7;
    b.fmtPrecision = -7;
    b.fmtAdjust = P::LeftAdjust;
    b.fmtModifiers = U"L";
    b.fmtChar = U'v';
    EXPECT_EQ(seen[1], b);

    // vFmt puts the given character in place of the generic v of a default record. A conversion
    // that was asked for by name, such as d, is left alone.
    EXPECT_EQ(P::vFmt(U'g', P::FieldFormat{}).fmtChar, U'g');
    P::FieldFormat d;
    d.fmtChar = U'd';
    EXPECT_EQ(P::vFmt(U'g', d).fmtChar, U'd');
}

TEST(Printf, CharacterStrings) {
    // The character form of printf keeps characters that UTF-8 cannot carry.
    EXPECT_EQ(P::printf(U"%s|%3c|%s", U"\u00e9", U'\xD800', "\xE2\x82\xAC"), U"\u00e9|  \xD800|\u20ac");
    // The same lone surrogate in the UTF-8 form comes out as the replacement character U+FFFD.
    EXPECT_EQ(P::printf("%c", U'\xD800'), "\xEF\xBF\xBD");
    // A string argument made of characters is encoded on output, so the one character becomes two
    // bytes.
    EXPECT_EQ(P::printf("%s", std::u32string_view(U"\u00e9")), "\xC3\xA9");
    // A format given in UTF-8 is decoded before it is read.
    EXPECT_EQ(P::printf("\u00e9%d\u20ac", Int(1)), "\u00e91\u20ac");
}

}  // namespace printf_test_cpp
