// The order in which the colour operations compute their channels: red, green, blue, then the
// alpha, whatever order the compiler gives the arguments of a call. A channel type that notes
// each of its operations shows the order.
#include "Data/Colour/CIE.hpp"
#include "Data/Colour/Internal.hpp"
#include "Data/Colour/SRGB.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <compare>
#include <cstddef>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace channel_order_test_cpp {

// A double that notes every arithmetic operation made on it, with its operands.
struct Noted {
    // Comparisons go by this value alone and leave no note, so a branch or an expectation that
    // compares channels adds nothing to the list.
    double v;
    friend bool operator==(const Noted& a, const Noted& b) { return a.v == b.v; }
    // The ordering is partial because a double may be NaN, which is neither less than, equal to
    // nor greater than another value.
    friend std::partial_ordering operator<=>(const Noted& a, const Noted& b) { return a.v <=> b.v; }
};
// One list serves every Noted value in the program; notesOf empties it before each run, so entries
// do not carry over from one run to the next.
inline std::vector<std::string>& notes() {
    static std::vector<std::string> n;
    return n;
}
// The stream's default format keeps six significant digits and drops a trailing ".0": 1.0 gives
// "1" and 1.0 / 255 gives "0.00392157". The expected entries below are spelled in this form, so a
// change of precision here would break them.
inline std::string num(double x) {
    std::ostringstream s;
    s << x;
    return s.str();
}
inline void note(const char* op, double a) { notes().push_back(std::string(op) + " " + num(a)); }
inline void note(const char* op, double a, double b) { notes().push_back(std::string(op) + " " + num(a) + " " + num(b)); }

} // namespace channel_order_test_cpp

namespace qz {

// These tables let the colour templates compute on Noted. They have to stand before the first use
// that would instantiate the class templates for it.
template <>
struct NumInstance<channel_order_test_cpp::Noted> {
    using N = channel_order_test_cpp::Noted;
    // The comma operator finishes the note before the result is built, so an entry shows the
    // operands as they came in: 1 plus 10 leaves "plus 1 10", and the 11 shows up only if a later
    // operation takes it.
    static N plus(const N& a, const N& b) { return channel_order_test_cpp::note("plus", a.v, b.v), N{a.v + b.v}; }
    static N minus(const N& a, const N& b) { return channel_order_test_cpp::note("minus", a.v, b.v), N{a.v - b.v}; }
    static N times(const N& a, const N& b) { return channel_order_test_cpp::note("times", a.v, b.v), N{a.v * b.v}; }
    static N negate(const N& a) { return channel_order_test_cpp::note("negate", a.v), N{-a.v}; }
    static N abs(const N& a) { return channel_order_test_cpp::note("abs", a.v), N{a.v < 0 ? -a.v : a.v}; }
    // Zero and NaN fail both comparisons and are returned as they are, which also keeps the sign
    // of a negative zero.
    static N signum(const N& a) { return channel_order_test_cpp::note("signum", a.v), N{a.v > 0 ? 1.0 : a.v < 0 ? -1.0 : a.v}; }
    // The entry holds the converted double, so the literal 1 inside a formula shows up as
    // "fromInteger 1".
    static N fromInteger(const Orvik::Num::Integer::Integer& i) {
        const double d = Orvik::Num::Integer::integerToDouble(i);
        return channel_order_test_cpp::note("fromInteger", d), N{d};
    }
};
template <>
struct RealInstance<channel_order_test_cpp::Noted> {
    // The rational that comes out takes no notes itself; the next entry of a conversion comes from
    // fromRational, if the target type is Noted too.
    static Lomen::Real::Rational toRational(const channel_order_test_cpp::Noted& a) {
        channel_order_test_cpp::note("toRational", a.v);
        return NumDetail::toRational(a.v);
    }
};
template <>
struct FractionalInstance<channel_order_test_cpp::Noted> {
    using N = channel_order_test_cpp::Noted;
    static N divide(const N& a, const N& b) { return channel_order_test_cpp::note("divide", a.v, b.v), N{a.v / b.v}; }
    static N recip(const N& a) { return channel_order_test_cpp::note("recip", a.v), N{1 / a.v}; }
    static N fromRational(const Lomen::Real::Rational& r) {
        const double d = Lomen::Real::fromRationalDouble(r);
        return channel_order_test_cpp::note("fromRational", d), N{d};
    }
};
template <>
struct FloatingInstance<channel_order_test_cpp::Noted> {
    using N = channel_order_test_cpp::Noted;
    static N powerFloating(const N& a, const N& b) { return channel_order_test_cpp::note("power", a.v, b.v), N{std::pow(a.v, b.v)}; }
};

} // namespace qz

namespace channel_order_test_cpp {

namespace DC = qz::Data::Colour;
using namespace qz::Data::Colour::Internal;
using N = Noted;
using Notes = std::vector<std::string>;

// The list is cleared first, so only what f itself does is reported. The result is a copy, which a
// later run cannot change; f must not call notesOf itself, as that would wipe its own entries.
Notes notesOf(const std::function<void()>& f) {
    notes().clear();
    f();
    return notes();
}
// Wrapping a double in braces is not an operation, so building the arguments of a case adds no
// entries.
Colour<N> rgb(double r, double g, double b) { return RGB(N{r}, N{g}, N{b}); }
AlphaColour<N> rgba(double r, double g, double b, double a) { return RGBA(rgb(r, g, b), N{a}); }
// Where an entry first appears in the notes, or the notes' length.
std::size_t at(const Notes& ns, const std::string& entry) {
    // An absent entry gives ns.size(), so a test for at(ns, entry) < ns.size() is a test for
    // presence.
    std::size_t i = 0;
    while (i < ns.size() && ns[i] != entry) ++i;
    return i;
}

TEST(ColourChannelOrder, ConversionsGoRedGreenBlueAlpha) {
    // Each channel goes through both steps before the next one starts; reading all three first
    // would give a different list.
    EXPECT_EQ(notesOf([] { colourConvert<N>(rgb(1, 2, 3)); }),
              (Notes{"toRational 1", "fromRational 1", "toRational 2", "fromRational 2", "toRational 3", "fromRational 3"}));
    EXPECT_EQ(notesOf([] { alphaColourConvert<N>(rgba(1, 2, 3, 4)); }),
              (Notes{"toRational 1", "fromRational 1", "toRational 2", "fromRational 2", "toRational 3", "fromRational 3",
                     "toRational 4", "fromRational 4"}));
    // With Noted on one side only, half of each conversion is visible: the reading half here, the
    // building half in the next check.
    EXPECT_EQ(notesOf([] { colourConvert<double>(rgb(1, 2, 3)); }), (Notes{"toRational 1", "toRational 2", "toRational 3"}));
    EXPECT_EQ(notesOf([] { alphaColourConvert<N>(RGBA(RGB(1.0, 2.0, 3.0), 4.0)); }),
              (Notes{"fromRational 1", "fromRational 2", "fromRational 3", "fromRational 4"}));
}

TEST(ColourChannelOrder, ArithmeticGoesRedGreenBlueAlpha) {
    struct Case {
        const char* name;
        std::function<void()> run;
        // The whole list is compared, so an extra, missing or repeated operation fails a case just
        // as a wrong order does.
        Notes expected;
    };
    // The operands differ per channel, so each entry tells which channel it belongs to. In "over
    // colour" the top alpha is 0.5, and every channel works out 1 - 0.5 afresh: red is 0.5 * 10 =
    // 5, then 1 + 5. "atop" makes that difference once and shares it. In "affineCombo colour" the
    // weights are summed first, 0 + 0.25, the base gets 1 - 0.25 = 0.75, and all scaling comes
    // before the sums, such as 0.75 + 2.5 for red.
    const Case cases[] = {
        {"colourChannel", [] { colourChannel(rgba(1, 2, 3, 4)); }, {"recip 4", "times 0.25 1", "times 0.25 2", "times 0.25 3"}},
        {"rgbaAdd",
         [] { rgbaAdd(rgba(1, 2, 3, 4), rgba(10, 20, 30, 40)); },
         {"plus 1 10", "plus 2 20", "plus 3 30", "plus 4 40"}},
        {"append", [] { qz::append(rgb(1, 2, 3), rgb(10, 20, 30)); }, {"plus 1 10", "plus 2 20", "plus 3 30"}},
        {"darken colour", [] { darken(N{0.5}, rgb(1, 2, 3)); }, {"times 0.5 1", "times 0.5 2", "times 0.5 3"}},
        {"darken alpha colour", [] { darken(N{0.5}, rgba(1, 2, 3, 4)); }, {"times 0.5 1", "times 0.5 2", "times 0.5 3"}},
        {"withOpacity", [] { withOpacity(rgb(1, 2, 3), N{0.5}); }, {"times 0.5 1", "times 0.5 2", "times 0.5 3"}},
        {"dissolve",
         [] { dissolve(N{0.5}, rgba(1, 2, 3, 4)); },
         {"times 0.5 1", "times 0.5 2", "times 0.5 3", "times 0.5 4"}},
        {"over colour",
         [] { over(rgba(1, 2, 3, 0.5), rgb(10, 20, 30)); },
         {"fromInteger 1", "minus 1 0.5", "times 0.5 10", "plus 1 5", "fromInteger 1", "minus 1 0.5", "times 0.5 20",
          "plus 2 10", "fromInteger 1", "minus 1 0.5", "times 0.5 30", "plus 3 15"}},
        {"over alpha colour",
         [] { over(rgba(1, 2, 3, 0.5), rgba(10, 20, 30, 0.25)); },
         {"fromInteger 1", "minus 1 0.5", "times 0.5 10", "plus 1 5", "fromInteger 1", "minus 1 0.5", "times 0.5 20",
          "plus 2 10", "fromInteger 1", "minus 1 0.5", "times 0.5 30", "plus 3 15", "fromInteger 1", "minus 1 0.5",
          "times 0.5 0.25", "plus 0.5 0.125"}},
        {"atop",
         [] { atop(rgba(1, 2, 3, 0.5), rgba(10, 20, 30, 0.25)); },
         {"fromInteger 1", "minus 1 0.5", "times 0.25 1", "times 0.5 10", "plus 0.25 5", "times 0.25 2", "times 0.5 20",
          "plus 0.5 10", "times 0.25 3", "times 0.5 30", "plus 0.75 15"}},
        {"affineCombo colour",
         [] { affineCombo(std::vector<std::pair<N, Colour<N>>>{{N{0.25}, rgb(10, 20, 30)}}, rgb(1, 2, 3)); },
         {"fromInteger 0", "plus 0 0.25", "fromInteger 1", "minus 1 0.25", "times 0.75 1", "times 0.75 2", "times 0.75 3",
          "times 0.25 10", "times 0.25 20", "times 0.25 30", "plus 0.75 2.5", "plus 1.5 5", "plus 2.25 7.5"}},
        {"blend alpha colour",
         [] { blend(N{0.25}, rgba(10, 20, 30, 40), rgba(1, 2, 3, 4)); },
         {"fromInteger 0", "plus 0 0.25", "fromInteger 1", "minus 1 0.25", "times 0.75 1", "times 0.75 2", "times 0.75 3",
          "times 0.75 4", "times 0.25 10", "times 0.25 20", "times 0.25 30", "times 0.25 40", "plus 0.75 2.5", "plus 1.5 5",
          "plus 2.25 7.5", "plus 3 10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(notesOf(c.run), c.expected);
    }
}

// The notes of f after its transfer constants are made: from the first "divide" by the slope
// (or by 255) on, the constants' own divisions left out.
Notes decodingNotes(const std::function<void()>& f) {
    Notes all = notesOf(f), out;
    // rfind with position 0 can match only at the start, so it is a prefix test. Entries are
    // picked by their text, not by their place in the list, and "divide 1 2.4" is the one division
    // left out.
    for (const std::string& n : all)
        if (n.rfind("divide ", 0) == 0 && n != "divide 1 2.4") out.push_back(n);
    return out;
}

TEST(ColourChannelOrder, SrgbDecodesRedFirst) {
    // The inputs are small enough for the linear part of the sRGB curve, where decoding is a
    // single division by 12.92, and are powers of two that print exactly.
    EXPECT_EQ(decodingNotes([] { DC::SRGB::sRGB(N{0.03125}, N{0.015625}, N{0.0078125}); }),
              (Notes{"divide 0.03125 12.92", "divide 0.015625 12.92", "divide 0.0078125 12.92"}));
    // All three bytes are scaled by 255 before the first is decoded: 1 / 255 prints as 0.00392157
    // and comes back as the operand of the fourth division.
    EXPECT_EQ(decodingNotes([] { DC::SRGB::sRGBBounded<N, qz::Word8>(1, 2, 3); }),
              (Notes{"divide 1 255", "divide 2 255", "divide 3 255", "divide 0.00392157 12.92", "divide 0.00784314 12.92",
                     "divide 0.0117647 12.92"}));
}

// The exact constants are converted into the caller's number type at each use, not once per
// type: every call converts as many as the one before it.
TEST(ColourChannelOrder, ConstantsAreConvertedAtEachUse) {
    auto conversions = [](const std::function<void()>& f) {
        const Notes ns = notesOf(f);
        std::size_t k = 0;
        // The comparison adds 1 for an entry that starts with the prefix and 0 otherwise.
        for (const std::string& n : ns) k += n.rfind("fromRational ", 0) == 0;
        return k;
    };
    const auto transfer = [] { DC::SRGB::transferFunction(N{0.5}); };
    // Without this check the equality below would also hold for two runs that convert nothing.
    EXPECT_GT(conversions(transfer), 0u);
    EXPECT_EQ(conversions(transfer), conversions(transfer));
    const auto toXyz = [] { DC::CIE::cieXYZView(rgb(0.25, 0.5, 0.75)); };
    EXPECT_EQ(conversions(toXyz), 9u);
    // The repeat is the point: constants kept after the first call would bring this second count
    // below nine.
    EXPECT_EQ(conversions(toXyz), 9u);
    const auto fromXyz = [] { DC::CIE::cieXYZ(N{0.3}, N{0.4}, N{0.5}); };
    EXPECT_EQ(conversions(fromXyz), 9u);
    EXPECT_EQ(conversions(fromXyz), 9u);
}

// Only the positions of chosen entries are compared, so other operations may come between them.
TEST(ColourChannelOrder, CieBuildsRedGreenBlue) {
    // s = 1 / 0.5 scales x = 0.125 before z = (1 - 0.125) - 0.5.
    const Notes c = notesOf([] { DC::CIE::chromaColour(DC::CIE::Chromaticity::mkChromaticity(N{0.125}, N{0.5}), N{1}); });
    // Here s = 2 and z = 0.375. The presence of z's entry must be established first, because a
    // missing one would be placed at the end and let the next check pass.
    ASSERT_LT(at(c, "times 2 0.375"), c.size());
    EXPECT_LT(at(c, "times 2 0.125"), at(c, "times 2 0.375"));
    // L* = 0 puts fy at 16 / 116; a* = 5 and b* = 2 move fx and fz off it by 0.01 each. All three
    // take the linear branch, which subtracts 16 / 116 first.
    const Notes l = notesOf([] { DC::CIE::cieLAB(DC::CIE::Illuminant::d65<N>(), N{0}, N{5}, N{2}); });
    // 16 / 116 prints as 0.137931; 5 / 500 raises fx to 0.147931 and 2 / 200 lowers fz to
    // 0.127931, so the three entries can be told apart.
    const std::size_t fx = at(l, "minus 0.147931 0.137931"), fy = at(l, "minus 0.137931 0.137931"),
                      fz = at(l, "minus 0.127931 0.137931");
    // Checking fz is enough: a missing fx or fy would be placed at the list's length and fail one
    // of the comparisons below.
    ASSERT_LT(fz, l.size());
    EXPECT_LT(fx, fy);
    EXPECT_LT(fy, fz);
}

} // namespace channel_order_test_cpp
