#pragma once
// Unboxed element types (the `Prim` class): a type stored in raw memory as a fixed number of
// bytes in native order. Element i of a byte array lies at byte i * size from its contents;
// element i at an address p at p + i * size. No method checks an index, a count or an
// address; the callers keep them inside the memory.
//
// Instance table PrimInstance<T>, with
//     static constexpr Int sizeOfType();        static constexpr Int alignmentOfType();
//     static constexpr Int sizeOf(const T&);    static constexpr Int alignment(const T&);
//     static T indexByteArray(const ByteArray&, Int i);
//     static T readByteArray(const MutableByteArray&, Int i);
//     static void writeByteArray(const MutableByteArray&, Int i, const T&);
//     static void setByteArray(const MutableByteArray&, Int i, Int n, const T&);
//     static T indexOffAddr(const void* p, Int i);   static T readOffAddr(const void* p, Int i);
//     static void writeOffAddr(void* p, Int i, const T&);
//     static void setOffAddr(void* p, Int i, Int n, const T&);
// An instance that inherits PrimDefaults gives at least one form of each pair (sizeOfType or
// sizeOf, alignmentOfType or alignment), constexpr: the value forms of the type forms ignore
// their value, and the type forms of the value forms hand them a placeholder, storage for a T
// that holds no value, which they must not look at. The type forms are worked out when the
// instance is compiled, so a value form that reads the placeholder stops the build with
// "Data.Primitive.Types: implementation mistake in `Prim` instance" instead of giving a size
// made up from a meaningless value. PrimDefaults also supplies the two default fill loops. A
// fill with a count of zero or less writes nothing.
//
// Instances here: the machine numbers, characters and bool (C's _Bool: one byte, non-zero reads
// as true), addresses and stable pointers, and through them every C and POSIX type
// (Foreign/C/Types.hpp, System/Posix/Types.hpp) and IntPtr and WordPtr (Foreign/Ptr.hpp), which
// are aliases of those; the two complex number types; the single-value wrappers.
#include "Data/Array/Byte.hpp"
#include "Data/Complex.hpp"
#include "Data/Functor/Const.hpp"
#include "Data/Functor/Identity.hpp"
#include "Data/Monoid.hpp"
#include "Data/Ord.hpp"
#include "Data/Semigroup.hpp"
#include "Data/Typeable.hpp"
#include "Foreign/C/Types.hpp"
#include "Foreign/Ptr.hpp"
#include "Foreign/Storable.hpp"
#include "System/Posix/Types.hpp"
#include "qz/StablePtr.hpp"
#include "primitive_memops.h"

#include <bit>
#include <complex>
#include <concepts>
#include <cstring>
#include <type_traits>

namespace qz::Data::Primitive::Types {

using qz::Data::Array::Byte::ByteArray;
using qz::Data::Array::Byte::MutableByteArray;

template <class T>
struct PrimInstance;

template <class T>
concept Prim = requires(const MutableByteArray& ma, const T& x) {
    { PrimInstance<T>::sizeOfType() } -> std::convertible_to<Int>;
    { PrimInstance<T>::alignmentOfType() } -> std::convertible_to<Int>;
    PrimInstance<T>::writeByteArray(ma, Int{0}, x);
};

// The default fill loops: count writes of the same value, in ascending index order.
template <class T, class I = PrimInstance<T>>
void defaultSetByteArray(const MutableByteArray& a, Int i, Int n, const T& x) {
    for (Int k = 0; k < n; ++k) I::writeByteArray(a, i + k, x);
}
template <class T, class I = PrimInstance<T>>
void defaultSetOffAddr(void* p, Int i, Int n, const T& x) {
    for (Int k = 0; k < n; ++k) I::writeOffAddr(p, i + k, x);
}

namespace detail {
// What the type-level size and alignment hand a value form: room for a T in which no T lives,
// so that a form that reads it is no constant expression.
template <class T>
union Placeholder {
    T value;
    constexpr Placeholder() noexcept {}
    constexpr ~Placeholder() {}
};
// A placeholder of T can be made while compiling (T is a literal type).
template <class T>
concept HasPlaceholder = requires { typename std::integral_constant<int, (static_cast<void>(Placeholder<T>{}), 0)>; };
// The value form F gives its constant without looking at the value it is handed.
template <auto F, class T>
concept ReadsNothing = requires { typename std::integral_constant<Int, F(Placeholder<T>{}.value)>; };
// F of the placeholder, checked and computed while compiling.
template <auto F, class T>
constexpr Int ofPlaceholder() noexcept {
    static_assert(HasPlaceholder<T>,
                  "a Prim instance whose type is no literal type gives sizeOfType and alignmentOfType");
    static_assert(ReadsNothing<F, T>, "Data.Primitive.Types: implementation mistake in `Prim` instance");
    return std::integral_constant<Int, F(Placeholder<T>{}.value)>::value;
}
// p is not the default method d: the instance gives that form itself.
template <class P, class D>
constexpr bool givenApart(P p, D d) noexcept {
    if constexpr (std::is_same_v<P, D>) return p != d;
    else return true;
}
} // namespace detail

template <class T, class Self = PrimInstance<T>>
struct PrimDefaults {
    static constexpr Int sizeOfType() noexcept {
        static_assert(detail::givenApart(&Self::sizeOf, &PrimDefaults::sizeOf), "a Prim instance gives sizeOfType or sizeOf");
        return detail::ofPlaceholder<&Self::sizeOf, T>();
    }
    static constexpr Int alignmentOfType() noexcept {
        static_assert(detail::givenApart(&Self::alignment, &PrimDefaults::alignment),
                      "a Prim instance gives alignmentOfType or alignment");
        return detail::ofPlaceholder<&Self::alignment, T>();
    }
    static constexpr Int sizeOf(const T&) noexcept { return Self::sizeOfType(); }
    static constexpr Int alignment(const T&) noexcept { return Self::alignmentOfType(); }
    static void setByteArray(const MutableByteArray& a, Int i, Int n, const T& x) {
        defaultSetByteArray<T, Self>(a, i, n, x);
    }
    static void setOffAddr(void* p, Int i, Int n, const T& x) { defaultSetOffAddr<T, Self>(p, i, n, x); }
};

namespace detail {

template <class T>
inline T load(const void* p) noexcept {
    T x;
    std::memcpy(&x, p, sizeof(T));
    return x;
}
template <class T>
inline void store(void* p, const T& x) noexcept {
    std::memcpy(p, &x, sizeof(T));
}

// One call of the fill kernel of T's width and kind.
template <class T>
inline void fillKernel(void* p, Int i, Int n, T x) noexcept {
    auto cnt = static_cast<std::size_t>(n);
    if constexpr (std::is_pointer_v<T>) {
        void* v;
        std::memcpy(&v, &x, sizeof v);
        qzprimitive_memset_Ptr(p, i, cnt, v);
    } else if constexpr (std::is_same_v<T, float>) {
        qzprimitive_memset_Float(p, i, cnt, x);
    } else if constexpr (std::is_same_v<T, double>) {
        qzprimitive_memset_Double(p, i, cnt, x);
    } else if constexpr (std::is_same_v<T, char32_t>) {
        qzprimitive_memset_Char(p, i, cnt, static_cast<std::uint32_t>(x));
    } else if constexpr (sizeof(T) == 1) {
        qzprimitive_memset_Word8(p, i, cnt, std::bit_cast<std::uint8_t>(x));
    } else if constexpr (sizeof(T) == 2) {
        qzprimitive_memset_Word16(p, i, cnt, std::bit_cast<std::uint16_t>(x));
    } else if constexpr (sizeof(T) == 4) {
        qzprimitive_memset_Word32(p, i, cnt, std::bit_cast<std::uint32_t>(x));
    } else if constexpr (std::is_same_v<T, long> || std::is_same_v<T, unsigned long>) {
        qzprimitive_memset_Word(p, i, cnt, std::bit_cast<std::uint64_t>(x));
    } else {
        static_assert(sizeof(T) == 8);
        qzprimitive_memset_Word64(p, i, cnt, std::bit_cast<std::uint64_t>(x));
    }
}

// Numbers, characters and pointers: alignment equals size; fills are one kernel call (one
// C library memset for one-byte types in byte arrays).
template <class T>
struct ScalarPrim {
    static constexpr Int S = sizeof(T);
    static constexpr Int sizeOfType() noexcept { return S; }
    static constexpr Int alignmentOfType() noexcept { return S; }
    static constexpr Int sizeOf(const T&) noexcept { return S; }
    static constexpr Int alignment(const T&) noexcept { return S; }

    static T indexByteArray(const ByteArray& a, Int i) noexcept { return load<T>(a.contents() + i * S); }
    static T readByteArray(const MutableByteArray& a, Int i) noexcept { return load<T>(a.contents() + i * S); }
    static void writeByteArray(const MutableByteArray& a, Int i, T x) noexcept { store(a.contents() + i * S, x); }
    static void setByteArray(const MutableByteArray& a, Int i, Int n, T x) noexcept {
        if (n <= 0) return;
        if constexpr (S == 1) std::memset(a.contents() + i, std::bit_cast<unsigned char>(x), static_cast<std::size_t>(n));
        else fillKernel<T>(a.contents(), i, n, x);
    }
    static T indexOffAddr(const void* p, Int i) noexcept { return load<T>(static_cast<const std::byte*>(p) + i * S); }
    static T readOffAddr(const void* p, Int i) noexcept { return load<T>(static_cast<const std::byte*>(p) + i * S); }
    static void writeOffAddr(void* p, Int i, T x) noexcept { store(static_cast<std::byte*>(p) + i * S, x); }
    static void setOffAddr(void* p, Int i, Int n, T x) noexcept {
        if (n > 0) fillKernel<T>(p, i, n, x);
    }
};

} // namespace detail

#define QZ_PRIM_SCALAR(T)                                                                          \
    template <>                                                                                    \
    struct PrimInstance<T> : detail::ScalarPrim<T> {};
QZ_PRIM_SCALAR(char)
QZ_PRIM_SCALAR(signed char)
QZ_PRIM_SCALAR(unsigned char)
QZ_PRIM_SCALAR(char8_t)
QZ_PRIM_SCALAR(short)
QZ_PRIM_SCALAR(unsigned short)
QZ_PRIM_SCALAR(char16_t)
QZ_PRIM_SCALAR(int)
QZ_PRIM_SCALAR(unsigned int)
QZ_PRIM_SCALAR(wchar_t)
QZ_PRIM_SCALAR(char32_t)
QZ_PRIM_SCALAR(long)
QZ_PRIM_SCALAR(unsigned long)
QZ_PRIM_SCALAR(long long)
QZ_PRIM_SCALAR(unsigned long long)
QZ_PRIM_SCALAR(float)
QZ_PRIM_SCALAR(double)
#undef QZ_PRIM_SCALAR

// Addresses of objects and of functions: the raw address.
template <class T>
struct PrimInstance<T*> : detail::ScalarPrim<T*> {};

// bool (C's _Bool, CBool): one byte, stored as 0 or 1. Any other byte reads as true, never as
// a bool of another value.
template <>
struct PrimInstance<bool> {
    static constexpr Int sizeOfType() noexcept { return 1; }
    static constexpr Int alignmentOfType() noexcept { return 1; }
    static constexpr Int sizeOf(const bool&) noexcept { return 1; }
    static constexpr Int alignment(const bool&) noexcept { return 1; }
    static bool indexByteArray(const ByteArray& a, Int i) noexcept { return a.contents()[i] != std::byte{0}; }
    static bool readByteArray(const MutableByteArray& a, Int i) noexcept { return a.contents()[i] != std::byte{0}; }
    static void writeByteArray(const MutableByteArray& a, Int i, bool x) noexcept { a.contents()[i] = std::byte{x}; }
    static void setByteArray(const MutableByteArray& a, Int i, Int n, bool x) noexcept {
        if (n > 0) std::memset(a.contents() + i, x ? 1 : 0, static_cast<std::size_t>(n));
    }
    static bool indexOffAddr(const void* p, Int i) noexcept { return static_cast<const std::byte*>(p)[i] != std::byte{0}; }
    static bool readOffAddr(const void* p, Int i) noexcept { return static_cast<const std::byte*>(p)[i] != std::byte{0}; }
    static void writeOffAddr(void* p, Int i, bool x) noexcept { static_cast<std::byte*>(p)[i] = std::byte{x}; }
    static void setOffAddr(void* p, Int i, Int n, bool x) noexcept {
        if (n > 0) qzprimitive_memset_Word8(p, i, static_cast<std::size_t>(n), x ? 1 : 0);
    }
};

namespace detail {
// A complex number is two elements of its part type A, real part first: element i of C is the
// pair of A elements 2i and 2i + 1. Parts says how C is taken apart and put together.
template <class C, class A, class Parts>
struct ComplexPrim {
    using I = PrimInstance<A>;
    static constexpr Int sizeOfType() noexcept { return 2 * I::sizeOfType(); }
    static constexpr Int alignmentOfType() noexcept { return I::alignmentOfType(); }
    static constexpr Int sizeOf(const C&) noexcept { return sizeOfType(); }
    static constexpr Int alignment(const C&) noexcept { return alignmentOfType(); }

    static C indexByteArray(const ByteArray& a, Int i) {
        return Parts::make(I::indexByteArray(a, 2 * i), I::indexByteArray(a, 2 * i + 1));
    }
    static C readByteArray(const MutableByteArray& a, Int i) {
        A re = I::readByteArray(a, 2 * i);
        A im = I::readByteArray(a, 2 * i + 1);
        return Parts::make(re, im);
    }
    static void writeByteArray(const MutableByteArray& a, Int i, const C& x) {
        I::writeByteArray(a, 2 * i, Parts::re(x));
        I::writeByteArray(a, 2 * i + 1, Parts::im(x));
    }
    static void setByteArray(const MutableByteArray& a, Int i, Int n, const C& x) {
        for (Int k = 0; k < n; ++k) writeByteArray(a, i + k, x);
    }
    static C indexOffAddr(const void* p, Int i) { return Parts::make(I::indexOffAddr(p, 2 * i), I::indexOffAddr(p, 2 * i + 1)); }
    static C readOffAddr(const void* p, Int i) {
        A re = I::readOffAddr(p, 2 * i);
        A im = I::readOffAddr(p, 2 * i + 1);
        return Parts::make(re, im);
    }
    static void writeOffAddr(void* p, Int i, const C& x) {
        I::writeOffAddr(p, 2 * i, Parts::re(x));
        I::writeOffAddr(p, 2 * i + 1, Parts::im(x));
    }
    static void setOffAddr(void* p, Int i, Int n, const C& x) {
        for (Int k = 0; k < n; ++k) writeOffAddr(p, i + k, x);
    }
};
template <class A>
struct StdComplexParts {
    static std::complex<A> make(const A& re, const A& im) { return std::complex<A>(re, im); }
    static A re(const std::complex<A>& z) { return z.real(); }
    static A im(const std::complex<A>& z) { return z.imag(); }
};
template <class A>
struct ComplexParts {
    static Data::Complex::Complex<A> make(const A& re, const A& im) { return Data::Complex::Complex<A>{re, im}; }
    static const A& re(const Data::Complex::Complex<A>& z) { return z.realPart; }
    static const A& im(const Data::Complex::Complex<A>& z) { return z.imagPart; }
};
} // namespace detail

template <Prim A>
struct PrimInstance<std::complex<A>> : detail::ComplexPrim<std::complex<A>, A, detail::StdComplexParts<A>> {};
template <Prim A>
struct PrimInstance<Data::Complex::Complex<A>> : detail::ComplexPrim<Data::Complex::Complex<A>, A, detail::ComplexParts<A>> {};

// The instance of a single-value wrapper W around A (Down, Identity, Sum, Min, ...): every
// method is A's, the wrapper added and removed without cost. A wrapper type opts in with
//     template <Prim A> struct PrimInstance<Sum<A>> : PrimViaWrapper<Sum<A>, A> {};
template <class W, Prim A>
struct PrimViaWrapper {
    static_assert(sizeof(W) == sizeof(A) && std::is_trivially_copyable_v<W> && std::is_trivially_copyable_v<A>,
                  "a wrapper must have exactly the layout of the wrapped type");
    using I = PrimInstance<A>;
    static A un(const W& w) noexcept { return std::bit_cast<A>(w); }
    static W wrap(const A& a) noexcept { return std::bit_cast<W>(a); }
    static constexpr Int sizeOfType() noexcept { return I::sizeOfType(); }
    static constexpr Int alignmentOfType() noexcept { return I::alignmentOfType(); }
    static constexpr Int sizeOf(const W&) noexcept { return I::sizeOfType(); }
    static constexpr Int alignment(const W&) noexcept { return I::alignmentOfType(); }
    static W indexByteArray(const ByteArray& a, Int i) { return wrap(I::indexByteArray(a, i)); }
    static W readByteArray(const MutableByteArray& a, Int i) { return wrap(I::readByteArray(a, i)); }
    static void writeByteArray(const MutableByteArray& a, Int i, const W& x) { I::writeByteArray(a, i, un(x)); }
    static void setByteArray(const MutableByteArray& a, Int i, Int n, const W& x) { I::setByteArray(a, i, n, un(x)); }
    static W indexOffAddr(const void* p, Int i) { return wrap(I::indexOffAddr(p, i)); }
    static W readOffAddr(const void* p, Int i) { return wrap(I::readOffAddr(p, i)); }
    static void writeOffAddr(void* p, Int i, const W& x) { I::writeOffAddr(p, i, un(x)); }
    static void setOffAddr(void* p, Int i, Int n, const W& x) { I::setOffAddr(p, i, n, un(x)); }
};

// The standard single-value wrappers are stored as their contents; Const as its first type.
// Semigroup's First and Last hold one value each (the monoid ones hold an optional one).
template <Prim A>
struct PrimInstance<Data::Ord::Down<A>> : PrimViaWrapper<Data::Ord::Down<A>, A> {};
template <Prim A>
struct PrimInstance<Data::Functor::Identity::Identity<A>> : PrimViaWrapper<Data::Functor::Identity::Identity<A>, A> {};
template <Prim A>
struct PrimInstance<Data::Monoid::Dual<A>> : PrimViaWrapper<Data::Monoid::Dual<A>, A> {};
template <Prim A>
struct PrimInstance<Data::Monoid::Sum<A>> : PrimViaWrapper<Data::Monoid::Sum<A>, A> {};
template <Prim A>
struct PrimInstance<Data::Monoid::Product<A>> : PrimViaWrapper<Data::Monoid::Product<A>, A> {};
template <Prim A>
struct PrimInstance<Data::Semigroup::Min<A>> : PrimViaWrapper<Data::Semigroup::Min<A>, A> {};
template <Prim A>
struct PrimInstance<Data::Semigroup::Max<A>> : PrimViaWrapper<Data::Semigroup::Max<A>, A> {};
template <Prim A>
struct PrimInstance<Data::Semigroup::First<A>> : PrimViaWrapper<Data::Semigroup::First<A>, A> {};
template <Prim A>
struct PrimInstance<Data::Semigroup::Last<A>> : PrimViaWrapper<Data::Semigroup::Last<A>, A> {};
template <Prim A, class B>
struct PrimInstance<Data::Functor::Const::Const<A, B>> : PrimViaWrapper<Data::Functor::Const::Const<A, B>, A> {};
// A stable pointer is its raw word.
template <class A>
struct PrimInstance<qz::StablePtr<A>> : PrimViaWrapper<qz::StablePtr<A>, void*> {};

// sizeOf, alignment: of a value's type; the value is not looked at.
template <Prim T>
constexpr Int sizeOf(const T&) noexcept {
    return PrimInstance<T>::sizeOfType();
}
template <Prim T>
constexpr Int alignment(const T&) noexcept {
    return PrimInstance<T>::alignmentOfType();
}
template <Prim T>
constexpr Int sizeOfType() noexcept {
    return PrimInstance<T>::sizeOfType();
}
template <Prim T>
constexpr Int alignmentOfType() noexcept {
    return PrimInstance<T>::alignmentOfType();
}

// Makes any Prim type usable where Storable is required; adds no bytes.
template <class A>
struct PrimStorable {
    A getPrimStorable;
    friend bool operator==(const PrimStorable&, const PrimStorable&) = default;
};

// The class Prim (Type -> Constraint), the type constructor PrimStorable and its constructor
// 'PrimStorable (forall a. a -> PrimStorable a).
const Typeable::TyCon& primTyCon();
const Typeable::TyCon& primStorableTyCon();
const Typeable::TyCon& primStorableConTyCon();

} // namespace qz::Data::Primitive::Types

template <qz::Data::Typeable::Typeable A>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Primitive::Types::PrimStorable<A>> {
    static SomeTypeRep typeRep() { return applyTyCon<A>(qz::Data::Primitive::Types::primStorableTyCon()); }
};

namespace qz::Foreign::Storable {

template <qz::Data::Primitive::Types::Prim A>
struct StorableInstance<qz::Data::Primitive::Types::PrimStorable<A>> {
    using W = qz::Data::Primitive::Types::PrimStorable<A>;
    using I = qz::Data::Primitive::Types::PrimInstance<A>;
    static constexpr Int sizeOf() noexcept { return I::sizeOfType(); }
    static constexpr Int alignment() noexcept { return I::alignmentOfType(); }
    static W peekElemOff(const void* p, Int i) { return W{I::readOffAddr(p, i)}; }
    static void pokeElemOff(void* p, Int i, const W& x) { I::writeOffAddr(p, i, x.getPrimStorable); }
    // Byte offsets are not scaled by the element size.
    static W peekByteOff(const void* p, Int off) { return W{I::readOffAddr(static_cast<const char*>(p) + off, 0)}; }
    static void pokeByteOff(void* p, Int off, const W& x) {
        I::writeOffAddr(static_cast<char*>(p) + off, 0, x.getPrimStorable);
    }
    static W peek(const void* p) { return W{I::readOffAddr(p, 0)}; }
    static void poke(void* p, const W& x) { I::writeOffAddr(p, 0, x.getPrimStorable); }
};

} // namespace qz::Foreign::Storable
