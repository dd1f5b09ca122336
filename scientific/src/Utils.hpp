#pragma once
// Helpers of the decimal-number modules: the shared powers of ten, powers at any numeric type,
// rounding of digit lists and the base-10 logarithm of big integers.
//
// Every power of ten an exact (Integer) computation asks for passes one size test first: a
// power beyond `powerLimit` decimal digits raises ArithException Overflow before anything is
// allocated, so an exponent read from outside input (1e4611686018427387904 + 1) is refused at
// once instead of exhausting memory.
#include "Orvik/Num/Integer.hpp"
#include "qz/Num.hpp"
#include "qz/Types.hpp"

#include <concepts>
#include <utility>
#include <vector>

namespace qz::Utils {

using Integer = Orvik::Num::Integer::Integer;

// The number of cached powers: 10^0 .. 10^323.
inline constexpr Int maxExpt = 324;
// The largest power of ten formed exactly at Integer type.
inline constexpr Word powerLimit = 100'000'000;

// The table, built once on first demand (thread-safe), slot k holding 10^k.
const Integer* expts10();

// 10^e at Integer type for any e >= 0 below powerLimit; larger raise Overflow.
Integer magnitudeInteger(Word e);

// 10^e in the type, with its own conversion and multiplication (fixed-width types wrap).
// A negative exponent raises Overflow (it only arises from exponent arithmetic that left the
// 64-bit range).
template <Num A>
A magnitude(Int e) {
    if constexpr (std::same_as<A, Integer>) {
        if (e < 0) throwOverflow();
        return magnitudeInteger(Word(e));
    } else {
        using N = NumInstance<A>;
        if (e < 0) throwOverflow();
        if (e < maxExpt) return N::fromInteger(expts10()[e]);
        return N::times(N::fromInteger(expts10()[maxExpt - 1]),
                        qz::power(N::fromInteger(Integer::IS(10)), e - (maxExpt - 1)));
    }
}

// (carry, digits): the first d digits rounded half to even, padded with zeros; with carry 1
// the digits are a 1 followed by d zeros. A negative d keeps every digit.
std::pair<Int, std::vector<Int>> roundTo(Int d, const std::vector<Int>& ds);

// The character of a digit (code 48 + d), unchecked.
constexpr Char i2d(Int d) noexcept { return Char(48 + d); }

// floor(log10 n) for n > 0, exact at every size; 0 for n <= 0.
Int integerLog10_(const Integer& n);

} // namespace qz::Utils
