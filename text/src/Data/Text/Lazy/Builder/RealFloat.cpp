#include "Data/Text/Lazy/Builder/RealFloat.hpp"

#include "Data/Text.hpp"
#include "Data/Text/Lazy/Builder/Int.hpp"
#include "qz/CallStack.hpp"
#include "qz/Enum.hpp"
#include "qz/Exception.hpp"
#include "qz/FloatDigits.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

namespace qz::Data::Text::Lazy::Builder::RealFloat {

namespace I = Orvik::Num::Integer;
namespace IB = Internal::Builder;
namespace BI = qz::Data::Text::Lazy::Builder::Int;
using qz::Int;
using String32 = std::u32string;

// ---- enumeration --------------------------------------------------------------------------------

Int fromEnum(FPFormat f) noexcept { return static_cast<Int>(f); }
FPFormat toEnum(Int n) { return EnumInstance<FPFormat>::toEnum(n); }
FPFormat succ(FPFormat f) { return EnumInstance<FPFormat>::succ(f); }
FPFormat pred(FPFormat f) { return EnumInstance<FPFormat>::pred(f); }
std::vector<FPFormat> enumFrom(FPFormat x) { return enumFromTo(x, FPFormat::Generic); }
std::vector<FPFormat> enumFromTo(FPFormat x, FPFormat y) {
    std::vector<FPFormat> out;
    for (Int i = fromEnum(x); i <= fromEnum(y); ++i) out.push_back(static_cast<FPFormat>(i));
    return out;
}
namespace {
// i, i + step, ... while not beyond the limit in the step's direction; a zero step never ends.
List<FPFormat> stepping(Int i, Int step, Int limit) {
    return List<FPFormat>::defer([=]() {
        if (step >= 0 ? i > limit : i < limit) return List<FPFormat>();
        return List<FPFormat>::cons(static_cast<FPFormat>(i), stepping(i + step, step, limit));
    });
}
} // namespace
List<FPFormat> enumFromThen(FPFormat x, FPFormat y) {
    const Int step = fromEnum(y) - fromEnum(x);
    return stepping(fromEnum(x), step, step >= 0 ? 2 : 0);
}
List<FPFormat> enumFromThenTo(FPFormat x, FPFormat y, FPFormat z) {
    return stepping(fromEnum(x), fromEnum(y) - fromEnum(x), fromEnum(z));
}

// ---- powers -------------------------------------------------------------------------------------

namespace {
template <std::size_t N>
std::array<Integer, N> powersOf(Int base) {
    std::array<Integer, N> t;
    t[0] = Integer::IS(1);
    for (std::size_t i = 1; i < N; ++i) t[i] = I::integerMul(t[i - 1], Integer::IS(base));
    return t;
}
const std::array<Integer, 1101>& powersOfTwo() {
    static const std::array<Integer, 1101> t = powersOf<1101>(2);
    return t;
}
const std::array<Integer, 325>& powersOfTen() {
    static const std::array<Integer, 325> t = powersOf<325>(10);
    return t;
}
} // namespace

Integer cachedPower(const Integer& base, Int n) {
    if (base.isIS() && base.smallInt() == 2 && n >= 0 && n <= 1100) return powersOfTwo()[static_cast<std::size_t>(n)];
    if (base.isIS() && base.smallInt() == 10 && n >= 0 && n <= 324) return powersOfTen()[static_cast<std::size_t>(n)];
    return qz::power(base, n);
}

// ---- shortest digits ----------------------------------------------------------------------------

namespace {
Digits fromFloatDigits(const qz::FloatDigitBuffer& fd) {
    Digits d{{}, fd.exponent};
    d.digits.reserve(fd.n);
    for (std::size_t i = 0; i < fd.n; ++i) d.digits.push_back(fd.d[i] - '0');
    return d;
}
} // namespace

Digits shortestDigits(Double x) { return fromFloatDigits(qz::floatToDigitBuffer(x)); }
Digits shortestDigits(Float x) { return fromFloatDigits(qz::floatToDigitBuffer(x)); }

namespace detail {

Digits exactShortestDigits(const FloatFormat& fmt, const Integer& f0, Int e0) {
    const Integer& b = fmt.radix;
    const Int p = fmt.digits, minExp = fmt.minExp;
    const Integer one = Integer::IS(1), two = Integer::IS(2), ten = Integer::IS(10);
    // A subnormal value: the mantissa drops the digits the decoding added.
    Integer f = f0;
    Int e = e0;
    if (const Int n = minExp - e0; n > 0) {
        f = I::integerQuot(f0, cachedPower(b, n));
        e = e0 + n;
    }
    const bool powerOfRadix = f == cachedPower(b, p - 1);
    Integer r, s, mUp, mDn;
    if (e >= 0) {
        const Integer be = cachedPower(b, e);
        if (powerOfRadix) {
            r = f * be * b * two;
            s = two * b;
            mUp = be * b;
            mDn = be;
        } else {
            r = f * be * two;
            s = two;
            mUp = be;
            mDn = be;
        }
    } else if (e > minExp && powerOfRadix) {
        r = f * b * two;
        s = cachedPower(b, 1 - e) * two;
        mUp = b;
        mDn = one;
    } else {
        r = f * two;
        s = cachedPower(b, -e) * two;
        mUp = one;
        mDn = one;
    }
    Int k;
    if (b == two) {
        const Int lx = p - 1 + e0;
        const Int t = lx * 8651 / 28738;
        k = lx >= 0 ? t + 1 : t;
    } else {
        static const Float ln10 = std::log(10.0f);
        const Float lnf = std::log(qz::fromInteger<Float>(f + one));
        const Float lnb = std::log(qz::fromInteger<Float>(b));
        const Float q = (lnf + static_cast<Float>(e) * lnb) / ln10;
        const Int t = static_cast<Int>(q);
        k = q > static_cast<Float>(t) ? t + 1 : t;
    }
    const Integer high = r + mUp;
    auto accepts = [&](Int n) { return n >= 0 ? high <= cachedPower(ten, n) * s : cachedPower(ten, -n) * high <= s; };
    // The estimate is only ever raised: one that came out high (possible for a radix other
    // than 2) stands, and the digits then start with a zero.
    while (!accepts(k)) ++k;
    Integer R = r, S = s, Mp = mUp, Mm = mDn;
    if (k >= 0) {
        S = s * cachedPower(ten, k);
    } else {
        const Integer q = cachedPower(ten, -k);
        R = r * q;
        Mp = mUp * q;
        Mm = mDn * q;
    }
    Digits out{{}, k};
    for (;;) {
        auto [d, rest] = I::integerQuotRem(R * ten, S);
        R = std::move(rest);
        Mp = Mp * ten;
        Mm = Mm * ten;
        const bool low = R < Mm;
        const bool hi = R + Mp > S;
        const Int digit = I::integerToInt(d);
        if (low && !hi) {
            out.digits.push_back(digit);
            break;
        }
        if (hi && !low) {
            out.digits.push_back(digit + 1);
            break;
        }
        if (low && hi) {
            out.digits.push_back(R * two < S ? digit : digit + 1);
            break;
        }
        out.digits.push_back(digit);
    }
    return out;
}

} // namespace detail

// ---- layouts ------------------------------------------------------------------------------------

namespace {

[[noreturn]] void countTooLarge() {
    errorWithoutStackTrace("Data.Text.Lazy.Builder.RealFloat.formatRealFloat: decimal count too large");
}
Int checkedAdd(Int a, Int b) {
    Int r;
    if (__builtin_add_overflow(a, b, &r)) countTooLarge();
    return r;
}

[[noreturn]] void layoutError(const char* message, int line) {
    static const char* const file = "Data/Text/Lazy/Builder/RealFloat";
    qz::error(message, CallStack().push("error", SrcLoc{"text", "Data.Text.Lazy.Builder.RealFloat", file, line, 0, line, 0}));
}

// The output of a layout. Characters appended one at a time (`singleton`) or as a list
// (`fromString`) each take one character step with its own 4-byte room test, so consecutive
// ones are gathered into one run: the same chunks, fewer builder steps. A run followed by the
// exponent is one inline step; other steps (zero texts, very long runs) end the run. A short
// number's run stays on the stack.
class Out {
public:
    void ch(char c) { chars_.push_back(c); }
    void str(std::string_view s) { chars_.append(s); }
    // k '0' characters, each a character step; a long run shares one block.
    void zeroChars(Int k) {
        constexpr Int block = 256;
        if (k <= 0) return;
        if (k <= 16 * block) {
            chars_.appendZeros(static_cast<std::size_t>(k));
            return;
        }
        static const Builder blockRun = IB::fromString(String32(block, U'0'));
        step(IB::stimes(k / block, blockRun));
        zeroChars(k % block);
    }
    // A run of k '0' bytes as one text (`fromText` of `replicate k "0"`): copied into the buffer
    // up to 128 bytes, a chunk of its own above. Beyond a mebibyte the run is made of shared
    // mebibyte texts, one chunk each, so that no count asks for one impossible array.
    void zeroText(Int k) {
        constexpr Int block = Int(1) << 20;
        if (k <= 0) return;
        static const Data::Text::Internal::Text zero = Data::Text::Internal::pack(U"0");
        if (k <= block) {
            step(IB::fromText(Data::Text::replicate(k, zero)));
            return;
        }
        static const Builder blockRun = IB::fromText(Data::Text::replicate(block, zero));
        step(IB::stimes(k / block, blockRun));
        zeroText(k % block);
    }
    void step(const Builder& b) {
        flushChars();
        b_ = IB::append(std::move(b_), b);
    }
    // The exponent's decimal text, in one reservation of its exact length.
    void exponent(Int e) {
        if (b_.isEmpty() && e >= INT32_MIN && e <= INT32_MAX) {
            b_ = IB::asciiThenDecimal(chars_.view(), static_cast<std::int32_t>(e));
            chars_.clear();
            return;
        }
        step(BI::boundedDecimal(e));
    }
    Builder done() {
        flushChars();
        return std::move(b_);
    }

private:
    void flushChars() {
        if (chars_.empty()) return;
        b_ = IB::append(std::move(b_), IB::fromAscii(chars_.view()));
        chars_.clear();
    }
    // The characters of the run: a number's fit in place, longer runs spill to the heap.
    class Chars {
    public:
        void push_back(char c) {
            if (n_ < sizeof in_) [[likely]] in_[n_++] = c;
            else spill().push_back(c);
        }
        void append(std::string_view s) {
            if (s.empty()) return; // an empty view may have no data to copy from
            if (n_ + s.size() <= sizeof in_) [[likely]] {
                std::memcpy(in_ + n_, s.data(), s.size());
                n_ += s.size();
            } else {
                spill().append(s);
            }
        }
        void appendZeros(std::size_t k) {
            if (n_ + k <= sizeof in_) [[likely]] {
                std::memset(in_ + n_, '0', k);
                n_ += k;
            } else {
                spill().append(k, '0');
            }
        }
        std::string_view view() const { return n_ <= sizeof in_ ? std::string_view(in_, n_) : std::string_view(big_); }
        bool empty() const { return n_ == 0; }
        void clear() {
            n_ = 0;
            big_.clear();
        }

    private:
        // The characters move to the heap for good: n_ is set past the inline room.
        [[gnu::noinline]] std::string& spill() {
            if (n_ <= sizeof in_) {
                big_.assign(in_, n_);
                n_ = sizeof in_ + 1;
            }
            return big_;
        }
        char in_[64];
        std::size_t n_ = 0;
        std::string big_;
    };
    Chars chars_;
    Builder b_;
};

// The digits a layout works on, as the characters '0'..'9', most significant first.
using DigitText = std::string_view;

// The explicit digits then `zeros` more '0's; "0" when there are none (digitsOrZero).
void digitsOrZero(Out& o, DigitText ds, std::size_t from, std::size_t to, Int zeros) {
    to = std::min(to, ds.size());
    if (to <= from && zeros <= 0) {
        o.ch('0');
        return;
    }
    if (from < to) o.str(ds.substr(from, to - from));
    o.zeroChars(zeros);
}

// roundTo n of the digits, keeping a long run of trailing zeros as a count: the rounded digits
// are `digits` followed by `zeros` zeros. Rounding to fewer digits than there are gives n digits,
// an exact half going to the even neighbour, or, when it carries out of the first digit
// (carry 1), 1 and n zeros. The digits of a number of any ordinary size stay on the stack.
class Rounded {
public:
    Rounded(Int n, DigitText ds) {
        const Int len = static_cast<Int>(ds.size());
        if (n >= len) {
            digits = ds;
            zeros = n - len;
            return;
        }
        // r[0] is left for the carry's leading 1.
        char* r = buffer(static_cast<std::size_t>(n) + 1);
        std::memcpy(r + 1, ds.data(), static_cast<std::size_t>(n));
        const bool even = n == 0 || (ds[static_cast<std::size_t>(n) - 1] - '0') % 2 == 0;
        bool up;
        if (ds[static_cast<std::size_t>(n)] == '5') {
            const bool zerosAfter =
                !even || std::all_of(ds.begin() + n + 1, ds.end(), [](char c) { return c == '0'; });
            up = !(even && zerosAfter);
        } else {
            up = ds[static_cast<std::size_t>(n)] > '5';
        }
        for (Int k = n; up && k > 0; --k) {
            if (r[k] == '9') {
                r[k] = '0';
            } else {
                ++r[k];
                up = false;
            }
        }
        carry = up ? 1 : 0;
        if (up) r[0] = '1';
        digits = DigitText(up ? r : r + 1, static_cast<std::size_t>(n + carry));
    }
    Rounded(const Rounded&) = delete;
    Rounded& operator=(const Rounded&) = delete;

    Int carry = 0;
    DigitText digits;
    Int zeros = 0;

private:
    char* buffer(std::size_t k) {
        if (k <= sizeof in_) return in_;
        big_.resize(k);
        return big_.data();
    }
    char in_[40];
    std::string big_;
};

void exponentLayout(Out& o, std::optional<Int> decs, DigitText ds, Int e) {
    if (!decs) {
        if (ds.empty()) layoutError("formatRealFloat/doFmt/Exponent/Nothing: []", 82);
        if (ds == "0") {
            o.str("0.0e0");
            return;
        }
        o.ch(ds[0]);
        if (ds.size() == 1) {
            o.str(".0e");
        } else {
            o.ch('.');
            o.str(ds.substr(1));
            o.ch('e');
        }
        o.exponent(e - 1);
        return;
    }
    const Int k = std::max<Int>(*decs, 1);
    const Int n = checkedAdd(k, 1);
    if (ds == "0") {
        o.str("0.");
        o.zeroText(k);
        o.str("e0");
        return;
    }
    const Rounded r(n, ds);
    DigitText digits = r.digits;
    if (r.carry == 1) digits.remove_suffix(1); // 1 and n zeros: keep n digits
    // The rounded digits are `digits` and then `r.zeros` zeros: an empty list rounds to zeros.
    if (digits.empty() && r.zeros <= 0) layoutError("formatRealFloat/doFmt/Exponent/Just: []", 91);
    o.ch(digits.empty() ? '0' : digits[0]);
    o.ch('.');
    if (digits.empty()) {
        o.zeroChars(r.zeros - 1);
    } else {
        o.str(digits.substr(1));
        o.zeroChars(r.zeros);
    }
    o.ch('e');
    o.exponent(e - 1 + r.carry);
}

void fixedLayout(Out& o, std::optional<Int> decs, DigitText ds, Int e) {
    const std::size_t len = ds.size();
    if (!decs) {
        if (e <= 0) {
            o.str("0.");
            o.zeroText(-e);
            o.str(ds);
            return;
        }
        const std::size_t ue = static_cast<std::size_t>(e);
        if (ue >= len) {
            // The integer part runs out of digits: padded with zeros, the fraction "0".
            digitsOrZero(o, ds, 0, len, e - static_cast<Int>(len));
            o.str(".0");
            return;
        }
        digitsOrZero(o, ds, 0, ue, 0);
        o.ch('.');
        digitsOrZero(o, ds, ue, len, 0);
        return;
    }
    const Int dec = std::max<Int>(*decs, 0);
    if (e >= 0) {
        const Rounded r(checkedAdd(dec, e), ds);
        // The first e + carry characters are the integer part, the dec after them the fraction.
        const Int split = e + r.carry;
        const Int explicitDigits = static_cast<Int>(r.digits.size());
        const std::size_t cut = static_cast<std::size_t>(std::min(split, explicitDigits));
        const Int intZeros = std::max<Int>(0, split - explicitDigits);
        digitsOrZero(o, r.digits, 0, cut, intZeros);
        if (dec > 0) {
            o.ch('.');
            o.str(r.digits.substr(cut));
            o.zeroChars(r.zeros - intZeros);
        }
        return;
    }
    // e < 0: the digits behind -e zeros, rounded to dec digits; the leading 0 digit means no
    // carry ever comes out of them.
    const Int z = -e;
    DigitText mid; // the rounded dec digits: `lead` zeros, `mid`, then `trail` zeros
    Int lead = 0, trail = 0;
    std::optional<Rounded> rounded;
    const Int total = checkedAdd(z, static_cast<Int>(len));
    if (dec >= total) {
        lead = z;
        mid = ds;
        trail = dec - total;
    } else if (dec <= z) {
        // Only zeros are kept; the first dropped digit decides: a zero below z, else d1 with
        // the digits after it (an exact half goes to the even kept 0: down).
        lead = dec;
        if (dec == z && dec > 0 &&
            (ds[0] > '5' || (ds[0] == '5' && std::any_of(ds.begin() + 1, ds.end(), [](char c) { return c != '0'; })))) {
            lead = dec - 1;
            mid = "1";
        }
    } else {
        rounded.emplace(dec - z, ds);
        lead = rounded->carry ? z - 1 : z;
        mid = rounded->digits;
    }
    o.ch('0');
    if (dec > 0) {
        o.ch('.');
        o.zeroChars(lead);
        o.str(mid);
        o.zeroChars(trail);
    }
}

void layout(Out& o, FPFormat fmt, std::optional<Int> decs, DigitText ds, Int e) {
    if (fmt == FPFormat::Exponent || (fmt == FPFormat::Generic && (e < 0 || e > 7)))
        exponentLayout(o, decs, ds, e);
    else
        fixedLayout(o, decs, ds, e);
}

// A digit list as characters.
std::string digitText(const Digits& d) {
    std::string s(d.digits.size(), '0');
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>('0' + d.digits[i]);
    return s;
}

} // namespace

Builder doFmt(FPFormat fmt, std::optional<Int> decs, const Digits& d) {
    Out o;
    layout(o, fmt, decs, digitText(d), d.exponent);
    return o.done();
}

namespace detail {
const Builder& nanText() {
    static const Builder b = IB::fromString(String32(U"NaN"));
    return b;
}
const Builder& infinityText() {
    static const Builder b = IB::fromString(String32(U"Infinity"));
    return b;
}
const Builder& negativeInfinityText() {
    static const Builder b = IB::fromString(String32(U"-Infinity"));
    return b;
}
Builder signedFmt(FPFormat fmt, std::optional<Int> decs, const Digits& d) {
    Out o;
    o.ch('-');
    layout(o, fmt, decs, digitText(d), d.exponent);
    return o.done();
}
} // namespace detail

namespace {

// For m characters before the exponent's 'e' (3 <= m <= 18), the three words that keep those
// m bytes and the three that put the 'e' at byte m: the exponent form's length is settled by
// reading them rather than by shifts and masks worked out per number.
struct Lettering {
    Word64 keep[3], letter[3];
};
constexpr std::array<Lettering, 19> makeLettering() {
    std::array<Lettering, 19> t{};
    for (unsigned m = 0; m < t.size(); ++m)
        for (unsigned i = 0; i < 24; ++i) {
            if (i < m) t[m].keep[i / 8] |= Word64(0xFF) << (8 * (i % 8));
            if (i == m) t[m].letter[i / 8] |= Word64('e') << (8 * (i % 8));
        }
    return t;
}
constexpr std::array<Lettering, 19> lettering = makeLettering();

// The exponent form of n shortest digits d1d2...dn, '-' first when negative: d1.d2...dn then
// 'e', or d1.0e for one digit, then the decimal of e - 1, as one character run and its
// exponent in a step of their own. The digits are first scaled to exactly 17 (9 for a single),
// so that the first one, the point and the rest always land at the same places: the first
// digit alone, the rest as 8-digit groups, with no shift that depends on the digit count. A
// lone digit comes out as d1.0 by itself, the next place being a '0' of the scaling. The sign
// moves every byte up one place, as a shift of 0 or 8 (no branch on the digit count or the
// sign, which a stream of numbers seldom repeats).
template <bool Single>
[[gnu::always_inline]] inline Builder shortestExponent(bool negative, Word64 f, Int n, Int e) {
    namespace D = Internal::Builder::Int::Digits;
    constexpr unsigned places = Single ? 9 : 17;
    const Word64 full = f * D::powersOfTen[places - static_cast<unsigned>(n)];
    Word64 w0, w1, w2;
    if constexpr (Single) {
        const Word64 first = full / 100000000, rest = D::eightDigits(full % 100000000);
        w0 = (first + '0') | Word64('.') << 8 | rest << 16;
        w1 = rest >> 48;
        w2 = 0;
    } else {
        // The first digit and the two groups of eight after it, split side by side.
        const Word64 first = full / 10000000000000000ULL, q8 = full / 100000000;
        const Word64 a = D::eightDigits(q8 - first * 100000000), b = D::eightDigits(full - q8 * 100000000);
        w0 = (first + '0') | Word64('.') << 8 | a << 16;
        w1 = a >> 48 | b << 16;
        w2 = b >> 48;
    }
    const unsigned m = static_cast<unsigned>(n) + (n == 1 ? 2 : 1); // d1 '.' and the digits kept
    const Lettering& t = lettering[m];
    w0 = (w0 & t.keep[0]) | t.letter[0];
    w1 = (w1 & t.keep[1]) | t.letter[1];
    w2 = (w2 & t.keep[2]) | t.letter[2];
    const Word64 sign = Word64(0) - Word64(negative);
    const unsigned shift = 8u & static_cast<unsigned>(sign);
    const Word64 o0 = w0 << shift | (Word64('-') & sign), o1 = w1 << shift | (w0 >> (63 - shift)) >> 1,
                 o2 = w2 << shift | (w1 >> (63 - shift)) >> 1;
    const std::size_t len = std::size_t(m) + 1 + (negative ? 1 : 0);
    // The header, the exponent in it, is stored as one word: a reader of it soon after (an
    // append) is then served from that one store rather than waiting on several smaller ones.
    using IB::detail::Step;
    const Word64 head = Step::headOf(IB::detail::StepKind::Chars, Step::asciiFlag | Step::tailFlag) | Word64(len) << 8 |
                        Word64(static_cast<std::uint32_t>(static_cast<std::int32_t>(e - 1))) << 32;
    Builder b(Step::WordsTag{}, head, o0);
    IB::Bytes::storeWord(b.step().bytes + 8, o1);
    IB::Bytes::storeWord(b.step().bytes + 16, o2);
    return b;
}

// The Generic layout without a decimal count, as `layout` makes it (one character run, then the
// exponent's decimal in the exponent form), put together in place from the digits as a number:
// its seventeen places (leading zeros included) are stored as a byte and two words where the
// first significant digit must land, and the few other characters around them.
template <bool Single>
[[gnu::always_inline]] inline Builder shortestGeneric(bool negative, qz::FloatDecimal d) {
    namespace D = Internal::Builder::Int::Digits;
    const Int n = BI::decimalDigitCount(1, d.f);
    const Int e = d.f == 0 ? 0 : d.e + n; // value = 0.d1d2... * 10^e
    if (e < 0 || e > 7) return shortestExponent<Single>(negative, d.f, n, e);
    const Word64 q16 = d.f / 10000000000000000ULL, q8 = d.f / 100000000;
    const Word64 mid = D::eightDigits(q8 - q16 * 100000000), low = D::eightDigits(d.f - q8 * 100000000);
    const char top = static_cast<char>('0' + q16);
    // The places from `at` on, the first significant digit at at + 17 - n.
    auto places = [&](char* at) {
        at[0] = top;
        std::memcpy(at + 1, &mid, 8);
        std::memcpy(at + 9, &low, 8);
    };
    char buf[80];
    char* const p = buf + 24 + (negative ? 1 : 0); // room for the places' leading zeros
    const std::size_t un = static_cast<std::size_t>(n);
    const std::size_t ue = static_cast<std::size_t>(e);
    std::size_t len;
    if (e == 0) {
        // 0.ddd
        places(p + 2 + un - 17);
        p[0] = '0';
        p[1] = '.';
        len = un + 2;
    } else if (ue < un) {
        // The first e digits, '.', the others: all of them one place on, then the first eight
        // places remade as one word: the first e digits moved back, the point, the next ones.
        places(p + 1 + un - 17);
        Word64 w;
        std::memcpy(&w, p + 1, 8);
        const Word64 before = (Word64(1) << (8 * ue)) - 1; // ue <= 7
        w = (w & before) | Word64('.') << (8 * ue) | ((w << 8) & ~(before << 8 | 0xFF));
        std::memcpy(p, &w, 8);
        len = un + 1;
    } else {
        // All digits then zeros up to e, then ".0".
        places(p + un - 17);
        std::memcpy(p + un, "00000000", 8);
        p[ue] = '.';
        p[ue + 1] = '0';
        len = ue + 2;
    }
    p[-1] = '-'; // after the places, which may cover it
    char* const from = p - (negative ? 1 : 0);
    const std::size_t total = static_cast<std::size_t>(p - from) + len; // at most 20
    return IB::asciiWords(total, [&](Word8* q) { IB::Bytes::storeWords(q, reinterpret_cast<const Word8*>(from), total); });
}

// A count of decimals that the digits as one number settle: their rounding to a place is the
// division of that number by a power of ten, an exact half going to the even quotient (no kept
// digit counting as even), as the layouts round the digit list.
[[gnu::always_inline]] inline Word64 roundedQuotient(Word64 f, unsigned places) {
    namespace D = Internal::Builder::Int::Digits;
    const Word64 p = D::powersOfTen[places], q = f / p, r = f - q * p, half = p >> 1;
    return q + ((r > half) | ((r == half) & q & 1));
}

// The exponent form of n rounded digits (2 <= n <= 17): the digits as a number of exactly n
// digits, laid out as the shortest exponent form lays out its own. A carry out of the first
// digit leaves 1 and zeros, one place up.
Builder roundedExponent(bool negative, qz::FloatDecimal d, Int digits, Int e, Int n) {
    namespace D = Internal::Builder::Int::Digits;
    Word64 f;
    Int carry = 0;
    if (digits <= n) {
        f = d.f * D::powersOfTen[n - digits];
    } else {
        f = roundedQuotient(d.f, static_cast<unsigned>(digits - n));
        if (f == D::powersOfTen[n]) {
            f = D::powersOfTen[n - 1];
            carry = 1;
        }
    }
    return shortestExponent<false>(negative, f, n, e + carry);
}

// For each place k of 24 a point goes in at: the places before it kept, the point, the places
// from k on moved one up. k = 24 keeps all and adds none.
struct PointAt {
    Word64 keep[3], point[3], after[3];
};
constexpr std::array<PointAt, 25> makePointAt() {
    std::array<PointAt, 25> t{};
    for (unsigned k = 0; k < t.size(); ++k)
        for (unsigned i = 0; i < 24; ++i) {
            const Word64 byte = Word64(0xFF) << (8 * (i % 8));
            if (i < k) t[k].keep[i / 8] |= byte;
            else if (i == k) t[k].point[i / 8] |= Word64('.') << (8 * (i % 8));
            else t[k].after[i / 8] |= byte;
        }
    return t;
}
constexpr std::array<PointAt, 25> pointAt = makePointAt();

// The fixed form with dec <= 19 decimals where the value in units of 10^-dec, rounded, is one
// word: its places (at least dec + 1 of them, 20 at most) with the point before the last dec,
// '-' first when negative, as the one character step the layout's run makes. False where the
// units do not fit a word.
bool roundedFixed(bool negative, qz::FloatDecimal d, Int dec, Builder& out) {
    namespace D = Internal::Builder::Int::Digits;
    Word64 units;
    const Int t = d.e + dec;
    if (t >= 0) {
        if (t > 19 || __builtin_mul_overflow(d.f, D::powersOfTen[t], &units)) return false;
    } else {
        // Below 10^17, the digits are less than half of a unit 10^18 times theirs.
        units = t < -17 ? 0 : roundedQuotient(d.f, static_cast<unsigned>(-t));
    }
    const unsigned places = static_cast<unsigned>(std::max<Int>(BI::decimalDigitCount(1, units), dec + 1));
    const D::Words w = D::decimalWords(units, places);
    const PointAt& at = pointAt[dec > 0 ? places - static_cast<unsigned>(dec) : 24];
    // The places moved one byte up: at most 20 of them, so nothing leaves the three words.
    const Word64 u0 = w.w[0] << 8, u1 = w.w[1] << 8 | w.w[0] >> 56, u2 = w.w[2] << 8 | w.w[1] >> 56;
    const Word64 w0 = (w.w[0] & at.keep[0]) | at.point[0] | (u0 & at.after[0]);
    const Word64 w1 = (w.w[1] & at.keep[1]) | at.point[1] | (u1 & at.after[1]);
    const Word64 w2 = (w.w[2] & at.keep[2]) | at.point[2] | (u2 & at.after[2]);
    // The sign as a shift of 0 or 8, as in the exponent form.
    const Word64 sign = Word64(0) - Word64(negative);
    const unsigned shift = 8u & static_cast<unsigned>(sign);
    const Word64 o0 = w0 << shift | (Word64('-') & sign), o1 = w1 << shift | (w0 >> (63 - shift)) >> 1,
                 o2 = w2 << shift | (w1 >> (63 - shift)) >> 1;
    const std::size_t len = places + (dec > 0 ? 1 : 0) + (negative ? 1 : 0); // at most 22
    using IB::detail::Step;
    out = Builder(Step::WordsTag{}, Step::headOf(IB::detail::StepKind::Chars, Step::asciiFlag) | Word64(len) << 8, o0);
    IB::Bytes::storeWord(out.step().bytes + 8, o1);
    IB::Bytes::storeWord(out.step().bytes + 16, o2);
    return true;
}

template <class T>
Builder notFinite(T x) {
    if (std::isnan(x)) return detail::nanText();
    return x < 0 ? detail::negativeInfinityText() : detail::infinityText();
}
// The shortest digits go straight from their buffer into the layout.
template <class T>
Builder formatMachine(FPFormat fmt, std::optional<Int> decs, T x) {
    if (!std::isfinite(x)) [[unlikely]]
        return notFinite(x);
    const bool negative = std::signbit(x);
    if (fmt == FPFormat::Generic && !decs) return shortestGeneric<std::is_same_v<T, Float>>(negative, qz::floatToDecimal(x));
    // A count of decimals that keeps the rounded digits within a word is settled there, without
    // the digit text: the same characters in the same step the layouts make.
    if (decs && *decs <= 16) {
        const qz::FloatDecimal fd = qz::floatToDecimal(x);
        const Int digits = BI::decimalDigitCount(1, fd.f);
        const Int e = fd.f == 0 ? 0 : fd.e + digits; // value = 0.d1d2... * 10^e
        if (fmt == FPFormat::Exponent || (fmt == FPFormat::Generic && (e < 0 || e > 7))) {
            if (fd.f != 0) return roundedExponent(negative, fd, digits, e, std::max<Int>(*decs, 1) + 1);
        } else {
            Builder b;
            if (roundedFixed(negative, fd, std::max<Int>(*decs, 0), b)) return b;
        }
    }
    const qz::FloatDigitBuffer d = qz::floatToDigitBuffer(negative ? -x : x);
    Out o;
    if (negative) o.ch('-');
    layout(o, fmt, decs, DigitText(d.d, d.n), d.exponent);
    return o.done();
}
} // namespace

Builder formatRealFloat(FPFormat fmt, std::optional<Int> decs, Double x) { return formatMachine(fmt, decs, x); }
Builder formatRealFloat(FPFormat fmt, std::optional<Int> decs, Float x) { return formatMachine(fmt, decs, x); }
// The Generic layout of the shortest digits on a path of its own, without the other layouts'
// frame and tests.
Builder realFloat(Double x) {
    if (!std::isfinite(x)) [[unlikely]]
        return notFinite(x);
    return shortestGeneric<false>(std::signbit(x), qz::floatToDecimal(x));
}
Builder realFloat(Float x) {
    if (!std::isfinite(x)) [[unlikely]]
        return notFinite(x);
    return shortestGeneric<true>(std::signbit(x), qz::floatToDecimal(x));
}

} // namespace qz::Data::Text::Lazy::Builder::RealFloat

namespace qz {

using Data::Text::Lazy::Builder::RealFloat::FPFormat;

void ShowInstance<FPFormat>::showsPrec(Int, FPFormat f, String& out) {
    out.append(f == FPFormat::Exponent ? U"Exponent" : f == FPFormat::Fixed ? U"Fixed" : U"Generic");
}

ReadS<FPFormat> ReadInstance<FPFormat>::readsPrec(Int d, std::u32string_view s) {
    auto body = [](Int, std::u32string_view in) {
        ReadS<FPFormat> out;
        auto lexed = lexP(in);
        if (!lexed || lexed->first.kind != Lexeme::Kind::Ident) return out;
        const String& name = lexed->first.text;
        if (name == U"Exponent") out.emplace_back(FPFormat::Exponent, lexed->second);
        else if (name == U"Fixed") out.emplace_back(FPFormat::Fixed, lexed->second);
        else if (name == U"Generic") out.emplace_back(FPFormat::Generic, lexed->second);
        return out;
    };
    return parens(body, d, s);
}

} // namespace qz
