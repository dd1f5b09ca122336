#pragma once
// WrappedArrow arr b c: an arrow seen as a functor in its output (arr f composed after it).
#include "qz/Arrow.hpp"
#include "qz/Category.hpp"
#include "qz/Tag.hpp"

namespace qz::Control::Applicative {

template <class P, class B, class C>
struct WrappedArrow {
    App2<P, B, C> unwrapArrow;
};
template <class P>
struct WrappedArrowF {
    template <class B, class C>
    using apply2 = WrappedArrow<P, B, C>;
};

} // namespace qz::Control::Applicative

template <class P, class B, class C>
struct qz::Tag2OfTrait<qz::Control::Applicative::WrappedArrow<P, B, C>> {
    using type = qz::Control::Applicative::WrappedArrowF<P>;
};
template <class P, class B, class C>
struct qz::TagOfTrait<qz::Control::Applicative::WrappedArrow<P, B, C>> {
    using type = qz::Partial<qz::Control::Applicative::WrappedArrowF<P>, B>;
};
