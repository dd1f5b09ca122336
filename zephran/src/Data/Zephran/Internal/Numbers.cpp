/*
 * Turns a number already split into sign, integer digits, fraction digits and written exponent
 * into floats, exact rationals, scientifics or an integer-or-double number. The conversions see
 * the value as c × 10^e, where c is both digit runs read as one integer and e comes from
 * finalExponent. Floating results settle far-off exponents by comparing bounds, while exact
 * results pass checkExact before a power of ten is built. The deferred forms convert at once when
 * cheapParts finds the work small, and otherwise keep their own copy of the digits until the value
 * is demanded. The parser templates are instantiated here for byte string and text input.
 */
#include "Data/Zephran/Internal/Numbers.hpp"

#include "Utils.hpp"
#include "qz/Exception.hpp"

#include <limits>
#include <string>

namespace qz::Data::Zephran::Internal::Numbers {

namespace I = Orvik::Num::Integer;
namespace RP = Data::Text::ReadParts;

template <class I>
const Parser<I, Int>& exponentParser() {
    // Built on the first call for each input type and then shared, so the returned reference stays
    // valid until program exit.
    static const Parser<I, Int> p = Types::plain(signed_(decimal<I, Int>()));
    return p;
}
template const Parser<Data::ByteString::ByteString, Int>& exponentParser<Data::ByteString::ByteString>();
template const Parser<Data::Text::Internal::Text, Int>& exponentParser<Data::Text::Internal::Text>();

namespace {

using i128 = __int128;

// The exponent of the last digit: the written one less the fraction's digits, wrapping.
Int finalExponent(const Parts& n) noexcept {
    // For 12.345e2 this is 2 - 3 = -1, so the value is 12345 × 10^-1. The subtraction is done on
    // Word because signed overflow would be undefined.
    return static_cast<Int>(static_cast<Word>(n.exponent) - static_cast<Word>(n.fracDigits.size()));
}

// The number of digits from the first that is not zero; 0 when the coefficient is zero.
struct Significant {
    Int m = 0;
};
// Trailing zeros count, leading ones don't: 007.50 gives 1 + 2 = 3 for 750, and 0.0042 gives 4 - 2
// = 2 for 42.
Significant significant(const Parts& n) {
    std::size_t a = n.intDigits.find_first_not_of('0');
    if (a != std::string_view::npos) return {static_cast<Int>(n.intDigits.size() - a + n.fracDigits.size())};
    std::size_t b = n.fracDigits.find_first_not_of('0');
    if (b != std::string_view::npos) return {static_cast<Int>(n.fracDigits.size() - b)};
    return {};
}

// Left undefined, so nearest compiles for Double and Float alone.
template <class T>
struct Limits;
template <>
struct Limits<Double> {
    static constexpr Word exactCoefficient = Word(1) << 53;
    // 10^22 is exact because its odd part 5^22 fits in 53 bits; 5^23 does not. The table p10 must
    // reach this power.
    static constexpr Int exactPower = 22;
    // A nonzero coefficient with an exponent above hi is at least 10^310, past the largest double.
    // A value whose leading digit stands below 10^lo is under half the smallest subnormal, so it
    // rounds to zero.
    static constexpr Int hi = 309, lo = -324;
    static constexpr Double p10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // Takes the written exponent rather than the final one, since the fraction's digits are passed
    // along as a run of their own.
    static Double nearest(const Parts& n) { return RP::nearestDouble(n.intDigits, n.fracDigits, n.exponent); }
};
template <>
struct Limits<Float> {
    static constexpr Word exactCoefficient = Word(1) << 24;
    // 5^10 = 9765625 fits in 24 bits and 5^11 does not.
    static constexpr Int exactPower = 10;
    static constexpr Int hi = 39, lo = -46;
    static constexpr Float p10[11] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    static Float nearest(const Parts& n) { return RP::nearestFloat(n.intDigits, n.fracDigits, n.exponent); }
};

// c × 10^e rounded once to the nearest T, ties to even. While c and 10^|e| are both exact in
// T one operation rounds it; past the exponent guards the answer is known without arithmetic;
// otherwise the digits go to the shared decimal-to-binary step. The sign is put on last, so
// an underflow keeps it while a zero coefficient gives +0.
template <class T>
T nearest(const Parts& n) {
    using L = Limits<T>;
    Int e = finalExponent(n);
    T x;
    // Nineteen nines are still below 2^64, so the word cannot overflow; a twentieth digit could.
    if (n.intDigits.size() + n.fracDigits.size() <= 19) {
        // Most numbers: the coefficient is a word, read without looking for its first digit.
        Word w = 0;
        for (char ch : n.intDigits) w = w * 10 + static_cast<Word>(ch - '0');
        for (char ch : n.fracDigits) w = w * 10 + static_cast<Word>(ch - '0');
        if (w == 0) return T(0);
        // 123.45 has w = 12345 and e = -2, giving 12345 / 100 with a single rounding. A negative
        // power divides because 10^-2 itself has no exact binary form.
        if (w <= L::exactCoefficient && e >= -L::exactPower && e <= L::exactPower) {
            x = e >= 0 ? static_cast<T>(w) * L::p10[e] : static_cast<T>(w) / L::p10[-e];
            return n.negative ? -x : x;
        }
    }
    // Reached by long digit runs and by short ones outside the exact range. The zero test must
    // come before the bounds, or 0e999 would become infinity.
    Significant s = significant(n);
    if (s.m == 0) return T(0);
    if (e > L::hi) {
        x = std::numeric_limits<T>::infinity();
    } else if (i128(e) + (s.m - 1) < L::lo) {
        // The value is below 10^(e + m), so 12e-326 with m = 2 has its leading digit at 10^-325
        // and vanishes. The sum is taken in 128 bits so that an extreme exponent cannot overflow
        // it.
        x = T(0);
    } else {
        // Here the written exponent less the fraction's digits did not wrap.
        x = L::nearest(n);
    }
    return n.negative ? -x : x;
}

// Reads a followed by b as one integer, so "12" and "50" give 1250. Up to 18 digits fit a signed
// 64-bit word; longer input is joined into one string first, unless b is empty and a can be passed
// on without a copy.
Integer coefficientOf(std::string_view a, std::string_view b) {
    if (b.empty()) return RP::integerFromDecimal(a);
    if (a.size() + b.size() <= 18) {
        Int v = 0;
        for (char ch : a) v = v * 10 + (ch - '0');
        for (char ch : b) v = v * 10 + (ch - '0');
        return Integer::IS(v);
    }
    std::string all;
    all.reserve(a.size() + b.size());
    all.append(a).append(b);
    return RP::integerFromDecimal(all);
}
// Only the sign is taken from n; the runs come separately so that a caller can pass trimmed ones.
Integer signedCoefficient(const Parts& n, std::string_view a, std::string_view b) {
    Integer c = coefficientOf(a, b);
    return n.negative ? I::integerNegate(c) : c;
}

// A power of ten far beyond what the digits back is refused: 21 bytes could ask for 10^(2^63).
void checkExact(const Parts& n, Int e, const char* where) {
    // Widened before negating, because the lowest Int has no positive counterpart.
    i128 mag = e < 0 ? -i128(e) : i128(e);
    i128 digits = i128(n.intDigits.size() + n.fracDigits.size());
    // Both tests must hold to refuse: a large exponent passes when at least as many digits were
    // written, since the result is then in proportion to the input.
    if (mag > RP::exactExponentLimit && mag > digits)
        error(std::string(where) + ": exponent beyond " + std::to_string(RP::exactExponentLimit) + " at an exact type");
}

// Callers ask this before checkExact, so that 0e999999999 yields zero instead of an error. Empty
// runs count as zero.
bool zeroCoefficient(const Parts& n) {
    for (std::string_view run : {n.intDigits, n.fracDigits})
        for (char ch : run)
            if (ch != '0') return false;
    return true;
}

// c × 10^e for e >= 0, exactly.
Integer scaledUp(const Parts& n, Int e) {
    // Needs e >= 0, as a negative one would turn into a huge Word below. Callers with e > 0 run
    // checkExact first.
    Integer c = signedCoefficient(n, n.intDigits, n.fracDigits);
    if (e == 0) return c;
    return I::integerMul(c, Utils::magnitudeInteger(static_cast<Word>(e)));
}

} // namespace

Double partsToDouble(const Parts& n) { return nearest<Double>(n); }
Float partsToFloat(const Parts& n) { return nearest<Float>(n); }

// No power of ten is computed, so any exponent is accepted without a check.
SP partsToSP(const Parts& n) { return SP{signedCoefficient(n, n.intDigits, n.fracDigits), finalExponent(n)}; }

// Keeps the digits as written: 1.50 stays 150 × 10^-2, where partsToExactScientific gives 15 ×
// 10^-1.
Scientific partsToScientific(const Parts& n) {
    SP sp = partsToSP(n);
    return Scientific{std::move(sp.first), sp.second};
}

Rational partsToRational(const Parts& n, const char* where) {
    if (zeroCoefficient(n)) return Rational(Integer::IS(0));
    Int e = finalExponent(n);
    checkExact(n, e, where);
    if (e >= 0) return Rational(scaledUp(n, e));
    // 1.25 becomes 125 over 10^2. Negating as a Word gives the right magnitude even for the lowest
    // Int.
    return Lomen::Real::makeRatio(signedCoefficient(n, n.intDigits, n.fracDigits),
                                  Utils::magnitudeInteger(Word(0) - static_cast<Word>(e)));
}

// The terminating expansion of c × 10^e: for e < 0 the trailing zeros of the digits come off,
// as many as the exponent allows, which is what the long division ends with.
Scientific partsToExactScientific(const Parts& n, const char* where) {
    if (zeroCoefficient(n)) return Scientific{Integer::IS(0), 0};
    Int e = finalExponent(n);
    if (e >= 0) {
        checkExact(n, e, where);
        return Scientific{scaledUp(n, e), 0};
    }
    // No checkExact on this path, since the exponent is stored and not expanded.
    std::string_view a = n.intDigits, b = n.fracDigits;
    Word room = Word(0) - static_cast<Word>(e);
    // Counts the zeros removed, never more than room, so the new exponent stops at 0. 1.500 has e
    // = -3, drops two zeros and ends as 15 × 10^-1; 2.50e1 has e = -1, drops one and ends as 25 ×
    // 10^0.
    Word t = 0;
    while (t < room && !b.empty() && b.back() == '0') b.remove_suffix(1), ++t;
    // Zeros of the integer digits are trailing only once the whole fraction is gone.
    if (b.empty())
        while (t < room && a.size() > 1 && a.back() == '0') a.remove_suffix(1), ++t;
    return Scientific{signedCoefficient(n, a, b), static_cast<Int>(static_cast<Word>(e) + t)};
}

// The written form decides the kind, not the value: 1.5e1 has e = 0 and gives the integer 15,
// while 1.50e1 has e = -1 and gives the double 15.0.
Zephran::Number::Number partsToNumber(const Parts& n, const char* where) {
    Int e = finalExponent(n);
    if (e < 0) return Zephran::Number::D{partsToDouble(n)};
    if (e > 0 && zeroCoefficient(n)) return Zephran::Number::I{Integer::IS(0)};
    if (e > 0) checkExact(n, e, where);
    return Zephran::Number::I{scaledUp(n, e)};
}

bool cheapParts(const Parts& n) noexcept {
    // Short digits under a small exponent convert in a few word operations.
    constexpr std::size_t fewDigits = 40;
    constexpr Word smallExponent = 40;
    const Int e = finalExponent(n);
    // One unsigned comparison tests -40 <= e <= 40: the shift maps that range to 0..80, and
    // anything lower wraps to a huge Word.
    return n.intDigits.size() + n.fracDigits.size() <= fewDigits && static_cast<Word>(e) + smallExponent <= 2 * smallExponent;
}

// Copies both digit runs into owned strings, so a deferred conversion does not depend on the
// storage behind n. The shared pointer lets copies of the closure share them.
std::shared_ptr<const KeptParts> keepParts(const Parts& n) {
    return std::make_shared<const KeptParts>(KeptParts{n.negative, std::string(n.intDigits), std::string(n.fracDigits), n.exponent});
}

Lazy<Zephran::Number::Number> partsToDeferredNumber(const Parts& n, const char* where) {
    if (cheapParts(n)) return Lazy<Zephran::Number::Number>::ready(partsToNumber(n, where));
    // An error from checkExact surfaces here only when the value is demanded. The pointer where is
    // captured as it is, so its text must outlive the Lazy.
    return Lazy<Zephran::Number::Number>([k = keepParts(n), where] { return partsToNumber(k->parts(), where); });
}
Lazy<Rational> partsToDeferredRational(const Parts& n, const char* where) {
    if (cheapParts(n)) return Lazy<Rational>::ready(partsToRational(n, where));
    return Lazy<Rational>([k = keepParts(n), where] { return partsToRational(k->parts(), where); });
}
Lazy<Scientific> partsToDeferredScientific(const Parts& n, const char* where) {
    if (cheapParts(n)) return Lazy<Scientific>::ready(partsToExactScientific(n, where));
    return Lazy<Scientific>([k = keepParts(n), where] { return partsToExactScientific(k->parts(), where); });
}

// One use instantiates the whole set of parsers for an input type. The Rational, Scientific and
// number forms yield Lazy values, while Double, Float and scientific yield plain ones.
#define QZ_ZEPHRAN_NUMBERS_INSTANCES(I)                                                                                \
    template DigitsP<I, Int8, false> decimal<I, Int8>();                                                               \
    template DigitsP<I, Int16, false> decimal<I, Int16>();                                                             \
    template DigitsP<I, Int32, false> decimal<I, Int32>();                                                             \
    template DigitsP<I, Int64, false> decimal<I, Int64>();                                                             \
    template DigitsP<I, Word8, false> decimal<I, Word8>();                                                             \
    template DigitsP<I, Word16, false> decimal<I, Word16>();                                                           \
    template DigitsP<I, Word32, false> decimal<I, Word32>();                                                           \
    template DigitsP<I, Word64, false> decimal<I, Word64>();                                                           \
    template DigitsP<I, Integer, false> decimal<I, Integer>();                                                         \
    template DigitsP<I, Int8, true> hexadecimal<I, Int8>();                                                            \
    template DigitsP<I, Int16, true> hexadecimal<I, Int16>();                                                          \
    template DigitsP<I, Int32, true> hexadecimal<I, Int32>();                                                          \
    template DigitsP<I, Int64, true> hexadecimal<I, Int64>();                                                          \
    template DigitsP<I, Word8, true> hexadecimal<I, Word8>();                                                          \
    template DigitsP<I, Word16, true> hexadecimal<I, Word16>();                                                        \
    template DigitsP<I, Word32, true> hexadecimal<I, Word32>();                                                        \
    template DigitsP<I, Word64, true> hexadecimal<I, Word64>();                                                        \
    template DigitsP<I, Integer, true> hexadecimal<I, Integer>();                                                      \
    template SciP<I, Double> rational<I, Double>();                                                                    \
    template SciP<I, Float> rational<I, Float>();                                                                      \
    template SciP<I, Lazy<Rational>> rational<I, Rational>();                                                          \
    template SciP<I, Lazy<Scientific>> rational<I, Scientific>();                                                      \
    template SciP<I, Scientific> scientific<I>();                                                                      \
    template SciP<I, Lazy<Zephran::Number::Number>> number<I>();                                                             \
    template DigitsP<I, I, false> digitText<I>();
QZ_ZEPHRAN_NUMBERS_INSTANCES(Data::ByteString::ByteString)
QZ_ZEPHRAN_NUMBERS_INSTANCES(Data::Text::Internal::Text)
#undef QZ_ZEPHRAN_NUMBERS_INSTANCES

} // namespace qz::Data::Zephran::Internal::Numbers
