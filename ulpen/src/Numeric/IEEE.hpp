#pragma once
// IEEE 754 doubles and floats by their bit patterns: the format's special constants, stepping
// to the next value up or down, bisecting in representation order, counting the leading
// significand bits two values share, bit identity, copying a sign, and NaN payloads.
//
// IEEEInstance<T> is the class table, for double and float (CDouble and CFloat are those
// types, so theirs are these). The methods are the C kernels themselves, inlined from their
// header; the library also exports the kernels under their plain C names (ieee.h).
//
//   IEEE::succIEEE(1.0)                      // 1 + 2^-52
//   IEEE::sameSignificandBits(1.0, 1.5)      // 1
//   IEEE::nanPayload(IEEE::nanWithPayload<double>(7))  // 7
#include "ieee_kernels.h"
#include "qz/Types.hpp"

#include <cmath>
#include <concepts>

namespace qz::Numeric::IEEE {

template <class T>
struct IEEEInstance;

template <class T>
concept IEEE = std::floating_point<T> && requires { sizeof(IEEEInstance<T>); };

namespace detail {
// 0/0 computed at run time (the processor's default NaN, sign bit set); a constant-folded
// one would be the compiler's, with the sign bit clear.
double runtimeNaN() noexcept;
float runtimeNaNf() noexcept;
} // namespace detail

template <>
struct IEEEInstance<double> {
    static double infinity() noexcept { return ulpen_double(UINT64_C(0x7ff0000000000000)); }
    static double minDenormal() noexcept { return ulpen_double(1); }
    static double minNormal() noexcept { return ulpen_double(UINT64_C(0x0010000000000000)); }
    static double maxFinite() noexcept { return ulpen_double(UINT64_C(0x7fefffffffffffff)); }
    static double epsilon() noexcept { return ulpen_double(UINT64_C(0x3cb0000000000000)); }
    static double copySign(double x, double y) noexcept { return std::copysign(x, y); }
    static bool identicalIEEE(double x, double y) noexcept { return ulpen_identical(x, y) != 0; }
    static double succIEEE(double x) noexcept { return ulpen_ieeesucc(x); }
    static double predIEEE(double x) noexcept { return ulpen_ieeepred(x); }
    static double bisectIEEE(double x, double y) noexcept { return ulpen_ieeemean(x, y); }
    static Int sameSignificandBits(double x, double y) noexcept { return ulpen_feqrel(x, y); }
    static double nan() noexcept {
        static const double v = detail::runtimeNaN();
        return v;
    }
    static double nanWithPayload(Word64 p) noexcept { return ulpen_mknan(p); }
    static Word64 maxNaNPayload(double) noexcept { return UINT64_C(0x0007ffffffffffff); }
    static Word64 nanPayload(double x) noexcept { return ulpen_getnan(x); }
};

template <>
struct IEEEInstance<float> {
    static float infinity() noexcept { return ulpen_float(UINT32_C(0x7f800000)); }
    static float minDenormal() noexcept { return ulpen_float(1); }
    static float minNormal() noexcept { return ulpen_float(UINT32_C(0x00800000)); }
    static float maxFinite() noexcept { return ulpen_float(UINT32_C(0x7f7fffff)); }
    static float epsilon() noexcept { return ulpen_float(UINT32_C(0x34000000)); }
    static float copySign(float x, float y) noexcept { return std::copysign(x, y); }
    static bool identicalIEEE(float x, float y) noexcept { return ulpen_identicalf(x, y) != 0; }
    static float succIEEE(float x) noexcept { return ulpen_ieeesuccf(x); }
    static float predIEEE(float x) noexcept { return ulpen_ieeepredf(x); }
    static float bisectIEEE(float x, float y) noexcept { return ulpen_ieeemeanf(x, y); }
    static Int sameSignificandBits(float x, float y) noexcept { return ulpen_feqrelf(x, y); }
    static float nan() noexcept {
        static const float v = detail::runtimeNaNf();
        return v;
    }
    // The low 32 bits of the payload go to the kernel, which keeps 22 of them.
    static float nanWithPayload(Word64 p) noexcept { return ulpen_mknanf(static_cast<Word32>(p)); }
    static Word64 maxNaNPayload(float) noexcept { return UINT64_C(0x003fffff); }
    static Word64 nanPayload(float x) noexcept { return ulpen_getnanf(x); }
};

// The methods as free functions; the constants take the type.
template <IEEE T> T infinity() noexcept { return IEEEInstance<T>::infinity(); }
template <IEEE T> T minDenormal() noexcept { return IEEEInstance<T>::minDenormal(); }
template <IEEE T> T minNormal() noexcept { return IEEEInstance<T>::minNormal(); }
template <IEEE T> T maxFinite() noexcept { return IEEEInstance<T>::maxFinite(); }
template <IEEE T> T epsilon() noexcept { return IEEEInstance<T>::epsilon(); }
template <IEEE T> T nan() noexcept { return IEEEInstance<T>::nan(); }
template <IEEE T> T nanWithPayload(Word64 p) noexcept { return IEEEInstance<T>::nanWithPayload(p); }
template <IEEE T> T copySign(T x, T y) noexcept { return IEEEInstance<T>::copySign(x, y); }
template <IEEE T> bool identicalIEEE(T x, T y) noexcept { return IEEEInstance<T>::identicalIEEE(x, y); }
template <IEEE T> T succIEEE(T x) noexcept { return IEEEInstance<T>::succIEEE(x); }
template <IEEE T> T predIEEE(T x) noexcept { return IEEEInstance<T>::predIEEE(x); }
template <IEEE T> T bisectIEEE(T x, T y) noexcept { return IEEEInstance<T>::bisectIEEE(x, y); }
template <IEEE T> Int sameSignificandBits(T x, T y) noexcept { return IEEEInstance<T>::sameSignificandBits(x, y); }
template <IEEE T> Word64 maxNaNPayload(T x) noexcept { return IEEEInstance<T>::maxNaNPayload(x); }
template <IEEE T> Word64 nanPayload(T x) noexcept { return IEEEInstance<T>::nanPayload(x); }

// Minimum and maximum with defined NaN rules: the comparison first, the NaN test only when it
// fails. maxNum and minNum drop a NaN operand for the other; maxNaN and minNaN let it through.
template <std::floating_point T> T maxNum(T x, T y) noexcept { return x >= y || std::isnan(y) ? x : y; }
template <std::floating_point T> T minNum(T x, T y) noexcept { return x <= y || std::isnan(y) ? x : y; }
template <std::floating_point T> T maxNaN(T x, T y) noexcept { return x >= y || std::isnan(x) ? x : y; }
template <std::floating_point T> T minNaN(T x, T y) noexcept { return x <= y || std::isnan(x) ? x : y; }

} // namespace qz::Numeric::IEEE
