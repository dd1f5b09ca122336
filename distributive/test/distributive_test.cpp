// Distribution: the instances' results on small structures, the defaults through each other,
// the monad forms, call counts for the shared mapped structure, endless lazy lists, and the
// generic derivation.
#include "Data/Distributive.hpp"
#include "Data/Distributive/Generic.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace distributive_test_cpp {

using qz::Closure;
using qz::FunctionF;
using qz::Int;
using qz::ListF;
using qz::Partial;
using qz::Data::Functor::Identity::Identity;
using qz::Data::Functor::Identity::IdentityF;
namespace D = qz::Data::Distributive;
using Fn = Closure<Int(const Int&)>;
using FnF = Partial<FunctionF, Int>;

TEST(Distributive, FunctionsFromAnEnvironment) {
    std::vector<Fn> fs{[](const Int& x) { return x + 1; }, [](const Int& x) { return x * 2; }};
    EXPECT_EQ((D::distribute<FnF, ListF>(fs)(10)), (std::vector<Int>{11, 20}));
    auto sum = [](const std::vector<Int>& xs) { Int s = 0; for (Int x : xs) s += x; return s; };
    EXPECT_EQ((D::cotraverse<FnF, ListF>(sum, fs)(3)), 10);
    auto len = [](const std::vector<Int>& xs) { return Int(xs.size()); };
    EXPECT_EQ((D::comapM<FnF, ListF>(len, fs)(5)), 2);
    auto add = [](const Int& a) { return Fn([a](const Int& e) { return a + e; }); };
    EXPECT_EQ((D::collectM<FnF, ListF>(add, std::vector<Int>{1, 2})(10)), (std::vector<Int>{11, 12}));
    EXPECT_EQ((D::distribute<FnF, qz::MaybeF>(std::optional<Fn>(fs[0]))(5)), std::optional<Int>(6));
    EXPECT_TRUE((D::distribute<FnF, ListF>(std::vector<Fn>{})(7)).empty());
}

TEST(Distributive, EndlessListsStayLazy) {
    auto ids = qz::repeat(Fn([](const Int& x) { return x; }));
    auto got = D::distribute<FnF, qz::LazyListF>(ids)(5);
    std::vector<Int> firstTwo;
    for (const Int& x : got) {
        firstTwo.push_back(x);
        if (firstTwo.size() == 2) break;
    }
    EXPECT_EQ(firstTwo, (std::vector<Int>{5, 5}));
}

TEST(Distributive, SingleValueWrappers) {
    std::vector<Identity<Int>> xs{{1}, {2}};
    EXPECT_EQ((D::distribute<IdentityF, ListF>(xs)).runIdentity, (std::vector<Int>{1, 2}));
    using T = qz::Data::Tagged::Tagged<char, Int>;
    EXPECT_EQ((D::distribute<qz::Data::Tagged::TaggedS<char>, ListF>(std::vector<T>{{3}, {4}})).unTagged, (std::vector<Int>{3, 4}));
    using S = qz::Data::Monoid::Sum<Int>;
    EXPECT_EQ((D::collect<qz::Data::Monoid::SumF, ListF>([](Int v) { return S{v * 10}; }, std::vector<Int>{1, 2})).getSum,
              (std::vector<Int>{10, 20}));
    // Proxy never looks at the structure nor calls k.
    int calls = 0;
    [[maybe_unused]] auto p = D::collect<qz::Data::Proxy::ProxyF, ListF>(
        [&calls](Int) { ++calls; return qz::Data::Proxy::Proxy<Int>{}; }, std::vector<Int>{1, 2, 3});
    EXPECT_EQ(calls, 0);
}

TEST(Distributive, ProductsShareOneMappedStructure) {
    using P = qz::Data::Functor::Product::Product<IdentityF, IdentityF, Int>;
    using PF = qz::Data::Functor::Product::ProductF<IdentityF, IdentityF>;
    std::vector<P> xs{{{1}, {10}}, {{2}, {20}}};
    auto d = D::distribute<PF, ListF>(xs);
    EXPECT_EQ(d.first.runIdentity, (std::vector<Int>{1, 2}));
    EXPECT_EQ(d.second.runIdentity, (std::vector<Int>{10, 20}));
    int calls = 0;
    auto c = D::collect<PF, ListF>([&calls](Int v) { ++calls; return P{{v}, {-v}}; }, std::vector<Int>{1, 2, 3});
    EXPECT_EQ(calls, 3); // once per element, though both halves read every element
    EXPECT_EQ(c.second.runIdentity, (std::vector<Int>{-1, -2, -3}));
}

TEST(Distributive, CompositionsAndReaders) {
    using C = qz::Data::Functor::Compose::Compose<IdentityF, IdentityF, Int>;
    using CF = qz::Data::Functor::Compose::ComposeF<IdentityF, IdentityF>;
    auto d = D::distribute<CF, ListF>(std::vector<C>{{{{1}}}, {{{2}}}});
    EXPECT_EQ(d.getCompose.runIdentity.runIdentity, (std::vector<Int>{1, 2}));
    using qz::Control::Monad::Trans::Reader::ReaderT;
    using RF = qz::Control::Monad::Trans::Reader::ReaderTm<Int, IdentityF>;
    using R = ReaderT<Int, IdentityF, Int>;
    std::vector<R> rs{R{[](const Int& e) { return Identity<Int>{e + 1}; }}, R{[](const Int& e) { return Identity<Int>{e * 3}; }}};
    EXPECT_EQ((D::distribute<RF, ListF>(rs)).runReaderT(4).runIdentity, (std::vector<Int>{5, 12}));
    // Wrappers of a distributive functor take its collect.
    using IT = qz::Control::Monad::Trans::Identity::IdentityT<FnF, Int>;
    using ITF = qz::Control::Monad::Trans::Identity::IdentityTm<FnF>;
    std::vector<IT> its{IT{Fn([](const Int& e) { return e - 1; })}, IT{Fn([](const Int& e) { return -e; })}};
    EXPECT_EQ((D::distribute<ITF, ListF>(its)).runIdentityT(8), (std::vector<Int>{7, -8}));
}

TEST(Distributive, ComplexGathersTheRealPartsThenTheImaginaryOnes) {
    using qz::Data::Complex::Complex;
    using CF = qz::Data::Complex::ComplexF;
    std::vector<Complex<Int>> zs{{1, 2}, {3, 4}};
    EXPECT_EQ((D::distribute<CF, ListF>(zs)), (Complex<std::vector<Int>>{{1, 3}, {2, 4}}));
    EXPECT_EQ((D::distributeM<CF, ListF>(zs)), (Complex<std::vector<Int>>{{1, 3}, {2, 4}}));
    EXPECT_EQ((D::distribute<CF, qz::MaybeF>(std::optional<Complex<Int>>())), (Complex<std::optional<Int>>{std::nullopt, std::nullopt}));
    // Parts of any type: here functions, the environment applied to each.
    Complex<Fn> fz{[](const Int& e) { return e + 1; }, [](const Int& e) { return e * 2; }};
    auto d = D::distribute<FnF, CF>(fz)(5);
    EXPECT_EQ(d, (Complex<Int>{6, 10}));
    // collect maps each element once for both halves, real part first.
    std::vector<Int> seen;
    auto c = D::collect<CF, ListF>(
        [&seen](Int v) {
            seen.push_back(v);
            return Complex<Int>{v, -v};
        },
        std::vector<Int>{1, 2, 3});
    EXPECT_EQ(seen, (std::vector<Int>{1, 2, 3}));
    EXPECT_EQ(c, (Complex<std::vector<Int>>{{1, 2, 3}, {-1, -2, -3}}));
    EXPECT_EQ((D::cotraverse<CF, ListF>([](const std::vector<Int>& xs) { return Int(xs.size()); }, zs)), (Complex<Int>{2, 2}));
}

TEST(Distributive, DistributeOfDistributeIsTheIdentity) {
    using IFn = Closure<Identity<Int>(const Int&)>;
    IFn f = [](const Int& e) { return Identity<Int>{e * e - 1}; };
    auto once = D::distribute<IdentityF, FnF>(f);
    auto twice = D::distribute<FnF, IdentityF>(once);
    for (Int e : {Int{-3}, Int{0}, Int{7}}) {
        SCOPED_TRACE(e);
        EXPECT_EQ(twice(e).runIdentity, f(e).runIdentity);
    }
}

// A record of two fields of the parameter, with a generic description.
template <class A>
struct Two {
    A a;
    A b;
};
struct TwoF {
    template <class A>
    using apply = Two<A>;
};
struct MetaTwo {};
using TwoRep = qz::Generics::M1F<qz::Generics::D, MetaTwo, qz::Generics::ProductF<qz::Generics::Par1F, qz::Generics::Par1F>>;

} // namespace distributive_test_cpp

template <>
struct qz::Generics::Rep1Instance<distributive_test_cpp::TwoF> {
    using Rep1 = distributive_test_cpp::TwoRep;
    template <class A>
    static App<Rep1, A> from1(const distributive_test_cpp::Two<A>& t) {
        return {{{t.a}, {t.b}}};
    }
    template <class A>
    static distributive_test_cpp::Two<A> to1(const App<Rep1, A>& r) {
        return {r.unM1.first.unPar1, r.unM1.second.unPar1};
    }
};

namespace distributive_test_cpp {

TEST(DistributiveGeneric, RecordOfTwoFields) {
    std::vector<Two<Int>> xs{{1, 2}, {3, 4}};
    Two<std::vector<Int>> d = D::Generic::genericDistribute<ListF, TwoF>(xs);
    EXPECT_EQ(d.a, (std::vector<Int>{1, 3}));
    EXPECT_EQ(d.b, (std::vector<Int>{2, 4}));
    int calls = 0;
    auto c = D::Generic::genericCollect<ListF, TwoF>([&calls](Int v) { ++calls; return Two<Int>{v, v * v}; }, std::vector<Int>{2, 3});
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(c.b, (std::vector<Int>{4, 9}));
    auto u = D::Generic::GDistributiveInstance<qz::Generics::U1F>::gcollect<ListF>(
        [&calls](Int) { ++calls; return qz::Generics::U1<Int>{}; }, std::vector<Int>{1});
    (void)u;
    EXPECT_EQ(calls, 2);
}

} // namespace distributive_test_cpp
