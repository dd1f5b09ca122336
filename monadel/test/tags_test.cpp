// The lifting wrappers' tags are their own Functor, Applicative and Monad instances.
#include "Control/Monad/Accum.hpp"
#include "Control/Monad/Select.hpp"
#include "qz/Functor.hpp"
#include "qz/Traversable.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tags_test_cpp {

using namespace qz;
namespace Tr = qz::Control::Monad::Trans;
namespace Ac = qz::Control::Monad::Accum;
namespace Se = qz::Control::Monad::Select;

// fmap, liftA2 and bind are given no tag, so they have to find the wrapper's instance from the
// value itself; traverse is told it by name.
TEST(LiftingTags, ThroughTheClassFunctions) {
    using A = Tr::Accum::AccumTm<std::string, IdentityM>;
    using L = Ac::LiftingAccumM<A>;
    // Only the result is kept. The actions tested are built from pure, which adds nothing to the
    // accumulation.
    auto runA = [](auto m) { return Tr::Accum::runAccumT(m.unLiftingAccum, std::string()).runIdentity.first; };
    EXPECT_EQ(runA(fmap([](int x) { return x + 1; }, L::pure(1))), 2);
    EXPECT_EQ(runA(liftA2([](int a, int b) { return a * b; }, L::pure(6), L::pure(7))), 42);
    EXPECT_EQ(runA(traverse<L>([](int x) { return L::pure(-x); }, std::vector<int>{1, 2})), (std::vector<int>{-1, -2}));

    using S = Tr::Select::SelectTm<int, IdentityM>;
    using LS = Se::LiftingSelectM<S>;
    // The ranking handed to the runner must accept whatever m yields, so its parameter type is
    // taken from m. Its constant 0 cannot change the outcome of actions built from pure.
    auto runS = [](auto m) {
        using V = ElemOf<decltype(m)>;
        return Tr::Select::runSelectT(m.unLiftingSelect, [](V) { return IdentityM::pure(0); }).runIdentity;
    };
    EXPECT_EQ(runS(fmap([](int x) { return x * 3; }, LS::pure(5))), 15);
    EXPECT_EQ(runS(bind(LS::pure(2), [](int x) { return LS::pure(x + 40); })), 42);
}

} // namespace tags_test_cpp
