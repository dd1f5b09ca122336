/*
 * Supplies the non-template support for documents and rendering: measuring, slicing and decoding
 * UTF-8 texts, buffering output, making indentation, computing widths, and comparing and showing
 * options. Rendered text gathers as UTF-8 together with a count of its characters, and
 * TextSink::flush decodes it into the output String, so code that appends to that String directly
 * has to flush first to keep the order. Indentation of up to 1024 columns is cut from one shared
 * array. A TextWriter is told its exact byte size, filled, and then finished once.
 */
#include "Folvane/Internal.hpp"

#include "Data/Text.hpp"
#include "Data/Text/Array.hpp"
#include "qz/Exception.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include <sys/mman.h>

namespace qz::Folvane::Internal {

namespace T = qz::Data::Text;
namespace TI = qz::Data::Text::Internal;
namespace TA = qz::Data::Text::Array;

namespace detail {

namespace {
// Initial-exec: read at every node freed, so without a call to find the thread's block (the
// few bytes fit the static room the loader keeps even for libraries opened later).
[[gnu::tls_model("initial-exec")]] thread_local std::vector<std::pair<void*, void (*)(void*)>>* pendingFrees = nullptr;
}

// Frees nodes without recursion. The outermost call on a thread owns the queue; when a del
// releases further nodes, their calls find pendingFrees set and only enqueue. A chain of 100000
// nodes is thus freed one after another at a constant call depth instead of exhausting the stack.
void destroyLater(void* p, void (*del)(void*)) noexcept {
    if (pendingFrees) {
        pendingFrees->emplace_back(p, del);
        return;
    }
    std::vector<std::pair<void*, void (*)(void*)>> queue;
    pendingFrees = &queue;
    del(p);
    while (!queue.empty()) {
        // The entry is copied and popped before d runs, because d may append to the queue and move
        // its storage.
        auto [q, d] = queue.back();
        queue.pop_back();
        d(q);
    }
    // Cleared before queue goes out of scope, or the next call on this thread would append to a
    // dead vector.
    pendingFrees = nullptr;
}

void overflowError() { error("overflow"); }

// The result is in characters, while t.length is in bytes: the bytes 61 C3 A9 have length 3 and
// give 2.
Int textLength(const StrictText& t) noexcept {
    // Characters are the bytes that do not continue a sequence.
    const Word8* b = t.bytes();
    Int n = 0;
    for (Int i = 0; i < t.length; ++i) n += (b[i] & 0xC0) != 0x80;
    return n;
}

// Needs a non-empty, well-formed text, since the lead byte alone decides how many bytes are read.
// For E2 82 AC the parts are 2 << 12, 2 << 6 and 2C, which make U+20AC.
Char firstChar(const StrictText& t) noexcept {
    const Word8* b = t.bytes();
    Word8 c = b[0];
    if (c < 0x80) return c;
    if (c < 0xE0) return (Char(c & 0x1F) << 6) | (b[1] & 0x3F);
    if (c < 0xF0) return (Char(c & 0x0F) << 12) | (Char(b[1] & 0x3F) << 6) | (b[2] & 0x3F);
    return (Char(c & 0x07) << 18) | (Char(b[1] & 0x3F) << 12) | (Char(b[2] & 0x3F) << 6) | (b[3] & 0x3F);
}

// Compares the width announced by the lead byte with the byte length, without decoding. The text
// must not be empty, as its first byte is read before the length is looked at.
bool isSingleChar(const StrictText& t) noexcept {
    Word8 c = t.bytes()[0];
    Int w = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    return w == t.length;
}

// Returns a byte index counted from the start of t, not from from, or t.length when no newline
// follows. A byte search is enough because 0A never occurs inside a multi-byte UTF-8 sequence.
Int lineEnd(const StrictText& t, Int from) noexcept {
    const Word8* b = t.bytes();
    const void* hit = std::memchr(b + from, '\n', static_cast<std::size_t>(t.length - from));
    return hit ? static_cast<const Word8*>(hit) - b : t.length;
}

// Shares t's array rather than copying. from and to are byte positions and must fall on character
// boundaries.
StrictText slice(const StrictText& t, Int from, Int to) { return TI::text(t.array, t.offset + from, to - from); }

StrictText packString(std::u32string_view s) { return TI::pack(s); }

StrictText replicateChar(Int k, Char c) {
    Char sc = TI::safe(c);
    // The width is taken from sc, the character that is really written, not from c.
    Int w = sc < 0x80 ? 1 : sc < 0x800 ? 2 : sc < 0x10000 ? 3 : 4;
    TI::mul64(k, w); // the byte size must fit: "overflow" otherwise
    return T::replicateChar(k, sc);
}

StrictText replicateText(Int k, const StrictText& t) { return T::replicate(k, t); }

// Returns the position after the last character written. There are no bounds checks: e must not
// cut a character in two, and out needs room for one Char per input byte, the most that can
// result.
Char* decodeUtf8(const Word8* b, const Word8* e, Char* out) noexcept {
    while (b < e) {
        Word8 c = *b;
        if (c < 0x80) {
            *out++ = c;
            ++b;
        } else if (c < 0xE0) {
            *out++ = (Char(c & 0x1F) << 6) | (b[1] & 0x3F);
            b += 2;
        } else if (c < 0xF0) {
            *out++ = (Char(c & 0x0F) << 12) | (Char(b[1] & 0x3F) << 6) | (b[2] & 0x3F);
            b += 3;
        } else {
            *out++ = (Char(c & 0x07) << 18) | (Char(b[1] & 0x3F) << 12) | (Char(b[2] & 0x3F) << 6) | (b[3] & 0x3F);
            b += 4;
        }
    }
    return out;
}

void appendDecoded(const StrictText& t, String& out) {
    std::size_t old = out.size();
    // Grown by the byte count, an upper bound on the characters, then cut to what was decoded:
    // three bytes 61 C3 A9 add three places and keep two.
    out.resize(old + static_cast<std::size_t>(t.length));
    Char* end = decodeUtf8(t.bytes(), t.bytes() + t.length, out.data() + old);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

void Utf8Buffer::grow(std::size_t more) {
    // Keeps n_ + more from wrapping around. Capacity then at least doubles, so many small appends
    // cost linear time overall.
    if (more > std::numeric_limits<std::size_t>::max() / 2 - n_) throw std::length_error("folvane: output too long");
    std::size_t cap = std::max(2 * cap_, n_ + more);
    // Past the first block, realloc moves large buffers by remapping their pages, not copying.
    void* q = p_ == inline_ ? std::malloc(cap) : std::realloc(p_, cap);
    // The members are still unchanged here, and a failed realloc leaves the old block valid, so
    // the buffer keeps its contents when this throws.
    if (!q) throw std::bad_alloc();
    if (p_ == inline_) std::memcpy(q, inline_, n_);
    p_ = static_cast<Word8*>(q);
    cap_ = cap;
}

// Writes the indentation straight to the output instead of through the byte buffer. The flush must
// come between, or the spaces would precede the newline and everything buffered before it.
void TextSink::lineLong(std::size_t k) {
    put(U'\n');
    flush();
    s_.append(k, U' ');
}

void TextSink::putWide(Char c) {
    if (c > 0x10FFFF) { // no UTF-8 form: written as it stands, after what came before
        flush();
        s_.push_back(c);
        return;
    }
    buf_.putUtf8(c);
    // One per character whatever its width in bytes; flush reserves output space by this count.
    ++chars_;
}

// A large output about to be written in full: large pages make its first touch one fault per
// 2 MiB instead of one per 4 KiB (the kernel may ignore the advice).
static void adviseLarge(void* p, std::size_t len) noexcept {
    constexpr std::uintptr_t huge = std::uintptr_t(2) << 20;
    if (len < 4 * huge) return;
    // The start is rounded up and the end down, so the advice covers only whole 2 MiB pages inside
    // the range. For 10 MiB starting at address 3 MiB that is 4 MiB to 12 MiB.
    std::uintptr_t b = (reinterpret_cast<std::uintptr_t>(p) + huge - 1) & ~(huge - 1);
    std::uintptr_t e = (reinterpret_cast<std::uintptr_t>(p) + len) & ~(huge - 1);
    if (e > b) ::madvise(reinterpret_cast<void*>(b), e - b, MADV_HUGEPAGE);
}

void TextSink::flush() {
    if (buf_.size() == 0) return;
    std::size_t before = s_.capacity();
    s_.reserve(s_.size() + chars_);
    // Only when the storage was newly allocated, and only for the part not yet written; the pages
    // before it were touched when the old contents were copied.
    if (s_.capacity() != before) adviseLarge(s_.data() + s_.size(), (s_.capacity() - s_.size()) * sizeof(Char));
    // Decoded a piece at a time into a small buffer that stays in the cache; a piece never
    // ends inside a character.
    constexpr std::size_t piece = 1024;
    Char buf[piece];
    const Word8* b = buf_.data();
    const Word8* e = b + buf_.size();
    while (b < e) {
        // If the cut falls on a continuation byte, the loop below steps back to the lead byte. A
        // three-byte character starting at offset 1023 moves m from 1024 to 1023 and opens the
        // next piece. Pieces are far longer than a character, so each pass advances.
        const Word8* m = e - b > static_cast<std::ptrdiff_t>(piece) ? b + piece : e;
        while (m < e && (*m & 0xC0) == 0x80) --m;
        Char* o = buf;
        const Word8* q = b;
        // Eight bytes at a time while none has its high bit set, that is, while all are ASCII. The
        // first other group ends this loop and decodeUtf8 takes the rest of the piece; the next
        // piece tries again.
        for (; m - q >= 8; q += 8, o += 8) {
            std::uint64_t w;
            std::memcpy(&w, q, 8);
            if (w & 0x8080808080808080ULL) break;
            for (int j = 0; j < 8; ++j) o[j] = q[j];
        }
        o = decodeUtf8(q, m, o);
        s_.append(buf, static_cast<std::size_t>(o - buf));
        b = m;
    }
    buf_.clear();
    chars_ = 0;
}

bool allSpaces(const StrictText& t) noexcept {
    const Word8* b = t.bytes();
    for (Int i = 0; i < t.length; ++i)
        if (b[i] != ' ') return false;
    return true;
}

// Only the length changes and the array is shared. A text of nothing but spaces comes out with
// length 0.
StrictText stripTrailingSpaces(const StrictText& t) noexcept {
    Int n = t.length;
    while (n > 0 && t.bytes()[n - 1] == ' ') --n;
    return TI::text(t.array, t.offset, n);
}

} // namespace detail

StrictText textSpaces(Int n) {
    if (n <= 0) return TI::empty();
    auto m = TA::newFilled(n, ' ');
    return StrictText(TA::unsafeFreeze(std::move(m)), 0, n);
}

namespace {
constexpr Int sharedSpaces = 1024;
// A newline, then sharedSpaces spaces.
const StrictText& newlineThenSpaces() {
    // A function-local static is built once, on first use, even with several threads calling. The
    // slices handed out below share its array.
    static const StrictText s = [] {
        auto m = TA::newFilled(sharedSpaces + 1, ' ');
        m.data()[0] = '\n';
        return StrictText(TA::unsafeFreeze(std::move(m)), 0, sharedSpaces + 1);
    }();
    return s;
}
} // namespace

StrictText indentSpaces(Int n) {
    if (n <= 0) return TI::empty();
    if (n > sharedSpaces) return textSpaces(n);
    const StrictText& s = newlineThenSpaces();
    // Starts one byte in, past the newline. The largest request, 1024, covers bytes 1 to 1024 and
    // ends exactly at the end of the array.
    return StrictText(s.array, s.offset + 1, n);
}

StrictText newlineSpaces(Int n) {
    const StrictText& s = newlineThenSpaces();
    // A zero or negative indentation still yields the newline itself.
    if (n <= 0) return StrictText(s.array, s.offset, 1);
    if (n > sharedSpaces) {
        auto m = TA::newFilled(n + 1, ' ');
        m.data()[0] = '\n';
        return StrictText(TA::unsafeFreeze(std::move(m)), 0, n + 1);
    }
    return StrictText(s.array, s.offset, n + 1);
}

namespace {
// The floor of p as a machine integer. NaN and anything outside the Int range (infinities
// included, at either end) give the most negative value, as the machine's truncating
// conversion does, so the ribbon clamps to 0.
Int floorOrMin(Double p) noexcept {
    // Written as a negated range test so that NaN, for which both comparisons are false, is caught
    // too. The upper bound is strict because 2^63 does not fit in an Int, and converting an
    // out-of-range double is undefined behaviour.
    if (!(p >= -9223372036854775808.0 && p < 9223372036854775808.0)) return INT64_MIN;
    Int t = static_cast<Int>(p);
    // The conversion truncates towards zero, which is too high for negative fractions: -2.5
    // becomes -2 and is lowered to -3.
    if (static_cast<Double>(t) > p) --t;
    return t;
}
} // namespace

Int ribbonWidth(Int lineLength, Double ribbonFraction) noexcept {
    Double p = static_cast<Double>(lineLength) * ribbonFraction;
    return std::max<Int>(0, std::min(lineLength, floorOrMin(p)));
}

// The smaller of what the line and the ribbon leave; negative once the column is past either. With
// length 80, fraction 0.5, indentation 10 and column 20, the line leaves 60 and the ribbon 10 + 40
// - 20 = 30, so the result is 30.
Int remainingWidth(Int lineLength, Double ribbonFraction, Int lineIndent, Int currentColumn) noexcept {
    Int ribbon = ribbonWidth(lineLength, ribbonFraction);
    Int inLine = detail::wsub(lineLength, currentColumn);
    Int inRibbon = detail::wsub(detail::wadd(lineIndent, ribbon), currentColumn);
    return std::min(inLine, inRibbon);
}

Ordering compare(const PageWidth& a, const PageWidth& b) noexcept {
    if (a.con != b.con) return a.con < b.con ? LT : GT;
    // Two unbounded widths are equal whatever their other members hold, so this comes before those
    // are compared.
    if (a.con == PageWidth::Con::Unbounded) return EQ;
    if (a.lineLength != b.lineLength) return a.lineLength < b.lineLength ? LT : GT;
    // compare on doubles: LT, EQ, else GT (NaN included).
    if (a.ribbonFraction < b.ribbonFraction) return LT;
    if (a.ribbonFraction == b.ribbonFraction) return EQ;
    return GT;
}
Ordering compare(const LayoutOptions& a, const LayoutOptions& b) noexcept { return compare(a.layoutPageWidth, b.layoutPageWidth); }

} // namespace qz::Folvane::Internal

namespace qz {

using namespace qz::Folvane::Internal;

void ShowInstance<FusionDepth>::showsPrec(Int, FusionDepth d, String& out) {
    out.append(d == FusionDepth::Shallow ? U"Shallow" : U"Deep");
}

// Parentheses appear from precedence 11 on, where the value is itself an argument; Unbounded is a
// single word and never needs them.
void ShowInstance<PageWidth>::showsPrec(Int d, const PageWidth& p, String& out) {
    if (p.isUnbounded()) {
        out.append(U"Unbounded");
        return;
    }
    if (d >= 11) out.push_back(U'(');
    out.append(U"AvailablePerLine ");
    qz::showsPrec(11, p.lineLength, out);
    out.push_back(U' ');
    qz::showsPrec(11, p.ribbonFraction, out);
    if (d >= 11) out.push_back(U')');
}

void ShowInstance<LayoutOptions>::showsPrec(Int d, const LayoutOptions& o, String& out) {
    if (d >= 11) out.push_back(U'(');
    out.append(U"LayoutOptions {layoutPageWidth = ");
    // Shown at precedence 0 because the braces already delimit the field, giving LayoutOptions
    // {layoutPageWidth = Unbounded}.
    ShowInstance<PageWidth>::showsPrec(0, o.layoutPageWidth, out);
    out.push_back(U'}');
    if (d >= 11) out.push_back(U')');
}

} // namespace qz

namespace qz::Folvane::Internal::detail {

// bytes must be exactly what the put calls will write: they do not check for room, and finish
// returns a text of this full size. For 0 nothing is allocated and finish returns the empty text.
TextWriter::TextWriter(Word bytes) {
    // Tested while still unsigned, as a larger value would not fit the Int size.
    if (bytes > static_cast<Word>(INT64_MAX)) error("Data.Text.append: size overflow");
    size_ = static_cast<Int>(bytes);
    if (size_ == 0) return;
    m_ = TA::new_(size_);
    at_ = m_.data();
}

void TextWriter::put(const StrictText& t) noexcept { put(t.bytes(), static_cast<Word>(t.length)); }

void TextWriter::putLong(const Word8* b, Word n) noexcept {
    std::memcpy(at_, b, n);
    at_ += n;
}

// May write a different character than c, so the size given at construction has to count the width
// of TI::safe(c).
void TextWriter::put(Char c) noexcept { at_ = qz::putUtf8(TI::safe(c), at_); }

// Moves the array out, so it is called once, after the last put.
StrictText TextWriter::finish() {
    if (size_ == 0) return TI::empty();
    return StrictText(TA::unsafeFreeze(std::move(m_)), 0, size_);
}

} // namespace qz::Folvane::Internal::detail

namespace qz::Folvane::Internal::detail {

StrictText decimalText(Int v) {
    // The longest values, -9223372036854775808 here and 18446744073709551615 in the Word version,
    // take 20 characters, so to_chars cannot run out of room and its error code needs no test.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return StrictText(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}
StrictText decimalText(Word v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return StrictText(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

} // namespace qz::Folvane::Internal::detail
