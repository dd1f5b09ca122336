#pragma once
// The transactional monad: the runtime's transactions (qz/STM.hpp), the guard `check`, and the
// fixed point of a transactional action. The MonadFix entry of the monad's tag lives with the
// class (Control/Monad/Fix.hpp), so that every file that can name both sees it.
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
