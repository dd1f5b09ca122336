// Effectful lists of a million steps: collected and dropped in every kind of monad without a C++
// frame per step, and steps written by hand for monads whose actions hold their results.
#include "System/Directory/Internal/Common.hpp"
#include "qz/Functor.hpp"
#include "qz/Monad.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace long_list_test_cpp {

using namespace qz::System::Directory::Internal::Common;
using qz::Either;
using qz::IOm;
using qz::ListF;
using qz::MaybeM;
using qz::Unit;
using E = qz::Partial<qz::EitherF, std::string>;

constexpr long steps = 1000000;

// A monad this library knows nothing about: a strict box whose bind calls its continuation once.
template <class A>
struct Box {
    A v;
};
struct BoxM {
    template <class A>
    using apply = Box<A>;
    template <class A>
    static Box<std::decay_t<A>> pure(A&& x) {
        return {std::forward<A>(x)};
    }
    template <class A, class K>
    static auto bind(Box<A> m, K&& k) {
        return k(std::move(m.v));
    }
};

std::vector<long> upTo(long n) {
    std::vector<long> xs(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) xs[static_cast<std::size_t>(i)] = i;
    return xs;
}

// 0 .. n-1, each step made in a bind of the one before it, as a user's generator would.
template <class M>
ListT<M, long> generated(long i, long n) {
    return ListT<M, long>{qz::MonadInstance<M>::bind(qz::pure<M>(Unit{}), [i, n](Unit) {
        if (i == n) return qz::pure<M>(ListStep<M, long>{});
        return qz::pure<M>(ListStep<M, long>(std::in_place, i, generated<M>(i + 1, n)));
    })};
}

// n, n-1 .. 1, built in a loop from the end: each step holds the one after it.
template <class M>
ListT<M, long> chain(long n) {
    ListT<M, long> l = emptyListT<M, long>();
    for (long i = 1; i <= n; ++i) l = ListT<M, long>{qz::pure<M>(ListStep<M, long>(std::in_place, i, std::move(l)))};
    return l;
}

bool isUpTo(const std::vector<long>& v, long n) {
    if (v.size() != static_cast<std::size_t>(n)) return false;
    for (long i = 0; i < n; ++i)
        if (v[static_cast<std::size_t>(i)] != i) return false;
    return true;
}

// Made by listToListT, and step by step from inside each bind.
TEST(LongListT, CollectsAMillionStepsInIO) {
    EXPECT_TRUE(isUpTo(listTToList<IOm, long>(listToListT<IOm, long>(upTo(steps)))(), steps));
    EXPECT_TRUE(isUpTo(listTToList<IOm, long>(generated<IOm>(0, steps))(), steps));
}

TEST(LongListT, CollectsAMillionStepsInMaybe) {
    auto v = listTToList<MaybeM, long>(listToListT<MaybeM, long>(upTo(steps)));
    ASSERT_TRUE(v);
    EXPECT_TRUE(isUpTo(*v, steps));
    auto g = listTToList<MaybeM, long>(generated<MaybeM>(0, steps));
    ASSERT_TRUE(g);
    EXPECT_TRUE(isUpTo(*g, steps));
}

TEST(LongListT, CollectsAMillionStepsInEither) {
    auto v = listTToList<E, long>(listToListT<E, long>(upTo(steps)));
    ASSERT_TRUE(v.isRight());
    EXPECT_TRUE(isUpTo(v.right(), steps));
    auto g = listTToList<E, long>(generated<E>(0, steps));
    ASSERT_TRUE(g.isRight());
    EXPECT_TRUE(isUpTo(g.right(), steps));
}

TEST(LongListT, CollectsAMillionStepsInLists) {
    auto v = listTToList<ListF, long>(listToListT<ListF, long>(upTo(steps)));
    ASSERT_EQ(v.size(), 1u);
    EXPECT_TRUE(isUpTo(v[0], steps));
}

TEST(LongListT, CollectsAMillionStepsInAMonadOfItsOwn) {
    EXPECT_TRUE(isUpTo(listTToList<BoxM, long>(listToListT<BoxM, long>(upTo(steps))).v, steps));
    EXPECT_TRUE(isUpTo(listTToList<BoxM, long>(generated<BoxM>(0, steps)).v, steps));
}

TEST(LongListT, AFailingStepEndsTheCollection) {
    // Steps 0 .. k-1 succeed, step k fails: the failure is the result, and nothing after it runs.
    constexpr long k = steps / 2;
    ListT<MaybeM, long> m{std::optional<ListStep<MaybeM, long>>()};
    for (long i = k; i-- > 0;) m = ListT<MaybeM, long>{qz::pure<MaybeM>(ListStep<MaybeM, long>(std::in_place, i, std::move(m)))};
    EXPECT_EQ((listTToList<MaybeM, long>(std::move(m))), std::nullopt);

    ListT<E, long> e{Either<std::string, ListStep<E, long>>(qz::Left<std::string>{"stop"})};
    for (long i = k; i-- > 0;) e = ListT<E, long>{qz::pure<E>(ListStep<E, long>(std::in_place, i, std::move(e)))};
    auto r = listTToList<E, long>(std::move(e));
    ASSERT_TRUE(r.isLeft());
    EXPECT_EQ(r.left(), "stop");

    int ran = 0;
    ListT<IOm, long> io{[&ran]() -> ListStep<IOm, long> {
        ++ran;
        throw qz::userError("stop");
    }};
    for (long i = k; i-- > 0;) io = ListT<IOm, long>{qz::pure<IOm>(ListStep<IOm, long>(std::in_place, i, std::move(io)))};
    EXPECT_THROW((listTToList<IOm, long>(io)()), qz::IOException);
    EXPECT_EQ(ran, 1);
}

TEST(LongListT, DropsAMillionStepsInBoundedStack) {
    { auto l = chain<IOm>(steps); }
    { auto l = chain<MaybeM>(steps); }
    { auto l = chain<E>(steps); }
    { auto l = chain<ListF>(steps); }
    // Collected before it is dropped; its first element is the last one put in.
    auto l = chain<MaybeM>(steps);
    auto v = listTToList<MaybeM, long>(l);
    ASSERT_TRUE(v);
    ASSERT_EQ(v->size(), static_cast<std::size_t>(steps));
    EXPECT_EQ(v->front(), steps);
    EXPECT_EQ(v->back(), 1);
}

TEST(LongListT, StepsWrittenByHandForMonadsThatHoldResults) {
    ListStep<MaybeM, int> s(std::in_place, 1, emptyListT<MaybeM, int>());
    ListT<MaybeM, int> t{std::optional<ListStep<MaybeM, int>>(s)};
    EXPECT_EQ((listTToList<MaybeM, int>(t)), std::optional<std::vector<int>>(std::vector<int>{1}));
    ListT<MaybeM, int> nothing{std::optional<ListStep<MaybeM, int>>()};
    EXPECT_EQ((listTToList<MaybeM, int>(nothing)), std::nullopt);
    EXPECT_EQ((listTHead<MaybeM, int>(nothing)), std::nullopt);

    ListT<E, int> tail{Either<std::string, ListStep<E, int>>(qz::Left<std::string>{"L2"})};
    ListT<E, int> el{qz::Right<ListStep<E, int>>{ListStep<E, int>(std::in_place, 1, tail)}};
    auto head = listTHead<E, int>(el);
    ASSERT_TRUE(head.isRight());
    EXPECT_EQ(head.right(), std::optional<int>(1));
    auto all = listTToList<E, int>(el);
    ASSERT_TRUE(all.isLeft());
    EXPECT_EQ(all.left(), "L2");
}

} // namespace long_list_test_cpp
