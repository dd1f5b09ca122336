#pragma once
// The loop behind the whole-array operations that run in any primitive monad M (the P forms of
// boxed, small and primitive arrays) when the caller's function gives actions of M:
//
//   stepsP<M>(n, start, act, put, finish)
//
// is the action that, when it runs, makes the result's state with start() (its array), then
// for i from 0 to n - 1 makes the element's action act(i), runs it, and hands its result to
// put(state, i, result) before the next element's action is made; it gives finish(state).
// Every effect is complete before the next element is looked at. In IO and state threads the
// action is one loop; in any other primitive monad (a transformer stack over them) the steps
// are bound in turn with the monad's own bind. start, act, put and finish are kept by the
// action, so they capture what they use by value.
#include "Control/Monad/Primitive.hpp"
#include "qz/Functor.hpp"
#include "qz/Monad.hpp"

#include <type_traits>
#include <utility>

namespace qz::Data::Primitive::Internal {

template <Control::Monad::Primitive::PrimMonad M, class Start, class Act, class Put, class Finish>
auto stepsP(Int n, Start start, Act act, Put put, Finish finish) {
    using S = std::decay_t<std::invoke_result_t<Start&>>;
    using MB = std::decay_t<std::invoke_result_t<Act&, Int>>;
    using B = qz::ElemIn<M, MB>;
    if constexpr (qz::runsByCall<M>) {
        return Control::Monad::Primitive::primitive<M>([n, start = std::move(start), act = std::move(act), put = std::move(put),
                                                        finish = std::move(finish)]() mutable {
            S s = start();
            for (Int i = 0; i < n; ++i) put(s, i, act(i)());
            return finish(s);
        });
    } else {
        qz::App<M, S> acc = Control::Monad::Primitive::primitive<M>(std::move(start));
        for (Int i = 0; i < n; ++i)
            acc = qz::MonadInstance<M>::bind(std::move(acc), [act, put, i](S s) {
                return qz::FunctorInstance<M>::fmap(
                    [s = std::move(s), put, i](B b) {
                        S t = s;
                        put(t, i, std::move(b));
                        return t;
                    },
                    act(i));
            });
        return qz::FunctorInstance<M>::fmap([finish = std::move(finish)](S s) { return finish(s); }, std::move(acc));
    }
}

} // namespace qz::Data::Primitive::Internal
