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

TEST(CatchTClasses, FailureChoiceFoldsAndTraversalAsTables) {
    namespace Pure = qz::Control::Monad::Catch::Pure;
    namespace MC = qz::Control::Monad::Catch;
    using X = SomeExceptionValue;
    static_assert(MonadFail<C> && Alternative<C> && MonadPlus<C>);
    // fail: a user error with the text; empty: one with an empty description, the same value
    // every time.
    auto failed = Pure::runCatch(qz::fail<C, int>(std::string("boom")));
    ASSERT_TRUE(failed.isLeft());
    EXPECT_EQ(failed.left().fromException<IOException>()->description(), "boom");
    EXPECT_EQ(failed.left().fromException<IOException>()->type(), IOErrorType::UserError);
    auto e1 = Pure::runCatch(qz::empty<C, int>()), e2 = Pure::runCatch(qz::mzero<C, int>());
    EXPECT_EQ(e1.left().fromException<IOException>()->description(), "");
    EXPECT_EQ(e1.left().fromException<IOException>(), e2.left().fromException<IOException>());
    // Choice: empty <|> y is y; a failing x's exception is dropped; y is not run after a Right.
    struct Case {
        const char* name;
        Pure::CatchT<IdentityM, int> x, y;
        std::optional<int> want;
    } cases[] = {
        {"empty then value", qz::empty<C, int>(), C::pure(2), 2},
        {"thrown then value", MC::throwM<C, int>(userError("x")), C::pure(3), 3},
        {"value then thrown", C::pure(4), MC::throwM<C, int>(userError("y")), 4},
        {"both fail", MC::throwM<C, int>(userError("x")), MC::throwM<C, int>(userError("y")), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto o : {Pure::runCatch(qz::alt(c.x, c.y)), Pure::runCatch(qz::mplus(c.x, c.y))}) {
            if (c.want) EXPECT_EQ(o.right(), *c.want);
            else EXPECT_EQ(o.left().fromException<IOException>()->description(), "y");
        }
    }
    EXPECT_EQ(Pure::runCatch(qz::many(MC::throwM<C, int>(userError("m")))).right(), std::vector<int>{});
    EXPECT_EQ(Pure::runCatch(qz::some(MC::throwM<C, int>(userError("s")))).left().fromException<IOException>()->description(), "s");

    // Folds see the Right values of the inner container, in order.
    using CL = Pure::CatchTm<qz::Control::Monad::Trans::ListM>;
    static_assert(Foldable<CL> && Traversable<CL> && !Foldable<Pure::CatchTm<IOm>>);
    using O = Either<X, int>;
    Pure::CatchT<qz::Control::Monad::Trans::ListM, int> mixed{{O(Left<X>{toException(userError("e"))}), O(Right<int>{1}), O(Right<int>{2})}};
    EXPECT_EQ(qz::length(mixed), 2);
    EXPECT_FALSE(qz::null(mixed));
    EXPECT_EQ(qz::toList(mixed), (std::vector<int>{1, 2}));
    EXPECT_EQ(qz::foldr([](int x, std::string acc) { return std::to_string(x) + acc; }, std::string("."), mixed), "12.");
    Pure::CatchT<qz::Control::Monad::Trans::ListM, int> lefts{{O(Left<X>{toException(userError("e"))})}};
    EXPECT_TRUE(qz::null(lefts));
    try {
        (void)qz::maximum(lefts);
        ADD_FAILURE() << "maximum of no Right value";
    } catch (const ErrorCall& e) {
        EXPECT_EQ(e.message(), "maximum: empty structure");
    }
    // traverse: a Left stays in place, the Right values go through f in order.
    std::vector<int> seen;
    auto traversed = qz::traverse<MaybeM>([&seen](int x) { seen.push_back(x); return std::optional<int>(x * 10); }, mixed);
    ASSERT_TRUE(traversed.has_value());
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    ASSERT_EQ(traversed->runCatchT.size(), 3u);
    EXPECT_EQ(traversed->runCatchT[0].left().fromException<IOException>()->description(), "e");
    EXPECT_EQ(qz::toList(*traversed), (std::vector<int>{10, 20}));
    EXPECT_FALSE(qz::traverse<MaybeM>([](int x) { return x == 2 ? std::nullopt : std::optional<int>(x); }, mixed).has_value());
    // liftIO reaches the IO beneath.
    EXPECT_EQ(Pure::runCatchT(qz::Control::Monad::Trans::liftIO<Pure::CatchTm<IOm>>([] { return 6; }))().right(), 6);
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
