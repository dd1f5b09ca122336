// Finer points of the colour text forms: the alpha divided out through its reciprocal, signed
// zeros and negative opacities in parentheses, where the constructor's identifier ends, and
// the order and remainders of the alpha colour's readings.
#include "Data/Colour.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

namespace text_details_test_cpp {

using namespace qz::Data::Colour;
using colour_fixtures::showAt;
using C = Colour<double>;
using AC = AlphaColour<double>;

C rgb(double r, double g, double b) { return Internal::RGB(r, g, b); }

TEST(ColourTextDetails, AlphaIsDividedOutByItsReciprocal) {
    // 0.3 · (1 / 0.7) is 0.42857142857142855, where 0.3 / 0.7 would be 0.4285714285714286.
    EXPECT_EQ(showAt(0, Internal::RGBA(rgb(0.3, 0, 0), 0.7)),
              "Data.Colour.SRGB.Linear.rgb 0.42857142857142855 0.0 0.0 `withOpacity` 0.7");
    EXPECT_EQ(showAt(0, Internal::RGBA(rgb(0.25, 0, 0), -0.5)),
              "Data.Colour.SRGB.Linear.rgb (-0.5) (-0.0) (-0.0) `withOpacity` (-0.5)");
    EXPECT_EQ(showAt(0, rgb(-0.0, 0, 0)), "Data.Colour.SRGB.Linear.rgb (-0.0) 0.0 0.0");
}

TEST(ColourTextDetails, WhereTheConstructorNameEnds) {
    struct Case {
        const char32_t* text;
        bool reads;
    };
    const Case cases[] = {
        {U"rgb 1 2 3", true},
        {U"  Data.Colour.SRGB.Linear.rgb 1 2 3", true},
        {U"rgb\u0301 1 2 3", false}, // a combining mark ends the name but cannot start a channel
        {U"rgb_ 1 2 3", false},
        {U"rgb' 1 2 3", false},
        {U"rgb\u2163 1 2 3", false}, // a letter-number continues the name
        {U"Data.Colour.rgb 1 2 3", false},
        {U"RGB 1 2 3", false},
        {U"(rgb 1 2 3)", true},
        {U"( ( rgb 1 2 3 ) )", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(colour_fixtures::utf8(c.text));
        const auto r = qz::reads<C>(c.text);
        EXPECT_EQ(r.size(), c.reads ? 1u : 0u);
        if (c.reads && !r.empty()) {
            EXPECT_EQ(r[0].first, rgb(1, 2, 3));
        }
    }
}

TEST(ColourTextDetails, AlphaReadingsAndTheirRemainders) {
    const auto t = qz::reads<AC>(U"transparent `withOpacity` 1");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].first, transparent<double>());
    EXPECT_EQ(t[0].second, U" `withOpacity` 1");
    const auto a = qz::readsPrec<AC>(9, U"rgb 1 0 0 ` withOpacity ` 0.5 tail");
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].first, withOpacity(rgb(1, 0, 0), 0.5));
    EXPECT_EQ(a[0].second, U" tail");
    EXPECT_TRUE(qz::reads<AC>(U"rgb 1 0 0 withOpacity 0.5").empty());
    EXPECT_TRUE(qz::reads<AC>(U"rgb 1 0 0 `withOpacity` (0.5").empty());
}

} // namespace text_details_test_cpp
