// Text forms of colours, triples, chromaticities and gamuts, byte for byte and round trips.
#include "Data/Colour.hpp"
#include "Data/Colour/RGB.hpp"
#include "Data/Colour/SRGB/Linear.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

namespace text_test_cpp {

using namespace qz::Data::Colour;
using colour_fixtures::q;
using colour_fixtures::showAt;
using Rational = colour_fixtures::Rational;
using C = Colour<double>;
using AC = AlphaColour<double>;
using CIE::Chromaticity::Chromaticity;
// The module's namespace, apart from its type of the same name.
namespace RGBm = qz::Data::Colour::RGB;

// Fills the colour's stored channels directly through the internal constructor, with no
// conversion.
C rgb(double r, double g, double b) { return Internal::RGB(r, g, b); }

TEST(ColourText, ShowsColours) {
    const C c = rgb(1, 0.5, 0);
    EXPECT_EQ(showAt(0, c), "Data.Colour.SRGB.Linear.rgb 1.0 0.5 0.0");
    // The text is a function application, which needs parentheses only from precedence 11 upwards.
    EXPECT_EQ(showAt(10, c), "Data.Colour.SRGB.Linear.rgb 1.0 0.5 0.0");
    EXPECT_EQ(showAt(11, c), "(Data.Colour.SRGB.Linear.rgb 1.0 0.5 0.0)");
    // A negative channel gets its own parentheses, or the minus would read as an operator.
    EXPECT_EQ(showAt(0, rgb(-0.5, 0, 1)), "Data.Colour.SRGB.Linear.rgb (-0.5) 0.0 1.0");
    const AC a = withOpacity(c, 0.5);
    // The infix form binds more loosely than an application: bare at 9, bracketed from 10.
    EXPECT_EQ(showAt(9, a), "Data.Colour.SRGB.Linear.rgb 1.0 0.5 0.0 `withOpacity` 0.5");
    EXPECT_EQ(showAt(10, a), "(Data.Colour.SRGB.Linear.rgb 1.0 0.5 0.0 `withOpacity` 0.5)");
    // A single name needs no parentheses even at 11.
    EXPECT_EQ(showAt(11, transparent<double>()), "transparent");
    // Negative zero equals zero, so this opacity counts as fully transparent and the channels are
    // not shown.
    EXPECT_EQ(showAt(0, Internal::RGBA(rgb(5, 5, 5), -0.0)), "transparent");
    qz::String list;
    qz::showList(std::vector<C>{c, c}, list);
    EXPECT_EQ(colour_fixtures::utf8(list),
              "[Data.Colour.SRGB.Linear.rgb 1.0 0.5 0.0,Data.Colour.SRGB.Linear.rgb 1.0 0.5 0.0]");
}

TEST(ColourText, ReadsColours) {
    const C c = rgb(1, 0.5, 0);
    // At 0 to 10 the text is bare and at 11 it is bracketed; the reader at the same precedence
    // must take either and leave nothing over.
    for (qz::Int d = 0; d <= 11; ++d) {
        SCOPED_TRACE(d);
        qz::String s;
        qz::showsPrec(d, c, s);
        auto r = qz::readsPrec<C>(d, s);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].first, c);
        EXPECT_TRUE(r[0].second.empty());
    }
    EXPECT_EQ(qz::read<C>(U"rgb 1 0.5 (-2)"), rgb(1, 0.5, -2));
    // Brackets end a token by themselves, so no spaces are needed, and extra outer pairs are
    // allowed.
    EXPECT_EQ(qz::read<C>(U"((rgb(1)(2)(3)))"), rgb(1, 2, 3));
    // A digit or letter straight after rgb extends the identifier, so the name no longer matches.
    EXPECT_TRUE(qz::reads<C>(U"rgb1 2 3 4").empty());
    EXPECT_TRUE(qz::reads<C>(U"rgbx 2 3 4").empty());
    EXPECT_TRUE(qz::reads<C>(U"Data.Colour.SRGB.Linear.rgbb 1 2 3").empty());
    EXPECT_TRUE(qz::readsPrec<C>(11, U"rgb 1 2 3").empty());
    EXPECT_EQ(qz::read<std::vector<C>>(U"[rgb 1 2 3, rgb 0 0 0]"), (std::vector<C>{rgb(1, 2, 3), rgb(0, 0, 0)}));
}

TEST(ColourText, ReadsAlphaColours) {
    // Colour is stored already multiplied by its opacity: red 1 at opacity 0.5 is held as 0.5.
    EXPECT_EQ(qz::read<AC>(U"rgb 1 0 0 `withOpacity` 0.5"), Internal::RGBA(rgb(0.5, 0, 0), 0.5));
    for (qz::Int d : {0, 11}) EXPECT_EQ(qz::readsPrec<AC>(d, U"transparent").size(), 1u);
    // Though transparent reads at any precedence tried here, it is not accepted in brackets.
    EXPECT_TRUE(qz::reads<AC>(U"(transparent)").empty());
    // As when showing, the infix form needs brackets from precedence 10.
    EXPECT_TRUE(qz::readsPrec<AC>(10, U"rgb 1 0 0 `withOpacity` 0.5").empty());
    EXPECT_EQ(qz::readsPrec<AC>(10, U"(rgb 1 0 0 `withOpacity` 0.5)").size(), 1u);
    EXPECT_EQ(qz::read<AC>(U"(rgb 1 0 0) `withOpacity` 1"), opaque(rgb(1, 0, 0)));
    EXPECT_EQ(qz::read<AC>(qz::show(transparent<double>())), transparent<double>());
    // The halves and quarters are exact in binary, so multiplying by the opacity and dividing it
    // out again loses nothing.
    const AC a = withOpacity(rgb(0.25, 0.5, 1), 0.5);
    EXPECT_EQ(qz::read<AC>(qz::show(a)), a);
}

TEST(ColourText, RgbRecords) {
    using RGBm::RGB;
    const RGB<double> v{0.5, 1, 0};
    EXPECT_EQ(showAt(0, v), "RGB {channelRed = 0.5, channelGreen = 1.0, channelBlue = 0.0}");
    EXPECT_EQ(showAt(11, v), "(RGB {channelRed = 0.5, channelGreen = 1.0, channelBlue = 0.0})");
    // A record field stands after an equals sign, so a negative value has no parentheses here,
    // unlike a channel of rgb.
    EXPECT_EQ(showAt(0, RGB<double>{-1, 0, 0}), "RGB {channelRed = -1.0, channelGreen = 0.0, channelBlue = 0.0}");
    EXPECT_EQ(qz::read<RGB<double>>(qz::show(v)), v);
    // Reading is more lenient than showing: at 11 the shown form is bracketed, yet the bare record
    // is still read. It is refused from 12.
    EXPECT_EQ(qz::readsPrec<RGB<int>>(11, U"RGB {channelRed = 1, channelGreen = 2, channelBlue = 3}").size(), 1u);
    EXPECT_TRUE(qz::readsPrec<RGB<int>>(12, U"RGB {channelRed = 1, channelGreen = 2, channelBlue = 3}").empty());
    // The fields must come in declaration order; red and green exchanged do not parse.
    EXPECT_TRUE(qz::reads<RGB<int>>(U"RGB {channelGreen = 2, channelRed = 1, channelBlue = 3}").empty());
    EXPECT_EQ(qz::read<RGB<int>>(U"RGB {channelRed = -1, channelGreen = 2, channelBlue = 3}"), (RGB<int>{-1, 2, 3}));
    EXPECT_EQ(RGBm::fmap([](int x) { return x + 1; }, RGB<int>{1, 2, 3}), (RGB<int>{2, 3, 4}));
    EXPECT_EQ(RGBm::pure(7), (RGB<int>{7, 7, 7}));
    EXPECT_EQ(RGBm::liftA2([](int x, int y) { return x + y; }, RGB<int>{1, 2, 3}, RGB<int>{10, 20, 30}), (RGB<int>{11, 22, 33}));
    // The triple is spread over three arguments, and curryRGB does the reverse, packing three
    // arguments into one triple.
    EXPECT_EQ(RGBm::uncurryRGB([](int, int g, int) { return g; }, RGB<int>{1, 2, 3}), 2);
    EXPECT_EQ(RGBm::curryRGB([](const RGB<int>& c) { return c.channelBlue; }, 1, 2, 3), 3);
}

TEST(ColourText, Chromaticities) {
    EXPECT_EQ(showAt(0, Chromaticity<double>{0.3, 0.4}), "mkChromaticity 0.3 0.4");
    EXPECT_EQ(showAt(11, Chromaticity<double>{0.3, 0.4}), "(mkChromaticity 0.3 0.4)");
    EXPECT_EQ(showAt(0, Chromaticity<double>{-0.1, 0.4}), "mkChromaticity (-0.1) 0.4");
    auto r = qz::reads<Chromaticity<double>>(U"mkChromaticity 0.3 0.4");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].second.empty());
    // Surrounding brackets are accepted at low precedence too, where they are not needed.
    EXPECT_EQ(qz::readsPrec<Chromaticity<double>>(0, U"(mkChromaticity 0.3 0.4)").size(), 1u);
    EXPECT_EQ(qz::readsPrec<Chromaticity<double>>(11, U"(mkChromaticity 0.3 0.4)").size(), 1u);
    EXPECT_TRUE(qz::readsPrec<Chromaticity<double>>(11, U"mkChromaticity 0.3 0.4").empty());
    // The reader knows the text form's name, mkChromaticity, and not the function Chroma that this
    // program calls.
    EXPECT_TRUE(qz::reads<Chromaticity<double>>(U"Chroma 0.3 0.4").empty());
    EXPECT_TRUE(qz::reads<Chromaticity<double>>(U"mkChromaticity 0.3").empty());
    EXPECT_FALSE(Chromaticity<double>({0.3, 0.4}) == Chromaticity<double>({0.3, 0.5}));
    EXPECT_TRUE(Chromaticity<double>({0.3, 0.4}) != Chromaticity<double>({0.3, 0.5}));
}

TEST(ColourText, Gamuts) {
    const RGB::RGBGamut& g = SRGB::Linear::sRGBGamut();
    // Rationals are shown in lowest terms, so 0.64 appears as 16 % 25, and as arguments they are
    // bracketed.
    const std::string want =
        "mkRGBGamut (RGB {channelRed = mkChromaticity (16 % 25) (33 % 100), channelGreen = mkChromaticity (3 % 10) "
        "(3 % 5), channelBlue = mkChromaticity (3 % 20) (3 % 50)}) (mkChromaticity (31271 % 100000) (16451 % 50000))";
    EXPECT_EQ(showAt(0, g), want);
    EXPECT_EQ(showAt(11, g), "(" + want + ")");
    qz::String s;
    qz::showsPrec(0, g, s);
    EXPECT_EQ(qz::read<RGB::RGBGamut>(s), g);
    EXPECT_TRUE(qz::readsPrec<RGB::RGBGamut>(11, s).empty());
    EXPECT_EQ(qz::readsPrec<RGB::RGBGamut>(11, U"(" + s + U")").size(), 1u);
    EXPECT_EQ(qz::readsPrec<RGB::RGBGamut>(10, s).size(), 1u);
    // Rationals compare by value: 2/4 and 1/2 make equal gamuts, while both differ from the
    // original white point x of 31271/100000.
    RGB::RGBGamut h = g;
    h.whitePoint.x = q(2, 4);
    RGB::RGBGamut k = g;
    k.whitePoint.x = q(1, 2);
    EXPECT_EQ(h, k);
    EXPECT_FALSE(h == g);
}


TEST(ColourText, RgbTables) {
    using RGBm::RGB;
    const RGB<int> v{1, 2, 3};
    EXPECT_EQ(qz::fmap([](int x) { return x * 2; }, v), (RGB<int>{2, 4, 6}));
    // The functor supplies only the shape: each channel is overwritten with 9.
    EXPECT_EQ(qz::FunctorInstance<RGBm::RGBF>::replace(9, v), (RGB<int>{9, 9, 9}));
    EXPECT_EQ(qz::pure<RGBm::RGBF>(7), (RGB<int>{7, 7, 7}));
    const RGB<std::function<int(int)>> fs{[](int x) { return x + 1; }, [](int x) { return x * 10; }, [](int) { return 0; }};
    // Each function meets the value in its own channel: 1 + 1, 2·10 and the constant 0.
    EXPECT_EQ(qz::ApplicativeInstance<RGBm::RGBF>::ap(fs, v), (RGB<int>{2, 20, 0}));
    // Both arguments have the same three-channel shape, so then_ simply yields the second's values
    // and before the first's.
    EXPECT_EQ(qz::ApplicativeInstance<RGBm::RGBF>::then_(v, RGB<int>{4, 5, 6}), (RGB<int>{4, 5, 6}));
    EXPECT_EQ(qz::ApplicativeInstance<RGBm::RGBF>::before(v, RGB<int>{4, 5, 6}), v);
    // The tables come with the triple's own header, and the tag is recovered from the value.
    static_assert(qz::Applicative<RGBm::RGBF> && std::same_as<qz::TagOf<RGB<int>>, RGBm::RGBF>);
    // The operands keep their order: 1 − 3, 2 − 2 and 3 − 1.
    EXPECT_EQ(qz::liftA2([](int x, int y) { return x - y; }, v, RGB<int>{3, 2, 1}), (RGB<int>{-2, 0, 2}));
    std::vector<int> seen;
    // The recorded calls fix the order of evaluation as red, green, blue, which matters for a
    // function with side effects.
    qz::fmap([&](int x) { seen.push_back(x); return x; }, v);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    static_assert(Internal::ColourOps<Colour<double>> && Internal::ColourOps<AlphaColour<double>>);
    // Darkening multiplies the channels by the factor, so white at 0.5 becomes 0.5 in all three.
    EXPECT_EQ(Internal::ColourOpsInstance<Colour<double>>::darken(0.5, rgb(1, 1, 1)), rgb(0.5, 0.5, 0.5));
}

} // namespace text_test_cpp
