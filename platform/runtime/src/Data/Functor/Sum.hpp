#pragma once
// The sum of two functors: either an f a (`InL`) or a g a (`InR`); InL values order first.
// A functor, foldable and traversable when both are.
#include "qz/Tag.hpp"
#include "qz/Traversable.hpp"

#include <compare>
#include <utility>
#include <variant>

namespace qz::Data::Functor::Sum {

template <class F, class G, class A>
class Sum {
public:
    static Sum InL(App<F, A> x) { return Sum(std::in_place_index<0>, std::move(x)); }
    static Sum InR(App<G, A> y) { return Sum(std::in_place_index<1>, std::move(y)); }

    bool isInL() const noexcept { return v_.index() == 0; }
    bool isInR() const noexcept { return v_.index() == 1; }
    const App<F, A>& inL() const { return std::get<0>(v_); }
    const App<G, A>& inR() const { return std::get<1>(v_); }

    friend bool operator==(const Sum&, const Sum&) = default;
    friend auto operator<=>(const Sum& a, const Sum& b) { return a.v_ <=> b.v_; }

private:
    template <std::size_t I, class X>
    Sum(std::in_place_index_t<I> i, X&& x) : v_(i, std::forward<X>(x)) {}
    std::variant<App<F, A>, App<G, A>> v_;
};

template <class F, class G>
struct SumF {
    template <class A>
    using apply = Sum<F, G, A>;
};

} // namespace qz::Data::Functor::Sum

template <class F, class G, class A>
struct qz::TagOfTrait<qz::Data::Functor::Sum::Sum<F, G, A>> {
    using type = qz::Data::Functor::Sum::SumF<F, G>;
};

template <qz::Functor F, qz::Functor G>
struct qz::FunctorInstance<qz::Data::Functor::Sum::SumF<F, G>> : qz::FunctorDefaults<qz::Data::Functor::Sum::SumF<F, G>> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const qz::Data::Functor::Sum::Sum<F, G, A>& x) {
        using S = qz::Data::Functor::Sum::Sum<F, G, std::decay_t<std::invoke_result_t<Fn&, const A&>>>;
        if (x.isInL()) return S::InL(qz::FunctorInstance<F>::fmap(f, x.inL()));
        return S::InR(qz::FunctorInstance<G>::fmap(f, x.inR()));
    }
};
template <qz::Foldable F, qz::Foldable G>
struct qz::FoldableInstance<qz::Data::Functor::Sum::SumF<F, G>> : qz::FoldableDefaults<qz::Data::Functor::Sum::SumF<F, G>> {
    template <class A, class Fn>
    static bool each(const qz::Data::Functor::Sum::Sum<F, G, A>& x, Fn&& f) {
        return x.isInL() ? qz::FoldableInstance<F>::each(x.inL(), f) : qz::FoldableInstance<G>::each(x.inR(), f);
    }
};
template <qz::Traversable F, qz::Traversable G>
struct qz::TraversableInstance<qz::Data::Functor::Sum::SumF<F, G>>
    : qz::TraversableDefaults<qz::Data::Functor::Sum::SumF<F, G>> {
    template <class H, class Fn, class A>
    static auto traverse(Fn&& f, const qz::Data::Functor::Sum::Sum<F, G, A>& x) {
        using B = qz::ElemIn<H, std::decay_t<std::invoke_result_t<Fn&, const A&>>>;
        using S = qz::Data::Functor::Sum::Sum<F, G, B>;
        if (x.isInL())
            return qz::App<H, S>(qz::FunctorInstance<H>::fmap([](qz::App<F, B> y) { return S::InL(std::move(y)); },
                                                            qz::TraversableInstance<F>::template traverse<H>(f, x.inL())));
        return qz::App<H, S>(qz::FunctorInstance<H>::fmap([](qz::App<G, B> y) { return S::InR(std::move(y)); },
                                                        qz::TraversableInstance<G>::template traverse<H>(f, x.inR())));
    }
};
