// The pure exception transformer's tag is its own Functor, Applicative and Monad instance.
#include "Control/Monad/Catch/Pure.hpp"
#include "qz/Functor.hpp"
#include "qz/Traversable.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace classes_test_cpp {

using namespace qz;
using C = qz::Control::Monad::Catch::Pure::CatchTm<IdentityM>;

template <class A>
A run(const qz::Control::Monad::Catch::Pure::CatchT<IdentityM, A>& m) {
    return m.runCatchT.runIdentity.right();
}

TEST(CatchTClasses, ThroughTheClassFunctions) {
    static_assert(Monad<C>);
    EXPECT_EQ(run(fmap([](int x) { return x * 2; }, C::pure(4))), 8);
    EXPECT_EQ(run(liftA2([](int a, int b) { return a - b; }, C::pure(9), C::pure(2))), 7);
    EXPECT_EQ(run(bind(C::pure(3), [](int x) { return C::pure(x + 1); })), 4);
    EXPECT_EQ(run(traverse<C>([](int x) { return C::pure(x * x); }, std::vector<int>{1, 2, 3})), (std::vector<int>{1, 4, 9}));
}

} // namespace classes_test_cpp
