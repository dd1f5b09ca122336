#pragma once
// Monads that zip: MonadZipInstance<M> with mzip(ma, mb) (the pairs), mzipWith(f, ma, mb) (f
// applied to them) and munzip(mab) (a structure of pairs taken apart into two). The instances
// so far give all three, so the class has no defaults yet. Free functions dispatch by the tag
// of the first structure.
#include "qz/Functor.hpp"

#include <type_traits>
#include <utility>

namespace qz::Control::Monad::Zip {

template <class M>
struct MonadZipInstance;
template <class M>
concept MonadZip = qz::Monad<M> && requires { sizeof(MonadZipInstance<M>); };

template <class X, class Y>
    requires MonadZip<TagOf<std::decay_t<X>>>
auto mzip(X&& x, Y&& y) {
    return MonadZipInstance<TagOf<std::decay_t<X>>>::mzip(std::forward<X>(x), std::forward<Y>(y));
}
template <class Fn, class X, class Y>
    requires MonadZip<TagOf<std::decay_t<X>>>
auto mzipWith(Fn&& f, X&& x, Y&& y) {
    return MonadZipInstance<TagOf<std::decay_t<X>>>::mzipWith(std::forward<Fn>(f), std::forward<X>(x), std::forward<Y>(y));
}
template <class P>
    requires MonadZip<TagOf<std::decay_t<P>>>
auto munzip(const P& ps) {
    return MonadZipInstance<TagOf<std::decay_t<P>>>::munzip(ps);
}

} // namespace qz::Control::Monad::Zip
