// The class's defaults through each other on instances of our own, which types are
// distributive, the wrappers not covered elsewhere, generic distribution of a function field and
// of a constructor without fields, and the classes' type representations.
#include "Data/Distributive.hpp"
#include "Data/Distributive/Generic.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace defaults_test_cpp {

using qz::Closure;
using qz::Int;
using qz::ListF;
using Fn = Closure<Int(const Int&)>;
using FnF = qz::Partial<qz::FunctionF, Int>;
namespace D = qz::Data::Distributive;

// Two values of one type; V2 defines only distribute, W2 only collect.
template <class A>
struct V2 {
    A x, y;
    friend bool operator==(const V2&, const V2&) = default;
};
struct V2F {
    template <class A>
    using apply = V2<A>;
};
template <class A>
struct W2 {
    A x, y;
    friend bool operator==(const W2&, const W2&) = default;
};
struct W2F {
    template <class A>
    using apply = W2<A>;
};

} // namespace defaults_test_cpp

// An explicit specialization has to sit in a namespace that encloses its template, so the test
// namespace closes above and reopens below. It also has to come before the first use of V2F as a
// distributive G. Inheriting the defaults supplies collect, distributeM and collectM, which come
// back to this struct through DistributiveInstance<V2F>.
template <>
struct qz::Data::Distributive::DistributiveInstance<defaults_test_cpp::V2F> : DistributiveDefaults<defaults_test_cpp::V2F> {
    template <class Fn, class X>
    static auto fmap(Fn&& f, const X& v) {
        // The call inside decltype is unevaluated, so f runs exactly twice, for x and then for y,
        // as braces evaluate left to right.
        return defaults_test_cpp::V2<std::decay_t<decltype(f(v.x))>>{f(v.x), f(v.y)};
    }
    // Hides the inherited distribute. An instance that defined neither this nor collect would
    // leave the two defaults calling only each other.
    template <class F, class X>
    static auto distribute(const X& x) {
        // One pass over x per field: the list {1, 2}, {3, 4} gives xs = {1, 3} and ys = {2, 4},
        // each in the order of x.
        auto xs = FunctorInstance<F>::fmap([](const auto& v) { return v.x; }, x);
        auto ys = FunctorInstance<F>::fmap([](const auto& v) { return v.y; }, x);
        return defaults_test_cpp::V2<decltype(xs)>{xs, ys};
    }
};
template <>
struct qz::Data::Distributive::DistributiveInstance<defaults_test_cpp::W2F> : DistributiveDefaults<defaults_test_cpp::W2F> {
    template <class Fn, class X>
    static auto fmap(Fn&& f, const X& v) {
        return defaults_test_cpp::W2<std::decay_t<decltype(f(v.x))>>{f(v.x), f(v.y)};
    }
    template <class F, class K, class X>
    static auto collect(K&& k, const X& x) {
        // Both projections below read m, so k runs once per element. Mapping k inside each
        // projection would run it twice.
        auto m = FunctorInstance<F>::fmap(std::forward<K>(k), x);
        auto xs = FunctorInstance<F>::fmap([](const auto& v) { return v.x; }, m);
        auto ys = FunctorInstance<F>::fmap([](const auto& v) { return v.y; }, m);
        return defaults_test_cpp::W2<decltype(xs)>{xs, ys};
    }
};

namespace defaults_test_cpp {

using VI = std::vector<Int>;

TEST(DistributiveDefaults, EachMethodThroughTheOther) {
    // Only distribute: collect maps x once, then distributes.
    int calls = 0;
    // The counter is captured by reference so that calls made through any copy of the lambda still
    // reach the local. The elements 1, 2, 3 become the pairs (1, 10), (2, 20), (3, 30) before the
    // fields are gathered.
    auto c = D::collect<V2F, ListF>([&calls](Int v) { return ++calls, V2<Int>{v, v * 10}; }, VI{1, 2, 3});
    EXPECT_EQ(calls, 3);
    // The parentheses around each argument keep the preprocessor from splitting it at the commas
    // inside braces and template arguments.
    EXPECT_EQ(c, (V2<VI>{{1, 2, 3}, {10, 20, 30}}));
    EXPECT_EQ((D::distribute<V2F, ListF>(std::vector<V2<Int>>{{1, 2}, {3, 4}})), (V2<VI>{{1, 3}, {2, 4}}));
    // Only collect: distribute is collect of the identity.
    EXPECT_EQ((D::distribute<W2F, ListF>(std::vector<W2<Int>>{{1, 2}, {3, 4}})), (W2<VI>{{1, 3}, {2, 4}}));
    // The functor need not be a list: the one value 5 maps to {5, -5}, and each field comes back
    // in an optional of its own.
    EXPECT_EQ((D::collect<W2F, qz::MaybeF>([](Int v) { return W2<Int>{v, -v}; }, std::optional<Int>(5))),
              (W2<std::optional<Int>>{5, -5}));
    // The monad forms go through WrappedMonad and liftM, for either instance.
    EXPECT_EQ((D::distributeM<V2F, ListF>(std::vector<V2<Int>>{{1, 2}, {3, 4}})), (V2<VI>{{1, 3}, {2, 4}}));
    // Binding turns 7 into {8, 6} and 8 into {9, 7}, still in a list. The distribution then puts
    // the first fields in {8, 9} and the second in {6, 7}.
    EXPECT_EQ((D::collectM<W2F, ListF>([](Int v) { return W2<Int>{v + 1, v - 1}; }, VI{7, 8})), (W2<VI>{{8, 9}, {6, 7}}));
    // The function sees a whole gathered list per field, here {1, 3} and {2, 4}, so each 2 is the
    // length of the outer list and not the number of fields.
    EXPECT_EQ((D::cotraverse<V2F, ListF>([](const VI& xs) { return Int(xs.size()); }, std::vector<V2<Int>>{{1, 2}, {3, 4}})),
              (V2<Int>{2, 2}));
    // front() needs a non-empty list, which holds because each gathered list is as long as the
    // outer one: {5} and {6}.
    EXPECT_EQ((D::comapM<W2F, ListF>([](const VI& xs) { return xs.front(); }, std::vector<W2<Int>>{{5, 6}})), (W2<Int>{5, 6}));
}

// Every type the class has an instance for, with the tables its constraints need.
struct Meta {};
using qz::Data::Functor::Identity::IdentityF;
// The concept asks only whether the instance is a complete type. These checks therefore cover the
// specializations and their constraints, while the bodies of the member templates stay
// uninstantiated until something calls them.
static_assert(D::Distributive<IdentityF> && D::Distributive<qz::Data::Proxy::ProxyF> && D::Distributive<qz::Data::Tagged::TaggedS<char>>);
static_assert(D::Distributive<FnF> && D::Distributive<qz::Control::Monad::Trans::Reader::ReaderTm<Int, IdentityF>>);
static_assert(D::Distributive<qz::Control::Monad::Trans::Identity::IdentityTm<FnF>>);
static_assert(D::Distributive<qz::Data::Functor::Compose::ComposeF<FnF, IdentityF>> &&
              D::Distributive<qz::Data::Functor::Product::ProductF<FnF, IdentityF>>);
static_assert(D::Distributive<qz::Control::Applicative::Backwards::BackwardsF<FnF>> && D::Distributive<qz::Data::Functor::Reverse::ReverseF<FnF>>);
static_assert(D::Distributive<qz::Data::Monoid::DualF> && D::Distributive<qz::Data::Monoid::ProductF> && D::Distributive<qz::Data::Monoid::SumF>);
static_assert(D::Distributive<qz::Data::Complex::ComplexF>);
static_assert(D::Distributive<qz::Data::Semigroup::MinF> && D::Distributive<qz::Data::Semigroup::MaxF> &&
              D::Distributive<qz::Data::Semigroup::FirstF> && D::Distributive<qz::Data::Semigroup::LastF>);
// This instance also requires Monad<G>, so the inner functor has to be both distributive and a
// monad.
static_assert(D::Distributive<qz::Control::Applicative::WrappedMonadF<IdentityF>>);
static_assert(D::Distributive<qz::Generics::U1F> && D::Distributive<qz::Generics::Par1F> && D::Distributive<qz::Generics::Rec1F<FnF>>);
static_assert(D::Distributive<qz::Generics::M1F<qz::Generics::S, Meta, FnF>> &&
              D::Distributive<qz::Generics::ProductF<FnF, IdentityF>> && D::Distributive<qz::Generics::Comp1F<FnF, IdentityF>>);
// The primary template is declared but not defined, so sizeof fails inside the requires expression
// and the concept is false instead of a compile error.
static_assert(!D::Distributive<qz::MaybeF> && !D::Distributive<ListF>);

TEST(DistributiveInstances, WrappersKeepTheInnerCollect) {
    std::vector<Fn> fs{[](const Int& e) { return e + 1; }, [](const Int& e) { return e * 2; }};
    using qz::Control::Applicative::Backwards::Backwards;
    using qz::Data::Functor::Reverse::Reverse;
    std::vector<Backwards<FnF, Int>> bs{{fs[0]}, {fs[1]}};
    // The inherited distribute goes through the wrapper's collect with the identity, which gathers
    // the bare functions. At 10 they give 10 + 1 and 10 * 2, in list order.
    EXPECT_EQ((D::distribute<qz::Control::Applicative::Backwards::BackwardsF<FnF>, ListF>(bs)).forwards(10), (VI{11, 20}));
    std::vector<Reverse<FnF, Int>> rs{{fs[0]}, {fs[1]}};
    EXPECT_EQ((D::distribute<qz::Data::Functor::Reverse::ReverseF<FnF>, ListF>(rs)).getReverse(10), (VI{11, 20}));
    using qz::Data::Monoid::Dual;
    EXPECT_EQ((D::distribute<qz::Data::Monoid::DualF, ListF>(std::vector<Dual<Int>>{{1}, {2}})).getDual, (VI{1, 2}));
    using qz::Data::Semigroup::Min;
    // Each Min made by the function is unwrapped during the mapping, and one Min is put around the
    // finished list.
    EXPECT_EQ((D::collect<qz::Data::Semigroup::MinF, ListF>([](Int v) { return Min<Int>{-v}; }, VI{1, 2})).getMin, (VI{-1, -2}));
    // Proxy and U1 answer at once in the monad forms too, calling nothing.
    int calls = 0;
    // The result type of k is still needed to work out the element type of the answer, but it is
    // read at compile time without a call.
    auto k = [&calls](Int) { return ++calls, qz::Generics::U1<Int>{}; };
    [[maybe_unused]] auto u = D::collectM<qz::Generics::U1F, ListF>(k, VI{1, 2});
    [[maybe_unused]] auto p = D::collectM<qz::Data::Proxy::ProxyF, ListF>([&calls](Int) { return ++calls, qz::Data::Proxy::Proxy<Int>{}; }, VI{1});
    EXPECT_EQ(calls, 0);
}

// A field that is a function of an environment, and a constructor without fields.
template <class A>
struct Reads {
    Closure<A(const Int&)> f;
};
struct ReadsF {
    template <class A>
    using apply = Reads<A>;
};
template <class A>
struct Nil {};
struct NilF {
    template <class A>
    using apply = Nil<A>;
};
using ReadsRep = qz::Generics::M1F<qz::Generics::D, Meta, qz::Generics::Rec1F<FnF>>;
using NilRep = qz::Generics::M1F<qz::Generics::D, Meta, qz::Generics::U1F>;

} // namespace defaults_test_cpp

// from1 and to1 must undo each other, and Rep1 must match the nesting they build and read: M1
// outside, Rec1 inside, the function innermost.
template <>
struct qz::Generics::Rep1Instance<defaults_test_cpp::ReadsF> {
    using Rep1 = defaults_test_cpp::ReadsRep;
    template <class A>
    static App<Rep1, A> from1(const defaults_test_cpp::Reads<A>& t) {
        // The outer braces build the M1 and the inner ones the Rec1.
        return {{t.f}};
    }
    template <class A>
    static defaults_test_cpp::Reads<A> to1(const App<Rep1, A>& r) {
        return {r.unM1.unRec1};
    }
};
template <>
struct qz::Generics::Rep1Instance<defaults_test_cpp::NilF> {
    using Rep1 = defaults_test_cpp::NilRep;
    template <class A>
    static App<Rep1, A> from1(const defaults_test_cpp::Nil<A>&) {
        return {{}};
    }
    template <class A>
    static defaults_test_cpp::Nil<A> to1(const App<Rep1, A>&) {
        return {};
    }
};

namespace defaults_test_cpp {

TEST(DistributiveGeneric, AFunctionFieldDistributesAsFunctionsDo) {
    std::vector<Reads<Int>> xs{{Fn([](const Int& e) { return e + 1; })}, {Fn([](const Int& e) { return e * 2; })}};
    // Each Reads is converted by from1, the M1 and Rec1 layers are peeled off, and the function
    // instance gathers the closures into one. to1 then puts that closure back in a Reads, whose
    // result type is now a list.
    Reads<VI> d = D::Generic::genericDistribute<ListF, ReadsF>(xs);
    EXPECT_EQ(d.f(10), (VI{11, 20}));
    int calls = 0;
    // The conversion is composed with the callback, but the U1 at the bottom ignores that chain,
    // so neither runs for the two elements.
    [[maybe_unused]] Nil<VI> n = D::Generic::genericCollect<ListF, NilF>([&calls](Int) { return ++calls, Nil<Int>{}; }, VI{1, 2});
    EXPECT_EQ(calls, 0);
}

TEST(DistributiveClasses, TypeRepresentations) {
    namespace Ty = qz::Data::Typeable;
    struct Case {
        // A reference is enough, since both functions return a static local that outlives this
        // table.
        const Ty::TyCon& con;
        const char* module;
        const char* name;
    } cases[] = {
        {D::distributiveTyCon(), "Data.Distributive", "Distributive"},
        {D::Generic::gDistributiveTyCon(), "Data.Distributive.Generic", "GDistributive"},
    };
    for (const Case& c : cases) {
        // Names the class in any failure below, as both cases share the same expectations.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qz::toUtf8(Ty::tyConPackage(c.con)), "distributive");
        EXPECT_EQ(qz::toUtf8(Ty::tyConModule(c.con)), c.module);
        EXPECT_EQ(qz::toUtf8(Ty::tyConName(c.con)), c.name);
        // The kind is an arrow whose left side is itself an arrow. Arrows group to the right, so
        // the left one has to be shown in parentheses.
        EXPECT_EQ(qz::toUtf8(Ty::showTypeRep(Ty::typeRepKind(Ty::mkTrCon(c.con, {})))), "(Type -> Type) -> Constraint");
    }
}

} // namespace defaults_test_cpp
