#include "Text/Printf.hpp"

#include "qz/Exception.hpp"
#include "qz/FormatFloat.hpp"
#include "qz/Utf8.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qz::Text::Printf {

// ---------------------------------------------------------------------------------------------
// Errors

void perror(std::string_view s) {
    std::string msg = "printf: ";
    msg.append(s);
    errorWithoutStackTrace(std::move(msg));
}
void errorShortFormat() { perror("formatting string ended prematurely"); }
void errorMissingArgument() { perror("argument list ended prematurely"); }
void errorBadArgument() { perror("bad argument"); }
void errorBadFormat(Char c) { perror("bad formatting char " + toUtf8(qz::show(c))); }

namespace {

bool isDecimalDigit(Char c) { return c >= U'0' && c <= U'9'; }

// Widths and precisions come from the format and the arguments, so every length derived from
// them is checked: a sum that would overflow, or a length no string can hold, is an error
// instead of a wrapped-around count or an allocation that cannot succeed.
[[noreturn]] void errorFieldTooLong() { perror("field width or precision too large"); }

std::size_t fieldLength(Int n) {
    if (n < 0 || static_cast<std::size_t>(n) > String().max_size()) errorFieldTooLong();
    return static_cast<std::size_t>(n);
}

Int addLengths(Int a, Int b) {
    Int r;
    if (__builtin_add_overflow(a, b, &r)) errorFieldTooLong();
    return r;
}

// A run of decimal digits read as an Int; like the runtime's reading of Int, a value beyond
// the range wraps around.
Int readInt(std::u32string_view s) {
    bool neg = false;
    std::size_t i = 0;
    if (!s.empty() && s[0] == U'-') {
        neg = true;
        i = 1;
    }
    Word v = 0;
    for (; i < s.size(); ++i) v = v * 10 + static_cast<Word>(s[i] - U'0');
    return static_cast<Int>(neg ? Word(0) - v : v);
}

// stoi: the leading digits as a number (0 when there are none) and the rest.
Int stoi(std::u32string_view& s) {
    std::size_t n = 0;
    while (n < s.size() && isDecimalDigit(s[n])) ++n;
    const Int v = readInt(s.substr(0, n));
    s.remove_prefix(n);
    return v;
}

// The field laid out in its width: (prefix, digits) padded with spaces on the left, with
// spaces on the right (left adjust) or with zeros between prefix and digits (zero padding).
void adjust(const FieldFormat& f, std::u32string_view pre, std::u32string_view str, String& out) {
    const Int natural = static_cast<Int>(pre.size() + str.size());
    const bool zero = f.fmtAdjust == ZeroPad;
    const bool left = f.fmtAdjust == LeftAdjust;
    Int fill = 0;
    if (f.fmtWidth && natural < *f.fmtWidth) fill = *f.fmtWidth - natural;
    const std::size_t padding = fill > 0 ? fieldLength(fill) : 0;
    const auto pad = [&](Char c) { out.append(padding, c); };
    if (fill > 0 && left) {
        out.append(pre);
        out.append(str);
        pad(U' ');
    } else if (fill > 0 && zero) {
        out.append(pre);
        pad(U'0');
        out.append(str);
    } else {
        pad(U' ');
        out.append(pre);
        out.append(str);
    }
}

// A sign flag adds "+" or " " in front of a value that has no sign of its own.
void adjustSigned(const FieldFormat& f, std::u32string_view pre, std::u32string_view str, String& out) {
    if (pre.empty() && f.fmtSign == SignPlus) return adjust(f, U"+", str, out);
    if (pre.empty() && f.fmtSign == SignSpace) return adjust(f, U" ", str, out);
    adjust(f, pre, str, out);
}

// ---------------------------------------------------------------------------------------------
// Integers

// A magnitude in base 2, 8, 10 or 16, lower-case digits; zero is "0".
String showMagnitude(std::span<const Word> mag, unsigned base) {
    std::size_t n = mag.size();
    while (n > 0 && mag[n - 1] == 0) --n;
    if (n == 0) return U"0";
    String r;
    static constexpr char32_t digits[] = U"0123456789abcdef";
    if (base != 10) {
        const unsigned shift = base == 2 ? 1 : base == 8 ? 3 : 4;
        const std::size_t bits = n * 64;
        for (std::size_t b = 0; b < bits; b += shift) {
            unsigned d = 0;
            for (unsigned k = 0; k < shift && b + k < bits; ++k)
                d |= static_cast<unsigned>((mag[(b + k) / 64] >> ((b + k) % 64)) & 1) << k;
            r.push_back(digits[d]);
        }
    } else {
        // Schoolbook division by 10^19, nineteen digits at a time from the low end.
        std::vector<Word> q(mag.begin(), mag.begin() + static_cast<std::ptrdiff_t>(n));
        constexpr Word chunk = 10000000000000000000ULL;
        while (!q.empty()) {
            unsigned __int128 rem = 0;
            for (std::size_t i = q.size(); i-- > 0;) {
                const unsigned __int128 cur = (rem << 64) | q[i];
                q[i] = static_cast<Word>(cur / chunk);
                rem = cur % chunk;
            }
            while (!q.empty() && q.back() == 0) q.pop_back();
            Word low = static_cast<Word>(rem);
            for (int k = 0; k < 19 && (low != 0 || !q.empty()); ++k) {
                r.push_back(digits[low % 10]);
                low /= 10;
            }
        }
    }
    while (r.size() > 1 && r.back() == U'0') r.pop_back();
    std::reverse(r.begin(), r.end());
    return r;
}

bool isNegative(const IntegerParts& x) {
    return x.negative && std::any_of(x.magnitude.begin(), x.magnitude.end(), [](Word w) { return w != 0; });
}

// The digits padded with zeros to the precision; precision 0 shows zero as nothing.
String integralPrec(std::optional<Int> prec, String digits) {
    if (!prec) return digits;
    if (*prec == 0 && digits == U"0") return {};
    const Int len = static_cast<Int>(digits.size());
    if (*prec > len) digits.insert(0, fieldLength(*prec - len), U'0');
    return digits;
}

// What a negative value becomes under an unsigned conversion: -2*m + x, where m is the
// lower bound that names the width (m = -2^(bits-1)); m = 0 (bits = 0) leaves x negative, and
// no bound at all (unbounded integers) leaves it negative too.
struct Wrap {
    int bits; // 0: the bound 0
};

// fmtu: an unsigned conversion; nothing when the value stays negative.
std::optional<String> fmtu(unsigned base, std::optional<Int> prec, std::optional<Wrap> m, const IntegerParts& x) {
    std::span<const Word> mag = x.magnitude;
    Word wrapped[1];
    std::size_t n = mag.size();
    while (n > 0 && mag[n - 1] == 0) --n;
    if (x.negative && n > 0) {
        if (!m || m->bits == 0) return std::nullopt;
        // 2^bits - |x|, which stays non-negative only while |x| <= 2^bits (bits <= 64).
        const int bits = m->bits;
        if (n == 1) {
            const unsigned __int128 range = static_cast<unsigned __int128>(1) << bits;
            if (mag[0] > range) return std::nullopt;
            wrapped[0] = static_cast<Word>(range - mag[0]);
        } else if (n == 2 && bits == 64 && mag[0] == 0 && mag[1] == 1) {
            wrapped[0] = 0;
        } else {
            return std::nullopt;
        }
        mag = std::span<const Word>(wrapped, 1);
    }
    return integralPrec(prec, showMagnitude(mag, base));
}

void formatIntegral(std::optional<Wrap> m, const IntegerParts& x, const FieldFormat& ufmt0, String& out) {
    const std::optional<Int> prec = ufmt0.fmtPrecision;
    FieldFormat ufmt = ufmt0;
    // A precision turns zero padding off.
    if (ufmt.fmtPrecision && ufmt.fmtAdjust == ZeroPad) ufmt.fmtAdjust.reset();
    ufmt = vFmt(U'd', std::move(ufmt));
    const auto unsignedConv = [&](unsigned base, std::u32string_view alt, bool upper) {
        std::optional<String> s = fmtu(base, prec, m, x);
        if (!s) errorBadArgument();
        std::u32string_view pre;
        if (ufmt.fmtAlternate) {
            // The octal prefix "0" is not repeated before a leading zero.
            if (!(alt == U"0" && !s->empty() && (*s)[0] == U'0')) pre = alt;
        }
        if (upper)
            for (Char& c : *s)
                if (c >= U'a' && c <= U'f') c = c - U'a' + U'A';
        adjust(ufmt, pre, *s, out);
    };
    switch (ufmt.fmtChar) {
    case U'd':
    case U'i': {
        // fmti: "-" and the magnitude's digits for a negative value.
        String digits = integralPrec(prec, showMagnitude(x.magnitude, 10));
        adjustSigned(ufmt, isNegative(x) ? U"-" : U"", digits, out);
        return;
    }
    case U'x': return unsignedConv(16, U"0x", false);
    case U'X': return unsignedConv(16, U"0X", true);
    case U'b': return unsignedConv(2, U"0b", false);
    case U'o': return unsignedConv(8, U"0", false);
    case U'u': return unsignedConv(10, U"", false);
    case U'c': {
        std::size_t n = x.magnitude.size();
        while (n > 0 && x.magnitude[n - 1] == 0) --n;
        const bool inRange = n == 0 || (!x.negative && n == 1 && x.magnitude[0] <= 0x10FFFF);
        if (inRange && !ufmt.fmtPrecision && ufmt.fmtModifiers.empty()) {
            const Char c = n == 0 ? Char(0) : static_cast<Char>(x.magnitude[0]);
            FieldFormat sf = ufmt;
            sf.fmtChar = U's';
            formatString(std::u32string_view(&c, 1), sf, out);
            return;
        }
        perror("illegal char conversion");
    }
    default: errorBadFormat(ufmt.fmtChar);
    }
}

// fixupMods: a modifier names the width of the two's complement instead of the type's own.
std::optional<Wrap> fixupMods(const FieldFormat& f, std::optional<Wrap> m) {
    const String& mods = f.fmtModifiers;
    if (mods.empty()) return m;
    if (mods == U"hh") return Wrap{8};
    if (mods == U"h") return Wrap{16};
    if (mods == U"l") return Wrap{32};
    if (mods == U"ll" || mods == U"L") return Wrap{64};
    perror("unknown format modifier");
}

// ---------------------------------------------------------------------------------------------
// Floating point

// roundTo: the digits rounded to n places, halves to an even last digit; the carry (0 or 1)
// and the digits (one more, a leading 1, on a carry).
std::pair<int, std::vector<int>> roundTo(Int n, const std::vector<int>& is) {
    std::vector<int> out(fieldLength(std::max<Int>(n, 0)), 0);
    const std::size_t m = is.size();
    const std::size_t places = out.size();
    int carry = 0;
    if (places < m) {
        // The first dropped digit decides; an exact half rounds to even.
        const int x = is[places];
        const bool prevEven = places == 0 ? true : is[places - 1] % 2 == 0;
        bool restZero = true;
        for (std::size_t k = places + 1; k < m; ++k)
            if (is[k] != 0) restZero = false;
        carry = (x == 5 && prevEven && restZero) ? 0 : (x >= 5 ? 1 : 0);
    }
    for (std::size_t k = places; k-- > 0;) {
        const int d = (k < m ? is[k] : 0) + carry;
        if (d == 10) {
            out[k] = 0;
            carry = 1;
        } else {
            out[k] = d;
            carry = 0;
        }
    }
    if (carry) out.insert(out.begin(), 1);
    return {carry, std::move(out)};
}

String digitString(const std::vector<int>& is, std::size_t from = 0, std::size_t to = std::string::npos) {
    String s;
    to = std::min(to, is.size());
    for (std::size_t k = from; k < to; ++k) s.push_back(static_cast<Char>(U'0' + is[k]));
    return s;
}

String showInt(Int v) {
    std::string s = std::to_string(v);
    return String(s.begin(), s.end());
}

// The digits of a finite non-negative value in one format (formatRealFloatAlt's doFmt).
String doFmt(FFFormat format, std::optional<Int> decs, bool alt, const std::vector<int>& is, Int e) {
    if (format == FFFormat::Generic)
        return doFmt(e < 0 || e > 7 ? FFFormat::Exponent : FFFormat::Fixed, decs, alt, is, e);
    const bool isZero = is.size() == 1 && is[0] == 0;
    if (format == FFFormat::Exponent) {
        if (!decs) {
            if (isZero) return U"0.0e0";
            String r(1, static_cast<Char>(U'0' + is[0]));
            r += U'.';
            r += is.size() == 1 ? String(U"0") : digitString(is, 1);
            r += U'e';
            r += showInt(e - 1);
            return r;
        }
        if (*decs <= 0) {
            if (isZero) return U"0e0";
            auto [ei, rs] = roundTo(1, is);
            String r(1, static_cast<Char>(U'0' + rs[0]));
            r += U'e';
            r += showInt(e - 1 + ei);
            return r;
        }
        const Int dec = std::max<Int>(*decs, 1);
        if (isZero) return U"0." + String(fieldLength(dec), U'0') + U"e0";
        auto [ei, rs] = roundTo(addLengths(dec, 1), is);
        if (ei > 0) rs.pop_back();
        String r(1, static_cast<Char>(U'0' + rs[0]));
        r += U'.';
        r += digitString(rs, 1);
        r += U'e';
        r += showInt(e - 1 + ei);
        return r;
    }
    const auto mk0 = [](String s) { return s.empty() ? String(U"0") : s; };
    if (!decs) {
        if (e <= 0) return U"0." + String(static_cast<std::size_t>(-e), U'0') + digitString(is);
        // e digits before the point, padded with zeros; the rest after it.
        const std::size_t ue = static_cast<std::size_t>(e);
        String intPart = digitString(is, 0, ue);
        if (intPart.size() < ue) intPart.append(ue - intPart.size(), U'0');
        return mk0(intPart) + U"." + mk0(digitString(is, ue));
    }
    const Int dec = std::max<Int>(*decs, 0);
    if (e >= 0) {
        auto [ei, rs] = roundTo(addLengths(dec, e), is);
        const std::size_t split = std::min(static_cast<std::size_t>(e + ei), rs.size());
        String ls = digitString(rs, 0, split);
        String tail = digitString(rs, split);
        String r = mk0(ls);
        if (!tail.empty() || alt) r += U"." + tail;
        return r;
    }
    std::vector<int> padded(static_cast<std::size_t>(-e), 0);
    padded.insert(padded.end(), is.begin(), is.end());
    auto [ei, rs] = roundTo(dec, padded);
    if (ei == 0) rs.insert(rs.begin(), 0);
    String r(1, static_cast<Char>(U'0' + rs[0]));
    if (rs.size() > 1 || alt) r += U"." + digitString(rs, 1);
    return r;
}

// The layout of x without its sign, which goes to neg: "NaN" (never negative), "Infinity", or
// the digits in the format.
template <class F>
String floatBody(FFFormat format, std::optional<Int> decs, bool alt, F x, bool& neg) {
    if (std::isnan(x)) {
        neg = false;
        return U"NaN";
    }
    neg = std::signbit(x);
    if (std::isinf(x)) return U"Infinity";
    const FloatDigits fd = floatToDigits(neg ? -x : x);
    std::vector<int> is;
    for (char d : fd.digits) is.push_back(d - '0');
    return doFmt(format, decs, alt, is, fd.exponent);
}

template <class F>
void formatFloating(F x, const FieldFormat& ufmt, String& out) {
    const Char c = vFmt(U'g', ufmt).fmtChar;
    FFFormat format;
    switch (c) {
    case U'e':
    case U'E': format = FFFormat::Exponent; break;
    case U'f':
    case U'F': format = FFFormat::Fixed; break;
    case U'g':
    case U'G': format = FFFormat::Generic; break;
    default: errorBadFormat(c);
    }
    // The exponent form ignores the alternate flag.
    const bool alt = ufmt.fmtAlternate && format != FFFormat::Exponent;
    bool neg = false;
    String body = floatBody(format, ufmt.fmtPrecision, alt, x, neg);
    if (c == U'E' || c == U'F' || c == U'G')
        for (Char& ch : body)
            if (ch >= U'a' && ch <= U'z') ch = ch - U'a' + U'A';
    adjustSigned(ufmt, neg ? U"-" : U"", body, out);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Formatters

FieldFormat vFmt(Char c, FieldFormat f) {
    if (f.fmtChar == U'v') f.fmtChar = c;
    return f;
}

void formatString(std::u32string_view s, const FieldFormat& f, String& out) {
    const Char c = vFmt(U's', f).fmtChar;
    if (c != U's') errorBadFormat(c);
    if (f.fmtPrecision) {
        const Int n = std::max<Int>(*f.fmtPrecision, 0);
        if (static_cast<std::size_t>(n) < s.size()) s = s.substr(0, static_cast<std::size_t>(n));
    }
    adjust(f, U"", s, out);
}

void formatChar(Char c, const FieldFormat& f, String& out) {
    const Word w = c;
    formatIntegral(Wrap{0}, IntegerParts{false, std::span<const Word>(&w, 1)}, vFmt(U'c', f), out);
}

void formatInteger(const IntegerParts& x, const FieldFormat& f, String& out) {
    formatIntegral(fixupMods(f, std::nullopt), x, f, out);
}

void formatNatural(std::span<const Word> magnitude, const FieldFormat& f, String& out) {
    formatIntegral(std::nullopt, IntegerParts{false, magnitude}, vFmt(U'u', f), out);
}

namespace detail {
void formatBounded(int bits, bool isSigned, bool negative, Word magnitude, const FieldFormat& f, String& out) {
    const Wrap own{isSigned ? bits : 0};
    const std::optional<Wrap> m = fixupMods(f, own);
    formatIntegral(m, IntegerParts{negative, std::span<const Word>(&magnitude, 1)},
                   isSigned ? f : vFmt(U'u', f), out);
}
} // namespace detail

void formatRealFloat(Double x, const FieldFormat& f, String& out) { formatFloating(x, f, out); }
void formatRealFloat(Float x, const FieldFormat& f, String& out) { formatFloating(x, f, out); }

void PrintfArgInstance<std::string_view>::formatArg(std::string_view s, const FieldFormat& f, String& out) {
    formatString(fromUtf8(s), f, out);
}

// ---------------------------------------------------------------------------------------------
// Parsing

FormatParse parseFormatDefault(std::u32string_view cs) {
    if (cs.empty()) errorShortFormat();
    return FormatParse{{}, cs[0], String(cs.substr(1))};
}

FormatParse parseIntFormat(std::u32string_view cs) {
    // The longest of the modifiers that prefixes the text; an empty rest after it is short.
    static constexpr std::u32string_view mods[] = {U"hh", U"h", U"ll", U"l", U"L"};
    for (std::u32string_view p : mods) {
        if (cs.substr(0, p.size()) == p) {
            std::u32string_view rest = cs.substr(p.size());
            if (rest.empty()) errorShortFormat();
            return FormatParse{String(p), rest[0], String(rest.substr(1))};
        }
    }
    return parseFormatDefault(cs);
}

namespace {

// getStar: the next argument as a count, through its "%d" rendering.
Int getStar(std::span<const UPrintf> us, std::size_t& k) {
    if (k >= us.size()) errorMissingArgument();
    FieldFormat f;
    f.fmtChar = U'd';
    String s;
    us[k].format(us[k].arg, f, s);
    ++k;
    return readInt(s);
}

std::optional<FormatAdjustment> adjustment(std::optional<Int> w, bool left, bool zero) {
    if (w && *w < 0) left = true;
    if (left) return LeftAdjust;
    if (zero) return ZeroPad;
    return std::nullopt;
}

// getSpecs: the conversion that starts at cs (just after "%"), with the arguments from index
// k; k ends at the argument to format, past those the stars took. cs is left at the rest,
// which lives in restBuf when the argument's parser made a new one.
FieldFormat getSpecs(std::u32string_view& cs, std::span<const UPrintf> us, std::size_t& k, String& restBuf) {
    bool left = false, zero = false, alt = false;
    std::optional<FormatSign> sign;
    for (;;) {
        if (cs.empty()) errorShortFormat();
        const Char c = cs[0];
        if (c == U'-') left = true;
        else if (c == U'+') sign = SignPlus;
        else if (c == U' ') { if (sign != SignPlus) sign = SignSpace; }
        else if (c == U'0') zero = true;
        else if (c == U'#') alt = true;
        else break;
        cs.remove_prefix(1);
    }
    FieldFormat f;
    f.fmtSign = sign;
    f.fmtAlternate = alt;
    std::optional<Int> width;
    Int rawWidth = 0;
    bool haveWidth = false;
    if (cs[0] == U'*') {
        cs.remove_prefix(1);
        rawWidth = getStar(us, k);
        haveWidth = true;
        // The magnitude of a negative width; the most negative Int stays as it is.
        width = rawWidth < 0 ? static_cast<Int>(Word(0) - static_cast<Word>(rawWidth)) : rawWidth;
    } else if (isDecimalDigit(cs[0])) {
        rawWidth = stoi(cs);
        haveWidth = true;
        width = rawWidth;
    }
    std::optional<Int> prec;
    if (!cs.empty() && cs[0] == U'.') {
        cs.remove_prefix(1);
        if (!cs.empty() && cs[0] == U'*') {
            cs.remove_prefix(1);
            prec = getStar(us, k);
        } else {
            prec = stoi(cs);
        }
    }
    // Width and precision must be followed by the conversion.
    if (cs.empty()) errorShortFormat();
    if (k >= us.size()) errorMissingArgument();
    FormatParse fp = us[k].parse(us[k].arg, cs);
    f.fmtWidth = width;
    f.fmtPrecision = prec;
    f.fmtAdjust = adjustment(haveWidth ? std::optional<Int>(rawWidth) : std::nullopt, left, zero);
    f.fmtModifiers = std::move(fp.fpModifiers);
    f.fmtChar = fp.fpChar;
    // The parser hands back the rest of the text it was given, normally a suffix of it.
    if (fp.fpRest.size() <= cs.size() && cs.substr(cs.size() - fp.fpRest.size()) == fp.fpRest) {
        cs = cs.substr(cs.size() - fp.fpRest.size());
    } else {
        restBuf = std::move(fp.fpRest);
        cs = restBuf;
    }
    return f;
}

} // namespace

String uprintf(std::u32string_view fmt, std::span<const UPrintf> us) {
    String out;
    String restBuf;
    std::size_t k = 0;
    while (!fmt.empty()) {
        const Char c = fmt[0];
        if (c != U'%') {
            out.push_back(c);
            fmt.remove_prefix(1);
            continue;
        }
        if (fmt.size() >= 2 && fmt[1] == U'%') {
            out.push_back(U'%');
            fmt.remove_prefix(2);
            continue;
        }
        if (k >= us.size()) errorMissingArgument();
        fmt.remove_prefix(1);
        FieldFormat f = getSpecs(fmt, us, k, restBuf);
        us[k].format(us[k].arg, f, out);
        ++k;
    }
    if (k < us.size()) errorShortFormat();
    return out;
}

namespace detail {
std::string runUtf8(std::string_view fmt, std::span<const UPrintf> args) {
    return toUtf8(uprintf(fromUtf8(fmt), args));
}
} // namespace detail

} // namespace qz::Text::Printf

namespace qz {

namespace {
template <class F>
std::u32string formatRealFloatAltOf(FFFormat fmt, std::optional<Int> decs, bool alt, F x) {
    bool neg = false;
    String body = Text::Printf::floatBody(fmt, decs, alt, x, neg);
    return neg ? U"-" + body : body;
}
} // namespace

std::u32string formatRealFloatAlt(FFFormat fmt, std::optional<Int> decs, bool alt, Double x) {
    return formatRealFloatAltOf(fmt, decs, alt, x);
}
std::u32string formatRealFloatAlt(FFFormat fmt, std::optional<Int> decs, bool alt, Float x) {
    return formatRealFloatAltOf(fmt, decs, alt, x);
}

} // namespace qz
