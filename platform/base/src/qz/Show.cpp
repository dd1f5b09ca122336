#include "qz/Show.hpp"

#include "qz/FloatDigits.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

namespace qz {

namespace {

// Mnemonics of the control characters 0..31, as character and string literals write them.
constexpr const char* kAsciiNames[32] = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

void appendAscii(const char* p, std::size_t n, String& out) {
    std::size_t at = out.size();
    out.resize(at + n);
    for (std::size_t i = 0; i < n; ++i) out[at + i] = static_cast<unsigned char>(p[i]);
}
void appendAscii(const char* p, String& out) { appendAscii(p, std::strlen(p), out); }

void appendDecimal(Word v, String& out) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    appendAscii(buf, static_cast<std::size_t>(r.ptr - buf), out);
}

void showSigned(Int d, Int v, String& out) {
    if (v < 0) {
        if (d > 6) out.push_back(U'(');
        out.push_back(U'-');
        // The magnitude as an unsigned word, so that the most negative value does not overflow.
        appendDecimal(Word{0} - static_cast<Word>(v), out);
        if (d > 6) out.push_back(U')');
    } else {
        appendDecimal(static_cast<Word>(v), out);
    }
}

// The shortest digits in a fixed buffer (no allocation on the rendering path).
using Digits = FloatDigitBuffer;

// A positive finite value as f * 2^e, with IEEE subnormals kept at the minimum exponent.
// lowerCloser: f is the smallest normal mantissa above the minimum exponent, so the next value
// down is only half as far away as the next value up.
struct Binary {
    std::uint64_t f;
    int e;
    bool lowerCloser;
};

template <class F>
Binary binaryOf(F x) {
    using Bits = std::conditional_t<sizeof(F) == 8, std::uint64_t, std::uint32_t>;
    constexpr int mantBits = std::numeric_limits<F>::digits - 1;
    constexpr int bias = std::numeric_limits<F>::max_exponent - 1 + mantBits; // 1075 / 150
    auto bits = std::bit_cast<Bits>(x);
    auto frac = static_cast<std::uint64_t>(bits & ((Bits{1} << mantBits) - 1));
    auto biased = static_cast<int>(bits >> mantBits);
    if (biased == 0) return {frac, 1 - bias, false};
    return {frac | (std::uint64_t{1} << mantBits), biased - bias, frac == 0 && biased > 1};
}

// ---------------------------------------------------------------------------------------------
// Exact digit generation with exclusive boundaries.
//
// Digits stop only once the remainder lies strictly inside the rounding interval; when both
// neighbouring digits qualify the nearer one wins, the upper one on an exact tie. This differs
// from std::to_chars only where a candidate decimal sits exactly on an interval boundary, or
// where the value sits exactly halfway between two shortest candidates; those few values go
// through the exact generator below, everything else takes the to_chars digits.

// An unsigned integer big enough for every scaled double: values below 2^1090 occur, 40 limbs of
// 32 bits leave room to spare.
class Nat {
public:
    static constexpr int kLimbs = 40;

    explicit Nat(std::uint64_t v = 0) {
        w_[0] = static_cast<std::uint32_t>(v);
        w_[1] = static_cast<std::uint32_t>(v >> 32);
        n_ = w_[1] ? 2 : w_[0] ? 1 : 0;
    }
    static Nat pow2(int k) {
        Nat r(1);
        r.shiftLeft(k);
        return r;
    }

    void shiftLeft(int bits) {
        if (n_ == 0 || bits == 0) return;
        int limbs = bits / 32, rest = bits % 32;
        int top = n_ + limbs + 1;
        for (int i = top - 1; i >= 0; --i) {
            int src = i - limbs;
            std::uint64_t hi = src >= 0 && src < n_ ? w_[src] : 0;
            std::uint64_t lo = src - 1 >= 0 && src - 1 < n_ ? w_[src - 1] : 0;
            std::uint64_t both = (hi << 32) | lo;
            w_[i] = static_cast<std::uint32_t>(both >> (32 - rest));
        }
        n_ = top;
        trim();
    }
    void mulSmall(std::uint32_t m) {
        std::uint64_t carry = 0;
        for (int i = 0; i < n_; ++i) {
            std::uint64_t t = std::uint64_t{w_[i]} * m + carry;
            w_[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        if (carry) w_[n_++] = static_cast<std::uint32_t>(carry);
    }
    void mulPow10(int k) {
        for (; k >= 9; k -= 9) mulSmall(1000000000u);
        static constexpr std::uint32_t small[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
        if (k > 0) mulSmall(small[k]);
    }
    friend Nat operator+(const Nat& a, const Nat& b) {
        Nat r;
        int n = std::max(a.n_, b.n_);
        std::uint64_t carry = 0;
        for (int i = 0; i < n; ++i) {
            std::uint64_t t = carry + (i < a.n_ ? a.w_[i] : 0) + (i < b.n_ ? b.w_[i] : 0);
            r.w_[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        r.n_ = n;
        if (carry) r.w_[r.n_++] = static_cast<std::uint32_t>(carry);
        return r;
    }
    // *this -= b, where b <= *this.
    void subtract(const Nat& b) {
        std::int64_t borrow = 0;
        for (int i = 0; i < n_; ++i) {
            std::int64_t t = std::int64_t{w_[i]} - (i < b.n_ ? b.w_[i] : 0) - borrow;
            borrow = t < 0;
            w_[i] = static_cast<std::uint32_t>(t + (borrow << 32));
        }
        trim();
    }
    friend int compare(const Nat& a, const Nat& b) {
        if (a.n_ != b.n_) return a.n_ < b.n_ ? -1 : 1;
        for (int i = a.n_ - 1; i >= 0; --i)
            if (a.w_[i] != b.w_[i]) return a.w_[i] < b.w_[i] ? -1 : 1;
        return 0;
    }

private:
    void trim() {
        while (n_ > 0 && w_[n_ - 1] == 0) --n_;
    }
    std::uint32_t w_[kLimbs]{};
    int n_ = 0;
};

Digits exactDigits(Binary b) {
    Nat r, s, mUp, mDn;
    if (b.e >= 0) {
        if (b.lowerCloser) {
            r = Nat(b.f), r.shiftLeft(b.e + 2);
            s = Nat(4), mUp = Nat::pow2(b.e + 1), mDn = Nat::pow2(b.e);
        } else {
            r = Nat(b.f), r.shiftLeft(b.e + 1);
            s = Nat(2), mUp = Nat::pow2(b.e), mDn = mUp;
        }
    } else {
        if (b.lowerCloser) {
            r = Nat(b.f), r.shiftLeft(2);
            s = Nat::pow2(-b.e + 2), mUp = Nat(2), mDn = Nat(1);
        } else {
            r = Nat(b.f), r.shiftLeft(1);
            s = Nat::pow2(-b.e + 1), mUp = Nat(1), mDn = Nat(1);
        }
    }
    // k is the least power of ten with (upper boundary) <= 10^k. Start from floor(log10 2^lx),
    // which is at most one below floor(log10 x) and so never above k, and step up to it.
    int lx = static_cast<int>(std::bit_width(b.f)) - 1 + b.e;
    int k = (lx * 78913) >> 18;
    if (k >= 0) {
        s.mulPow10(k);
    } else {
        r.mulPow10(-k);
        mUp.mulPow10(-k);
        mDn.mulPow10(-k);
    }
    while (compare(r + mUp, s) > 0) {
        s.mulSmall(10);
        ++k;
    }
    Digits out{{}, 0, k};
    for (;;) {
        r.mulSmall(10);
        mUp.mulSmall(10);
        mDn.mulSmall(10);
        char d = 0;
        while (compare(r, s) >= 0) {
            r.subtract(s);
            ++d;
        }
        bool low = compare(r, mDn) < 0;
        bool high = compare(r + mUp, s) > 0;
        if (low || high) {
            if (high && !(low && compare(r + r, s) < 0)) ++d;
            out.d[out.n++] = static_cast<char>('0' + d);
            return out;
        }
        out.d[out.n++] = static_cast<char>('0' + d);
    }
}

// a * 5^q == b for q >= 0, a == b * 5^-q for q < 0 (a, b > 0).
bool equalScaledByFive(std::uint64_t a, int q, std::uint64_t b) {
    if (q < 0) {
        std::swap(a, b);
        q = -q;
    }
    for (; q > 0; --q) {
        if (a > b / 5) return false;
        a *= 5;
    }
    return a == b;
}

// odd * 2^t * 10^q == m * 2^e, with m odd.
bool sameDyadic(std::uint64_t odd, int t, int q, std::uint64_t m, int e) {
    return t + q == e && equalScaledByFive(odd, q, m);
}

// Whether the to_chars digits D (value D * 10^q) may differ from the exclusive-boundary digits:
// D lies exactly on a boundary of x's rounding interval, or x lies exactly halfway between D and
// a neighbour of the same length.
bool needsExactDigits(std::uint64_t D, int q, Binary b) {
    int t = std::countr_zero(D);
    std::uint64_t dOdd = D >> t;
    // Upper boundary (2f+1) * 2^(e-1); lower boundary (2f-1) * 2^(e-1), or (4f-1) * 2^(e-2).
    if (sameDyadic(dOdd, t, q, 2 * b.f + 1, b.e - 1)) return true;
    if (b.lowerCloser ? sameDyadic(dOdd, t, q, 4 * b.f - 1, b.e - 2) : sameDyadic(dOdd, t, q, 2 * b.f - 1, b.e - 1))
        return true;
    // 2x = f * 2^(e+1) against (2D +- 1) * 10^q.
    int tf = std::countr_zero(b.f);
    std::uint64_t fOdd = b.f >> tf;
    return sameDyadic(2 * D + 1, 0, q, fOdd, b.e + 1 + tf) || sameDyadic(2 * D - 1, 0, q, fOdd, b.e + 1 + tf);
}

template <class F>
Digits digitsOf(F x) {
    Digits r{{'0'}, 1, 0};
    if (x == 0) return r;
    // Shortest round-trip scientific form: "d[.ddd]e[+-]xx".
    char buf[64];
    auto tc = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    const char* p = buf;
    r.n = 0;
    std::uint64_t D = 0;
    for (; p < tc.ptr && *p != 'e'; ++p)
        if (*p != '.') {
            r.d[r.n++] = *p;
            D = D * 10 + static_cast<std::uint64_t>(*p - '0');
        }
    int e = 0;
    if (p < tc.ptr) {
        ++p;
        bool neg = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        for (; p < tc.ptr; ++p) e = e * 10 + (*p - '0');
        if (neg) e = -e;
    }
    r.exponent = e + 1;
    Binary b = binaryOf(x);
    if (needsExactDigits(D, e + 1 - static_cast<int>(r.n), b)) return exactDigits(b);
    return r;
}

template <class F>
void showFloating(Int d, F x, String& out) {
    if (std::isnan(x)) {
        out.append(U"NaN");
        return;
    }
    bool negative = std::signbit(x);
    if (negative) {
        if (d > 6) out.push_back(U'(');
        out.push_back(U'-');
        x = -x;
    }
    if (std::isinf(x)) {
        out.append(U"Infinity");
    } else {
        Digits ds = digitsOf(x);
        Int e = ds.exponent;
        if (e < 0 || e > 7) {
            // d.ddde<n>, with at least one digit after the point
            out.push_back(static_cast<unsigned char>(ds.d[0]));
            out.push_back(U'.');
            if (ds.n == 1)
                out.push_back(U'0');
            else
                appendAscii(ds.d + 1, ds.n - 1, out);
            out.push_back(U'e');
            showSigned(0, e - 1, out);
        } else if (e == 0) {
            out.append(U"0.");
            appendAscii(ds.d, ds.n, out);
        } else {
            auto whole = static_cast<std::size_t>(e);
            if (ds.n <= whole) {
                appendAscii(ds.d, ds.n, out);
                out.append(whole - ds.n, U'0');
                out.append(U".0");
            } else {
                appendAscii(ds.d, whole, out);
                out.push_back(U'.');
                appendAscii(ds.d + whole, ds.n - whole, out);
            }
        }
    }
    if (negative && d > 6) out.push_back(U')');
}

bool isAsciiDigit(Char c) { return c >= U'0' && c <= U'9'; }

} // namespace

void showLitChar(Char c, String& out) {
    if (c > 0x7F) {
        out.push_back(U'\\');
        appendDecimal(c, out);
        return;
    }
    switch (c) {
    case 0x7F: out.append(U"\\DEL"); return;
    case U'\\': out.append(U"\\\\"); return;
    case U'\a': out.append(U"\\a"); return;
    case U'\b': out.append(U"\\b"); return;
    case U'\f': out.append(U"\\f"); return;
    case U'\n': out.append(U"\\n"); return;
    case U'\r': out.append(U"\\r"); return;
    case U'\t': out.append(U"\\t"); return;
    case U'\v': out.append(U"\\v"); return;
    default: break;
    }
    if (c >= U' ') {
        out.push_back(c);
        return;
    }
    out.push_back(U'\\');
    appendAscii(kAsciiNames[c], out);
}

void showLitString(std::u32string_view s, String& out) {
    out.reserve(out.size() + s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        Char c = s[i];
        if (c == U'"') {
            out.append(U"\\\"");
            continue;
        }
        if (c >= U' ' && c < 0x7F && c != U'\\') {
            out.push_back(c);
            continue;
        }
        showLitChar(c, out);
        // An escape that the next character would extend gets an empty "\&" after it.
        if (i + 1 < s.size()) {
            Char n = s[i + 1];
            if ((c > 0x7F && isAsciiDigit(n)) || (c == 0x0E && n == U'H')) out.append(U"\\&");
        }
    }
}

std::vector<String> showMultiLineString(std::u32string_view s) {
    std::vector<String> lines;
    Char lead = U'"';
    for (;;) {
        std::size_t nl = s.find(U'\n');
        String line(1, lead);
        if (nl == std::u32string_view::npos) {
            showLitString(s, line);
            line += U'"';
            lines.push_back(std::move(line));
            return lines;
        }
        showLitString(s.substr(0, nl), line);
        s.remove_prefix(nl + 1);
        if (s.empty()) {
            line += U"\\n\"";
            lines.push_back(std::move(line));
            return lines;
        }
        line += U"\\n\\";
        lines.push_back(std::move(line));
        lead = U'\\';
    }
}

FloatDigits floatToDigits(Double x) {
    Digits ds = digitsOf(x);
    return {std::string(ds.d, ds.n), ds.exponent};
}
FloatDigits floatToDigits(Float x) {
    Digits ds = digitsOf(x);
    return {std::string(ds.d, ds.n), ds.exponent};
}
FloatDigitBuffer floatToDigitBuffer(Double x) { return digitsOf(x); }
FloatDigitBuffer floatToDigitBuffer(Float x) { return digitsOf(x); }

void ShowInstance<Int8>::showsPrec(Int d, Int8 x, String& out) { showSigned(d, x, out); }
void ShowInstance<Int16>::showsPrec(Int d, Int16 x, String& out) { showSigned(d, x, out); }
void ShowInstance<Int32>::showsPrec(Int d, Int32 x, String& out) { showSigned(d, x, out); }
void ShowInstance<Int64>::showsPrec(Int d, Int64 x, String& out) { showSigned(d, x, out); }
void ShowInstance<Word8>::showsPrec(Int, Word8 x, String& out) { appendDecimal(x, out); }
void ShowInstance<Word16>::showsPrec(Int, Word16 x, String& out) { appendDecimal(x, out); }
void ShowInstance<Word32>::showsPrec(Int, Word32 x, String& out) { appendDecimal(x, out); }
void ShowInstance<Word64>::showsPrec(Int, Word64 x, String& out) { appendDecimal(x, out); }
void ShowInstance<Double>::showsPrec(Int d, Double x, String& out) { showFloating(d, x, out); }
void ShowInstance<Float>::showsPrec(Int d, Float x, String& out) { showFloating(d, x, out); }

void ShowInstance<bool>::showsPrec(Int, bool x, String& out) { out.append(x ? U"True" : U"False"); }
void ShowInstance<Unit>::showsPrec(Int, Unit, String& out) { out.append(U"()"); }
void ShowInstance<Ordering>::showsPrec(Int, Ordering x, String& out) {
    out.append(x == LT ? U"LT" : x == EQ ? U"EQ" : U"GT");
}

void ShowInstance<Char>::showsPrec(Int, Char c, String& out) {
    if (c == U'\'') {
        out.append(U"'\\''");
        return;
    }
    out.push_back(U'\'');
    showLitChar(c, out);
    out.push_back(U'\'');
}

void ShowInstance<Char>::showList(std::span<const Char> s, String& out) {
    out.push_back(U'"');
    showLitString(std::u32string_view(s.data(), s.size()), out);
    out.push_back(U'"');
}

void ShowInstance<String>::showsPrec(Int, const String& s, String& out) {
    out.push_back(U'"');
    showLitString(s, out);
    out.push_back(U'"');
}

} // namespace qz
