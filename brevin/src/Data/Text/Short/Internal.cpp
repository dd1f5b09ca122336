/*
 * Builds, cuts, compares and converts texts stored as UTF-8 in a short byte string. Text made from
 * characters is sized exactly first and then written into a block of that size, while cuts find a
 * byte offset with the C kernels and copy the part before or after it. Functions that return two
 * parts hand back deferred pieces, copied when demanded. The kernels step by lead bytes without
 * checking them, so a ShortText must hold well-formed UTF-8: fromByteString validates and cons
 * replaces surrogates, for instance, while fromByteStringUnsafe leaves that duty to its caller.
 */
#include "Data/Text/Short/Internal.hpp"

#include "Data/ByteString/Builder/Internal.hpp"
#include "Data/Text/Array.hpp"
#include "System/OsString/Encoding.hpp"
#include "qz/Exception.hpp"
#include "qz/Utf8.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

namespace qz::Data::Text::Short::Internal {

namespace {

namespace Enc = qz::System::OsString::Encoding;

// Errors carry the call site of this module.
[[noreturn]] void raise(const char* message, int line) {
    error(message, CallStack().push("error", SrcLoc{"brevin", "Data.Text.Short.Internal",
                                                    "src/Data/Text/Short/Internal", line, 0, line, 0}));
}

B bytesOf(std::size_t n) noexcept { return B{static_cast<Int>(n)}; }

// Writes c at ofs (a scalar value; with Replace any code point, as putUtf8 takes it); the
// offset after it.
template <bool Replace = false>
B writeChar(MBA m, B ofs, Char c) noexcept {
    Word8* at = m.unMBA + ofs.unB;
    return ofs + B{qz::putUtf8<Replace>(c, at) - at};
}

// Does not replace surrogates, so c must be a scalar value; singleton tests for that first, and
// singleton_ leaves it to its caller.
ShortText encodeOne(Char c) {
    return detail::create(bytesOf(utf8Length(c)), [c](MBA m) { writeChar(m, B{}, c); });
}

} // namespace

const ShortText& replacementText() {
    static const ShortText t = encodeOne(0xFFFD);
    return t;
}

namespace detail {
void foldl1Empty() { raise("foldl1: empty ShortText", 200); }
void foldr1Empty() { raise("foldr1: empty ShortText", 220); }
void dropAroundImpossible() { raise("dropAround: the impossible happened", 260); }

ShortText copyBytes(const Word8* p, std::size_t n) { return n == 0 ? ShortText() : ShortText(ShortByteString(p, n)); }

// i must fall on a sequence boundary, which is not checked here. A cut at or past the end gives
// back t itself, without a copy of the bytes.
ShortText before(const ShortText& t, std::size_t i) {
    if (i >= t.size()) return t;
    return copyBytes(t.data(), i);
}
ShortText after(const ShortText& t, std::size_t i) {
    if (i == 0) return t;
    if (i >= t.size()) return ShortText();
    return copyBytes(t.data() + i, t.size() - i);
}

namespace {
// A deferred piece and what its computation reads, in one allocation; the computation names
// only the block, small enough for the cell to hold without an allocation of its own. The
// source is let go as soon as the copy exists, so a demanded piece keeps only its own bytes
// alive, not the text it was cut from.
struct PieceBlock {
    ShortText src;
    std::size_t ofs, len;
    qz::OnceCell<ShortText> cell;
    PieceBlock(const ShortText& s, std::size_t o, std::size_t l)
        : src(s), ofs(o), len(l), cell(std::function<ShortText()>([this] {
              ShortText piece = copyBytes(src.data() + ofs, len);
              src = ShortText();
              return piece;
          })) {}
    // The computation holds this block's address, so in a copied block it would still read and
    // clear the original.
    PieceBlock(const PieceBlock&) = delete;
    PieceBlock& operator=(const PieceBlock&) = delete;
};
} // namespace

qz::Lazy<ShortText> deferredPiece(const ShortText& t, std::size_t ofs, std::size_t len) {
    auto block = std::make_shared<PieceBlock>(t, ofs, len);
    // Taken before block is moved from: within the call the order of evaluating arguments is not
    // fixed, and block could already be empty.
    qz::OnceCell<ShortText>* cell = &block->cell;
    return qz::Lazy<ShortText>::inBlock(std::move(block), cell);
}

const qz::Lazy<ShortText>& emptyPiece() {
    static const qz::Lazy<ShortText> e = qz::Lazy<ShortText>::ready(ShortText());
    return e;
}

// A cut at either end copies no bytes: one side is t and the other the shared empty piece.
// Otherwise each side holds on to t until it is demanded.
std::pair<qz::Lazy<ShortText>, qz::Lazy<ShortText>> cutAt(const ShortText& t, std::size_t i) {
    const std::size_t n = t.size();
    if (n == 0) return {emptyPiece(), emptyPiece()}; // the input is the shared empty text
    if (i == 0) return {emptyPiece(), qz::Lazy<ShortText>::ready(t)};
    if (i >= n) return {qz::Lazy<ShortText>::ready(t), emptyPiece()};
    return {deferredPiece(t, 0, i), deferredPiece(t, i, n - i)};
}

// Turns a count of code points into a byte offset. A count past the end gives the text's size, so
// the part before the cut is then the whole text.
std::size_t frontCut(Int n, const ShortText& t) noexcept {
    if (n <= 0) return 0;
    return qz_text_short_index_ofs(t.data(), t.size(), static_cast<Word64>(n));
}
// The kernel answers the byte count both when nothing is to be cut off the end and when the
// whole text is; a count of at least the text's length cuts at the start.
std::size_t endCut(Int n, const ShortText& t) noexcept {
    if (n <= 0) return t.size();
    // The kernel numbers code points from the end starting at 0, hence n - 1. For 61 C3 A9, n = 1
    // gives 1 and n = 2 gives 0; n = 3 makes the kernel answer 3, the size, which becomes 0.
    std::size_t ofs = qz_text_short_index_ofs_rev(t.data(), t.size(), static_cast<Word64>(n - 1));
    return ofs < t.size() ? ofs : 0;
}
} // namespace detail

// ---- construction and conversion -----------------------------------------------------------

ShortText singleton(Char c) { return replaceSurrogate(c) != c ? replacementText() : encodeOne(c); }
ShortText singleton_(Char c) { return encodeOne(c); }

ShortText cons(Char c, const ShortText& t) {
    const B n = bytesOf(t.size());
    if (n == B{}) return singleton(c);
    // Replaced before the size is computed, so that the length and the bytes written belong to the
    // same character. Putting U+00E9 before a two-byte text makes 4 bytes, with the old text
    // copied to offset 2.
    c = replaceSurrogate(c);
    return detail::create(n + bytesOf(utf8Length(c)),
                          [&](MBA m) { detail::copyTo(m, writeChar(m, B{}, c), t.data(), n); });
}

ShortText snoc(const ShortText& t, Char c) {
    const B n = bytesOf(t.size());
    if (n == B{}) return singleton(c);
    c = replaceSurrogate(c);
    return detail::create(n + bytesOf(utf8Length(c)), [&](MBA m) {
        detail::copyTo(m, B{}, t.data(), n);
        writeChar(m, n, c);
    });
}

ShortText fromString(std::u32string_view s) {
    if (s.empty()) return ShortText();
    if (s.size() == 1) return singleton(s[0]);
    std::size_t n = 0;
    // This pass measures the replaced character and writeChar<true> writes it replaced; the two
    // must agree, because the block has exactly n bytes.
    for (Char c : s) n += utf8Length(replaceSurrogate(c));
    return detail::create(bytesOf(n), [&](MBA m) {
        B at{};
        for (Char c : s) at = writeChar<true>(m, at, c);
    });
}

namespace {
// Each cell decodes one character when demanded and moves the text on into the next cell's
// computation, so an unread rest keeps the whole text alive, not only its remaining bytes.
qz::List<Char> toStringFrom(ShortText t, std::size_t i) {
    return qz::List<Char>::defer([t = std::move(t), i]() mutable {
        if (i >= t.size()) return qz::List<Char>();
        Word32 c = qz_text_short_ofs_cp(t.data(), i);
        std::size_t next = i + detail::cpLength(c);
        return qz::List<Char>::cons(static_cast<Char>(c), toStringFrom(std::move(t), next));
    });
}
} // namespace

qz::List<Char> toString(const ShortText& t) { return toStringFrom(t, 0); }

String detail::chars(const ShortText& t) {
    String out;
    out.reserve(t.size());
    const Word8* d = t.data();
    for (std::size_t i = 0, n = t.size(); i < n;) {
        Word32 c = qz_text_short_ofs_cp(d, i);
        out.push_back(static_cast<Char>(c));
        i += detail::cpLength(c);
    }
    return out;
}

// Text arrays and short byte strings are blocks of one kind: a text over a whole array and a
// short text share it.
ShortText fromText(const qz::Data::Text::Internal::Text& t) {
    // A text over part of an array is copied, since a short text has no offset and takes in its
    // whole block. An empty one goes the same way and becomes the default empty text.
    if (t.offset == 0 && t.length > 0 && t.length == t.array.size()) return ShortText(ShortByteString::sharing(t.array.block()));
    return detail::copyBytes(t.bytes(), static_cast<std::size_t>(t.length));
}

qz::Data::Text::Internal::Text toText(const ShortText& t) {
    if (t.empty()) return qz::Data::Text::Internal::empty();
    return qz::Data::Text::Internal::Text(qz::Data::Text::Array::ByteArray::sharing(t.bytes().block()), 0, static_cast<Int>(t.size()));
}

bool isValidUtf8(const ShortText& t) noexcept {
    // Short ASCII text, the common key, is valid by a look at each word: the kernel's dispatch
    // and set-up cost more than the whole check below 64 bytes.
    const Word8* p = t.data();
    const std::size_t n = t.size();
    if (n <= 64) {
        std::uint64_t high = 0;
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            high |= w;
        }
        // A tail byte lands in the lowest byte of high, whose top bit the mask also tests. Text
        // with any high bit set goes on to the kernel, which starts again from the first byte.
        for (; i < n; ++i) high |= p[i];
        if ((high & 0x8080808080808080u) == 0) return true;
    }
    return qz_text_short_is_valid_utf8(p, n) == 0;
}

std::optional<ShortText> fromShortByteString(const ShortByteString& b) {
    if (qz_text_short_is_valid_utf8(b.data(), b.size()) != 0) return std::nullopt;
    return ShortText(b);
}

std::optional<ShortText> fromByteString(const ByteString& b) {
    ShortText t(ShortByteString(b.data(), b.size()));
    if (!isValidUtf8(t)) return std::nullopt;
    return t;
}

// Nothing is checked here. The caller must know that the bytes are well-formed, as the decoding
// kernels read as many bytes as a lead byte announces.
ShortText fromByteStringUnsafe(const ByteString& b) { return ShortText(ShortByteString(b.data(), b.size())); }

ByteString toByteString(const ShortText& t) { return ByteString(t.data(), t.size()); }

qz::Data::ByteString::Builder::Builder toBuilder(const ShortText& t) {
    return qz::Data::ByteString::Builder::Internal::shortByteString(t.bytes());
}

namespace {
// The handle layer's encodings over the byte codecs of the OS-string layer. ASCII is Latin-1
// restricted to its lower half, checked here.
Enc::TextEncoding byteCodec(const qz::System::IO::TextEncoding& enc) {
    using C = qz::System::IO::TextEncoding::Codec;
    switch (enc.codec()) {
    case C::Utf8: return Enc::utf8();
    case C::Utf8Roundtrip: return Enc::mkUTF8(Enc::CodingFailureMode::RoundtripFailure);
    case C::Latin1:
    case C::Ascii: break;
    }
    // Reached for Latin1 and Ascii alike, so both users of this function test the ASCII range
    // themselves before calling it.
    return Enc::latin1();
}
bool isAsciiCodec(const qz::System::IO::TextEncoding& enc) {
    return enc.codec() == qz::System::IO::TextEncoding::Codec::Ascii;
}
[[noreturn]] void cannotEncode(Char c) {
    throw Enc::EncodingException("cannot encode character '\\" + std::to_string(static_cast<Word32>(c)) + "'",
                                 std::nullopt);
}
} // namespace

// Characters out of range for the two one-byte encodings are refused before the codec runs; a
// failure of the codec itself comes back as the left side and is thrown.
ShortByteString encodeStringShort(const qz::System::IO::TextEncoding& enc, std::u32string_view s) {
    if (isAsciiCodec(enc))
        for (Char c : s)
            if (c > 0x7F) cannotEncode(c);
    if (enc.codec() == qz::System::IO::TextEncoding::Codec::Latin1)
        for (Char c : s)
            if (c > 0xFF) cannotEncode(c);
    auto r = Enc::encodeWithPosix(byteCodec(enc), s);
    if (r.isLeft()) throw r.left();
    return r.right().getPosixString;
}

String decodeStringShort_(const qz::System::IO::TextEncoding& enc, const ShortByteString& b) {
    if (isAsciiCodec(enc))
        for (Word8 w : b)
            if (w > 0x7F) throw Enc::EncodingException("invalid byte sequence", w);
    auto r = Enc::decodeWithPosix(byteCodec(enc), Enc::PosixString{b});
    if (r.isLeft()) throw r.left();
    return std::move(r.right());
}

ShortText fromLitAsciiAddr(const char* a) {
    const std::size_t n = std::strlen(a);
    if (n == 0) return ShortText();
    const auto* p = reinterpret_cast<const Word8*>(a);
    // The leading ASCII run is as long as the literal just when all its bytes are ASCII.
    // qz_text_short_is_ascii would not do here, because it accepts a single byte without looking
    // at it.
    if (qz_text_short_ascii_length(p, n) != n) raise("fromLitAsciiAddr#: invalid literal", 470);
    return ShortText(ShortByteString(p, n));
}

ShortText fromLitMUtf8Addr(const char* a) {
    const auto* p = reinterpret_cast<const Word8*>(a);
    // The sign chooses the path: a positive r is the length of a literal that can be taken as it
    // stands, a negative one gives the size of the translated block. Validation has to follow
    // translation, since C0 80 is itself not valid UTF-8.
    const Int64 r = qz_text_short_mutf8_strlen(p);
    if (r == 0) return ShortText();
    ShortText t = r > 0 ? ShortText(ShortByteString(p, static_cast<std::size_t>(r)))
                        : ShortText(ShortByteString::create(static_cast<std::size_t>(-r),
                                                            [p](Word8* d) { qz_text_short_mutf8_trans(p, d); }));
    if (!isValidUtf8(t)) raise("fromLitMUtf8Addr#: invalid literal", 480);
    return t;
}

// ---- queries ------------------------------------------------------------------------------------

std::optional<Char> indexMaybe(const ShortText& t, Int i) noexcept {
    if (i < 0) return std::nullopt;
    Int64 c = qz_text_short_index_cp(t.data(), t.size(), static_cast<Word64>(i));
    // The kernel's -1 becomes the largest Word64, so this one comparison also turns an index past
    // the end into no result.
    if (static_cast<Word64>(c) >= 0x110000) return std::nullopt;
    return static_cast<Char>(c);
}

std::optional<Char> indexEndMaybe(const ShortText& t, Int i) noexcept {
    if (i < 0) return std::nullopt;
    Int64 c = qz_text_short_index_cp_rev(t.data(), t.size(), static_cast<Word64>(i));
    if (static_cast<Word64>(c) >= 0x110000) return std::nullopt;
    return static_cast<Char>(c);
}

// The character is decoded at once but the rest is only deferred, so a caller that wants just the
// character copies no text.
std::optional<std::pair<Char, qz::Lazy<ShortText>>> uncons(const ShortText& t) {
    const std::size_t n = t.size();
    if (n == 0) return std::nullopt;
    Word32 c = qz_text_short_ofs_cp(t.data(), 0);
    std::size_t d = detail::cpLength(c);
    return std::pair{static_cast<Char>(c), d == n ? detail::emptyPiece() : detail::deferredPiece(t, d, n - d)};
}

std::optional<std::pair<qz::Lazy<ShortText>, Char>> unsnoc(const ShortText& t) {
    const std::size_t n = t.size();
    if (n == 0) return std::nullopt;
    Word32 c = qz_text_short_ofs_cp_rev(t.data(), n);
    std::size_t d = detail::cpLength(c);
    return std::pair{d == n ? detail::emptyPiece() : detail::deferredPiece(t, 0, n - d), static_cast<Char>(c)};
}

std::pair<qz::Lazy<ShortText>, qz::Lazy<ShortText>> splitAt(Int n, const ShortText& t) {
    return detail::cutAt(t, detail::frontCut(n, t));
}

std::pair<qz::Lazy<ShortText>, qz::Lazy<ShortText>> splitAtEnd(Int n, const ShortText& t) {
    return detail::cutAt(t, detail::endCut(n, t));
}

bool isSuffixOf(const ShortText& a, const ShortText& b) noexcept {
    // Comes first so that the subtraction below cannot wrap. Comparing bytes is enough: a starts
    // with a lead byte, so a match also begins on a sequence boundary in b.
    if (a.size() > b.size()) return false;
    if (a.empty() || a.sameArray(b)) return true;
    return std::memcmp(a.data(), b.data() + (b.size() - a.size()), a.size()) == 0;
}

std::optional<ShortText> stripPrefix(const ShortText& p, const ShortText& t) {
    if (!isPrefixOf(p, t)) return std::nullopt;
    if (p.empty()) return t;
    if (p.size() == t.size()) return ShortText();
    return detail::copyBytes(t.data() + p.size(), t.size() - p.size());
}

std::optional<ShortText> stripSuffix(const ShortText& s, const ShortText& t) {
    if (!isSuffixOf(s, t)) return std::nullopt;
    if (s.size() == t.size()) return ShortText();
    if (s.empty()) return t;
    return detail::copyBytes(t.data(), t.size() - s.size());
}

// ofs and len count bytes, not characters, and both ends must fall on sequence boundaries, which
// is not checked.
ShortText slice(const ShortText& t, Int ofs, Int len) {
    if (ofs < 0) raise("invalid offset", 150);
    if (len < 0) raise("invalid length", 151);
    const std::size_t n = t.size();
    if (static_cast<std::size_t>(ofs) >= n || len == 0) return ShortText();
    // Uses n - ofs because ofs + len could overflow. With n = 5, ofs = 3 and len = 10, l is 2.
    std::size_t l = std::min(static_cast<std::size_t>(len), n - static_cast<std::size_t>(ofs));
    if (ofs == 0 && l == n) return t;
    return detail::copyBytes(t.data() + ofs, l);
}

// ---- transformations ------------------------------------------------------------------------------

ShortText reverse(const ShortText& t) {
    const std::size_t n = t.size();
    if (n == 0 || qz_text_short_length(t.data(), n) == 1) return t;
    // Sequences are laid down from the back, each with its own bytes in order: for 61 C3 A9, 61
    // goes to offset 2 and C3 A9 to offset 0.
    return detail::create(bytesOf(n), [&](MBA out) {
        const Word8* d = t.data();
        for (std::size_t i = 0; i < n;) {
            std::size_t len = detail::cpLength(qz_text_short_ofs_cp(d, i));
            detail::copyTo(out, bytesOf(n - i - len), d + i, bytesOf(len));
            i += len;
        }
    });
}

ShortText intersperse(Char c, const ShortText& t) {
    const std::size_t n = t.size();
    if (n == 0) return ShortText();
    const std::size_t k = qz_text_short_length(t.data(), n);
    if (k == 1) return t;
    c = replaceSurrogate(c);
    Word8 sep[4];
    const std::size_t dl = static_cast<std::size_t>(qz::putUtf8(c, sep) - sep);
    std::size_t total;
    // There is one separator fewer than code points: three one-byte characters with a two-byte
    // separator need 2 * 2 + 3 = 7 bytes. k is at least 2 here, so k - 1 cannot wrap.
    if (__builtin_mul_overflow(k - 1, dl, &total) || __builtin_add_overflow(total, n, &total))
        raise("intersperse: size overflow", 300);
    return detail::create(bytesOf(total), [&](MBA out) {
        const Word8* d = t.data();
        B w{};
        for (std::size_t i = 0; i < n;) {
            const B len = bytesOf(detail::cpLength(qz_text_short_ofs_cp(d, i)));
            if (i != 0) {
                detail::copyTo(out, w, sep, bytesOf(dl));
                w = w + bytesOf(dl);
            }
            detail::copyTo(out, w, d + i, len);
            w = w + len;
            i += static_cast<std::size_t>(len.unB);
        }
    });
}

ShortText intercalate(const ShortText& s, std::span<const ShortText> ts) {
    if (ts.empty()) return ShortText();
    if (ts.size() == 1) return ts[0];
    if (s.empty()) return concat(ts);
    std::vector<ShortByteString> parts;
    // A separator stands between each two neighbours, so three texts give five parts.
    parts.reserve(ts.size() * 2 - 1);
    for (std::size_t i = 0; i < ts.size(); ++i) {
        if (i) parts.push_back(s.bytes());
        parts.push_back(ts[i].bytes());
    }
    return ShortText(qz::Data::ByteString::Short::concat(parts));
}

ShortText replicate(Int n, const ShortText& t) {
    if (n <= 0 || t.empty()) return ShortText();
    std::size_t total;
    // The product serves only as a check. n is positive here, so the cast keeps its value, and the
    // second test holds the size within the signed 64-bit range.
    if (__builtin_mul_overflow(static_cast<std::size_t>(n), t.size(), &total) ||
        total > static_cast<std::size_t>(INT64_MAX))
        raise("replicate: size overflow", 340);
    return ShortText(qz::Data::ByteString::Short::replicate(n, t.bytes()));
}

// Joining whole texts cannot split a sequence, so the result needs no validation.
ShortText append(const ShortText& a, const ShortText& b) {
    return ShortText(qz::Data::ByteString::Short::append(a.bytes(), b.bytes()));
}

ShortText concat(std::span<const ShortText> ts) {
    std::vector<ShortByteString> parts;
    parts.reserve(ts.size());
    for (const ShortText& t : ts) parts.push_back(t.bytes());
    return ShortText(qz::Data::ByteString::Short::concat(parts));
}

ShortText sconcat(const ShortText& first, std::span<const ShortText> rest) {
    std::vector<ShortByteString> parts;
    parts.reserve(rest.size() + 1);
    parts.push_back(first.bytes());
    for (const ShortText& t : rest) parts.push_back(t.bytes());
    return ShortText(qz::Data::ByteString::Short::concat(parts));
}

// Unlike in replicate, a negative count is an error here and not an empty text.
ShortText stimesInt(Int n, const ShortText& t) {
    if (n < 0) errorWithoutStackTrace("stimes: positive multiplier expected");
    return ShortText(qz::Data::ByteString::Short::replicate(n, t.bytes()));
}

// A negative count too large for the small form is passed on as -1, since stimesInt raises the
// same error for any negative value. A positive one that large can be met only by the empty text.
ShortText stimes(const qz::Orvik::Num::Integer::Integer& n, const ShortText& t) {
    if (n.isIS()) return stimesInt(n.smallInt(), t);
    if (n.isIN()) return stimesInt(-1, t);
    if (t.empty()) return ShortText();
    error("Data.ByteString.Short.replicate: size overflow");
}

// ---- rendering and reading ----------------------------------------------------------------------

void showsPrec(Int, const ShortText& t, String& out) { qz::ShowInstance<String>::showsPrec(0, detail::chars(t), out); }

String show(const ShortText& t) {
    String out;
    showsPrec(0, t, out);
    return out;
}

// Parses a String and encodes it, keeping each parse with its remaining input. A failure to encode
// is thrown by encodeStringShort and does not merely drop that parse.
ReadS<ShortText> readsPrec(Int d, std::u32string_view s) {
    ReadS<ShortText> out;
    for (auto& [str, rest] : qz::ReadInstance<String>::readsPrec(d, s))
        out.emplace_back(ShortText(encodeStringShort(*qz::System::IO::utf8(), str)), rest);
    return out;
}

} // namespace qz::Data::Text::Short::Internal
