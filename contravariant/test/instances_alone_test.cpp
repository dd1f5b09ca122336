// Each module header brings every class table it defines, whatever else a file includes first:
// Data/Functor/Contravariant/Divisible.hpp alone gives the consumer types, the constant
// functors and the transformers their Divisible and Decidable tables; Compose.hpp gives the
// compositions theirs.
#include "Data/Functor/Contravariant/Compose.hpp"
#include "Data/Functor/Contravariant/Divisible.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace instances_alone_test_cpp {

namespace D = qz::Data::Functor::Contravariant::Divisible;
namespace C = qz::Data::Functor::Contravariant;
namespace CC = qz::Data::Functor::Contravariant::Compose;

static_assert(D::Decidable<C::PredicateF> && D::Decidable<C::EquivalenceF> && D::Decidable<C::ComparisonF> && D::Decidable<C::OpF<qz::Unit>>);
static_assert(D::Divisible<qz::Partial<qz::Data::Functor::Const::ConstF, qz::Unit>>);
static_assert(D::Decidable<CC::ComposeFCF<qz::ListF, C::PredicateF>> && qz::Contravariant<CC::ComposeCFF<C::PredicateF, qz::ListF>>);

TEST(InstancesAlone, PredicatesDivideThroughTheirTable) {
    const C::Predicate<int> pos{[](const int& x) { return x > 0; }};
    const auto both = D::divided(pos, pos);
    EXPECT_TRUE(both.getPredicate(std::pair<int, int>{1, 2}));
    EXPECT_FALSE(both.getPredicate(std::pair<int, int>{1, -2}));
}

} // namespace instances_alone_test_cpp
