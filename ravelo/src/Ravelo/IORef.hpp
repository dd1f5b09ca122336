#pragma once
// References for code in any unliftable monad: the runtime's IORef. The plain reads, writes
// and modifications are not atomic; atomicModifyIORef and atomicWriteIORef are. Monadic forms
// come from lifted<M>.
#include "Control/Monad/IO/Unlift.hpp"
#include "qz/Deferral.hpp"
#include "qz/IORef.hpp"

#include <optional>
#include <type_traits>
#include <utility>

namespace qz::Ravelo::IORef {

template <class A>
qz::IORef<A> newIORef(A x) {
    return qz::IORef<A>(std::move(x));
}
template <class A>
A readIORef(const qz::IORef<A>& r) {
    return r.read();
}
template <class A>
void writeIORef(const qz::IORef<A>& r, A x) {
    r.write(std::move(x));
}
template <class A, class F>
void modifyIORef(const qz::IORef<A>& r, F&& f) {
    // The application is written unmade where the value's type can hold it.
    if constexpr (qz::Deferral<A>::deferred) {
        r.write(qz::Deferral<A>::make([f = std::decay_t<F>(std::forward<F>(f)), x = r.read()]() mutable { return A(f(x)); }));
    } else {
        r.write(A(std::forward<F>(f)(r.read())));
    }
}
// The new value's outermost step is done before it is written.
template <class A, class F>
void modifyIORef_(const qz::IORef<A>& r, F&& f) {
    A next(std::forward<F>(f)(r.read()));
    qz::Deferral<A>::whnf(next);
    r.write(std::move(next));
}
// f(old) gives (new, result); installed atomically, retried on a concurrent change.
template <class A, class F>
auto atomicModifyIORef(const qz::IORef<A>& r, F&& f) {
    return r.atomicModify(f);
}
template <class A, class F>
auto atomicModifyIORef_(const qz::IORef<A>& r, F&& f) {
    // The value installed is the one of the last try (a concurrent change retries f).
    std::optional<A> installed;
    auto result = r.atomicModify([&](const A& old) {
        auto next = f(old);
        installed = next.first;
        return next;
    });
    qz::Deferral<A>::whnf(*installed);
    qz::Deferral<std::decay_t<decltype(result)>>::whnf(result);
    return result;
}
template <class A>
void atomicWriteIORef(const qz::IORef<A>& r, A x) {
    // Applied once: a swap retried after a lost race would store the value it already moved.
    r.atomicModifyOnce([&](const A&) { return std::pair<A, Unit>(std::move(x), Unit{}); });
}

// mkWeakIORef r fin; in the monadic form fin is an action of M, run through the runner when
// the reference dies.
using qz::mkWeakIORef;
template <class M, class A, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto mkWeakIORef(qz::IORef<A> r, MA fin) {
    return Control::Monad::IO_::Unlift::unlifted<M>(
        [r, fin = std::move(fin)](const auto& run) { return mkWeakIORef(r, [io = run(fin)] { io(); }); });
}

} // namespace qz::Ravelo::IORef
