#pragma once
// References for code in any unliftable monad: the runtime's IORef. The plain reads, writes
// and modifications are not atomic; atomicModifyIORef and atomicWriteIORef are. Monadic forms
// come from lifted<M>.
#include "Control/Monad/IO/Unlift.hpp"
#include "qz/IORef.hpp"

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
    r.write(f(r.read()));
}
template <class A, class F>
void modifyIORef_(const qz::IORef<A>& r, F&& f) {
    r.write(f(r.read()));
}
// f(old) gives (new, result); installed atomically, retried on a concurrent change.
template <class A, class F>
auto atomicModifyIORef(const qz::IORef<A>& r, F&& f) {
    return r.atomicModify(f);
}
template <class A, class F>
auto atomicModifyIORef_(const qz::IORef<A>& r, F&& f) {
    return r.atomicModify(f);
}
template <class A>
void atomicWriteIORef(const qz::IORef<A>& r, A x) {
    r.atomicModify([&](const A&) { return std::pair<A, Unit>(std::move(x), Unit{}); });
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
