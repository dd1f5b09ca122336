#include "Data/Text/Show.hpp"

#include "Data/Text/Internal/Encoding/Utf8.hpp"
#include "Data/Text/Internal/Scanned.hpp"
#include "Data/Text/Internal/Unsafe/Char.hpp"
#include "qz_text_cbits.h"

#include <cstring>
#include <string_view>

namespace qz::Data::Text::Show {

namespace A = Array;
namespace U = Internal::Encoding::Utf8;

List<Char> unpack(const Text& t) {
    return Internal::Scanned::scanned<Char>([t, i = Int(0)](Internal::Scanned::Batch<Char>& out, std::size_t k) mutable {
        const Word8* p = t.bytes();
        for (std::size_t n = 0; n < k && i < t.length; ++n) {
            const Word8 b = p[i];
            switch (U::utf8LengthByLeader(b)) {
            case 1: out.push(Char(b)); i += 1; break;
            case 2: out.push(U::chr2(b, p[i + 1])); i += 2; break;
            case 3: out.push(U::chr3(b, p[i + 1], p[i + 2])); i += 3; break;
            default: out.push(U::chr4(b, p[i + 1], p[i + 2], p[i + 3])); i += 4; break;
            }
        }
        return i < t.length;
    });
}

String detail::unpackString(const Text& t) {
    String out;
    const Word8* p = t.bytes();
    const Word8* end = p + t.length;
    out.reserve(static_cast<std::size_t>(t.length));
    // The lead byte alone gives a character's length: a text is well-formed by construction.
    while (p < end) {
        Word8 b = p[0];
        switch (U::utf8LengthByLeader(b)) {
        case 1: out.push_back(Char(b)); p += 1; break;
        case 2: out.push_back(U::chr2(b, p[1])); p += 2; break;
        case 3: out.push_back(U::chr3(b, p[1], p[2])); p += 3; break;
        default: out.push_back(U::chr4(b, p[1], p[2], p[3])); p += 4; break;
        }
    }
    return out;
}

void showsPrec(Int, const Text& t, String& out) {
    // Decoded and escaped in one pass, one character ahead (an escape the next character would
    // extend gets "\&"), so no copy of the whole text as a string is made first.
    const Word8* p = t.bytes();
    const Word8* end = p + t.length;
    auto next = [&p]() -> Char {
        Word8 b = p[0];
        switch (U::utf8LengthByLeader(b)) {
        case 1: p += 1; return Char(b);
        case 2: p += 2; return U::chr2(b, p[-1]);
        case 3: p += 3; return U::chr3(b, p[-2], p[-1]);
        default: p += 4; return U::chr4(b, p[-3], p[-2], p[-1]);
        }
    };
    out.reserve(out.size() + static_cast<std::size_t>(t.length) + 2);
    out.push_back(U'"');
    if (p < end) {
        for (Char c = next();;) {
            const bool more = p < end;
            const Char n = more ? next() : 0;
            if (c == U'"') {
                out.append(U"\\\"");
            } else if (c >= U' ' && c < 0x7F && c != U'\\') {
                out.push_back(c);
            } else {
                showLitChar(c, out);
                if (more && ((c > 0x7F && n >= U'0' && n <= U'9') || (c == 0x0E && n == U'H'))) out.append(U"\\&");
            }
            if (!more) break;
            c = n;
        }
    }
    out.push_back(U'"');
}

String show(const Text& t) {
    String out;
    showsPrec(0, t, out);
    return out;
}

void showList(std::span<const Text> ts, String& out) {
    showListWith([](const Text& t, String& o) { showsPrec(0, t, o); }, ts, out);
}

Int addrLen(const char* addr) noexcept { return static_cast<Int>(std::strlen(addr)); }

namespace {
// A literal that breaks its encoding must still never make an ill-formed text: each byte
// that does not start a well-formed sequence then becomes U+FFFD.
Text wellFormed(Text t) {
    if (_qz_text_utf8_run(0, t.bytes(), static_cast<size_t>(t.length)) == 0) return t;
    return Text(t.view());
}
} // namespace

Text unpackCStringAscii(const char* addr) {
    const Int n = addrLen(addr);
    A::MutableByteArray m = A::new_(n);
    A::copyFromPointer(m, 0, addr, n);
    Text t(A::unsafeFreeze(std::move(m)), 0, n);
    if (static_cast<Int>(_qz_text_is_ascii_offset(t.array.data(), 0, static_cast<size_t>(n))) == n) return t;
    return wellFormed(std::move(t));
}

Text unpackCString(const char* addr) {
    const Word8* s = reinterpret_cast<const Word8*>(addr);
    const Int n = addrLen(addr);
    // Two spare bytes: a literal that ends inside a surrogate's three-byte form still gets
    // the whole U+FFFD written within the array.
    A::MutableByteArray m = A::new_(n + 2);
    Word8* d = m.data();
    Int j = 0, k = 0;
    while (j < n) {
        Word8 b = s[j];
        Word8 b1 = s[j + 1]; // the terminating zero for the last byte
        if (b == 0xED && b1 >= 0xA0) {
            d[k] = 0xEF;
            d[k + 1] = 0xBF;
            d[k + 2] = 0xBD;
            k += 3;
            j += 3;
        } else if (b == 0xC0 && b1 == 0x80) {
            d[k++] = 0;
            j += 2;
        } else {
            d[k++] = b;
            j += 1;
        }
    }
    A::shrinkM(m, k);
    return wellFormed(Text(A::unsafeFreeze(std::move(m)), 0, k));
}

Text singleton(Char c) {
    c = Internal::safe(c);
    const Int n = U::utf8Length(c);
    A::MutableByteArray m = A::new_(n);
    Internal::Unsafe::Char::unsafeWrite(m, 0, c);
    return Text(A::unsafeFreeze(std::move(m)), 0, n);
}

namespace detail {
Text fromValidUtf8(const char8_t* p, std::size_t n) {
    if (n == 0) return Internal::empty();
    const Int len = static_cast<Int>(n);
    A::MutableByteArray m = A::new_(len);
    A::copyFromPointer(m, 0, p, len);
    return Text(A::unsafeFreeze(std::move(m)), 0, len);
}
} // namespace detail

} // namespace qz::Data::Text::Show
