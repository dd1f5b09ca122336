// ComonadHoist through its own module alone: IdentityT's table applies the transformation to
// the wrapped value and nothing else.
#include "Control/Comonad/Hoist/Class.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace hoist_class_test_cpp {

namespace HC = qz::Control::Comonad::Hoist::Class;
namespace I = qz::Control::Monad::Trans::Identity;
using qz::Int;
using qz::NonEmpty;
using qz::Data::Functor::Identity::Identity;

// The concept holds for a transformer's tag and fails for NonEmptyF, so the second assertion
// guards against a concept that accepts whatever it is given.
static_assert(HC::ComonadHoist<qz::Control::Comonad::Trans::Class::IdentityTT>);
static_assert(!HC::ComonadHoist<qz::NonEmptyF>);

TEST(ComonadHoist, IdentityTAppliesTheTransformationOnce) {
    const I::IdentityT<qz::NonEmptyF, Int> x{NonEmpty<Int>{1, {2, 3}}};
    EXPECT_EQ(HC::cohoist([](const auto& w) { return w; }, x).runIdentityT, x.runIdentityT);
    // The counter is captured by reference, so a copy of the lambda made inside cohoist would
    // still add to this variable. A second application would leave the result at 1 and show only
    // in this count.
    int applied = 0;
    auto toFocus = [&applied](const auto& w) {
        ++applied;
        return Identity<std::decay_t<decltype(w.head)>>{w.head};
    };
    auto h = HC::cohoist(toFocus, x);
    static_assert(std::is_same_v<decltype(h), I::IdentityT<qz::Data::Functor::Identity::IdentityF, Int>>);
    EXPECT_EQ(h.runIdentityT.runIdentity, 1);
    EXPECT_EQ(applied, 1);
}

} // namespace hoist_class_test_cpp
