// Affine combinations of several points through the class table: the weights summed from the
// left starting at zero, the base term first, the scaled terms accumulated from the left.
// Values whose floating sums depend on the grouping show the order.
#include "Data/Colour.hpp"
#include "Data/Colour/CIE.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace affine_order_test_cpp {

using namespace qz::Data::Colour;
using C = Colour<double>;
using AC = AlphaColour<double>;
using Ch = CIE::Chromaticity::Chromaticity<double>;

const std::vector<double> ws{0.1, 0.2, 0.3};
// ((0 + 0.1) + 0.2) + 0.3 is 0.6000000000000001, not the 0.6 of nesting to the right.
const double W = ((0.0 + ws[0]) + ws[1]) + ws[2];

// ((t0 + t1) + t2) + t3 for one component: base value b, point values p.
double combo(double b, const std::vector<double>& p) {
    double acc = (1 - W) * b;
    for (std::size_t i = 0; i < p.size(); ++i) acc = acc + ws[i] * p[i];
    return acc;
}

TEST(ColourAffineOrder, SeveralPointsFoldFromTheLeft) {
    ASSERT_NE(W, 0.1 + (0.2 + 0.3));
    const std::vector<double> reds{1e16, -1e16, 3.0}, greens{0.7, 0.9, 0.11};
    ASSERT_NE(combo(5.0, reds), (1 - W) * 5.0 + (ws[0] * reds[0] + (ws[1] * reds[1] + ws[2] * reds[2])));

    std::vector<std::pair<double, C>> cs;
    for (std::size_t i = 0; i < 3; ++i) cs.push_back({ws[i], Internal::RGB(reds[i], greens[i], 0.0)});
    const C c = Internal::AffineSpaceInstance<C>::affineCombo(cs, Internal::RGB(5.0, 0.3, 1.0));
    EXPECT_EQ(c.red.value, combo(5.0, reds));
    EXPECT_EQ(c.green.value, combo(0.3, greens));
    EXPECT_EQ(c.blue.value, combo(1.0, {0, 0, 0}));

    std::vector<std::pair<double, AC>> as;
    for (std::size_t i = 0; i < 3; ++i) as.push_back({ws[i], Internal::RGBA(Internal::RGB(reds[i], 0.0, 0.0), greens[i])});
    const AC a = Internal::AffineSpaceInstance<AC>::affineCombo(as, Internal::RGBA(Internal::RGB(5.0, 0.0, 0.0), 0.3));
    EXPECT_EQ(a.colour.red.value, combo(5.0, reds));
    EXPECT_EQ(a.alpha.value, combo(0.3, greens));

    std::vector<std::pair<double, Ch>> ps;
    for (std::size_t i = 0; i < 3; ++i) ps.push_back({ws[i], CIE::Chromaticity::mkChromaticity(reds[i], greens[i])});
    const Ch p = Internal::AffineSpaceInstance<Ch>::affineCombo(ps, CIE::Chromaticity::mkChromaticity(5.0, 0.3));
    EXPECT_EQ(p.x, combo(5.0, reds));
    EXPECT_EQ(p.y, combo(0.3, greens));
}

} // namespace affine_order_test_cpp
