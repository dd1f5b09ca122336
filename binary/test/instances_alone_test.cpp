// Each module header brings every class table it defines, whatever else a file includes first:
// Data/Binary/Class.hpp alone gives arrays and the run-time type representations their
// serialisation (they once came only with Data/Binary.hpp).
#include "Data/Binary/Class.hpp"

#include <gtest/gtest.h>

namespace instances_alone_test_cpp {

namespace BC = qz::Data::Binary::Class;
namespace AB = qz::Data::Array::Base;
namespace TY = qz::Data::Typeable;
using qz::Int;

static_assert(BC::Binary<AB::Array<Int, Int>> && BC::Binary<AB::UArray<Int, Int>>);
static_assert(BC::Binary<TY::SomeTypeRep> && BC::Binary<TY::TyCon> && BC::Binary<TY::TypeRep<Int>>);

TEST(InstancesAlone, ArraySerialisesThroughTheClassHeader) {
    const auto a = AB::listArray<AB::Array<Int, Int>>({0, 1}, {7, 8});
    const auto bytes = qz::Data::Binary::Put::runPut(BC::put(a));
    EXPECT_EQ(AB::elems(qz::Data::Binary::Get::runGet(BC::get<AB::Array<Int, Int>>(), bytes)), AB::elems(a));
}

} // namespace instances_alone_test_cpp
