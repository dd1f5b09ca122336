#include "qz/RealFrac.hpp"

namespace qz {

namespace NumDetail {
namespace {
template <class T>
Integer wholeOf(T x) {
    auto [m, e] = decodeFloat(x);
    if (e >= 0) return Orvik::Num::Integer::integerShiftL(m, static_cast<Word>(e));
    return Orvik::Num::Integer::integerQuot(
        m, Orvik::Num::Integer::integerShiftL(Integer::IS(1), static_cast<Word>(-e)));
}
} // namespace
Integer wholeFloatInteger(Double x) { return wholeOf(x); }
Integer wholeFloatInteger(Float x) { return wholeOf(x); }
} // namespace NumDetail

// q = n quot d and the rest r / d, already in lowest terms: gcd (n - q d, d) = gcd (n, d) = 1.
std::pair<NumDetail::Integer, NumDetail::Rational>
RealFracInstance<NumDetail::Rational>::splitRational(const NumDetail::Rational& x) {
    auto [q, r] = Orvik::Num::Integer::integerQuotRem(x.numerator(), x.denominator());
    if (r == NumDetail::Integer::IS(0)) return {std::move(q), NumDetail::Rational()};
    return {std::move(q), NumDetail::Rational::unsafeRatio(std::move(r), x.denominator())};
}

} // namespace qz
