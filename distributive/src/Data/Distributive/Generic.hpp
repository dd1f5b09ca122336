#pragma once
// Distribution derived from a type's generic representation: a constructor tag G with a
// Rep1Instance<G> (qz/GenericRep.hpp) whose representation is built from U1, `:*:`, Par1, Rec1
// of a distributive functor, M1 and `:.:` distributes by converting to the representation,
// gathering there with GDistributive, and converting back. Sums, V1 and constant fields have no
// instance, so a type with several constructors, or with a field that does not mention the
// parameter, has no generic distribution (it fails to compile).
//
//   GDistributiveInstance<R>: gcollect<F>(k, x)
//   genericCollect<F, G>(k, x)   to1 of gcollect of (from1 after k)
//   genericDistribute<F, G>(x)   to1 of gcollect of id over the structure mapped by from1
//
// In `:*:` both halves read one mapped structure, so k runs once per element of x.
//
// The class as a type constructor: "GDistributive" of Data.Distributive.Generic, of kind
// (Type -> Type) -> Constraint (gDistributiveTyCon).
#include "Data/Distributive.hpp"
#include "qz/GenericRep.hpp"

#include <type_traits>
#include <utility>

namespace qz::Data::Distributive::Generic {

template <class R>
struct GDistributiveInstance;

inline const Data::Typeable::TyCon& gDistributiveTyCon() {
    namespace Ty = Data::Typeable;
    static const Ty::TyCon c = Ty::mkTyCon(U"distributive", U"Data.Distributive.Generic", U"GDistributive", 0,
                                           Ty::KindRepFun{Ty::typeArrowsKindRep(1), Ty::KindRepTyConApp{Ty::TyCons::Constraint(), {}}});
    return c;
}

template <>
struct GDistributiveInstance<Generics::U1F> {
    template <class F, class K, class X>
    static auto gcollect(K&&, const X&) {
        using GB = std::decay_t<std::invoke_result_t<K&, const ElemIn<F, X>&>>;
        return Generics::U1<App<F, ElemIn<Generics::U1F, GB>>>{};
    }
};
template <>
struct GDistributiveInstance<Generics::Par1F> {
    template <class F, class K, class X>
    static auto gcollect(K&& k, const X& x) {
        auto y = FunctorInstance<F>::fmap([k](const auto& a) { return k(a).unPar1; }, x);
        return Generics::Par1<decltype(y)>{std::move(y)};
    }
};
template <Distributive G>
struct GDistributiveInstance<Generics::Rec1F<G>> {
    template <class F, class K, class X>
    static auto gcollect(K&& k, const X& x) {
        auto y = DistributiveInstance<G>::template collect<F>([k](const auto& a) { return k(a).unRec1; }, x);
        return Generics::Rec1<G, ElemIn<G, decltype(y)>>{std::move(y)};
    }
};
template <class I, class Meta, class R>
struct GDistributiveInstance<Generics::M1F<I, Meta, R>> {
    template <class F, class K, class X>
    static auto gcollect(K&& k, const X& x) {
        auto y = GDistributiveInstance<R>::template gcollect<F>([k](const auto& a) { return k(a).unM1; }, x);
        return Generics::M1<I, Meta, R, ElemIn<R, decltype(y)>>{std::move(y)};
    }
};
template <class A, class B>
struct GDistributiveInstance<Generics::ProductF<A, B>> {
    template <class F, class K, class X>
    static auto gcollect(K&& k, const X& x) {
        auto mapped = FunctorInstance<F>::fmap(std::forward<K>(k), x);
        using P = ElemIn<F, decltype(mapped)>;
        auto l = GDistributiveInstance<A>::template gcollect<F>([](const P& p) { return p.first; }, mapped);
        auto r = GDistributiveInstance<B>::template gcollect<F>([](const P& p) { return p.second; }, mapped);
        return Generics::Product<A, B, ElemIn<A, decltype(l)>>{std::move(l), std::move(r)};
    }
};
template <Distributive G, class R>
struct GDistributiveInstance<Generics::Comp1F<G, R>> {
    template <class F, class K, class X>
    static auto gcollect(K&& k, const X& x) {
        auto outer = DistributiveInstance<G>::template collect<F>([k](const auto& a) { return k(a).unComp1; }, x);
        auto y = DistributiveInstance<G>::fmap(
            [](const auto& wr) { return GDistributiveInstance<R>::template gcollect<F>(qz::Data::Distributive::detail::Id{}, wr); }, outer);
        using RW = ElemIn<G, decltype(y)>;
        return Generics::Comp1<G, R, ElemIn<R, RW>>{std::move(y)};
    }
};

template <class F, class G, class K, class X>
auto genericCollect(K&& k, const X& x) {
    using Rep = typename Generics::Rep1Instance<G>::Rep1;
    return Generics::Rep1Instance<G>::to1(
        GDistributiveInstance<Rep>::template gcollect<F>([k](const auto& a) { return Generics::Rep1Instance<G>::from1(k(a)); }, x));
}
template <class F, class G, class X>
auto genericDistribute(const X& x) {
    return genericCollect<F, G>(qz::Data::Distributive::detail::Id{}, x);
}

} // namespace qz::Data::Distributive::Generic
