#include "Orvik/Num/Primitives.hpp"

namespace qz::Orvik::Num::Primitives {

namespace {

// go(p) of the squaring search: (a / p^e, e) with p^(e+1) > a.
std::pair<Word, Word> logBaseGo(Word a, Word p) {
    if (a < p) return {a, 0};
    unsigned __int128 sq = static_cast<unsigned __int128>(p) * p;
    if ((sq >> 64) != 0) return {a / p, 1}; // p*p exceeds every word: the inner search stops
    auto [q, e] = logBaseGo(a, static_cast<Word>(sq));
    if (q < p) return {q, 2 * e};
    return {q / p, 2 * e + 1};
}

// ldexp takes an int exponent. For a mantissa below 2^64 in magnitude any exponent beyond
// +-2000 already gives infinity or zero, so clamping there keeps the result exact instead of
// letting a huge exponent wrap when narrowed.
int clampExponent(Int e) noexcept {
    if (e > 2000) return 2000;
    if (e < -2000) return -2000;
    return static_cast<int>(e);
}

} // namespace

Word wordLogBase(Word base, Word a) {
    if (base <= 1) throwOverflow();
    if (base == 2) return wordLog2(a);
    return logBaseGo(a, base).second;
}

Word wordSizeInBase(Word base, Word a) {
    if (a == 0) return 0;
    return wordLogBase(base, a) + 1;
}

Word raiseDivZero_Word() { throwDivZero(); }
Word raiseUnderflow_Word() { throwUnderflow(); }
Word unexpectedValue_Word() { throwOverflow(); }
Int unexpectedValue_Int() { throwOverflow(); }

const ArithException& unexpectedValue() {
    static const ArithException e(ArithException::Kind::Overflow);
    return e;
}

Double intEncodeDouble(Int m, Int e) noexcept {
    return std::ldexp(static_cast<Double>(m), clampExponent(e));
}

Double wordEncodeDouble(Word m, Int e) noexcept {
    return std::ldexp(static_cast<Double>(m), clampExponent(e));
}

} // namespace qz::Orvik::Num::Primitives
