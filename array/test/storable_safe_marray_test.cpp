// The safe storable-array module alone brings the mutable-array class for storable elements:
// the generic operations work on the arrays it allocates.
#include "Data/Array/Storable/Safe.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace storable_safe_marray_test_cpp {

using qz::Double;
using qz::Int;
using qz::Int32;
namespace AB = qz::Data::Array::Base;
namespace Safe = qz::Data::Array::Storable::Safe;

static_assert(AB::MArray<Safe::StorableArray<Int, Int32>, qz::IOm>);
static_assert(AB::MArray<Safe::StorableArray<Int, Double>, qz::IOm>);

TEST(StorableSafeMArray, GenericOperationsOnAllocatedArrays) {
    auto a = AB::newListArray<Safe::StorableArray<Int, Double>>({0, 2}, std::vector<Double>{0.25, -1.5, 8.0});
    AB::writeArray(a, 1, 3.0);
    EXPECT_EQ(AB::getElems(a), (std::vector<Double>{0.25, 3.0, 8.0}));
    auto b = AB::newArray<Safe::StorableArray<Int, Int32>>({1, 2}, 4);
    EXPECT_EQ(Safe::withStorableArray(b, [](Int32* p) { return p[0] + p[1]; }), 8);
    EXPECT_EQ(AB::readArray(b, 2), 4);
}

} // namespace storable_safe_marray_test_cpp
