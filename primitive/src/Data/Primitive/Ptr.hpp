#pragma once
// Element-typed arithmetic and access over raw addresses. Offsets, indices and counts are in
// elements of the pointer's Prim type. The caller owns the memory; nothing is checked, and a
// count of zero or less copies, moves or fills nothing.
#include "Data/Primitive/Types.hpp"

#include <cstdint>
#include <cstring>

namespace qz::Data::Primitive::Ptr {

using Types::Prim;
using Types::PrimInstance;

// p moved by i elements (i may be negative); the arithmetic wraps.
template <Prim A>
A* advancePtr(A* p, Int i) noexcept {
    auto a = reinterpret_cast<std::uintptr_t>(p) +
             static_cast<std::uintptr_t>(i) * static_cast<std::uintptr_t>(PrimInstance<A>::sizeOfType());
    return reinterpret_cast<A*>(a);
}
// The distance from q to p in elements, truncated toward zero.
template <Prim A>
Int subtractPtr(const A* p, const A* q) noexcept {
    auto d = static_cast<Int>(reinterpret_cast<std::uintptr_t>(p) - reinterpret_cast<std::uintptr_t>(q));
    return d / PrimInstance<A>::sizeOfType();
}
template <Prim A>
A indexOffPtr(const A* p, Int i) {
    return PrimInstance<A>::indexOffAddr(p, i);
}
template <Prim A>
A readOffPtr(const A* p, Int i) {
    return PrimInstance<A>::readOffAddr(p, i);
}
template <Prim A>
void writeOffPtr(A* p, Int i, const A& x) {
    PrimInstance<A>::writeOffAddr(p, i, x);
}
// The ranges must not overlap; movePtr allows it.
template <Prim A>
void copyPtr(A* dst, const A* src, Int n) {
    if (n > 0)
        std::memcpy(static_cast<void*>(dst), static_cast<const void*>(src),
                    static_cast<std::size_t>(n * PrimInstance<A>::sizeOfType()));
}
template <Prim A>
void movePtr(A* dst, const A* src, Int n) {
    if (n > 0)
        std::memmove(static_cast<void*>(dst), static_cast<const void*>(src),
                     static_cast<std::size_t>(n * PrimInstance<A>::sizeOfType()));
}
// Elements 0 to n - 1 of p become x.
template <Prim A>
void setPtr(A* p, Int n, const A& x) {
    if (n > 0) PrimInstance<A>::setOffAddr(p, 0, n, x);
}

} // namespace qz::Data::Primitive::Ptr
