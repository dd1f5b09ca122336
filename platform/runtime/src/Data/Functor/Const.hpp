#pragma once
// The constant functor: holds an `a` and ignores its second parameter. A functor, foldable
// (no element) and traversable in the second parameter; applicative when `a` is a monoid
// (pure gives mempty, combining appends the values left to right).
#include "qz/Tag.hpp"
#include "qz/Traversable.hpp"

#include <compare>

namespace qz::Data::Functor::Const {

template <class A, class B>
struct Const {
    A getConst;
    friend bool operator==(const Const&, const Const&) = default;
    friend auto operator<=>(const Const&, const Const&) = default;
};

struct ConstF {
    template <class A, class B>
    using apply2 = Const<A, B>;
};

} // namespace qz::Data::Functor::Const

template <class A, class B>
struct qz::TagOfTrait<qz::Data::Functor::Const::Const<A, B>> {
    using type = qz::Partial<qz::Data::Functor::Const::ConstF, A>;
};
template <class A, class B>
struct qz::Tag2OfTrait<qz::Data::Functor::Const::Const<A, B>> {
    using type = qz::Data::Functor::Const::ConstF;
};

template <class A>
struct qz::FunctorInstance<qz::Partial<qz::Data::Functor::Const::ConstF, A>>
    : qz::FunctorDefaults<qz::Partial<qz::Data::Functor::Const::ConstF, A>> {
    template <class Fn, class B>
    static auto fmap(Fn&&, const qz::Data::Functor::Const::Const<A, B>& x) {
        return qz::Data::Functor::Const::Const<A, std::decay_t<std::invoke_result_t<Fn&, const B&>>>{x.getConst};
    }
};
template <qz::Monoid A>
struct qz::ApplicativeInstance<qz::Partial<qz::Data::Functor::Const::ConstF, A>>
    : qz::ApplicativeDefaults<qz::Partial<qz::Data::Functor::Const::ConstF, A>> {
    template <class B>
    static qz::Data::Functor::Const::Const<A, std::decay_t<B>> pure(B&&) {
        return {qz::mempty<A>()};
    }
    template <class Fn, class B>
    static auto ap(const qz::Data::Functor::Const::Const<A, Fn>& f, const qz::Data::Functor::Const::Const<A, B>& x) {
        return qz::Data::Functor::Const::Const<A, std::decay_t<std::invoke_result_t<const Fn&, const B&>>>{
            qz::mappend(f.getConst, x.getConst)};
    }
    template <class Fn, class B, class C>
    static auto liftA2(Fn&&, qz::Data::Functor::Const::Const<A, B> x, const qz::Data::Functor::Const::Const<A, C>& y) {
        qz::mappendTo(x.getConst, y.getConst);
        return qz::Data::Functor::Const::Const<A, std::decay_t<std::invoke_result_t<Fn&, B, C>>>{std::move(x.getConst)};
    }
};
template <class A>
struct qz::FoldableInstance<qz::Partial<qz::Data::Functor::Const::ConstF, A>>
    : qz::FoldableDefaults<qz::Partial<qz::Data::Functor::Const::ConstF, A>> {
    template <class B, class Fn>
    static bool each(const qz::Data::Functor::Const::Const<A, B>&, Fn&&) {
        return true;
    }
};
template <class A>
struct qz::TraversableInstance<qz::Partial<qz::Data::Functor::Const::ConstF, A>>
    : qz::TraversableDefaults<qz::Partial<qz::Data::Functor::Const::ConstF, A>> {
    template <class G, class Fn, class B>
    static auto traverse(Fn&&, const qz::Data::Functor::Const::Const<A, B>& x) {
        using C = qz::ElemIn<G, std::decay_t<std::invoke_result_t<Fn&, const B&>>>;
        return qz::App<G, qz::Data::Functor::Const::Const<A, C>>(
            qz::ApplicativeInstance<G>::pure(qz::Data::Functor::Const::Const<A, C>{x.getConst}));
    }
};
