// Each module header brings every class table it defines, whatever else a file includes first:
// Data/Hashable.hpp alone hashes the runtime's, the containers' and text's types and gives
// Hashed its own tables.
#include "Data/Hashable.hpp"

#include <gtest/gtest.h>

namespace instances_alone_test_cpp {

namespace HC = qz::Data::Hashable::Class;
using qz::Int;

static_assert(HC::Hashable<HC::Hashed<Int>> && HC::Hashable1<HC::HashedF> && qz::Show<HC::Hashed<Int>>);
static_assert(qz::Control::Vesk::NFData<HC::Hashed<Int>>);
static_assert(qz::Foldable<HC::HashedF> && qz::Data::Functor::Classes::Ord1<HC::HashedF> &&
              qz::Data::Functor::Classes::Show1<HC::HashedF>);
static_assert(HC::Hashable<qz::Data::Text::Internal::Text> && HC::Hashable<qz::Data::Map::Map<Int, Int>> && HC::Hashable<qz::Orvik::Num::Integer::Integer>);
static_assert(HC::Hashable<qz::Data::Typeable::SomeTypeRep> && HC::Hashable1<qz::ListF> && HC::Hashable2<qz::EitherF>);

TEST(InstancesAlone, HashedCarriesTheValuesHash) {
    EXPECT_EQ(HC::hash(HC::hashed(Int{42})), HC::hash(Int{42}));
}

} // namespace instances_alone_test_cpp
