// Each module header brings every class table of its types, whatever else a file includes
// first: Data/Tagged.hpp alone gives tagged values their maps, folds, monad, bifunctor, lifted
// comparisons, rendering, deep evaluation, monoid and generic description.
#include "Data/Tagged.hpp"

#include <gtest/gtest.h>

#include <string>

namespace instances_alone_test_cpp {

namespace DT = qz::Data::Tagged;
using S = DT::TaggedS<int>;
using T = DT::Tagged<int, qz::String>;

static_assert(qz::Monad<S> && qz::Traversable<S> && qz::Foldable1<S>);
static_assert(qz::Bifunctor<DT::TaggedF> && qz::Bifoldable<DT::TaggedF>);
static_assert(qz::Data::Functor::Classes::Eq1<S> && qz::Data::Functor::Classes::Show1<S> && qz::Data::Functor::Classes::Eq2<DT::TaggedF>);
static_assert(qz::Show<T> && qz::Read<T> && qz::Control::Vesk::NFData<T> && qz::Semigroup<T> && qz::Monoid<T>);
static_assert(qz::Data::Typeable::Typeable<T> && qz::Data::Data_::Data<DT::Tagged<qz::Int, qz::Int>>);

TEST(InstancesAlone, TaggedMapsAndFoldsThroughItsTables) {
    const T t{qz::String(U"ab")};
    EXPECT_EQ(qz::fmap([](const qz::String& s) { return s.size(); }, t).unTagged, 2u);
    EXPECT_EQ(qz::length(t), 1);
}

} // namespace instances_alone_test_cpp
