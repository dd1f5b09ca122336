// How the folds of boxed, small and primitive arrays nest their combining steps, shown by a
// floating-point sum that rounds differently from the right and from the left:
// 1 + (1e16 + (-1e16 + 0)) is 1, ((0 + 1) + 1e16) + -1e16 is 0.
#include "Data/Primitive/Array.hpp"
#include "Data/Primitive/PrimArray.hpp"
#include "Data/Primitive/SmallArray.hpp"
#include "qz/Foldable.hpp"
#include "qz/IsList.hpp"
#include "qz/Monoid.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace fold_nesting_test_cpp {

using qz::Double;
using Sum = qz::Data::Monoid::Sum<Double>;

const std::vector<Double> values{1.0, 1e16, -1e16};

template <class Arr>
class BoxedFoldNesting : public ::testing::Test {};
using Arrays = ::testing::Types<qz::Data::Primitive::Array::Array<Double>, qz::Data::Primitive::SmallArray::SmallArray<Double>>;
TYPED_TEST_SUITE(BoxedFoldNesting, Arrays);

TYPED_TEST(BoxedFoldNesting, MonoidFoldsNestFromTheRightAndTheStrictOneFromTheLeft) {
    const TypeParam xs = qz::IsListInstance<TypeParam>::fromList(values);
    auto toSum = [](Double x) { return Sum{x}; };
    EXPECT_EQ(qz::foldMap(toSum, xs).getSum, 1.0);  // f x0 <> (f x1 <> (f x2 <> mempty))
    EXPECT_EQ(qz::foldMap_(toSum, xs).getSum, 0.0); // ((mempty <> f x0) <> f x1) <> f x2
    const auto sums = qz::fmap(toSum, xs);
    EXPECT_EQ(qz::fold(sums).getSum, 1.0);
    EXPECT_EQ(qz::sum(xs), 0.0); // the accumulator from 0, adding from index 0
    auto plus = [](Double a, Double b) { return a + b; };
    EXPECT_EQ(qz::foldr(plus, 0.0, xs), 1.0);
    EXPECT_EQ(qz::foldr_(plus, 0.0, xs), 1.0);
    EXPECT_EQ(qz::foldl(plus, 0.0, xs), 0.0);
    EXPECT_EQ(qz::foldl_(plus, 0.0, xs), 0.0);
    EXPECT_EQ(qz::foldr1(plus, xs), 1.0); // 1 + (1e16 + -1e16)
    EXPECT_EQ(qz::foldl1(plus, xs), 0.0); // (1 + 1e16) + -1e16
}

TEST(PrimArrayFoldNesting, RightFoldsFromTheLastElementLeftFoldsFromTheFirst) {
    namespace P = qz::Data::Primitive::PrimArray;
    const auto xs = P::primArrayFromList<Double>(values);
    auto plus = [](Double a, Double b) { return a + b; };
    EXPECT_EQ(P::foldrPrimArray(plus, 0.0, xs), 1.0);
    EXPECT_EQ(P::foldrPrimArray_(plus, 0.0, xs), 1.0);
    EXPECT_EQ(P::foldlPrimArray(plus, 0.0, xs), 0.0);
    EXPECT_EQ(P::foldlPrimArray_(plus, 0.0, xs), 0.0);
    EXPECT_EQ(P::foldlPrimArrayM_(plus, 0.0, xs), 0.0);
}

} // namespace fold_nesting_test_cpp
