// Storable vectors: one block aligned to the element, the allocation checks, slices and freezing.
#include "Data/Vector/Storable.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "qz/Exception.hpp"

namespace storable_test_cpp {

namespace S = qz::Data::Vector::Storable;
using qz::Int;

// Calls the length check alone, so huge accepted lengths can be tried without allocating anything.
std::string errorOf(Int n, Int size) {
    try {
        S::detail::checkNewLength(n, size);
    } catch (const qz::ErrorCall& e) {
        return e.message();
    }
    return "";
}

TEST(Storable, AllocationChecks) {
    // With 8-byte elements the limit is where the byte count leaves Int: 1152921504606846976 * 8
    // is 2^63, one past the maximum, while one element fewer gives 2^63 - 8 and passes. The last
    // row shows that a negative length is reported even when the size is 0.
    struct Case {
        Int n, size;
        std::string error;
    } cases[] = {
        {-1, 8, "Storable.basicUnsafeNew: negative length: -1"},
        {1152921504606846976, 8, "Storable.basicUnsafeNew: length too large: 1152921504606846976"},
        {1152921504606846975, 8, ""},
        {INT64_MAX, 0, ""}, // a size below 1 counts as 1
        {-5, 0, "Storable.basicUnsafeNew: negative length: -5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(errorOf(c.n, c.size), c.error);
    }
    EXPECT_THROW(S::MVector<std::int64_t>::basicUnsafeNew(-1), qz::ErrorCall);
}

TEST(Storable, BlocksSlicesAndFreezing) {
    auto mv = S::MVector<double>::basicUnsafeNew(4);
    for (Int i = 0; i < 4; ++i) mv.basicUnsafeWrite(i, double(i) + 0.5);
    auto v = S::Vector<double>::basicUnsafeFreeze(mv);
    EXPECT_EQ(v.toList(), (std::vector<double>{0.5, 1.5, 2.5, 3.5}));
    EXPECT_EQ(v.slice(1, 2).toList(), (std::vector<double>{1.5, 2.5}));
    // The slice starts one double, 8 bytes, into the same block, so slicing copies nothing.
    EXPECT_EQ(static_cast<const char*>(v.slice(1, 2).data()), static_cast<const char*>(v.data()) + 8);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v.data()) % alignof(double), 0u);
    // Two separate allocations compare equal, so equality goes by the elements and not by address.
    EXPECT_EQ(S::Vector<std::int16_t>::fromList({3, 4}), S::Vector<std::int16_t>::fromList({3, 4}));
    EXPECT_EQ(S::Vector<float>().size(), 0u);
    // 4 is the length, the first index out of range.
    EXPECT_THROW(v.index(4), qz::ErrorCall);
}

} // namespace storable_test_cpp

namespace storable_test_cpp {

TEST(Storable, GrowChecksTheNewLength) {
    const auto mv = S::MVector<std::int64_t>::basicUnsafeReplicate(3, 7);
    auto message = [&](Int by) {
        try {
            (void)mv.basicUnsafeGrow(by);
        } catch (const qz::ErrorCall& e) {
            return e.message();
        }
        // The lambda's return type is deduced, so this return must have the same type as the one
        // in the handler; a plain literal would not compile.
        return std::string();
    };
    // Past every machine integer: the exact sum, not a wrapped negative one.
    EXPECT_EQ(message(INT64_MAX), "Storable.basicUnsafeNew: length too large: 9223372036854775810");
    // 3 + 1152921504606846973 is 2^60 elements, the smallest count refused at 8 bytes each.
    EXPECT_EQ(message(1152921504606846973), "Storable.basicUnsafeNew: length too large: 1152921504606846976");
    EXPECT_EQ(message(-4), "Storable.basicUnsafeNew: negative length: -1");
    const auto bigger = mv.basicUnsafeGrow(2);
    EXPECT_EQ(bigger.basicLength(), 5);
    // Index 2 is the last of the old elements; the two added slots are not read.
    EXPECT_EQ(bigger.basicUnsafeRead(2), 7);
}

} // namespace storable_test_cpp
