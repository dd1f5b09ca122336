#pragma once
// The numeric classes as instance tables. An instance is a specialisation holding static members:
//
//   NumInstance<T>:        plus(a, b), minus(a, b), times(a, b), negate(a), abs(a), signum(a),
//                          fromInteger(i)
//   RealInstance<T>:       toRational(a)                         (Real also needs <=> on T)
//   IntegralInstance<T>:   quot, rem, div, mod, quotRem, divMod, toInteger
//   FractionalInstance<T>: divide(a, b) (`/`), recip(a), fromRational(r)
//   RealFloatInstance<T>:  floatRadix, floatDigits, floatRange, decodeFloat, encodeFloat,
//                          exponent, significand, scaleFloat(n, a), isNaN, isInfinite,
//                          isDenormalized, isNegativeZero, isIEEE, atan2(y, x)
//
// Defaults live in the *Defaults tables, which an instance inherits and overrides: `minus` from
// plus and negate, `negate` from minus; quot/rem from quotRem, div/mod from divMod, divMod from
// quotRem; recip from divide and divide from recip. Free functions dispatch by argument type;
// those polymorphic only in their result take the type (fromInteger<T>(i), fromRational<T>(r)).
//
// Instances: the eight machine integer types (arithmetic wraps modulo 2^width; quot/rem/div/mod
// by zero throw ArithException DivideByZero, the smallest value divided by -1 throws Overflow),
// Integer, Natural (a result below zero, a negative fromInteger included, throws ArithException
// Underflow), Double, Float and Rational.
#include "Lomen/Real.hpp"
#include "Orvik/Num/Integer.hpp"
#include "qz/Types.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <concepts>
#include <limits>
#include <numbers>
#include <type_traits>
#include <utility>

namespace qz {

template <class T>
struct NumInstance;
template <class T>
struct RealInstance;
template <class T>
struct IntegralInstance;
template <class T>
struct FractionalInstance;
template <class T>
struct RealFloatInstance;

template <class T>
concept Num = requires { sizeof(NumInstance<T>); };
template <class T>
concept Real = Num<T> && std::totally_ordered<T> && requires { sizeof(RealInstance<T>); };
template <class T>
concept Integral = Real<T> && requires { sizeof(IntegralInstance<T>); };
template <class T>
concept Fractional = Num<T> && requires { sizeof(FractionalInstance<T>); };
template <class T>
concept RealFloat = Real<T> && Fractional<T> && requires { sizeof(RealFloatInstance<T>); };

namespace NumDetail {
using Integer = Orvik::Num::Integer::Integer;
using Natural = Orvik::Num::Natural::Natural;
using Rational = Lomen::Real::Rational;
} // namespace NumDetail

// ---- defaults -----------------------------------------------------------------------------------

template <class T>
struct NumDefaults {
    static T minus(const T& a, const T& b) { return NumInstance<T>::plus(a, NumInstance<T>::negate(b)); }
    static T negate(const T& a) { return NumInstance<T>::minus(NumInstance<T>::fromInteger(NumDetail::Integer::IS(0)), a); }
};
template <class T>
struct IntegralDefaults {
    static T quot(const T& a, const T& b) { return IntegralInstance<T>::quotRem(a, b).first; }
    static T rem(const T& a, const T& b) { return IntegralInstance<T>::quotRem(a, b).second; }
    static T div(const T& a, const T& b) { return IntegralInstance<T>::divMod(a, b).first; }
    static T mod(const T& a, const T& b) { return IntegralInstance<T>::divMod(a, b).second; }
    // Floored from truncated: step the quotient down when the remainder's sign is the divisor's opposite.
    static std::pair<T, T> divMod(const T& a, const T& b) {
        using N = NumInstance<T>;
        auto qr = IntegralInstance<T>::quotRem(a, b);
        T zero = N::fromInteger(NumDetail::Integer::IS(0));
        if (N::signum(qr.second) == N::negate(N::signum(b)) && !(qr.second == zero))
            return {N::minus(qr.first, N::fromInteger(NumDetail::Integer::IS(1))), N::plus(qr.second, b)};
        return qr;
    }
};
template <class T>
struct FractionalDefaults {
    static T recip(const T& a) { return FractionalInstance<T>::divide(NumInstance<T>::fromInteger(NumDetail::Integer::IS(1)), a); }
    static T divide(const T& a, const T& b) { return NumInstance<T>::times(a, FractionalInstance<T>::recip(b)); }
};

// ---- free functions -----------------------------------------------------------------------------

template <Num T>
T plus(const T& a, const T& b) {
    return NumInstance<T>::plus(a, b);
}
template <Num T>
T minus(const T& a, const T& b) {
    return NumInstance<T>::minus(a, b);
}
template <Num T>
T times(const T& a, const T& b) {
    return NumInstance<T>::times(a, b);
}
template <Num T>
T negate(const T& a) {
    return NumInstance<T>::negate(a);
}
template <Num T>
T abs(const T& a) {
    return NumInstance<T>::abs(a);
}
template <Num T>
T signum(const T& a) {
    return NumInstance<T>::signum(a);
}
template <Num T>
T fromInteger(const NumDetail::Integer& i) {
    return NumInstance<T>::fromInteger(i);
}
template <Real T>
NumDetail::Rational toRational(const T& a) {
    return RealInstance<T>::toRational(a);
}
template <Integral T>
T quot(const T& a, const T& b) {
    return IntegralInstance<T>::quot(a, b);
}
template <Integral T>
T rem(const T& a, const T& b) {
    return IntegralInstance<T>::rem(a, b);
}
template <Integral T>
T div(const T& a, const T& b) {
    return IntegralInstance<T>::div(a, b);
}
template <Integral T>
T mod(const T& a, const T& b) {
    return IntegralInstance<T>::mod(a, b);
}
template <Integral T>
std::pair<T, T> quotRem(const T& a, const T& b) {
    return IntegralInstance<T>::quotRem(a, b);
}
template <Integral T>
std::pair<T, T> divMod(const T& a, const T& b) {
    return IntegralInstance<T>::divMod(a, b);
}
template <Integral T>
NumDetail::Integer toInteger(const T& a) {
    return IntegralInstance<T>::toInteger(a);
}
template <Fractional T>
T divide(const T& a, const T& b) {
    return FractionalInstance<T>::divide(a, b);
}
template <Fractional T>
T recip(const T& a) {
    return FractionalInstance<T>::recip(a);
}
template <Fractional T>
T fromRational(const NumDetail::Rational& r) {
    return FractionalInstance<T>::fromRational(r);
}
// fromIntegral: through Integer.
template <Num B, Integral A>
B fromIntegral(const A& a) {
    return NumInstance<B>::fromInteger(IntegralInstance<A>::toInteger(a));
}
// realToFrac: through Rational.
template <Fractional B, Real A>
B realToFrac(const A& a) {
    return FractionalInstance<B>::fromRational(RealInstance<A>::toRational(a));
}

template <RealFloat T>
NumDetail::Integer floatRadix(const T& a) {
    return RealFloatInstance<T>::floatRadix(a);
}
template <RealFloat T>
Int floatDigits(const T& a) {
    return RealFloatInstance<T>::floatDigits(a);
}
template <RealFloat T>
std::pair<Int, Int> floatRange(const T& a) {
    return RealFloatInstance<T>::floatRange(a);
}
template <RealFloat T>
std::pair<NumDetail::Integer, Int> decodeFloat(const T& a) {
    return RealFloatInstance<T>::decodeFloat(a);
}
template <RealFloat T>
T encodeFloat(const NumDetail::Integer& m, Int e) {
    return RealFloatInstance<T>::encodeFloat(m, e);
}
// exponent, significand and scaleFloat: the instance's where it has them, else the class's
// definitions over decodeFloat and encodeFloat (the RealFloatDefaults below).
template <RealFloat T>
Int exponent(const T& a);
template <RealFloat T>
T significand(const T& a);
template <RealFloat T>
T scaleFloat(Int n, const T& a);
template <RealFloat T>
T atan2(const T& y, const T& x) {
    return RealFloatInstance<T>::atan2(y, x);
}
template <RealFloat T>
bool isNaN(const T& a) {
    return RealFloatInstance<T>::isNaN(a);
}
template <RealFloat T>
bool isInfinite(const T& a) {
    return RealFloatInstance<T>::isInfinite(a);
}
template <RealFloat T>
bool isDenormalized(const T& a) {
    return RealFloatInstance<T>::isDenormalized(a);
}
template <RealFloat T>
bool isNegativeZero(const T& a) {
    return RealFloatInstance<T>::isNegativeZero(a);
}
template <RealFloat T>
bool isIEEE(const T& a) {
    return RealFloatInstance<T>::isIEEE(a);
}

// "Negative exponent", raised by `power` and `powImpl` for an exponent below zero.
[[noreturn]] void negativeExponentError();

// powImpl x n (n >= 1): repeated squaring, the lowest bit of n first, with T's multiplication in
// this order (the readers' double arithmetic depends on it).
template <Num T, Integral E>
T powImpl(T x, E n) {
    using NE = NumInstance<E>;
    const E one = NE::fromInteger(NumDetail::Integer::IS(1));
    const E two = NE::fromInteger(NumDetail::Integer::IS(2));
    auto even = [&](const E& k) { return IntegralInstance<E>::rem(k, two) == NE::fromInteger(NumDetail::Integer::IS(0)); };
    while (even(n)) {
        x = NumInstance<T>::times(x, x);
        n = IntegralInstance<E>::quot(n, two);
    }
    if (n == one) return x;
    T z = x;
    x = NumInstance<T>::times(x, x);
    n = IntegralInstance<E>::quot(n, two);
    for (;;) {
        while (even(n)) {
            x = NumInstance<T>::times(x, x);
            n = IntegralInstance<E>::quot(n, two);
        }
        if (n == one) return NumInstance<T>::times(x, z);
        z = NumInstance<T>::times(x, z);
        x = NumInstance<T>::times(x, x);
        n = IntegralInstance<E>::quot(n, two);
    }
}

// x ^ n: n < 0 raises "Negative exponent"; x ^ 0 is 1.
template <Num T, Integral E>
T power(const T& x, const E& n) {
    const E zero = NumInstance<E>::fromInteger(NumDetail::Integer::IS(0));
    if (n < zero) negativeExponentError();
    if (n == zero) return NumInstance<T>::fromInteger(NumDetail::Integer::IS(1));
    return powImpl(x, n);
}
// x ^^ n: a negative n gives recip (x ^ (negate n)).
template <Fractional T, Integral E>
T powerFractional(const T& x, const E& n) {
    if (n >= NumInstance<E>::fromInteger(NumDetail::Integer::IS(0))) return power(x, n);
    return FractionalInstance<T>::recip(power(x, NumInstance<E>::negate(n)));
}

// ---- machine integers ---------------------------------------------------------------------------

template <class T>
concept MachineInteger = std::same_as<T, Int8> || std::same_as<T, Int16> || std::same_as<T, Int32> ||
                         std::same_as<T, Int64> || std::same_as<T, Word8> || std::same_as<T, Word16> ||
                         std::same_as<T, Word32> || std::same_as<T, Word64>;

namespace NumDetail {
[[noreturn]] void divZeroError();
[[noreturn]] void overflowError();
template <class T>
using U = std::make_unsigned_t<T>;
} // namespace NumDetail

template <MachineInteger T>
struct NumInstance<T> {
    using U = NumDetail::U<T>;
    static T plus(T a, T b) noexcept { return static_cast<T>(static_cast<U>(static_cast<U>(a) + static_cast<U>(b))); }
    static T minus(T a, T b) noexcept { return static_cast<T>(static_cast<U>(static_cast<U>(a) - static_cast<U>(b))); }
    static T times(T a, T b) noexcept {
        // Promote to a type wide enough that the product of two U values cannot overflow signed int.
        using W = std::conditional_t<(sizeof(T) < sizeof(unsigned)), unsigned, U>;
        return static_cast<T>(static_cast<U>(static_cast<W>(a) * static_cast<W>(b)));
    }
    static T negate(T a) noexcept { return static_cast<T>(static_cast<U>(U(0) - static_cast<U>(a))); }
    static T abs(T a) noexcept {
        if constexpr (std::is_signed_v<T>) return a < 0 ? negate(a) : a;
        else return a;
    }
    static T signum(T a) noexcept { return a > 0 ? T(1) : a == 0 ? T(0) : static_cast<T>(-1); }
    static T fromInteger(const NumDetail::Integer& i) noexcept {
        return static_cast<T>(static_cast<U>(Orvik::Num::Integer::integerToWord(i)));
    }
};
template <MachineInteger T>
struct RealInstance<T> {
    static NumDetail::Rational toRational(T a) { return NumDetail::Rational(IntegralInstance<T>::toInteger(a)); }
};
template <MachineInteger T>
struct IntegralInstance<T> {
    static void check(T a, T b) {
        if (b == 0) NumDetail::divZeroError();
        if constexpr (std::is_signed_v<T>)
            if (b == T(-1) && a == std::numeric_limits<T>::min()) NumDetail::overflowError();
    }
    static T quot(T a, T b) {
        check(a, b);
        return static_cast<T>(a / b);
    }
    // The smallest value rem -1 is 0, not an overflow.
    static T rem(T a, T b) {
        if (b == 0) NumDetail::divZeroError();
        if constexpr (std::is_signed_v<T>)
            if (b == T(-1)) return 0;
        return static_cast<T>(a % b);
    }
    static T div(T a, T b) { return divMod(a, b).first; }
    static T mod(T a, T b) {
        if (b == 0) NumDetail::divZeroError();
        if constexpr (std::is_signed_v<T>) {
            if (b == T(-1)) return 0;
            T r = static_cast<T>(a % b);
            return (r != 0 && ((r < 0) != (b < 0))) ? static_cast<T>(r + b) : r;
        } else {
            return static_cast<T>(a % b);
        }
    }
    static std::pair<T, T> quotRem(T a, T b) {
        check(a, b);
        return {static_cast<T>(a / b), static_cast<T>(a % b)};
    }
    static std::pair<T, T> divMod(T a, T b) {
        check(a, b);
        T q = static_cast<T>(a / b), r = static_cast<T>(a % b);
        if constexpr (std::is_signed_v<T>)
            if (r != 0 && ((r < 0) != (b < 0))) return {static_cast<T>(q - 1), static_cast<T>(r + b)};
        return {q, r};
    }
    static NumDetail::Integer toInteger(T a) {
        if constexpr (std::is_signed_v<T>) return NumDetail::Integer::IS(static_cast<Int>(a));
        else return Orvik::Num::Integer::integerFromWord(static_cast<Word>(a));
    }
};

// ---- Integer ------------------------------------------------------------------------------------

template <>
struct NumInstance<NumDetail::Integer> {
    using Integer = NumDetail::Integer;
    static Integer plus(const Integer& a, const Integer& b) { return Orvik::Num::Integer::integerAdd(a, b); }
    static Integer minus(const Integer& a, const Integer& b) { return Orvik::Num::Integer::integerSub(a, b); }
    static Integer times(const Integer& a, const Integer& b) { return Orvik::Num::Integer::integerMul(a, b); }
    static Integer negate(const Integer& a) { return Orvik::Num::Integer::integerNegate(a); }
    static Integer abs(const Integer& a) { return Orvik::Num::Integer::integerAbs(a); }
    static Integer signum(const Integer& a) { return Orvik::Num::Integer::integerSignum(a); }
    static Integer fromInteger(const Integer& i) { return i; }
};
template <>
struct RealInstance<NumDetail::Integer> {
    static NumDetail::Rational toRational(const NumDetail::Integer& a) { return NumDetail::Rational(a); }
};
// Division by zero throws ArithException DivideByZero.
template <>
struct IntegralInstance<NumDetail::Integer> {
    using Integer = NumDetail::Integer;
    static Integer quot(const Integer& a, const Integer& b);
    static Integer rem(const Integer& a, const Integer& b);
    static Integer div(const Integer& a, const Integer& b);
    static Integer mod(const Integer& a, const Integer& b);
    static std::pair<Integer, Integer> quotRem(const Integer& a, const Integer& b);
    static std::pair<Integer, Integer> divMod(const Integer& a, const Integer& b);
    static Integer toInteger(const Integer& a) { return a; }
};

// ---- Natural ------------------------------------------------------------------------------------

template <>
struct NumInstance<NumDetail::Natural> {
    using Natural = NumDetail::Natural;
    static Natural plus(const Natural& a, const Natural& b) { return Orvik::Num::Natural::naturalAdd(a, b); }
    static Natural minus(const Natural& a, const Natural& b) { return Orvik::Num::Natural::naturalSubThrow(a, b); }
    static Natural times(const Natural& a, const Natural& b) { return Orvik::Num::Natural::naturalMul(a, b); }
    static Natural negate(const Natural& a) { return Orvik::Num::Natural::naturalNegate(a); }
    static Natural abs(const Natural& a) { return a; }
    static Natural signum(const Natural& a) { return Orvik::Num::Natural::naturalSignum(a); }
    static Natural fromInteger(const NumDetail::Integer& i) { return Orvik::Num::Integer::integerToNaturalThrow(i); }
};
template <>
struct RealInstance<NumDetail::Natural> {
    static NumDetail::Rational toRational(const NumDetail::Natural& a) {
        return NumDetail::Rational(Orvik::Num::Integer::integerFromNatural(a));
    }
};
// Division by zero throws ArithException DivideByZero; quotients are floored and truncated alike.
template <>
struct IntegralInstance<NumDetail::Natural> {
    using Natural = NumDetail::Natural;
    static Natural quot(const Natural& a, const Natural& b) { return quotRem(a, b).first; }
    static Natural rem(const Natural& a, const Natural& b) { return quotRem(a, b).second; }
    static Natural div(const Natural& a, const Natural& b) { return quotRem(a, b).first; }
    static Natural mod(const Natural& a, const Natural& b) { return quotRem(a, b).second; }
    static std::pair<Natural, Natural> quotRem(const Natural& a, const Natural& b) {
        if (Orvik::Num::Natural::naturalIsZero(b)) NumDetail::divZeroError();
        return Orvik::Num::Natural::naturalQuotRem(a, b);
    }
    static std::pair<Natural, Natural> divMod(const Natural& a, const Natural& b) { return quotRem(a, b); }
    static NumDetail::Integer toInteger(const Natural& a) { return Orvik::Num::Integer::integerFromNatural(a); }
};

// ---- Rational -----------------------------------------------------------------------------------

template <>
struct NumInstance<NumDetail::Rational> {
    using Rational = NumDetail::Rational;
    static Rational plus(const Rational& a, const Rational& b) { return a + b; }
    static Rational minus(const Rational& a, const Rational& b) { return a - b; }
    static Rational times(const Rational& a, const Rational& b) { return a * b; }
    static Rational negate(const Rational& a) { return Lomen::Real::negate(a); }
    static Rational abs(const Rational& a) { return Lomen::Real::abs(a); }
    static Rational signum(const Rational& a) { return Rational(Orvik::Num::Integer::integerSignum(a.numerator())); }
    static Rational fromInteger(const NumDetail::Integer& i) { return Rational(i); }
};
template <>
struct RealInstance<NumDetail::Rational> {
    static NumDetail::Rational toRational(const NumDetail::Rational& a) { return a; }
};
template <>
struct FractionalInstance<NumDetail::Rational> {
    using Rational = NumDetail::Rational;
    static Rational divide(const Rational& a, const Rational& b) { return a / b; }
    // recip 0 throws ArithException RatioZeroDenominator.
    static Rational recip(const Rational& a);
    static Rational fromRational(const Rational& r) { return r; }
};

// ---- Double and Float ---------------------------------------------------------------------------

template <class T>
concept MachineFloat = std::same_as<T, Double> || std::same_as<T, Float>;

template <MachineFloat T>
struct NumInstance<T> {
    static T plus(T a, T b) noexcept { return a + b; }
    static T minus(T a, T b) noexcept { return a - b; }
    static T times(T a, T b) noexcept { return a * b; }
    static T negate(T a) noexcept { return -a; }
    // abs clears the sign bit (abs -0.0 is 0.0, abs NaN keeps NaN); signum keeps zeros and NaN.
    static T abs(T a) noexcept { return a < 0 ? -a : a == 0 ? T(0) : a; }
    static T signum(T a) noexcept { return a > 0 ? T(1) : a < 0 ? T(-1) : a; }
    // The nearest value, ties to even; beyond the range: an infinity.
    static T fromInteger(const NumDetail::Integer& i) noexcept {
        if constexpr (std::same_as<T, Double>) return Orvik::Num::Integer::integerToDouble(i);
        else return Orvik::Num::Integer::integerToFloat(i);
    }
};
// m * 2^e of decodeFloat; NaN and the infinities give the finite value their bits decode to.
namespace NumDetail {
Rational toRational(Double a);
Rational toRational(Float a);
std::pair<Integer, Int> decodeFloat(Double a);
std::pair<Integer, Int> decodeFloat(Float a);
Float encodeFloat(const Integer& m, Int e, Float);
Double encodeFloat(const Integer& m, Int e, Double);
} // namespace NumDetail
template <MachineFloat T>
struct RealInstance<T> {
    static NumDetail::Rational toRational(T a) { return NumDetail::toRational(a); }
};
template <MachineFloat T>
struct FractionalInstance<T> {
    static T divide(T a, T b) noexcept { return a / b; }
    static T recip(T a) noexcept { return T(1) / a; }
    // Correctly rounded: ties to even, gradual underflow, infinity beyond the range.
    static T fromRational(const NumDetail::Rational& r) {
        if constexpr (std::same_as<T, Double>) return Lomen::Real::fromRationalDouble(r);
        else return Lomen::Real::fromRationalFloat(r);
    }
};
// The class's own definitions of exponent, significand and scaleFloat over the other methods.
template <class T>
struct RealFloatDefaults {
    using R = RealFloatInstance<T>;
    // 0 for a zero mantissa, else the mantissa's exponent plus floatDigits: the power of two
    // that scales significand back to the value.
    static Int exponent(const T& a) {
        auto [m, e] = R::decodeFloat(a);
        return m.isIS() && m.smallInt() == 0 ? 0 : e + R::floatDigits(a);
    }
    // The mantissa scaled by 2^-floatDigits: in [0.5, 1) in magnitude, 0 for either zero.
    static T significand(const T& a) { return R::encodeFloat(R::decodeFloat(a).first, -R::floatDigits(a)); }
    // a * 2^n for a finite non-zero a; zeros, infinities and NaN unchanged. n is clamped to
    // the width of the whole range (from the largest to the smallest subnormal), beyond which
    // every result is 0 or infinite anyway.
    static T scaleFloat(Int n, const T& a) {
        if (n == 0 || a == T(0) || R::isNaN(a) || R::isInfinite(a)) return a;
        const auto [lo, hi] = R::floatRange(a);
        const Int b = hi - lo + 4 * R::floatDigits(a);
        auto [m, e] = R::decodeFloat(a);
        return R::encodeFloat(m, e + std::max(-b, std::min(b, n)));
    }
};

template <RealFloat T>
Int exponent(const T& a) {
    if constexpr (requires { RealFloatInstance<T>::exponent(a); }) return RealFloatInstance<T>::exponent(a);
    else return RealFloatDefaults<T>::exponent(a);
}
template <RealFloat T>
T significand(const T& a) {
    if constexpr (requires { RealFloatInstance<T>::significand(a); }) return RealFloatInstance<T>::significand(a);
    else return RealFloatDefaults<T>::significand(a);
}
template <RealFloat T>
T scaleFloat(Int n, const T& a) {
    if constexpr (requires { RealFloatInstance<T>::scaleFloat(n, a); }) return RealFloatInstance<T>::scaleFloat(n, a);
    else return RealFloatDefaults<T>::scaleFloat(n, a);
}

template <MachineFloat T>
struct RealFloatInstance<T> : RealFloatDefaults<T> {
    static constexpr bool isDouble = std::same_as<T, Double>;
    static NumDetail::Integer floatRadix(T) noexcept { return NumDetail::Integer::IS(2); }
    static Int floatDigits(T) noexcept { return isDouble ? 53 : 24; }
    static std::pair<Int, Int> floatRange(T) noexcept { return isDouble ? std::pair<Int, Int>{-1021, 1024} : std::pair<Int, Int>{-125, 128}; }
    // (m, e) with x = m * 2^e and |m| of exactly floatDigits bits, subnormals too; 0 gives (0, 0).
    static std::pair<NumDetail::Integer, Int> decodeFloat(T a) { return NumDetail::decodeFloat(a); }
    // m * 2^e through Integer's own encoding (exact for a mantissa of floatDigits bits in range).
    static T encodeFloat(const NumDetail::Integer& m, Int e) { return NumDetail::encodeFloat(m, e, T()); }
    static bool isNaN(T a) noexcept { return a != a; }
    static bool isInfinite(T a) noexcept { return a == std::numeric_limits<T>::infinity() || a == -std::numeric_limits<T>::infinity(); }
    static bool isDenormalized(T a) noexcept { return a != 0 && a == a && (a < 0 ? -a : a) < std::numeric_limits<T>::min(); }
    static bool isNegativeZero(T a) noexcept { return a == 0 && std::signbit(a); }
    static bool isIEEE(T) noexcept { return true; }
    // The class's definition case by case, not the C library's: the quadrant from the signs
    // (zeros' signs included), atan (y / x) within it, and a NaN operand giving NaN (so two
    // infinities give NaN, not a multiple of pi / 4).
    static T atan2(T y, T x) noexcept {
        constexpr T pi = std::numbers::pi_v<T>;
        if (x > 0) return std::atan(y / x);
        if (x == 0 && y > 0) return pi / 2;
        if (x < 0 && y > 0) return pi + std::atan(y / x);
        if ((x <= 0 && y < 0) || (x < 0 && isNegativeZero(y)) || (isNegativeZero(x) && isNegativeZero(y))) return -atan2(-y, x);
        if (y == 0 && (x < 0 || isNegativeZero(x))) return pi;
        if (x == 0 && y == 0) return y;
        return x + y;
    }
};

} // namespace qz
