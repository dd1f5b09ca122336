// The single-threaded transactions' module header alone brings the tables the generic
// operations take.
#include "Control/Sequential/STM.hpp"

#include <gtest/gtest.h>

namespace sequential_alone_test_cpp {
namespace {
namespace S = qz::Control::Sequential::STM;

TEST(SequentialSTMAlone, FunctorApplicativeAndMonadTables) {
    const S::STM<int> one = [] { return 1; };
    EXPECT_EQ(S::atomically(qz::fmap([](int x) { return x + 1; }, one)), 2);
    EXPECT_EQ(S::atomically(qz::before(one, qz::pure<S::STMm>(5))), 1);
    EXPECT_EQ(S::atomically(qz::then_(one, qz::pure<S::STMm>(5))), 5);
    EXPECT_EQ(S::atomically(qz::liftA2([](int a, int b) { return a * 10 + b; }, one, qz::pure<S::STMm>(2))), 12);
    EXPECT_EQ(S::atomically(qz::bind(one, [](int x) { return qz::pure<S::STMm>(x + 7); })), 8);
}

} // namespace
} // namespace sequential_alone_test_cpp
