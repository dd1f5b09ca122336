// EnvT's folds: foldMap and fold are the lower structure's own, the rest the class defaults
// over its elements; ties and signed zeros show which element and which start value win.
#include "Control/Comonad/Env.hpp"
#include "Data/Tagged.hpp"
#include "Data/Monoid.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace env_folds_test_cpp {

namespace Env = qz::Control::Comonad::Trans::Env;
using qz::Data::Tagged::Tagged;
using S = qz::Data::Monoid::Sum<double>;

TEST(EnvTFolds, FoldMapIsTheLowerStructures) {
    // Tagged's foldMap is its value's image alone; the default would append mempty and turn
    // a negative zero positive.
    using ET = Env::EnvT<std::string, qz::Data::Tagged::TaggedS<char>, double>;
    const ET x{"e", Tagged<char, double>{-0.0}};
    EXPECT_TRUE(std::signbit(qz::foldMap<S>([](double v) { return S{v}; }, x).getSum));
    using EST = Env::EnvT<std::string, qz::Data::Tagged::TaggedS<char>, S>;
    EXPECT_TRUE(std::signbit(qz::fold(EST{"e", Tagged<char, S>{S{-0.0}}}).getSum));
    // The strict fold, sum and product start from mempty, 0 and 1.
    EXPECT_FALSE(std::signbit(qz::foldMap_<S>([](double v) { return S{v}; }, x).getSum));
    EXPECT_FALSE(std::signbit(qz::sum(x)));
    EXPECT_TRUE(std::signbit(qz::product(x)));
    // Over a list, foldMap nests from the right: 1e16 + (1 + 1).
    using EL = Env::EnvT<std::string, qz::ListF, double>;
    const EL l{"e", {1e16, 1.0, 1.0}};
    EXPECT_EQ(qz::foldMap<S>([](double v) { return S{v}; }, l).getSum, 10000000000000002.0);
    EXPECT_EQ(qz::foldl_([](double a, double v) { return a + v; }, 0.0, l), 1e16);
}

TEST(EnvTFolds, TiesKeepTheEarlierElement) {
    using EL = Env::EnvT<int, qz::ListF, double>;
    struct Case {
        std::vector<double> xs;
        bool maxNegative, minNegative;
    } cases[] = {
        {{0.0, -0.0}, false, false},
        {{-0.0, 0.0}, true, true},
        {{-0.0, 1.0, 0.0}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xs.size());
        const EL x{0, c.xs};
        EXPECT_EQ(std::signbit(qz::maximum(x)), c.maxNegative);
        EXPECT_EQ(std::signbit(qz::minimum(x)), c.minNegative);
    }
    EXPECT_TRUE(qz::elem(1.0, EL{0, {3.0, 1.0}}));
    EXPECT_FALSE(qz::elem(2.0, EL{0, {3.0, 1.0}}));
}


// The lazy right fold goes through the lower structure's own: a step that does not force the
// rest ends it, over an endless list too, and the rest is not computed past that step.
TEST(EnvTFolds, LazyRightFoldStopsWhereTheStepDoes) {
    auto inf = qz::iterate<int>([](int x) { return x + 1; }, 0);
    const Env::EnvT<int, qz::LazyListF, int> li{0, inf};
    int steps = 0;
    auto upTo3 = [&steps](int a, const qz::Lazy<int>& r) {
        ++steps;
        return a >= 3 ? a : *r;
    };
    EXPECT_EQ(qz::foldr(upTo3, qz::Lazy<int>::ready(0), li), 3);
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(qz::foldr(upTo3, qz::Lazy<int>::ready(0), li), qz::foldr(upTo3, qz::Lazy<int>::ready(0), inf));
    // A finite lower structure forced to its end reaches the start value.
    const Env::EnvT<int, qz::ListF, int> fin{0, {1, 2}};
    EXPECT_EQ(qz::foldr([](int a, const qz::Lazy<int>& r) { return a + *r; }, qz::Lazy<int>::ready(10), fin), 13);
    EXPECT_EQ(qz::foldr([](int a, const qz::Lazy<int>& r) { return a + *r; }, qz::Lazy<int>::ready(10), Env::EnvT<int, qz::ListF, int>{0, {}}), 10);
    // The environment is never looked at: only the lower structure's elements are folded.
    EXPECT_EQ(qz::foldr([](int a, const qz::Lazy<int>& r) { return a * 100 + *r; }, qz::Lazy<int>::ready(0), Env::EnvT<int, qz::ListF, int>{9, {1}}), 100);
}

} // namespace env_folds_test_cpp
