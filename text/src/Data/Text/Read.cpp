/*
 * Finds the digits of a number at the start of a text and leaves their conversion to ReadParts.
 * The Integer readers convert one digit run. The Double readers share scanNumber, which splits the
 * text into parts, and differ only in the function that turns those parts into a value.
 */
#include "Data/Text/Read.hpp"

#include <string_view>

namespace qz::Data::Text::Read {

namespace detail {

namespace {
// The view borrows t's bytes, so it must not outlive t's array.
std::string_view bytesOf(const Text& t, Int from, Int to) {
    return {reinterpret_cast<const char*>(t.bytes()) + from, std::size_t(to - from)};
}
} // namespace

ReadResult<Integer> decimalInteger(const Text& t) {
    const Int n = ReadParts::scanRun(ReadParts::isDigit, t.bytes(), t.length);
    if (n == 0) return Left{ReadParts::noDigit()};
    return Right{std::pair<Integer, Text>(ReadParts::integerFromDecimal(bytesOf(t, 0, n)), after(t, n))};
}

ReadResult<Integer> hexInteger(const Text& t) {
    const Int n = ReadParts::scanRun(ReadParts::isHexDigit, t.bytes(), t.length);
    if (n == 0) return Left{ReadParts::noHexDigit()};
    return Right{std::pair<Integer, Text>(ReadParts::integerFromHex(bytesOf(t, 0, n)), after(t, n))};
}

// Writes only the parts it finds, so n must arrive freshly initialised; end is set only on
// success.
bool scanNumber(const Text& t, ReadParts::Number& n, Int& end) noexcept {
    const Word8* s = t.bytes();
    const Int len = t.length;
    Int i = 0;
    if (len > 0 && (s[0] == '+' || s[0] == '-')) {
        n.negative = s[0] == '-';
        i = 1;
    }
    const Int intStart = i;
    i += ReadParts::scanRun(ReadParts::isDigit, s + i, len - i);
    if (i == intStart) return false;
    n.intDigits = bytesOf(t, intStart, i);
    if (i < len && s[i] == '.') {
        const Int fracStart = i + 1;
        const Int j = fracStart + ReadParts::scanRun(ReadParts::isDigit, s + fracStart, len - fracStart);
        // For "1.e5" i stays at the point, so the exponent test fails too and the rest is ".e5".
        if (j > fracStart) {
            n.fracDigits = bytesOf(t, fracStart, j);
            i = j;
        }
    }
    if (i < len && (s[i] == 'e' || s[i] == 'E')) {
        // j runs ahead while i holds the last accepted end: "2e+" leaves i at 1 and the rest "e+".
        Int j = i + 1;
        bool minus = false;
        if (j < len && (s[j] == '+' || s[j] == '-')) {
            minus = s[j] == '-';
            ++j;
        }
        Word e = 0;
        const Int m = ReadParts::scanShortDecimal(e, s + j, len - j);
        if (m > 0) {
            j += m;
            // Negating as an unsigned Word wraps, where signed negation could overflow.
            n.exponent = Int(minus ? Word(0) - e : e);
            i = j;
        }
    }
    end = i;
    return true;
}

namespace {
template <class Value>
ReadResult<Double> readFractional(const Text& t, Value value) {
    ReadParts::Number n;
    Int end = 0;
    if (!scanNumber(t, n, end)) return Left{ReadParts::noDigit()};
    // n's digit views point into t, so the conversion runs while t is still held.
    const Double v = value(n);
    return Right{std::pair<Double, Text>(v, after(t, end))};
}
} // namespace

} // namespace detail

ReadResult<Double> double_(const Text& t) { return detail::readFractional(t, ReadParts::doubleValue); }
ReadResult<Double> rationalDouble(const Text& t) { return detail::readFractional(t, ReadParts::rationalDoubleValue); }

} // namespace qz::Data::Text::Read
