#pragma once
// Enumeration and bounds as instance tables.
//
//   EnumInstance<T>:    succ(x), pred(x), toEnum(n), fromEnum(x), enumFrom(x), enumFromThen(x, y),
//                       enumFromTo(x, y), enumFromThenTo(x, y, z)
//   BoundedInstance<T>: minBound(), maxBound()
//
// Enumerations are lazy lists: `enumFrom` of an unbounded type, and any enumeration with a step of
// zero, never end. EnumDefaults<T> are the class defaults, which go through fromEnum and toEnum
// one element at a time (an element toEnum refuses raises only when it is demanded).
// ConstructorEnum<T> is the enumeration of a type of N nullary constructors numbered 0..N-1: the
// instance names the type (`typeName`) and the count (`size`).
//
// Instances here: the machine integers, Char, Bool, Ordering, Unit, Double and Float (their
// fractional rules: `enumFromTo` stops above the limit plus one half); Bounded also for pairs and
// tuples of bounded types. Integer and Natural enumerate in platform/numeric's qz/IntegerEnum.hpp.
//
// The standard errors of enumerations, raised without a call stack and naming the type:
//   toEnumError("T", 3, {0, 2})  "Enum.toEnum{T}: tag (3) is outside of bounds (0,2)"
//   succError("T")               "Enum.succ{T}: tried to take `succ' of maxBound"
//   predError("T")               "Enum.pred{T}: tried to take `pred' of minBound"
#include "qz/List.hpp"
#include "qz/Types.hpp"

#include <algorithm>
#include <concepts>
#include <limits>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz {

[[noreturn]] void toEnumError(std::string_view type, Int tag, std::pair<Int, Int> bounds);
[[noreturn]] void succError(std::string_view type);
[[noreturn]] void predError(std::string_view type);

template <class T>
struct EnumInstance;
template <class T>
struct BoundedInstance;

template <class T>
concept Enum = requires {
    sizeof(EnumInstance<T>);
};
template <class T>
concept Bounded = requires {
    sizeof(BoundedInstance<T>);
};

// ---- free functions -----------------------------------------------------------------------------

template <Enum T>
T succ(const T& x) {
    return EnumInstance<T>::succ(x);
}
template <Enum T>
T pred(const T& x) {
    return EnumInstance<T>::pred(x);
}
template <Enum T>
T toEnum(Int n) {
    return EnumInstance<T>::toEnum(n);
}
template <Enum T>
Int fromEnum(const T& x) {
    return EnumInstance<T>::fromEnum(x);
}
template <Enum T>
List<T> enumFrom(const T& x) {
    return EnumInstance<T>::enumFrom(x);
}
template <Enum T>
List<T> enumFromThen(const T& x, const T& y) {
    return EnumInstance<T>::enumFromThen(x, y);
}
template <Enum T>
List<T> enumFromTo(const T& x, const T& y) {
    return EnumInstance<T>::enumFromTo(x, y);
}
template <Enum T>
List<T> enumFromThenTo(const T& x, const T& y, const T& z) {
    return EnumInstance<T>::enumFromThenTo(x, y, z);
}
template <Bounded T>
T minBound() {
    return BoundedInstance<T>::minBound();
}
template <Bounded T>
T maxBound() {
    return BoundedInstance<T>::maxBound();
}

// ---- lazy progressions --------------------------------------------------------------------------

namespace EnumDetail {

inline constexpr std::size_t chunk = 64;

// The list of what `next` yields until it yields nothing, computed a chunk at a time.
template <class T, class G>
List<T> generate(G next) {
    return List<T>::defer([next]() mutable -> List<T> {
        // std::vector<bool> holds no span of bools.
        using Buffer =
            std::conditional_t<std::same_as<T, bool>, std::vector<unsigned char>, std::vector<T>>;
        Buffer xs;
        xs.reserve(chunk);
        while (xs.size() < chunk) {
            std::optional<T> x = next();
            if (!x) break;
            xs.push_back(std::move(*x));
        }
        List<T> rest = xs.size() < chunk ? List<T>() : generate<T>(next);
        if constexpr (std::same_as<T, bool>) {
            bool bs[chunk];
            std::copy(xs.begin(), xs.end(), bs);
            return List<T>::consAll(std::span<bool>(bs, xs.size()), std::move(rest));
        } else {
            return List<T>::consAll(std::span<T>(xs), std::move(rest));
        }
    });
}

// from, from + step, ... while not beyond `last` (upward for a step >= 0, else downward), each
// number mapped by `to`. The arithmetic is 128-bit, so no 64-bit value can overflow on the way.
using Wide = __int128;
template <class T, class F>
List<T> progression(Wide from, Wide step, Wide last, F to) {
    return generate<T>([cur = from, step, last, to]() mutable -> std::optional<T> {
        if (step >= 0 ? cur > last : cur < last) return std::nullopt;
        const Wide x = cur;
        cur += step; // one step past a 64-bit bound stops the list, so this never overflows
        return to(x);
    });
}

// An enumeration over numbers lo..hi (the type's indices) the way machine integers enumerate.
template <class T, class F>
struct IndexEnum {
    F to;
    Wide lo, hi;
    List<T> from(Wide x) const { return progression<T>(x, 1, hi, to); }
    List<T> fromThen(Wide x, Wide y) const {
        return progression<T>(x, y - x, y >= x ? hi : lo, to);
    }
    List<T> fromTo(Wide x, Wide y) const { return progression<T>(x, 1, y, to); }
    List<T> fromThenTo(Wide x, Wide y, Wide z) const { return progression<T>(x, y - x, z, to); }
};
template <class T, class F>
IndexEnum<T, F> indexEnum(F to, Wide lo, Wide hi) {
    return {std::move(to), lo, hi};
}

// The errors of the runtime's own instances.
[[noreturn]] void badArgument(std::string_view type,
                              std::string_view method); // "Prelude.Enum.T.m: bad argument"
[[noreturn]] void intSuccError();
[[noreturn]] void intPredError();
[[noreturn]] void wordToEnumError(std::string_view type, Int tag);
[[noreturn]] void wordFromEnumError(std::string_view type, Word value);
[[noreturn]] void chrError(Int n);

} // namespace EnumDetail

// ---- defaults -----------------------------------------------------------------------------------

template <class T>
struct EnumDefaults {
    static T succ(const T& x) { return EnumInstance<T>::toEnum(EnumInstance<T>::fromEnum(x) + 1); }
    static T pred(const T& x) { return EnumInstance<T>::toEnum(EnumInstance<T>::fromEnum(x) - 1); }
    static List<T> enumFrom(const T& x) {
        return viaInt(ints().from(EnumInstance<T>::fromEnum(x)));
    }
    static List<T> enumFromThen(const T& x, const T& y) {
        return viaInt(ints().fromThen(EnumInstance<T>::fromEnum(x), EnumInstance<T>::fromEnum(y)));
    }
    static List<T> enumFromTo(const T& x, const T& y) {
        return viaInt(ints().fromTo(EnumInstance<T>::fromEnum(x), EnumInstance<T>::fromEnum(y)));
    }
    static List<T> enumFromThenTo(const T& x, const T& y, const T& z) {
        return viaInt(ints().fromThenTo(EnumInstance<T>::fromEnum(x), EnumInstance<T>::fromEnum(y),
                                        EnumInstance<T>::fromEnum(z)));
    }

  private:
    static auto ints() {
        return EnumDetail::indexEnum<Int>([](EnumDetail::Wide n) { return static_cast<Int>(n); },
                                          std::numeric_limits<Int>::min(),
                                          std::numeric_limits<Int>::max());
    }
    static List<T> viaInt(List<Int> ns) {
        return map([](const Int& n) { return EnumInstance<T>::toEnum(n); }, std::move(ns));
    }
};

namespace EnumDetail {
// The errors at the ends of a type of constructors: the standard ones, or the runtime's own
// small types' "bad argument".
struct StandardEnds {
    [[noreturn]] static void succ(std::string_view type) { succError(type); }
    [[noreturn]] static void pred(std::string_view type) { predError(type); }
};
struct BadArgumentEnds {
    [[noreturn]] static void succ(std::string_view type) { badArgument(type, "succ"); }
    [[noreturn]] static void pred(std::string_view type) { badArgument(type, "pred"); }
};
// The methods of a type of I::size constructors numbered from 0 over fromEnum and toEnum.
template <class T, class Ends>
struct Constructors {
    static T succ(const T& x) {
        const Int i = I::fromEnum(x);
        if (i == I::size - 1) Ends::succ(I::typeName);
        return I::toEnum(i + 1);
    }
    static T pred(const T& x) {
        const Int i = I::fromEnum(x);
        if (i == 0) Ends::pred(I::typeName);
        return I::toEnum(i - 1);
    }
    static List<T> enumFrom(const T& x) { return all().from(I::fromEnum(x)); }
    static List<T> enumFromThen(const T& x, const T& y) {
        return all().fromThen(I::fromEnum(x), I::fromEnum(y));
    }
    static List<T> enumFromTo(const T& x, const T& y) {
        return all().fromTo(I::fromEnum(x), I::fromEnum(y));
    }
    static List<T> enumFromThenTo(const T& x, const T& y, const T& z) {
        return all().fromThenTo(I::fromEnum(x), I::fromEnum(y), I::fromEnum(z));
    }

  private:
    using I = EnumInstance<T>;
    static auto all() {
        return indexEnum<T>([](Wide n) { return I::toEnum(static_cast<Int>(n)); }, 0, I::size - 1);
    }
};
} // namespace EnumDetail

// A type of `size` nullary constructors numbered from 0, named `typeName` in its errors. For an
// enum type fromEnum and toEnum are the casts; another type overrides both.
template <class T>
struct ConstructorEnum : EnumDetail::Constructors<T, EnumDetail::StandardEnds> {
    static Int fromEnum(const T& x) requires std::is_enum_v<T> { return static_cast<Int>(x); }
    static T toEnum(Int n) requires std::is_enum_v<T> {
        using I = EnumInstance<T>;
        if (n < 0 || n >= I::size) toEnumError(I::typeName, n, {0, I::size - 1});
        return static_cast<T>(n);
    }
};

// ---- machine integers ---------------------------------------------------------------------------

namespace EnumDetail {
template <class T>
constexpr std::string_view machineName() {
    if constexpr (std::same_as<T, Int8>)
        return "Int8";
    else if constexpr (std::same_as<T, Int16>)
        return "Int16";
    else if constexpr (std::same_as<T, Int32>)
        return "Int32";
    else if constexpr (std::same_as<T, Int64>)
        return "Int";
    else if constexpr (std::same_as<T, Word8>)
        return "Word8";
    else if constexpr (std::same_as<T, Word16>)
        return "Word16";
    else if constexpr (std::same_as<T, Word32>)
        return "Word32";
    else
        return "Word";
}
template <class T>
concept Machine = std::same_as<T, Int8> || std::same_as<T, Int16> || std::same_as<T, Int32> ||
    std::same_as<T, Int64> || std::same_as<T, Word8> || std::same_as<T, Word16> ||
    std::same_as<T, Word32> || std::same_as<T, Word64>;
} // namespace EnumDetail

// Int and Word are Int64 and Word64 here, so those two carry the errors of Int and Word.
template <EnumDetail::Machine T>
struct EnumInstance<T> {
    using L = std::numeric_limits<T>;
    static constexpr std::string_view name = EnumDetail::machineName<T>();
    static T succ(T x) {
        if (x == L::max()) {
            if constexpr (std::same_as<T, Int>)
                EnumDetail::intSuccError();
            else
                succError(name);
        }
        return static_cast<T>(x + 1);
    }
    static T pred(T x) {
        if (x == L::min()) {
            if constexpr (std::same_as<T, Int>)
                EnumDetail::intPredError();
            else
                predError(name);
        }
        return static_cast<T>(x - 1);
    }
    static T toEnum(Int n) {
        if constexpr (std::same_as<T, Word>) {
            if (n < 0) EnumDetail::wordToEnumError(name, n);
        } else if constexpr (!std::same_as<T, Int>) {
            if (n < static_cast<Int>(L::min()) || n > static_cast<Int>(L::max()))
                toEnumError(name, n, {static_cast<Int>(L::min()), static_cast<Int>(L::max())});
        }
        return static_cast<T>(n);
    }
    static Int fromEnum(T x) {
        if constexpr (std::same_as<T, Word>)
            if (x > static_cast<Word>(std::numeric_limits<Int>::max()))
                EnumDetail::wordFromEnumError(name, x);
        return static_cast<Int>(x);
    }
    static List<T> enumFrom(T x) { return all().from(x); }
    static List<T> enumFromThen(T x, T y) { return all().fromThen(x, y); }
    static List<T> enumFromTo(T x, T y) { return all().fromTo(x, y); }
    static List<T> enumFromThenTo(T x, T y, T z) { return all().fromThenTo(x, y, z); }

  private:
    static auto all() {
        return EnumDetail::indexEnum<T>([](EnumDetail::Wide n) { return static_cast<T>(n); },
                                        L::min(), L::max());
    }
};
template <EnumDetail::Machine T>
struct BoundedInstance<T> {
    static constexpr T minBound() noexcept { return std::numeric_limits<T>::min(); }
    static constexpr T maxBound() noexcept { return std::numeric_limits<T>::max(); }
};

// ---- Char ---------------------------------------------------------------------------------------

template <>
struct EnumInstance<Char> {
  private:
    static constexpr Int top = 0x10FFFF;
    static auto all() {
        return EnumDetail::indexEnum<Char>([](EnumDetail::Wide n) { return static_cast<Char>(n); },
                                           0, top);
    }

  public:
    static Char succ(Char c) {
        if (c >= top) EnumDetail::badArgument("Char", "succ");
        return c + 1;
    }
    static Char pred(Char c) {
        if (c == 0) EnumDetail::badArgument("Char", "pred");
        return c - 1;
    }
    static Char toEnum(Int n) {
        if (n < 0 || n > top) EnumDetail::chrError(n);
        return static_cast<Char>(n);
    }
    static Int fromEnum(Char c) noexcept { return static_cast<Int>(c); }
    static List<Char> enumFrom(Char x) { return all().from(x); }
    static List<Char> enumFromThen(Char x, Char y) { return all().fromThen(x, y); }
    static List<Char> enumFromTo(Char x, Char y) { return all().fromTo(x, y); }
    static List<Char> enumFromThenTo(Char x, Char y, Char z) { return all().fromThenTo(x, y, z); }
};
template <>
struct BoundedInstance<Char> {
    static constexpr Char minBound() noexcept { return 0; }
    static constexpr Char maxBound() noexcept { return 0x10FFFF; }
};

// ---- Bool, Ordering, Unit -----------------------------------------------------------------------

template <>
struct EnumInstance<Bool> : EnumDetail::Constructors<Bool, EnumDetail::BadArgumentEnds> {
    static constexpr Int size = 2;
    static constexpr std::string_view typeName = "Bool";
    static Bool toEnum(Int n) {
        if (n != 0 && n != 1) EnumDetail::badArgument(typeName, "toEnum");
        return n == 1;
    }
    static Int fromEnum(Bool b) noexcept { return b ? 1 : 0; }
};
template <>
struct BoundedInstance<Bool> {
    static constexpr Bool minBound() noexcept { return false; }
    static constexpr Bool maxBound() noexcept { return true; }
};

template <>
struct EnumInstance<Ordering> : EnumDetail::Constructors<Ordering, EnumDetail::BadArgumentEnds> {
    static constexpr Int size = 3;
    static constexpr std::string_view typeName = "Ordering";
    static Ordering toEnum(Int n) {
        if (n < 0 || n > 2) EnumDetail::badArgument(typeName, "toEnum");
        return static_cast<Ordering>(n - 1);
    }
    static Int fromEnum(Ordering o) noexcept { return static_cast<Int>(o) + 1; }
};
template <>
struct BoundedInstance<Ordering> {
    static constexpr Ordering minBound() noexcept { return LT; }
    static constexpr Ordering maxBound() noexcept { return GT; }
};

template <>
struct EnumInstance<Unit> : EnumDetail::Constructors<Unit, EnumDetail::BadArgumentEnds> {
    static constexpr Int size = 1;
    static constexpr std::string_view typeName = "()";
    static Unit toEnum(Int n) {
        if (n != 0) EnumDetail::badArgument(typeName, "toEnum");
        return unit;
    }
    static Int fromEnum(Unit) noexcept { return 0; }
};
template <>
struct BoundedInstance<Unit> {
    static constexpr Unit minBound() noexcept { return unit; }
    static constexpr Unit maxBound() noexcept { return unit; }
};

// ---- Double and Float ---------------------------------------------------------------------------

namespace EnumDetail {
// Truncation towards zero; NaN and values outside Int's range give Int's minBound, as the
// machine's conversion does.
template <class T>
Int truncateToInt(T x) noexcept {
    constexpr T lim = T(9223372036854775808.0); // 2^63, exact in both types
    if (x >= -lim && x < lim) return static_cast<Int>(x);
    return std::numeric_limits<Int>::min();
}
// n + k * step for k = 0, 1, 2, ... (k counted in T), while `keep` holds.
template <class T, class K>
List<T> fractional(T n, T step, K keep) {
    return generate<T>([n, step, keep, k = T(0)]() mutable -> std::optional<T> {
        const T x = n + k * step;
        if (!keep(x)) return std::nullopt;
        k = k + T(1);
        return x;
    });
}
} // namespace EnumDetail

template <class T>
requires std::same_as<T, Double> || std::same_as<T, Float>
struct EnumInstance<T> {
    static T succ(T x) noexcept { return x + T(1); }
    static T pred(T x) noexcept { return x - T(1); }
    static T toEnum(Int n) noexcept { return static_cast<T>(n); }
    static Int fromEnum(T x) noexcept { return EnumDetail::truncateToInt(x); }
    static List<T> enumFrom(T n) {
        return EnumDetail::fractional(n, T(1), [](T) { return true; });
    }
    static List<T> enumFromThen(T n, T m) {
        return EnumDetail::fractional(n, m - n, [](T) { return true; });
    }
    static List<T> enumFromTo(T n, T m) {
        const T lim = m + T(1) / T(2);
        return EnumDetail::fractional(n, T(1), [lim](T x) { return x <= lim; });
    }
    static List<T> enumFromThenTo(T e1, T e2, T e3) {
        const T lim = e3 + (e2 - e1) / T(2);
        if (e2 >= e1) return EnumDetail::fractional(e1, e2 - e1, [lim](T x) { return x <= lim; });
        return EnumDetail::fractional(e1, e2 - e1, [lim](T x) { return x >= lim; });
    }
};

// ---- tuples -------------------------------------------------------------------------------------

template <Bounded A, Bounded B>
struct BoundedInstance<std::pair<A, B>> {
    static std::pair<A, B> minBound() {
        return {BoundedInstance<A>::minBound(), BoundedInstance<B>::minBound()};
    }
    static std::pair<A, B> maxBound() {
        return {BoundedInstance<A>::maxBound(), BoundedInstance<B>::maxBound()};
    }
};
template <Bounded... As>
struct BoundedInstance<std::tuple<As...>> {
    static std::tuple<As...> minBound() { return {BoundedInstance<As>::minBound()...}; }
    static std::tuple<As...> maxBound() { return {BoundedInstance<As>::maxBound()...}; }
};

} // namespace qz
