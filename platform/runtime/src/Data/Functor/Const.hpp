#pragma once
// The constant functor: holds an `a` and ignores its second parameter. A functor, foldable
// (no element) and traversable in the second parameter; applicative when `a` is a monoid
// (pure gives mempty, combining appends the values left to right).
// (Instances: qz/Functor.hpp, qz/Foldable.hpp, qz/Traversable.hpp.)
#include "qz/Tag.hpp"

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
