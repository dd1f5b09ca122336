// Rendering and reading of decimal numbers: the layouts that formatScientific, Show and both
// builder modules share (one writer of ASCII characters), and the reader of the notation.
#include "Data/Scientific.hpp"

#include "Data/Text/ReadParts.hpp"

#include <charconv>
#include <limits>
#include <string_view>

namespace qz::Data::Scientific {

namespace I = Orvik::Num::Integer;

namespace {

using i128 = __int128;

void putDigit(std::string& out, Int d) { out.push_back(char('0' + d)); }
void putDigits(std::string& out, const std::vector<Int>& ds, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) putDigit(out, ds[i]);
}
// Exponent numbers are exact in 128 bits, so e - 1 of the smallest exponent still renders.
void putExponent(std::string& out, i128 v) {
    char buf[48];
    char* p = buf + sizeof buf;
    const bool neg = v < 0;
    unsigned __int128 m = neg ? 0 - (unsigned __int128)v : (unsigned __int128)v;
    do {
        *--p = char('0' + int(m % 10));
        m /= 10;
    } while (m != 0);
    if (neg) *--p = '-';
    out.append(p, std::size_t(buf + sizeof buf - p));
}
// A count of digits that the layout takes from its decimals.
Int digitCount(Int a, i128 b) {
    const i128 r = i128(a) + b;
    if (r > std::numeric_limits<Int>::max()) error("decimal count too large");
    return Int(r);
}

// The layouts without decimals, over the digit characters (the value 0.ds × 10^e).
void asExponent(std::string& out, std::string_view ds, i128 e, const char* emptyError) {
    if (ds.empty()) {
        // The frame names the raising call here, in the module users know the renderer by.
        static const SrcLoc loc{"scientific", "Data.Scientific", "Data/Scientific/Format.cpp", __LINE__ + 1, 9, __LINE__ + 1, 14};
        error(emptyError, CallStack().push("error", loc));
    }
    if (ds == "0") {
        out += "0.0e0";
        return;
    }
    out.push_back(ds[0]);
    if (ds.size() == 1) {
        out += ".0e";
    } else {
        out.push_back('.');
        out.append(ds.substr(1));
        out.push_back('e');
    }
    putExponent(out, e - 1);
}

void asFixed(std::string& out, std::string_view ds, i128 e) {
    if (e > 0) {
        const std::size_t n = std::size_t(e);
        if (ds.size() >= n) {
            out.append(ds.substr(0, n));
            out.push_back('.');
            if (ds.size() == n) out.push_back('0');
            else out.append(ds.substr(n));
        } else {
            out.append(ds);
            out.append(n - ds.size(), '0');
            out += ".0";
        }
        return;
    }
    out += "0.";
    out.append(std::size_t(-e), '0');
    out.append(ds);
}

std::string charsOf(const std::vector<Int>& ds) {
    std::string s;
    s.reserve(ds.size());
    for (Int d : ds) s.push_back(char(Utils::i2d(d)));
    return s;
}

// The digit characters of a non-negative value without trailing zeros, and its exponent as
// toDecimalDigits gives them: one-word coefficients in machine arithmetic, long ones through
// the big-number library's decimal conversion.
struct DigitChars {
    char small[24];
    std::string big;
    std::string_view ds;
    i128 e = 0;
};
void digitChars(DigitChars& d, const Integer& c, Int e) {
    if (I::integerIsZero(c)) {
        d.ds = "0";
        d.e = 0;
        return;
    }
    std::string_view all;
    if (c.isIS()) {
        const char* end = std::to_chars(d.small, d.small + sizeof d.small, c.smallInt()).ptr;
        all = std::string_view(d.small, std::size_t(end - d.small));
    } else {
        d.big = I::toString(c);
        all = d.big;
    }
    d.e = i128(e) + i128(all.size());
    d.ds = all.substr(0, all.find_last_not_of('0') + 1);
}

} // namespace

namespace detail {

void formatInto(std::string& out, FPFormat fmt, std::optional<Int> decs, const Scientific& x, const char* emptyError) {
    const bool neg = I::integerIsNegative(x.coefficient);
    if (neg) out.push_back('-');
    const Integer a = neg ? I::integerNegate(x.coefficient) : x.coefficient;
    if (!decs) {
        DigitChars d;
        digitChars(d, a, x.base10Exponent);
        if (fmt == FPFormat::Generic) fmt = (d.e < 0 || d.e > 7) ? FPFormat::Exponent : FPFormat::Fixed;
        if (fmt == FPFormat::Exponent) asExponent(out, d.ds, d.e, emptyError);
        else asFixed(out, d.ds, d.e);
        return;
    }
    auto [is, e] = detail::digitsWide(a, x.base10Exponent);
    if (fmt == FPFormat::Generic) fmt = (e < 0 || e > 7) ? FPFormat::Exponent : FPFormat::Fixed;
    if (fmt == FPFormat::Exponent) {
        const Int dec = std::max<Int>(*decs, 1);
        if (is.size() == 1 && is[0] == 0) {
            out += "0.";
            out.append(std::size_t(dec), '0');
            out += "e0";
            return;
        }
        auto [ei, rounded] = Utils::roundTo(digitCount(dec, 1), is);
        if (ei > 0) rounded.pop_back();
        putDigit(out, rounded[0]);
        out.push_back('.');
        putDigits(out, rounded, 1, rounded.size());
        out.push_back('e');
        putExponent(out, e - 1 + ei);
        return;
    }
    const Int dec = std::max<Int>(*decs, 0);
    if (e >= 0) {
        auto [ei, rounded] = Utils::roundTo(digitCount(dec, e), is);
        const std::size_t split = std::min<i128>(i128(rounded.size()), e + ei);
        if (split == 0) out.push_back('0');
        else putDigits(out, rounded, 0, split);
        if (split < rounded.size()) {
            out.push_back('.');
            putDigits(out, rounded, split, rounded.size());
        }
        return;
    }
    // -e zeros, then the digits, rounded to dec places. When the zeros reach past the first
    // dropped place the kept digits are zeros and the dropped digit is 0: no list is built.
    const i128 zeros = -e;
    std::pair<Int, std::vector<Int>> r;
    if (zeros > dec) {
        r = {0, std::vector<Int>(std::size_t(dec), 0)};
    } else {
        std::vector<Int> padded(std::size_t(zeros), 0);
        padded.insert(padded.end(), is.begin(), is.end());
        r = Utils::roundTo(dec, padded);
    }
    auto& [ei, rounded] = r;
    if (ei == 0) rounded.insert(rounded.begin(), 0);
    putDigit(out, rounded[0]);
    if (rounded.size() > 1) {
        out.push_back('.');
        putDigits(out, rounded, 1, rounded.size());
    }
}

} // namespace detail

namespace {
String widen(const std::string& s) { return String(s.begin(), s.end()); }
} // namespace

String formatScientific(FPFormat fmt, std::optional<Int> decs, const Scientific& x) {
    std::string out;
    detail::formatInto(out, fmt, decs, x, "formatScientific/doFmt/FFExponent: []");
    return widen(out);
}
String fmtAsExponent(const std::vector<Int>& ds, Int e) {
    std::string out;
    asExponent(out, charsOf(ds), e, "formatScientific/doFmt/FFExponent: []");
    return widen(out);
}
String fmtAsFixed(const std::vector<Int>& ds, Int e) {
    std::string out;
    asFixed(out, charsOf(ds), e);
    return widen(out);
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {
bool digitAt(std::u32string_view s, std::size_t i) { return i < s.size() && s[i] >= U'0' && s[i] <= U'9'; }
std::size_t digitRun(std::u32string_view s, std::size_t i) {
    while (digitAt(s, i)) ++i;
    return i;
}
} // namespace

ReadS<Scientific> readScientific(std::u32string_view s) {
    ReadS<Scientific> out;
    std::size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == U'+' || s[i] == U'-')) neg = s[i++] == U'-';
    if (!digitAt(s, i)) return out;
    const std::size_t intEnd = digitRun(s, i);
    std::size_t at = intEnd;
    std::size_t fracStart = intEnd, fracEnd = intEnd;
    Int k = 0;
    if (at < s.size() && s[at] == U'.' && digitAt(s, at + 1)) {
        fracStart = at + 1;
        fracEnd = digitRun(s, fracStart);
        k = -Int(fracEnd - fracStart);
        at = fracEnd;
    }
    // Up to 19 digits fit one word, read where they stand; longer runs go to the big reader.
    Integer c;
    if ((intEnd - i) + (fracEnd - fracStart) <= 19) {
        Word w = 0;
        for (std::size_t j = i; j < intEnd; ++j) w = w * 10 + Word(s[j] - U'0');
        for (std::size_t j = fracStart; j < fracEnd; ++j) w = w * 10 + Word(s[j] - U'0');
        c = I::integerFromWord(w);
    } else {
        std::string digits(s.begin() + std::ptrdiff_t(i), s.begin() + std::ptrdiff_t(intEnd));
        digits.append(s.begin() + std::ptrdiff_t(fracStart), s.begin() + std::ptrdiff_t(fracEnd));
        c = Text::ReadParts::integerFromDecimal(digits);
    }
    if (neg) c = I::integerNegate(c);
    out.reserve(2); // the plain reading and, after an exponent, the longer one: one allocation
    out.emplace_back(Scientific{c, k}, s.substr(at));
    if (at < s.size() && (s[at] == U'e' || s[at] == U'E')) {
        std::size_t j = at + 1;
        bool eneg = false;
        if (j < s.size() && (s[j] == U'+' || s[j] == U'-')) eneg = s[j++] == U'-';
        if (digitAt(s, j)) {
            Word x = 0; // wraps modulo 2^64, as the notation's exponent does
            for (; digitAt(s, j); ++j) x = x * 10 + Word(s[j] - U'0');
            const Word ex = eneg ? Word(k) - x : Word(k) + x;
            out.emplace_back(Scientific{std::move(c), Int(ex)}, s.substr(j));
        }
    }
    return out;
}

::qz::Text::ParserCombinators::ReadP::ReadP<Scientific> scientificP() {
    return ::qz::Text::ParserCombinators::ReadP::readS_to_P([](std::u32string_view s) { return readScientific(s); });
}

} // namespace qz::Data::Scientific

namespace qz {

void ShowInstance<Data::Scientific::Scientific>::showsPrec(Int d, const Data::Scientific::Scientific& x, String& out) {
    std::string s;
    Data::Scientific::detail::formatInto(s, Data::Scientific::FPFormat::Generic, std::nullopt, x,
                                         "formatScientific/doFmt/FFExponent: []");
    const bool paren = d > 6 && !s.empty() && s[0] == '-';
    if (paren) out.push_back(U'(');
    out.append(s.begin(), s.end());
    if (paren) out.push_back(U')');
}

ReadS<Data::Scientific::Scientific> ReadInstance<Data::Scientific::Scientific>::readsPrec(Int d, std::u32string_view s) {
    return parens([](Int, std::u32string_view in) { return Data::Scientific::readScientific(skipSpaces(in)); }, d, s);
}

} // namespace qz
