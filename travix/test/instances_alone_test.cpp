// Each module header brings every class table it defines, whatever else a file includes first:
// Data/Functor/WithIndex.hpp alone gives the containers and the functor combinators their
// indexed maps, folds and traversals (they once came only with WithIndex.hpp).
#include "Data/Functor/WithIndex.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace instances_alone_test_cpp {

namespace WI = qz::WithIndex;
using qz::Int;
using MapK = qz::Partial<qz::Data::Map::MapF, std::string>;

static_assert(WI::FunctorWithIndex<MapK> && WI::FoldableWithIndex<MapK> && WI::TraversableWithIndex<MapK>);
static_assert(WI::TraversableWithIndex<qz::Data::IntMap::IntMapF> && WI::TraversableWithIndex<qz::Data::Sequence::SeqF>);
static_assert(WI::TraversableWithIndex<qz::Data::Tree::TreeF> && WI::TraversableWithIndex<qz::ListF>);
static_assert(WI::FunctorWithIndex<qz::Data::Functor::Compose::ComposeF<qz::ListF, qz::ListF>>);
static_assert(WI::FunctorWithIndex<qz::Data::Functor::Product::ProductF<qz::ListF, qz::ListF>>);

using ArrayI = qz::Partial<qz::Data::Array::Base::ArrayF, Int>;
static_assert(WI::FunctorWithIndex<ArrayI> && WI::FoldableWithIndex<ArrayI> && WI::TraversableWithIndex<ArrayI>);

TEST(InstancesAlone, ArraysAreIndexedByTheirOwnIndices) {
    namespace AB = qz::Data::Array::Base;
    const auto a = AB::listArray<AB::Array<Int, Int>>({3, 5}, {10, 20, 30});
    const auto b = WI::imap([](Int i, Int v) { return i * 100 + v; }, a);
    EXPECT_EQ(AB::elems(b), (std::vector<Int>{310, 420, 530}));
}

TEST(InstancesAlone, MapIsIndexedThroughTheModuleHeader) {
    const auto m = qz::Data::Map::fromList<std::string, Int>({{"y", 2}, {"x", 1}});
    const auto m2 = WI::imap([](const std::string& k, Int v) { return k + std::to_string(v); }, m);
    EXPECT_EQ(m2.find("y")->second, "y2");
}

} // namespace instances_alone_test_cpp
