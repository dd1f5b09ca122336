#pragma once
// The lazy text interface: a text is a chain of strict chunks whose rest is computed when it
// is first demanded, so long or endless texts are produced and consumed a chunk at a time.
//
// Three shapes of operation, and the shape fixes how the result is chunked:
//   - per-character conversions (map, case conversion, filter, accumulating maps) give one
//     output chunk per input chunk, each in a fresh array, converted when it is demanded;
//   - operations that produce characters one by one (pack, intersperse, scans, unfolds) cut
//     their output into chunks of their own: buffers of 4 bytes doubling up to 16368, cut as
//     soon as the write offset reaches 16365, so every chunk but the last holds 16365 to 16368
//     bytes;
//   - operations that need the end first (reverse, trimming and spans from the end, the right
//     scan) walk the whole chain of chunks, in a loop, before they produce anything.
// Slicing, appending and joining share the input's chunks and never copy bytes.
//
// Functions of the caller are applied once per character, in text order (last to first for
// the operations from the end). Characters that come from outside an existing text (a
// function's result, a separator, a seed, a fill character) are stored through `safe`, so a
// surrogate becomes U+FFFD.
#include "Data/Text.hpp"
#include "Data/Text/Internal.hpp"
#include "Data/Text/Internal/CharSteps.hpp"
#include "Data/Text/Internal/Lazy.hpp"
#include "Data/Text/Internal/Lazy/Fusion.hpp"
#include "Data/Text/Internal/Transformation.hpp"
#include "qz/CallStack.hpp"
#include "qz/Functor.hpp"
#include "qz/Lazy.hpp"
#include "qz/List.hpp"
#include "qz/Monad.hpp"
#include "qz/Show.hpp"
#include "qz/Tag.hpp"
#include "qz/Types.hpp"

#include <compare>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <source_location>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Data::Text::Lazy {

using Internal::Lazy::Chunk;
using Internal::Lazy::chunk;
using Internal::Lazy::defaultChunkSize;
using Internal::Lazy::Empty;
using Internal::Lazy::smallChunkSize;
using Internal::Lazy::Text;
using Strict = Internal::Text;
using qz::Char;

// ---- Conversions with strings ----

// The characters (each through `safe`) in chunks of at most 16368 bytes.
Text pack(std::u32string_view s);
// From a lazy string, a chunk at a time as the chunks are demanded: an endless string gives
// an endless text. The cell after each character is evaluated before the character is
// written.
Text pack(const List<Char>& s);
std::u32string unpack(const Text& t);
// The characters as a lazy string, decoded one cell per demand.
List<Char> unpackList(const Text& t);
// A NUL-terminated literal in the compiler's encoding (UTF-8, with U+0000 written C0 80),
// read in place a chunk at a time; the literal must outlive the text.
Text unpackCString(const char* addr);
// The `Show` rendering of any value, packed.
template <class T>
Text show(const T& x) {
    return pack(qz::show(x));
}

// ---- Construction and access ----

// One chunk sharing the strict text's bytes; Empty for an empty text.
Text fromStrict(const Strict& t);
// The character in a chunk of its own, in front of t.
Text cons(Char c, Text t);
inline bool null(const Text& t) noexcept { return t.isEmpty(); }
// "Data.Text.Internal.Fusion.Common.head: Empty stream" on an empty text.
Char head(const Text& t, CallStack cs = CallStack::at("head"));
// The error of head for an empty stream, carrying cs frozen.
[[noreturn]] void headEmptyError(const CallStack& cs);
// The first n characters; the chunks before the cut are shared, the last is a slice.
Text take(Int64 n, const Text& t);

// ---- Errors and access at both ends ----

// "Data.Text.Lazy.<name>: empty input", with an `error` frame on cs (unless frozen).
[[noreturn]] void emptyError(const CallStack& cs, const std::string& name);
// "Data.Text.Lazy.<name>: impossible case", likewise.
[[noreturn]] void impossibleError(const CallStack& cs, const std::string& name);
// All but the first character: the first chunk's slice after it over the same array, or the
// input's own rest when that chunk held one character.
Text tail(const Text& t, CallStack cs = CallStack::at("tail"));
// Walks the whole chain.
Char last(const Text& t, CallStack cs = CallStack::at("last"));
// The input's chunks in new cells, the final one shortened (dropped when emptied); chunk k is
// known once input chunk k + 1 has been demanded.
Text init(const Text& t, CallStack cs = CallStack::at("init"));
// The chunks of t again and again, without end. The cells after the input's last chunk are
// built afresh on each pass (sharing the chunks' arrays), so nothing refers to itself.
Text cycle(const Text& t, CallStack cs = CallStack::at("cycle"));

// The first character and the rest, deferred: the first chunk's slice after the character,
// or the input's own rest (not demanded) when the chunk held only that character.
std::optional<std::pair<Char, qz::Lazy<Text>>> uncons(const Text& t);
// All but the last character, and the last character; each computed when first used.
std::optional<std::pair<qz::Lazy<Text>, qz::Lazy<Char>>> unsnoc(const Text& t);

// The matching side of `c :< rest` and `rest :> c`. onMatch of `:<` gets the character and the
// rest; onMatch of `:>` gets all but the last character and the last, both deferred.
template <class Match, class NoMatch>
auto matchCons(const Text& t, Match&& onMatch, NoMatch&& onNoMatch) {
    auto u = uncons(t);
    if (!u) return onNoMatch();
    return onMatch(u->first, std::move(u->second));
}
template <class Match, class NoMatch>
auto matchSnoc(const Text& t, Match&& onMatch, NoMatch&& onNoMatch) {
    auto u = unsnoc(t);
    if (!u) return onNoMatch();
    return onMatch(std::move(u->first), std::move(u->second));
}

// ---- Character queries, scans and zipping ----

// The first character that p accepts; later chunks are not demanded.
std::optional<Char> find(const std::function<bool(Char)>& p, const Text& t);
// The character at position n; "Data.Text.Internal.Fusion.Common.index: Negative index" or
// "...: Index too large", with frames index, indexI and streamError pushed onto cs.
Char index(const Text& t, Int64 n, CallStack cs = CallStack::at("index"));
Int64 countChar(Char c, const Text& t);
bool elem(Char c, const Text& t);
// (the characters p accepts, those it rejects): each side reads t on its own when demanded,
// one new chunk per input chunk that gives it any character.
std::pair<qz::Lazy<Text>, qz::Lazy<Text>> partition(const std::function<bool(Char)>& p,
                                                    const Text& t);
// The longest prefix p accepts: the input's chunks, the last one cut over the same array.
Text takeWhile(const std::function<bool(Char)>& p, const Text& t);
// The right scan seeded with the last character; the whole text is walked first.
Text scanr1(const std::function<Char(Char, Char)>& f, const Text& t);
// Pairs of the characters at each position, as long as the shorter text.
List<std::pair<Char, Char>> zip(const Text& a, const Text& b);
// safe(f(x, y)) for each position, in chunks cut as the character-at-a-time writer cuts them.
Text zipWith(const std::function<Char(Char, Char)>& f, const Text& a, const Text& b);

// ---- Ordering and lengths ----

// By code point, whatever the chunking: the common bytes of the current pieces are compared
// with one memcmp (skipped when both are the same memory).
Ordering compareText(const Text& a, const Text& b);
inline Ordering compare(const Text& a, const Text& b) { return compareText(a, b); }
// Equal texts give b.
inline const Text& max(const Text& a, const Text& b) {
    return compareText(a, b) == Ordering::GT ? a : b;
}
// Equal texts give a.
inline const Text& min(const Text& a, const Text& b) {
    return compareText(a, b) == Ordering::GT ? b : a;
}
// The number of characters; the whole text is walked.
Int64 length(const Text& t);
// length(t) against c, reading no further than the answer needs.
Ordering compareLength(const Text& t, Int64 c);

// ---- Appending, strict conversion and operations at the end ----

Text singleton(Char c);
// The character in a chunk of its own after the chunks of t.
Text snoc(const Text& t, Char c);
// The chunks of a, then b; b is looked at only once a has been walked.
Text append(const Text& a, const Text& b);
List<Strict> toChunks(const Text& t);
// One chunk per non-empty element, the element itself; the list's form is produced on demand,
// each next chunk found by evaluating elements up to the next non-empty one.
Text fromChunks(const std::vector<Strict>& cs);
Text fromChunks(List<Strict> cs);
// One copy of every byte; a one-chunk text gives its chunk itself.
Strict toStrict(const Text& t);
// Row i holds character i of every text that has one; each row is one chunk.
List<Text> transpose(const std::vector<Text>& ts);
// t padded with c to k characters: a chunk of (k - length) mod per copies, then full chunks
// of 16368 bytes that all share one array (per = 16368 / the width of c).
Text justifyLeft(Int64 k, Char c, const Text& t);
// Padding before t (justifyRight) or around it, one more copy on the left when odd (center);
// t itself when it already holds k characters. The whole of t is counted first.
Text justifyRight(Int64 k, Char c, const Text& t);
Text center(Int64 k, Char c, const Text& t);
// n copies of t. A one-chunk t of at most 16368 bytes is laid out as justifyLeft's padding
// is; a longer chunk is repeated as itself, and a text of several chunks by sharing them.
Text replicate(Int64 n, const Text& t);

// ---- Positional splitting and chunking ----

// Without the first n characters; the cut chunk shares its array.
Text drop(Int64 n, const Text& t);
// (take n t, drop n t): the prefix grows a chunk per demand, the suffix is found by a loop;
// neither looks beyond the chunk where the cut falls.
std::pair<qz::Lazy<Text>, qz::Lazy<Text>> splitAt(Int64 n, const Text& t);
// Pieces of k characters, the last possibly shorter; none for k <= 0.
List<Text> chunksOf(Int64 k, const Text& t);
// Walk the whole chain, then cut from the end.
Text takeEnd(Int64 n, const Text& t);
Text dropEnd(Int64 n, const Text& t);
// Byte counts, on character boundaries (the positions the pattern search yields).
Text drop_(Int64 n, const Text& t);
// Both halves built before returning.
std::pair<Text, Text> splitAtWord(Int64 n, const Text& t);
// The first n chunks of t, then x (non-empty) as the last chunk.
Text takeChunks(Int64 n, const Text& t, const Strict& x);

// ---- Prefixes, suffixes, tails and inits ----

// Compares the bytes of the current pieces of both texts (a character prefix is a byte
// prefix); b is read only as far as a reaches.
bool isPrefixOf(const Text& a, const Text& b);
// The prefix test on the reversals; a is reversed first, b only when a is not empty.
bool isSuffixOf(const Text& a, const Text& b);
// Nothing when either is empty; otherwise (common prefix, rest of a, rest of b), computed when
// first demanded. The prefix has a chunk wherever either text has a boundary inside it.
std::optional<qz::Lazy<std::tuple<Text, Text, Text>>> commonPrefixes(const Text& a,
                                                                     const Text& b);
// The text after p, sharing t's arrays; t is read only as far as p reaches.
std::optional<qz::Lazy<Text>> stripPrefix(const Text& p, const Text& t);
// Rebuilt by two reversals: the chunks keep t's lengths, the one where p begins shortened.
std::optional<qz::Lazy<Text>> stripSuffix(const Text& p, const Text& t);
// t, t without its first character, ..., Empty; each element shares t's arrays.
List<Text> tails(const Text& t);
// The same as a head (Empty for Empty) and the rest of the list.
std::pair<Text, List<Text>> tailsNE(const Text& t);
// Empty, the first character, ..., t; t is not looked at before the second element.
List<Text> inits(const Text& t);
std::pair<Text, List<Text>> initsNE(const Text& t);

// ---- Breaking, grouping, fields, words and lines ----

// (the prefix before the first character p accepts, the rest from it). The first chunk is
// scanned now; the prefix grows a chunk per demand, the rest is found by a loop.
std::pair<qz::Lazy<Text>, qz::Lazy<Text>> break_(const std::function<bool(Char)>& p,
                                                 const Text& t);
// break_ with p negated.
std::pair<qz::Lazy<Text>, qz::Lazy<Text>> span(const std::function<bool(Char)>& p,
                                               const Text& t);
// Runs whose characters all relate to the run's first one (eq(first, c)); each run opens with
// a fresh one-character chunk.
List<Text> groupBy(const std::function<bool(Char, Char)>& eq, const Text& t);
List<Text> group(const Text& t);
// The fields between the characters p accepts (k of them give k + 1 fields); Empty gives one
// empty field.
List<Text> split(const std::function<bool(Char)>& p, const Text& t);
// The fields between white space, without the empty ones.
List<Text> words(const Text& t);
// The runs between line feeds; a final line feed opens no further line.
List<Text> lines(const Text& t);
// The non-empty pieces, most recent first, as a text oldest first, one chunk each.
Text fromReversedPieces(const List<Strict>& pieces);

// ---- Searching for, splitting on and replacing a pattern ----
// Occurrences are the non-overlapping ones found from the start; an empty pattern raises
// "Data.Text.Lazy.<name>: empty input".

// Stops at the first occurrence.
bool isInfixOf(const Text& needle, const Text& haystack);
// Walks the whole haystack.
Int64 count(const Text& pat, const Text& haystack, CallStack cs = CallStack::at("count"));
// (before the first occurrence, from it on); (haystack, Empty) when there is none.
std::pair<qz::Lazy<Text>, qz::Lazy<Text>> breakOn(const Text& pat, const Text& haystack,
                                                  CallStack cs = CallStack::at("breakOn"));
// (up to and including the occurrence that ends last, the rest), on reversed copies; nothing
// is done (nor the empty-pattern error raised) until a component is demanded.
std::pair<qz::Lazy<Text>, qz::Lazy<Text>> breakOnEnd(const Text& pat, const Text& haystack,
                                                     CallStack cs = CallStack::at("breakOnEnd"));
// One (before, from) pair per occurrence, in order.
List<std::pair<Text, Text>> breakOnAll(const Text& pat, const Text& haystack,
                                       CallStack cs = CallStack::at("breakOnAll"));
// The pieces between the occurrences (k occurrences give k + 1 pieces).
List<Text> splitOn(const Text& pat, const Text& haystack, CallStack cs = CallStack::at("splitOn"));
// The pieces of splitOn joined by rep; its error names splitOn.
Text replace(const Text& pat, const Text& rep, const Text& haystack,
             CallStack cs = CallStack::at("replace"));

// The longest suffix whose characters all satisfy p.
Text takeWhileEnd(const std::function<bool(Char)>& p, const Text& t);

// ---- Mapping, interspersing, reversal ----

namespace detail {
template <class F>
Text mapGo(const std::shared_ptr<F>& f, const Text& t) {
    if (t.isEmpty()) return Text();
    return Chunk(Internal::Transformation::mapNonEmpty(*f, t.chunk()),
                 [f, t]() { return mapGo(f, t.rest()); });
}
} // namespace detail

// safe (f c) for every character, chunk by chunk.
template <class F>
Text map(F f, const Text& t) {
    return detail::mapGo(std::make_shared<F>(std::move(f)), t);
}
Text intersperse(Char c, const Text& t);
// The chunks in reverse order, each reversed; the whole chain of t is walked first.
Text reverse(const Text& t);
// The reversal of t followed by acc.
Text breakOnEnd_rev(const Text& acc, const Text& t);
// The right scan: f(c, acc) from the last character back; the result ends with z.
Text scanr(const std::function<Char(Char, Char)>& f, Char z, const Text& t);

// ---- Case conversion, chunk by chunk with the full mappings ----

Text toCaseFold(const Text& t);
Text toLower(const Text& t);
Text toUpper(const Text& t);
// Each chunk is title-cased apart, starting outside a word.
Text toTitle(const Text& t);

// ---- Folds ----

namespace detail {
// n copies of s (1 to 16368 bytes): a chunk of n mod per copies, then n / per chunks of
// per = 16368 / s.len copies, all sharing one array that is built when first demanded.
Text copies(Int64 n, const Strict& s);
// Every chunk of t evaluated (the left folds that run their steps afterwards).
void forceSpine(const Text& t);
// The text's chunk nodes, first to last (the whole chain evaluated).
std::vector<Text> nodesOf(const Text& t);
Char firstChar(const Strict& c, Int& w) noexcept;
// The empty-input error of the seedless folds and the extremes: entry `fold`, then
// "emptyError", then "Data.Text.Internal.Fusion.Common.<name>: Internal error".
[[noreturn]] void foldEmpty(const char* fold, const char* name, const CallStack& cs,
                            std::source_location w = std::source_location::current());
} // namespace detail

// Walks the whole text first, then applies f left to right.
template <class F, class A>
A foldl(F f, A z, const Text& t) {
    detail::forceSpine(t);
    Text cur = t;
    while (cur.isChunk()) {
        z = Data::Text::foldl_(std::ref(f), std::move(z), cur.chunk());
        Text next = cur.rest();
        cur = std::move(next);
    }
    return z;
}
// f applied to each character as it is reached; later chunks are demanded only then.
template <class F, class A>
A foldl_(F f, A z, const Text& t) {
    Text cur = t;
    while (cur.isChunk()) {
        z = Data::Text::foldl_(std::ref(f), std::move(z), cur.chunk());
        Text next = cur.rest();
        cur = std::move(next);
    }
    return z;
}
Char foldl1(const std::function<Char(Char, Char)>& f, const Text& t,
            CallStack cs = CallStack::at("foldl1"));
// Its empty-input error names foldl1, as callers of the seedless folds match it.
Char foldl1_(const std::function<Char(Char, Char)>& f, const Text& t,
             CallStack cs = CallStack::at("foldl1'"));
Char foldr1(const std::function<Char(Char, Char)>& f, const Text& t,
            CallStack cs = CallStack::at("foldr1"));

namespace detail {
// A reading position in a text, a character at a time: a node and a byte index into its
// chunk. Later chunks are demanded only when the one before is used up.
struct CharCursor {
    Text node;
    Int i = 0;
    // The next character, or nothing at the end of the text.
    std::optional<Char> next() {
        while (node.isChunk() && i >= node.chunk().length) {
            Text r = node.rest();
            node = std::move(r);
            i = 0;
        }
        if (node.isEmpty()) return std::nullopt;
        Int w;
        const Char c = Internal::CharSteps::decodeFwd(node.chunk().bytes() + i, w);
        i += w;
        return c;
    }
};

template <class F, class B>
struct FoldrLazy {
    std::shared_ptr<F> f;
    B z;
    B operator()(CharCursor cur) const {
        const std::optional<Char> ch = cur.next();
        if (!ch) return z;
        FoldrLazy self = *this;
        return (*f)(*ch, qz::Lazy<B>([self, cur]() { return self(cur); }));
    }
};

// The lazy foldr1 with `pending` the character before the cursor: the step meets it once the
// next character (or the end) has been found.
template <class F>
struct Foldr1Lazy {
    std::shared_ptr<F> f;
    Char operator()(Char pending, CharCursor cur) const {
        const std::optional<Char> x = cur.next();
        if (!x) return pending;
        Foldr1Lazy self = *this;
        return (*f)(pending, qz::Lazy<Char>([self, x = *x, cur]() { return self(x, cur); }));
    }
};
} // namespace detail

// foldr1 with a step f(c, rest) that takes the folded rest as a qz::Lazy<Char>: the text is
// walked, and later chunks demanded, only as far as the step forces rest.
template <class F>
    requires(std::is_invocable_v<F&, Char, qz::Lazy<Char>> && !std::is_invocable_v<F&, Char, Char>)
Char foldr1(F f, const Text& t, CallStack cs = CallStack::at("foldr1")) {
    detail::CharCursor cur{t, 0};
    const std::optional<Char> first = cur.next();
    if (!first) detail::foldEmpty("foldr1", "foldr1", cs);
    return detail::Foldr1Lazy<F>{std::make_shared<F>(std::move(f))}(*first, cur);
}

// The right fold. A step f(c, rest) whose second parameter is a qz::Lazy<B> decides how far
// the text is walked (it ends the fold by not forcing rest); any other step gets the folded
// rest as a value and runs from the last character back, in constant stack.
template <class F, class B>
B foldr(F f, B z, const Text& t) {
    if constexpr (std::is_invocable_v<F&, Char, qz::Lazy<B>> && !std::is_invocable_v<F&, Char, B>) {
        return detail::FoldrLazy<F, B>{std::make_shared<F>(std::move(f)), std::move(z)}(
            detail::CharCursor{t, 0});
    } else {
        const std::vector<Text> nodes = detail::nodesOf(t);
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
            z = Data::Text::foldr_(std::ref(f), std::move(z), it->chunk());
        return z;
    }
}

namespace detail {
template <class M, class F, class B>
struct FoldlMChunks {
    std::shared_ptr<F> f;
    App<M, B> operator()(B z, Text node) const {
        if (node.isEmpty()) return qz::pure<M>(std::move(z));
        FoldlMChunks self = *this;
        return qz::MonadInstance<M>::bind(
            Data::Text::foldlM_<M>(std::ref(*f), std::move(z), node.chunk()),
            [self = std::move(self), node](B acc) { return self(std::move(acc), node.rest()); });
    }
};
} // namespace detail

// The monadic strict left fold in the monad with tag M: one bind per character, in text order;
// a monad that stops ends the walk there, and later chunks are not demanded.
template <class M, class F, class B>
App<M, B> foldlM_(F f, B z, const Text& t) {
    if constexpr (BindsAtOnce<M>) {
        Text cur = t;
        while (cur.isChunk()) {
            App<M, B> r = Data::Text::foldlM_<M>(std::ref(f), std::move(z), cur.chunk());
            B* v = qz::valueOf<M>(r);
            if (!v) return r;
            z = std::move(*v);
            Text next = cur.rest();
            cur = std::move(next);
        }
        return qz::pure<M>(std::move(z));
    } else if constexpr (runsByCall<M>) {
        return App<M, B>{[f = std::move(f), z = std::move(z), t]() mutable -> B {
            B acc = z;
            for (Text cur = t; cur.isChunk();) {
                acc = Data::Text::foldlM_<M>(std::ref(f), std::move(acc), cur.chunk())();
                Text next = cur.rest();
                cur = std::move(next);
            }
            return acc;
        }};
    } else {
        return detail::FoldlMChunks<M, F, B>{std::make_shared<F>(std::move(f))}(std::move(z), t);
    }
}

// ---- Concatenation ----

// The chunks of every text in turn, shared; the next text of the list is looked at only when
// the chunk after the current text's last is demanded.
Text concat(const List<Text>& ts);
Text concat(const std::vector<Text>& ts);
Text concatMap(const std::function<Text(Char)>& f, const Text& t);
Text intercalate(const Text& sep, const List<Text>& ts);
Text intercalate(const Text& sep, const std::vector<Text>& ts);
Text unwords(const List<Text>& ts);
Text unwords(const std::vector<Text>& ts);
Text unlines(const List<Text>& ts);
Text unlines(const std::vector<Text>& ts);

// ---- Predicates and extremes ----

// Stop at the first character that decides; later chunks are not demanded.
bool any(const std::function<bool(Char)>& p, const Text& t);
bool all(const std::function<bool(Char)>& p, const Text& t);
Char maximum(const Text& t, CallStack cs = CallStack::at("maximum"));
Char minimum(const Text& t, CallStack cs = CallStack::at("minimum"));
// Stops at the first chunk that holds a non-ASCII byte.
bool isAscii(const Text& t);

// ---- Scans and accumulating maps ----

// z, f(z, c1), f(f(z, c1), c2), ...; each result through `safe` before it is passed on.
Text scanl(const std::function<Char(Char, Char)>& f, Char z, const Text& t);
Text scanl1(const std::function<Char(Char, Char)>& f, const Text& t);

namespace detail {
template <class F, class A>
struct AccumL {
    std::shared_ptr<F> f;
    // Where the accumulator after the last chunk is left, once the text has been walked.
    std::shared_ptr<std::optional<A>> last;
    Text operator()(A z, const Text& t) const {
        if (t.isEmpty()) {
            *last = std::move(z);
            return Text();
        }
        auto r = Data::Text::mapAccumL(std::ref(*f), std::move(z), t.chunk());
        AccumL self = *this;
        return Chunk(std::move(r.second),
                     [self = std::move(self), acc = std::move(r.first), rest = t.restLazy()]() {
                         return self(acc, rest.force());
                     });
    }
};
} // namespace detail

// The text is mapped a chunk at a time as it is demanded; the final accumulator, when forced,
// walks the rest of the text.
template <class F, class A>
std::pair<qz::Lazy<A>, Text> mapAccumL(F f, A z, const Text& t) {
    if (t.isEmpty()) return {qz::Lazy<A>::ready(std::move(z)), Text()};
    auto last = std::make_shared<std::optional<A>>();
    Text out = detail::AccumL<F, A>{std::make_shared<F>(std::move(f)), last}(std::move(z), t);
    qz::Lazy<A> fin([out, last]() -> A {
        detail::forceSpine(out);
        return **last;
    });
    return {std::move(fin), std::move(out)};
}
// The accumulator runs from the last character to the first; every chunk is mapped before
// the result is returned.
template <class F, class A>
std::pair<A, Text> mapAccumR(F f, A z, const Text& t) {
    const std::vector<Text> nodes = detail::nodesOf(t);
    Text out;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        auto r = Data::Text::mapAccumR(std::ref(f), std::move(z), it->chunk());
        z = std::move(r.first);
        out = Chunk(std::move(r.second), std::move(out));
    }
    return {std::move(z), std::move(out)};
}

// ---- Generation ----

// One chunk of 112 copies of c; each further chunk shares its array.
Text repeat(Char c);
// c, f(c), f(f(c)), ...: one chunk per character; f is applied to the value before `safe`.
Text iterate(const std::function<Char(Char)>& f, Char c);

namespace detail {
template <class F, class S>
struct UnfoldNext {
    F f;
    Internal::Fusion::Types::Step<S, Char> operator()(S s) const {
        auto r = f(std::move(s));
        if (!r) return Internal::Fusion::Types::Done;
        return Internal::Fusion::Types::Yield(Char(r->first), std::move(r->second));
    }
};
template <class F, class S>
struct UnfoldNNext {
    F f;
    Int64 n;
    // The count is checked before the generator is asked, so it is never asked for a
    // character beyond the bound.
    Internal::Fusion::Types::Step<std::pair<Int64, S>, Char>
    operator()(std::pair<Int64, S> st) const {
        if (st.first >= n) return Internal::Fusion::Types::Done;
        auto r = f(std::move(st.second));
        if (!r) return Internal::Fusion::Types::Done;
        return Internal::Fusion::Types::Yield(
            Char(r->first), std::pair<Int64, S>(st.first + 1, std::move(r->second)));
    }
};
} // namespace detail

// f(s) gives std::optional<std::pair<Char, S>>; once it gives nothing it is not asked again.
template <class F, class S>
Text unfoldr(F f, S s) {
    using Next = detail::UnfoldNext<F, S>;
    return Internal::Lazy::Fusion::unstream(Internal::Fusion::Types::Stream<Char, S, Next>{
        Next{std::move(f)}, std::move(s), Internal::Fusion::Size::Unknown{}});
}
// At most n characters; f is asked at most n times (never for n <= 0).
template <class F, class S>
Text unfoldrN(Int64 n, F f, S s) {
    if (n <= 0) return Text();
    using St = std::pair<Int64, S>;
    using Next = detail::UnfoldNNext<F, S>;
    return Internal::Lazy::Fusion::unstream(Internal::Fusion::Types::Stream<Char, St, Next>{
        Next{std::move(f), n}, St(0, std::move(s)), Internal::Fusion::Size::Unknown{}});
}

// ---- Trimming ----

// The rest after the leading characters that satisfy p; the part after the first surviving
// character is not demanded.
Text dropWhile(const std::function<bool(Char)>& p, const Text& t);
// Walks the whole chain first (in a loop), then cuts from the end.
Text dropWhileEnd(const std::function<bool(Char)>& p, const Text& t);
Text dropAround(const std::function<bool(Char)>& p, const Text& t);
Text stripStart(const Text& t);
Text stripEnd(const Text& t);
Text strip(const Text& t);

// ---- Filtering ----

namespace detail {
template <class P>
Text filterGo(const std::shared_ptr<P>& p, Text t) {
    for (; t.isChunk();) {
        Strict c = Internal::Transformation::filter_(
            [](Array::ByteArray a, Int o, Int l) { return Strict(std::move(a), o, l); }, *p,
            t.chunk());
        if (c.length > 0) return Chunk(std::move(c), [p, t]() { return filterGo(p, t.rest()); });
        Text r = t.rest();
        t = std::move(r);
    }
    return Text();
}
} // namespace detail

// The characters that satisfy p: one chunk per input chunk that keeps any.
template <class P>
Text filter(P p, const Text& t) {
    return detail::filterGo(std::make_shared<P>(std::move(p)), t);
}

// ---- Monadic spans ----

namespace detail {
using TextPair = std::pair<Text, Text>;
// The chunks, then `last` (when not empty), then Empty: a new chain over the same chunks.
Text chainOf(const std::vector<Strict>& cs, const Strict& last);
template <class M, class P>
struct SpanMChunks {
    std::shared_ptr<P> p;
    App<M, TextPair> operator()(Text node) const {
        if (node.isEmpty()) return qz::pure<M>(TextPair());
        SpanMChunks self = *this;
        return qz::MonadInstance<M>::bind(
            Data::Text::spanM<M>(std::ref(*p), node.chunk()),
            [self = std::move(self), node](std::pair<Strict, Strict> r) -> App<M, TextPair> {
                if (r.second.length == 0) {
                    Strict c = node.chunk();
                    return qz::MonadInstance<M>::bind(self(node.rest()), [c](TextPair q) {
                        return qz::pure<M>(TextPair(Chunk(c, std::move(q.first)), std::move(q.second)));
                    });
                }
                return qz::pure<M>(TextPair(fromStrict(r.first), Chunk(r.second, node.restLazy())));
            });
    }
};

template <class M, class P>
struct SpanEndMChunks {
    std::shared_ptr<P> p;
    std::shared_ptr<const std::vector<Text>> nodes;
    // The chunks from index k back to the first; the ones after k all passed.
    App<M, TextPair> operator()(std::size_t k) const {
        if (k == 0) return qz::pure<M>(TextPair(Text(), (*nodes)[0]));
        const Text& node = (*nodes)[k - 1];
        SpanEndMChunks self = *this;
        return qz::MonadInstance<M>::bind(
            Data::Text::spanEndM<M>(std::ref(*p), node.chunk()),
            [self = std::move(self), k](std::pair<Strict, Strict> r) -> App<M, TextPair> {
                if (r.first.length == 0) return self(k - 1);
                return qz::pure<M>(self.split(k - 1, r));
            });
    }
    TextPair split(std::size_t k, const std::pair<Strict, Strict>& r) const {
        std::vector<Strict> before;
        before.reserve(k);
        for (std::size_t i = 0; i < k; ++i) before.push_back((*nodes)[i].chunk());
        return TextPair(chainOf(before, r.first), chunk(r.second, (*nodes)[k].rest()));
    }
};
} // namespace detail

// (the longest prefix whose characters p accepts, the rest), p's actions run in text order
// up to and including the first that answers false; no later chunk is demanded.
template <class M, class P>
App<M, std::pair<Text, Text>> spanM(P p, const Text& t) {
    using R = std::pair<Text, Text>;
    if constexpr (BindsAtOnce<M> || runsByCall<M>) {
        // One pass over the chunks; step(chunk result) answers whether to stop.
        auto walk = [t](auto&& scan) -> std::optional<R> {
            std::vector<Strict> passed;
            for (Text cur = t; cur.isChunk();) {
                std::optional<std::pair<Strict, Strict>> r = scan(cur.chunk());
                if (!r) return std::nullopt;
                if (r->second.length != 0)
                    return R(detail::chainOf(passed, r->first), Chunk(r->second, cur.restLazy()));
                passed.push_back(cur.chunk());
                Text next = cur.rest();
                cur = std::move(next);
            }
            return R(t, Text());
        };
        if constexpr (BindsAtOnce<M>) {
            std::optional<App<M, std::pair<Strict, Strict>>> stopped;
            std::optional<R> r =
                walk([&](const Strict& c) -> std::optional<std::pair<Strict, Strict>> {
                    App<M, std::pair<Strict, Strict>> a = Data::Text::spanM<M>(std::ref(p), c);
                    if (auto* v = qz::valueOf<M>(a)) return *v;
                    stopped.emplace(std::move(a));
                    return std::nullopt;
                });
            if (r) return qz::pure<M>(std::move(*r));
            return qz::MonadInstance<M>::bind(std::move(*stopped),
                           [](std::pair<Strict, Strict>) { return qz::pure<M>(R()); });
        } else {
            return App<M, R>{[p = std::move(p), walk]() mutable -> R {
                return *walk([&](const Strict& c) -> std::optional<std::pair<Strict, Strict>> {
                    return Data::Text::spanM<M>(std::ref(p), c)();
                });
            }};
        }
    } else {
        return detail::SpanMChunks<M, P>{std::make_shared<P>(std::move(p))}(t);
    }
}

// (the text before its longest suffix whose characters p accepts, that suffix); every chunk is
// demanded first, then p's actions run from the last character back, up to and including the
// first that answers false.
template <class M, class P>
App<M, std::pair<Text, Text>> spanEndM(P p, const Text& t) {
    using R = std::pair<Text, Text>;
    auto nodes = std::make_shared<const std::vector<Text>>(detail::nodesOf(t));
    if (nodes->empty()) return qz::pure<M>(R());
    detail::SpanEndMChunks<M, P> go{std::make_shared<P>(std::move(p)), nodes};
    if constexpr (BindsAtOnce<M>) {
        for (std::size_t k = nodes->size(); k > 0; --k) {
            App<M, std::pair<Strict, Strict>> a =
                Data::Text::spanEndM<M>(std::ref(*go.p), (*nodes)[k - 1].chunk());
            auto* v = qz::valueOf<M>(a);
            if (!v)
                return qz::MonadInstance<M>::bind(std::move(a),
                               [](std::pair<Strict, Strict>) { return qz::pure<M>(R()); });
            if (v->first.length != 0) return qz::pure<M>(go.split(k - 1, *v));
        }
        return qz::pure<M>(R(Text(), t));
    } else if constexpr (runsByCall<M>) {
        return App<M, R>{[go, t]() -> R {
            for (std::size_t k = go.nodes->size(); k > 0; --k) {
                std::pair<Strict, Strict> v =
                    Data::Text::spanEndM<M>(std::ref(*go.p), (*go.nodes)[k - 1].chunk())();
                if (v.first.length != 0) return go.split(k - 1, v);
            }
            return R(Text(), t);
        }};
    } else {
        return go(nodes->size());
    }
}

// ---- Instances ----

// x1 <> (x2 <> (... <> xk)).
Text sconcat(const std::vector<Text>& ts);
inline Text mempty() { return Text(); }
inline Text mappend(const Text& a, const Text& b) { return append(a, b); }
inline Text mconcat(const List<Text>& ts) { return concat(ts); }
inline Text mconcat(const std::vector<Text>& ts) { return concat(ts); }

// The text repeated n times by doubling (appends that share t's chunks); n of any integral
// type, machine or unbounded. n <= 0 raises "stimes: positive multiplier expected".
template <Internal::StimesCount N>
Text stimes(const N& n, const Text& t) {
    return Internal::stimesBy(n, t, [](const Text& a, const Text& b) { return append(a, b); });
}

// The quoted form, exactly as the String of the characters renders.
void showsPrec(Int d, const Text& t, String& out);
void showList(std::span<const Text> ts, String& out);

// List and string literals.
inline Text fromString(std::u32string_view s) { return pack(s); }
inline Text fromList(std::u32string_view s) { return pack(s); }
inline Text fromListN(Int, std::u32string_view s) { return pack(s); }
inline std::u32string toList(const Text& t) { return unpack(t); }
// The parses of a string literal, each with the rest of the input.
std::vector<std::pair<Text, std::u32string_view>> readsPrec(Int d, std::u32string_view s);

} // namespace qz::Data::Text::Lazy

namespace qz::Data::Text::Internal::Lazy {
// Equality by characters, whatever the chunking; `<>` as `+`.
inline bool operator==(const Text& a, const Text& b) { return equal(a, b); }
inline bool operator<(const Text& a, const Text& b) {
    return Data::Text::Lazy::compareText(b, a) == Ordering::GT;
}
inline bool operator<=(const Text& a, const Text& b) {
    return Data::Text::Lazy::compareText(a, b) != Ordering::GT;
}
inline bool operator>(const Text& a, const Text& b) {
    return Data::Text::Lazy::compareText(a, b) == Ordering::GT;
}
inline bool operator>=(const Text& a, const Text& b) { return b <= a; }
// compare: the order generic code (qz::compare) takes.
inline std::strong_ordering operator<=>(const Text& a, const Text& b) {
    return toStrongOrdering(Data::Text::Lazy::compareText(a, b));
}
inline Text operator+(const Text& a, const Text& b) { return Data::Text::Lazy::append(a, b); }
} // namespace qz::Data::Text::Internal::Lazy

#include "Data/Text/Lazy/Instances.hpp"
