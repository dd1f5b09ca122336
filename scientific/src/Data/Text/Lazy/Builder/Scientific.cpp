#include "Data/Text/Lazy/Builder/Scientific.hpp"

#include "Data/Text.hpp"
#include "Data/Text/Lazy/Builder/Int.hpp"
#include "Data/Text/Show.hpp"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace qz::Data::Text::Lazy::Builder::Scientific {

namespace {

namespace IB = Internal::Builder;

// n '0' characters as one text: copied into the buffer with one reservation of n bytes, and
// from 129 bytes on a chunk of its own, as fromText does with any text.
TextBuilder zeros(qz::Int n) {
    static const Data::Text::Text zero = Data::Text::Show::unpackCStringAscii("0");
    static const Data::Text::Text shortRun = Data::Text::replicate(128, zero);
    if (n <= 0) return TextBuilder();
    if (n <= 128) return IB::fromText(Data::Text::Text(shortRun.array, shortRun.offset, n));
    return IB::fromText(Data::Text::replicate(n, zero));
}

// Characters, then the exponent number in one reservation of its length. Exponents of a
// 32-bit size (all but the extreme ones) go with the characters in one inline piece.
TextBuilder charsThenExponent(std::string_view chars, std::string_view exponent) {
    std::int32_t e = 0;
    const auto [end, ec] = std::from_chars(exponent.data(), exponent.data() + exponent.size(), e);
    if (ec == std::errc() && end == exponent.data() + exponent.size()) return IB::asciiThenDecimal(chars, e);
    // Up to 21 characters: the exponent numbers are exact in 128 bits.
    return IB::append(IB::fromAscii(chars), IB::exactWords(exponent.size(), [&](Word8* p) {
                          IB::Bytes::storeWords(p, reinterpret_cast<const Word8*>(exponent.data()), exponent.size());
                      }));
}

// The builder of a text of formatScientific. Every character is one that needs 4 free bytes,
// except the exponent number after an 'e' (one exact reservation) and the runs of zeros that
// the layout makes at once (after "0." in the fixed form of a value below 1 without decimals,
// and the decimals of zero in exponent form), which go in as a text.
TextBuilder piecesOf(std::string_view s, bool withDecimals, bool isZero) {
    const std::size_t d = s[0] == '-' ? 1 : 0;
    const std::size_t e = s.find('e');
    if (e != std::string_view::npos) {
        if (!isZero) return charsThenExponent(s.substr(0, e + 1), s.substr(e + 1));
        if (!withDecimals) return IB::fromAscii(s); // "0.0e0"
        // "0.", the decimals, "e0"
        return IB::append(IB::append(IB::fromAscii(s.substr(0, 2)), zeros(qz::Int(s.size()) - 4)),
                          IB::fromAscii(s.substr(s.size() - 2)));
    }
    if (withDecimals || isZero || s.compare(d, 2, "0.") != 0) return IB::fromAscii(s);
    // "0.", the zeros before the first digit (a non-zero one), the digits
    const std::size_t first = s.find_first_not_of('0', d + 2);
    if (first == d + 2) return IB::fromAscii(s);
    return IB::append(IB::append(IB::fromAscii(s.substr(0, d + 2)), zeros(qz::Int(first - d - 2))),
                      IB::fromAscii(s.substr(first)));
}

// A one-word coefficient c != 0 without decimals, the common case, laid out here: the exponent
// form, and the fixed form of a value from 10^-32 up to 10^40. Empty when the value is not one
// of these.
constexpr qz::Int exponentLimit = qz::Int(1) << 62;
std::optional<TextBuilder> ofWord(FPFormat fmt, qz::Int c, qz::Int x) {
    const Word mag = c < 0 ? 0 - static_cast<Word>(c) : static_cast<Word>(c);
    char digits[20] = {};
    char* end = std::to_chars(digits, digits + sizeof digits, mag).ptr;
    const qz::Int e = x + static_cast<qz::Int>(end - digits);
    while (end[-1] == '0') --end; // the digits of a non-zero value end in a non-zero one
    const std::size_t n = static_cast<std::size_t>(end - digits);
    if (fmt == FPFormat::Generic) fmt = (e < 0 || e > 7) ? FPFormat::Exponent : FPFormat::Fixed;
    char buf[64];
    char* p = buf;
    if (c < 0) *p++ = '-';
    if (fmt == FPFormat::Exponent) {
        *p++ = digits[0];
        *p++ = '.';
        if (n == 1) {
            *p++ = '0';
        } else {
            std::memcpy(p, digits + 1, n - 1);
            p += n - 1;
        }
        *p++ = 'e';
        const std::string_view chars(buf, static_cast<std::size_t>(p - buf));
        if (e - 1 >= INT32_MIN && e - 1 <= INT32_MAX)
            return IB::asciiThenDecimal(chars, static_cast<std::int32_t>(e - 1));
        return IB::append(IB::fromAscii(chars),
                          Data::Text::Lazy::Builder::Int::boundedDecimal(static_cast<Int64>(e - 1)));
    }
    if (e < -32 || e > 40) return std::nullopt;
    if (e <= 0) {
        *p++ = '0';
        *p++ = '.';
        if (e == 0) {
            std::memcpy(p, digits, n);
            return IB::fromAscii(std::string_view(buf, static_cast<std::size_t>(p - buf) + n));
        }
        const std::string_view point(buf, static_cast<std::size_t>(p - buf));
        return IB::append(IB::append(IB::fromAscii(point), zeros(-e)), IB::fromAscii(std::string_view(digits, n)));
    }
    const std::size_t i = static_cast<std::size_t>(e);
    if (n <= i) {
        std::memcpy(p, digits, n);
        p += n;
        std::memset(p, '0', i - n);
        p += i - n;
        *p++ = '.';
        *p++ = '0';
    } else {
        std::memcpy(p, digits, i);
        p += i;
        *p++ = '.';
        std::memcpy(p, digits + i, n - i);
        p += n - i;
    }
    return IB::fromAscii(std::string_view(buf, static_cast<std::size_t>(p - buf)));
}

} // namespace

TextBuilder formatScientificBuilder(FPFormat fmt, std::optional<qz::Int> decs, const Data::Scientific::Scientific& x) {
    const auto& c = x.coefficient;
    if (!decs && c.isIS() && c.smallInt() != 0 && x.base10Exponent <= exponentLimit &&
        x.base10Exponent >= -exponentLimit)
        if (std::optional<TextBuilder> b = ofWord(fmt, c.smallInt(), x.base10Exponent)) return std::move(*b);
    thread_local std::string s;
    s.clear();
    Data::Scientific::detail::formatInto(
        s, fmt, decs, x, "Data.Text.Lazy.Builder.Scientific.formatScientificBuilder/doFmt/Exponent: []");
    const bool isZero = c.isIS() && c.smallInt() == 0;
    TextBuilder b = piecesOf(s, decs.has_value(), isZero);
    if (s.capacity() > 4096) std::string().swap(s); // a huge fixed-form text is not kept
    return b;
}

TextBuilder scientificBuilder(const Data::Scientific::Scientific& x) {
    return formatScientificBuilder(FPFormat::Generic, std::nullopt, x);
}

} // namespace qz::Data::Text::Lazy::Builder::Scientific
