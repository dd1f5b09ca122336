#pragma once
// Lock-free building blocks: compare-and-swap with tickets on references and on slots of
// boxed mutable arrays, compare-and-swap and fetch-and-operate on machine-integer slots of
// byte arrays, a modify that retries compare-and-swap a bounded number of times, and the
// three memory barriers. Every operation on one slot is atomic with respect to the others.
#include "Data/Atomics/Internal.hpp"
#include "Data/Array/Byte.hpp"
#include "Data/Primitive/Array.hpp"
#include "kelvo_barriers.h"
#include "qz/IORef.hpp"

#include <atomic>
#include <utility>

namespace qz::Data::Atomics {

using Internal::peekTicket;
using Internal::Ticket;
using qz::Data::Array::Byte::MutableByteArray;
using qz::Data::Primitive::Array::MutableArray;

// References ---------------------------------------------------------------------------------

template <class A>
Ticket<A> readForCAS(const IORef<A>& r) {
    return Ticket<A>(Internal::readForCAS_u(r));
}
// Stores the new value when the reference still holds the ticket's object; gives whether it
// did and the ticket of the object held afterwards (the new one, or the one found).
template <class A>
std::pair<bool, Ticket<A>> casIORef(const IORef<A>& r, const Ticket<A>& old, A x) {
    auto [code, seen] = Internal::casMutVarTicketed(r, old.object(), IORef<A>::box(std::move(x)));
    return {code == 0, Ticket<A>(std::move(seen))};
}
// The same with the new object given as a ticket, stored exactly as it is.
template <class A>
std::pair<bool, Ticket<A>> casIORef2(const IORef<A>& r, const Ticket<A>& old, const Ticket<A>& next) {
    auto [code, seen] = Internal::casMutVarTicketed(r, old.object(), next.object());
    return {code == 0, Ticket<A>(std::move(seen))};
}
// The reference object itself is the IORef here; these are the same operations.
template <class A>
Ticket<A> readMutVarForCAS(const IORef<A>& r) {
    return readForCAS(r);
}
template <class A>
std::pair<bool, Ticket<A>> casMutVar(const IORef<A>& r, const Ticket<A>& old, A x) {
    return casIORef(r, old, std::move(x));
}
template <class A>
std::pair<bool, Ticket<A>> casMutVar2(const IORef<A>& r, const Ticket<A>& old, const Ticket<A>& next) {
    return casIORef2(r, old, next);
}

// Slots of boxed arrays whose elements are scalars (numbers, characters, pointers): the slot
// is read and swapped as one atomic word.
template <class A>
    requires unboxedRefObject<A>
Ticket<A> readArrayElem(const MutableArray<A>& a, Int i) {
    return Ticket<A>(std::atomic_ref<A>(a.slots()[i]).load(std::memory_order_acquire));
}
template <class A>
    requires unboxedRefObject<A>
std::pair<bool, Ticket<A>> casArrayElem(const MutableArray<A>& a, Int i, const Ticket<A>& old, A x) {
    auto [code, seen] = Internal::casArrayTicketed(a, i, old.object(), x);
    return {code == 0, Ticket<A>(seen)};
}
template <class A>
    requires unboxedRefObject<A>
std::pair<bool, Ticket<A>> casArrayElem2(const MutableArray<A>& a, Int i, const Ticket<A>& old, const Ticket<A>& next) {
    return casArrayElem(a, i, old, next.object());
}

// Machine-integer slots of byte arrays (slot i is bytes 8i to 8i + 7) ---------------------------

namespace detail {
inline std::atomic_ref<Int> slot(const MutableByteArray& a, Int i) noexcept {
    return std::atomic_ref<Int>(*reinterpret_cast<Int*>(a.contents() + i * 8));
}
} // namespace detail

// Stores n when the slot holds e; gives the value found (equal to e exactly when it stored).
inline Int casByteArrayInt(const MutableByteArray& a, Int i, Int e, Int n) noexcept {
    detail::slot(a, i).compare_exchange_strong(e, n);
    return e;
}
// The fetch operations give the value before; arithmetic wraps.
inline Int fetchAddIntArray(const MutableByteArray& a, Int i, Int x) noexcept { return detail::slot(a, i).fetch_add(x); }
inline Int fetchSubIntArray(const MutableByteArray& a, Int i, Int x) noexcept { return detail::slot(a, i).fetch_sub(x); }
inline Int fetchAndIntArray(const MutableByteArray& a, Int i, Int x) noexcept { return detail::slot(a, i).fetch_and(x); }
inline Int fetchOrIntArray(const MutableByteArray& a, Int i, Int x) noexcept { return detail::slot(a, i).fetch_or(x); }
inline Int fetchXorIntArray(const MutableByteArray& a, Int i, Int x) noexcept { return detail::slot(a, i).fetch_xor(x); }
inline Int fetchNandIntArray(const MutableByteArray& a, Int i, Int x) noexcept {
    auto w = detail::slot(a, i);
    Int old = w.load(std::memory_order_relaxed);
    while (!w.compare_exchange_weak(old, ~(old & x))) {
    }
    return old;
}
// Gives the value after the addition.
inline Int fetchAddByteArrayInt(const MutableByteArray& a, Int i, Int x) noexcept {
    return static_cast<Int>(static_cast<Word>(detail::slot(a, i).fetch_add(x)) + static_cast<Word>(x));
}

// Modify with bounded retries ----------------------------------------------------------------

// f(old) gives (new, result). Up to 30 compare-and-swap attempts, each applying f to the value
// current at that attempt; then one application of f while the reference's compare-and-swaps
// wait, so f runs at most 31 times and the update takes effect once. A plain write that lands
// during that last application counts as later than the update and stays. An exception from f
// leaves the reference unchanged. In that last application f must not compare-and-swap or
// atomically modify this reference itself: it would wait for itself.
template <class A, class F>
auto atomicModifyIORefCAS(const IORef<A>& r, F&& f) {
    auto t = r.readObject();
    for (int budget = 30; budget > 0; --budget) {
        auto res = f(IORef<A>::unbox(t));
        auto [ok, seen] = r.casObject(t, IORef<A>::box(std::move(res.first)));
        if (ok) return std::move(res.second);
        t = std::move(seen);
    }
    return r.atomicModifyOnce(f);
}
template <class A, class F>
void atomicModifyIORefCAS_(const IORef<A>& r, F&& f) {
    auto t = r.readObject();
    for (int budget = 30; budget > 0; --budget) {
        auto [ok, seen] = r.casObject(t, IORef<A>::box(f(IORef<A>::unbox(t))));
        if (ok) return;
        t = std::move(seen);
    }
    r.atomicModifyOnce([&](const A& x) { return std::pair<A, Unit>(f(x), unit); });
}

// Memory barriers --------------------------------------------------------------------------------

inline void storeLoadBarrier() noexcept { qz_kelvo_store_load_barrier(); }
inline void loadLoadBarrier() noexcept { qz_kelvo_load_load_barrier(); }
inline void writeBarrier() noexcept { qz_kelvo_write_barrier(); }

} // namespace qz::Data::Atomics
