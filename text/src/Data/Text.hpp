#pragma once
// The strict text interface.
#include "Data/Text/Internal.hpp"
#include "Data/Text/Show.hpp"
#include "Data/Text/Internal/Transformation.hpp"
#include "Data/Text/Internal/Stimes.hpp"
#include "Data/Text/Unsafe.hpp"
#include "Data/Text/Internal/CharSteps.hpp"
#include "Data/Text/Internal/Fusion/Size.hpp"
#include "Control/Vesk.hpp"
#include "Data/Semigroup.hpp"
#include "Data/String.hpp"
#include "qz/CallStack.hpp"
#include "qz/IsList.hpp"
#include "qz/Lazy.hpp"
#include "qz/List.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Read.hpp"
#include "qz/Semigroup.hpp"
#include "qz/Tag.hpp"
#include "Text/ParserCombinators/ReadPrec.hpp"
#include "Text/Printf.hpp"

#include <algorithm>
#include <compare>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include <functional>
#include <memory>
#include <vector>

namespace qz::Data::Text {
using qz::CallStack;
using qz::Char;

using Internal::Text;
using Internal::append;
using Internal::empty;
using Internal::pack;
using Show::singleton;
using Show::unpack;

// The texts' bytes in order, in one new array. The empty list gives `empty`, a one-element
// list that element itself; a total beyond the Int range raises
// "Data.Text.concat: size overflow".
Text concat(const std::vector<Text>& ts);
// concat of f applied to each character of t, in order.
Text concatMap(const std::function<Text(Char)>& f, const Text& t);
// The texts with the separator between every two adjacent ones.
Text intercalate(const Text& sep, const std::vector<Text>& ts);
// Each line followed by a newline.
Text unlines(const std::vector<Text>& ls);
// The words with one space between every two adjacent ones.
Text unwords(const std::vector<Text>& ws);

// ---- Error raisers and simple queries ----

// Raise "Data.Text.<fun>: empty input" / "Data.Text.<fun>: size overflow" as an ErrorCall
// whose call stack is cs with an "error" frame on top (cs itself when it is frozen). A
// caller passes its own stack with a frame for this call pushed on it.
[[noreturn]] void emptyError(const std::string& fun, CallStack cs = CallStack::at("emptyError"));
[[noreturn]] void overflowError(const std::string& fun, CallStack cs = CallStack::at("overflowError"));

// Whether the text is empty; only the length is read.
inline bool null(const Text& t) noexcept { return t.length <= 0; }

// The pattern `Empty`: `t == Empty` matches every text of length 0 (a zero-length slice of
// any array too); used as a value it is the shared empty text.
struct EmptyPattern {
    operator Text() const { return empty(); }
    friend bool operator==(const Text& t, EmptyPattern) noexcept { return t.length <= 0; }
};
inline constexpr EmptyPattern Empty{};

// Whether c occurs in t, comparing code points (a surrogate never does).
bool elem(qz::Char c, const Text& t) noexcept;
// Whether t begins with prefix.
bool isPrefixOf(const Text& prefix, const Text& t) noexcept;

// The standard rendering of any value, as a text.
template <class T>
    requires qz::Show<T>
Text show(const T& x) {
    return pack(qz::show(x));
}

// ---- Case conversion ----

// Full one-to-many Unicode mappings, each character on its own (a capital sigma lower-cases
// to U+03C3 at the end of a word too); the length may change (U+00DF upper-cases to "SS").
inline Text toUpper(const Text& t) { return t.length <= 0 ? empty() : Internal::Transformation::toUpperNonEmpty(t); }
inline Text toLower(const Text& t) { return t.length <= 0 ? empty() : Internal::Transformation::toLowerNonEmpty(t); }
// The form for comparing texts without regard to case.
inline Text toCaseFold(const Text& t) {
    return t.length <= 0 ? empty() : Internal::Transformation::toCaseFoldNonEmpty(t);
}

// ---- Title casing ----

// Every word's first letter in title case and the rest of the word in lower case; a word
// starts at a letter and ends at white space (digits and punctuation do neither).
inline Text toTitle(const Text& t) { return t.length <= 0 ? empty() : Internal::Transformation::toTitleNonEmpty(t); }

// ---- Mapping and filtering ----

// safe (f c) for every character c; f is applied once per character, in order, and never
// to an empty text.
template <class F>
Text map(F&& f, const Text& t) {
    if (t.length <= 0) return empty();
    return Internal::Transformation::mapNonEmpty(std::forward<F>(f), t);
}
// The characters that satisfy p, in order; the shared empty text when none does.
template <class P>
Text filter(P&& p, const Text& t) {
    return Internal::Transformation::filter_(
        [](Array::ByteArray a, Int o, Int l) { return Internal::text(std::move(a), o, l); }, std::forward<P>(p), t);
}
// (filter p t, filter (not . p) t), each side computed when first forced and then kept: a
// caller who uses one side never pays for, nor sees p called on behalf of, the other. Both
// sides call one shared copy of p, so what p refers to must live until they are forced.
template <class P>
std::pair<qz::Lazy<Text>, qz::Lazy<Text>> partition(P&& p, const Text& t) {
    auto f = std::make_shared<std::decay_t<P>>(std::forward<P>(p));
    auto side = [&f, &t](bool keep) {
        return qz::Lazy<Text>([f, t, keep]() { return filter([&f, keep](qz::Char c) { return bool((*f)(c)) == keep; }, t); });
    };
    return {side(true), side(false)};
}

// ---- Indexing and counting ----

// The character at character index n; raises "Data.Text.Internal.Fusion.Common.index:
// Negative index" or "... Index too large".
qz::Char index(const Text& t, Int n, CallStack cs = CallStack::at("index"));
// The index of the first character that satisfies p; p sees no character after it.
template <class P>
std::optional<Int> findIndex(P&& p, const Text& t) {
    namespace U = Unsafe::detail;
    const Word8* s = t.array.data();
    const Int end = t.offset + t.length;
    Int k = 0;
    for (Int i = t.offset; i < end; ++k) {
        const Int n = U::leadLength(s[i]);
        if (p(U::decode(s + i, n))) return k;
        i += n;
    }
    return std::nullopt;
}
// How many characters of t equal c.
Int countChar(qz::Char c, const Text& t) noexcept;

// ---- Zipping ----

// The pairs of characters at equal positions, as many as the shorter text has; each pair
// is decoded when the list is walked to it.
List<std::pair<qz::Char, qz::Char>> zip(const Text& a, const Text& b);
// safe (f c1 c2) for the characters at equal positions; f is applied once per pair.
template <class F>
Text zipWith(F&& f, const Text& a, const Text& b) {
    namespace U = Unsafe::detail;
    Int cap = std::min(a.length, b.length) + 3;
    Array::MutableByteArray buf = Array::new_(cap);
    Word8* dst = buf.data();
    const Word8* pa = a.array.data();
    const Word8* pb = b.array.data();
    const Int ea = a.offset + a.length, eb = b.offset + b.length;
    Int i = a.offset, j = b.offset, d = 0;
    while (i < ea && j < eb) {
        const Int n1 = U::leadLength(pa[i]);
        const qz::Char c1 = U::decode(pa + i, n1);
        const Int n2 = U::leadLength(pb[j]);
        const qz::Char c2 = U::decode(pb + j, n2);
        // Room for any character before f runs, so f never runs twice for one pair.
        if (cap - d < 4) [[unlikely]] {
            cap *= 2;
            buf = Array::resizeM(std::move(buf), cap);
            dst = buf.data();
        }
        d += Internal::Transformation::detail::putChar(dst + d, Internal::safe(static_cast<qz::Char>(f(c1, c2))));
        i += n1;
        j += n2;
    }
    Array::shrinkM(buf, d);
    if (d == 0) return empty();
    return Text(Array::unsafeFreeze(std::move(buf)), 0, d);
}


// ---- Class instances: equality, ordering, semigroup and monoid, copies ----

// `sconcat`: the texts appended from the right; a one-element list gives its element.
// The list must not be empty.
Text sconcat(const std::vector<Text>& ts);
// `mempty` and `mconcat` of the monoid.
inline const Text& mempty() { return empty(); }
inline Text mconcat(const std::vector<Text>& ts) { return concat(ts); }
inline Text mappend(const Text& a, const Text& b) { return append(a, b); }
// The text repeated n times, by doubling: the appends grow with the bits of n, not with n.
// n may be of any integral type, machine or unbounded (Integer): every test and halving is
// done in that type (<=, %, ==, / and the constants 0, 1, 2 made from int). n <= 0 raises
// "stimes: positive multiplier expected", also for an empty text; n = 1 returns t itself;
// an empty t comes back unchanged, without an allocation, however large n is.
using Internal::StimesCount;
using Internal::stimesBy;
template <StimesCount N>
Text stimes(const N& n, const Text& t) {
    return stimesBy(n, t, [](const Text& a, const Text& b) { return append(a, b); });
}
// `fromString`, `fromList`, `fromListN` (the count is ignored) and `toList`.
inline Text fromString(std::u32string_view s) { return pack(s); }
inline Text fromList(std::u32string_view s) { return pack(s); }
inline Text fromListN(Int, std::u32string_view s) { return pack(s); }
inline std::u32string toList(const Text& t) { return Show::detail::unpackString(t); }
// `readsPrec`: the parses of a string literal, each with the rest of the input.
std::vector<std::pair<Text, std::u32string_view>> readsPrec(Int d, std::u32string_view s);
// The text of n bytes copied from addr (a new array, also for n = 0).
Text unpackCStringLen(const char* addr, Int n);
// A text over an array of its own, exactly as long as the text.
Text copy(const Text& t);

// ---- Ordering and length comparison ----

// The order of t's character count relative to n.
Ordering compareLength(const Text& t, Int n);
// The texts' orders by their UTF-8 bytes, that is by code points.
Ordering compare(const Text& a, const Text& b);
// `max` returns the second argument and `min` the first when both are equal.
Text max(const Text& a, const Text& b);
Text min(const Text& a, const Text& b);

// ---- Adding characters at the ends ----

Text cons(Char c, const Text& t);
Text snoc(const Text& t, Char c);

// ---- Unfolding ----

namespace detail {
// A forward writer: the array grows by doubling when a produced character does not fit, so a
// caller's function is never applied twice to one step.
class Writer {
public:
    explicit Writer(Int capacity);
    // Room for one more character of up to 4 bytes.
    void reserve4() {
        if (cap_ - pos_ < 4) grow(4);
    }
    void grow(Int need);
    void put(Char c) noexcept; // c already passed through `safe`
    Text finish();
    Int written() const noexcept { return pos_; }

private:
    Array::MutableByteArray m_;
    Int cap_, pos_ = 0;
};
} // namespace detail

// The characters a generator yields from a seed: f(s) gives std::optional<std::pair<Char, S>>.
template <class F, class S>
Text unfoldr(F f, S s) {
    detail::Writer w(7);
    for (;;) {
        auto r = f(s);
        if (!r) return w.finish();
        // Room is made for a character produced, so the array grows exactly when it must.
        const Char c = Internal::safe(r->first);
        w.reserve4();
        w.put(c);
        s = std::move(r->second);
    }
}
// As unfoldr, but at most n characters; a negative n gives the shared empty text without
// applying the generator.
template <class F, class S>
Text unfoldrN(Int n, F f, S s) {
    if (n < 0) return empty();
    // The bound sizes the first array: up to n characters of 1 or 2 bytes need no growth. A
    // bound whose capacity leaves the Int range is refused before anything is allocated.
    Int cap;
    if (__builtin_mul_overflow(n, Int(2), &cap) || __builtin_add_overflow(cap, Int(3), &cap))
        Internal::Fusion::Size::overflowError();
    detail::Writer w(cap);
    for (Int z = 0;; ++z) {
        auto r = f(s);
        if (!r || z >= n) return w.finish();
        // Room is made only for a character produced and let in by the bound.
        const Char c = Internal::safe(r->first);
        w.reserve4();
        w.put(c);
        s = std::move(r->second);
    }
}

// ---- Folds and reductions ----

Char head(const Text& t, CallStack cs = CallStack::at("head"));
Char last(const Text& t, CallStack cs = CallStack::at("last"));
// The columns of the texts: row k holds character k of every text that has one. Each row is
// built when the list is walked to it.
List<Text> transpose(const std::vector<Text>& ts);

template <class F, class A>
A foldl_(F f, A z, const Text& t) {
    const Word8* p = t.bytes();
    const Word8* e = p + t.length;
    while (p < e) {
        Int w;
        const Char c = Internal::CharSteps::decodeFwd(p, w);
        z = f(std::move(z), c);
        p += w;
    }
    return z;
}
// C++ evaluates eagerly: the left fold is the strict one.
template <class F, class A>
A foldl(F f, A z, const Text& t) {
    return foldl_(std::move(f), std::move(z), t);
}
// The right fold, applied from the last character to the first.
template <class F, class A>
A foldr_(F f, A z, const Text& t) {
    const Word8* b = t.bytes();
    Int j = t.length - 1;
    while (j >= 0) {
        Int w;
        const Char c = Internal::CharSteps::decodeBack(b + j, w);
        z = f(c, std::move(z));
        j -= w;
    }
    return z;
}
namespace detail {
// The step of a right fold that takes the folded rest as a qz::Lazy: it decides how far the
// walk goes, and the rest it forces is one character further on.
template <class F, class A>
inline constexpr bool lazyRightStep = std::is_invocable_v<F&, Char, qz::Lazy<A>> && !std::is_invocable_v<F&, Char, A>;

// The lazy right fold from byte index i (relative to the text's offset) on. Each deferred rest
// holds only the shared step, seed and text and an index, never the rest before it, so a chain
// of them is released link by link; forcing a long chain continues on a fresh stack when this
// one runs low (qz/Lazy.hpp).
template <class F, class A>
struct FoldrFrom {
    struct Shared {
        F f;
        A z;
        Text t;
    };
    std::shared_ptr<Shared> s;
    A operator()(Int i) const {
        Shared& sh = *s;
        if (i >= sh.t.length) return sh.z;
        Int w;
        const Char c = Internal::CharSteps::decodeFwd(sh.t.bytes() + i, w);
        return sh.f(c, qz::Lazy<A>([self = *this, j = i + w]() -> A { return self(j); }));
    }
};
// The lazy foldr1 with `pending` the character before byte index i: the step meets it once
// the next character (or the end) has been found.
template <class F>
struct Foldr1From {
    struct Shared {
        F f;
        Text t;
    };
    std::shared_ptr<Shared> s;
    Char operator()(Char pending, Int i) const {
        Shared& sh = *s;
        if (i >= sh.t.length) return pending;
        Int w;
        const Char x = Internal::CharSteps::decodeFwd(sh.t.bytes() + i, w);
        return sh.f(pending, qz::Lazy<Char>([self = *this, x, j = i + w]() -> Char { return self(x, j); }));
    }
};
} // namespace detail

// The right fold. A step f(c, rest) whose second parameter is a qz::Lazy<A> walks forward from
// the first character and decodes the next one only when it forces rest (a step that ignores
// rest decodes one character in all); any other step gets the folded rest as a value and runs
// from the last character back, in constant stack.
template <class F, class A>
A foldr(F f, A z, const Text& t) {
    if constexpr (detail::lazyRightStep<F, A>) {
        using S = typename detail::FoldrFrom<F, A>::Shared;
        return detail::FoldrFrom<F, A>{std::make_shared<S>(S{std::move(f), std::move(z), t})}(0);
    } else {
        return foldr_(std::move(f), std::move(z), t);
    }
}
// The monadic left fold in the monad with tag M (Data/Text/Monadic.hpp): f(acc, c) gives
// App<M, B>; one bind per character, in text order, then M::pure of the last accumulator.
// f sees the next character only when the monad continues (an absent optional value stops).
template <class M, class F, class B>
App<M, B> foldlM_(F f, B z, const Text& t);
Char foldl1(const std::function<Char(Char, Char)>& f, const Text& t, CallStack cs = CallStack::at("foldl1"));
Char foldl1_(const std::function<Char(Char, Char)>& f, const Text& t, CallStack cs = CallStack::at("foldl1'"));
Char foldr1(const std::function<Char(Char, Char)>& f, const Text& t, CallStack cs = CallStack::at("foldr1"));
namespace detail {
[[noreturn]] void foldr1Empty(const CallStack& cs);
} // namespace detail
// foldr1 with a step f(c, rest) that takes the folded rest as a qz::Lazy<Char>: the step
// meets a character once the next one is found, and the walk goes only as far as it forces.
template <class F>
    requires detail::lazyRightStep<F, Char>
Char foldr1(F f, const Text& t, CallStack cs = CallStack::at("foldr1")) {
    if (t.length <= 0) detail::foldr1Empty(cs);
    Int w;
    const Char first = Internal::CharSteps::decodeFwd(t.bytes(), w);
    using S = typename detail::Foldr1From<F>::Shared;
    return detail::Foldr1From<F>{std::make_shared<S>(S{std::move(f), t})}(first, w);
}
bool any(const std::function<bool(Char)>& p, const Text& t);
bool all(const std::function<bool(Char)>& p, const Text& t);
Char maximum(const Text& t, CallStack cs = CallStack::at("maximum"));
Char minimum(const Text& t, CallStack cs = CallStack::at("minimum"));

// ---- Spans by predicate ----

// (longest prefix whose characters satisfy p, rest); both slices of t.
std::pair<Text, Text> span(const std::function<bool(Char)>& p, const Text& t);
// (longest prefix in which no character satisfies p, rest).
std::pair<Text, Text> break_(const std::function<bool(Char)>& p, const Text& t);
std::optional<Char> find(const std::function<bool(Char)>& p, const Text& t);
// With a predicate answering in the monad M (p(c) gives App<M, bool>): (longest prefix whose
// characters satisfy p, rest), examined from the first character; t itself and the shared
// empty text when every character passes.
template <class M, class P>
App<M, std::pair<Text, Text>> spanM(P p, const Text& t);
// (rest, longest suffix whose characters satisfy p), examined from the last character; the
// shared empty text and t itself when every character passes.
template <class M, class P>
App<M, std::pair<Text, Text>> spanEndM(P p, const Text& t);

// ---- Left and right scans ----

Text scanl(const std::function<Char(Char, Char)>& f, Char z, const Text& t);
Text scanl1(const std::function<Char(Char, Char)>& f, const Text& t);
Text scanr(const std::function<Char(Char, Char)>& f, Char z, const Text& t);
Text scanr1(const std::function<Char(Char, Char)>& f, const Text& t);

// ---- Accumulating maps ----

// f(acc, c) gives std::pair<A, Char>; the characters are visited first to last. The array
// starts at the input's length + 4 bytes; when fewer than 4 are free it grows by the bytes
// still unread + 4, so an input mapped to characters of its own widths never grows. It is
// shrunk in place at the end.
template <class F, class A>
std::pair<A, Text> mapAccumL(F f, A z, const Text& t) {
    Int cap = t.length + 4;
    Array::MutableByteArray m = Array::new_(cap);
    const Word8* s = t.bytes();
    const Int end = t.length;
    Int p = 0;
    for (Int i = 0; i < end;) {
        if (p + 4 > cap) {
            cap += end - i + 4;
            m = Array::resizeM(std::move(m), cap);
        }
        Int n;
        const Char c = Internal::CharSteps::decodeFwd(s + i, n);
        auto r = f(std::move(z), c);
        p += Internal::CharSteps::encode(m.data() + p, Internal::safe(r.second));
        z = std::move(r.first);
        i += n;
    }
    if (p == 0) return {std::move(z), empty()};
    Array::shrinkM(m, p);
    return {std::move(z), Text(Array::unsafeFreeze(std::move(m)), 0, p)};
}
// As mapAccumL, visiting the characters last to first; the text keeps the input's order. The
// characters are written backwards from the end of one array (input length + 4 bytes), each
// once into its final place; when fewer than 4 bytes are free in front, the written part
// moves to the end of an array larger by the unread input + 3. The result is the filled slice
// at the end, not trimmed.
template <class F, class A>
std::pair<A, Text> mapAccumR(F f, A z, const Text& t) {
    Int size = t.length + 4;
    Array::MutableByteArray m = Array::new_(size);
    const Word8* b = t.bytes();
    Int j = size - 1; // the last free byte
    for (Int s = t.length - 1; s >= 0;) {
        if (j < 3) {
            const Int bigger = size + (s + 1) + 3;
            Array::MutableByteArray n = Array::new_(bigger);
            std::memcpy(n.data() + (bigger - size), m.data(), static_cast<std::size_t>(size));
            j += bigger - size;
            size = bigger;
            m = std::move(n);
        }
        Int n;
        const Char c = Internal::CharSteps::decodeBack(b + s, n);
        auto r = f(std::move(z), c);
        const Char d = Internal::safe(r.second);
        const Int w = Internal::CharSteps::utf8Width(d);
        Internal::CharSteps::encode(m.data() + j - w + 1, d);
        j -= w;
        s -= n;
        z = std::move(r.first);
    }
    if (j == size - 1) return {std::move(z), empty()};
    return {std::move(z), Text(Array::unsafeFreeze(std::move(m)), j + 1, size - j - 1)};
}

// ---- Substring search ----

Int count(const Text& needle, const Text& haystack, CallStack cs = CallStack::at("count"));
bool isInfixOf(const Text& needle, const Text& haystack);
std::pair<Text, Text> breakOn(const Text& needle, const Text& haystack, CallStack cs = CallStack::at("breakOn"));
// Split after the rightmost match; the empty needle is reported under the name "breakOn".
std::pair<Text, Text> breakOnEnd(const Text& needle, const Text& haystack,
                                 CallStack cs = CallStack::at("breakOnEnd"));
// One (before, from) pair per occurrence; the search runs on only as the list is walked.
List<std::pair<Text, Text>> breakOnAll(const Text& needle, const Text& haystack,
                                       CallStack cs = CallStack::at("breakOnAll"));

// ---- Replacing and splitting on a substring ----

Text replace(const Text& needle, const Text& replacement, const Text& haystack,
             CallStack cs = CallStack::at("replace"));
// The pieces between the occurrences; the search runs on only as the list is walked.
List<Text> splitOn(const Text& needle, const Text& haystack, CallStack cs = CallStack::at("splitOn"));

// ---- Splitting and grouping by character ----

// Every list is produced as it is walked, its pieces slices of t. A predicate or relation
// meets a character only when the piece that character may end is demanded.
List<Text> split(const std::function<bool(Char)>& p, const Text& t);
List<Text> lines(const Text& t);
List<Text> words(const Text& t);
// Each character is related to the first of its group: r(first, c).
List<Text> groupBy(const std::function<bool(Char, Char)>& r, const Text& t);
List<Text> group(const Text& t);

// ---- Prefix and suffix lists ----

// The prefixes shortest first, the shared empty text before them; t is looked at only when
// the list is walked past that first element. The NE forms give the first element and the
// rest.
List<Text> inits(const Text& t);
std::pair<Text, List<Text>> initsNE(const Text& t);
// The suffixes longest first (t itself first), the shared empty text last.
List<Text> tails(const Text& t);
std::pair<Text, List<Text>> tailsNE(const Text& t);
// (common prefix, rest of a, rest of b), absent without a common character.
std::optional<std::tuple<Text, Text, Text>> commonPrefixes(const Text& a, const Text& b);

// ---- Trimming by predicate and affix ----

Text takeWhile(const std::function<bool(Char)>& p, const Text& t);
Text dropWhile(const std::function<bool(Char)>& p, const Text& t);
Text takeWhileEnd(const std::function<bool(Char)>& p, const Text& t);
Text dropWhileEnd(const std::function<bool(Char)>& p, const Text& t);
Text dropAround(const std::function<bool(Char)>& p, const Text& t);
Text strip(const Text& t);
Text stripStart(const Text& t);
Text stripEnd(const Text& t);
bool isSuffixOf(const Text& suffix, const Text& t);
std::optional<Text> stripPrefix(const Text& prefix, const Text& t);
std::optional<Text> stripSuffix(const Text& suffix, const Text& t);

// ---- Ends of a text ----

std::optional<std::pair<Char, Text>> uncons(const Text& t);
std::optional<std::pair<Text, Char>> unsnoc(const Text& t);
// The matchers of the patterns `:<` and `:>` (Data/Text/Patterns.hpp): onMatch(c, rest) or
// onMatch(rest, c) for a non-empty text, else onNoMatch().
template <class Match, class NoMatch>
auto matchCons(const Internal::Text& t, Match&& onMatch, NoMatch&& onNoMatch)
    -> std::common_type_t<std::invoke_result_t<Match&, Char, Internal::Text>, std::invoke_result_t<NoMatch&>>;
template <class Match, class NoMatch>
auto matchSnoc(const Internal::Text& t, Match&& onMatch, NoMatch&& onNoMatch)
    -> std::common_type_t<std::invoke_result_t<Match&, Internal::Text, Char>, std::invoke_result_t<NoMatch&>>;
Text tail(const Text& t, CallStack cs = CallStack::at("tail"));
Text init(const Text& t, CallStack cs = CallStack::at("init"));
Text takeEnd(Int n, const Text& t);
Text dropEnd(Int n, const Text& t);

// ---- Character counts and positions ----

// Bytes of the first n characters when t holds that many, else minus its character count;
// 0 for a negative n.
Int measureOff(Int n, const Text& t);
Int length(const Text& t);
Text take(Int n, const Text& t);
Text drop(Int n, const Text& t);
std::pair<Text, Text> splitAt(Int n, const Text& t);
// Pieces of k characters, the last possibly shorter, cut as the list is walked; none for
// k <= 0 or an empty text.
List<Text> chunksOf(Int k, const Text& t);
Text intersperse(Char c, const Text& t);

// ---- Replication and justification ----

Text replicateChar(Int n, Char c);
Text replicate(Int n, const Text& t);
Text justifyLeft(Int k, Char c, const Text& t);
Text justifyRight(Int k, Char c, const Text& t);
Text center(Int k, Char c, const Text& t);

} // namespace qz::Data::Text

namespace qz::Data::Text::Internal {
// The n bytes at p and q are the same, n > 0. From 4 to 16 bytes, two loads from each end
// cover them (overlapping in the middle).
inline bool equalBytes(const Word8* p, const Word8* q, std::size_t n) noexcept {
    const auto eq = [&]<class W>(W) {
        W x0, x1, y0, y1;
        std::memcpy(&x0, p, sizeof(W));
        std::memcpy(&y0, q, sizeof(W));
        std::memcpy(&x1, p + n - sizeof(W), sizeof(W));
        std::memcpy(&y1, q + n - sizeof(W), sizeof(W));
        return ((x0 ^ y0) | (x1 ^ y1)) == 0;
    };
    if (n - 8 <= 8) return eq(std::uint64_t{});
    if (n - 4 <= 3) return eq(std::uint32_t{});
    return std::memcmp(p, q, n) == 0;
}
// Equality and order by the UTF-8 bytes (the order of the code points), and `<>` as `+`.
// Equality is inline: maps and sets compare short keys by the million, and a call (with
// memcmp's behind it) costs more than the comparison of a few words.
inline bool operator==(const Text& a, const Text& b) noexcept {
    if (a.length != b.length) return false;
    if (a.length == 0 || a.bytes() == b.bytes()) return true;
    return equalBytes(a.bytes(), b.bytes(), static_cast<std::size_t>(a.length));
}
std::strong_ordering operator<=>(const Text& a, const Text& b) noexcept;
inline Text operator+(const Text& a, const Text& b) { return append(a, b); }
} // namespace qz::Data::Text::Internal

// A text is fully evaluated once it exists: its fields are plain values.
template <>
struct qz::Control::Vesk::NFDataInstance<qz::Data::Text::Internal::Text>
    : WhnfOnly<qz::Data::Text::Internal::Text> {};

// String literals pack their characters.
template <>
struct qz::Data::String_::IsStringInstance<qz::Data::Text::Internal::Text> {
    static qz::Data::Text::Internal::Text fromString(std::u32string_view s) { return qz::Data::Text::fromString(s); }
};

// Formatted printing: a text formats as the string of its characters; the conversion is
// the first format character, with no modifiers.
template <>
struct qz::Text::Printf::PrintfArgInstance<qz::Data::Text::Internal::Text>
    : PrintfArgDefaults<qz::Data::Text::Internal::Text> {
    static void formatArg(const qz::Data::Text::Internal::Text& t, const FieldFormat& f, String& out);
    static FormatParse parseFormat(const qz::Data::Text::Internal::Text&, std::u32string_view cs);
};

// List literals: a text is built from and turned into the list of its characters.
template <>
struct qz::IsListInstance<qz::Data::Text::Internal::Text> {
    using Item = Char;
    using T = qz::Data::Text::Internal::Text;
    static T fromList(const std::vector<Char>& xs) { return qz::Data::Text::pack(std::u32string_view(xs.data(), xs.size())); }
    // The count is only a hint; the characters decide.
    static T fromListN(Int, const std::vector<Char>& xs) { return fromList(xs); }
    static std::vector<Char> toList(const T& t) {
        const std::u32string s = qz::Data::Text::Show::detail::unpackString(t);
        return std::vector<Char>(s.begin(), s.end());
    }
};

// The semigroup table: sconcat nests from the right and stimes takes a count of any
// integral type with the module's own doubling, not the monoid's derived forms.
template <>
struct qz::SemigroupInstance<qz::Data::Text::Internal::Text>
    : qz::SemigroupDefaults<qz::Data::Text::Internal::Text> {
    using T = qz::Data::Text::Internal::Text;
    static T append(const T& a, const T& b) { return qz::Data::Text::Internal::append(a, b); }
    static T sconcat(const NonEmpty<T>& xs) {
        std::vector<T> ts;
        ts.reserve(xs.tail.size() + 1);
        ts.push_back(xs.head);
        ts.insert(ts.end(), xs.tail.begin(), xs.tail.end());
        return qz::Data::Text::sconcat(ts);
    }
    template <qz::Data::Text::StimesCount N>
    static T stimes(const N& n, const T& t) {
        return qz::Data::Text::stimes(n, t);
    }
};

namespace qz {
template <>
struct ReadInstance<Data::Text::Internal::Text> : ReadDefaults<Data::Text::Internal::Text> {
    using T = Data::Text::Internal::Text;
    static ReadS<T> readsPrec(Int d, std::u32string_view s) { return Data::Text::readsPrec(d, s); }
    // readsPrec as a parser at the current precedence.
    static Text::ParserCombinators::ReadPrec::ReadPrec<T> readPrec() {
        return Text::ParserCombinators::ReadPrec::readS_to_Prec([](Int d, std::u32string_view s) { return Data::Text::readsPrec(d, s); });
    }
    // readList as a parser; the precedence is ignored.
    static Text::ParserCombinators::ReadPrec::ReadPrec<std::vector<T>> readListPrec() {
        return Text::ParserCombinators::ReadPrec::readS_to_Prec([](Int, std::u32string_view s) { return qz::readList<T>(s); });
    }
};
} // namespace qz

#include "Data/Text/Monadic.hpp"
#include "Data/Text/Patterns.hpp"
// The Binary instance of strict text (it needs only the text value, so no include cycle).
#include "Data/Text/Binary.hpp"
// Run-time type identity, the generic description and lifting of strict text.
#include "Data/Text/Instances.hpp"
