// ComonadTrans through its own module alone: IdentityT's table lowers to the wrapped comonad.
#include "Control/Comonad/Trans/Class.hpp"

#include <gtest/gtest.h>

namespace transformer_class_test_cpp {

namespace TC = qz::Control::Comonad::Trans::Class;
namespace I = qz::Control::Monad::Trans::Identity;
using qz::Int;
using qz::NonEmpty;

static_assert(TC::ComonadTrans<TC::IdentityTT>);
static_assert(!TC::ComonadTrans<qz::NonEmptyF>);

TEST(ComonadTrans, IdentityTLowersToTheWrappedValue) {
    const I::IdentityT<qz::NonEmptyF, Int> x{NonEmpty<Int>{1, {2, 3}}};
    EXPECT_EQ(TC::lower(x), (NonEmpty<Int>{1, {2, 3}}));
    EXPECT_EQ(TC::ComonadTransInstance<TC::IdentityTT>::lower(x), x.runIdentityT);
}

} // namespace transformer_class_test_cpp
