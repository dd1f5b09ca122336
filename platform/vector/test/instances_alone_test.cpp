// Each module header brings every class table of its types, whatever else a file includes
// first: Data/Vector.hpp alone gives boxed vectors their generic maps, folds, traversals and
// rendering, and Data/Vector/Primitive.hpp primitive vectors their rendering (they once came
// only with Data/Vector/Foldable.hpp and Data/Vector/Show.hpp).
#include "Data/Vector.hpp"
#include "Data/Vector/Primitive.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace instances_alone_test_cpp {

using V = qz::Data::Vector::Vector<std::int64_t>;
using P = qz::Data::Vector::Primitive::Vector<double>;

static_assert(qz::Traversable<qz::Data::Vector::VectorF> && qz::Show<V> && qz::Show<P>);

TEST(InstancesAlone, VectorsFoldAndRenderThroughTheirTables) {
    EXPECT_EQ(qz::sum(V::fromList({1, 2, 3})), 6);
    EXPECT_EQ(qz::show(P::fromList({1, -2.5})), U"[1.0,-2.5]");
}

} // namespace instances_alone_test_cpp
