// Each module header brings every class table of its types, whatever else a file includes
// first: Data/Map.hpp, IntMap.hpp, Set.hpp, Sequence.hpp and Tree.hpp each give their
// container its generic maps, folds and traversals (they once came only with
// Data/Containers/Foldable.hpp).
#include "Data/IntMap.hpp"
#include "Data/Map.hpp"
#include "Data/Sequence.hpp"
#include "Data/Set.hpp"
#include "Data/Tree.hpp"

#include <gtest/gtest.h>

#include <string>

namespace instances_alone_test_cpp {

using qz::Int;
namespace M = qz::Data::Map;
namespace IM = qz::Data::IntMap;
namespace Q = qz::Data::Sequence;

static_assert(qz::Traversable<qz::Partial<M::MapF, Int>> && qz::Traversable<IM::IntMapF> && qz::Traversable<Q::SeqF>);
static_assert(qz::Foldable<qz::Data::Set::SetF> && qz::Traversable<qz::Data::Tree::TreeF> && qz::Foldable1<qz::Data::Tree::TreeF>);

TEST(InstancesAlone, ContainersFoldThroughTheirTables) {
    EXPECT_EQ(qz::length(M::fromList<Int, std::string>({{3, "c"}, {1, "a"}})), 2);
    EXPECT_EQ(qz::sum(IM::fromList<Int>({{1, 10}, {2, 20}})), 30);
    EXPECT_EQ(qz::sum(qz::fmap([](Int x) { return x * 2; }, Q::fromList<Int>({3, 1, 2}))), 12);
}

} // namespace instances_alone_test_cpp
