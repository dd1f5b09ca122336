#include "Data/ByteString/Builder/Scientific.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace qz::Data::ByteString::Builder::Scientific {

namespace {

using Internal::BufferRange;
using Internal::BuildSignal;
using Internal::BuildStep;

constexpr std::size_t none = static_cast<std::size_t>(-1);

// A rendered value and where its fixed-size writes sit. Every other byte is a write of its
// own, so a buffer may end before any of them. From `pair` on, a first digit and its point go
// in together; from `bounded` to the end, the exponent number (after its 'e' when the 'e' is
// part of the write) goes in at once and asks for `bound` free bytes, the room of the longest
// exponent, whatever its own length.
struct Marks {
    std::size_t pair = none;
    std::size_t bounded = none;
    std::size_t bound = 0;
};
struct PiecesView {
    const char* text;
    std::size_t len;
    Marks m;
};
// What a write that did not fit resumes from.
struct Pieces {
    std::string text;
    Marks m;
    PiecesView view() const noexcept { return {text.data(), text.size(), m}; }
};

BuildSignal writeFrom(const PiecesView& v, std::shared_ptr<const Pieces> owner, std::size_t i, const BuildStep& k,
                      BufferRange r);

// The rest of the pieces, from i on, in a buffer to come.
BuildSignal suspend(const PiecesView& v, std::shared_ptr<const Pieces> owner, std::size_t i, const BuildStep& k,
                    std::size_t need, Word8* op) {
    if (!owner) owner = std::make_shared<const Pieces>(Pieces{std::string(v.text, v.len), v.m});
    return Internal::bufferFull(static_cast<Int>(need), op,
                                [owner, i, k](BufferRange r) { return writeFrom(owner->view(), owner, i, k, r); });
}

BuildSignal writeFrom(const PiecesView& v, std::shared_ptr<const Pieces> owner, std::size_t i, const BuildStep& k,
                      BufferRange r) {
    Word8* op = r.op;
    Word8* const ope = r.ope;
    while (i < v.len) {
        const std::size_t room = static_cast<std::size_t>(ope - op);
        if (i == v.m.bounded) {
            if (room < v.m.bound) return suspend(v, std::move(owner), i, k, v.m.bound, op);
            std::memcpy(op, v.text + i, v.len - i);
            op += v.len - i;
            break;
        }
        if (i == v.m.pair) {
            if (room < 2) return suspend(v, std::move(owner), i, k, 2, op);
            std::memcpy(op, v.text + i, 2);
            op += 2;
            i += 2;
            continue;
        }
        // Single characters up to the next fixed-size write: as many as fit.
        std::size_t stop = v.len;
        if (v.m.pair > i) stop = std::min(stop, v.m.pair);
        if (v.m.bounded > i) stop = std::min(stop, v.m.bounded);
        const std::size_t n = std::min(room, stop - i);
        if (n == 0) return suspend(v, std::move(owner), i, k, 1, op);
        std::memcpy(op, v.text + i, n);
        op += n;
        i += n;
    }
    return k(BufferRange{op, ope});
}

// The number of decimal digits of v > 0: from its bit length, which gives the count or one
// more.
Int digitCount(Word v) noexcept {
    static constexpr Word pow10[20] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL,
                                       100000000ULL, 1000000000ULL, 10000000000ULL, 100000000000ULL, 1000000000000ULL,
                                       10000000000000ULL, 100000000000000ULL, 1000000000000000ULL,
                                       10000000000000000ULL, 100000000000000000ULL, 1000000000000000000ULL,
                                       10000000000000000000ULL};
    const unsigned t = static_cast<unsigned>(64 - __builtin_clzll(v)) * 1233u >> 12; // about log10 2^bits
    return static_cast<Int>(t) + (v >= pow10[t] ? 1 : 0);
}

// The decimal-digit pair of a one-word coefficient c != 0 times 10^x: the digits as the number
// they spell (|c| without its trailing zeros) and e.
struct WordDigits {
    Word digits;
    Int e;
};
WordDigits wordDigits(Int c, Int x) noexcept {
    Word mag = c < 0 ? 0 - static_cast<Word>(c) : static_cast<Word>(c);
    Int zeros = 0;
    while (mag % 10 == 0) {
        mag /= 10;
        ++zeros;
    }
    return {mag, x + zeros + digitCount(mag)};
}

// The exponent form of the value with these digits (as the number they spell) and exponent
// number at p: its length, and its marks in m. At most 42 bytes, and the exponent write's room ends within them.
constexpr std::size_t longestExponentForm = 42;
std::size_t renderExponent(char* p, bool negative, Word digits, Int exponent, Marks& m) {
    char* const start = p;
    char ds[20] = {};
    const std::size_t n = static_cast<std::size_t>(std::to_chars(ds, ds + sizeof ds, digits).ptr - ds);
    if (negative) *p++ = '-';
    if (n == 1) {
        *p++ = ds[0];
        std::memcpy(p, ".0e", 3);
        p += 3;
        m.bounded = static_cast<std::size_t>(p - start);
        m.bound = 20;
    } else {
        m.pair = static_cast<std::size_t>(p - start);
        *p++ = ds[0];
        *p++ = '.';
        std::memcpy(p, ds + 1, n - 1);
        p += n - 1;
        m.bounded = static_cast<std::size_t>(p - start);
        m.bound = 21;
        *p++ = 'e';
    }
    p = std::to_chars(p, p + 20, exponent).ptr;
    return static_cast<std::size_t>(p - start);
}

// The fixed form of w, -32 <= e <= 40, at p (at most 62 bytes): its length.
std::size_t renderFixed(char* p, bool negative, const WordDigits& w) {
    char* const start = p;
    char ds[20] = {};
    const std::size_t n = static_cast<std::size_t>(std::to_chars(ds, ds + sizeof ds, w.digits).ptr - ds);
    if (negative) *p++ = '-';
    if (w.e <= 0) {
        *p++ = '0';
        *p++ = '.';
        std::memset(p, '0', static_cast<std::size_t>(-w.e));
        p += -w.e;
        std::memcpy(p, ds, n);
        p += n;
    } else if (n <= static_cast<std::size_t>(w.e)) {
        std::memcpy(p, ds, n);
        p += n;
        std::memset(p, '0', static_cast<std::size_t>(w.e) - n);
        p += static_cast<std::size_t>(w.e) - n;
        *p++ = '.';
        *p++ = '0';
    } else {
        const std::size_t i = static_cast<std::size_t>(w.e);
        std::memcpy(p, ds, i);
        p += i;
        *p++ = '.';
        std::memcpy(p, ds + i, n - i);
        p += n - i;
    }
    return static_cast<std::size_t>(p - start);
}

// The exponent form of a one-word coefficient: the builder holds its digits and its exponent
// number in two words (the sign in the exponent's lowest bit), with no block of its own beside
// the step, and a buffer with room for the longest such text takes the characters in place.
Internal::Builder exponentOfWord(bool negative, const WordDigits& w) {
    const Word digits = w.digits;
    const Int signedExponent = (w.e - 1) * 2 + (negative ? 1 : 0);
    return Internal::Builder::builder([digits, signedExponent](const BuildStep& k, BufferRange r) -> BuildSignal {
        Marks m;
        const bool neg = signedExponent & 1;
        const Int exponent = signedExponent >> 1;
        if (static_cast<std::size_t>(r.ope - r.op) >= longestExponentForm) {
            const std::size_t n = renderExponent(reinterpret_cast<char*>(r.op), neg, digits, exponent, m);
            return k(BufferRange{r.op + n, r.ope});
        }
        char buf[longestExponentForm];
        const std::size_t n = renderExponent(buf, neg, digits, exponent, m);
        return writeFrom(PiecesView{buf, n, m}, nullptr, 0, k, r);
    });
}

// The marks of a text of formatScientific: only the exponent forms of non-zero values have
// any. Without decimals, a one-digit value is that digit, ".0e" and the exponent alone (the
// other digits never end in a zero, so ".0e" tells it); otherwise the first digit goes with its
// point and the 'e' with the exponent.
Marks marksOf(std::string_view s, bool withDecimals) {
    Marks m;
    const std::size_t e = s.find('e');
    if (e == std::string_view::npos) return m; // fixed form
    const std::size_t d = s[0] == '-' ? 1 : 0;
    if (s[d] == '0') return m; // zero: literals and zeros only
    if (!withDecimals && s.compare(d + 1, 3, ".0e") == 0) {
        m.bounded = d + 4;
        m.bound = 20;
        return m;
    }
    m.pair = d;
    m.bounded = e;
    m.bound = 21;
    return m;
}

} // namespace

Internal::Builder formatScientificBuilder(FPFormat fmt, std::optional<Int> decs,
                                          const Data::Scientific::Scientific& x) {
    // A one-word coefficient without decimals, the common case, is laid out here. Its exponent
    // number, shifted left by one, must fit a machine integer.
    constexpr Int limit = Int(1) << 61;
    const auto& c = x.coefficient;
    if (!decs && c.isIS() && c.smallInt() != 0 && x.base10Exponent <= limit && x.base10Exponent >= -limit) {
        const Int v = c.smallInt();
        const WordDigits w = wordDigits(v, x.base10Exponent);
        if (fmt == FPFormat::Generic) fmt = (w.e < 0 || w.e > 7) ? FPFormat::Exponent : FPFormat::Fixed;
        if (fmt == FPFormat::Exponent) return exponentOfWord(v < 0, w);
        if (w.e >= -32 && w.e <= 40) {
            char buf[64];
            const std::size_t n = renderFixed(buf, v < 0, w);
            return Internal::Builder::literal(reinterpret_cast<const Word8*>(buf), n);
        }
    }
    // One buffer per thread, whose room outlives the call: a number's text costs no allocation.
    thread_local std::string s;
    s.clear();
    Data::Scientific::detail::formatInto(
        s, fmt, decs, x, "Data.ByteString.Builder.Scientific.formatScientificBuilder/doFmt/Exponent: []");
    const Marks m = marksOf(s, decs.has_value());
    Internal::Builder b;
    if (m.bounded == none) {
        // Characters, literals and runs of zeros, each byte of which may end a buffer.
        b = Internal::Builder::literal(reinterpret_cast<const Word8*>(s.data()), s.size());
    } else {
        auto ps = std::make_shared<const Pieces>(Pieces{s, m});
        b = Internal::Builder::builder(
            [ps](const BuildStep& k, BufferRange r) { return writeFrom(ps->view(), ps, 0, k, r); });
    }
    if (s.capacity() > 4096) std::string().swap(s); // a huge fixed-form text is not kept
    return b;
}

Internal::Builder scientificBuilder(const Data::Scientific::Scientific& x) {
    return formatScientificBuilder(FPFormat::Generic, std::nullopt, x);
}

} // namespace qz::Data::ByteString::Builder::Scientific
