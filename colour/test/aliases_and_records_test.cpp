// The spelling aliases of the colour keywords, the chromaticity record's constructor and
// fields, the XYZ view's other name and an RGB space built from its parts.
#include "Data/Colour/CIE.hpp"
#include "Data/Colour/CIE/Chromaticity.hpp"
#include "Data/Colour/Names.hpp"
#include "Data/Colour/RGBSpace.hpp"
#include "Data/Colour/SRGB/Linear.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <tuple>

namespace aliases_and_records_test_cpp {

using namespace qz::Data::Colour;
using colour_fixtures::q;
using colour_fixtures::Rational;
using C = Internal::Colour<double>;

TEST(ColourAliases, GreySpellingsAreTheGrayColours) {
    EXPECT_EQ(Names::darkgrey<double>(), Names::darkgray<double>());
    EXPECT_EQ(Names::dimgrey<double>(), Names::dimgray<double>());
    EXPECT_EQ(Names::lightgrey<double>(), Names::lightgray<double>());
    EXPECT_EQ(Names::slategrey<double>(), Names::slategray<double>());
    // and they are not all one colour
    EXPECT_NE(Names::darkgrey<double>(), Names::lightgrey<double>());
}

TEST(ColourChromaticity, ConstructorAndFields) {
    namespace CH = CIE::Chromaticity;
    auto c = CH::mkChromaticity(q(3, 10), q(3, 5));
    EXPECT_EQ(CH::chromaX(c), q(3, 10));
    EXPECT_EQ(CH::chromaY(c), q(3, 5));
    EXPECT_EQ(CH::chromaZ(c), q(1, 10));
    EXPECT_EQ(c, CH::Chroma(q(3, 10), q(3, 5)));
}

TEST(ColourCIE, ToCIEXYZIsTheXYZView) {
    auto c = Internal::RGB(q(1, 2), q(1, 4), q(1));
    auto xyz = CIE::toCIEXYZ(c);
    EXPECT_EQ(xyz, CIE::cieXYZView(c));
    EXPECT_EQ(std::get<1>(xyz), CIE::luminance(c));
    // and the XYZ constructor takes it back exactly
    EXPECT_EQ(CIE::cieXYZ(std::get<0>(xyz), std::get<1>(xyz), std::get<2>(xyz)), c);
}

TEST(ColourRGBSpace, SpaceBuiltFromGamutAndTransfer) {
    // With a linear transfer function the sRGB gamut is the reference space itself.
    auto lin = RGBSpace::mkRGBSpace(SRGB::Linear::sRGBGamut(), RGBSpace::linearTransferFunction<Rational>());
    auto c = RGBSpace::rgbUsingSpace(lin, q(1, 3), q(1, 5), q(1, 7));
    EXPECT_EQ(c, Internal::RGB(q(1, 3), q(1, 5), q(1, 7)));

    // A squaring transfer function: the encoded values are the squares of the linear ones.
    RGBSpace::TransferFunction<Rational> sq{[](const Rational& x) { return x * x; },
                                            [](const Rational& x) { return x; }, q(2)};
    auto s = RGBSpace::mkRGBSpace(SRGB::Linear::sRGBGamut(), sq);
    EXPECT_EQ(s.transferFunction.transferGamma, q(2));
    auto enc = RGBSpace::toRGBUsingSpace(s, c);
    EXPECT_EQ(enc.channelRed, q(1, 9));
    EXPECT_EQ(enc.channelGreen, q(1, 25));
    EXPECT_EQ(enc.channelBlue, q(1, 49));
}

} // namespace aliases_and_records_test_cpp
