// The safe storable-array module: arrays the library allocates, lent to foreign code.
#include "Data/Array/Base.hpp"
#include "Data/Array/Storable/Safe.hpp"
#include "Foreign/Storable.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace storable_safe_test_cpp {

using qz::Int;
using qz::Int32;
namespace Base = qz::Data::Array::Base;
namespace Safe = qz::Data::Array::Storable::Safe;

// An array of its own, lent out by address and read back through the checked operations.
TEST(StorableSafe, AllocatedArraysLentToForeignCode) {
    auto a = Base::newArray<Safe::StorableArray<Int, Int32>>({1, 4}, 3);
    EXPECT_EQ(Base::getNumElements(a), 4);
    Safe::withStorableArray(a, [](Int32* p) {
        const Int32 raw[4] = {10, 20, 30, 40};
        std::memcpy(p, raw, sizeof raw);
    });
    Safe::touchStorableArray(a);
    EXPECT_EQ(Base::getElems(a), (std::vector<Int32>{10, 20, 30, 40}));
    Base::writeArray(a, 4, 44);
    EXPECT_EQ(Base::readArray(a, 4), 44);
    EXPECT_EQ(qz_test::errorOf([&] { Base::readArray(a, 5); }), "Ix{Int}.index: Index (5) out of range ((1,4))");
}

} // namespace storable_safe_test_cpp
