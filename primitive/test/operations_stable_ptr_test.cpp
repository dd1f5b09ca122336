// The fill entry points for stable pointers (their raw values through the address kernel) and
// the keep-alive entry point for values held directly.
#include "Data/Primitive/ByteArray.hpp"
#include "Data/Primitive/Internal/Operations.hpp"
#include "qz/StablePtr.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

namespace operations_stable_ptr_test_cpp {

using namespace qz;
namespace Ops = qz::Data::Primitive::Internal::Operations;

TEST(OperationsStablePtr, FillsStoreTheRawValueAndNothingOutsideTheRange) {
    int target = 0;
    const auto sp = castPtrToStablePtr<int>(&target);
    auto a = qz::Data::Primitive::ByteArray::newByteArray(32);
    std::memset(a.contents(), 0x5A, 32);
    Ops::setStablePtrArray(a, 1, 2, sp);
    std::array<void*, 4> got;
    std::memcpy(got.data(), a.contents(), 32);
    EXPECT_EQ(got[1], &target);
    EXPECT_EQ(got[2], &target);
    unsigned char untouched[8];
    std::memset(untouched, 0x5A, 8);
    EXPECT_EQ(std::memcmp(&got[0], untouched, 8), 0);
    EXPECT_EQ(std::memcmp(&got[3], untouched, 8), 0);

    std::array<void*, 3> raw{nullptr, nullptr, nullptr};
    Ops::setStablePtrOffAddr(raw.data(), 2, 1, sp);
    Ops::setStablePtrOffAddr(raw.data(), 0, 0, sp); // a count of 0 writes nothing
    EXPECT_EQ(raw[0], nullptr);
    EXPECT_EQ(raw[1], nullptr);
    EXPECT_EQ(raw[2], &target);
}

TEST(OperationsStablePtr, KeepAliveOfAValueHeldDirectlyYieldsTheFunctionsResult) {
    auto owned = std::make_shared<int>(41);
    std::weak_ptr<int> watch = owned;
    EXPECT_EQ(Ops::keepAliveUnliftedLifted(owned, [&watch] { return *watch.lock() + 1; }), 42);
}

} // namespace operations_stable_ptr_test_cpp
