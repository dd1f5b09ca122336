#include "Data/Text/Lazy/Builder/Int.hpp"

#include "Data/Char.hpp"
#include "Orvik/Num/Decimal.hpp"
#include "qz/CallStack.hpp"

#include <cstdint>
#include <cstring>
#include <string>

namespace qz::Data::Text::Lazy::Builder::Int {

namespace I = Orvik::Num::Integer;
namespace IB = Internal::Builder;

namespace {

// The writers behind writeSignedDecimal and the minimum's bounded step.
qz::Int writePositive(Word8* p, Word64 v, Word64 n) noexcept {
    writeDecimalDigits(p + n - 1, v);
    return static_cast<qz::Int>(n);
}
qz::Int writeNegative(Word8* p, Word64 magnitude, Word64 n) noexcept {
    p[0] = '-';
    writeDecimalDigits(p + n, magnitude);
    return static_cast<qz::Int>(n + 1);
}
// The minimum's magnitude does not fit: its quotient by 10 and the last digit 8 go apart.
qz::Int writeMinimum(Word8* p, Word64, Word64) noexcept {
    constexpr Word64 q = 922337203685477580ULL;
    p[0] = '-';
    writeDecimalDigits(p + 18, q);
    p[19] = '8';
    return 20;
}


} // namespace

qz::Int signedDecimalLength(Int64 v) noexcept {
    if (v >= 0) return decimalDigitCount(1, static_cast<Word64>(v));
    if (v == INT64_MIN) return 20;
    return decimalDigitCount(2, static_cast<Word64>(-v));
}

qz::Int detail::writeSignedDecimalLong(Word8* p, Int64 v) noexcept {
    // Counts and other values of four digits or more: up to seven as one word, the length from
    // comparisons made side by side.
    const Word64 sign = static_cast<Word64>(v >> 63); // all ones when negative
    const Word64 magnitude = (static_cast<Word64>(v) ^ sign) - sign;
    if (magnitude < 10000000) [[likely]] {
        qz::Int k;
        Word64 digits;
        if (magnitude < 10000) {
            // Four digits: the two pairs in 16-bit lanes, then their digits.
            k = 4;
            const Word64 hundreds = (magnitude * 5243) >> 19; // magnitude / 100 below 43699
            Word64 x = hundreds | (magnitude - hundreds * 100) << 16;
            const Word64 tens = ((x * 103) >> 10) & 0x000F000FULL; // x / 10 in each lane
            x = tens | (x - tens * 10) << 8;
            digits = x + 0x30303030ULL;
        } else {
            k = 5 + qz::Int(magnitude >= 100000) + qz::Int(magnitude >= 1000000);
            digits = Internal::Builder::Int::Digits::eightDigits(magnitude) >> (8 * (8 - k));
        }
        const qz::Int n = k + static_cast<qz::Int>(sign & 1);
        detail::storeExact(p, (digits << (8 & sign)) | ('-' & sign), n);
        return n;
    }
    if (v >= 0) return writePositive(p, static_cast<Word64>(v), static_cast<Word64>(decimalDigitCount(1, static_cast<Word64>(v))));
    if (v == INT64_MIN) return writeMinimum(p, 0, 0);
    const Word64 j = static_cast<Word64>(-v);
    return writeNegative(p, j, static_cast<Word64>(decimalDigitCount(1, j)));
}

namespace {

ErrorCall hexError(int line) {
    return ErrorCall("Data.Text.Lazy.Builder.Int.hexadecimal: applied to negative number",
                     CallStack().push("error", SrcLoc{"text", "Data.Text.Lazy.Builder.Int", "Data/Text/Lazy/Builder/Int", line,
                                                      19, line, 24}));
}

constexpr char hexDigits[] = "0123456789abcdef";

// The hexadecimal digits of a non-zero magnitude, appended to out, most significant first.
void appendHex(const Orvik::Num::BigNat::BigNat_u& m, std::string& out) {
    const qz::Int limbs = m.size();
    Word top = m[limbs - 1];
    int shift = 60;
    while ((top >> shift) == 0) shift -= 4;
    out.reserve(out.size() + static_cast<std::size_t>(shift / 4 + 1 + 16 * (limbs - 1)));
    for (; shift >= 0; shift -= 4) out.push_back(hexDigits[(top >> shift) & 15]);
    for (qz::Int i = limbs - 2; i >= 0; --i) {
        const Word limb = m[i];
        char digits[16];
        for (int d = 0; d < 16; ++d) digits[d] = hexDigits[(limb >> (60 - 4 * d)) & 15];
        out.append(digits, 16);
    }
}

[[noreturn]] void badBase(qz::Int base) {
    errorWithoutStackTrace("Data.Text.Lazy.Builder.Int.integer: unsupported base " + std::to_string(base) +
                           " (only 10 and 16)");
}

} // namespace

const ErrorCall& hexNegativeError() {
    static const ErrorCall e = hexError(158);
    return e;
}
const ErrorCall& hexIntegerNegativeError() {
    static const ErrorCall e = hexError(167);
    return e;
}

// A big magnitude is cut into blocks of 18 decimal digits (15 hexadecimal) counted from the
// right; the leading block goes in without leading zeros through the machine renderer and
// every later block zero-padded, one character step a digit. The digits themselves come from
// the big-number library's subquadratic conversion: the blocks are just runs of that text.
Builder integer(qz::Int base, const Integer& x) {
    if (base != 10 && base != 16) badBase(base);
    if (x.isIS()) return base == 10 ? boundedDecimal(x.smallInt()) : hexadecimal<qz::Int>(x.smallInt());
    const bool negative = x.isIN();
    if (base == 16) {
        // Every character of a hexadecimal number is a character step: one run does them all.
        std::string s;
        if (negative) s.push_back('-');
        appendHex(x.bigNat(), s);
        return IB::fromUtf8Chars(std::move(s));
    }
    std::string digits;
    Orvik::Num::Decimal::appendBigNatDecimal(x.bigNat(), digits);
    const qz::Int d = static_cast<qz::Int>(digits.size());
    const qz::Int lead = (d - 1) % 18 + 1;
    Word64 leading = 0;
    for (qz::Int i = 0; i < lead; ++i) leading = leading * 10 + static_cast<Word64>(digits[i] - '0');
    Builder b = positive(leading);
    b = IB::append(std::move(b), IB::fromUtf8Chars(digits.substr(static_cast<std::size_t>(lead))));
    return negative ? IB::append(IB::singleton(U'-'), b) : b;
}

Builder hexInteger(const Integer& x) {
    if (I::integerIsNegative(x)) throw hexIntegerNegativeError();
    return integer(16, x);
}

namespace detail {
Builder writeN(qz::Int n, IB::WriterN f) { return IB::writeN(n, std::move(f)); }
Builder digitString(std::u32string s) { return IB::fromString(std::move(s)); }
void throwError(const ErrorCall& e) { throw e; }
qz::Char hexDigitChar(qz::Int code) { return Data::Char::chr(code); }
} // namespace detail

} // namespace qz::Data::Text::Lazy::Builder::Int
