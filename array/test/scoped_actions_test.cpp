// A storable array's memory lent to a function that gives an action: the action runs while the
// memory is held, once, and withStorableArray gives its result.
#include "Data/Array/Storable.hpp"
#include "Foreign/Storable.hpp"
#include "qz/IO.hpp"

#include <gtest/gtest.h>

namespace scoped_actions_test_cpp {

using namespace qz;
using namespace qz::Data::Array::Base;
using namespace qz::Data::Array::Storable;

TEST(ScopedActions, WithStorableArrayRunsTheActionOnHeldMemory) {
    int runs = 0;
    // A temporary array: the call's hold is the only one while the action writes and reads.
    Int32 sum = withStorableArray(newArray<StorableArray<Int, Int32>>({0, 2}, 4), [&](Int32* p) {
        return IO<Int32>([&runs, p] {
            ++runs;
            p[1] = 10;
            return p[0] + p[1] + p[2];
        });
    });
    EXPECT_EQ(sum, 18);
    EXPECT_EQ(runs, 1);
}

} // namespace scoped_actions_test_cpp
