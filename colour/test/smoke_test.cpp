// Every module of the library in one translation unit.
#include "Data/Colour.hpp"
#include "Data/Colour/CIE.hpp"
#include "Data/Colour/Names.hpp"
#include "Data/Colour/RGBSpace/HSL.hpp"
#include "Data/Colour/RGBSpace/HSV.hpp"
#include "Data/Colour/SRGB.hpp"

#include <gtest/gtest.h>

namespace smoke_test_cpp {

TEST(ColourSmoke, Builds) {
    using namespace qz::Data::Colour;
    auto c = Names::tomato<double>();
    EXPECT_EQ(SRGB::sRGB24show(c), U"#ff6347");
}

} // namespace smoke_test_cpp
