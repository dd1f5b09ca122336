// Colour values, their algebra and compositing.
#include "Data/Colour.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace values_test_cpp {

using namespace qz::Data::Colour;
using colour_fixtures::errorOf;
using colour_fixtures::q;
using Rational = colour_fixtures::Rational;
using C = Colour<double>;
using AC = AlphaColour<double>;

// Channels are stored exactly as given, without clamping; tests below pass negative, huge and
// infinite ones.
C rgb(double r, double g, double b) { return Internal::RGB(r, g, b); }

TEST(ColourValues, ChannelOperations) {
    namespace Ch = qz::Data::Colour::Chan;
    using Ch::Red;
    using R = Ch::Chan<Red, double>;
    EXPECT_EQ((Ch::empty<Red, double>()), R{0});
    EXPECT_EQ((Ch::full<Red, double>()), R{1});
    EXPECT_EQ(Ch::scale(0.5, R{0.25}), R{0.125});
    EXPECT_EQ(Ch::add(R{0.25}, R{0.5}), R{0.75});
    // The first operand counts as already multiplied by its alpha, so only the lower value is
    // scaled: 0.2 + 0.75 * 0.8.
    EXPECT_EQ(Ch::over(R{0.2}, 0.25, R{0.8}), R{0.2 + (1 - 0.25) * 0.8});
    EXPECT_EQ(Ch::invert(R{0.25}), R{0.75});
    EXPECT_EQ(Ch::convert<float>(R{0.1}).value, 0.1f);
    // The sum folds from the left starting at 0. The grouping is spelled out because the
    // comparison is exact and floating-point addition is not associative.
    EXPECT_EQ(Ch::sum(std::vector<R>{R{0.1}, R{0.2}, R{0.3}}), R{((0.0 + 0.1) + 0.2) + 0.3});
    EXPECT_EQ(Ch::sum(std::vector<R>{}), R{0});
    EXPECT_TRUE((R{std::numeric_limits<double>::quiet_NaN()} != R{std::numeric_limits<double>::quiet_NaN()}));
}

TEST(ColourValues, SemigroupAndMonoid) {
    const C a = rgb(0.1, 0.2, 0.3), b = rgb(1, 2, 3), c = rgb(1e16, -1e16, 0.5);
    EXPECT_EQ(qz::append(a, b), rgb(1.1, 2.2, 3.3));
    EXPECT_EQ(qz::mconcat(std::vector<C>{}), black<double>());
    EXPECT_EQ(qz::sconcat(qz::NonEmpty<C>{a, {}}), a);
    // mconcat sums from the left starting at 0, sconcat nests to the right.
    EXPECT_EQ(qz::append(c, b).green.value, -1e16 + 2);
    // These values round differently by grouping: (0.1 + 0.2) + 0.3 gives 0.6000000000000001,
    // while 0.1 + (0.2 + 0.3) gives 0.6.
    const std::vector<C> xs = {rgb(0.1, 0, 0), rgb(0.2, 0, 0), rgb(0.3, 0, 0)};
    const C left = qz::mconcat(xs);
    const C right = qz::sconcat(qz::NonEmpty<C>{xs[0], {xs[1], xs[2]}});
    EXPECT_EQ(left.red.value, ((0.0 + 0.1) + 0.2) + 0.3);
    EXPECT_EQ(right.red.value, 0.1 + (0.2 + 0.3));
    // Without this, the two checks above could not tell a left fold from a right one.
    EXPECT_NE(left.red.value, right.red.value);
}

TEST(ColourValues, StimesDoubles) {
    const C c = rgb(0.1, 0.7, 1e-17);
    EXPECT_EQ(qz::stimes(1, c), c);
    EXPECT_EQ(qz::stimes(2, c), qz::append(c, c));
    EXPECT_EQ(qz::stimes(3, c), qz::append(qz::append(c, c), c));
    // For 5, the odd count sets c aside and doubles to c2 with 2 left; that doubles again to c4
    // with 1 left, giving c4 <> c.
    const C c2 = qz::append(c, c), c4 = qz::append(c2, c2);
    EXPECT_EQ(qz::stimes(5, c), qz::append(c4, c));
    // 6: phase one doubles to 2 (y = 3), then z = c2, x = c4, y = 1: x <> z.
    EXPECT_EQ(qz::stimes(6, c), qz::append(c4, c2));
    // Colours do have an identity, black, yet a zero count raises the error instead of returning
    // it.
    for (int n : {0, -1})
        EXPECT_EQ(errorOf([&] { qz::stimes(n, c); }), "stimes: positive multiplier expected");
    // For colours with alpha, append is over, so repeating twice composites x onto itself.
    const AC x = withOpacity(rgb(1, 0.5, 0), 0.5);
    EXPECT_EQ(qz::stimes(2, x), over(x, x));
    EXPECT_EQ(errorOf([&] { qz::stimes(0L, x); }), "stimes: positive multiplier expected");
}

TEST(ColourValues, EqualityOfPremultipliedComponents) {
    // Equality is numeric, so -0.0 matches 0.0 although the bits differ.
    const AC negZero = Internal::RGBA(rgb(-0.0, 0, 0), 0.0);
    EXPECT_EQ(transparent<double>(), negZero);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const AC withNaN = Internal::RGBA(rgb(nan, 0, 0), 1.0);
    EXPECT_FALSE(withNaN == withNaN);
    EXPECT_TRUE(withNaN != withNaN);
    EXPECT_FALSE(rgb(1, 2, 3) == rgb(1, 2, 4));
}

TEST(ColourValues, ChannelsAndConversions) {
    // With alpha 0 the reciprocal is infinity, and infinity times a zero channel is NaN.
    const C tc = colourChannel(transparent<double>());
    EXPECT_TRUE(std::isnan(tc.red.value) && std::isnan(tc.green.value) && std::isnan(tc.blue.value));
    // The reciprocal is taken once and multiplied in.
    const AC x = Internal::RGBA(rgb(0.1, 0.2, 0.3), 0.3);
    EXPECT_EQ(colourChannel(x).red.value, (1 / 0.3) * 0.1);
    EXPECT_EQ(alphaChannel(x), 0.3);
    const C c = rgb(0.1, -2.5, 1e-300);
    EXPECT_EQ(colourConvert<double>(c), c);
    // These channels are exact binary fractions, so the rationals come out exact; 0.1 would not
    // become 1/10.
    const Colour<Rational> exact = colourConvert<Rational>(rgb(0.5, 0.25, -2));
    EXPECT_EQ(exact, Internal::RGB(q(1, 2), q(1, 4), q(-2)));
    // The stored premultiplied channels and the alpha are converted separately, with no division
    // by alpha on the way.
    const AlphaColour<float> f = alphaColourConvert<float>(x);
    EXPECT_EQ(f.colour.red.value, 0.1f);
    EXPECT_EQ(f.alpha.value, 0.3f);
    EXPECT_EQ(rgbaAdd(x, x), Internal::RGBA(rgb(0.2, 0.4, 0.6), 0.6));
    // Rationals have no infinity, so the same reciprocal of zero throws here instead of yielding
    // NaN.
    EXPECT_THROW(colourChannel(transparent<Rational>()), qz::ArithException);
}

TEST(ColourValues, AffineCombinations) {
    const C p = rgb(1, 0, 0.5), z = rgb(0.2, 0.4, 1);
    // Both kinds of colour are points of the affine-space class, reached through its table.
    static_assert(Internal::AffineSpace<C> && Internal::AffineSpace<AC>);
    static_assert(!Internal::AffineSpace<double>);
    EXPECT_EQ(Internal::AffineSpaceInstance<C>::affineCombo({{0.25, p}}, z), Internal::affineCombo<double>({{0.25, p}}, z));
    EXPECT_EQ(Internal::AffineSpaceInstance<AC>::affineCombo({{0.5, opaque(p)}}, opaque(z)),
              Internal::affineCombo<double>({{0.5, opaque(p)}}, opaque(z)));
    // The last colour takes whatever weight the list leaves over, here all of it.
    EXPECT_EQ(Internal::affineCombo<double>({}, z), darken(1.0 - 0.0, z));
    // p weighs 0.25 and z the remaining 0.75, so blue is 0.75 * 1 + 0.25 * 0.5 = 0.875.
    const C m = Internal::affineCombo<double>({{0.25, p}}, z);
    EXPECT_EQ(m.green.value, 0.75 * 0.4 + 0.25 * 0.0);
    EXPECT_EQ(m.blue.value, 0.75 * 1 + 0.25 * 0.5);
    // Extrapolation is accepted.
    EXPECT_EQ(Internal::affineCombo<double>({{2.0, p}}, z).red.value, (1 - 2.0) * 0.2 + 2.0 * 1);
    const AC a = withOpacity(p, 0.5), b = opaque(z);
    // The blend factor is the weight of the first colour: 0 gives b and 1 gives a.
    EXPECT_EQ(blend(0.0, a, b), Internal::rgbaAdd(dissolve(1.0, b), dissolve(0.0, a)));
    EXPECT_EQ(blend(1.0, a, b), Internal::rgbaAdd(dissolve(0.0, b), dissolve(1.0, a)));
}

TEST(ColourValues, Compositing) {
    const C x = rgb(0.3, 0.6, 0.9);
    const C c = rgb(1, 0.5, 0.25);
    EXPECT_EQ(over(transparent<double>(), x), x);
    EXPECT_EQ(over(opaque(c), x), c);
    // An opaque top does not skip the lower colour: it is still multiplied by 1 - 1 = 0, and 0
    // times infinity is NaN.
    const C inf = over(opaque(c), rgb(std::numeric_limits<double>::infinity(), 0, 0));
    EXPECT_TRUE(std::isnan(inf.red.value));
    EXPECT_EQ(over(withOpacity(c, 0.5), black<double>()), darken(0.5, c));
    const AC h = withOpacity(c, 0.5);
    // Alpha composites like a channel: 0.5 + (1 - 0.5) * 0.5 = 0.75.
    EXPECT_EQ(over(h, h).alpha.value, 0.75);
    // Opacity is multiplied into the channels at once, so -1 * 0.0 leaves a negative zero that
    // still equals transparent.
    const AC zero = withOpacity(rgb(-1, 0.5, 2), 0.0);
    EXPECT_TRUE(std::signbit(zero.colour.red.value));
    EXPECT_EQ(zero, transparent<double>());
    EXPECT_EQ(dissolve(1.0, h), h);
    EXPECT_EQ(dissolve(0.0, h), transparent<double>());
    // darken scales only the colour and keeps alpha at 0.5, whereas dissolve scales both.
    EXPECT_EQ(darken(0.0, h), Internal::RGBA(black<double>(), 0.5));
    EXPECT_EQ(atop(h, transparent<double>()), transparent<double>());
    // The top's stored red, 1 * 0.5, is weighted by the lower alpha 1, and the lower red by 1 -
    // 0.5, giving 0.65.
    EXPECT_EQ(atop(h, opaque(x)).colour.red.value, 1.0 * 0.5 + (1 - 0.5) * 0.3);
    EXPECT_EQ(qz::mconcat(std::vector<AC>{}), transparent<double>());
    EXPECT_EQ(qz::mconcat(std::vector<AC>{h}), h);
    const AC t = withOpacity(x, 0.25);
    EXPECT_EQ(qz::mconcat(std::vector<AC>{h, t, h}), over(h, over(t, over(h, transparent<double>()))));
    EXPECT_EQ(qz::sconcat(qz::NonEmpty<AC>{h, {t, h}}), over(h, over(t, h)));
    // The right-nested mconcat rounds differently from appending from the left; the monoid's
    // table gives it to every caller, the class-generic mconcat with an explicit type too.
    const std::vector<AC> layers{withOpacity(rgb(0.1, 0, 0), 0.3), withOpacity(rgb(0.2, 0, 0), 0.7),
                                 withOpacity(rgb(0.35, 0, 0), 0.6)};
    const AC nested = over(layers[0], over(layers[1], over(layers[2], transparent<double>())));
    // If both groupings rounded alike, the checks below would prove nothing about the nesting.
    ASSERT_NE(nested, over(over(over(transparent<double>(), layers[0]), layers[1]), layers[2]));
    EXPECT_EQ(qz::mconcat(layers), nested);
    EXPECT_EQ(qz::mconcat<AC>(layers), nested);
    EXPECT_EQ(qz::MonoidInstance<AC>::mconcat(layers), nested);
}

TEST(ColourValues, QuantizeClampsThenRoundsToEven) {
    struct Case {
        double x;
        int want;
    };
    // Clamping has to come first: 255.5 would round to 256, which does not fit in a Word8. Ties go
    // to the even neighbour, so 1.5 and 2.5 both give 2, and NaN gives 0.
    const Case cases[] = {{-3, 0}, {0, 0}, {0.5, 0}, {1.5, 2}, {2.5, 2}, {254.5, 254}, {255, 255}, {255.5, 255}, {300, 255},
                          {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(quantize<qz::Word8>(c.x), c.want);
        // Every finite case is exactly representable as a float, so the narrowing creates or
        // breaks no ties.
        EXPECT_EQ(quantize<qz::Word8>(static_cast<float>(c.x)), c.want);
    }
    EXPECT_EQ(quantize<qz::Int8>(-200.0), -128);
    EXPECT_EQ(quantize<qz::Int8>(-1.5), -2);
    // Exact rationals follow the same rule: 5/2 ties down to 2, 7/2 ties up to 4, and -7/2 clamps
    // to 0.
    EXPECT_EQ(quantize<qz::Word8>(q(5, 2)), 2);
    EXPECT_EQ(quantize<qz::Word8>(q(7, 2)), 4);
    EXPECT_EQ(quantize<qz::Word8>(q(-7, 2)), 0);
    EXPECT_EQ(quantize<qz::Word16>(q(70000)), 65535);
}

} // namespace values_test_cpp
