// The consumers and monadic transformers of streams over a million elements (forty thousand
// under a sanitizer) in monads whose binds nest one inside the other: lists, Either,
// and an eager counting monad written here; Maybe, which the loops step through, alongside.
#include "fixtures.hpp"

#include "qz/Functor.hpp"
#include "qz/Monad.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace deep_monads_test_cpp {

using namespace strevik_fixtures;
using EitherS = qz::Partial<qz::EitherF, std::string>;

// An eager monad that counts its binds; the continuation runs inside bind. Outside the unnamed
// namespace: the class tables' check of a monad tag declares a function of it.
template <class A>
struct Counted {
    A value;
    long binds = 0;
};
struct CountedM {
    template <class A>
    using apply = Counted<A>;
    template <class A>
    static Counted<std::decay_t<A>> pure(A&& x) {
        return {std::forward<A>(x), 0};
    }
    template <class A, class K>
    static auto bind(Counted<A> m, K&& k) -> std::invoke_result_t<K&, A> {
        auto r = k(std::move(m.value));
        r.binds += m.binds + 1;
        return r;
    }
};

namespace {

const Int n = qz_test::deepSize(1000000, 40000);

// The value of an action of each monad (none here fails).
template <class A>
A valueOf(const std::vector<A>& xs) {
    EXPECT_EQ(xs.size(), 1u);
    return xs.at(0);
}
template <class A>
A valueOf(const std::optional<A>& x) {
    EXPECT_TRUE(x.has_value());
    return x.value();
}
template <class A>
A valueOf(const Counted<A>& x) {
    return x.value;
}
template <class A>
A valueOf(const qz::Either<std::string, A>& x) {
    EXPECT_TRUE(x.isRight());
    return x.right();
}

// 1..n with each step an action of M.
template <class M>
auto upTo(Int count) {
    return SM::trans<M>([](auto b) { return SM::liftBox<M>(b); }, SM::enumFromStepN(Int(1), Int(1), count));
}

template <class M>
void consumersIn() {
    const Int sum = n * (n + 1) / 2;
    auto add = [](Int a, Int x) { return qz::pure<M>(a + x); };
    EXPECT_EQ(valueOf(SM::foldlM(add, Int(0), upTo<M>(n))), sum);
    EXPECT_EQ(valueOf(SM::foldl([](Int a, Int x) { return a + x; }, Int(0), upTo<M>(n))), sum);
    EXPECT_EQ(valueOf(SM::foldrM([](Int x, Int a) { return qz::pure<M>(a + x); }, Int(0), upTo<M>(n))), sum);
    EXPECT_EQ(valueOf(SM::length(upTo<M>(n))), n);
    EXPECT_EQ(valueOf(SM::toList(upTo<M>(n))).size(), std::size_t(n));

    Int seen = 0;
    valueOf(SM::mapM_([&seen](Int x) { return seen += x, qz::pure<M>(qz::Unit{}); }, upTo<M>(n)));
    EXPECT_EQ(seen, sum);
    seen = 0;
    valueOf(SM::zipWithM_([&seen](Int a, Int b) { return seen += a * b, qz::pure<M>(qz::Unit{}); }, upTo<M>(n), upTo<M>(3)));
    EXPECT_EQ(seen, 1 + 4 + 9);
    seen = 0;
    valueOf(SM::zipWithM_([&seen](Int a, Int b) { return seen += a - b, qz::pure<M>(qz::Unit{}); }, upTo<M>(n), upTo<M>(n)));
    EXPECT_EQ(seen, 0);

    // Transformers whose steps bind the caller's action, then consumed.
    auto evens = SM::filterM([](Int x) { return qz::pure<M>(x % 2 == 0); }, upTo<M>(n));
    EXPECT_EQ(valueOf(SM::length(evens)), n / 2);
    auto doubled = SM::mapM([](Int x) { return qz::pure<M>(2 * x); }, upTo<M>(n));
    EXPECT_EQ(valueOf(SM::foldl([](Int a, Int x) { return a + x; }, Int(0), doubled)), 2 * sum);
    EXPECT_EQ(valueOf(SM::length(SM::replicateM<M>(n, qz::pure<M>(Int(7))))), n);
    auto found = SM::findM([](Int x) { return qz::pure<M>(x == n); }, upTo<M>(n));
    EXPECT_EQ(valueOf(found), std::optional<Int>(n));
}

} // namespace

TEST(DeepMonads, ListMonad) { consumersIn<qz::ListF>(); }
TEST(DeepMonads, EitherMonad) { consumersIn<EitherS>(); }
TEST(DeepMonads, MaybeMonad) { consumersIn<qz::MaybeM>(); }
TEST(DeepMonads, CountingMonad) { consumersIn<CountedM>(); }

// Where each step of a fold runs: a loop calls every step from one frame, binds nested one
// inside the next from ever deeper frames.
struct Frames {
    const char* first = nullptr;
    long spread = 0;
    [[gnu::noinline]] void note() {
        const char* here = static_cast<const char*>(__builtin_frame_address(0));
        if (!first) first = here;
        spread = std::max(spread, std::labs(static_cast<long>(here - first)));
    }
};
template <class M>
long foldSpread() {
    Frames frames;
    auto add = [&frames](Int a, Int x) {
        frames.note();
        return qz::pure<M>(a + x);
    };
    EXPECT_EQ(valueOf(SM::foldlM(add, Int(0), upTo<M>(20000))), Int(20000) * 20001 / 2);
    return frames.spread;
}

// Either and the optional values' own tag bind at once, as Maybe does: the consumers step.
TEST(DeepMonads, AtOnceMonadsStepFromOneFrame) {
    EXPECT_LT(foldSpread<EitherS>(), 4096);
    EXPECT_LT(foldSpread<qz::MaybeF>(), 4096);
    EXPECT_LT(foldSpread<qz::MaybeM>(), 4096);
}

// An Either that fails at the last element ends with that failure.
TEST(DeepMonads, EitherFailsAtTheEnd) {
    auto step = [](Int a, Int x) -> qz::Either<std::string, Int> {
        if (x == n) return qz::Left<std::string>{"at " + std::to_string(x) + " after " + std::to_string(a)};
        return qz::Right<Int>{a + 1};
    };
    auto r = SM::foldlM(step, Int(0), upTo<EitherS>(n));
    ASSERT_TRUE(r.isLeft());
    EXPECT_EQ(r.left(), "at " + std::to_string(n) + " after " + std::to_string(n - 1));
}

} // namespace deep_monads_test_cpp
