#pragma once
// Views of a cell without the pinnedness test, byte fills, and copies between a cell and byte
// arrays. Offsets into byte arrays count elements of the cell's type; nothing is checked.
#include "Data/Primitive/Kessa.hpp"
#include "Data/Typeable.hpp"

#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace qz::Data::Primitive::Kessa::Unsafe {

using qz::Data::Array::Byte::ByteArray;
using qz::Data::Array::Byte::MutableByteArray;

// A foreign pointer to the cell's element that keeps its byte array alive (any cell).
template <class A>
std::shared_ptr<A> unsafeToForeignPtrKessa(const Kessa<A>& c) {
    auto owner = std::make_shared<Kessa<A>>(c);
    return std::shared_ptr<A>(owner, Internal::unsafeToPtrKessa(c));
}
// The address of a pinned cell; nothing for a movable one.
template <class A>
std::optional<A*> toPtrKessa(const Kessa<A>& c) noexcept {
    if (!isPinnedKessa(c)) return std::nullopt;
    return Internal::unsafeToPtrKessa(c);
}
// Every byte of the cell becomes the low 8 bits of v.
template <Prim A>
void setKessa(const Kessa<A>& c, Int v) {
    std::memset(c.contents(), static_cast<int>(v & 0xFF), static_cast<std::size_t>(PrimInstance<A>::sizeOfType()));
}
template <Prim A>
void zeroKessa(const Kessa<A>& c) {
    std::memset(c.contents(), 0, static_cast<std::size_t>(PrimInstance<A>::sizeOfType()));
}
// The cell's element to element i of the byte array (a move when the array is the cell's own).
template <Prim A>
void copyKessaToMutableByteArray(const Kessa<A>& c, const MutableByteArray& a, Int i) {
    constexpr Int S = PrimInstance<A>::sizeOfType();
    if (a.object() == c.byteArray().object()) std::memmove(a.contents() + i * S, c.contents(), S);
    else std::memcpy(a.contents() + i * S, c.contents(), S);
}
template <Prim A>
void copyFromByteArrayKessa(const ByteArray& a, Int i, const Kessa<A>& c) {
    constexpr Int S = PrimInstance<A>::sizeOfType();
    std::memcpy(c.contents(), a.contents() + i * S, S);
}
template <Prim A>
void copyFromMutableByteArrayKessa(const MutableByteArray& a, Int i, const Kessa<A>& c) {
    constexpr Int S = PrimInstance<A>::sizeOfType();
    if (a.object() == c.byteArray().object()) std::memmove(c.contents(), a.contents() + i * S, S);
    else std::memcpy(c.contents(), a.contents() + i * S, S);
}
// showsType p: prepends the rendering of the type p stands for ("Maybe Int"); p itself is
// never looked at.
template <template <class> class P, qz::Data::Typeable::Typeable T>
std::function<qz::Data::Typeable::String(qz::Data::Typeable::String)> showsType(const P<T>&) {
    return [](qz::Data::Typeable::String rest) {
        qz::Data::Typeable::String out;
        qz::Data::Typeable::showTypeable(0, qz::Data::Typeable::someTypeRep<T>(), out);
        return out + rest;
    };
}

inline bool isByteArrayPinned(const ByteArray& a) noexcept { return a.pinned(); }
inline bool isMutableByteArrayPinned(const MutableByteArray& a) noexcept { return a.pinned(); }

} // namespace qz::Data::Primitive::Kessa::Unsafe
