// Searching, replacing, splitting, trimming, cutting by counts and padding strict text.
// Every piece that only cuts is a slice of its input, the input itself or the shared empty
// text; only replace, the reversing breakOnEnd, intersperse and the padding build arrays.
#include "Data/Text.hpp"

#include "Data/Char.hpp"
#include "Data/Text/Internal/CharSteps.hpp"
#include "Data/Text/Internal/Scanned.hpp"
#include "Data/Text/Internal/Search.hpp"
#include "Data/Text/Internal/WordScan.hpp"
#include "qz/Exception.hpp"
#include "qz_text_cbits.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <source_location>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qz::Data::Text {

// The character type, not the classification namespace Data::Char.
using Char = qz::Char;

namespace {

namespace CS = Internal::CharSteps;
namespace Scanned = Internal::Scanned;
using Internal::text;

SrcLoc substringsLoc(std::source_location w = std::source_location::current()) {
    const int line = static_cast<int>(w.line()), col = static_cast<int>(w.column());
    return SrcLoc{"text", "Data.Text", "src/Data/Text/Substrings.cpp", line, col, line, col};
}

// "Data.Text.<fun>: empty input", raised for the caller whose chain is cs; the frame of this
// report and the frame of `error` are pushed unless the chain is frozen.
[[noreturn]] void emptyInput(const std::string& fun, const CallStack& cs,
                             std::source_location site = std::source_location::current()) {
    error("Data.Text." + fun + ": empty input", cs.push("emptyError", substringsLoc(site)).push("error", substringsLoc()));
}

// "overflow", as the checked size arithmetic of Data.Text.Internal reports it.
[[noreturn]] void sizeOverflow(std::source_location site = std::source_location::current()) {
    SrcLoc loc = substringsLoc(site);
    loc.srcLocModule = "Data.Text.Internal";
    error("overflow", CallStack().push("error", loc));
}

Int checkedMul(Int a, Int b) {
    Int r;
    if (__builtin_mul_overflow(a, b, &r)) sizeOverflow();
    return r;
}

Text sliceFrom(const Text& t, Int i) { return text(t.array, t.offset + i, t.length - i); }
Text sliceTo(const Text& t, Int i) { return text(t.array, t.offset, i); }

// The measure of n characters (n >= 0): their byte length when t holds n characters, else
// minus its character count.
Int measure(Int n, const Text& t) noexcept {
    if (t.length == 0) return 0;
    return _qz_text_measure_off(t.array.data(), static_cast<std::size_t>(t.offset), static_cast<std::size_t>(t.length),
                                static_cast<std::size_t>(n));
}

Int charCount(const Text& t) noexcept { return t.length == 0 ? 0 : -measure(INT64_MAX, t); }

// A new text of the characters of t in reverse order.
Text reversed(const Text& t) {
    if (t.length == 0) return empty();
    Array::MutableByteArray m = Array::new_(t.length);
    _qz_text_reverse(m.data(), t.array.data(), static_cast<std::size_t>(t.offset), static_cast<std::size_t>(t.length));
    return Text(Array::unsafeFreeze(std::move(m)), 0, t.length);
}

// Calls found(k) for the non-overlapping occurrences of a needle (at least one byte) in a
// haystack, leftmost first, with k the byte offset from the haystack's first byte, until
// found returns false. The shared search kernel hands over the offsets in batches: everything
// stays in locals, as a resumable object returning each offset costs more per occurrence than
// the search between them.
template <class Found>
void eachOccurrence(const Text& needle, const Text& haystack, Found&& found) {
    const Word8* h = haystack.bytes();
    const Int len = haystack.length;
    if (len < needle.length) return;
    namespace S = Internal::Search::detail;
    const S::Needle nd(needle);
    const S::FindKernels& kernel = S::findChosen();
    // Batches grow from one offset, so that a caller wanting only the first few does not pay
    // for a search far past them.
    constexpr std::size_t most = 64;
    Int at[most];
    Int from = 0;
    for (std::size_t batch = 1;; batch = std::min(2 * batch, most)) {
        const std::size_t got = kernel.findAll(nd, h, len, from, at, batch);
        for (std::size_t i = 0; i < got; ++i)
            if (!found(at[i])) return;
        if (got < batch) return;
    }
}

// The offset of the first occurrence.
std::optional<Int> firstOccurrence(const Text& needle, const Text& haystack) {
    std::optional<Int> at;
    eachOccurrence(needle, haystack, [&](Int k) {
        at = k;
        return false;
    });
    return at;
}

// Gives the shared array of t k more holders, for k slices then made with adoptRetained.
void retainSlices(const Text& t, std::size_t k) noexcept {
    constexpr std::size_t most = std::size_t(1) << 30; // the count is 32 bits wide
    for (; k > most; k -= most) t.array.retainMany(static_cast<Word32>(most));
    if (k) t.array.retainMany(static_cast<Word32>(k));
}

// Slices of one text pushed onto a batch of list elements, counted on the shared array once
// per batch rather than once per slice. A slice of length 0 is the shared empty text.
class Slices {
public:
    Slices(const Text& t, Scanned::Batch<Text>& out) noexcept : t_(t), out_(out) {}
    Slices(const Slices&) = delete;
    Slices& operator=(const Slices&) = delete;

    // The slice of len bytes at byte offset start of the text; at most as many as the batch
    // holds, then flush.
    void add(Int start, Int len) noexcept { at_[n_++] = Cut{start, len}; }
    std::size_t size() const noexcept { return n_; }
    // Pushes the slices added so far.
    void flush() noexcept {
        std::size_t shared = 0;
        for (std::size_t i = 0; i < n_; ++i) shared += at_[i].len != 0;
        // No allocation from here on: every count taken is handed to a slice.
        retainSlices(t_, shared);
        for (std::size_t i = 0; i < n_; ++i) {
            if (at_[i].len == 0)
                out_.push(empty());
            else
                out_.push(t_.array.adoptRetained(), t_.offset + at_[i].start, at_[i].len);
        }
        n_ = 0;
    }

private:
    static constexpr std::size_t kBatch = 128;
    struct Cut {
        Int start, len;
    };
    const Text& t_;
    Scanned::Batch<Text>& out_;
    std::size_t n_ = 0;
    Cut at_[kBatch];
};

// The occurrences of a needle (at least one byte) in a haystack, leftmost first, a batch at
// a time: the search resumes where the batch before stopped.
class Occurrences {
public:
    Occurrences(const Text& needle, const Text& haystack) : nd_(needle), len_(haystack.length) {
        if (len_ < needle.length) from_ = len_ + 1;
    }
    // Up to k (at most 128) offsets into at; fewer only when none are left.
    std::size_t next(const Text& haystack, Int* at, std::size_t k) noexcept {
        if (from_ > len_) return 0;
        namespace S = Internal::Search::detail;
        const std::size_t got = S::findChosen().findAll(nd_, haystack.bytes(), len_, from_, at, k);
        if (got < k) from_ = len_ + 1;
        return got;
    }

private:
    Internal::Search::detail::Needle nd_;
    Int len_;
    Int from_ = 0;
};

} // namespace

// ---- Substring search ----

Int count(const Text& needle, const Text& haystack, CallStack cs) {
    if (needle.length <= 0) emptyInput("count", cs);
    // Byte matches of a whole UTF-8 sequence start on character boundaries, so the byte
    // search counts a one-character needle as decoding would.
    if (haystack.length < needle.length) return 0;
    const Internal::Search::detail::Needle nd(needle);
    Int from = 0;
    return static_cast<Int>(Internal::Search::detail::findChosen().count(nd, haystack.bytes(), haystack.length, from));
}

bool isInfixOf(const Text& needle, const Text& haystack) {
    if (needle.length <= 0) return true;
    return firstOccurrence(needle, haystack).has_value();
}

std::pair<Text, Text> breakOn(const Text& needle, const Text& haystack, CallStack cs) {
    if (needle.length <= 0) emptyInput("breakOn", cs);
    const std::optional<Int> k = firstOccurrence(needle, haystack);
    if (!k) return {haystack, empty()};
    return {sliceTo(haystack, *k), sliceFrom(haystack, *k)};
}

std::pair<Text, Text> breakOnEnd(const Text& needle, const Text& haystack, CallStack cs) {
    if (needle.length <= 0) emptyInput("breakOn", cs.push("breakOn", substringsLoc()));
    // The first match in the reversed texts is the match whose end lies furthest right.
    const Text rh = reversed(haystack), rn = reversed(needle);
    const std::optional<Int> k = firstOccurrence(rn, rh);
    if (!k) return {empty(), reversed(rh)};
    return {reversed(sliceFrom(rh, *k)), reversed(sliceTo(rh, *k))};
}

List<std::pair<Text, Text>> breakOnAll(const Text& needle, const Text& haystack, CallStack cs) {
    if (needle.length <= 0) emptyInput("breakOnAll", cs);
    using P = std::pair<Text, Text>;
    return Scanned::scanned<P>([occ = Occurrences(needle, haystack), haystack](Scanned::Batch<P>& out,
                                                                              std::size_t k) mutable {
        Int at[128];
        const std::size_t got = occ.next(haystack, at, k);
        for (std::size_t i = 0; i < got; ++i) out.push(sliceTo(haystack, at[i]), sliceFrom(haystack, at[i]));
        return got == k;
    });
}

// ---- Replacing and splitting on a substring ----

Text replace(const Text& needle, const Text& replacement, const Text& haystack, CallStack cs) {
    const Int n = needle.length, r = replacement.length, h = haystack.length;
    if (n <= 0) emptyInput("replace", cs);
    const Word8* src = haystack.bytes();
    const Word8* rep = replacement.bytes();
    if (r <= n) {
        // The result is never longer than the haystack: it is written as the matches are
        // found, into an array of the haystack's size that is cut down at the end.
        Array::MutableByteArray m;
        Word8* d = nullptr;
        Int o = 0;
        eachOccurrence(needle, haystack, [&](Int i) {
            if (!d) {
                m = Array::new_(h);
                d = m.data();
            }
            std::memcpy(d, src + o, static_cast<std::size_t>(i - o));
            d += i - o;
            std::memcpy(d, rep, static_cast<std::size_t>(r));
            d += r;
            o = i + n;
            return true;
        });
        if (!d) return h == 0 ? empty() : haystack;
        std::memcpy(d, src + o, static_cast<std::size_t>(h - o));
        const Int total = (d - m.data()) + (h - o);
        if (total == 0) return empty();
        Array::shrinkM(m, total);
        return Text(Array::unsafeFreeze(std::move(m)), 0, total);
    }
    // A longer replacement: the offsets first, to size the result exactly.
    std::vector<Int> at;
    eachOccurrence(needle, haystack, [&](Int k) {
        at.push_back(k);
        return true;
    });
    const Int k = static_cast<Int>(at.size());
    Int total;
    if (__builtin_sub_overflow(h, Internal::mul(n - r, k), &total)) sizeOverflow();
    if (total == 0) return empty();
    if (k == 0) return haystack;
    Array::MutableByteArray m = Array::new_(total);
    Word8* d = m.data();
    Int o = 0;
    for (const Int i : at) {
        std::memcpy(d, src + o, static_cast<std::size_t>(i - o));
        d += i - o;
        std::memcpy(d, rep, static_cast<std::size_t>(r));
        d += r;
        o = i + n;
    }
    std::memcpy(d, src + o, static_cast<std::size_t>(h - o));
    return Text(Array::unsafeFreeze(std::move(m)), 0, total);
}

List<Text> splitOn(const Text& needle, const Text& haystack, CallStack cs) {
    if (needle.length < 1) emptyInput("splitOn", cs);
    // start is the byte offset of the next piece.
    return Scanned::scanned<Text>([occ = Occurrences(needle, haystack), haystack, n = needle.length,
                                   start = Int(0)](Scanned::Batch<Text>& out, std::size_t k) mutable {
        Slices cut(haystack, out);
        // One occurrence fewer than the batch holds, to leave room for the last piece.
        const std::size_t want = k > 1 ? k - 1 : 1;
        Int at[128];
        const std::size_t got = occ.next(haystack, at, want);
        for (std::size_t i = 0; i < got; ++i) {
            cut.add(start, at[i] - start);
            start = at[i] + n;
        }
        const bool more = got == want;
        if (!more) cut.add(start, haystack.length - start);
        cut.flush();
        return more;
    });
}

// ---- Splitting and grouping by character ----

namespace {

// A caller's predicate or relation and the text it walks, shared by the cells of one list.
template <class F>
struct Walk {
    F f;
    Text t;
};

// The pieces of the text from byte i on, one per demand: the predicate meets a character
// only when the piece it may end is demanded.
List<Text> strictFieldsFrom(std::shared_ptr<const Walk<std::function<bool(Char)>>> w, Int i) {
    return List<Text>::defer([w = std::move(w), i]() mutable -> List<Text> {
        const Text& t = w->t;
        const Word8* b = t.bytes();
        for (Int j = i; j < t.length;) {
            Int n;
            const Char c = CS::decodeFwd(b + j, n);
            if (w->f(c)) {
                Text piece = text(t.array, t.offset + i, j - i);
                return List<Text>::cons(std::move(piece), strictFieldsFrom(std::move(w), j + n));
            }
            j += n;
        }
        return List<Text>::cons(text(t.array, t.offset + i, t.length - i), List<Text>());
    });
}

// The groups of the text from byte i on, one per demand.
List<Text> strictGroupsFrom(std::shared_ptr<const Walk<std::function<bool(Char, Char)>>> w, Int i) {
    if (i >= w->t.length) return List<Text>();
    return List<Text>::defer([w = std::move(w), i]() mutable -> List<Text> {
        const Text& t = w->t;
        const Word8* b = t.bytes();
        Int g;
        const Char c0 = CS::decodeFwd(b + i, g);
        Int j = i + g;
        while (j < t.length) {
            Int n;
            const Char c = CS::decodeFwd(b + j, n);
            if (!w->f(c0, c)) break;
            j += n;
        }
        Text piece(t.array, t.offset + i, j - i);
        return List<Text>::cons(std::move(piece), strictGroupsFrom(std::move(w), j));
    });
}

} // namespace

List<Text> split(const std::function<bool(Char)>& p, const Text& t) {
    if (t.length <= 0) return List<Text>::cons(empty(), List<Text>());
    return strictFieldsFrom(std::make_shared<const Walk<std::function<bool(Char)>>>(p, t), 0);
}

List<Text> lines(const Text& t) {
    return Scanned::scanned<Text>([t, pos = Int(0)](Scanned::Batch<Text>& out, std::size_t k) mutable {
        Slices cut(t, out);
        const Word8* b = t.bytes();
        while (pos < t.length && cut.size() < k) {
            const void* nl = std::memchr(b + pos, '\n', static_cast<std::size_t>(t.length - pos));
            if (!nl) {
                cut.add(pos, t.length - pos);
                pos = t.length;
                break;
            }
            const Int at = static_cast<const Word8*>(nl) - b;
            cut.add(pos, at - pos);
            pos = at + 1;
        }
        cut.flush();
        return pos < t.length;
    });
}

using WordScan::asciiSpace;
using WordScan::eachWord;
using WordScan::spaceWidth;

List<Text> words(const Text& t) {
    // Each batch ends with its k-th word and the next resumes the scan at that word's end,
    // which is white space or the end of the text: that batch may find no word at all.
    return Scanned::scanned<Text>([t, pos = Int(0)](Scanned::Batch<Text>& out, std::size_t k) mutable {
        Slices cut(t, out);
        Int next = t.length;
        eachWord(t.bytes() + pos, t.length - pos, [&](Int s, Int e) {
            cut.add(pos + s, e - s);
            if (cut.size() < k) return true;
            next = pos + e;
            return false;
        });
        cut.flush();
        pos = next;
        return pos < t.length;
    });
}

List<Text> groupBy(const std::function<bool(Char, Char)>& r, const Text& t) {
    return strictGroupsFrom(std::make_shared<const Walk<std::function<bool(Char, Char)>>>(r, t), 0);
}

List<Text> group(const Text& t) {
    // Runs of one repeated character are runs of one repeated byte sequence.
    return Scanned::scanned<Text>([t, i = Int(0)](Scanned::Batch<Text>& out, std::size_t k) mutable {
        const Word8* b = t.bytes();
        for (std::size_t n = 0; i < t.length && n < k; ++n) {
            const Int g = CS::widthOfLead(b[i]);
            Int j = i + g;
            while (j + g <= t.length && std::memcmp(b + j, b + i, static_cast<std::size_t>(g)) == 0) j += g;
            out.push(t.array, t.offset + i, j - i);
            i = j;
        }
        return i < t.length;
    });
}

// ---- Prefix and suffix lists ----

namespace {

// The prefixes of t longer than i bytes, shortest first.
List<Text> strictPrefixesAfter(Text t) {
    return Scanned::scanned<Text>([t, i = Int(0)](Scanned::Batch<Text>& out, std::size_t k) mutable {
        const Word8* b = t.bytes();
        for (std::size_t n = 0; i < t.length && n < k; ++n) {
            i += CS::widthOfLead(b[i]);
            out.push(t.array, t.offset, i);
        }
        return i < t.length;
    });
}

} // namespace

List<Text> inits(const Text& t) { return List<Text>::cons(empty(), strictPrefixesAfter(t)); }

std::pair<Text, List<Text>> initsNE(const Text& t) { return {empty(), strictPrefixesAfter(t)}; }

namespace {

// The suffixes of t from byte i on, longest first, the shared empty text last; i > 0.
List<Text> strictSuffixesFrom(Text t, Int i) {
    return Scanned::scanned<Text>([t, i](Scanned::Batch<Text>& out, std::size_t k) mutable {
        const Word8* b = t.bytes();
        for (std::size_t n = 0; n < k; ++n) {
            if (i >= t.length) {
                out.push(empty());
                return false;
            }
            out.push(t.array, t.offset + i, t.length - i);
            i += CS::widthOfLead(b[i]);
        }
        return true;
    });
}

} // namespace

List<Text> tails(const Text& t) {
    auto [first, rest] = tailsNE(t);
    return List<Text>::cons(std::move(first), std::move(rest));
}

std::pair<Text, List<Text>> tailsNE(const Text& t) {
    if (t.length <= 0) return {empty(), List<Text>()};
    return {t, strictSuffixesFrom(t, CS::widthOfLead(t.bytes()[0]))};
}

std::optional<std::tuple<Text, Text, Text>> commonPrefixes(const Text& a, const Text& b) {
    if (a.length == 0 || b.length == 0) return std::nullopt;
    const Word8* pa = a.bytes();
    const Word8* pb = b.bytes();
    Int s = 0;
    for (Int i = 0;; ++i) {
        if (i == a.length) return std::tuple<Text, Text, Text>(a, empty(), sliceFrom(b, i));
        if (i == b.length) return std::tuple<Text, Text, Text>(b, sliceFrom(a, i), empty());
        const Word8 x = pa[i], y = pb[i];
        const bool continuation = (x & 0xC0) == 0x80;
        if (x == y) {
            if (!continuation) s = i;
            continue;
        }
        const Int cut = continuation ? s : i;
        if (cut == 0) return std::nullopt;
        return std::tuple<Text, Text, Text>(sliceTo(a, cut), sliceFrom(a, cut), sliceFrom(b, cut));
    }
}

// ---- Trimming by predicate and affix ----

namespace {

// Bytes of the longest prefix whose characters satisfy p.
template <class P>
Int forwardRun(const P& p, const Word8* b, Int len) {
    Int i = 0;
    while (i < len) {
        Int w;
        if (!p(CS::decodeFwd(b + i, w))) break;
        i += w;
    }
    return i;
}

// Bytes before the longest suffix whose characters satisfy p.
template <class P>
Int backwardRun(const P& p, const Word8* b, Int len) {
    Int l = len;
    while (l > 0) {
        Int w;
        if (!p(CS::decodeBack(b + l - 1, w))) break;
        l -= w;
    }
    return l;
}

struct IsSpace {
    bool operator()(Char c) const noexcept { return qz::Data::Char::isSpace(c); }
};

// The runs of white space, with ASCII bytes tested as they stand: only the other characters
// are decoded.
Int forwardRun(IsSpace, const Word8* b, Int len) noexcept {
    Int i = 0;
    while (i < len) {
        const Word8 c = b[i];
        if (c < 0x80) {
            if (!asciiSpace(c)) break;
            ++i;
            continue;
        }
        const Int w = spaceWidth(b + i);
        if (!w) break;
        i += w;
    }
    return i;
}

Int backwardRun(IsSpace, const Word8* b, Int len) noexcept {
    Int l = len;
    while (l > 0) {
        const Word8 c = b[l - 1];
        if (c < 0x80) {
            if (!asciiSpace(c)) break;
            --l;
            continue;
        }
        Int w;
        if (!qz::Data::Char::isSpace(CS::decodeBack(b + l - 1, w))) break;
        l -= w;
    }
    return l;
}

template <class P>
Text dropWhileWith(const P& p, const Text& t) {
    const Int i = forwardRun(p, t.bytes(), t.length);
    if (i == t.length) return empty();
    return i == 0 ? t : sliceFrom(t, i);
}

template <class P>
Text dropWhileEndWith(const P& p, const Text& t) {
    const Int l = backwardRun(p, t.bytes(), t.length);
    if (l == 0) return empty();
    return l == t.length ? t : sliceTo(t, l);
}

template <class P>
Text dropAroundWith(const P& p, const Text& t) {
    const Int l = backwardRun(p, t.bytes(), t.length);
    if (l == 0) return empty();
    const Int i = forwardRun(p, t.bytes(), l);
    if (i == 0 && l == t.length) return t;
    return Text(t.array, t.offset + i, l - i);
}

bool endsWith(const Text& s, const Text& t) noexcept {
    if (s.length > t.length) return false;
    const Word8* tail = t.bytes() + (t.length - s.length);
    return s.length == 0 || tail == s.bytes() || std::memcmp(tail, s.bytes(), static_cast<std::size_t>(s.length)) == 0;
}

} // namespace

Text takeWhile(const std::function<bool(Char)>& p, const Text& t) {
    const Int i = forwardRun(p, t.bytes(), t.length);
    return i == t.length ? t : sliceTo(t, i);
}

Text dropWhile(const std::function<bool(Char)>& p, const Text& t) { return dropWhileWith(p, t); }

Text takeWhileEnd(const std::function<bool(Char)>& p, const Text& t) {
    const Int l = backwardRun(p, t.bytes(), t.length);
    return l == 0 ? t : sliceFrom(t, l);
}

Text dropWhileEnd(const std::function<bool(Char)>& p, const Text& t) { return dropWhileEndWith(p, t); }
Text dropAround(const std::function<bool(Char)>& p, const Text& t) { return dropAroundWith(p, t); }
Text strip(const Text& t) { return dropAroundWith(IsSpace{}, t); }
Text stripStart(const Text& t) { return dropWhileWith(IsSpace{}, t); }
Text stripEnd(const Text& t) { return dropWhileEndWith(IsSpace{}, t); }

bool isSuffixOf(const Text& suffix, const Text& t) { return endsWith(suffix, t); }

std::optional<Text> stripPrefix(const Text& prefix, const Text& t) {
    // Equal code points are equal byte sequences, so a byte comparison walks the characters.
    if (t.length < prefix.length) return std::nullopt;
    if (prefix.length > 0 && std::memcmp(t.bytes(), prefix.bytes(), static_cast<std::size_t>(prefix.length)) != 0)
        return std::nullopt;
    return sliceFrom(t, prefix.length);
}

std::optional<Text> stripSuffix(const Text& suffix, const Text& t) {
    if (!endsWith(suffix, t)) return std::nullopt;
    return sliceTo(t, t.length - suffix.length);
}

// ---- Ends of a text ----

std::optional<std::pair<Char, Text>> uncons(const Text& t) {
    if (t.length <= 0) return std::nullopt;
    Int w;
    const Char c = CS::decodeFwd(t.bytes(), w);
    return std::pair<Char, Text>(c, sliceFrom(t, w));
}

std::optional<std::pair<Text, Char>> unsnoc(const Text& t) {
    if (t.length <= 0) return std::nullopt;
    Int w;
    const Char c = CS::decodeBack(t.bytes() + t.length - 1, w);
    return std::pair<Text, Char>(sliceTo(t, t.length - w), c);
}

Text tail(const Text& t, CallStack cs) {
    if (t.length <= 0) emptyInput("tail", cs);
    return sliceFrom(t, CS::widthOfLead(t.bytes()[0]));
}

Text init(const Text& t, CallStack cs) {
    if (t.length <= 0) emptyInput("init", cs);
    Int w;
    CS::decodeBack(t.bytes() + t.length - 1, w);
    return sliceTo(t, t.length - w);
}

Char last(const Text& t, CallStack cs) {
    if (t.length <= 0) emptyInput("last", cs);
    Int w;
    return CS::decodeBack(t.bytes() + t.length - 1, w);
}

namespace {

// Bytes before the last n characters (0 < n < len), 0 when there are no more than n.
Int countBack(Int n, const Text& t) noexcept {
    const Word8* b = t.bytes();
    Int i = t.length - 1, m = n;
    for (;;) {
        if (m <= 0) return i + 1;
        if (i <= 0) return 0;
        Int w;
        CS::decodeBack(b + i, w);
        i -= w;
        --m;
    }
}

} // namespace

Text takeEnd(Int n, const Text& t) {
    if (n <= 0) return empty();
    if (n >= t.length) return t;
    return sliceFrom(t, countBack(n, t));
}

Text dropEnd(Int n, const Text& t) {
    if (n <= 0) return t;
    if (n >= t.length) return empty();
    return sliceTo(t, countBack(n, t));
}

// ---- Character counts and positions ----

Int measureOff(Int n, const Text& t) {
    if (n < 0) return 0;
    return measure(n, t);
}

Int length(const Text& t) { return charCount(t); }

Text take(Int n, const Text& t) {
    if (n <= 0) return empty();
    if (n >= t.length) return t;
    const Int m = measure(n, t);
    return (m >= 0 && m < t.length) ? sliceTo(t, m) : t;
}

Text drop(Int n, const Text& t) {
    if (n <= 0) return t;
    if (n >= t.length) return empty();
    const Int m = measure(n, t);
    return (m >= 0 && m < t.length) ? sliceFrom(t, m) : empty();
}

std::pair<Text, Text> splitAt(Int n, const Text& t) {
    if (n <= 0) return {empty(), t};
    if (n >= t.length) return {t, empty()};
    const Int m = measure(n, t);
    if (m >= 0 && m < t.length) return {sliceTo(t, m), sliceFrom(t, m)};
    return {t, empty()};
}

List<Text> chunksOf(Int k, const Text& t) {
    if (k <= 0 || t.length <= 0) return List<Text>();
    return Scanned::scanned<Text>([k, rest = t](Scanned::Batch<Text>& out, std::size_t n) mutable {
        for (std::size_t i = 0; i < n && rest.length > 0; ++i) {
            auto [a, b] = splitAt(k, rest);
            out.push(std::move(a));
            rest = std::move(b);
        }
        return rest.length > 0;
    });
}

Text intersperse(Char c, const Text& t) {
    if (t.length <= 0) return empty();
    const Int n = charCount(t);
    const Char sep = Internal::safe(c);
    const Int w = CS::utf8Width(sep);
    // Every character, the last one too, is followed by the separator in the array, so the copy
    // loop has no branch; the trailing separator lies outside the text and the array is kept.
    Int cap;
    if (__builtin_add_overflow(t.length, checkedMul(n, w), &cap)) sizeOverflow();
    const Int size = cap - w;
    Array::MutableByteArray m = Array::new_(cap);
    Word8* d = m.data();
    Word8 enc[4];
    CS::encode(enc, sep);
    const Word8* p = t.bytes();
    const Word8* e = p + t.length;
    while (p < e) {
        const Int cw = CS::widthOfLead(*p);
        std::memcpy(d, p, static_cast<std::size_t>(cw));
        d += cw;
        p += cw;
        std::memcpy(d, enc, static_cast<std::size_t>(w));
        d += w;
    }
    return Text(Array::unsafeFreeze(std::move(m)), 0, size);
}

// ---- Replication and justification ----

namespace {

// Copies the first u bytes over the whole array by doubling.
void fillByDoubling(Word8* a, Int u, Int s) noexcept {
    Int d = u;
    while (2 * d <= s) {
        std::memcpy(a + d, a, static_cast<std::size_t>(d));
        d *= 2;
    }
    std::memcpy(a + d, a, static_cast<std::size_t>(s - d));
}

Text charRun(Int n, Char c) {
    if (n <= 0) return empty();
    const Char ch = Internal::safe(c);
    if (ch < 0x80) {
        Array::MutableByteArray m = Array::new_(n);
        std::memset(m.data(), static_cast<int>(ch), static_cast<std::size_t>(n));
        return Text(Array::unsafeFreeze(std::move(m)), 0, n);
    }
    const Int w = CS::utf8Width(ch);
    const Int s = checkedMul(n, w);
    Array::MutableByteArray m = Array::new_(s);
    CS::encode(m.data(), ch);
    fillByDoubling(m.data(), w, s);
    return Text(Array::unsafeFreeze(std::move(m)), 0, s);
}

} // namespace

Text replicateChar(Int n, Char c) { return charRun(n, c); }

Text replicate(Int n, const Text& t) {
    if (n <= 0 || t.length <= 0) return empty();
    if (n == 1) return t;
    Int w;
    const Char c = CS::decodeFwd(t.bytes(), w);
    if (w == t.length) return charRun(n, c);
    const Int s = Internal::mul(n, t.length);
    Array::MutableByteArray m = Array::new_(s);
    std::memcpy(m.data(), t.bytes(), static_cast<std::size_t>(t.length));
    fillByDoubling(m.data(), t.length, s);
    return Text(Array::unsafeFreeze(std::move(m)), 0, s);
}

Text justifyLeft(Int k, Char c, const Text& t) {
    const Int m = charCount(t);
    if (m >= k) return t;
    return append(t, charRun(k - m, c));
}

Text justifyRight(Int k, Char c, const Text& t) {
    const Int m = charCount(t);
    if (m >= k) return t;
    return append(charRun(k - m, c), t);
}

Text center(Int k, Char c, const Text& t) {
    const Int m = charCount(t);
    if (m >= k) return t;
    const Int d = k - m, right = d / 2, left = d - right;
    return append(append(charRun(left, c), t), charRun(right, c));
}

} // namespace qz::Data::Text
