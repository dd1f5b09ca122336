#include "qz/Types.hpp"

#include <gtest/gtest.h>

#include <compare>
#include <limits>
#include <utility>
#include <vector>

namespace ordering_test_cpp {

using namespace qz;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// compare on floating values: LT when x < y, EQ when x == y, otherwise GT. So a NaN on either
// side, or on both, is GT, and the two zeros are EQ.
struct FloatCase {
    double x, y;
    Ordering o;
};
constexpr FloatCase floatCases[] = {
    {1.0, 2.0, LT},   {2.0, 1.0, GT},   {1.5, 1.5, EQ},   {0.0, -0.0, EQ},   {-0.0, 0.0, EQ},
    {-inf, inf, LT},  {inf, inf, EQ},   {nan, 1.0, GT},   {1.0, nan, GT},    {nan, nan, GT},
    {-nan, 0.0, GT},  {0.0, -nan, GT},  {nan, inf, GT},   {-inf, nan, GT},   {nan, -nan, GT},
};

TEST(Ordering, CompareOfDoubleAndFloat) {
    for (const FloatCase& c : floatCases) {
        EXPECT_EQ(compare(c.x, c.y), c.o) << c.x << " vs " << c.y;
        EXPECT_EQ(compare(float(c.x), float(c.y)), c.o) << c.x << " vs " << c.y << " as float";
    }
    static_assert(compare(nan, 1.0) == GT && compare(1.0, nan) == GT && compare(0.0, -0.0) == EQ);
}

TEST(Ordering, UnorderedMapsToGreater) {
    struct Case {
        std::partial_ordering p;
        Ordering o;
    } cases[] = {
        {std::partial_ordering::less, LT},
        {std::partial_ordering::equivalent, EQ},
        {std::partial_ordering::greater, GT},
        {std::partial_ordering::unordered, GT},
    };
    for (const Case& c : cases) EXPECT_EQ(toOrdering(c.p), c.o);
    EXPECT_EQ(toOrdering(nan <=> 1.0), GT);
    EXPECT_EQ(toOrdering(std::strong_ordering::less), LT);
    EXPECT_EQ(toOrdering(std::weak_ordering::equivalent), EQ);
}

// Composite values order lexicographically by their components' compare: the first component
// that is not EQ decides, and a NaN there decides GT.
TEST(Ordering, PairsVectorsAndEitherOfDoubles) {
    using P = std::pair<double, double>;
    struct PairCase {
        P x, y;
        Ordering o;
    } pairs[] = {
        {{nan, 1.0}, {nan, 1.0}, GT}, {{nan, 1.0}, {0.0, 1.0}, GT}, {{0.0, 1.0}, {nan, 0.0}, GT},
        {{1.0, nan}, {1.0, 2.0}, GT}, {{1.0, 2.0}, {1.0, nan}, GT}, {{1.0, nan}, {2.0, nan}, LT},
        {{0.0, -0.0}, {-0.0, 0.0}, EQ}, {{-0.0, 1.0}, {0.0, 2.0}, LT},
    };
    for (const PairCase& c : pairs)
        EXPECT_EQ(compare(c.x, c.y), c.o) << "(" << c.x.first << "," << c.x.second << ") vs (" << c.y.first << ","
                                          << c.y.second << ")";
    EXPECT_EQ(compare(std::pair<Int, double>{1, nan}, std::pair<Int, double>{1, 0.0}), GT);
    EXPECT_EQ(compare(std::pair<Int, double>{0, nan}, std::pair<Int, double>{1, 0.0}), LT);

    using V = std::vector<double>;
    struct VecCase {
        V x, y;
        Ordering o;
    } vecs[] = {
        {{nan}, {1.0}, GT}, {{1.0}, {nan}, GT}, {{1.0, nan}, {1.0, nan}, GT},
        {{}, {nan}, LT},    {{-0.0}, {0.0}, EQ}, {{-0.0, nan}, {0.0}, GT},
    };
    for (const VecCase& c : vecs) EXPECT_EQ(compare(c.x, c.y), c.o);

    using E = Either<double, Int>;
    struct EitherCase {
        E x, y;
        Ordering o;
    } eithers[] = {
        {Left{nan}, Left{1.0}, GT}, {Left{1.0}, Left{nan}, GT}, {Left{nan}, Right{Int{0}}, LT},
        {Right{Int{0}}, Left{nan}, GT}, {Left{-0.0}, Left{0.0}, EQ},
    };
    for (const EitherCase& c : eithers) EXPECT_EQ(compare(c.x, c.y), c.o);
}

// The mend is in compare only: equality and the three-way operator keep IEEE answers.
TEST(Ordering, EqualityAndThreeWayUnchanged) {
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(0.0 == -0.0);
    using E = Either<double, Int>;
    EXPECT_FALSE(E(Left{nan}) == E(Left{nan}));
    EXPECT_EQ(E(Left{nan}) <=> E(Left{1.0}), std::partial_ordering::unordered);
    EXPECT_EQ((std::pair{1.0, nan} <=> std::pair{1.0, 2.0}), std::partial_ordering::unordered);
}

} // namespace ordering_test_cpp
