// The class module's header brings the co-Kleisli arrows and their tables.
#include "Control/Comonad.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace module_header_test_cpp {

namespace CC = qz::Control::Comonad;
using qz::Int;

TEST(ComonadModule, BringsCokleisliArrows) {
    const CC::Cokleisli<qz::MaybeF, Int, Int> orZero{[](const std::optional<Int>& m) { return m.value_or(0) + 1; }};
    EXPECT_EQ(orZero.runCokleisli(std::optional<Int>(4)), 5);
    EXPECT_EQ(orZero.runCokleisli(std::nullopt), 1);
    const auto twice = qz::fmap([](Int x) { return x * 2; }, orZero);
    EXPECT_EQ(twice.runCokleisli(std::optional<Int>(4)), 10);
}

} // namespace module_header_test_cpp
