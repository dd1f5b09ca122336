// Each module header brings every class table of its types, whatever else a file includes
// first: Data/Colour/RGB.hpp alone gives RGB triples their Functor and Applicative tables
// (they once came only with Data/Colour/RGB/Functor.hpp).
#include "Data/Colour/RGB.hpp"

#include <gtest/gtest.h>

namespace instances_alone_test_cpp {

namespace CR = qz::Data::Colour::RGB;

static_assert(qz::Applicative<CR::RGBF>);

TEST(InstancesAlone, RgbMapsThroughItsTable) {
    const auto c = qz::fmap([](double x) { return x * 2; }, CR::RGB<double>{0.25, 0.5, 1.0});
    EXPECT_EQ(c.channelGreen, 1.0);
}

} // namespace instances_alone_test_cpp
