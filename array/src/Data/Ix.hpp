#pragma once
// The index class `Ix`: types whose values can number the elements of an array. Bounds are a
// pair (l, u), inclusive at both ends; `index` turns an index into a 0-based offset, and
// `rangeSize` counts the indices of the bounds.
//
// An instance is a specialisation of IxInstance<T> with
//     static std::vector<T> range(const Bounds<T>&);        indices in offset order
//     static Int index(const Bounds<T>&, const T&);          offset, or the type's own error
//     static Int unsafeIndex(const Bounds<T>&, const T&);    offset, unchecked
//     static bool inRange(const Bounds<T>&, const T&);
//     static Int rangeSize(const Bounds<T>&);                0 for l > u
// IxDefaults<T> supplies `index` and `rangeSize` from the other three, and `forEachIndex`, a
// way to visit the indices without building the list (the instances here override it).
//
// Instances: every fixed-width integer type, Char, Bool, Integer, and pairs and tuples of
// index types in row-major order (the last component varies fastest). Counts that do not fit
// an Int raise the arithmetic overflow exception instead of wrapping around.
#include "Orvik/Num/Integer.hpp"
#include "qz/Exception.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"

#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Data::Ix {
using qz::Char;

template <class T>
using Bounds = std::pair<T, T>;

template <class T>
struct IxInstance;

template <class T>
concept Ix = std::totally_ordered<T> && requires(const Bounds<T>& b, const T& i) {
    { IxInstance<T>::range(b) } -> std::same_as<std::vector<T>>;
    { IxInstance<T>::index(b, i) } -> std::same_as<Int>;
    { IxInstance<T>::unsafeIndex(b, i) } -> std::same_as<Int>;
    { IxInstance<T>::inRange(b, i) } -> std::same_as<bool>;
    { IxInstance<T>::rangeSize(b) } -> std::same_as<Int>;
};

namespace detail {
// "Ix{<type>}.index: Index (<i>) out of range (<bounds>)"
[[noreturn]] void indexOutOfRange(const char* type, const String& index, const String& bounds);
// "Error in array index" for instances that cannot show their indices.
[[noreturn]] void hopelessIndexError();

// Kept out of line and cold, so that the checks that call it stay small enough to inline.
template <class T>
[[noreturn, gnu::noinline, gnu::cold]] void indexOutOfRangeShown(const char* type, const Bounds<T>& b, const T& i) {
    String si, sb;
    if constexpr (Show<T>) {
        qz::showsPrec(0, i, si);
        qz::showsPrec(0, b, sb);
        indexOutOfRange(type, si, sb);
    } else {
        hopelessIndexError();
    }
}
} // namespace detail

template <class T, class Self = IxInstance<T>>
struct IxDefaults {
    static Int index(const Bounds<T>& b, const T& i) {
        if (Self::inRange(b, i)) return Self::unsafeIndex(b, i);
        detail::hopelessIndexError();
    }
    static Int rangeSize(const Bounds<T>& b) {
        if (!Self::inRange(b, b.second)) return 0;
        Int r;
        if (__builtin_add_overflow(Self::unsafeIndex(b, b.second), Int{1}, &r)) throwOverflow();
        return r;
    }
    template <class F>
    static void forEachIndex(const Bounds<T>& b, F&& f) {
        for (const T& i : Self::range(b)) {
            if constexpr (std::is_same_v<std::invoke_result_t<F&, const T&>, bool>) {
                if (!f(i)) return;
            } else {
                f(i);
            }
        }
    }
};

// ---------------------------------------------------------------------------------------------
// Dispatch

template <Ix T>
std::vector<T> range(const Bounds<T>& b) {
    return IxInstance<T>::range(b);
}
template <Ix T>
Int index(const Bounds<T>& b, const T& i) {
    return IxInstance<T>::index(b, i);
}
template <Ix T>
Int unsafeIndex(const Bounds<T>& b, const T& i) {
    return IxInstance<T>::unsafeIndex(b, i);
}
template <Ix T>
bool inRange(const Bounds<T>& b, const T& i) {
    return IxInstance<T>::inRange(b, i);
}
template <Ix T>
Int rangeSize(const Bounds<T>& b) {
    return IxInstance<T>::rangeSize(b);
}
// Calls f on every index of the bounds in offset order; stops early when f returns false.
template <Ix T, class F>
void forEachIndex(const Bounds<T>& b, F&& f) {
    if constexpr (requires { IxInstance<T>::forEachIndex(b, f); })
        IxInstance<T>::forEachIndex(b, f);
    else
        IxDefaults<T>::forEachIndex(b, f);
}

// ---------------------------------------------------------------------------------------------
// Enumerable scalar types: offsets are distances from the lower bound.

namespace detail {
template <class T>
struct IxName;
#define QZ_IX_NAME(T, N)                                                                           \
    template <>                                                                                    \
    struct IxName<T> {                                                                             \
        static constexpr const char* value = N;                                                    \
    };
QZ_IX_NAME(Int8, "Int8")
QZ_IX_NAME(Int16, "Int16")
QZ_IX_NAME(Int32, "Int32")
QZ_IX_NAME(Int64, "Int")
QZ_IX_NAME(Word8, "Word8")
QZ_IX_NAME(Word16, "Word16")
QZ_IX_NAME(Word32, "Word32")
QZ_IX_NAME(Word64, "Word")
QZ_IX_NAME(Char, "Char")
QZ_IX_NAME(bool, "Bool")
#undef QZ_IX_NAME

template <class T>
concept EnumIndex = requires { IxName<T>::value; };

// The value as an unsigned word, order-preserving within the type's own range after the
// lower bound is subtracted.
template <class T>
constexpr Word toWord(T x) noexcept {
    if constexpr (std::is_signed_v<T>) return static_cast<Word>(static_cast<Int>(x));
    else return static_cast<Word>(x);
}
} // namespace detail

template <detail::EnumIndex T>
struct IxInstance<T> {
    static constexpr bool isEnum = true;
    static bool inRange(const Bounds<T>& b, const T& i) noexcept { return b.first <= i && i <= b.second; }
    // Unsigned arithmetic: distances may exceed the signed range of the type.
    static Int unsafeIndex(const Bounds<T>& b, const T& i) noexcept {
        return static_cast<Int>(detail::toWord(i) - detail::toWord(b.first));
    }
    [[gnu::always_inline]] static Int index(const Bounds<T>& b, const T& i) {
        if (inRange(b, i)) [[likely]]
            return unsafeIndex(b, i);
        detail::indexOutOfRangeShown<T>(detail::IxName<T>::value, b, i);
    }
    static Int rangeSize(const Bounds<T>& b) {
        if (b.second < b.first) return 0;
        Word d = detail::toWord(b.second) - detail::toWord(b.first);
        if (d >= static_cast<Word>(std::numeric_limits<Int>::max())) throwOverflow();
        return static_cast<Int>(d + 1);
    }
    template <class F>
    static void forEachIndex(const Bounds<T>& b, F&& f) {
        if (b.second < b.first) return;
        for (T i = b.first;; i = static_cast<T>(i + 1)) {
            if constexpr (std::is_same_v<std::invoke_result_t<F&, const T&>, bool>) {
                if (!f(static_cast<const T&>(i))) return;
            } else {
                f(static_cast<const T&>(i));
            }
            if (i == b.second) return;
        }
    }
    static std::vector<T> range(const Bounds<T>& b) {
        std::vector<T> out;
        if (b.first <= b.second) out.reserve(static_cast<std::size_t>(rangeSize(b)));
        forEachIndex(b, [&](const T& i) { out.push_back(i); });
        return out;
    }
};

// ---------------------------------------------------------------------------------------------
// Integer: counts and offsets must fit an Int.

template <>
struct IxInstance<Orvik::Num::Integer::Integer> {
    using Integer = Orvik::Num::Integer::Integer;
    static bool inRange(const Bounds<Integer>& b, const Integer& i) { return b.first <= i && i <= b.second; }
    static Int unsafeIndex(const Bounds<Integer>& b, const Integer& i);
    static Int index(const Bounds<Integer>& b, const Integer& i);
    static Int rangeSize(const Bounds<Integer>& b);
    static std::vector<Integer> range(const Bounds<Integer>& b);
    template <class F>
    static void forEachIndex(const Bounds<Integer>& b, F&& f) {
        if (b.second < b.first) return;
        Integer i = b.first;
        for (;;) {
            if constexpr (std::is_same_v<std::invoke_result_t<F&, const Integer&>, bool>) {
                if (!f(static_cast<const Integer&>(i))) return;
            } else {
                f(static_cast<const Integer&>(i));
            }
            if (i == b.second) return;
            i = Orvik::Num::Integer::integerAdd(i, Orvik::Num::Integer::integerOne());
        }
    }
};

// ---------------------------------------------------------------------------------------------
// Tuples, row-major: the offset of (i1, ..., ik) is ((o1 * s2 + o2) * s3 + o3) ... with oj the
// component offsets and sj the component range sizes.

namespace detail {
inline Int mulAdd(Int acc, Int size, Int off) {
    Int r;
    if (__builtin_mul_overflow(acc, size, &r) || __builtin_add_overflow(r, off, &r)) throwOverflow();
    return r;
}

template <class Tup, std::size_t... K>
bool tupleInRange(const Bounds<Tup>& b, const Tup& i, std::index_sequence<K...>) {
    using std::get;
    return (IxInstance<std::tuple_element_t<K, Tup>>::inRange({get<K>(b.first), get<K>(b.second)}, get<K>(i)) && ...);
}
template <class Tup, std::size_t... K>
Int tupleUnsafeIndex(const Bounds<Tup>& b, const Tup& i, std::index_sequence<K...>) {
    using std::get;
    // Unchecked: wraps on the unsigned word instead of overflowing.
    Word acc = 0;
    ((acc = acc * static_cast<Word>(IxInstance<std::tuple_element_t<K, Tup>>::rangeSize({get<K>(b.first), get<K>(b.second)})) +
            static_cast<Word>(IxInstance<std::tuple_element_t<K, Tup>>::unsafeIndex({get<K>(b.first), get<K>(b.second)}, get<K>(i)))),
     ...);
    return static_cast<Int>(acc);
}
// Each component checks its own range with its own message.
template <class Tup, std::size_t... K>
Int tupleIndex(const Bounds<Tup>& b, const Tup& i, std::index_sequence<K...>) {
    using std::get;
    Int acc = 0;
    ((acc = mulAdd(acc, IxInstance<std::tuple_element_t<K, Tup>>::rangeSize({get<K>(b.first), get<K>(b.second)}),
                   IxInstance<std::tuple_element_t<K, Tup>>::index({get<K>(b.first), get<K>(b.second)}, get<K>(i)))),
     ...);
    return acc;
}
// The product of the component sizes; a component that reports a negative size makes the
// whole negative (so that it is refused rather than multiplied into a positive count).
template <class Tup, std::size_t... K>
Int tupleRangeSize(const Bounds<Tup>& b, std::index_sequence<K...>) {
    using std::get;
    Int sizes[] = {IxInstance<std::tuple_element_t<K, Tup>>::rangeSize({get<K>(b.first), get<K>(b.second)})...};
    for (Int s : sizes)
        if (s < 0) return s;
    for (Int s : sizes)
        if (s == 0) return 0;
    Int acc = 1;
    for (Int s : sizes)
        if (__builtin_mul_overflow(acc, s, &acc)) throwOverflow();
    return acc;
}

template <std::size_t K, class Tup, class F>
bool tupleForEach(const Bounds<Tup>& b, Tup& cur, F& f) {
    using std::get;
    if constexpr (K == std::tuple_size_v<Tup>) {
        if constexpr (std::is_same_v<std::invoke_result_t<F&, const Tup&>, bool>) return f(static_cast<const Tup&>(cur));
        else {
            f(static_cast<const Tup&>(cur));
            return true;
        }
    } else {
        using C = std::tuple_element_t<K, Tup>;
        bool go = true;
        forEachIndex<C>({get<K>(b.first), get<K>(b.second)}, [&](const C& c) {
            get<K>(cur) = c;
            go = tupleForEach<K + 1>(b, cur, f);
            return go;
        });
        return go;
    }
}
} // namespace detail

template <class Tup>
struct IxTupleInstance {
    using Seq = std::make_index_sequence<std::tuple_size_v<Tup>>;
    static bool inRange(const Bounds<Tup>& b, const Tup& i) { return detail::tupleInRange(b, i, Seq{}); }
    static Int unsafeIndex(const Bounds<Tup>& b, const Tup& i) { return detail::tupleUnsafeIndex(b, i, Seq{}); }
    static Int index(const Bounds<Tup>& b, const Tup& i) { return detail::tupleIndex(b, i, Seq{}); }
    static Int rangeSize(const Bounds<Tup>& b) { return detail::tupleRangeSize(b, Seq{}); }
    template <class F>
    static void forEachIndex(const Bounds<Tup>& b, F&& f) {
        if (rangeSize(b) <= 0) return;
        Tup cur = b.first;
        detail::tupleForEach<0>(b, cur, f);
    }
    static std::vector<Tup> range(const Bounds<Tup>& b) {
        std::vector<Tup> out;
        Int n = rangeSize(b);
        if (n > 0) out.reserve(static_cast<std::size_t>(n));
        forEachIndex(b, [&](const Tup& i) { out.push_back(i); });
        return out;
    }
};

template <Ix A, Ix B>
struct IxInstance<std::pair<A, B>> : IxTupleInstance<std::pair<A, B>> {};
template <Ix... Ts>
    requires(sizeof...(Ts) >= 2)
struct IxInstance<std::tuple<Ts...>> : IxTupleInstance<std::tuple<Ts...>> {};

} // namespace qz::Data::Ix
