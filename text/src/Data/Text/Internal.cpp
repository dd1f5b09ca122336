#include "Data/Text/Internal.hpp"

#include "Data/Text/Internal/Encoding/Utf8.hpp"
#include "Data/Text/Internal/Unsafe/Char.hpp"
#include "qz/Exception.hpp"
#include "qz_text_cbits.h"

#include <cstring>
#include <limits>

namespace qz::Data::Text::Internal {

namespace A = Array;
using Unsafe::Char::unsafeWrite;

const Text& empty() {
    static const Text e(A::empty(), 0, 0);
    return e;
}

Text::Text() : Text(empty()) {}

namespace {

// Length of the well-formed sequence starting at p[0] (1 to 4), or 0 when p[0] does not start
// one within the n bytes available.
Int validSequenceAt(const Word8* p, Int n) {
    Word8 s = _qz_text_utf8_transition[_qz_text_utf8_class[p[0]]];
    if (s == 0) return 1;
    for (Int i = 1; i < n && i < 4; ++i) {
        if (s == 12) return 0;
        s = _qz_text_utf8_transition[Word8(s + _qz_text_utf8_class[p[i]])];
        if (s == 0) return i + 1;
    }
    return 0;
}

Text fromUtf8Lenient(std::string_view s) {
    const Word8* p = reinterpret_cast<const Word8*>(s.data());
    const Int n = static_cast<Int>(s.size());
    if (n == 0) return empty();
    if (_qz_text_utf8_run(0, p, static_cast<size_t>(n)) == 0) {
        A::MutableByteArray m = A::new_(n);
        A::copyFromPointer(m, 0, p, n);
        return Text(A::unsafeFreeze(std::move(m)), 0, n);
    }
    // Every byte that does not start a well-formed sequence becomes U+FFFD (3 bytes).
    Int out = 0;
    for (Int i = 0; i < n;) {
        Int k = validSequenceAt(p + i, n - i);
        out += k ? k : 3;
        i += k ? k : 1;
    }
    A::MutableByteArray m = A::new_(out);
    Word8* d = m.data();
    for (Int i = 0; i < n;) {
        Int k = validSequenceAt(p + i, n - i);
        if (k) {
            std::memcpy(d, p + i, static_cast<size_t>(k));
            d += k;
            i += k;
        } else {
            *d++ = 0xEF;
            *d++ = 0xBF;
            *d++ = 0xBD;
            i += 1;
        }
    }
    return Text(A::unsafeFreeze(std::move(m)), 0, out);
}

} // namespace

Text::Text(std::string_view utf8) : Text(fromUtf8Lenient(utf8)) {}

Text::Text(std::u32string_view chars) : Text(pack(chars)) {}

Text pack(std::u32string_view chars) {
    if (chars.empty()) return empty();
    // The whole string is at hand, so the array is sized exactly once.
    Int n = 0;
    for (Char c : chars) n += Encoding::Utf8::utf8Length(safe(c));
    A::MutableByteArray m = A::new_(n);
    Int w = 0;
    for (Char c : chars) w += unsafeWrite(m, w, safe(c));
    return Text(A::unsafeFreeze(std::move(m)), 0, n);
}

Text pack(const List<Char>& chars) {
    if (chars.null()) return empty();
    // The list is consumed as it is produced: grow by doubling from 64 bytes, shrink once.
    Int cap = 64;
    A::MutableByteArray m = A::new_(cap);
    Int written = 0;
    List<Char> rest = chars;
    for (;;) {
        const auto& cell = rest.uncons();
        if (!cell) break;
        while (written + 4 > cap) {
            cap *= 2;
            m = A::resizeM(std::move(m), cap);
        }
        written += unsafeWrite(m, written, safe(cell->first));
        List<Char> next = cell->second;
        rest = std::move(next);
    }
    A::shrinkM(m, written);
    return Text(A::unsafeFreeze(std::move(m)), 0, written);
}

namespace {
// The error of an operation, carrying the caller's stack: the operation, called at its call site.
[[noreturn]] void raiseFromCaller(const char* message, const char* function, std::source_location where) {
    error(message, CallStack::at(function, where));
}
// "overflow" from one of the checks of the size arithmetic: the caller's stack, with `error`
// called at the failing check on top (each check has its own place).
[[noreturn]] void sizeOverflow(const char* function, std::source_location where,
                               std::source_location check = std::source_location::current()) {
    const int line = static_cast<int>(check.line()), col = static_cast<int>(check.column());
    error("overflow", CallStack::at(function, where)
                          .push("error", SrcLoc{"text", "Data.Text.Internal", "src/Data/Text/Internal.cpp", line, col, line, col}));
}
} // namespace

Text append(const Text& a, const Text& b, std::source_location where) {
    if (a.length == 0) return b;
    if (b.length == 0) return a;
    Int n;
    if (__builtin_add_overflow(a.length, b.length, &n) || n <= 0) raiseFromCaller("Data.Text.append: size overflow", "append", where);
    A::MutableByteArray m = A::new_(n);
    A::copyI(a.length, m, 0, a.array, a.offset);
    A::copyI(b.length, m, a.length, b.array, b.offset);
    return Text(A::unsafeFreeze(std::move(m)), 0, n);
}

namespace {
void appendDecimal(std::u32string& out, Int v) {
    char buf[24];
    int n = 0;
    Word u = v < 0 ? Word(0) - Word(v) : Word(v);
    do {
        buf[n++] = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (v < 0) out.push_back(U'-');
    while (n) out.push_back(Char(buf[--n]));
}
} // namespace

std::u32string showText(const Text& t) {
    std::u32string out = U"Text [";
    const Word8* p = t.bytes();
    for (Int i = 0; i < t.length; ++i) {
        if (i) out.push_back(U',');
        appendDecimal(out, p[i]);
    }
    out += U"] ";
    appendDecimal(out, t.offset);
    out.push_back(U' ');
    appendDecimal(out, t.length);
    return out;
}

namespace {
// The products behind mul64_, mul64 and mul; `function` names the one the caller called, so
// that its frame tops the caller's stack.
Int64 mulNonNegative(Int64 a, Int64 b, const char* function, std::source_location where) {
    // On words, so that the wrap-around of the final sum is defined.
    const Int64 ahi = a >> 32, bhi = b >> 32;
    const Word64 alo = Word64(a) & 0xFFFFFFFFu, blo = Word64(b) & 0xFFFFFFFFu;
    if (ahi > 0 && bhi > 0) sizeOverflow(function, where);
    const Int64 top = Int64(Word64(ahi) * blo + alo * Word64(bhi));
    if (top > 0x7FFFFFFF) sizeOverflow(function, where);
    const Int64 total = Int64((Word64(top) << 32) + alo * blo);
    if (total < 0) sizeOverflow(function, where);
    return total;
}

Int64 mulSigned(Int64 a, Int64 b, const char* function, std::source_location where) {
    constexpr Int64 minInt = std::numeric_limits<Int64>::min();
    // The smallest value has no negation: a product with it overflows unless the other
    // operand is 0 (left to the general path it could wrap to a plausible small result).
    if (a == minInt || b == minInt) {
        if (a == 0 || b == 0) return 0;
        sizeOverflow(function, where);
    }
    if (a >= 0 && b >= 0) return mulNonNegative(a, b, function, where);
    if (a >= 0) return -mulNonNegative(a, -b, function, where);
    if (b >= 0) return -mulNonNegative(-a, b, function, where);
    return mulNonNegative(-a, -b, function, where);
}
} // namespace

Int64 mul64_(Int64 a, Int64 b, std::source_location where) { return mulNonNegative(a, b, "mul64_", where); }
Int64 mul64(Int64 a, Int64 b, std::source_location where) { return mulSigned(a, b, "mul64", where); }
Int mul(Int a, Int b, std::source_location where) { return mulSigned(a, b, "mul", where); }

Int32 mul32(Int32 a, Int32 b, std::source_location where) {
    const Int64 r = Int64(a) * Int64(b);
    if (r < std::numeric_limits<Int32>::min() || r > std::numeric_limits<Int32>::max()) sizeOverflow("mul32", where);
    return static_cast<Int32>(r);
}

} // namespace qz::Data::Text::Internal
