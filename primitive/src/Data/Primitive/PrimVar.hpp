#pragma once
// A mutable variable holding one unboxed value: a primitive array of exactly one element.
// Plain reads and writes are not atomic; the Int operations are (sequentially consistent).
#include "Data/Primitive/PrimArray.hpp"

#include <atomic>

namespace qz::Data::Primitive::PrimVar {

using PrimArray::MutablePrimArray;
using Types::Prim;
using Types::PrimInstance;

template <class A>
using PrimVar = MutablePrimArray<A>;

template <Prim A>
PrimVar<A> newPrimVar(const A& x) {
    PrimVar<A> v = PrimArray::newPrimArray<A>(1);
    PrimArray::writePrimArray(v, 0, x);
    return v;
}
template <Prim A>
PrimVar<A> newPinnedPrimVar(const A& x) {
    PrimVar<A> v = PrimArray::newPinnedPrimArray<A>(1);
    PrimArray::writePrimArray(v, 0, x);
    return v;
}
template <Prim A>
PrimVar<A> newAlignedPinnedPrimVar(const A& x) {
    PrimVar<A> v = PrimArray::newAlignedPinnedPrimArray<A>(1);
    PrimArray::writePrimArray(v, 0, x);
    return v;
}
template <Prim A>
A readPrimVar(const PrimVar<A>& v) {
    return PrimArray::readPrimArray(v, 0);
}
template <Prim A>
void writePrimVar(const PrimVar<A>& v, const A& x) {
    PrimArray::writePrimArray(v, 0, x);
}
// A read, then a write of f of it: two steps, not atomic.
template <Prim A, class F>
void modifyPrimVar(const PrimVar<A>& v, F&& f) {
    writePrimVar(v, static_cast<A>(f(readPrimVar(v))));
}
template <class A>
A* primVarContents(const PrimVar<A>& v) noexcept {
    return PrimArray::mutablePrimArrayContents(v);
}
template <class A>
const MutablePrimArray<A>& primVarToMutablePrimArray(const PrimVar<A>& v) noexcept {
    return v;
}

namespace detail {
inline std::atomic_ref<Int> word(const PrimVar<Int>& v) noexcept { return std::atomic_ref<Int>(*primVarContents(v)); }
} // namespace detail

// Stores new when the variable holds expected; gives the value held before either way.
inline Int casInt(const PrimVar<Int>& v, Int expected, Int desired) noexcept {
    detail::word(v).compare_exchange_strong(expected, desired);
    return expected;
}
// The fetch operations give the value before; arithmetic wraps.
inline Int fetchAddInt(const PrimVar<Int>& v, Int x) noexcept { return detail::word(v).fetch_add(x); }
inline Int fetchSubInt(const PrimVar<Int>& v, Int x) noexcept { return detail::word(v).fetch_sub(x); }
inline Int fetchAndInt(const PrimVar<Int>& v, Int x) noexcept { return detail::word(v).fetch_and(x); }
inline Int fetchOrInt(const PrimVar<Int>& v, Int x) noexcept { return detail::word(v).fetch_or(x); }
inline Int fetchXorInt(const PrimVar<Int>& v, Int x) noexcept { return detail::word(v).fetch_xor(x); }
inline Int fetchNandInt(const PrimVar<Int>& v, Int x) noexcept {
    auto w = detail::word(v);
    Int old = w.load(std::memory_order_relaxed);
    while (!w.compare_exchange_weak(old, ~(old & x))) {
    }
    return old;
}
inline Int atomicReadInt(const PrimVar<Int>& v) noexcept { return detail::word(v).load(); }
inline void atomicWriteInt(const PrimVar<Int>& v, Int x) noexcept { detail::word(v).store(x); }

} // namespace qz::Data::Primitive::PrimVar
