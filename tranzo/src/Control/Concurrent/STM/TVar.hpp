#pragma once
// Operations over the runtime's transactional variables (qz/STM.hpp), which this module also
// passes on. All but mkWeakTVar run inside a transaction.
//
// Laziness. Ordinary C++ values are computed when they are made, so for a variable of such a
// type modifyTVar and modifyTVar' both apply f inside the transaction. A variable that holds a
// deferred value (qz::Lazy, qz::List) keeps the difference between the two:
//   modifyTVar v f    stores the deferred application of f to the old value: f is not called
//                     until the stored value is demanded (a failure of f is raised there, the
//                     transaction having committed). f is copied into the stored value, so it
//                     must not refer to the caller's frame.
//   modifyTVar' v f   calls f inside the transaction and evaluates its result to weak head
//                     normal form (a Lazy forced, a List's first cell computed) before storing
//                     it: a failure aborts the transaction and nothing is stored.
// stateTVar and swapTVar store and return what they are given, never evaluating it.
#include "qz/Deferral.hpp"
#include "qz/STM.hpp"

#include <functional>
#include <type_traits>
#include <utility>

namespace qz::Control::Concurrent::STM::TVar {

using qz::newTVar;
using qz::newTVarIO;
using qz::readTVar;
using qz::readTVarIO;
using qz::TVar;
using qz::writeTVar;

// modifyTVar v f: stores f of the current value; deferred, f not yet called, when the variable
// holds a deferred type.
template <class A, class F>
void modifyTVar(const qz::TVar<A>& v, F&& f) {
    if constexpr (qz::Deferral<A>::deferred) {
        qz::writeTVar(v, qz::Deferral<A>::make([f = std::decay_t<F>(std::forward<F>(f)), x = qz::readTVar(v)]() mutable {
            return A(f(x));
        }));
    } else {
        qz::writeTVar(v, A(std::forward<F>(f)(qz::readTVar(v))));
    }
}
// modifyTVar' v f: stores f of the current value, evaluated to weak head normal form inside the
// transaction; an exception from f or from that evaluation is raised inside the transaction.
template <class A, class F>
void modifyTVar_(const qz::TVar<A>& v, F&& f) {
    A next(std::forward<F>(f)(qz::readTVar(v)));
    qz::Deferral<A>::whnf(next);
    qz::writeTVar(v, std::move(next));
}

// stateTVar v f: f of the state gives (result, new state); stores the new state, returns the
// result.
template <class A, class F>
auto stateTVar(const qz::TVar<A>& v, F&& f) {
    auto [result, next] = std::forward<F>(f)(qz::readTVar(v));
    qz::writeTVar(v, A(std::move(next)));
    return result;
}

// swapTVar v x: stores x, returns the old value.
template <class A>
A swapTVar(const qz::TVar<A>& v, A x) {
    A old = qz::readTVar(v);
    qz::writeTVar(v, std::move(x));
    return old;
}

// mkWeakTVar v fin: a weak pointer to the variable whose finaliser is fin. Runs outside
// transactions.
template <class A>
qz::Weak<qz::TVar<A>> mkWeakTVar(const qz::TVar<A>& v, std::function<void()> finaliser) {
    return qz::Weak<qz::TVar<A>>(
        v.cell(), [](qz::detail::stm::CellRef c) { return qz::TVar<A>::fromCell(std::move(c)); }, std::move(finaliser));
}

} // namespace qz::Control::Concurrent::STM::TVar
