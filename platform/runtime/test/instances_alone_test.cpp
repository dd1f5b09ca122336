// Each module header brings every class table of its types, whatever else a file includes
// first: transactions reach their fixed point through the class alone (no library above the
// runtime needed), and proxies, Solo and WrappedMonoid their maps, folds and monoid.
#include "Control/Monad/Fix.hpp"
#include "Data/Proxy.hpp"
#include "Data/Semigroup.hpp"
#include "Data/Tuple.hpp"
#include "qz/STM.hpp"

#include <gtest/gtest.h>

#include <string>

namespace instances_alone_test_cpp {

namespace Fix = qz::Control::Monad::Fix;
namespace DP = qz::Data::Proxy;
namespace DT = qz::Data::Tuple;
namespace DS = qz::Data::Semigroup;

static_assert(Fix::MonadFix<qz::STMm>);
static_assert(qz::Functor<DP::ProxyF> && qz::Foldable<DP::ProxyF> && qz::Traversable<DP::ProxyF>);
static_assert(qz::Functor<DT::SoloF> && qz::Foldable<DT::SoloF> && qz::Traversable<DT::SoloF>);
static_assert(qz::Semigroup<DS::WrappedMonoid<std::string>> && qz::Monoid<DS::WrappedMonoid<std::string>>);

TEST(InstancesAlone, TransactionFixedPointThroughTheClass) {
    const int r = qz::atomically(Fix::mfix<qz::STMm, int>([](const qz::Lazy<int>&) { return qz::STMm::pure(41); }));
    EXPECT_EQ(r, 41);
    EXPECT_THROW(qz::atomically(Fix::mfix<qz::STMm, int>([](const qz::Lazy<int>& self) { return qz::STMm::pure(self.force() + 1); })), qz::NonTermination);
}

TEST(InstancesAlone, SoloAndWrappedMonoidThroughTheirTables) {
    EXPECT_EQ(qz::fmap([](int x) { return x * 2; }, DT::MkSolo(21)).getSolo, 42);
    EXPECT_EQ(qz::length(DT::MkSolo(std::string("x"))), 1);
    EXPECT_EQ(qz::mempty<DS::WrappedMonoid<std::string>>().unwrapMonoid, "");
}

} // namespace instances_alone_test_cpp
