#include "Folvane/Internal.hpp"

#include "Data/Text.hpp"
#include "Data/Text/Array.hpp"
#include "qz/Exception.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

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

void destroyLater(void* p, void (*del)(void*)) noexcept {
    if (pendingFrees) {
        pendingFrees->emplace_back(p, del);
        return;
    }
    std::vector<std::pair<void*, void (*)(void*)>> queue;
    pendingFrees = &queue;
    del(p);
    while (!queue.empty()) {
        auto [q, d] = queue.back();
        queue.pop_back();
        d(q);
    }
    pendingFrees = nullptr;
}

void overflowError() { error("overflow"); }

Int textLength(const StrictText& t) noexcept {
    // Characters are the bytes that do not continue a sequence.
    const Word8* b = t.bytes();
    Int n = 0;
    for (Int i = 0; i < t.len; ++i) n += (b[i] & 0xC0) != 0x80;
    return n;
}

Char firstChar(const StrictText& t) noexcept {
    const Word8* b = t.bytes();
    Word8 c = b[0];
    if (c < 0x80) return c;
    if (c < 0xE0) return (Char(c & 0x1F) << 6) | (b[1] & 0x3F);
    if (c < 0xF0) return (Char(c & 0x0F) << 12) | (Char(b[1] & 0x3F) << 6) | (b[2] & 0x3F);
    return (Char(c & 0x07) << 18) | (Char(b[1] & 0x3F) << 12) | (Char(b[2] & 0x3F) << 6) | (b[3] & 0x3F);
}

bool isSingleChar(const StrictText& t) noexcept {
    Word8 c = t.bytes()[0];
    Int w = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    return w == t.len;
}

std::vector<StrictText> splitLines(const StrictText& t) {
    std::vector<StrictText> out;
    const Word8* b = t.bytes();
    Int start = 0;
    for (;;) {
        const void* hit = std::memchr(b + start, '\n', static_cast<std::size_t>(t.len - start));
        Int end = hit ? static_cast<const Word8*>(hit) - b : t.len;
        out.push_back(TI::text(t.arr, t.off + start, end - start));
        if (!hit) return out;
        start = end + 1;
    }
}

StrictText packString(std::u32string_view s) { return TI::pack(s); }

StrictText replicateChar(Int k, Char c) {
    Char sc = TI::safe(c);
    Int w = sc < 0x80 ? 1 : sc < 0x800 ? 2 : sc < 0x10000 ? 3 : 4;
    TI::mul64(k, w); // the byte size must fit: "overflow" otherwise
    return T::replicateChar(k, sc);
}

StrictText replicateText(Int k, const StrictText& t) { return T::replicate(k, t); }

void appendDecoded(const StrictText& t, String& out) {
    const Word8* b = t.bytes();
    const Word8* e = b + t.len;
    while (b < e) {
        Word8 c = *b;
        if (c < 0x80) {
            out.push_back(c);
            ++b;
        } else if (c < 0xE0) {
            out.push_back((Char(c & 0x1F) << 6) | (b[1] & 0x3F));
            b += 2;
        } else if (c < 0xF0) {
            out.push_back((Char(c & 0x0F) << 12) | (Char(b[1] & 0x3F) << 6) | (b[2] & 0x3F));
            b += 3;
        } else {
            out.push_back((Char(c & 0x07) << 18) | (Char(b[1] & 0x3F) << 12) | (Char(b[2] & 0x3F) << 6) | (b[3] & 0x3F));
            b += 4;
        }
    }
}

bool allSpaces(const StrictText& t) noexcept {
    const Word8* b = t.bytes();
    for (Int i = 0; i < t.len; ++i)
        if (b[i] != ' ') return false;
    return true;
}

StrictText stripTrailingSpaces(const StrictText& t) noexcept {
    Int n = t.len;
    while (n > 0 && t.bytes()[n - 1] == ' ') --n;
    return TI::text(t.arr, t.off, n);
}

} // namespace detail

StrictText textSpaces(Int n) {
    if (n <= 0) return TI::empty();
    auto m = TA::newFilled(n, ' ');
    return StrictText(TA::unsafeFreeze(std::move(m)), 0, n);
}

namespace {
// The floor of p as a machine integer, saturating at both ends; NaN gives the most negative
// value (so the ribbon clamps to 0).
Int floorSaturated(Double p) noexcept {
    if (std::isnan(p)) return INT64_MIN;
    if (p >= 9223372036854775808.0) return INT64_MAX;
    if (p < -9223372036854775808.0) return INT64_MIN;
    Int t = static_cast<Int>(p);
    if (static_cast<Double>(t) > p) --t;
    return t;
}
} // namespace

Int ribbonWidth(Int lineLength, Double ribbonFraction) noexcept {
    Double p = static_cast<Double>(lineLength) * ribbonFraction;
    return std::max<Int>(0, std::min(lineLength, floorSaturated(p)));
}

Int remainingWidth(Int lineLength, Double ribbonFraction, Int lineIndent, Int currentColumn) noexcept {
    Int ribbon = ribbonWidth(lineLength, ribbonFraction);
    Int inLine = detail::wsub(lineLength, currentColumn);
    Int inRibbon = detail::wsub(detail::wadd(lineIndent, ribbon), currentColumn);
    return std::min(inLine, inRibbon);
}

Ordering compare(const PageWidth& a, const PageWidth& b) noexcept {
    if (a.con != b.con) return a.con < b.con ? LT : GT;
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
    ShowInstance<PageWidth>::showsPrec(0, o.layoutPageWidth, out);
    out.push_back(U'}');
    if (d >= 11) out.push_back(U')');
}

} // namespace qz

namespace qz::Folvane::Internal::detail {

TextWriter::TextWriter(Word bytes) {
    if (bytes > static_cast<Word>(INT64_MAX)) error("Data.Text.append: size overflow");
    size_ = static_cast<Int>(bytes);
    if (size_ == 0) return;
    m_ = TA::new_(size_);
    at_ = m_.data();
}

void TextWriter::put(const StrictText& t) noexcept { put(t.bytes(), static_cast<Word>(t.len)); }

void TextWriter::put(const Word8* b, Word n) noexcept {
    if (n == 0) return;
    std::memcpy(at_, b, n);
    at_ += n;
}

void TextWriter::put(Char c0) noexcept {
    Char c = TI::safe(c0);
    if (c < 0x80) {
        *at_++ = static_cast<Word8>(c);
    } else if (c < 0x800) {
        *at_++ = static_cast<Word8>(0xC0 | (c >> 6));
        *at_++ = static_cast<Word8>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *at_++ = static_cast<Word8>(0xE0 | (c >> 12));
        *at_++ = static_cast<Word8>(0x80 | ((c >> 6) & 0x3F));
        *at_++ = static_cast<Word8>(0x80 | (c & 0x3F));
    } else {
        *at_++ = static_cast<Word8>(0xF0 | (c >> 18));
        *at_++ = static_cast<Word8>(0x80 | ((c >> 12) & 0x3F));
        *at_++ = static_cast<Word8>(0x80 | ((c >> 6) & 0x3F));
        *at_++ = static_cast<Word8>(0x80 | (c & 0x3F));
    }
}

StrictText TextWriter::finish() {
    if (size_ == 0) return TI::empty();
    return StrictText(TA::unsafeFreeze(std::move(m_)), 0, size_);
}

} // namespace qz::Folvane::Internal::detail

namespace qz::Folvane::Internal::detail {

StrictText decimalText(Int v) {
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
