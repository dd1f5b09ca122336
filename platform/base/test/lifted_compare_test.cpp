/*
 * Checks how comparisons lifted over pairs, Either, Const, optionals and lists combine the results
 * of comparing their elements. The elements are doubles, since NaN and the two zeros show whether
 * the element's own compare is really the one consulted. compare2 finds that comparison from the
 * types, while liftCompare is given it as an argument.
 */
#include "Data/Functor/Classes.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace lifted_compare_test_cpp {

using namespace qz::Data::Functor::Classes;
using qz::Either;
using qz::Int;
using qz::Left;
using qz::MaybeF;
using qz::Ordering;
using qz::Right;
using qz::Data::Functor::Const::Const;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The lifted compares over the parameters' own compare: a NaN on either side is GT, the two
// zeros are EQ, and the first component that is not EQ decides.
TEST(LiftedCompare, Compare2OfDoubles) {
    using P = std::pair<double, double>;
    // {1.0, nan} against {2.0, nan} is LT because the first components settle it before the NaNs
    // are looked at.
    struct PairCase {
        P x, y;
        Ordering o;
    } pairs[] = {
        {{nan, 1.0}, {0.0, 1.0}, Ordering::GT}, {{0.0, 1.0}, {nan, 1.0}, Ordering::GT},
        {{nan, 1.0}, {nan, 1.0}, Ordering::GT}, {{1.0, nan}, {1.0, 0.0}, Ordering::GT},
        {{1.0, 0.0}, {1.0, nan}, Ordering::GT}, {{1.0, nan}, {2.0, nan}, Ordering::LT},
        {{0.0, -0.0}, {-0.0, 0.0}, Ordering::EQ}, {{1.0, 2.0}, {1.0, 3.0}, Ordering::LT},
    };
    for (const PairCase& c : pairs)
        EXPECT_EQ(compare2(c.x, c.y), c.o) << "(" << c.x.first << "," << c.x.second << ") vs (" << c.y.first << ","
                                           << c.y.second << ")";

    using E = Either<double, double>;
    // The side is compared before the value. Left sorts before Right, so Left{nan} against
    // Right{nan} is LT, although two NaNs on the same side give GT.
    struct EitherCase {
        E x, y;
        Ordering o;
    } eithers[] = {
        {Left{nan}, Left{1.0}, Ordering::GT},  {Left{1.0}, Left{nan}, Ordering::GT},
        {Right{nan}, Right{nan}, Ordering::GT}, {Left{nan}, Right{nan}, Ordering::LT},
        {Right{-0.0}, Right{0.0}, Ordering::EQ},
    };
    for (const EitherCase& c : eithers) EXPECT_EQ(compare2(c.x, c.y), c.o);

    using K = Const<double, Int>;
    // Only the double takes part; the Int parameter of Const holds no value to compare.
    EXPECT_EQ(compare2(K{nan}, K{1.0}), Ordering::GT);
    EXPECT_EQ(compare2(K{1.0}, K{nan}), Ordering::GT);
    EXPECT_EQ(compare2(K{-0.0}, K{0.0}), Ordering::EQ);
}

// liftCompare with the element type's own compare.
TEST(LiftedCompare, LiftCompareOfDoubles) {
    auto cmp = [](double a, double b) { return qz::compare(a, b); };
    using M = std::optional<double>;
    EXPECT_EQ(liftCompare<MaybeF>(cmp, M(nan), M(1.0)), Ordering::GT);
    EXPECT_EQ(liftCompare<MaybeF>(cmp, M(1.0), M(nan)), Ordering::GT);
    // An empty optional sorts before a filled one whatever it holds, so the NaN does not turn this
    // into GT.
    EXPECT_EQ(liftCompare<MaybeF>(cmp, M(), M(nan)), Ordering::LT);
    EXPECT_EQ(liftCompare<MaybeF>(cmp, M(-0.0), M(0.0)), Ordering::EQ);
    using V = std::vector<double>;
    // The equal first elements pass the decision on to the second, where a NaN on either side
    // gives GT.
    EXPECT_EQ(liftCompare<qz::ListF>(cmp, V{1.0, nan}, V{1.0, 5.0}), Ordering::GT);
    EXPECT_EQ(liftCompare<qz::ListF>(cmp, V{1.0, 5.0}, V{1.0, nan}), Ordering::GT);
    // The zeros are EQ and then the left list ends, so the shorter list is LT. The NaN has no
    // partner and is not compared.
    EXPECT_EQ(liftCompare<qz::ListF>(cmp, V{-0.0}, V{0.0, nan}), Ordering::LT);
}

} // namespace lifted_compare_test_cpp
