// Which operation of a component each instance calls: the generic representation nodes drain
// through their components' mapMaybe, the functor combinators through their drain; the
// combinators' unindexed operations serve components that have no index; WrappedFoldable
// folds through the wrapped container's own folds, lazily over a lazy list.
#include "Sorvane.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <utility>
#include <vector>

namespace component_routing_test_cpp {

// A container with no index, whose mapMaybe, drain, length and <$ each leave a mark, so a test
// sees which of them an instance called.
struct Marks {
    // One counter per marked operation, raised by one on each call whatever the size of the
    // container.
    int mapMaybe = 0, drain = 0, length = 0, replace = 0;
};
// Shared by the tests in this namespace, so a test that checks counts first assigns marks = {};
// otherwise calls made by earlier tests would be counted.
inline Marks marks;

template <class A>
struct Tally {
    std::vector<A> items;
    // Set by this type's own drain. It is the one thing that distinguishes a container emptied
    // that way from one whose elements were all rejected.
    bool drained = false;
    // Compares the flag along with the items, so two empty containers differ when only one of them
    // was drained.
    friend bool operator==(const Tally&, const Tally&) = default;
};
struct TallyTag {
    template <class A>
    using apply = Tally<A>;
};
// GoogleTest finds this by argument-dependent lookup, which is why it sits in the type's own
// namespace. It prints the flag too, as a failed comparison may differ in nothing else.
template <class A>
void PrintTo(const Tally<A>& t, std::ostream* os) {
    *os << "Tally{" << ::testing::PrintToString(t.items) << (t.drained ? ", drained}" : "}");
}

} // namespace component_routing_test_cpp

namespace crt = component_routing_test_cpp;

template <class A>
struct qz::TagOfTrait<crt::Tally<A>> {
    using type = crt::TallyTag;
};
template <>
struct qz::FunctorInstance<crt::TallyTag> {
    template <class Fn, class A>
    static auto fmap(Fn&& g, const crt::Tally<A>& t) {
        // The result starts with drained unset, so mapping over a drained container clears the
        // flag.
        crt::Tally<std::decay_t<std::invoke_result_t<Fn&, const A&>>> out;
        for (const A& a : t.items) out.items.push_back(g(a));
        return out;
    }
    // Leaves a mark of its own instead of going through fmap, so a wrapper that rebuilt this from
    // fmap would give the same items but no mark.
    template <class B, class A>
    static crt::Tally<std::decay_t<B>> replace(B&& b, const crt::Tally<A>& t) {
        ++crt::marks.replace;
        return {std::vector<std::decay_t<B>>(t.items.size(), b), false};
    }
};
template <>
struct qz::FoldableInstance<crt::TallyTag> : qz::FoldableDefaults<crt::TallyTag> {
    template <class A, class Fn>
    static bool each(const crt::Tally<A>& t, Fn&& f) {
        // Returns false as soon as f does, so a fold can stop early, and true when it reached the
        // end, which includes the empty container.
        for (const A& a : t.items)
            if (!f(a)) return false;
        return true;
    }
    // Takes the place of the inherited default so that a call can be counted.
    template <class A>
    static qz::Int length(const crt::Tally<A>& t) {
        ++crt::marks.length;
        return static_cast<qz::Int>(t.items.size());
    }
};
template <>
struct qz::TraversableInstance<crt::TallyTag> : qz::TraversableDefaults<crt::TallyTag> {
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const crt::Tally<A>& t) {
        // The last argument rebuilds the container from the collected results; the element type is
        // read off the vector because f may have changed it.
        return qz::traverseWith<G, crt::TallyTag>(f, t, [](auto ys) {
            return crt::Tally<typename decltype(ys)::value_type>{std::move(ys), false};
        });
    }
};
template <>
struct qz::ApplicativeInstance<crt::TallyTag> : qz::ApplicativeDefaults<crt::TallyTag> {
    template <class A>
    static crt::Tally<std::decay_t<A>> pure(A&& a) {
        // The inner braces build a one-element vector and the outer ones fill the two members.
        return {{std::forward<A>(a)}, false};
    }
};
template <>
struct qz::AlternativeInstance<crt::TallyTag> {
    template <class A>
    static crt::Tally<A> empty() {
        // Value-initialised: no items and drained unset, which is what a wrapped drain is compared
        // with further down.
        return {};
    }
    template <class A>
    static crt::Tally<A> alt(crt::Tally<A> x, const crt::Tally<A>& y) {
        // x is taken by value, so appending leaves the caller's container alone. The result keeps
        // the flag of x and ignores that of y.
        x.items.insert(x.items.end(), y.items.begin(), y.items.end());
        return x;
    }
};
template <>
struct qz::Sorvane::FilterableInstance<crt::TallyTag>
    : qz::Sorvane::FilterableDefaults<crt::TallyTag> {
    template <class Fn, class A>
    static auto mapMaybe(Fn&& g, const crt::Tally<A>& t) {
        ++crt::marks.mapMaybe;
        using C = typename std::decay_t<std::invoke_result_t<Fn&, const A&>>::value_type;
        // Starts with drained unset, so rejecting all elements of a container gives a value equal
        // to byMapMaybe and unequal to byDrain.
        crt::Tally<C> out;
        for (const A& a : t.items)
            if (auto r = g(a)) out.items.push_back(*r);
        return out;
    }
    template <class A>
    static crt::Tally<A> drain(const crt::Tally<A>&) {
        ++crt::marks.drain;
        // Ignores its argument and sets the flag, giving a value equal to byDrain.
        return {{}, true};
    }
};
// Adds nothing of its own: the withering operations are the defaults, built on the instances
// above.
template <>
struct qz::Sorvane::SorvaneInstance<crt::TallyTag> : qz::Sorvane::SorvaneDefaults<crt::TallyTag> {};

namespace component_routing_test_cpp {

namespace S = qz::Sorvane;
namespace G = qz::Generics;
using qz::Int;
using std::nullopt;
using std::optional;
using std::vector;
using Log = vector<Int>;

// Pins down the premise of the tests below: the tag can be withered but has no index, so a
// combinator that went through indexed operations could not serve it.
static_assert(S::Sorvane<TallyTag> && !qz::WithIndex::FunctorWithIndex<TallyTag>);

template <class A>
using R1 = G::Rec1<TallyTag, A>;
using R1F = G::Rec1F<TallyTag>;
// Emptied by mapMaybe, not by the component's own drain.
const Tally<Int> byMapMaybe{{}, false};
// No items either, but with the flag set, so equality tells which route emptied a component.
const Tally<Int> byDrain{{}, true};

TEST(GenericNodes, DrainEmptiesTheComponentsThroughTheirMapMaybe) {
    const Tally<Int> t{{1, 2, 3}};
    // Clears the counts left by other tests before the totals at the end are taken.
    marks = {};
    EXPECT_EQ(S::drain(R1<Int>{t}).unRec1, byMapMaybe);
    EXPECT_EQ(S::drain(G::M1<G::S, void, R1F, Int>{R1<Int>{t}}).unM1.unRec1, byMapMaybe);
    auto p = S::drain(G::Product<R1F, R1F, Int>{R1<Int>{t}, R1<Int>{t}});
    EXPECT_EQ(p.first.unRec1, byMapMaybe);
    EXPECT_EQ(p.second.unRec1, byMapMaybe);
    using Sm = G::Sum<R1F, R1F, Int>;
    EXPECT_EQ(S::drain(Sm::L1(R1<Int>{t})), Sm::L1(R1<Int>{byMapMaybe}));
    EXPECT_EQ(S::drain(Sm::R1(R1<Int>{t})), Sm::R1(R1<Int>{byMapMaybe}));
    // The two inner nodes are emptied separately while the outer list keeps its length of 2.
    auto c = S::drain(G::Comp1<qz::ListF, R1F, Int>{{R1<Int>{t}, R1<Int>{t}}});
    ASSERT_EQ(c.unComp1.size(), 2u);
    EXPECT_EQ(c.unComp1[1].unRec1, byMapMaybe);
    EXPECT_EQ(marks.drain, 0);
    // One call each for Rec1, M1 and the two sums, and two each for the product and the
    // composition: 1 + 1 + 2 + 1 + 1 + 2.
    EXPECT_EQ(marks.mapMaybe, 8);
}

TEST(Combinators, DrainIsTheComponentsDrain) {
    const Tally<Int> t{{1, 2, 3}};
    marks = {};
    auto p = S::drain(qz::Data::Functor::Product::Product<TallyTag, TallyTag, Int>{t, t});
    EXPECT_EQ(p.first, byDrain);
    EXPECT_EQ(p.second, byDrain);
    using Sm = qz::Data::Functor::Sum::Sum<TallyTag, qz::ListF, Int>;
    // Only the side that is held gets drained, so this adds a single call.
    EXPECT_EQ(S::drain(Sm::InL(t)), Sm::InL(byDrain));
    auto c = S::drain(qz::Data::Functor::Compose::Compose<qz::ListF, TallyTag, Int>{{t}});
    EXPECT_EQ(c.getCompose, vector<Tally<Int>>{byDrain});
    // Two from the product, one from the sum and one from the single inner container of the
    // composition.
    EXPECT_EQ(marks.drain, 4);
    EXPECT_EQ(marks.mapMaybe, 0);
}

optional<Int> keepOdd(Int x) { return x % 2 ? optional<Int>(x) : nullopt; }
std::pair<Log, optional<Int>> recordOdd(Int x) { return {Log{x}, keepOdd(x)}; }

TEST(Combinators, ComponentsWithoutAnIndexFilterAndWither) {
    const Tally<Int> t{{1, 2, 3}}, u{{4, 5}};
    using P = qz::Data::Functor::Product::Product<TallyTag, TallyTag, Int>;
    static_assert(S::Sorvane<qz::Data::Functor::Product::ProductF<TallyTag, TallyTag>>);
    // Without an index on the components the product has none either, yet the unindexed calls
    // below still have to compile and work.
    static_assert(!S::FilterableWithIndex<qz::Data::Functor::Product::ProductF<TallyTag, TallyTag>>);
    auto p = S::mapMaybe(keepOdd, P{t, u});
    EXPECT_EQ(p.first.items, (vector<Int>{1, 3}));
    EXPECT_EQ(p.second.items, (vector<Int>{5}));
    auto [plog, pk] = S::wither(recordOdd, P{t, u});
    // The effects of t come before those of u, and the dropped 2 and 4 are logged as well.
    EXPECT_EQ(plog, (Log{1, 2, 3, 4, 5}));
    EXPECT_EQ(pk.second.items, (vector<Int>{5}));
    EXPECT_EQ(S::filter([](Int x) { return x > 2; }, P{t, u}).first.items, (vector<Int>{3}));

    using Sm = qz::Data::Functor::Sum::Sum<TallyTag, TallyTag, Int>;
    EXPECT_EQ(S::filter([](Int x) { return x > 1; }, Sm::InR(t)), Sm::InR(Tally<Int>{{2, 3}}));
    auto [slog, sk] = S::wither(recordOdd, Sm::InL(u));
    EXPECT_EQ(slog, (Log{4, 5}));
    EXPECT_EQ(sk, Sm::InL(Tally<Int>{{5}}));

    using C = qz::Data::Functor::Compose::Compose<qz::ListF, TallyTag, Int>;
    EXPECT_EQ(S::mapMaybe(keepOdd, C{{t, u}}).getCompose, (vector<Tally<Int>>{{{1, 3}}, {{5}}}));
    // Uses the pair as a monad here, with the same front-to-back log over the inner containers.
    auto [clog, ck] = S::witherM(recordOdd, C{{t, u}});
    EXPECT_EQ(clog, (Log{1, 2, 3, 4, 5}));
    EXPECT_EQ(ck.getCompose, (vector<Tally<Int>>{{{1, 3}}, {{5}}}));
}

// ---------------------------------------------------------------------------------------------
// WrappedFoldable

using S::WrappedFoldable;
using qz::List;

TEST(WrappedFoldable, FiltersALazyListOnDemand) {
    auto nats = qz::iterate<Int>([](Int n) { return n + 1; }, 0);
    WrappedFoldable<qz::LazyListF, Int> w{nats};
    // The source has no end, so this returns only if the rebuild hands out survivors before it has
    // seen the whole list.
    EXPECT_EQ(S::filter([](Int x) { return x % 3 == 0; }, w).unwrapFoldable.take(3),
              (vector<Int>{0, 3, 6}));
    EXPECT_EQ(S::mapMaybe([](Int x) { return x > 4 ? optional<Int>(x * 2) : nullopt; }, w)
                  .unwrapFoldable.take(2),
              (vector<Int>{10, 12}));
    // Alternates between 7 and an empty optional without end, so reaching three survivors means
    // reading five entries: 7, empty, 7, empty, 7.
    auto maybes = qz::iterate<optional<Int>>(
        [](optional<Int> m) { return m ? optional<Int>() : optional<Int>(7); }, optional<Int>(7));
    EXPECT_EQ(S::catMaybes(WrappedFoldable<qz::LazyListF, optional<Int>>{maybes})
                  .unwrapFoldable.take(3),
              (vector<Int>{7, 7, 7}));
    // Finite lazy lists rebuild to the survivors in order; drain to empty.
    WrappedFoldable<qz::LazyListF, Int> few{List<Int>::fromVector({1, 2, 3, 4})};
    EXPECT_EQ(S::filter([](Int x) { return x != 3; }, few).unwrapFoldable.toVector(),
              (vector<Int>{1, 2, 4}));
    EXPECT_TRUE(S::drain(few).unwrapFoldable.toVector().empty());
    // The lazy right fold is the list's own, so it stops where its step does.
    EXPECT_EQ(qz::foldr([](Int x, qz::Lazy<Int> rest) { return x >= 3 ? x : *rest; },
                        qz::Lazy<Int>::ready(-1), w),
              3);
}

// The indexed filters of a wrapped lazy list fold it lazily too: an endless list filters from
// the front, each index its own position, and the function runs only on the elements taken.
TEST(WrappedFoldable, IndexedFiltersOfALazyListRunOnDemand) {
    // Starts at 100 so that position and element differ: position i holds 100 + i, and mixing the
    // two up would show in the results.
    auto nats = qz::iterate<Int>([](Int n) { return n + 1; }, 100);
    WrappedFoldable<qz::LazyListF, Int> w{nats};
    Int calls = 0;
    auto kept = S::imapMaybe(
        [&calls](Int i, Int x) {
            ++calls;
            return i % 2 == 0 ? optional<Int>(i * 1000 + x) : nullopt;
        },
        w);
    // Building the filtered list runs the function on nothing yet; the work waits for the take
    // below.
    EXPECT_EQ(calls, 0);
    // The positions 0, 2 and 4 survive: 0*1000+100, 2*1000+102 and 4*1000+104.
    EXPECT_EQ(kept.unwrapFoldable.take(3), (vector<Int>{100, 2102, 4104}));
    // Positions 0 to 4 were examined to find three survivors, and nothing beyond the third.
    EXPECT_EQ(calls, 5);
    // Just positions 2 and 3 qualify, so taking two must end the search there; looking for a third
    // would run on through the endless list.
    EXPECT_EQ(S::ifilter([](Int i, Int) { return i >= 2 && i < 4; }, w).unwrapFoldable.take(2),
              (vector<Int>{102, 103}));
    WrappedFoldable<qz::LazyListF, Int> few{List<Int>::fromVector({5, 6, 7})};
    EXPECT_EQ(S::ifilter([](Int i, Int) { return i != 1; }, few).unwrapFoldable.toVector(), (vector<Int>{5, 7}));
}

TEST(WrappedFoldable, PassesTheContainersOwnFoldsAndReplaceThrough) {
    marks = {};
    const WrappedFoldable<TallyTag, Int> w{Tally<Int>{{1, 2, 3}}};
    EXPECT_EQ(qz::length(w), 3);
    // The mark shows that the wrapper called the container's own length; counting the elements by
    // a fold would also give 3 but leave the mark at 0.
    EXPECT_EQ(marks.length, 1);
    EXPECT_EQ(qz::replace(Int(9), w).unwrapFoldable.items, (vector<Int>{9, 9, 9}));
    EXPECT_EQ(marks.replace, 1);
    EXPECT_EQ(qz::toList(w), (vector<Int>{1, 2, 3}));
    EXPECT_EQ(qz::sum(w), 6);
    // Filtering rebuilds through the container's pure and <|>, never its own filters.
    EXPECT_EQ(S::filter([](Int x) { return x != 2; }, w).unwrapFoldable.items,
              (vector<Int>{1, 3}));
    // Equal to the plain empty value, with drained unset, so the container's own drain was not
    // used.
    EXPECT_EQ(S::drain(w).unwrapFoldable, Tally<Int>{});
    // The counts were cleared at the top of the test, so this covers both the filter and the drain
    // above.
    EXPECT_EQ(marks.mapMaybe + marks.drain, 0);
}

TEST(WrappedFoldable, FiltersALongListInOnePass) {
    // 131072 elements, of which the 65536 odd ones survive; with that many, copying the whole
    // result for each survivor would be quadratic work.
    constexpr Int n = 1 << 17;
    vector<Int> xs(n);
    for (Int i = 0; i < n; ++i) xs[static_cast<std::size_t>(i)] = i;
    auto kept = S::filter([](Int x) { return x % 2 == 1; }, WrappedFoldable<qz::ListF, Int>{xs});
    ASSERT_EQ(kept.unwrapFoldable.size(), static_cast<std::size_t>(n / 2));
    EXPECT_EQ(kept.unwrapFoldable.front(), 1);
    // n is even, so the last element, n - 1 = 131071, is odd and has to be the last survivor.
    EXPECT_EQ(kept.unwrapFoldable.back(), n - 1);
}

} // namespace component_routing_test_cpp
