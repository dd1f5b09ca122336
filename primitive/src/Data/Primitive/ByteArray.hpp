#pragma once
// Untyped byte arrays: allocation (plain, pinned, aligned), element access through Prim,
// copies, fills, comparison, construction from lists, a right fold and the contents address.
// No index, offset or length is checked against the array: staying inside it is the caller's
// obligation. A negative length or count makes a copy, fill or comparison do nothing, and a
// negative size makes an allocation throw std::bad_array_new_length.
#include "Data/Array/Byte.hpp"
#include "Data/Primitive/Internal/Contents.hpp"
#include "Data/Primitive/Types.hpp"
#include "qz/Exception.hpp"
#include "qz/Foldable.hpp"
#include "qz/Lazy.hpp"
#include "qz/RunAction.hpp"

#include <cstring>
#include <memory>
#include <ranges>
#include <string>
#include <type_traits>
#include <utility>

namespace qz::Data::Primitive::ByteArray {
using qz::Char;

using qz::Data::Array::Byte::ByteArrayRep;
using ByteArray = qz::Data::Array::Byte::ByteArray;
using qz::Data::Array::Byte::MutableByteArray;
using Types::Prim;
using Types::PrimInstance;

// Allocation and identity -----------------------------------------------------------------

MutableByteArray newByteArray(Int n);
MutableByteArray newPinnedByteArray(Int n);
MutableByteArray newAlignedPinnedByteArray(Int n, Int alignment);
// Either the same array changed in place or a new one holding the old contents up to the
// smaller size; only the result may be used afterwards.
MutableByteArray resizeMutableByteArray(const MutableByteArray& a, Int n);
// The array's size becomes n. A size outside 0 to the current size is ignored: the library
// itself trusts the recorded size when it walks an array.
void shrinkMutableByteArray(const MutableByteArray& a, Int n);

inline Int getSizeofMutableByteArray(const MutableByteArray& a) noexcept { return a.size(); }
inline Int sizeofMutableByteArray(const MutableByteArray& a) noexcept { return a.size(); }
inline Int sizeofByteArray(const ByteArray& a) noexcept { return a.size(); }
inline bool sameMutableByteArray(const MutableByteArray& a, const MutableByteArray& b) noexcept {
    return a.object() == b.object();
}
inline bool isByteArrayPinned(const ByteArray& a) noexcept { return a.pinned(); }
inline bool isMutableByteArrayPinned(const MutableByteArray& a) noexcept { return a.pinned(); }

inline ByteArray unsafeFreezeByteArray(const MutableByteArray& a) noexcept { return ByteArray(a.rep()); }
inline MutableByteArray unsafeThawByteArray(const ByteArray& a) noexcept { return MutableByteArray(a.rep()); }
// Copies of a range into a new unpinned array of exactly that length.
ByteArray freezeByteArray(const MutableByteArray& a, Int off, Int len);
MutableByteArray thawByteArray(const ByteArray& a, Int off, Int len);
MutableByteArray cloneMutableByteArray(const MutableByteArray& a, Int off, Int len);
// A length of 0 gives the shared empty array.
ByteArray cloneByteArray(const ByteArray& a, Int off, Int len);

// The shared empty byte array, and the runtime array inside it (the unboxed form).
inline ByteArray emptyByteArray() noexcept { return ByteArray(); }
inline Rc<ByteArrayRep> emptyByteArray_u() noexcept { return ByteArray().rep(); }

// Element access -----------------------------------------------------------------------------

template <Prim T>
T indexByteArray(const ByteArray& a, Int i) {
    return PrimInstance<T>::indexByteArray(a, i);
}
template <Prim T>
T readByteArray(const MutableByteArray& a, Int i) {
    return PrimInstance<T>::readByteArray(a, i);
}
template <Prim T>
void writeByteArray(const MutableByteArray& a, Int i, const T& x) {
    PrimInstance<T>::writeByteArray(a, i, x);
}
template <Prim T>
void setByteArray(const MutableByteArray& a, Int off, Int n, const T& x) {
    if (n > 0) PrimInstance<T>::setByteArray(a, off, n, x);
}
inline void fillByteArray(const MutableByteArray& a, Int off, Int n, Word8 x) {
    if (n > 0) std::memset(a.contents() + off, x, static_cast<std::size_t>(n));
}
// A byte as a character of code 0 to 255, and back (the low 8 bits of the code).
inline Char indexCharArray(const ByteArray& a, Int i) noexcept {
    return static_cast<Char>(static_cast<unsigned char>(a.contents()[i]));
}
inline Char readCharArray(const MutableByteArray& a, Int i) noexcept {
    return static_cast<Char>(static_cast<unsigned char>(a.contents()[i]));
}
inline void writeCharArray(const MutableByteArray& a, Int i, Char c) noexcept {
    a.contents()[i] = static_cast<std::byte>(static_cast<unsigned char>(c & 0xFF));
}

// Copying (offsets and lengths in bytes unless the element type is named) -------------------

inline void copyByteArray(const MutableByteArray& dst, Int doff, const ByteArray& src, Int soff, Int n) {
    if (n > 0) std::memcpy(dst.contents() + doff, src.contents() + soff, static_cast<std::size_t>(n));
}
// The two ranges must not overlap; moveByteArray allows it.
inline void copyMutableByteArray(const MutableByteArray& dst, Int doff, const MutableByteArray& src, Int soff,
                                 Int n) {
    if (n > 0) std::memcpy(dst.contents() + doff, src.contents() + soff, static_cast<std::size_t>(n));
}
inline void moveByteArray(const MutableByteArray& dst, Int doff, const MutableByteArray& src, Int soff, Int n) {
    if (n <= 0) return;
    if (dst.object() == src.object())
        std::memmove(dst.contents() + doff, src.contents() + soff, static_cast<std::size_t>(n));
    else
        std::memcpy(dst.contents() + doff, src.contents() + soff, static_cast<std::size_t>(n));
}
template <Prim T>
void copyByteArrayToPtr(T* dst, const ByteArray& src, Int soff, Int n) {
    constexpr Int S = PrimInstance<T>::sizeOfType();
    if (n > 0) std::memcpy(static_cast<void*>(dst), src.contents() + soff * S, static_cast<std::size_t>(n * S));
}
template <Prim T>
void copyMutableByteArrayToPtr(T* dst, const MutableByteArray& src, Int soff, Int n) {
    constexpr Int S = PrimInstance<T>::sizeOfType();
    if (n > 0) std::memcpy(static_cast<void*>(dst), src.contents() + soff * S, static_cast<std::size_t>(n * S));
}
inline void copyByteArrayToAddr(void* dst, const ByteArray& src, Int soff, Int n) {
    if (n > 0) std::memcpy(dst, src.contents() + soff, static_cast<std::size_t>(n));
}
inline void copyMutableByteArrayToAddr(void* dst, const MutableByteArray& src, Int soff, Int n) {
    if (n > 0) std::memcpy(dst, src.contents() + soff, static_cast<std::size_t>(n));
}
template <Prim T>
void copyPtrToMutableByteArray(const MutableByteArray& dst, Int doff, const T* src, Int n) {
    constexpr Int S = PrimInstance<T>::sizeOfType();
    if (n > 0) std::memcpy(dst.contents() + doff * S, static_cast<const void*>(src), static_cast<std::size_t>(n * S));
}

// Comparison, construction and folding -------------------------------------------------------

// The two byte ranges compared as unsigned bytes; identical start addresses compare EQ
// without reading.
inline Ordering compareByteArrays(const ByteArray& a, Int aoff, const ByteArray& b, Int boff, Int n) noexcept {
    const std::byte* p = a.contents() + aoff;
    const std::byte* q = b.contents() + boff;
    if (p == q || n <= 0) return EQ;
    int c = std::memcmp(p, q, static_cast<std::size_t>(n));
    return c < 0 ? LT : c > 0 ? GT : EQ;
}

// A new unpinned array of n bytes filled by f; n = 0 gives the shared empty array without
// calling f. f may fill the array itself or give the state-thread action that does, which
// runs then.
template <class F>
ByteArray createByteArray(Int n, F&& f) {
    if (n == 0) return emptyByteArray();
    MutableByteArray ma(Rc<ByteArrayRep>::adopt(ByteArrayRep::allocate(n, false)));
    (void)qz::callAndRun(std::forward<F>(f), ma);
    return unsafeFreezeByteArray(ma);
}
// Runs f, which gives a mutable array, and freezes that array without copying.
template <class F>
ByteArray runByteArray(F&& f) {
    return unsafeFreezeByteArray(std::forward<F>(f)());
}

namespace detail {
[[noreturn]] void dieByteArray(const char* fn, const char* problem);
}

// An array of exactly n elements, the list's elements in order; a list of another length
// raises "Data.Primitive.ByteArray.byteArrayFromListN: list length greater than specified
// size" (as soon as element n + 1 is reached) or "... less than specified size". A count of 0
// gives the shared empty array without looking at the list, so a longer list is accepted there.
template <Prim T, std::ranges::input_range R>
ByteArray byteArrayFromListN(Int n, R&& xs) {
    constexpr Int S = PrimInstance<T>::sizeOfType();
    if (n == 0) return emptyByteArray();
    auto it = std::ranges::begin(xs);
    auto end = std::ranges::end(xs);
    if (n < 0) {
        if (it != end) detail::dieByteArray("byteArrayFromListN", "list length greater than specified size");
        detail::dieByteArray("byteArrayFromListN", "list length less than specified size");
    }
    Int bytes;
    if (__builtin_mul_overflow(n, S, &bytes)) throw std::bad_array_new_length();
    MutableByteArray ma(Rc<ByteArrayRep>::adopt(ByteArrayRep::allocate(bytes, false)));
    Int i = 0;
    for (; it != end; ++it, ++i) {
        if (i >= n) detail::dieByteArray("byteArrayFromListN", "list length greater than specified size");
        PrimInstance<T>::writeByteArray(ma, i, static_cast<T>(*it));
    }
    if (i != n) detail::dieByteArray("byteArrayFromListN", "list length less than specified size");
    return unsafeFreezeByteArray(ma);
}
template <Prim T, std::ranges::input_range R>
ByteArray byteArrayFromList(R&& xs) {
    Int n = 0;
    for (auto it = std::ranges::begin(xs); it != std::ranges::end(xs); ++it) ++n;
    return byteArrayFromListN<T>(n, xs);
}
template <Prim T>
ByteArray byteArrayFromList(std::initializer_list<T> xs) {
    return byteArrayFromListN<T>(static_cast<Int>(xs.size()), xs);
}

// The right fold over the whole elements of type T (trailing bytes that do not fill an
// element are not visited): f(x0, f(x1, ... f(x(n-1), z))). Lazy in the rest when z is a Lazy
// or f takes its second argument as a Lazy<B>: a step that does not force the rest ends the
// fold there. An f that takes the accumulator's value needs it first: computed from the last
// element.
template <Prim T, class F, class B>
B foldrByteArray(F&& f, Lazy<B> z, const ByteArray& a) {
    const Int n = a.size() / PrimInstance<T>::sizeOfType();
    return lazyFoldrAt<B>([a](Int i) { return PrimInstance<T>::indexByteArray(a, i); }, n, std::forward<F>(f), std::move(z));
}
template <Prim T, class F, class B>
B foldrByteArray(F&& f, B z, const ByteArray& a) {
    if constexpr (std::is_invocable_v<F&, T, B>) {
        Int n = a.size() / PrimInstance<T>::sizeOfType();
        for (Int i = n - 1; i >= 0; --i) z = f(PrimInstance<T>::indexByteArray(a, i), std::move(z));
        return z;
    } else {
        return foldrByteArray<T>(std::forward<F>(f), Lazy<B>::ready(std::move(z)), a);
    }
}

// Contents and foreign pointers ---------------------------------------------------------------

inline const std::byte* byteArrayContents(const ByteArray& a) noexcept { return a.contents(); }
inline std::byte* mutableByteArrayContents(const MutableByteArray& a) noexcept { return a.contents(); }

// Runs f on the contents address while the array is held. When f gives an action of IO or
// a state thread, that action runs here and its result is given; when it gives an action of
// another primitive monad (IdentityT over IO, ...), the action comes back holding the array
// until it has run.
template <class F>
auto withByteArrayContents(const ByteArray& a, F&& f) {
    return Internal::withHeld(a, std::forward<F>(f), a.contents());
}
template <class F>
auto withMutableByteArrayContents(const MutableByteArray& a, F&& f) {
    return Internal::withHeld(a, std::forward<F>(f), a.contents());
}
// The same in a primitive monad M named first, f giving an action of M: the action of M that
// runs f's action while the array is held (keepAlive).
template <Control::Monad::Primitive::PrimBase M, class F>
auto withByteArrayContents(const ByteArray& a, F f) {
    return Internal::withHeldIn<M>(a, f(a.contents()));
}
template <Control::Monad::Primitive::PrimBase M, class F>
auto withMutableByteArrayContents(const MutableByteArray& a, F f) {
    return Internal::withHeldIn<M>(a, f(a.contents()));
}

// A foreign pointer to the contents that owns the array, which lives as long as the pointer.
std::shared_ptr<const Word8> byteArrayAsForeignPtr(const ByteArray& a);
std::shared_ptr<Word8> mutableByteArrayAsForeignPtr(const MutableByteArray& a);

} // namespace qz::Data::Primitive::ByteArray
