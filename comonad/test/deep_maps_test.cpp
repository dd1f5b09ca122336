// Maps stacked as deep as a caller likes: a store or traced value mapped a million times reads
// through every map without exhausting the C++ stack, as do co-Kleisli arrows mapped as often.
#include "Control/Comonad.hpp"
#include "Control/Comonad/Trans/Store.hpp"
#include "Control/Comonad/Trans/Traced.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace deep_maps_test_cpp {

namespace C = qz::Control::Comonad;
namespace S = qz::Control::Comonad::Trans::Store;
namespace T = qz::Control::Comonad::Trans::Traced;
using qz::Int;

constexpr Int depth = 1000000;
auto inc = [](Int x) { return x + 1; };

TEST(DeepMaps, StoreReadsThroughEveryMap) {
    auto s = S::store([](const Int& p) { return p; }, Int{5});
    for (Int i = 0; i < depth; ++i) s = qz::fmap(inc, s);
    EXPECT_EQ(C::extract(s), depth + 5);
    EXPECT_EQ(S::peek(Int{1}, s), depth + 1);
}

TEST(DeepMaps, TracedReadsThroughEveryMap) {
    using L = std::vector<Int>;
    auto t = T::traced<L>([](const L& m) { return Int(m.size()); });
    for (Int i = 0; i < depth; ++i) t = qz::fmap(inc, t);
    EXPECT_EQ(C::extract(t), depth);
    EXPECT_EQ(T::trace(L{1, 2}, t), depth + 2);
}

TEST(DeepMaps, CokleisliAppliesEveryMap) {
    C::Cokleisli<qz::MaybeF, Int, Int> k{[](const std::optional<Int>& m) { return m.value_or(0); }};
    for (Int i = 0; i < depth; ++i) k = qz::fmap(inc, k);
    EXPECT_EQ(k.runCokleisli(std::optional<Int>(3)), depth + 3);
}

} // namespace deep_maps_test_cpp
