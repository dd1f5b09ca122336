// Each module header brings every class table of its types, whatever else a file includes
// first: Data/Trevik.hpp and Data/Trevik/DNonEmpty.hpp alone give difference lists their
// functor-to-monad, fold, traversal, literal and deep-evaluation tables (they once came only
// with Data/Trevik/Classes.hpp).
#include "Data/Trevik.hpp"
#include "Data/Trevik/DNonEmpty.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace instances_alone_test_cpp {

namespace DT = qz::Data::Trevik::Internal;
namespace DN = qz::Data::Trevik::DNonEmpty::Internal;
using qz::Int;

static_assert(qz::MonadPlus<DT::TrevikF> && qz::Traversable<DT::TrevikF>);
static_assert(qz::Monad<DN::DNonEmptyF> && qz::Foldable<DN::DNonEmptyF>);
static_assert(qz::IsList<DT::Trevik<Int>> && qz::Data::String_::IsString<DT::Trevik<qz::Char>> && qz::Control::Vesk::NFData<DT::Trevik<Int>>);
static_assert(qz::IsList<DN::DNonEmpty<Int>> && qz::Control::Vesk::NFData<DN::DNonEmpty<Int>>);

TEST(InstancesAlone, TrevikFoldsThroughItsTable) {
    const auto t = DT::fromList(std::vector<Int>{1, 2, 3});
    EXPECT_EQ(qz::sum(t), 6);
    EXPECT_EQ(qz::length(qz::fmap([](Int x) { return x * 2; }, t)), 3);
}

} // namespace instances_alone_test_cpp
