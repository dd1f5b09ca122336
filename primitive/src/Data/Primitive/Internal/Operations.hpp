#pragma once
// One fill entry point per element width, for byte arrays (at the contents) and for raw
// addresses, each a single call of its C kernel. Offsets and counts are in elements; a count
// of zero or less writes nothing (the kernels take the count unsigned).
#include "Data/Array/Byte.hpp"
#include "primitive_memops.h"
#include "qz/StablePtr.hpp"

#include <bit>
#include <cstdint>
#include <utility>

namespace qz::Data::Primitive::Internal::Operations {
using qz::Char;

using qz::Data::Array::Byte::MutableByteArray;

#define QZ_SET_PAIR(NAME, T, KERNEL, CONV)                                                         \
    inline void set##NAME##Array(const MutableByteArray& a, Int off, Int n, T x) noexcept {        \
        if (n > 0) KERNEL(a.contents(), off, static_cast<std::size_t>(n), CONV(x));                \
    }                                                                                              \
    inline void set##NAME##OffAddr(void* p, Int off, Int n, T x) noexcept {                        \
        if (n > 0) KERNEL(p, off, static_cast<std::size_t>(n), CONV(x));                           \
    }

#define QZ_BITS8(x) std::bit_cast<std::uint8_t>(x)
#define QZ_BITS16(x) std::bit_cast<std::uint16_t>(x)
#define QZ_BITS32(x) std::bit_cast<std::uint32_t>(x)
#define QZ_BITS64(x) std::bit_cast<std::uint64_t>(x)
#define QZ_SAME(x) (x)

QZ_SET_PAIR(Word8, Word8, qzprimitive_memset_Word8, QZ_BITS8)
QZ_SET_PAIR(Int8, Int8, qzprimitive_memset_Word8, QZ_BITS8)
QZ_SET_PAIR(Word16, Word16, qzprimitive_memset_Word16, QZ_BITS16)
QZ_SET_PAIR(Int16, Int16, qzprimitive_memset_Word16, QZ_BITS16)
QZ_SET_PAIR(Word32, Word32, qzprimitive_memset_Word32, QZ_BITS32)
QZ_SET_PAIR(Int32, Int32, qzprimitive_memset_Word32, QZ_BITS32)
QZ_SET_PAIR(Word64, Word64, qzprimitive_memset_Word64, QZ_BITS64)
QZ_SET_PAIR(Int64, Int64, qzprimitive_memset_Word64, QZ_BITS64)
QZ_SET_PAIR(Word, Word, qzprimitive_memset_Word, QZ_BITS64)
QZ_SET_PAIR(Int, Int, qzprimitive_memset_Word, QZ_BITS64)
QZ_SET_PAIR(Addr, void*, qzprimitive_memset_Ptr, QZ_SAME)
QZ_SET_PAIR(Float, Float, qzprimitive_memset_Float, QZ_SAME)
QZ_SET_PAIR(Double, Double, qzprimitive_memset_Double, QZ_SAME)
QZ_SET_PAIR(WideChar, Char, qzprimitive_memset_Char, QZ_BITS32)


// A stable pointer is stored as its raw value, through the address kernel.
template <class A>
void setStablePtrArray(const MutableByteArray& a, Int off, Int n, qz::StablePtr<A> x) noexcept {
    setAddrArray(a, off, n, qz::castStablePtrToPtr(x));
}
template <class A>
void setStablePtrOffAddr(void* p, Int off, Int n, qz::StablePtr<A> x) noexcept {
    setAddrOffAddr(p, off, n, qz::castStablePtrToPtr(x));
}

#undef QZ_SET_PAIR
#undef QZ_BITS8
#undef QZ_BITS16
#undef QZ_BITS32
#undef QZ_BITS64
#undef QZ_SAME

// Runs f while x is held reachable; yields f's result.
template <class X, class F>
auto keepAliveLiftedLifted(const X& x, F&& f) {
    [[maybe_unused]] X held = x;
    return std::forward<F>(f)();
}
// The same for an unlifted value (an array, byte array or reference held directly).
template <class X, class F>
auto keepAliveUnliftedLifted(const X& x, F&& f) {
    return keepAliveLiftedLifted(x, std::forward<F>(f));
}

// The contents address of a mutable byte array (its first payload byte).
inline void* mutableByteArrayContentsShim(const MutableByteArray& a) noexcept { return a.contents(); }

} // namespace qz::Data::Primitive::Internal::Operations
