// The raw compare-and-swap forms below the ticket level: the runtime's outcome code (0 when
// the swap happened) and the object held afterwards.
#include "Data/Atomics.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace raw_test_cpp {

using namespace qz;
namespace DI = qz::Data::Atomics::Internal;
namespace PA = qz::Data::Primitive::Array;

TEST(RawForms, ReferencesCompareObjectsByIdentity) {
    IORef<std::string> r(std::string("a"));
    auto seen = DI::readForCAS_u(r);
    EXPECT_EQ(*seen, "a");
    auto next = IORef<std::string>::box("b");
    auto [code, held] = DI::casMutVarTicketed(r, seen, next);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(held, next); // the very object stored
    // An equal but distinct object is not the one held.
    auto [code2, held2] = DI::casMutVarTicketed(r, IORef<std::string>::box("b"), IORef<std::string>::box("c"));
    EXPECT_EQ(code2, 1);
    EXPECT_EQ(held2, next);
    EXPECT_EQ(r.read(), "b");
    EXPECT_TRUE(DI::ptrEq(DI::readForCAS_u(r), next));
}

TEST(RawForms, ScalarArraySlots) {
    auto m = PA::newArray<Int>(2, 7);
    struct Case {
        Int old, next, code, held, after;
    };
    const Case cases[] = {{7, 8, 0, 8, 8}, {7, 9, 1, 8, 8}, {8, -1, 0, -1, -1}};
    for (const Case& c : cases) {
        auto [code, held] = DI::casArrayTicketed(m, 1, c.old, c.next);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(held, c.held);
        EXPECT_EQ(PA::readArray(m, 1), c.after);
    }
    EXPECT_EQ(PA::readArray(m, 0), 7);
}

} // namespace raw_test_cpp
