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
    EXPECT_EQ(patternFailureOf([&] { RGBSpace::HSL::hslView(t); }), failure);
    EXPECT_EQ(patternFailureOf([&] { RGBSpace::HSV::hsvView(t); }), failure);
    EXPECT_EQ(patternFailureOf([&] { RGB::hslsv(t); }), failure);
}

TEST(ColourHueCoordinates, ADivisionByZeroFailsOnlyItsSaturation) {
    // The maximum 0 makes the HSV saturation 1 / 0; the rest is finite.
    const Triple<Rational> t{q(0), q(-1), q(0)};
    EXPECT_THROW(RGBSpace::HSV::saturation(t), qz::ArithException);
    EXPECT_THROW(RGBSpace::HSV::hsvView(t), qz::ArithException);
    EXPECT_EQ(RGBSpace::HSV::value(t), q(0));
    EXPECT_EQ(RGBSpace::HSL::lightness(t), q(-1, 2));
    EXPECT_EQ(RGBSpace::HSL::saturation(t), q(-1));
    EXPECT_EQ(RGB::hue(t), q(300));
    EXPECT_EQ(RGBSpace::HSL::hslView(t), std::make_tuple(q(300), q(-1), q(-1, 2)));
    // Channels summing to 0 make the HSL saturation 1 / 0 instead.
    const Triple<Rational> u{q(-1, 2), q(1, 2), q(0)};
    EXPECT_THROW(RGBSpace::HSL::saturation(u), qz::ArithException);
    EXPECT_EQ(RGBSpace::HSV::hsvView(u), std::make_tuple(q(150), q(2), q(1, 2)));
}

} // namespace hue_coordinates_test_cpp
