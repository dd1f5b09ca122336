// Loops written for any monad, run in monads whose bind calls its continuation before it
// returns: a million rounds that each bind the next from inside the continuation, and
// traversals whose partial results the applicative holds or copies.
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/IO.hpp"
#include "qz/Monad.hpp"
#include "qz/Traversable.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace any_monad_test_cpp {

using namespace qz;
using I = std::int64_t;

// A monad tag of the test's own: a value with a count of the binds it went through.
template <class A>
struct Counted {
    A value;
    I binds = 0;
};
struct CountedM {
    template <class A>
    using apply = Counted<A>;
    template <class A>
    static Counted<std::decay_t<A>> pure(A&& x) {
        return {std::forward<A>(x), 0};
    }
    template <class A, class K>
    static auto bind(Counted<A> m, K&& k) {
        auto r = k(std::move(m.value));
        r.binds += m.binds + 1;
        return r;
    }
};

// The loop a caller writes: count down to zero, one bind per round, the next round bound
// from inside the continuation of this one.
template <class M>
App<M, I> countDown(I n, I acc) {
    if (n == 0) return qz::pure<M>(acc);
    return MonadInstance<M>::bind(qz::pure<M>(acc + 1), [n](I a) { return countDown<M>(n - 1, a); });
}

using EitherS = Partial<EitherF, std::string>;

TEST(AnyMonad, MillionNestedBindsInEveryEagerMonad) {
    const I n = qz_test::deepSize(1'000'000, 100'000);
    EXPECT_EQ(*countDown<MaybeM>(n, 0), n);
    EXPECT_EQ(*countDown<MaybeF>(n, 0), n);
    EXPECT_EQ(countDown<ListF>(n, 0), std::vector<I>{n});
    EXPECT_EQ(countDown<EitherS>(n, 0).right(), n);
    Counted<I> c = countDown<CountedM>(n, 0);
    EXPECT_EQ(c.value, n);
    EXPECT_EQ(c.binds, n);
    // The free function, where the tag is deduced from the action.
    auto viaFree = [](auto self, I k, I acc) -> std::optional<I> {
        if (k == 0) return acc;
        return qz::bind(std::optional<I>(acc + 1), [&self, k](I a) { return self(self, k - 1, a); });
    };
    EXPECT_EQ(*viaFree(viaFree, n, 0), n);
}

// liftA2 on every round of such a loop.
template <class M>
App<M, I> viaLiftA2(I n, I acc) {
    if (n == 0) return qz::pure<M>(acc);
    App<M, I> one = qz::pure<M>(I{1});
    return MonadInstance<M>::bind(ApplicativeInstance<M>::liftA2([](I a, I b) { return a + b; }, qz::pure<M>(acc), std::move(one)),
                                  [n](I a) { return viaLiftA2<M>(n - 1, a); });
}

TEST(AnyMonad, LiftA2ChainsOnEveryStep) {
    const I n = qz_test::deepSize(1'000'000, 100'000);
    EXPECT_EQ(viaLiftA2<ListF>(n, 0), std::vector<I>{n});
    EXPECT_EQ(*viaLiftA2<MaybeM>(n, 0), n);
    EXPECT_EQ(viaLiftA2<CountedM>(n, 0).value, n);
    EXPECT_EQ(viaLiftA2<EitherS>(n, 0).right(), n);
}

TEST(AnyMonad, FoldsAndTraversalsOfAMillion) {
    const I n = qz_test::deepSize(1'000'000, 100'000);
    std::vector<I> xs(static_cast<std::size_t>(n));
    for (I i = 0; i < n; ++i) xs[static_cast<std::size_t>(i)] = i;
    auto step = [](I acc, I x) { return std::vector<I>{acc + x}; };
    EXPECT_EQ(foldlM<ListF>(step, I{0}, xs), std::vector<I>{n * (n - 1) / 2});
    EXPECT_EQ(foldrM<ListF>([](I x, I acc) { return std::vector<I>{acc + x}; }, I{0}, xs), std::vector<I>{n * (n - 1) / 2});
    EXPECT_EQ(foldlM<CountedM>([](I acc, I x) { return CountedM::pure(acc + x); }, I{0}, xs).binds, n);

    // One result in the list monad, of all n elements, built in time linear in n.
    auto listed = traverse<ListF>([](I x) { return std::vector<I>{x * 2}; }, xs);
    ASSERT_EQ(listed.size(), 1u);
    ASSERT_EQ(listed[0].size(), xs.size());
    EXPECT_EQ(listed[0].back(), 2 * (n - 1));
    Counted<std::vector<I>> counted = traverse<CountedM>([](I x) { return CountedM::pure(x + 1); }, xs);
    ASSERT_EQ(counted.value.size(), xs.size());
    EXPECT_EQ(counted.value.front(), 1);
    EXPECT_EQ(counted.value.back(), n);
    auto both = mapM<ListF>([](I x) { return std::vector<I>{x}; }, std::vector<I>(xs.begin(), xs.begin() + 3));
    EXPECT_EQ(both, (std::vector<std::vector<I>>{{0, 1, 2}}));
}

TEST(AnyMonad, ThenRunsItsSecondActionWithoutCopyingIt) {
    // A million actions sequenced from the right: each run hands on to the rest of the chain.
    const I n = qz_test::deepSize(1'000'000, 100'000);
    I ran = 0;
    IO<I> chain = [&ran] { return ran; };
    for (I i = 0; i < n; ++i) chain = qz::then_(IO<Unit>([&ran] {
                                                     ++ran;
                                                     return Unit{};
                                                 }),
                                                std::move(chain));
    EXPECT_EQ(chain(), n);
    EXPECT_EQ(chain(), 2 * n); // run again, the work is done again
}

TEST(AnyMonad, TraverseInTheListMonadKeepsEveryCombinationInOrder) {
    auto r = traverse<ListF>([](int x) { return std::vector<int>{x, -x}; }, std::vector<int>{1, 2, 3});
    const std::vector<std::vector<int>> want{{1, 2, 3}, {1, 2, -3}, {1, -2, 3}, {1, -2, -3},
                                             {-1, 2, 3}, {-1, 2, -3}, {-1, -2, 3}, {-1, -2, -3}};
    EXPECT_EQ(r, want);
    EXPECT_EQ(traverse<ListF>([](int x) { return x == 2 ? std::vector<int>{} : std::vector<int>{x}; }, std::vector<int>{1, 2, 3}),
              std::vector<std::vector<int>>{});
    EXPECT_EQ(traverse<ListF>([](int x) { return std::vector<int>{x}; }, std::vector<int>{}), std::vector<std::vector<int>>{{}});
    // In order, once each.
    std::vector<int> seen;
    (void)traverse<CountedM>(
        [&](int x) {
            seen.push_back(x);
            return CountedM::pure(x);
        },
        std::vector<int>{3, 1, 2});
    EXPECT_EQ(seen, (std::vector<int>{3, 1, 2}));
}

} // namespace any_monad_test_cpp

namespace any_monad_test_cpp {

// A deferred monad of the test's own: a function of a counter, run later.
template <class A>
struct Deferred {
    std::shared_ptr<const std::function<std::pair<A, I>(I)>> f;
    std::pair<A, I> run(I s) const { return (*f)(s); }
};
template <class A, class F>
Deferred<A> deferred(F f) {
    return {std::make_shared<const std::function<std::pair<A, I>(I)>>(std::move(f))};
}
struct DeferredM {
    template <class A>
    using apply = Deferred<A>;
    template <class A>
    static Deferred<std::decay_t<A>> pure(A&& x) {
        using B = std::decay_t<A>;
        return deferred<B>([x = B(std::forward<A>(x))](I s) { return std::pair<B, I>(x, s); });
    }
    template <class A, class K>
    static auto bind(Deferred<A> m, K k) {
        using B = decltype(std::declval<std::invoke_result_t<K&, A>>().run(0).first);
        return deferred<B>([m, k](I s) {
            auto [a, s2] = m.run(s);
            return k(std::move(a)).run(s2);
        });
    }
};

// Run later, a traversal's joined action nests its calls only as deep as a balanced tree of
// the elements, and its effects still come in the elements' order.
TEST(AnyMonad, TraversalRunLaterInADeferredMonad) {
    const I n = qz_test::deepSize(1'000'000, 100'000);
    std::vector<I> xs(static_cast<std::size_t>(n));
    for (I i = 0; i < n; ++i) xs[static_cast<std::size_t>(i)] = i;
    auto act = traverse<DeferredM>([](I x) { return deferred<I>([x](I s) { return std::pair<I, I>(x * 2 + (s == x ? 0 : 1), s + 1); }); }, xs);
    const auto [ys, count] = act.run(0);
    EXPECT_EQ(count, n);
    ASSERT_EQ(ys.size(), xs.size());
    bool inOrder = true; // each action ran when the counter stood at its own index
    for (std::size_t i = 0; i < ys.size(); ++i) inOrder = inOrder && ys[i] == I(2 * i);
    EXPECT_TRUE(inOrder);
}

} // namespace any_monad_test_cpp
