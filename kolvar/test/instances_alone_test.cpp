// Each module header brings every class table of its types: a file that includes only
// Data/HashMap/Strict.hpp or Data/HashSet.hpp reaches the generic folds, traversals, hashing,
// deep evaluation, rendering and the generic descriptions of maps and sets, whatever else it
// includes first (so no two files see one type with different instances).
#include "Data/HashMap/Strict.hpp"
#include "Data/HashSet.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace instances_alone_test_cpp {

using qz::Int;
namespace HM = qz::Data::HashMap::Internal;
namespace HS = qz::Data::HashSet::Internal;
namespace HC = qz::Data::Hashable::Class;
namespace VK = qz::Control::Vesk;
using Map = HM::HashMap<Int, Int>;
using Set = HS::HashSet<Int>;

static_assert(qz::Functor<HM::HashMapF<Int>> && qz::Foldable<HM::HashMapF<Int>> && qz::Traversable<HM::HashMapF<Int>>);
static_assert(qz::Bifoldable<HM::HashMapF2>);
static_assert(qz::Foldable<HS::HashSetF>);
static_assert(HC::Hashable<Map> && HC::Hashable1<HM::HashMapF<Int>> && HC::Hashable2<HM::HashMapF2>);
static_assert(HC::Hashable<Set> && HC::Hashable1<HS::HashSetF>);
static_assert(VK::NFData<Map> && VK::NFData1<HM::HashMapF<Int>> && VK::NFData2<HM::HashMapF2>);
static_assert(VK::NFData<Set> && VK::NFData1<HS::HashSetF>);
static_assert(qz::Show<Map> && qz::Read<Map> && qz::Show<Set> && qz::Read<Set>);
static_assert(qz::Semigroup<Map> && qz::Monoid<Map> && qz::Semigroup<Set> && qz::Monoid<Set>);
static_assert(qz::IsList<Map> && qz::IsList<Set>);
static_assert(qz::Data::Typeable::Typeable<Map> && qz::Data::Typeable::Typeable<Set>);
static_assert(qz::Data::Data_::Data<Map> && qz::Data::Data_::Data<Set>);

TEST(InstancesAlone, HashMapFoldsAndTraversesThroughItsTables) {
    const Map m = HM::fromList(std::vector<std::pair<Int, Int>>{{1, 10}, {2, 20}, {3, 30}});
    EXPECT_EQ(qz::length(m), 3);
    EXPECT_EQ(qz::foldMap([](Int v) { return std::to_string(v); }, m), HM::foldMap<std::string>([](Int v) { return std::to_string(v); }, m));
    EXPECT_EQ(qz::sum(qz::fmap([](Int v) { return v + 1; }, m)), 63);
    EXPECT_EQ(qz::bifoldMap([](Int k) { return std::to_string(k); }, [](Int) { return std::string("."); }, m).size(), 6u);
    EXPECT_EQ(HC::hash(m), HC::hash(HM::fromList(std::vector<std::pair<Int, Int>>{{3, 30}, {2, 20}, {1, 10}})));
}

TEST(InstancesAlone, HashSetFoldsThroughItsTable) {
    const Set s = HS::fromList(std::vector<Int>{5, 6, 7, 6});
    EXPECT_EQ(qz::length(s), 3);
    EXPECT_EQ(qz::foldMap([](Int v) { return std::to_string(v); }, s).size(), 3u);
    EXPECT_EQ(qz::sum(s), 18);
    EXPECT_EQ(HC::hash(s), HC::hash(HS::fromList(std::vector<Int>{7, 6, 5})));
}

} // namespace instances_alone_test_cpp
