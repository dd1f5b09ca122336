#pragma once
// A transactional blocking variable: empty or full. Taking or reading blocks (retries) while it
// is empty, putting while it is full. All operations but the IO constructors and mkWeakTMVar
// run inside a transaction.
#include "qz/STM.hpp"
#include "Data/Typeable.hpp"

#include <functional>
#include <optional>
#include <utility>

namespace qz::Control::Concurrent::STM::TMVar {

template <class A>
class TMVar {
public:
    explicit TMVar(qz::TVar<std::optional<A>> v) noexcept : v_(std::move(v)) {}
    const qz::TVar<std::optional<A>>& var() const noexcept { return v_; }
    // Identity of the underlying variable.
    friend bool operator==(const TMVar& a, const TMVar& b) noexcept { return a.v_ == b.v_; }

private:
    qz::TVar<std::optional<A>> v_;
};

template <class A>
TMVar<A> newTMVar(A a) {
    return TMVar<A>(qz::newTVar(std::optional<A>(std::move(a))));
}
template <class A>
TMVar<A> newTMVarIO(A a) {
    return newTMVar<A>(std::move(a));
}
template <class A>
TMVar<A> newEmptyTMVar() {
    return TMVar<A>(qz::newTVar(std::optional<A>()));
}
template <class A>
TMVar<A> newEmptyTMVarIO() {
    return newEmptyTMVar<A>();
}

template <class A>
A takeTMVar(const TMVar<A>& t) {
    std::optional<A> x = qz::readTVar(t.var());
    if (!x) qz::retry();
    qz::writeTVar(t.var(), std::optional<A>());
    return std::move(*x);
}
template <class A>
std::optional<A> tryTakeTMVar(const TMVar<A>& t) {
    std::optional<A> x = qz::readTVar(t.var());
    if (x) qz::writeTVar(t.var(), std::optional<A>());
    return x;
}
template <class A>
void putTMVar(const TMVar<A>& t, A a) {
    if (qz::readTVar(t.var())) qz::retry();
    qz::writeTVar(t.var(), std::optional<A>(std::move(a)));
}
template <class A>
bool tryPutTMVar(const TMVar<A>& t, A a) {
    if (qz::readTVar(t.var())) return false;
    qz::writeTVar(t.var(), std::optional<A>(std::move(a)));
    return true;
}
template <class A>
A readTMVar(const TMVar<A>& t) {
    std::optional<A> x = qz::readTVar(t.var());
    if (!x) qz::retry();
    return std::move(*x);
}
template <class A>
std::optional<A> tryReadTMVar(const TMVar<A>& t) {
    return qz::readTVar(t.var());
}
template <class A>
A swapTMVar(const TMVar<A>& t, A a) {
    std::optional<A> x = qz::readTVar(t.var());
    if (!x) qz::retry();
    qz::writeTVar(t.var(), std::optional<A>(std::move(a)));
    return std::move(*x);
}
// writeTMVar: fills the variable whatever it held; never blocks, never reads.
template <class A>
void writeTMVar(const TMVar<A>& t, A a) {
    qz::writeTVar(t.var(), std::optional<A>(std::move(a)));
}
template <class A>
bool isEmptyTMVar(const TMVar<A>& t) {
    return !qz::readTVar(t.var()).has_value();
}

// mkWeakTMVar t fin: a weak pointer keyed on the underlying variable, giving back the TMVar.
template <class A>
qz::Weak<TMVar<A>> mkWeakTMVar(const TMVar<A>& t, std::function<void()> finaliser) {
    return qz::Weak<TMVar<A>>(
        t.var().cell(),
        [](qz::detail::stm::CellRef c) { return TMVar<A>(qz::TVar<std::optional<A>>::fromCell(std::move(c))); },
        std::move(finaliser));
}

// Package "tranzo", module "Control.Concurrent.STM.TMVar": TMVar :: Type -> Type.
const Data::Typeable::TyCon& tmVarTyCon();
} // namespace qz::Control::Concurrent::STM::TMVar
template <qz::Data::Typeable::Typeable A>
struct qz::Data::Typeable::TypeableInstance<qz::Control::Concurrent::STM::TMVar::TMVar<A>> {
    static SomeTypeRep typeRep() { return applyTyCon<A>(qz::Control::Concurrent::STM::TMVar::tmVarTyCon()); }
};
