// Deep evaluation and lifting of small arrays with their module's header alone. This file
// includes nothing else and stays out of unity batches, so that no header included before it
// can bring the classes in the module's place.
#include "Data/Primitive/SmallArray.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace PA = qz::Data::Primitive::SmallArray;
namespace S = qz::Language::Lomen::Zyntax::Syntax;
namespace V = qz::Control::Vesk;

static_assert(V::NFData<PA::SmallArray<qz::Int>> && V::NFData1<PA::SmallArrayF>);
static_assert(S::Lift<PA::SmallArray<qz::Int>>);

TEST(SmallArrayAlone, EvaluatesDeeplyAndLifts) {
    const auto a = PA::smallArrayFromList<qz::Int>(std::vector<qz::Int>{1, 2, 3});
    V::rnf(a);
    EXPECT_EQ(V::force(a), a);
    const S::Exp e = S::runQ(S::lift(a));
    EXPECT_TRUE(S::runQ(S::liftTyped(a)).unType == e);
    EXPECT_FALSE(S::runQ(S::lift(PA::smallArrayFromList<qz::Int>(std::vector<qz::Int>{1, 2, 4}))) == e);
}

} // namespace
