// The fold defaults of a table that gives only ifoldMap, or only its itraverse, and the
// one-element containers' ifoldMap, whose one value is combined with nothing.
#include "Data/Foldable/WithIndex.hpp"
#include "WithIndex.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fold_defaults_test_cpp {

using qz::Int;
using qz::Unit;

// Two elements at 0 and 1; K picks which tables the container has.
struct OnlyFoldMap {};
struct OnlyTraverse {};
template <class K, class A>
struct Two {
    A a, b;
};
template <class K>
struct TwoF {
    template <class A>
    using apply = Two<K, A>;
};

// A monoid that shows how its values were combined.
struct Tr {
    std::string s;
};

// An endless container whose walk makes each element as it hands it out (a temporary), and
// counts how many it has made.
template <class A>
struct Gen {
    std::shared_ptr<Int> made;
    Int limit; // a walk past this many elements is a fault of the fold
};
struct GenF {
    template <class A>
    using apply = Gen<A>;
};

// Two runs of elements whose traverse hands each run a copy of the function it is given, as a
// traverse over parts often does.
template <class A>
struct Halves {
    std::vector<A> xs, ys;
};
struct HalvesF {
    template <class A>
    using apply = Halves<A>;
};

} // namespace fold_defaults_test_cpp

namespace fdt = fold_defaults_test_cpp;

template <class A>
struct qz::TagOfTrait<fdt::Halves<A>> {
    using type = fdt::HalvesF;
};
template <>
struct qz::FunctorInstance<fdt::HalvesF> : qz::FunctorDefaults<fdt::HalvesF> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const fdt::Halves<A>& t) {
        return fdt::Halves<std::decay_t<std::invoke_result_t<Fn&, const A&>>>{qz::fmap(f, t.xs), qz::fmap(f, t.ys)};
    }
};
template <>
struct qz::FoldableInstance<fdt::HalvesF> : qz::FoldableDefaults<fdt::HalvesF> {
    template <class A, class Fn>
    static bool each(const fdt::Halves<A>& t, Fn&& f) {
        for (const A& x : t.xs)
            if (!f(x)) return false;
        for (const A& y : t.ys)
            if (!f(y)) return false;
        return true;
    }
};
template <>
struct qz::TraversableInstance<fdt::HalvesF> : qz::TraversableDefaults<fdt::HalvesF> {
    template <class G, class Fn, class A>
    static auto traverse(Fn&& f, const fdt::Halves<A>& t) {
        using B = qz::ElemIn<G, std::decay_t<std::invoke_result_t<Fn&, const A&>>>;
        auto half = [](auto g, const std::vector<A>& v) { return qz::traverse<G>(g, v); };
        return qz::ApplicativeInstance<G>::liftA2([](std::vector<B> a, std::vector<B> b) { return fdt::Halves<B>{std::move(a), std::move(b)}; },
                                                  half(f, t.xs), half(f, t.ys));
    }
};
template <>
struct qz::WithIndex::FunctorWithIndexInstance<fdt::HalvesF> : qz::WithIndex::FunctorWithIndexDefaults<fdt::HalvesF> {
    using Index = qz::Int;
};
template <>
struct qz::WithIndex::FoldableWithIndexInstance<fdt::HalvesF> : qz::WithIndex::FoldableWithIndexDefaults<fdt::HalvesF> {
    using Index = qz::Int;
};
template <>
struct qz::WithIndex::TraversableWithIndexInstance<fdt::HalvesF> : qz::WithIndex::TraversableWithIndexDefaults<fdt::HalvesF> {
    using Index = qz::Int;
};

template <class A>
struct qz::TagOfTrait<fdt::Gen<A>> {
    using type = fdt::GenF;
};
// Only ieach.
template <>
struct qz::WithIndex::FoldableWithIndexInstance<fdt::GenF> : qz::WithIndex::FoldableWithIndexDefaults<fdt::GenF> {
    using Index = qz::Int;
    template <class A, class Fn>
    static bool ieach(const fdt::Gen<A>& g, Fn&& f) {
        for (qz::Int i = 0;; ++i) {
            if (i >= g.limit) return true;
            ++*g.made;
            if (!f(i, A(i * 10))) return false;
        }
    }
};

template <class K, class A>
struct qz::TagOfTrait<fdt::Two<K, A>> {
    using type = fdt::TwoF<K>;
};
template <class K>
struct qz::FoldableInstance<fdt::TwoF<K>> : qz::FoldableDefaults<fdt::TwoF<K>> {
    template <class A, class Fn>
    static bool each(const fdt::Two<K, A>& t, Fn&& f) {
        return f(t.a) && f(t.b);
    }
};
template <>
struct qz::MonoidInstance<fdt::Tr> {
    static fdt::Tr mempty() {
        return {"e"};
    }
    static fdt::Tr mappend(const fdt::Tr& a, const fdt::Tr& b) {
        return {"(" + a.s + "." + b.s + ")"};
    }
};
// Only ifoldMap, the method the class asks for.
template <>
struct qz::WithIndex::FoldableWithIndexInstance<fdt::TwoF<fdt::OnlyFoldMap>> : qz::WithIndex::FoldableWithIndexDefaults<fdt::TwoF<fdt::OnlyFoldMap>> {
    using Index = qz::Int;
    template <class M, class Fn, class A>
    static M ifoldMap(Fn&& f, const fdt::Two<fdt::OnlyFoldMap, A>& t) {
        return qz::mappend(M(f(qz::Int(0), t.a)), M(f(qz::Int(1), t.b)));
    }
};
// Only itraverse: the folds come from it.
template <>
struct qz::WithIndex::FoldableWithIndexInstance<fdt::TwoF<fdt::OnlyTraverse>> : qz::WithIndex::FoldableWithIndexDefaults<fdt::TwoF<fdt::OnlyTraverse>> {
    using Index = qz::Int;
};
template <>
struct qz::WithIndex::TraversableWithIndexInstance<fdt::TwoF<fdt::OnlyTraverse>> {
    using Index = qz::Int;
    template <class G, class Fn, class A>
    static auto itraverse(Fn&& f, const fdt::Two<fdt::OnlyTraverse, A>& t) {
        using B = qz::ElemIn<G, std::decay_t<std::invoke_result_t<Fn&, qz::Int, const A&>>>;
        return qz::ApplicativeInstance<G>::liftA2([](B x, B y) { return fdt::Two<fdt::OnlyTraverse, B>{std::move(x), std::move(y)}; }, f(qz::Int(0), t.a),
                                                  f(qz::Int(1), t.b));
    }
};

namespace fold_defaults_test_cpp {

namespace FW = qz::Data::Foldable::WithIndex;
namespace WI = qz::WithIndex;

template <class T>
void expectFoldsFromIfoldMap(const T& t) {
    using S = std::string;
    auto show = [](Int i, const S& x) { return std::to_string(i) + x; };
    EXPECT_EQ(FW::ifoldMap<S>(show, t), "0a1b");
    EXPECT_EQ(FW::ifoldMap<Tr>([](Int, const S& x) { return Tr{x}; }, t).s, "(a.b)");
    EXPECT_EQ(FW::ifoldMap_<Tr>([](Int, const S& x) { return Tr{x}; }, t).s, "((e.a).b)");
    auto r = [](Int i, const S& x, S z) { return "f" + std::to_string(i) + x + "(" + z + ")"; };
    auto l = [](Int i, S z, const S& x) { return "f" + std::to_string(i) + x + "(" + z + ")"; };
    EXPECT_EQ(FW::ifoldr(r, S("z"), t), "f0a(f1b(z))");
    EXPECT_EQ(FW::ifoldr_(r, S("z"), t), "f0a(f1b(z))");
    EXPECT_EQ(FW::ifoldl(l, S("z"), t), "f1b(f0a(z))");
    EXPECT_EQ(FW::ifoldl_(l, S("z"), t), "f1b(f0a(z))");
    // The lazy right fold stops where its step does not force the rest.
    EXPECT_EQ(FW::ifoldr([](Int i, const S& x, qz::Lazy<S>) { return std::to_string(i) + x; }, qz::Lazy<S>::ready("z"), t), "0a");
    EXPECT_EQ(FW::ifoldr([](Int i, const S& x, qz::Lazy<S> rest) { return std::to_string(i) + x + *rest; }, qz::Lazy<S>::ready("z"), t), "0a1bz");
    // The walk stops where its function says so.
    std::vector<Int> seen;
    EXPECT_FALSE(WI::ieach(t, [&seen](Int i, const S&) {
        seen.push_back(i);
        return false;
    }));
    EXPECT_EQ(seen, std::vector<Int>{0});
    EXPECT_TRUE(FW::iany([](Int i, const S&) { return i == 1; }, t));
    EXPECT_EQ(FW::ifind([](Int, const S& x) { return x == "b"; }, t), (std::pair<Int, S>(1, "b")));
    EXPECT_EQ(FW::itoList(t).toVector(), (std::vector<std::pair<Int, S>>{{0, "a"}, {1, "b"}}));
    S log;
    auto io = FW::imapM_<qz::IOm>([&log](Int i, const S& x) { return qz::IO<Unit>([&log, i, x] { log += std::to_string(i) + x; return Unit{}; }); }, t);
    io();
    EXPECT_EQ(log, "0a1b");
    auto acc = FW::ifoldlM<qz::IOm>([](Int i, S z, const S& x) { return qz::IO<S>([=] { return z + std::to_string(i) + x; }); }, S("z"), t);
    EXPECT_EQ(acc(), "z0a1b");
}

TEST(FoldDefaults, FoldsOfATableThatGivesOnlyIfoldMap) {
    expectFoldsFromIfoldMap(Two<OnlyFoldMap, std::string>{"a", "b"});
}
TEST(FoldDefaults, FoldsOfATableThatGivesOnlyItraverse) {
    expectFoldsFromIfoldMap(Two<OnlyTraverse, std::string>{"a", "b"});
}

// The default itraverse numbers the positions in the order the traverse sequences them, however
// the traverse copies its function; imap and ifoldMap by default go through it.
TEST(FoldDefaults, DefaultIndicesFollowTheTraverseNotItsCopiesOfTheFunction) {
    using S = std::string;
    const Halves<S> t{{"a", "b"}, {"c", "d"}};
    auto got = WI::itraverse<qz::MaybeM>([](Int i, const S& x) { return std::optional<S>(std::to_string(i) + x); }, t);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->xs, (std::vector<S>{"0a", "1b"}));
    EXPECT_EQ(got->ys, (std::vector<S>{"2c", "3d"}));
    const Halves<S> mapped = WI::imap([](Int i, const S& x) { return x + std::to_string(i); }, t);
    EXPECT_EQ(mapped.ys, (std::vector<S>{"c2", "d3"}));
    EXPECT_EQ(FW::ifoldMap<S>([](Int i, const S& x) { return std::to_string(i) + x; }, t), "0a1b2c3d");
    // An action stops at the first absent value; the list applicative numbers every branch alike.
    EXPECT_FALSE(WI::itraverse<qz::MaybeM>([](Int i, const S& x) { return i == 2 ? std::nullopt : std::optional<S>(x); }, t));
    auto both = WI::itraverse<qz::ListF>([](Int i, const S& x) { return std::vector<S>{x, std::to_string(i)}; }, t);
    ASSERT_EQ(both.size(), 16u);
    EXPECT_EQ(both.back().xs, (std::vector<S>{"0", "1"}));
    EXPECT_EQ(both.back().ys, (std::vector<S>{"2", "3"}));
    // As many elements as a traverse may meet, on the thread's own stack.
    Halves<Int> big;
    big.xs.assign(100000, 1);
    big.ys.assign(100000, 2);
    auto sum = FW::ifoldMap<qz::Data::Monoid::Sum<Int>>([](Int i, Int x) { return qz::Data::Monoid::Sum<Int>{i * x}; }, big);
    const Int firstHalf = Int(99999) * 100000 / 2, upTo = Int(199999) * 200000 / 2;
    EXPECT_EQ(sum.getSum, firstHalf + 2 * (upTo - firstHalf));
}

// A container of one element gives f's value alone; ifoldMap' still starts from mempty.
TEST(FoldDefaults, OneElementIfoldMapCombinesNothing) {
    using S = std::string;
    auto tr = [](const auto&, const S& x) { return Tr{x}; };
    struct Case {
        const char* name;
        std::string got, want;
    } cases[] = {
        {"present Maybe", WI::ifoldMap<Tr>(tr, std::optional<S>("a")).s, "a"},
        {"absent Maybe", WI::ifoldMap<Tr>(tr, std::optional<S>()).s, "e"},
        {"Identity", WI::ifoldMap<Tr>(tr, qz::Data::Functor::Identity::Identity<S>{"a"}).s, "a"},
        {"pair", WI::ifoldMap<Tr>(tr, std::pair<Int, S>(7, "a")).s, "a"},
        {"present Maybe ifoldMap'", WI::ifoldMap_<Tr>(tr, std::optional<S>("a")).s, "(e.a)"},
        {"Identity ifoldMap'", WI::ifoldMap_<Tr>(tr, qz::Data::Functor::Identity::Identity<S>{"a"}).s, "(e.a)"},
        {"pair ifoldMap'", WI::ifoldMap_<Tr>(tr, std::pair<Int, S>(7, "a")).s, "(e.a)"},
        // The lists end in mempty, a one-element one too.
        {"list", WI::ifoldMap<Tr>(tr, std::vector<S>{"a"}).s, "(a.e)"},
        {"non-empty", WI::ifoldMap<Tr>(tr, qz::NonEmpty<S>{"a", {}}).s, "(a.e)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.want);
    }
    // The pair's index is its first component.
    EXPECT_EQ(WI::ifoldMap<S>([](Int k, const S& x) { return std::to_string(k) + x; }, std::pair<Int, S>(7, "a")), "7a");
}

// The lazy right fold of a table that gives only ieach: a step that ignores its rest ends the
// fold there, on an endless container too, and a fold forced to its end walks the container a
// bounded number of times over (its windows double), with the elements the walk lent copied.
TEST(FoldDefaults, LazyRightFoldOverAWalkFromTheStart) {
    using FW = qz::WithIndex::FoldableWithIndexInstance<GenF>;
    Gen<Int> endless{std::make_shared<Int>(0), INT64_MAX};
    Int steps = 0;
    Int first = FW::ifoldr(
        [&steps](Int i, const Int& x, qz::Lazy<Int>) {
            ++steps;
            return i + x + 100;
        },
        qz::Lazy<Int>::ready(-1), endless);
    EXPECT_EQ(first, 100);
    EXPECT_EQ(steps, 1);
    EXPECT_LE(*endless.made, 64 + 1);
    // Stopping at the 200th element.
    Int at200 = FW::ifoldr([](Int i, const Int& x, qz::Lazy<Int> rest) { return i == 200 ? x : *rest; }, qz::Lazy<Int>::ready(-1), endless);
    EXPECT_EQ(at200, 2000);
    // A finite one forced to its end: the strict fold's value, each element made a few times at most.
    const Int n = 100000;
    Gen<Int> finite{std::make_shared<Int>(0), n};
    Int sum = FW::ifoldr([](Int, const Int& x, qz::Lazy<Int> rest) { return x + *rest; }, qz::Lazy<Int>::ready(0), finite);
    EXPECT_EQ(sum, 10 * (n - 1) * n / 2);
    EXPECT_LE(*finite.made, 4 * n);
}

} // namespace fold_defaults_test_cpp
