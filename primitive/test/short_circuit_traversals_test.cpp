// Traversals of boxed, small and primitive arrays in an applicative that binds at once (Maybe,
// Either): the first element without a result ends the traversal, and the function is not
// applied to the elements after it (their combination would never look at them).
#include "Data/Primitive/Array.hpp"
#include "Data/Primitive/PrimArray.hpp"
#include "Data/Primitive/SmallArray.hpp"
#include "qz/IsList.hpp"
#include "qz/Tag.hpp"
#include "qz/Traversable.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace short_circuit_traversals_test_cpp {

using namespace qz;
namespace P = qz::Data::Primitive::PrimArray;
using E = Either<std::string, Int>;
using EitherTag = Partial<EitherF, std::string>;

// Gives nothing at 3 and must not be asked past it.
struct Stopper {
    // Points to the test's own vector, so a copy of this function object still records into the
    // same list. The vector has to outlive the traversal.
    std::vector<Int>* asked;
    // Records the element before deciding, so the list also shows the one that ended the
    // traversal. 1 gives 10, 2 gives 20, 3 gives nothing, and 4 throws, which makes a traversal
    // that goes on too far fail loudly.
    std::optional<Int> operator()(Int x) const {
        asked->push_back(x);
        if (x > 3) throw std::runtime_error("asked past the element without a result");
        return x == 3 ? std::nullopt : std::optional<Int>(x * 10);
    }
};

template <class Arr>
class BoxedShortCircuit : public ::testing::Test {};
using Arrays = ::testing::Types<qz::Data::Primitive::Array::Array<Int>, qz::Data::Primitive::SmallArray::SmallArray<Int>>;
// Runs the typed test below once for the boxed array and once for the small one.
TYPED_TEST_SUITE(BoxedShortCircuit, Arrays);

TYPED_TEST(BoxedShortCircuit, TheFirstMissingResultEndsTheTraversal) {
    const TypeParam xs = IsListInstance<TypeParam>::fromList({1, 2, 3, 4, 5});
    std::vector<Int> asked;
    EXPECT_FALSE(qz::traverse(Stopper{&asked}, xs));
    EXPECT_EQ(asked, (std::vector<Int>{1, 2, 3}));
    asked.clear();
    // The same traversal with the monad named by the caller instead of taken from the function's
    // result. The list was cleared first, since Stopper only appends.
    EXPECT_FALSE(qz::traverse<MaybeM>(Stopper{&asked}, xs));
    EXPECT_EQ(asked, (std::vector<Int>{1, 2, 3}));
    asked.clear();
    // The Either counterpart stops one element earlier: 1 gives Right, 2 gives Left "two", and 3
    // would throw.
    auto checked = [&asked](Int x) -> E {
        asked.push_back(x);
        if (x > 2) throw std::runtime_error("asked past the first failure");
        return x == 2 ? E(Left<std::string>{"two"}) : E(Right<Int>{x});
    };
    const auto failed = qz::mapM(checked, xs);
    // Stops the test here if the result is a Right, as left() is read next.
    ASSERT_TRUE(failed.isLeft());
    EXPECT_EQ(failed.left(), "two");
    EXPECT_EQ(asked, (std::vector<Int>{1, 2}));
    // All present: the whole array, in order.
    const auto all = qz::traverse(Stopper{&asked}, IsListInstance<TypeParam>::fromList({1, 2}));
    // Guards the dereference of all below. With only 1 and 2 in the array Stopper never meets its
    // 3, so the results are 10 and 20.
    ASSERT_TRUE(all);
    EXPECT_EQ(IsListInstance<TypeParam>::toList(*all), (std::vector<Int>{10, 20}));
}

TEST(PrimArrayShortCircuit, ApplicativeFormsStopAtTheFirstMissingResult) {
    const auto a = P::primArrayFromList<Int>({1, 2, 3, 4, 5});
    std::vector<Int> asked;
    EXPECT_FALSE(P::traversePrimArray<MaybeF>(Stopper{&asked}, a));
    EXPECT_EQ(asked, (std::vector<Int>{1, 2, 3}));
    asked.clear();
    // The index argument is dropped, so the indexed form must ask for the same elements as the
    // plain one.
    EXPECT_FALSE(P::itraversePrimArray<MaybeM>([&](Int, Int x) { return Stopper{&asked}(x); }, a));
    EXPECT_EQ(asked, (std::vector<Int>{1, 2, 3}));
    asked.clear();
    // Indices start at 0, so i + 1 yields the elements 1, 2, 3 and the traversal ends at index 2
    // of 5.
    EXPECT_FALSE(P::generatePrimArrayA<MaybeF>(5, [&](Int i) { return Stopper{&asked}(i + 1); }));
    EXPECT_EQ(asked, (std::vector<Int>{1, 2, 3}));
    asked.clear();
    // Two layers of meaning: an empty optional ends the whole traversal, while a present false
    // would merely drop the element. Here 1 is kept and 2 ends it, so 3 is not reached.
    auto keepOdd = [&asked](Int x) -> std::optional<bool> {
        asked.push_back(x);
        if (x > 2) throw std::runtime_error("asked past the element without a result");
        return x == 2 ? std::nullopt : std::optional<bool>(x % 2 == 1);
    };
    EXPECT_FALSE(P::filterPrimArrayA<MaybeF>(keepOdd, a));
    EXPECT_EQ(asked, (std::vector<Int>{1, 2}));
    asked.clear();
    // The outer Either decides whether the traversal goes on, the inner optional whether the
    // element is kept. 1 and 3 give a Right with nothing inside and are dropped without stopping,
    // 2 gives 1.0, and 4 gives Left "four".
    auto halves = [&asked](Int x) -> Either<std::string, std::optional<Double>> {
        asked.push_back(x);
        if (x > 4) throw std::runtime_error("asked past the first failure");
        if (x == 4) return Left<std::string>{"four"};
        return Right<std::optional<Double>>{x % 2 == 0 ? std::optional<Double>(x / 2.0) : std::nullopt};
    };
    const auto failed = P::mapMaybePrimArrayA<EitherTag>(halves, a);
    ASSERT_TRUE(failed.isLeft());
    EXPECT_EQ(failed.left(), "four");
    EXPECT_EQ(asked, (std::vector<Int>{1, 2, 3, 4}));
    // Every element with a result: the kept ones in order.
    const auto kept = P::mapMaybePrimArrayA<EitherTag>(halves, P::primArrayFromList<Int>({1, 2, 3}));
    ASSERT_TRUE(kept.isRight());
    // 1 and 3 are odd and dropped, and 2 / 2.0 leaves the single 1.0.
    EXPECT_EQ(P::primArrayToList(kept.right()), (std::vector<Double>{1.0}));
}

} // namespace short_circuit_traversals_test_cpp
