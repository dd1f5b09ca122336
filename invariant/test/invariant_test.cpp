// The invariant classes: building blocks, generic mapping and the two wrappers.
#include "Data/Functor/Invariant.hpp"

#include <gtest/gtest.h>

namespace invariant_test_cpp {

namespace I = qz::Data::Functor::Invariant;

TEST(Invariant, Compiles) {
    auto x = I::invmap([](const int& a) { return a + 1; }, [](const int& b) { return b - 1; }, std::optional<int>(3));
    EXPECT_EQ(x, std::optional<int>(4));
}

} // namespace invariant_test_cpp
