#pragma once
// The Invariant instance of an exception handler (exceptions' Handler over a monad tag M):
// the new handler runs the old one and maps its result with the forward function; the
// exception type it handles is kept. Included at the end of Data/Functor/Invariant.hpp.
#include "Control/Monad/Catch.hpp"
#include "Data/Functor/Invariant.hpp"

#include <type_traits>
#include <utility>

// HandlerF<M> (Handler over M with actions giving A) and its TagOfTrait come with the exception
// classes.

namespace qz::Data::Functor::Invariant {

template <class M>
struct InvariantInstance<Control::Monad::Catch::HandlerF<M>> {
    template <class Fn, class Gn, class MA>
    static auto invmap(Fn f, Gn&&, const Control::Monad::Catch::Handler<M, MA>& h) {
        using A = ElemIn<M, MA>;
        using B = std::decay_t<std::invoke_result_t<Fn&, const A&>>;
        return h.template fmap<App<M, B>>(std::move(f));
    }
};

} // namespace qz::Data::Functor::Invariant
