// Each module header brings every class table of its types, whatever else a file includes
// first: Numeric/Sum.hpp alone makes the summation states unboxed-vector elements (they once
// came only with Numeric/Sum/Vectors.hpp).
#include "Numeric/Sum.hpp"

#include <gtest/gtest.h>

namespace instances_alone_test_cpp {

namespace NS = qz::Numeric::Sum;
namespace VU = qz::Data::Vector::Unboxed;

static_assert(VU::Unbox<NS::KahanSum> && VU::Unbox<NS::KBNSum> && VU::Unbox<NS::KB2Sum>);

} // namespace instances_alone_test_cpp
