// The pure exception transformer's tag is its own Functor, Applicative and Monad instance, and
// a MonadFix over a MonadFix.
#include "Control/Arrow.hpp"
#include "Control/Monad/Catch/Pure.hpp"
#include "Control/Monad/Fix.hpp"
#include "qz/Functor.hpp"
#include "qz/Traversable.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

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

TEST(CatchTClasses, FixedPointsThroughTheInnerMonad) {
    namespace Fix = qz::Control::Monad::Fix;
    namespace Pure = qz::Control::Monad::Catch::Pure;
    using CIO = Pure::CatchTm<IOm>;
    static_assert(Fix::MonadFix<C> && Fix::MonadFix<CIO> && !Fix::MonadFix<Pure::CatchTm<qz::Control::Monad::Trans::ListM>>);
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan::ScopedDisabler noLeakCheck; // an endless list is a cycle that is never freed
#endif
        auto ones = Pure::runCatch(Fix::mfix<C, List<int>>([](const Lazy<List<int>>& self) {
            return C::pure(List<int>::cons(1, List<int>::defer([self] { return self.force(); })));
        }));
        ASSERT_TRUE(ones.isRight());
        EXPECT_EQ(ones.right().take(4), std::vector<int>(4, 1));
    }
    // Demanding the value before the inner action has given it is a loop.
    EXPECT_THROW(Pure::runCatch(Fix::mfix<C, int>([](const Lazy<int>& self) { return C::pure(*self + 1); })), NonTermination);
    // A function that does not demand its argument raises nothing, even when it fails; the
    // argument it kept is the value of a Left, demanded later.
    std::optional<Lazy<int>> kept;
    auto failed = Pure::runCatch(Fix::mfix<C, int>([&kept](const Lazy<int>& self) {
        kept = self;
        return Control::Monad::Catch::throwM<C, int>(userError("no"));
    }));
    ASSERT_TRUE(failed.isLeft());
    EXPECT_EQ(failed.left().fromException<IOException>()->description(), "no");
    try {
        (void)kept->force();
        ADD_FAILURE() << "the value of a Left was given";
    } catch (const ErrorCall& e) {
        EXPECT_EQ(e.message(), "empty mfix argument");
        const auto frames = e.callStack().getCallStack();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].first, "error");
        EXPECT_EQ(frames[0].second.srcLocPackage, "exceptions");
        EXPECT_EQ(frames[0].second.srcLocModule, "Control.Monad.Catch.Pure");
    }
    // Over IO the inner fixed point runs f's action once per run.
    int runs = 0;
    auto io = Fix::mfix<CIO, std::pair<int, Lazy<int>>>([&runs](const Lazy<std::pair<int, Lazy<int>>>& self) {
        return CIO::lift<std::pair<int, Lazy<int>>>(IO<std::pair<int, Lazy<int>>>([&runs, self] {
            ++runs;
            return std::pair<int, Lazy<int>>(7, Lazy<int>([self] { return self.force().first * 2; }));
        }));
    });
    for (int i = 0; i < 2; ++i) {
        auto out = Pure::runCatchT(io)();
        ASSERT_TRUE(out.isRight());
        EXPECT_EQ(*out.right().second, 14);
    }
    EXPECT_EQ(runs, 2);
}

TEST(CatchTClasses, KleisliLoop) {
    using qz::Control::Arrow::Kleisli;
    namespace Pure = qz::Control::Monad::Catch::Pure;
    using In = std::pair<Int, Lazy<Int>>;
    using Fed = std::pair<Lazy<Int>, Lazy<Int>>;
    Kleisli<C, In, Fed> k{[](const In& in) {
        Lazy<Int> d = in.second;
        return C::pure(Fed(Lazy<Int>([d] { return *d + 100; }), Lazy<Int>::ready(in.first * 3)));
    }};
    auto looped = Pure::runCatch(loop(k).runKleisli(5));
    ASSERT_TRUE(looped.isRight());
    EXPECT_EQ(*looped.right(), 115);
    // A failing action fails the loop with its exception.
    Kleisli<C, In, std::pair<Int, Lazy<Int>>> failing{[](const In&) { return Control::Monad::Catch::throwM<C, std::pair<Int, Lazy<Int>>>(userError("loop")); }};
    auto failed = Pure::runCatch(loop(failing).runKleisli(1));
    ASSERT_TRUE(failed.isLeft());
    EXPECT_EQ(failed.left().fromException<IOException>()->description(), "loop");
}

} // namespace classes_test_cpp
