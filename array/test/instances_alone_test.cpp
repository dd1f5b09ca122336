// Each module header brings every class table of its types, whatever else a file includes
// first: Data/Array/Base.hpp alone gives boxed arrays their generic maps, folds and traversals,
// beside rendering, reading, the run-time type identity and the array classes.
#include "Data/Array/Base.hpp"

#include <gtest/gtest.h>

#include <string>

namespace instances_alone_test_cpp {

namespace AB = qz::Data::Array::Base;
using qz::Int;
using F = qz::Partial<AB::ArrayF, Int>;

static_assert(qz::Functor<F> && qz::Foldable<F> && qz::Traversable<F>);
static_assert(qz::Show<AB::Array<Int, Int>> && qz::Read<AB::Array<Int, Int>> && qz::Show<AB::UArray<Int, Int>>);
static_assert(qz::Data::Typeable::Typeable<AB::UArray<Int, Int>>);
static_assert(AB::IArray<AB::UArray<Int, Int>> && AB::IArray<AB::Array<Int, Int>>);
static_assert(AB::MArray<AB::IOArray<Int, Int>, qz::IOm>);

TEST(InstancesAlone, ArrayFoldsThroughItsTable) {
    const auto a = AB::listArray<AB::Array<Int, std::string>>({3, 5}, {"x", "y", "z"});
    EXPECT_EQ(qz::length(a), 3);
    EXPECT_EQ(qz::foldMap([](const std::string& s) { return s; }, a), "xyz");
}

} // namespace instances_alone_test_cpp
