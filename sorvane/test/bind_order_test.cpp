// witherM in monads that are neither Maybe, Either, Identity nor run by calling: over lists and
// vectors each element's function is called only once the elements before it have bound, so a
// failure stops the walk, and long containers bind without a frame per element; over sequences,
// and iwitherM everywhere, it is the wither at the monad's applicative part, which never binds. Duplicate removal follows
// the order in which witherM sequences its effects (from the back over Reverse).
#include "Sorvane.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bind_order_test_cpp {

// A failing monad the library knows nothing about: no bindsAtOnce, no valueOf.
template <class A>
struct Attempt {
    std::optional<A> value;
};
struct AttemptM {
    template <class A>
    using apply = Attempt<A>;
    template <class A>
    static Attempt<std::decay_t<A>> pure(A&& a) {
        return {std::forward<A>(a)};
    }
    template <class A, class K>
    static auto bind(Attempt<A> m, K&& k) -> std::invoke_result_t<K&, A> {
        if (!m.value) return {};
        return k(std::move(*m.value));
    }
};

} // namespace bind_order_test_cpp

template <class A>
struct qz::TagOfTrait<bind_order_test_cpp::Attempt<A>> {
    using type = bind_order_test_cpp::AttemptM;
};

namespace bind_order_test_cpp {

namespace S = qz::Sorvane;
using qz::Int;
using qz::List;
using std::nullopt;
using std::optional;
using std::vector;

template <class T>
vector<Int> elems(const T& t) {
    if constexpr (requires { t.toVector(); })
        return t.toVector();
    else
        return vector<Int>(t.begin(), t.end());
}

// witherM (and iwitherM where given) over xs in Attempt: 4 fails, odd elements are kept.
// Gives the elements the function saw and the result.
template <class T>
std::pair<vector<Int>, optional<vector<Int>>> attempt(const T& t, bool indexed) {
    vector<Int> seen;
    auto step = [&seen](Int x) {
        seen.push_back(x);
        if (x == 4) return Attempt<optional<Int>>{};
        return Attempt<optional<Int>>{optional<Int>(x % 2 ? optional<Int>(x) : nullopt)};
    };
    auto r = indexed ? S::iwitherM([&](Int, Int x) { return step(x); }, t)
                     : S::witherM(step, t);
    if (!r.value) return {seen, nullopt};
    return {seen, elems(*r.value)};
}

// Where witherM binds element by element (lists, boxed vectors, lazy lists), a failure stops
// the walk; where it is the wither at the monad's applicative part (sequences, and iwitherM
// everywhere), the function runs once per element and the failure is the result.
template <class T>
void checkStopsAtTheFailure(const char* name, bool indexed, bool stops, T (*make)(vector<Int>)) {
    SCOPED_TRACE(std::string(name) + (indexed ? " iwitherM" : " witherM"));
    auto [seenFail, failed] = attempt(make({1, 2, 3, 4, 5, 6}), indexed);
    EXPECT_EQ(seenFail, stops ? (vector<Int>{1, 2, 3, 4}) : (vector<Int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(failed, nullopt);
    auto [seenAll, kept] = attempt(make({5, 2, 7, 3}), indexed);
    EXPECT_EQ(seenAll, (vector<Int>{5, 2, 7, 3}));
    EXPECT_EQ(kept, (vector<Int>{5, 7, 3}));
    auto [seenNone, none] = attempt(make({}), indexed);
    EXPECT_TRUE(seenNone.empty());
    EXPECT_EQ(none, vector<Int>{});
}

TEST(WitherMInAUsersMonad, AFailureStopsBeforeTheNextElement) {
    for (bool indexed : {false, true}) {
        checkStopsAtTheFailure<vector<Int>>("list", indexed, !indexed, [](vector<Int> xs) { return xs; });
        checkStopsAtTheFailure<qz::Data::Sequence::Seq<Int>>(
            "sequence", indexed, false,
            [](vector<Int> xs) { return qz::Data::Sequence::Seq<Int>::fromVector(xs); });
        checkStopsAtTheFailure<qz::Data::Vector::Vector<Int>>(
            "vector", indexed, !indexed,
            [](vector<Int> xs) { return qz::Data::Vector::Vector<Int>::fromList(xs); });
    }
    checkStopsAtTheFailure<List<Int>>("lazy list", false, true,
                                      [](vector<Int> xs) { return List<Int>::fromVector(xs); });
}

// A writer monad that counts its binds and its liftA2 steps.
struct Counts {
    int binds = 0, lifts = 0;
};
inline Counts counts;
template <class A>
struct Logged {
    A value;
    std::string log;
};
struct LoggedM {
    template <class A>
    using apply = Logged<A>;
    template <class A>
    static Logged<std::decay_t<A>> pure(A&& a) {
        return {std::forward<A>(a), ""};
    }
    template <class A, class K>
    static auto bind(Logged<A> m, K&& k) -> std::invoke_result_t<K&, A> {
        ++counts.binds;
        auto r = k(std::move(m.value));
        r.log = m.log + r.log;
        return r;
    }
    template <class Fn, class A>
    static auto fmap(Fn&& f, Logged<A> m) {
        return Logged<std::decay_t<std::invoke_result_t<Fn&, A>>>{f(std::move(m.value)), std::move(m.log)};
    }
    template <class Fn, class A, class B>
    static auto liftA2(Fn&& f, Logged<A> a, Logged<B> b) {
        ++counts.lifts;
        return Logged<std::decay_t<std::invoke_result_t<Fn&, A, B>>>{f(std::move(a.value), std::move(b.value)), a.log + b.log};
    }
};

} // namespace bind_order_test_cpp

template <class A>
struct qz::TagOfTrait<bind_order_test_cpp::Logged<A>> {
    using type = bind_order_test_cpp::LoggedM;
};

namespace bind_order_test_cpp {

// The applicative routes combine through liftA2 and never bind; the effects run front to back.
TEST(WitherMInAUsersMonad, TheApplicativeRoutesNeverBind) {
    const vector<Int> xs{1, 2, 3, 4};
    auto keepOdd = [](Int x) { return Logged<optional<Int>>{x % 2 ? optional<Int>(x) : nullopt, std::to_string(x)}; };
    auto keepOddAt = [](Int i, Int x) { return Logged<optional<Int>>{x % 2 ? optional<Int>(x) : nullopt, std::to_string(i)}; };
    const auto seq = qz::Data::Sequence::Seq<Int>::fromVector(xs);
    const auto vec = qz::Data::Vector::Vector<Int>::fromList(xs);
    const struct {
        const char* what;
        std::function<std::pair<vector<Int>, std::string>()> run;
    } routes[] = {
        {"sequence witherM", [&] { auto r = S::witherM(keepOdd, seq); return std::pair(elems(r.value), r.log); }},
        {"sequence iwitherM", [&] { auto r = S::iwitherM(keepOddAt, seq); return std::pair(elems(r.value), r.log); }},
        {"list iwitherM", [&] { auto r = S::iwitherM(keepOddAt, xs); return std::pair(r.value, r.log); }},
        {"vector iwitherM", [&] { auto r = S::iwitherM(keepOddAt, vec); return std::pair(elems(r.value), r.log); }},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.what);
        counts = {};
        auto [kept, log] = route.run();
        EXPECT_EQ(kept, (vector<Int>{1, 3}));
        EXPECT_EQ(counts.binds, 0);
        EXPECT_GT(counts.lifts, 0);
        const bool indexed = std::string(route.what).find("iwitherM") != std::string::npos;
        EXPECT_EQ(log, indexed ? "0123" : "1234");
    }
}

TEST(WitherMInAUsersMonad, IndicesArePositions) {
    vector<Int> idx;
    auto r = S::iwitherM(
        [&](Int i, Int x) {
            idx.push_back(i);
            return Attempt<optional<Int>>{optional<Int>(optional<Int>(x * 10 + i))};
        },
        vector<Int>{7, 8, 9});
    EXPECT_EQ(idx, (vector<Int>{0, 1, 2}));
    ASSERT_TRUE(r.value);
    EXPECT_EQ(*r.value, (vector<Int>{70, 81, 92}));
}

// The lowest and highest frame address seen by the element function.
struct Spread {
    std::uintptr_t lo = UINTPTR_MAX, hi = 0;
    std::uintptr_t width() const { return hi - lo; }
};
[[gnu::noinline]] void noteFrame(Spread& s) {
    auto a = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    s.lo = std::min(s.lo, a);
    s.hi = std::max(s.hi, a);
}

constexpr Int kLong = 1000000;

TEST(WitherMInAUsersMonad, LongContainersBindInALoop) {
    vector<Int> xs(kLong);
    for (Int i = 0; i < kLong; ++i) xs[static_cast<std::size_t>(i)] = i;
    {
        Spread s;
        auto r = S::witherM(
            [&](Int x) {
                noteFrame(s);
                return optional<optional<Int>>(x % 2 ? optional<Int>(x) : nullopt);
            },
            xs);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->size(), static_cast<std::size_t>(kLong / 2));
        EXPECT_LT(s.width(), 4096u);
    }
    {
        Spread s;
        using E = qz::Either<std::string, optional<Int>>;
        auto r = S::witherM(
            [&](Int x) {
                noteFrame(s);
                return E(qz::Right<optional<Int>>{optional<Int>(x)});
            },
            List<Int>::fromVector(xs));
        ASSERT_TRUE(r.isRight());
        EXPECT_EQ(r.right().toVector().size(), xs.size());
        EXPECT_LT(s.width(), 4096u);
    }
    {
        // Binds halving the container, so the depth grows with its logarithm only.
        Spread s;
        auto r = S::witherM(
            [&](Int x) {
                noteFrame(s);
                return Attempt<optional<Int>>{optional<Int>(optional<Int>(x))};
            },
            xs);
        ASSERT_TRUE(r.value);
        EXPECT_EQ(*r.value, xs);
    }
}

// ---------------------------------------------------------------------------------------------
// Duplicate removal in witherM's effect order

using qz::Data::Functor::Reverse::Reverse;

TEST(Nub, TheFirstInEffectOrderIsKept) {
    // Reverse runs the effects from the back: the last 1 comes first, so the first 1 goes.
    const Reverse<qz::ListF, Int> r{{1, 2, 1}};
    EXPECT_EQ(S::ordNub(r).getReverse, (vector<Int>{2, 1}));
    EXPECT_EQ(S::hashNub(r).getReverse, (vector<Int>{2, 1}));
    const Reverse<qz::ListF, Int> signs{{1, -1, 2, -2, 3}};
    auto absolute = [](Int x) { return x < 0 ? -x : x; };
    EXPECT_EQ(S::ordNubOn(absolute, signs).getReverse, (vector<Int>{-1, -2, 3}));
    int keys = 0;
    EXPECT_EQ(S::hashNubOn(
                  [&](Int x) {
                      ++keys;
                      return absolute(x);
                  },
                  signs)
                  .getReverse,
              (vector<Int>{-1, -2, 3}));
    EXPECT_EQ(keys, 5);
    // In element order where witherM runs front to back.
    const vector<Int> xs{3, 1, 3, 2, 1};
    EXPECT_EQ(S::ordNub(xs), (vector<Int>{3, 1, 2}));
    EXPECT_EQ(S::hashNub(xs), (vector<Int>{3, 1, 2}));
    EXPECT_EQ(S::ordNubOn(absolute, vector<Int>{1, -1, 2, -2, 3}), (vector<Int>{1, 2, 3}));
    EXPECT_EQ(elems(S::hashNub(qz::Data::Vector::Vector<Int>::fromList(xs))),
              (vector<Int>{3, 1, 2}));
    EXPECT_EQ(S::ordNub(optional<Int>(4)), optional<Int>(4));
    EXPECT_TRUE(S::hashNub(vector<Int>{}).empty());
}

TEST(Nub, EndlessListsFromTheFrontAndLongOnesWithoutDepth) {
    auto nats = qz::iterate<Int>([](Int n) { return n + 1; }, 0);
    EXPECT_EQ(S::ordNub(nats).take(3), (vector<Int>{0, 1, 2}));
    EXPECT_EQ(S::hashNubOn([](Int x) { return x % 4; }, nats).take(4), (vector<Int>{0, 1, 2, 3}));
    vector<Int> xs(kLong);
    for (Int i = 0; i < kLong; ++i) xs[static_cast<std::size_t>(i)] = i % 1000;
    EXPECT_EQ(S::ordNub(xs).size(), 1000u);
    EXPECT_EQ(S::hashNub(List<Int>::fromVector(xs)).toVector().size(), 1000u);
}

} // namespace bind_order_test_cpp
