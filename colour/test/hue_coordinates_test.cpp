// Each cylindrical coordinate of a triple is computed on its own: a hue that cannot be found
// (a NaN channel) fails only where a hue is asked for, and a saturation that divides by zero
// over exact rationals fails only where that saturation is asked for.
#include "Data/Colour/RGBSpace/HSL.hpp"
#include "Data/Colour/RGBSpace/HSV.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hue_coordinates_test_cpp {

using namespace qz::Data::Colour;
using colour_fixtures::forced;
using colour_fixtures::patternFailureOf;
using colour_fixtures::q;
using Rational = colour_fixtures::Rational;
template <class A>
using Triple = RGB::RGB<A>;

TEST(ColourHueCoordinates, NaNFailsOnlyTheHue) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Triple<double> t{nan, 0.5, 0.2};
    const std::string failure = "Data/Colour/RGB:114:3-31: Non-exhaustive patterns in Just o\n";
    // The maximum is the NaN (no comparison with it holds), the minimum 0.2.
    EXPECT_TRUE(std::isnan(RGBSpace::HSL::lightness(t)));
    EXPECT_TRUE(std::isnan(RGBSpace::HSL::saturation(t)));
    EXPECT_TRUE(std::isnan(RGBSpace::HSV::saturation(t)));
    EXPECT_TRUE(std::isnan(RGBSpace::HSV::value(t)));
    EXPECT_EQ(patternFailureOf([&] { RGB::hue(t); }), failure);
    // The views and the five coordinates are had; forcing the hue is what fails.
    const auto [h, sl, l, sv, v] = RGB::hslsv(t);
    EXPECT_TRUE(std::isnan(*sl) && std::isnan(*l) && std::isnan(*sv) && std::isnan(*v));
    EXPECT_EQ(patternFailureOf([&] { (void)*h; }), failure);
    const auto hslOf = RGBSpace::HSL::hslView(t);
    const auto hsvOf = RGBSpace::HSV::hsvView(t);
    EXPECT_TRUE(std::isnan(*std::get<1>(hslOf)) && std::isnan(*std::get<2>(hslOf)));
    EXPECT_TRUE(std::isnan(*std::get<1>(hsvOf)) && std::isnan(*std::get<2>(hsvOf)));
    EXPECT_EQ(patternFailureOf([&] { (void)*std::get<0>(hslOf); }), failure);
    EXPECT_EQ(patternFailureOf([&] { (void)*std::get<0>(hsvOf); }), failure);
}

TEST(ColourHueCoordinates, AViewSharesOneComputation) {
    const auto [h, s, l] = RGBSpace::HSL::hslView(Triple<double>{1, 0, 0.5});
    EXPECT_FALSE(h.isEvaluated() || s.isEvaluated() || l.isEvaluated());
    EXPECT_EQ(*h, 330);
    EXPECT_FALSE(s.isEvaluated());
    const auto all = RGB::hslsv(Triple<double>{1, 0, 0.5});
    const auto hsl = RGBSpace::HSL::hslView(Triple<double>{1, 0, 0.5});
    EXPECT_EQ(forced(all), std::make_tuple(330.0, 1.0, 0.5, 1.0, 1.0));
    EXPECT_EQ(forced(hsl), std::make_tuple(330.0, 1.0, 0.5));
}

TEST(ColourHueCoordinates, ADivisionByZeroFailsOnlyItsSaturation) {
    // The maximum 0 makes the HSV saturation 1 / 0; the rest is finite.
    const Triple<Rational> t{q(0), q(-1), q(0)};
    EXPECT_THROW(RGBSpace::HSV::saturation(t), qz::ArithException);
    const auto hsvOf = RGBSpace::HSV::hsvView(t);
    EXPECT_THROW((void)*std::get<1>(hsvOf), qz::ArithException);
    EXPECT_EQ(*std::get<0>(hsvOf), q(300));
    EXPECT_EQ(*std::get<2>(hsvOf), q(0));
    EXPECT_EQ(RGBSpace::HSV::value(t), q(0));
    EXPECT_EQ(RGBSpace::HSL::lightness(t), q(-1, 2));
    EXPECT_EQ(RGBSpace::HSL::saturation(t), q(-1));
    EXPECT_EQ(RGB::hue(t), q(300));
    EXPECT_EQ(forced(RGBSpace::HSL::hslView(t)), std::make_tuple(q(300), q(-1), q(-1, 2)));
    // Channels summing to 0 make the HSL saturation 1 / 0 instead.
    const Triple<Rational> u{q(-1, 2), q(1, 2), q(0)};
    EXPECT_THROW(RGBSpace::HSL::saturation(u), qz::ArithException);
    EXPECT_EQ(forced(RGBSpace::HSV::hsvView(u)), std::make_tuple(q(150), q(2), q(1, 2)));
}

} // namespace hue_coordinates_test_cpp
