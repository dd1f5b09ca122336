// Gamut matrices, RGB spaces, sRGB, CIE colorimetry, illuminants, HSL and HSV.
#include "Data/Colour.hpp"
#include "Data/Colour/CIE.hpp"
#include "Data/Colour/RGBSpace/HSL.hpp"
#include "Data/Colour/RGBSpace/HSV.hpp"
#include "Data/Colour/SRGB.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace spaces_test_cpp {

using namespace qz::Data::Colour;
using colour_fixtures::errorOf;
using colour_fixtures::patternFailureOf;
using colour_fixtures::q;
using Rational = colour_fixtures::Rational;
using CIE::Chromaticity::Chroma;
using CIE::Chromaticity::Chromaticity;
using C = Colour<double>;
// Inside this namespace RGB names a namespace that holds a type of the same name; the alias gives
// the triple a short name of its own.
template <class A>
using Triple = RGB::RGB<A>;

// Takes linear channel values, not values encoded by the sRGB transfer function.
C rgb(double r, double g, double b) { return SRGB::Linear::rgb(r, g, b); }

TEST(ColourGamuts, RowsSumExactlyToTheWhitePoint) {
    // With z = 1 − x − y these primaries are the X, Y and Z axes themselves, and the white point
    // has equal coordinates, so each axis is scaled by 1 and both conversions are the identity.
    const RGB::RGBGamut xyzPrimaries{{Chroma(q(1), q(0)), Chroma(q(0), q(1)), Chroma(q(0), q(0))}, Chroma(q(1, 3), q(1, 3))};
    const Matrix::Matrix<Rational> id = {{q(1), q(0), q(0)}, {q(0), q(1), q(0)}, {q(0), q(0), q(1)}};
    EXPECT_EQ(RGB::rgb2xyz(xyzPrimaries), id);
    EXPECT_EQ(RGB::xyz2rgb(xyzPrimaries), id);
    const RGB::RGBGamut adobe{{Chroma(q(64, 100), q(33, 100)), Chroma(q(21, 100), q(71, 100)), Chroma(q(15, 100), q(6, 100))},
                              CIE::Illuminant::d65<Rational>()};
    // Full red, green and blue together must give the white point at luminance 1. Each row's sum
    // is therefore one of x/y, 1 and z/y, and rational arithmetic allows an exact comparison.
    for (const RGB::RGBGamut& g : {SRGB::Linear::sRGBGamut(), adobe}) {
        const auto m = RGB::rgb2xyz(g);
        const Rational& xw = g.whitePoint.x;
        const Rational& yw = g.whitePoint.y;
        EXPECT_EQ(m[0][0] + m[0][1] + m[0][2], xw / yw);
        EXPECT_EQ(m[1][0] + m[1][1] + m[1][2], q(1));
        EXPECT_EQ(m[2][0] + m[2][1] + m[2][2], CIE::Chromaticity::chromaZ(g.whitePoint) / yw);
        EXPECT_EQ(Matrix::matrixMult(m, RGB::xyz2rgb(g)), id);
    }
    // Row 1 yields Y, so its entries are the luminance weights of red, green and blue.
    const auto y = RGB::rgb2xyz(SRGB::Linear::sRGBGamut())[1];
    EXPECT_NEAR(qz::fromRational<double>(y[0]), 0.2126368, 1e-7);
    EXPECT_NEAR(qz::fromRational<double>(y[1]), 0.7151830, 1e-7);
    // Three primaries at one point make the columns equal and the matrix singular, so inverting it
    // divides by a rational zero.
    const RGB::RGBGamut flat{{Chroma(q(1, 3), q(1, 3)), Chroma(q(1, 3), q(1, 3)), Chroma(q(1, 3), q(1, 3))}, Chroma(q(1, 3), q(1, 3))};
    EXPECT_THROW(RGB::rgb2xyz(flat), qz::ArithException);
}

TEST(ColourSpaces, LinearSrgbSpaceIsTheIdentity) {
    const auto space = RGBSpace::linearRGBSpace<double>(SRGB::Linear::sRGBGamut());
    // The space has the same gamut as the colour type's own channels, so values pass through
    // unchanged, even 1.5, which lies outside the gamut.
    const C c = RGBSpace::rgbUsingSpace(space, 0.25, -0.0, 1.5);
    EXPECT_EQ(c, rgb(0.25, 0, 1.5));
    // Equality treats −0.0 and 0.0 as the same, so the sign of green needs its own check: the
    // negative zero passed in comes out positive.
    EXPECT_FALSE(std::signbit(c.green.value));
    EXPECT_EQ(SRGB::Linear::toRGB(rgb(0.1, 0.2, 0.3)), (Triple<double>{0.1, 0.2, 0.3}));
    const auto& g = SRGB::Linear::sRGBGamut();
    // Both bounds belong to the gamut: 0 and 1 are inside, and values just beyond either are
    // outside.
    EXPECT_TRUE(RGBSpace::inGamut(g, rgb(0, 0.5, 1)));
    EXPECT_FALSE(RGBSpace::inGamut(g, rgb(-0.0001, 0.5, 1)));
    EXPECT_FALSE(RGBSpace::inGamut(g, rgb(0, 1.0000001, 1)));
    // NaN fails ordered comparisons, so it counts as outside.
    EXPECT_FALSE(RGBSpace::inGamut(g, rgb(std::numeric_limits<double>::quiet_NaN(), 0, 0)));
}

TEST(ColourSpaces, TransferFunctions) {
    using RGBSpace::powerTransferFunction;
    const auto p = powerTransferFunction(2.2);
    EXPECT_EQ(p.transfer(0.5), std::pow(0.5, 2.2));
    EXPECT_NEAR(p.transferInverse(p.transfer(0.5)), 0.5, 1e-15);
    // Composing two power curves multiplies their gammas: 2 to the power 2·3 is 64. The inverse
    // gets back to 2 only within rounding.
    const auto c = qz::append(powerTransferFunction(2.0), powerTransferFunction(3.0));
    EXPECT_EQ(c.transfer(2), 64);
    EXPECT_EQ(c.transferGamma, 6);
    EXPECT_NEAR(c.transferInverse(64), 2, 1e-12);
    // Inverting exchanges the two directions and takes the reciprocal of the gamma: 1/4 = 0.25,
    // and the fourth root of 16 is 2.
    const auto inv = RGBSpace::inverseTransferFunction(powerTransferFunction(4.0));
    EXPECT_EQ(inv.transferGamma, 0.25);
    EXPECT_EQ(inv.transfer(16), 2);
    // Repetition needs a count of at least one: zero is an error, not the identity. Three copies
    // of gamma 2 give 2·2·2 = 8.
    EXPECT_EQ(errorOf([&] { qz::stimes(0, p); }), "stimes: positive multiplier expected");
    EXPECT_EQ(qz::stimes(1, p).transferGamma, 2.2);
    EXPECT_EQ(qz::stimes(3, powerTransferFunction(2.0)).transferGamma, 8);
    // Combining no functions gives the identity curve, with gamma 1.
    const auto e = qz::mconcat(std::vector<RGBSpace::TransferFunction<double>>{});
    EXPECT_EQ(e.transfer(0.3), 0.3);
    EXPECT_EQ(e.transferGamma, 1);
    EXPECT_EQ(qz::mempty<RGBSpace::TransferFunction<double>>().transferGamma, 1);
    // mconcat nests to the right, ending with mempty: the gamma product shows the grouping,
    // whichever way the monoid's mconcat is reached.
    using TF = RGBSpace::TransferFunction<double>;
    const std::vector<TF> ts{powerTransferFunction(0.1), powerTransferFunction(0.2), powerTransferFunction(0.3)};
    const double right = 0.1 * (0.2 * (0.3 * 1.0));
    // Guards the test itself: if both groupings rounded to the same double, the equalities below
    // could not tell right nesting from left.
    ASSERT_NE(right, ((1.0 * 0.1) * 0.2) * 0.3);
    EXPECT_EQ(qz::mconcat(ts).transferGamma, right);
    EXPECT_EQ(qz::mconcat<TF>(ts).transferGamma, right);
    EXPECT_EQ(qz::MonoidInstance<TF>::mconcat(ts).transferGamma, right);
}

TEST(ColourSrgb, TransferFunction) {
    using SRGB::invTransferFunction;
    using SRGB::transferFunction;
    EXPECT_EQ(transferFunction(1.0), 1.0);
    EXPECT_EQ(invTransferFunction(1.0), 1.0);
    // The threshold itself still belongs to the linear segment, so the result is a plain product.
    // The next double up takes the power branch, and the two pieces meet there within 1e-7.
    EXPECT_EQ(transferFunction(0.0031308), 12.92 * 0.0031308);
    EXPECT_EQ(transferFunction(0.0031308), 0.040449936);
    EXPECT_NEAR(transferFunction(std::nextafter(0.0031308, 1.0)), 0.0404499, 1e-7);
    // The inverse has its own threshold, 0.04045, which also falls on the linear side.
    EXPECT_EQ(invTransferFunction(0.04045), 0.04045 / 12.92);
    EXPECT_EQ(transferFunction(0.0), 0.0);
    // Negative input stays on the linear segment: −0.01·12.92 = −0.1292. The power branch would
    // give NaN for a negative base.
    EXPECT_EQ(transferFunction(-0.01), -0.1292);
    EXPECT_EQ(invTransferFunction(-1.0), -1 / 12.92);
    EXPECT_EQ(transferFunction(0.5), 1.055 * std::pow(0.5, 1 / 2.4) - 0.055);
    EXPECT_EQ(invTransferFunction(0.5), std::pow((0.5 + 0.055) / 1.055, 2.4));
    // The stored gamma is 1/2.2, a single figure for the whole curve, and differs from the
    // exponent 1/2.4 used in the power segment.
    EXPECT_EQ(SRGB::sRGBSpace<double>().transferFunction.transferGamma, 0.45454545454545453);
    EXPECT_EQ(SRGB::sRGBSpace<double>().gamut, SRGB::Linear::sRGBGamut());
}

TEST(ColourSrgb, EveryByteRoundTrips) {
    // Green gets 255 − v, which never equals v because 255 is odd, so a mix-up of green with red
    // or blue would show for any byte.
    for (int v = 0; v < 256; ++v) {
        const auto b = static_cast<qz::Word8>(v);
        const auto t = SRGB::toSRGB24(SRGB::sRGB24<double>(b, static_cast<qz::Word8>(255 - v), b));
        ASSERT_EQ(t, (Triple<qz::Word8>{b, static_cast<qz::Word8>(255 - v), b})) << v;
        // Single precision has to survive the round trip too. All three channels hold the same
        // byte here, so checking red is enough.
        const auto f = SRGB::toSRGB24(SRGB::sRGB24<float>(b, b, b));
        ASSERT_EQ(f.channelRed, b) << v;
    }
    // Channels outside the range are clamped to the byte's bounds and do not wrap: 1.5 gives 255
    // and −0.5 gives 0.
    EXPECT_EQ(SRGB::toSRGB24(rgb(1.5, -0.5, 0.5)).channelRed, 255);
    EXPECT_EQ(SRGB::toSRGB24(rgb(1.5, -0.5, 0.5)).channelGreen, 0);
    const auto c = rgb(0.2, 0.4, 0.9);
    // The generic path through an RGB space and the direct sRGB conversion must agree to the last
    // bit.
    const auto viaSpace = RGBSpace::toRGBUsingSpace(SRGB::sRGBSpace<double>(), c);
    EXPECT_EQ(viaSpace, SRGB::toSRGB(c));
    // The scale follows the integer type: a channel of 1 maps to its largest value, here 65535.
    const Triple<qz::Word16> full{65535, 0, 65535};
    EXPECT_EQ(SRGB::toSRGBBounded<qz::Word16>(rgb(1, 0, 1)), full);
    EXPECT_EQ((SRGB::sRGBBounded<double, qz::Word16>(65535, 0, 65535)), rgb(1, 0, 1));
    // A signed type's negative value is a negative fraction, which takes the linear segment.
    EXPECT_EQ((SRGB::sRGBBounded<double, qz::Int8>(-127, 0, 127)).red.value, (-127.0 / 127) / 12.92);
    // The linear segment turns −1 into −12.92, and −12.92·127 is about −1641, which is clamped to
    // the type's minimum of −128. The lower bound is thus not the mirror image of the upper.
    EXPECT_EQ(SRGB::toSRGBBounded<qz::Int8>(rgb(-1, 0, 1)), (Triple<qz::Int8>{-128, 0, 127}));
}

TEST(ColourSrgb, HexadecimalForm) {
    EXPECT_EQ(SRGB::sRGB24show(SRGB::sRGB24<double>(255, 128, 0)), U"#ff8000");
    // Each channel takes two lower-case digits, zero-padded: 15 becomes 0f.
    EXPECT_EQ(SRGB::sRGB24show(SRGB::sRGB24<double>(15, 16, 171)), U"#0f10ab");
    EXPECT_EQ(SRGB::sRGB24show(black<double>()), U"#000000");
    const C orange = SRGB::sRGB24<double>(255, 128, 0);
    // Reading takes digits of either case, even mixed, and the leading # may be left out.
    for (std::u32string_view t : {U"#FF8000", U"#ff8000", U"ff8000", U"Ff8000"}) {
        auto r = SRGB::sRGB24reads<double>(t);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].first, orange);
        EXPECT_TRUE(r[0].second.empty());
        EXPECT_EQ(SRGB::sRGB24read<double>(t), orange);
    }
    auto r = SRGB::sRGB24reads<double>(U"#ff8000zz");
    ASSERT_EQ(r.size(), 1u);
    // The six digits are consumed and what follows is handed back; sRGB24read, by contrast,
    // rejects the same text further down because it needs the whole input.
    EXPECT_EQ(r[0].second, U"zz");
    // Five digits are too few, and spaces or a sign are not accepted in place of a digit. Leading
    // space is not skipped either.
    for (std::u32string_view bad : {U"", U"#", U"#ff800", U"#f f800", U"#gg8000", U" #ff8000", U"#-f8000"}) {
        SCOPED_TRACE(colour_fixtures::utf8(std::u32string(bad)));
        EXPECT_TRUE(SRGB::sRGB24reads<double>(bad).empty());
        EXPECT_EQ(errorOf([&] { SRGB::sRGB24read<double>(bad); }), "Data.Colour.SRGB.sRGB24read: no parse");
    }
    EXPECT_EQ(errorOf([] { SRGB::sRGB24read<double>(U"#ff8000zz"); }), "Data.Colour.SRGB.sRGB24read: no parse");
    // The error records its call in the module.
    try {
        SRGB::sRGB24read<double>(U"#");
        ADD_FAILURE() << "no error";
    } catch (const qz::ErrorCall& e) {
        const auto frames = e.callStack().getCallStack();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].first, "error");
        EXPECT_EQ(frames[0].second.srcLocPackage, "colour");
        EXPECT_EQ(frames[0].second.srcLocModule, "Data.Colour.SRGB");
        EXPECT_EQ(frames[0].second.srcLocFile, "Data/Colour/SRGB.hpp");
    }
}

TEST(ColourCie, XyzLightnessAndLab) {
    const auto d65 = CIE::Illuminant::d65<double>();
    // Pure red picks out the first weight of the Y row, so the comparison can be exact.
    EXPECT_EQ(CIE::luminance(rgb(1, 0, 0)), qz::fromRational<double>(CIE::rgb7092xyz()[1][0]));
    EXPECT_NEAR(CIE::luminance(rgb(1, 1, 1)), 1, 1e-15);
    // White has the coordinates of the D65 point scaled to Y = 1: x/y = 0.31271/0.32902 ≈ 0.950429
    // and z/y = 0.35827/0.32902 ≈ 1.0889.
    auto [x, y, z] = CIE::cieXYZView(rgb(1, 1, 1));
    EXPECT_NEAR(x, 0.950429, 1e-6);
    EXPECT_NEAR(y, 1, 1e-15);
    EXPECT_NEAR(z, 1.088900, 1e-6);
    EXPECT_NEAR(CIE::lightness(d65, rgb(1, 1, 1)), 100, 1e-12);
    EXPECT_EQ(CIE::lightness(d65, black<double>()), 0);
    auto [l, a, b] = CIE::cieLABView(d65, rgb(1, 1, 1));
    EXPECT_NEAR(l, 100, 1e-12);
    EXPECT_NEAR(a, 0, 1e-12);
    EXPECT_NEAR(b, 0, 1e-12);
    const C white = CIE::cieLAB(d65, 100.0, 0.0, 0.0);
    EXPECT_NEAR(white.red.value, 1, 1e-12);
    EXPECT_NEAR(white.blue.value, 1, 1e-12);
    const C none = CIE::cieLAB(d65, 0.0, 0.0, 0.0);
    EXPECT_NEAR(none.red.value, 0, 1e-15);
    EXPECT_NEAR(none.blue.value, 0, 1e-15);
    // The white point's chromaticity at luminance 1 is white itself, so green comes back as 1.
    const C w = CIE::chromaColour(d65, 1.0);
    EXPECT_NEAR(w.green.value, 1, 1e-12);
    // At the threshold ratio both branches meet at 8.
    const double k = (6.0 / 29) * (6.0 / 29) * (6.0 / 29);
    EXPECT_NEAR(CIE::lightness(d65, rgb(k, k, k)), 8, 1e-9);
    // White has a and b at zero; this round trip uses values of both signs, so a lost or swapped
    // term would show.
    const C grey = CIE::cieLAB(d65, 50.0, 20.0, -30.0);
    auto [l2, a2, b2] = CIE::cieLABView(d65, grey);
    EXPECT_NEAR(l2, 50, 1e-9);
    EXPECT_NEAR(a2, 20, 1e-9);
    EXPECT_NEAR(b2, -30, 1e-9);
}

TEST(ColourCie, ChromaticitiesAndIlluminants) {
    const Chromaticity<double> p{0.3, 0.6};
    // The third coordinate is 1 − x − y, and in doubles 1 − 0.3 − 0.6 lands just below 0.1. The
    // expected value is that rounded result.
    EXPECT_EQ(CIE::Chromaticity::chromaZ(p), 0.09999999999999998);
    EXPECT_EQ(std::get<2>(CIE::Chromaticity::chromaCoords(Chromaticity<double>{0.25, 0.25})), 0.5);
    EXPECT_EQ(CIE::Chromaticity::chromaConvert<double>(Chromaticity<Rational>{q(31271, 100000), q(1)}).x, 0.31271);
    EXPECT_EQ(CIE::Illuminant::d65<Rational>(), Chroma(q(31271, 100000), q(16451, 50000)));
    EXPECT_EQ(CIE::Illuminant::d65<Rational>(), SRGB::Linear::sRGBGamut().whitePoint);
    EXPECT_EQ(CIE::Illuminant::d50<double>().y, 0.3585);
    EXPECT_EQ(CIE::Illuminant::e<double>().x, 1.0 / 3);
    EXPECT_EQ(CIE::Illuminant::e<double>().y, CIE::Illuminant::e<double>().x);
    EXPECT_EQ(CIE::Chromaticity::chromaZ(CIE::Illuminant::e<Rational>()), q(1, 3));
    EXPECT_EQ(CIE::Illuminant::f8<Rational>(), Chroma(q(34588, 100000), q(35875, 100000)));
    const Chromaticity<double> c0{0.2, 0.4}, c1{0.6, 0.2};
    // The last point takes whatever weight the list leaves over, 1 minus its sum. An empty list
    // returns the point unchanged, and a weight of 2 leaves −1, which extrapolates beyond the
    // pair.
    EXPECT_EQ(CIE::affineCombo<double>({}, c0), c0);
    const auto mid = CIE::affineCombo<double>({{0.5, c1}}, c0);
    EXPECT_EQ(mid.x, 0.5 * 0.2 + 0.5 * 0.6);
    EXPECT_EQ(CIE::affineCombo<double>({{2.0, c1}}, c0).x, -1.0 * 0.2 + 2.0 * 0.6);
    // Chromaticities are points of the affine-space class, so the class-generic blend takes them.
    static_assert(Internal::AffineSpace<Chromaticity<double>>);
    using AS = Internal::AffineSpaceInstance<Chromaticity<double>>;
    EXPECT_EQ(AS::affineCombo({{0.5, c1}}, c0), mid);
    // The weight belongs to the first point: x is 0.75·0.2 + 0.25·0.6, about 0.3.
    const Chromaticity<double> b = blend(0.25, c1, c0);
    EXPECT_EQ(b.x, (1 - 0.25) * 0.2 + 0.25 * 0.6);
    EXPECT_EQ(b.y, (1 - 0.25) * 0.4 + 0.25 * 0.2);
}

TEST(ColourHue, HslsvAndViews) {
    // Hue is in degrees; sl and l are the HSL saturation and lightness, sv and v the HSV
    // saturation and value.
    struct Case {
        double r, g, b;
        double h, sl, l, sv, v;
    };
    // Greys have no hue and report 0 for it and for both saturations. For (1, 0, 0.5) red is
    // largest, so the hue is 60·(0 − 0.5) = −30, wrapped to 330. For (1, 0.5, 0.5) the saturations
    // part: 0.5/(2 − 1.5) = 1 in HSL, 0.5/1 = 0.5 in HSV.
    const Case cases[] = {
        {1, 0, 0, 0, 1, 0.5, 1, 1},     {0, 1, 0, 120, 1, 0.5, 1, 1}, {0, 0, 1, 240, 1, 0.5, 1, 1},
        {1, 1, 0, 60, 1, 0.5, 1, 1},    {0, 1, 1, 180, 1, 0.5, 1, 1}, {1, 0, 1, 300, 1, 0.5, 1, 1},
        {1, 0, 0.5, 330, 1, 0.5, 1, 1}, {0.5, 0.5, 0.5, 0, 0, 0.5, 0, 0.5},
        {0, 0, 0, 0, 0, 0, 0, 0},       {1, 1, 1, 0, 0, 1, 0, 1}, {1, 0.5, 0.5, 0, 1, 0.75, 0.5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b);
        auto [h, sl, l, sv, v] = colour_fixtures::forced(RGB::hslsv(Triple<double>{c.r, c.g, c.b}));
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(sl, c.sl);
        EXPECT_EQ(l, c.l);
        EXPECT_EQ(sv, c.sv);
        EXPECT_EQ(v, c.v);
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN is neither above nor below the other channels, so no ordering of the three can be found
    // and the pattern on the result fails.
    EXPECT_EQ(patternFailureOf([&] { RGB::hue(Triple<double>{nan, 0.5, 0.2}); }),
              "Data/Colour/RGB:114:3-31: Non-exhaustive patterns in Just o\n");
    EXPECT_EQ(RGB::mod1(2.25), 0.25);
    // The fraction is taken against the floor, so negative input still lands in the range from 0
    // up to but not including 1: −0.25 + 1 = 0.75.
    EXPECT_EQ(RGB::mod1(-0.25), 0.75);
    EXPECT_EQ(RGB::mod1(-1.0), 0);
    EXPECT_EQ(RGB::mod1(3.0), 0);
}

TEST(ColourHue, HslAndHsvConstructors) {
    using RGBSpace::HSL::hsl;
    using RGBSpace::HSV::hsv;
    EXPECT_EQ(hsl(0.0, 1.0, 0.5), (Triple<double>{1, 0, 0}));
    EXPECT_EQ(hsl(120.0, 1.0, 0.5), (Triple<double>{0, 1, 0}));
    // Hues wrap around the circle: −120 is 240, which is blue.
    EXPECT_EQ(hsl(-120.0, 1.0, 0.5), (Triple<double>{0, 0, 1}));
    EXPECT_EQ(hsl(360.0, 1.0, 0.5), hsl(0.0, 1.0, 0.5));
    // With zero saturation the hue has no effect, and all three channels equal the lightness.
    for (double h : {0.0, 77.0, 300.0}) EXPECT_EQ(hsl(h, 0.0, 0.3), (Triple<double>{0.3, 0.3, 0.3}));
    // At 30 degrees, halfway from red to yellow, green is halfway up, which is 1/2. Rationals keep
    // the thirds of the hue computation exact, so the view returns the very same inputs.
    const auto exact = hsl(q(30), q(1), q(1, 2));
    EXPECT_EQ(exact, (Triple<Rational>{q(1), q(1, 2), q(0)}));
    EXPECT_EQ(colour_fixtures::forced(RGBSpace::HSL::hslView(exact)), std::make_tuple(q(30), q(1), q(1, 2)));
    EXPECT_EQ(hsv(0.0, 1.0, 1.0), (Triple<double>{1, 0, 0}));
    EXPECT_EQ(hsv(60.0, 1.0, 1.0), (Triple<double>{1, 1, 0}));
    EXPECT_EQ(hsv(30.0, 1.0, 1.0), (Triple<double>{1, 0.5, 0}));
    EXPECT_EQ(hsv(300.0, 1.0, 1.0), (Triple<double>{1, 0, 1}));
    EXPECT_EQ(hsv(-60.0, 1.0, 1.0), (Triple<double>{1, 0, 1}));
    // A value of zero is black whatever the hue or saturation.
    for (double h : {0.0, 130.0, -500.0}) EXPECT_EQ(hsv(h, 0.7, 0.0), (Triple<double>{0, 0, 0}));
    EXPECT_EQ(colour_fixtures::forced(RGBSpace::HSV::hsvView(Triple<double>{1, 0.5, 0.5})), std::make_tuple(0.0, 0.5, 1.0));
    EXPECT_EQ(RGBSpace::HSL::saturation(Triple<double>{1, 0.5, 0.5}), 1);
    EXPECT_EQ(RGBSpace::HSV::value(Triple<double>{0.2, 0.5, 0.4}), 0.5);
}

} // namespace spaces_test_cpp
