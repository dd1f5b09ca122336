// Each module header brings every class table it defines, whatever else a file includes first:
// Data/Functor/Invariant.hpp alone gives the hash map its Invariant table (it once came only
// with Data/Functor/Invariant/HashMap.hpp), beside those of transactions, arrays and tagged
// values.
#include "Data/Functor/Invariant.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace instances_alone_test_cpp {

namespace FI = qz::Data::Functor::Invariant;
namespace HM = qz::Data::HashMap::Internal;
using qz::Int;

static_assert(FI::Invariant<HM::HashMapF<Int>> && FI::Invariant<qz::STMm> && FI::Invariant<qz::ListF>);
static_assert(FI::Invariant<qz::Partial<qz::Data::Array::Base::ArrayF, Int>> && FI::Invariant<qz::Data::Tagged::TaggedS<Int>>);
// The exception handlers' and the argument-with-key pairs' tables come with it too.
static_assert(FI::Invariant<qz::Control::Monad::Catch::HandlerF<qz::IOm>>);
static_assert(FI::Invariant<qz::Partial<qz::Data::Semigroup::ArgF, Int>>);

TEST(InstancesAlone, ArgMapsItsValueAndKeepsItsKey) {
    const qz::Data::Semigroup::Arg<Int, Int> a{1, 2};
    const auto b = FI::invmap([](Int v) { return v + 1; }, [](Int v) { return v - 1; }, a);
    EXPECT_EQ(b.first, 1);
    EXPECT_EQ(b.second, 3);
}

TEST(InstancesAlone, HashMapMapsThroughTheClassHeader) {
    const auto m = HM::fromList(std::vector<std::pair<Int, Int>>{{1, 2}, {3, 4}});
    const auto n = FI::invmap([](Int v) { return v * 10; }, [](Int v) { return v / 10; }, m);
    EXPECT_EQ(HM::lookup(Int{3}, n), std::optional<Int>(40));
}

} // namespace instances_alone_test_cpp
