#pragma once
// The transactional interface for programs that run their transactions on one thread: plain
// mutable references written in place, and an undo log that restores every variable a
// transaction wrote when an exception leaves it. There is no isolation, no blocking (retry) and
// no alternative composition.
//
//   TVar<int> v = newTVarIO(0);
//   atomically([&] { writeTVar(v, readTVar(v) + 1); });
//
// Writes happen at once, so other code that reads a variable while a transaction runs sees the
// transaction's values. Undoing restores a variable only if it still holds the value this
// transaction stored there: a write made meanwhile by someone else is never overwritten. The
// undo code has no interruption point, so nothing can stop it half-way.
//
// The operations other than newTVar, newTVarIO and readTVarIO act on the transaction running
// on the calling thread and raise an ErrorCall outside one.
#include "Data/Typeable.hpp"
#include "qz/Exception.hpp"
#include "qz/Functor.hpp"
#include "qz/IO.hpp"
#include "qz/IORef.hpp"
#include "qz/Monad.hpp"

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Control::Sequential::STM {

// An action of this module's transactions, for code written against any monad.
template <class A>
using STM = std::function<A()>;
struct STMm : qz::detail::CallableMonad<STM> {};
} // namespace qz::Control::Sequential::STM
// Its actions run by being called, inside atomically: a loop over them (mapM_, a fold, a
// traversal) is one action that runs the steps in turn.
template <>
inline constexpr bool qz::runsByCall<qz::Control::Sequential::STM::STMm> = true;
namespace qz::Control::Sequential::STM {

namespace detail {
// The undo log: restorations, newest last; running it undoes the newest write first.
struct Log {
    std::vector<std::function<void()>> undo;
    void undoTo(std::size_t mark) noexcept;
};
Log& requireLog(const char* operation);
Log* enter();                 // starts a transaction on this thread (raises if one runs)
void leave(Log* log) noexcept; // ends it
} // namespace detail

template <class A>
class TVar {
public:
    explicit TVar(IORef<A> r) noexcept : ref_(std::move(r)) {}
    const IORef<A>& ref() const noexcept { return ref_; }
    friend bool operator==(const TVar& a, const TVar& b) noexcept { return a.ref_ == b.ref_; }

private:
    IORef<A> ref_;
};

// newTVar, newTVarIO: a fresh variable; creating it is not undone.
template <class A>
TVar<A> newTVar(A x) {
    return TVar<A>(IORef<A>(std::move(x)));
}
template <class A>
TVar<A> newTVarIO(A x) {
    return TVar<A>(IORef<A>(std::move(x)));
}

template <class A>
A readTVar(const TVar<A>& v) {
    detail::requireLog("readTVar");
    return v.ref().read();
}
template <class A>
A readTVarIO(const TVar<A>& v) {
    return v.ref().read();
}

// writeTVar: stores the value at once and logs how to put the old one back.
template <class A>
void writeTVar(const TVar<A>& v, A x) {
    detail::Log& log = detail::requireLog("writeTVar");
    using Object = typename IORef<A>::Object;
    Object mine = IORef<A>::box(std::move(x));
    Object old = v.ref().readObject();
    for (;;) {
        auto [stored, seen] = v.ref().casObject(old, mine);
        if (stored) break;
        old = std::move(seen);
    }
    log.undo.push_back([ref = v.ref(), old = std::move(old), mine = std::move(mine)] { ref.casObject(mine, old); });
}

// atomically: runs the transaction; if any exception leaves it, every variable it wrote is
// restored (newest write first) and the exception propagates unchanged.
template <class F>
auto atomically(F&& f) -> std::invoke_result_t<F&> {
    detail::Log* log = detail::enter();
    struct Leave {
        detail::Log* log;
        ~Leave() { detail::leave(log); }
    } leave{log};
    try {
        return f();
    } catch (...) {
        log->undoTo(0);
        throw;
    }
}

// throwSTM: raises the exception; the enclosing catchSTM or atomically undoes.
template <class E>
[[noreturn]] void throwSTM(E e) {
    detail::requireLog("throwSTM");
    throw std::move(e);
}

namespace detail {
template <class H>
struct HandlerArg : HandlerArg<decltype(&H::operator())> {};
template <class C, class R, class A>
struct HandlerArg<R (C::*)(A) const> {
    using type = std::remove_cvref_t<A>;
};
template <class C, class R, class A>
struct HandlerArg<R (C::*)(A)> {
    using type = std::remove_cvref_t<A>;
};
template <class R, class A>
struct HandlerArg<R (*)(A)> {
    using type = std::remove_cvref_t<A>;
};
} // namespace detail

// catchSTM m h: runs m; if it raises an exception of h's parameter type, m's writes are undone
// and h runs on the exception. Any other exception undoes m's writes and propagates. m's writes
// stay undoable by the enclosing scope when m returns.
template <class E, class M, class H>
auto catchSTM(M&& m, H&& h) -> std::invoke_result_t<M&> {
    detail::Log& log = detail::requireLog("catchSTM");
    std::size_t mark = log.undo.size();
    try {
        return m();
    } catch (const E& e) {
        log.undoTo(mark);
        return h(e);
    } catch (...) {
        log.undoTo(mark);
        throw;
    }
}
template <class M, class H>
auto catchSTM(M&& m, H&& h) -> std::invoke_result_t<M&> {
    using E = typename detail::HandlerArg<std::remove_cvref_t<H>>::type;
    return catchSTM<E>(std::forward<M>(m), std::forward<H>(h));
}

// Package "tranzo", module "Control.Sequential.STM": this module's own TVar :: Type -> Type,
// and STM :: Type -> Type. An STM action is the same C++ type as an IO action, so a value's own
// representation stays IO's; stmTyCon names the module's type for code that builds one.
const Data::Typeable::TyCon& tVarTyCon();
const Data::Typeable::TyCon& stmTyCon();
} // namespace qz::Control::Sequential::STM
template <qz::Data::Typeable::Typeable A>
struct qz::Data::Typeable::TypeableInstance<qz::Control::Sequential::STM::TVar<A>> {
    static SomeTypeRep typeRep() { return applyTyCon<A>(qz::Control::Sequential::STM::tVarTyCon()); }
};
