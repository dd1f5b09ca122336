// Each module header brings every class table of its types, whatever else a file includes
// first: Data/Primitive/Array.hpp and SmallArray.hpp alone give boxed arrays their functor,
// fold, monad and lifted-comparison tables, their monoid, rendering, generic description and
// deep evaluation; PrimArray.hpp the same for unboxed arrays.
#include "Data/Primitive/Array.hpp"
#include "Data/Primitive/PrimArray.hpp"
#include "Data/Primitive/SmallArray.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace instances_alone_test_cpp {

namespace DP = qz::Data::Primitive;
using qz::Int;

static_assert(qz::Monad<DP::Array::ArrayF> && qz::Traversable<DP::Array::ArrayF> && qz::MonadPlus<DP::Array::ArrayF>);
static_assert(qz::Monad<DP::SmallArray::SmallArrayF> && qz::Traversable<DP::SmallArray::SmallArrayF>);
static_assert(qz::Control::Monad::Fix::MonadFix<DP::Array::ArrayF> && qz::Data::Functor::Classes::Eq1<DP::Array::ArrayF>);
static_assert(qz::Monoid<DP::Array::Array<Int>> && qz::Show<DP::Array::Array<Int>> && qz::IsList<DP::Array::Array<Int>>);
static_assert(qz::Data::Typeable::Typeable<DP::Array::Array<Int>> && qz::Data::Data_::Data<DP::Array::Array<Int>>);
static_assert(qz::Control::Vesk::NFData1<DP::Array::ArrayF> && qz::Control::Vesk::NFData<DP::PrimArray::PrimArray<Int>>);
static_assert(qz::Monoid<DP::PrimArray::PrimArray<Int>> && qz::Show<DP::PrimArray::PrimArray<Int>> && qz::IsList<DP::PrimArray::PrimArray<Int>>);

TEST(InstancesAlone, ArrayFoldsThroughItsTable) {
    const auto a = DP::Array::fromList<Int>(std::vector<Int>{1, 2, 3});
    EXPECT_EQ(qz::sum(a), 6);
    EXPECT_EQ(qz::length(qz::fmap([](Int x) { return x + 1; }, a)), 3);
}

} // namespace instances_alone_test_cpp
