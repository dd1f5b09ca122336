// The colour classes through their tables with only the colour values' header: the free
// functions `over`, `darken` and `affineCombo` dispatch to the instance of the argument's type,
// so code generic over the classes takes a caller's own kind of colour too; and repetition takes
// a count of any integral type, whole-number types of any size included.
#include "Data/Colour/Internal.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace class_dispatch_test_cpp {

// A caller's kind of colour: one grey level, premultiplied.
struct Grey {
    double level;
    friend bool operator==(const Grey&, const Grey&) = default;
};

} // namespace class_dispatch_test_cpp

namespace qz::Data::Colour::Internal {

template <>
struct ColourOpsInstance<class_dispatch_test_cpp::Grey> {
    using G = class_dispatch_test_cpp::Grey;
    static G over(const AlphaColour<double>& top, const G& bottom) {
        return {top.colour.green.value + (1 - top.alpha.value) * bottom.level};
    }
    static G darken(const double& s, const G& g) { return {s * g.level}; }
};
template <>
struct AffineSpaceInstance<class_dispatch_test_cpp::Grey> {
    using Scalar = double;
    using G = class_dispatch_test_cpp::Grey;
    static G affineCombo(const std::vector<std::pair<double, G>>& ws, const G& z) {
        double total = 0;
        for (const auto& w : ws) total += w.first;
        double acc = (1 - total) * z.level;
        for (const auto& [w, p] : ws) acc += w * p.level;
        return {acc};
    }
};

} // namespace qz::Data::Colour::Internal

namespace class_dispatch_test_cpp {

using namespace qz::Data::Colour::Internal;
using Integer = qz::Orvik::Num::Integer::Integer;
using Natural = qz::Orvik::Num::Natural::Natural;
using Rational = qz::Lomen::Real::Rational;
using C = Colour<double>;
using AC = AlphaColour<double>;

template <ColourOps F>
F half(const F& x) {
    return darken(0.5, x);
}
template <ColourOps F>
F underHalfWhite(const F& x) {
    return over(RGBA(RGB(0.5, 0.5, 0.5), 0.5), x);
}
template <AffineSpace P>
P quarterWay(const P& from, const P& to) {
    return affineCombo(std::vector<std::pair<double, P>>{{0.25, to}}, from);
}

TEST(ColourClassDispatch, ColourOpsReachesEveryInstance) {
    static_assert(ColourOps<Grey> && ColourOps<C> && ColourOps<AC>);
    EXPECT_EQ(half(Grey{1.0}), Grey{0.5});
    EXPECT_EQ(darken(0.25, Grey{2.0}), Grey{0.5});
    EXPECT_EQ(underHalfWhite(Grey{0.5}), Grey{0.5 + (1 - 0.5) * 0.5});
    // The colour types keep their own tables, through the same generic code.
    EXPECT_EQ(half(RGB(1.0, 0.5, 2.0)), RGB(0.5, 0.25, 1.0));
    EXPECT_EQ(half(RGBA(RGB(1.0, 0.5, 2.0), 0.75)), RGBA(RGB(0.5, 0.25, 1.0), 0.75));
    EXPECT_EQ(underHalfWhite(RGB(0.2, 0.4, 1.0)), RGB(0.5 + 0.5 * 0.2, 0.5 + 0.5 * 0.4, 0.5 + 0.5 * 1.0));
    EXPECT_EQ(underHalfWhite(RGBA(RGB(0.2, 0.4, 0.0), 0.5)), RGBA(RGB(0.5 + 0.5 * 0.2, 0.5 + 0.5 * 0.4, 0.5), 0.75));
}

TEST(ColourClassDispatch, AffineComboReachesEveryInstance) {
    static_assert(AffineSpace<Grey>);
    EXPECT_EQ(quarterWay(Grey{1.0}, Grey{3.0}), Grey{0.75 * 1.0 + 0.25 * 3.0});
    EXPECT_EQ(affineCombo(std::vector<std::pair<double, Grey>>{}, Grey{2.0}), Grey{2.0});
    EXPECT_EQ(blend(0.25, Grey{3.0}, Grey{1.0}), Grey{1.5});
    EXPECT_EQ(quarterWay(RGB(0.0, 1.0, 2.0), RGB(4.0, 1.0, 0.0)), RGB(1.0, 1.0, 1.5));
    EXPECT_EQ(quarterWay(RGBA(RGB(0.0, 1.0, 2.0), 1.0), RGBA(RGB(4.0, 1.0, 0.0), 0.0)), RGBA(RGB(1.0, 1.0, 1.5), 0.75));
}

TEST(ColourClassDispatch, RepetitionTakesWholeNumberCounts) {
    const C c = RGB(0.1, 0.7, 1e-17);
    EXPECT_EQ(qz::stimes(Integer::IS(3), c), qz::append(qz::append(c, c), c));
    EXPECT_EQ(qz::stimes(Integer::IS(1), c), c);
    EXPECT_EQ(qz::stimes(qz::Orvik::Num::Natural::naturalFromWord(3), c), qz::stimes(3, c));
    const AC x = RGBA(RGB(0.5, 0.25, 0.0), 0.5);
    EXPECT_EQ(qz::stimes(qz::Orvik::Num::Natural::naturalFromWord(2), x), over(x, x));
    EXPECT_EQ(qz::stimes(Integer::IS(3), x), over(over(x, x), x));
    // A count beyond the machine words is taken whole: 2^64 + 1 copies, not the one copy that
    // 2^64 + 1 cut to 64 bits would give.
    const Integer big = (Integer::IS(1) << 64) + Integer::IS(1);
    const Colour<Rational> one = RGB(Rational(Integer::IS(1)), Rational(Integer::IS(0)), Rational(Integer::IS(2)));
    const Colour<Rational> many = qz::stimes(big, one);
    EXPECT_EQ(many.red.value, Rational(big));
    EXPECT_EQ(many.blue.value, Rational(big * Integer::IS(2)));
}

TEST(ColourClassDispatch, RepetitionRefusesNonPositiveWholeNumbers) {
    const C c = RGB(0.1, 0.7, 0.0);
    const AC x = RGBA(c, 1.0);
    const std::string msg = "stimes: positive multiplier expected";
    for (const Integer& n : {Integer::IS(0), Integer::IS(-1), -(Integer::IS(1) << 70)}) {
        EXPECT_EQ(qz_test::errorOf([&] { qz::stimes(n, c); }), msg);
        EXPECT_EQ(qz_test::errorOf([&] { qz::stimes(n, x); }), msg);
    }
    EXPECT_EQ(qz_test::errorOf([&] { qz::stimes(qz::Orvik::Num::Natural::naturalFromWord(0), c); }), msg);
    EXPECT_EQ(qz_test::errorOf([&] { qz::stimes(qz::Orvik::Num::Natural::naturalFromWord(0), x); }), msg);
}

} // namespace class_dispatch_test_cpp
