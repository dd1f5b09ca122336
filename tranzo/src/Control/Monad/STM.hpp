#pragma once
// The transactional monad: the runtime's transactions (qz/STM.hpp), the guard `check`, and the
// fixed point of a transactional action.
#include "qz/Lazy.hpp"
#include "qz/STM.hpp"

#include <memory>
#include <optional>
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
    auto knot = std::make_shared<std::optional<A>>();
    Lazy<A> self([knot]() -> A {
        if (!*knot) throw NonTermination();
        return **knot;
    });
    A result = f(self);
    *knot = result;
    return result;
}

} // namespace qz::Control::Monad::STM
