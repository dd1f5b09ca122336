/*
 * Copies text in from raw memory and out to owned memory, cuts text at byte offsets, and shows and
 * reads the byte count I8. The pointer readers check the length and then meet in decodeRaw; the
 * NUL-terminated forms measure with strlen first. Cutting makes slices of the same array instead
 * of copying bytes.
 */
#include "Data/Text/Foreign.hpp"

#include "Data/Text/Encoding.hpp"

#include <cstring>

namespace qz::Data::Text::Foreign {

namespace {

void checkLength(const char* fun, Int n) {
    if (n < 0) qz::error(std::string("Data.Text.Foreign.") + fun + ": negative length " + std::to_string(n));
}

Text decodeRaw(const Word8* p, Int n) {
    // strictDecode throws instead of returning, so it can put no replacement character into the
    // result.
    return Internal::Encoding::decodeUtf8With1(Encoding::Error::strictDecode, Encoding::invalidUtf8Msg(), p, n,
                                                 Internal::Encoding::PendingOrder::LastFirst);
}

} // namespace

Text fromPtr(const Word8* p, I8 n) {
    checkLength("fromPtr", n.value);
    return decodeRaw(p, n.value);
}

Text fromPtr0(const char* p) { return fromPtr(reinterpret_cast<const Word8*>(p), I8{Int(std::strlen(p))}); }

Text peekCStringLen(const char* p, Int n) {
    checkLength("peekCStringLen", n);
    return decodeRaw(reinterpret_cast<const Word8*>(p), n);
}

Text peekCString(const char* p) { return peekCStringLen(p, Int(std::strlen(p))); }

std::pair<std::shared_ptr<Word8[]>, I8> asForeignPtr(const Text& t) {
    std::shared_ptr<Word8[]> p(new Word8[static_cast<std::size_t>(t.length) + 1]);
    if (t.length) std::memcpy(p.get(), t.bytes(), static_cast<std::size_t>(t.length));
    return {std::move(p), I8{t.length}};
}

std::pair<Text, Text> splitAtWord8(I8 n8, const Text& t) {
    Int n = n8.value, len = t.length;
    if (n <= 0) return {Internal::empty(), t};
    if (n >= len) return {t, Internal::empty()};
    const Word8* b = t.bytes();
    // Only bytes of the text itself are looked at (k >= 0), whatever they hold.
    auto at = [&](Int k) -> int { return k >= 0 ? b[k] : 0; };
    Int m;
    // The last byte before the cut tells how much of its character is still to come: nothing after
    // ASCII, one to three bytes after a lead byte. After a continuation byte the lead is sought
    // further back: in e2 82 ac with n = 2, x is 82 and y is e2, so m = 3.
    int x = at(n - 1);
    if (x < 0x80) m = n;
    else if (x >= 0xF0) m = n + 3;
    else if (x >= 0xE0) m = n + 2;
    else if (x >= 0xC0) m = n + 1;
    else {
        int y = at(n - 2);
        if (y >= 0xF0) m = n + 2;
        else if (y >= 0xE0) m = n + 1;
        else if (y >= 0xC0 || y < 0x80) m = n;
        else m = at(n - 3) >= 0xF0 ? n + 1 : n;
    }
    // Moving forward can reach the end: n = 1 in a lone three-byte character gives m = 3 = len.
    if (m >= len) return {t, Internal::empty()};
    return {Text(t.array, t.offset, m), Text(t.array, t.offset + m, len - m)};
}

void showsPrec(Int d, I8 x, String& out) {
    if (d > 10) out += U'(';
    out += U"I8 ";
    qz::showsPrec(11, x.value, out);
    if (d > 10) out += U')';
}

ReadS<I8> readsPrec(Int d, std::u32string_view s) {
    return parens(
        [](Int p, std::u32string_view in) {
            ReadS<I8> out;
            // Above precedence 10 the bare form is refused and must stand in parentheses, which
            // matches what showsPrec writes.
            if (p > 10) return out;
            auto rest = expectP(Lexeme::Kind::Ident, U"I8", in);
            if (!rest) return out;
            for (auto& [v, r] : ReadInstance<Int64>::readsPrec(11, *rest)) out.emplace_back(I8{v}, r);
            return out;
        },
        d, s);
}

const Typeable::TyCon& i8ConTyCon() {
    namespace Ty = Typeable;
    static const Ty::TyCon c =
        Ty::mkTyCon(U"text", U"Data.Text.Foreign", U"'I8", 0,
                    Ty::KindRepFun{Ty::KindRepTyConApp{Ty::TyCons::Int(), {}},
                                   Ty::KindRepTyConApp{Ty::typeRepTyCon(Ty::someTypeRep<I8>()), {}}});
    return c;
}

} // namespace qz::Data::Text::Foreign
