#pragma once
// The runtime library's foreign-storage class (`Storable`): types that can be stored at raw
// addresses, with a size and an alignment. Instance table StorableInstance<T> with
//     static Int sizeOf(); static Int alignment();
//     static T peekElemOff(const void* p, Int i); static void pokeElemOff(void* p, Int i, const T&);
// and the byte-offset and plain forms derived from those (StorableDefaults).
#include "qz/Types.hpp"

#include <concepts>
#include <cstring>
#include <type_traits>

namespace qz::Foreign::Storable {

template <class T>
struct StorableInstance;

template <class T>
concept Storable = requires { { StorableInstance<T>::sizeOf() } -> std::convertible_to<Int>; };

template <class T, class Self = StorableInstance<T>>
struct StorableDefaults {
    static T peekByteOff(const void* p, Int off) {
        return Self::peekElemOff(static_cast<const char*>(p) + off, 0);
    }
    static void pokeByteOff(void* p, Int off, const T& x) { Self::pokeElemOff(static_cast<char*>(p) + off, 0, x); }
    static T peek(const void* p) { return Self::peekElemOff(p, 0); }
    static void poke(void* p, const T& x) { Self::pokeElemOff(p, 0, x); }
};

// Numbers, characters and pointers: their native representation.
template <class T>
    requires std::is_scalar_v<T>
struct StorableInstance<T> : StorableDefaults<T> {
    static constexpr Int sizeOf() noexcept { return sizeof(T); }
    static constexpr Int alignment() noexcept { return alignof(T); }
    static T peekElemOff(const void* p, Int i) noexcept {
        T x;
        std::memcpy(&x, static_cast<const char*>(p) + i * Int(sizeof(T)), sizeof(T));
        return x;
    }
    static void pokeElemOff(void* p, Int i, const T& x) noexcept {
        std::memcpy(static_cast<char*>(p) + i * Int(sizeof(T)), &x, sizeof(T));
    }
};

template <Storable T>
constexpr Int sizeOf() {
    return StorableInstance<T>::sizeOf();
}
template <Storable T>
constexpr Int alignment() {
    return StorableInstance<T>::alignment();
}
template <Storable T>
T peekElemOff(const void* p, Int i) {
    return StorableInstance<T>::peekElemOff(p, i);
}
template <Storable T>
void pokeElemOff(void* p, Int i, const T& x) {
    StorableInstance<T>::pokeElemOff(p, i, x);
}
template <Storable T>
T peekByteOff(const void* p, Int off) {
    return StorableInstance<T>::peekByteOff(p, off);
}
template <Storable T>
void pokeByteOff(void* p, Int off, const T& x) {
    StorableInstance<T>::pokeByteOff(p, off, x);
}
template <Storable T>
T peek(const void* p) {
    return StorableInstance<T>::peek(p);
}
template <Storable T>
void poke(void* p, const T& x) {
    StorableInstance<T>::poke(p, x);
}

} // namespace qz::Foreign::Storable
