#pragma once
// Operations over the runtime's transactional variables (qz/STM.hpp), which this module also
// passes on. All but mkWeakTVar run inside a transaction.
//
// C++ applies functions when they are called, so modifyTVar stores f(x) computed inside the
// transaction, exactly like modifyTVar_; to store a value computed later, keep a qz::Lazy in
// the variable.
#include "qz/STM.hpp"

#include <functional>
#include <utility>

namespace qz::Control::Concurrent::STM::TVar {

using qz::newTVar;
using qz::newTVarIO;
using qz::readTVar;
using qz::readTVarIO;
using qz::TVar;
using qz::writeTVar;

// modifyTVar v f: stores f of the current value.
template <class A, class F>
void modifyTVar(const qz::TVar<A>& v, F&& f) {
    qz::writeTVar(v, A(std::forward<F>(f)(qz::readTVar(v))));
}
// modifyTVar' v f: the same; an exception from f is raised inside the transaction.
template <class A, class F>
void modifyTVar_(const qz::TVar<A>& v, F&& f) {
    qz::writeTVar(v, A(std::forward<F>(f)(qz::readTVar(v))));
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
