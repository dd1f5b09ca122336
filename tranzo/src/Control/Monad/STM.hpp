#pragma once
// The transactional monad: the runtime's transactions (qz/STM.hpp), the guard `check`, and the
// fixed point of a transactional action, also as the MonadFix entry of the monad's tag.
#include "Control/Monad/Fix.hpp"
#include "qz/Lazy.hpp"
#include "qz/STM.hpp"

#include <utility>

namespace qz::Control::Monad::STM {

using qz::atomically;
using qz::catchSTM;
using qz::orElse;
using qz::retry;
using qz::STM;
using qz::throwSTM;

// check b: blocks (retries) while b is false.
inline void check(bool b) {
    if (!b) qz::retry();
}

// mfix f, inside a transaction: f receives, as a deferred value, the result it is about to
// return, and may store it in what it builds. Demanding it before f has returned raises
// NonTermination ("<<loop>>"). A result that holds its own deferred value is a reference
// cycle, which lives as long as the program.
template <class A, class F>
A mfix(F f) {
    Fix::detail::Knot<A> k;
    A result = f(k.self);
    k.tie(result);
    return result;
}

} // namespace qz::Control::Monad::STM

// The MonadFix entry of STM's tag: the action, when run inside a transaction, is the fixed point
// above over f's action, run once per run.
template <>
struct qz::Control::Monad::Fix::MonadFixInstance<qz::STMm> {
    template <class A, class F>
    static qz::STM<A> mfix(F f) {
        return qz::STM<A>{[f = std::move(f)] { return qz::Control::Monad::STM::mfix<A>([&f](const Lazy<A>& self) { return f(self)(); }); }};
    }
};
