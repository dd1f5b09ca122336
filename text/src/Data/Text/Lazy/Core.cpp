// Lazy text from and to strings and strict texts, access at both ends, appending, padding,
// cutting from the end, and concatenation.
#include "Data/Text/Lazy.hpp"

#include "Data/Text/Internal/Fusion/Common.hpp"
#include "Data/Text/Internal/Fusion/Size.hpp"
#include "Data/Text/Show.hpp"
#include "qz/Exception.hpp"

#include <cstring>
#include <source_location>

namespace qz::Data::Text::Lazy {

namespace {

namespace CS = Internal::CharSteps;
namespace FT = Internal::Fusion::Types;
namespace LF = Internal::Lazy::Fusion;
namespace FD = Internal::Fusion::detail;
using Internal::safe;

// cs with an entry for `function` called at `where` in this module's source (a frozen stack
// stays as is).
CallStack coreFrame(const CallStack& cs, const char* function,
                    std::source_location where = std::source_location::current()) {
    return FD::pushFrameIn(cs, function, "Data.Text.Lazy", "src/Data/Text/Lazy/Core.cpp", where);
}

// Chains chunks built front to back, every rest already known.
class ChainBuilder {
  public:
    void add(Strict c) { cs_.push_back(std::move(c)); }
    // Links the chunks from the last to the first, because a node takes its rest when it is made.
    // The chunks are moved out of `cs_`, so a builder is spent after one call.
    Text finish(Text tail = Text()) {
        for (auto it = cs_.rbegin(); it != cs_.rend(); ++it)
            tail = Chunk(std::move(*it), std::move(tail));
        return tail;
    }

  private:
    std::vector<Strict> cs_;
};

// The characters of a lazy string, each cell after a character evaluated before the
// character is handed out.
struct ListNext {
    FT::Step<List<Char>, Char> operator()(List<Char> l) const {
        const auto& cell = l.uncons();
        if (!cell) return FT::Done;
        List<Char> rest = cell->second;
        (void)rest.null();
        return FT::Yield(cell->first, std::move(rest));
    }
};

// All but the last character of a text whose first node is `node`.
Text initOf(Text node) {
    // The rest is forced first, since only an empty rest shows that this chunk is the one to
    // shorten. The walk therefore runs one chunk ahead of what it hands out. `node` must not be
    // empty.
    Text r = node.rest();
    const Strict& c = node.chunk();
    if (r.isEmpty()) {
        Int w;
        CS::decodeBack(c.bytes() + c.length - 1, w);
        // A last chunk of one character disappears altogether, so that no chunk of length 0 enters
        // the text.
        if (c.length - w <= 0) return Text();
        return Chunk(Strict(c.array, c.offset, c.length - w), Text());
    }
    // `r` is already evaluated here, but shortening it waits for demand, so a long text does not
    // recurse once per chunk.
    return Chunk(c, [r]() { return initOf(r); });
}

Char lastOf(Text node) {
    for (;;) {
        Text r = node.rest();
        if (r.isEmpty()) break;
        // `rest()` refers into the node that `node` holds, so the next node is copied out before
        // the current one is let go. The other chunk walks here keep the same order.
        node = std::move(r);
    }
    const Strict& c = node.chunk();
    Int w;
    return CS::decodeBack(c.bytes() + c.length - 1, w);
}

// q chunks that all hold `full`, built on first demand.
Text fullChunks(std::shared_ptr<const qz::Lazy<Strict>> full, Int64 q) {
    // With `q` at 0 the shared chunk is not forced, so a caller that needs no full chunk does not
    // pay for building one.
    if (q <= 0) return Text();
    return Chunk(full->force(), [full, q]() { return fullChunks(full, q - 1); });
}

// Step 1 of concat on the rest of the list.
Text concatFrom(List<Text> l);
// Steps 3 and 4: x is a chunk of the current text.
Text concatAt(const Text& x, List<Text> l) {
    // Tells whether `x` is the current text's last chunk, which forces that text one chunk ahead.
    // The list itself is not looked at until the rest of the returned node is demanded.
    const Text& r = x.rest();
    if (r.isEmpty()) return Chunk(x.chunk(), [l = std::move(l)]() { return concatFrom(l); });
    return Chunk(x.chunk(), [r, l = std::move(l)]() { return concatAt(r, l); });
}
Text concatFrom(List<Text> l) {
    // Empty texts are passed over in this loop within one demand, so a long run of them takes no
    // stack and leaves no empty chunk behind.
    for (;;) {
        const auto& cell = l.uncons();
        if (!cell) return Text();
        // Both halves are copied out of the cell before `l` is overwritten, as the cell may lie in
        // the node that `l` holds.
        Text x = cell->first;
        List<Text> rest = cell->second;
        if (x.isChunk()) return concatAt(x, std::move(rest));
        l = std::move(rest);
    }
}

// sep, x2, sep, x3, ... for the texts x2, x3, ... of l.
List<Text> separated(Text sep, List<Text> l) {
    return List<Text>::defer([sep = std::move(sep), l = std::move(l)]() -> List<Text> {
        const auto& cell = l.uncons();
        if (!cell) return List<Text>();
        return List<Text>::cons(sep, List<Text>::cons(cell->first, separated(sep, cell->second)));
    });
}
// x1, "\n", x2, "\n", ...
List<Text> lineEnded(Text nl, List<Text> l) {
    return List<Text>::defer([nl = std::move(nl), l = std::move(l)]() -> List<Text> {
        const auto& cell = l.uncons();
        if (!cell) return List<Text>();
        return List<Text>::cons(cell->first, List<Text>::cons(nl, lineEnded(nl, cell->second)));
    });
}
// f of each character of the text from the cursor on.
List<Text> mappedChars(std::shared_ptr<const std::function<Text(Char)>> f,
                       detail::CharCursor cur) {
    // The lambda is mutable because `next()` moves the captured cursor in place; the following
    // cell then gets a copy that already stands after this character. `f` is shared between the
    // cells instead of being copied into each.
    return List<Text>::defer([f = std::move(f), cur = std::move(cur)]() mutable -> List<Text> {
        const std::optional<Char> c = cur.next();
        if (!c) return List<Text>();
        // `f` runs when the cell is demanded, so characters that the result is never read up to do
        // not reach it.
        Text y = (*f)(*c);
        return List<Text>::cons(std::move(y), mappedChars(f, cur));
    });
}

// Meant for U' ' and U'\n' alone: any other character would give the newline text.
const Text& oneCharText(Char c) {
    // The two shared separators.
    static const Text space = fromStrict(Show::singleton(U' '));
    static const Text newline = fromStrict(Show::singleton(U'\n'));
    return c == U' ' ? space : newline;
}

} // namespace

// ---- strings ----

Text pack(std::u32string_view s) {
    // The chunks that the character-at-a-time writer would cut (a chunk ends as soon as its
    // length reaches 16365), each written into an array of exactly its size.
    constexpr Int cut = defaultChunkSize - 3;
    ChainBuilder out;
    std::size_t i = 0;
    while (i < s.size()) {
        // Counts the bytes of one chunk. The last character is added while `n` is at most 16364
        // and is at most 4 bytes wide, so a chunk can reach 16368 bytes, which is
        // `defaultChunkSize`. With 4-byte characters, 4091 of them make 16364, still below the
        // cut, and one more gives 16368.
        Int n = 0;
        std::size_t j = i;
        while (j < s.size() && n < cut) n += CS::utf8Width(safe(s[j++]));
        Array::MutableByteArray m = Array::new_(n);
        Word8* p = m.data();
        // `safe` is applied here just as in the counting loop, so that the bytes written add up to
        // exactly the `n` allocated.
        for (std::size_t k = i; k < j; ++k) p += CS::encode(p, safe(s[k]));
        out.add(Strict(Array::unsafeFreeze(std::move(m)), 0, n));
        i = j;
    }
    return out.finish();
}

Text pack(const List<Char>& s) {
    // The size is given as unknown because counting the characters would force the whole list
    // before the first chunk.
    return LF::unstream(
        FT::Stream<Char, List<Char>, ListNext>{ListNext{}, s, Internal::Fusion::Size::Unknown{}});
}

std::u32string unpack(const Text& t) {
    // The whole string is wanted: its length is counted first, chunk by chunk, so the
    // characters are written straight into a string of that size.
    std::size_t n = 0;
    for (Text cur = t; cur.isChunk();) {
        n += static_cast<std::size_t>(Data::Text::length(cur.chunk()));
        Text next = cur.rest();
        cur = std::move(next);
    }
    std::u32string out(n, U'\0');
    Char* o = out.data();
    // The second walk meets chunks that the first has already evaluated, and writes as many
    // characters as were counted, so `o` stays within `out`.
    for (Text cur = t; cur.isChunk();) {
        const Strict& c = cur.chunk();
        const Word8* p = c.bytes();
        const Word8* e = p + c.length;
        while (p < e) {
            // A byte below 0x80 is a whole character in UTF-8 and is copied without decoding. Any
            // other byte here starts a longer character, and `w` receives its width.
            if (*p < 0x80) {
                *o++ = *p++;
                continue;
            }
            Int w;
            *o++ = CS::decodeFwd(p, w);
            p += w;
        }
        Text next = cur.rest();
        cur = std::move(next);
    }
    return out;
}

namespace {
List<Char> unpackFrom(detail::CharCursor cur) {
    // `next()` advances the captured cursor, so `unpackFrom(cur)` below must come after it, or the
    // same character would be produced again.
    return List<Char>::defer([cur = std::move(cur)]() mutable -> List<Char> {
        const std::optional<Char> c = cur.next();
        if (!c) return List<Char>();
        return List<Char>::cons(*c, unpackFrom(cur));
    });
}
} // namespace

List<Char> unpackList(const Text& t) { return unpackFrom({t, 0}); }

Text unpackCString(const char* addr) {
    return LF::unstream(Internal::Fusion::Common::streamCString(addr));
}

// ---- construction and access ----

Text fromStrict(const Strict& t) {
    // An empty strict text becomes the empty lazy text and not a chunk of length 0. `tail`,
    // `uncons` and `initOf` read a chunk's bytes without testing its length, so they depend on
    // this rule.
    if (t.length <= 0) return Text();
    return Chunk(t, Text());
}

// Adds a chunk of its own and does not merge with the first chunk of `t`: a text built by `cons`
// alone has as many chunks as characters.
Text cons(Char c, Text t) { return Chunk(Show::singleton(c), std::move(t)); }

[[noreturn]] void headEmptyError(const CallStack& cs) {
    Internal::Fusion::Common::head_empty(cs.freeze());
}

Char head(const Text& t, CallStack cs) {
    for (Text cur = t; cur.isChunk();) {
        const Strict& c = cur.chunk();
        if (c.length > 0) {
            Int w;
            return CS::decodeFwd(c.bytes(), w);
        }
        Text next = cur.rest();
        cur = std::move(next);
    }
    // A frozen stack is passed on as it is. Otherwise the frame for `head` goes on first and the
    // one for `head_empty` on top of it.
    if (cs.isFrozen()) headEmptyError(cs);
    Internal::Fusion::Common::head_empty(
        FD::pushCommonFrame(FD::pushFrameAt(cs, "head", "Data.Text.Lazy"), "head_empty"));
}

Text take(Int64 n, const Text& t) {
    if (n <= 0 || t.isEmpty()) return Text();
    const Strict& c = t.chunk();
    // A negative `m` is minus the number of characters in the chunk, which was too short;
    // otherwise it is the byte length of the first `n` characters. With `n` = 10 and a chunk of 4
    // characters, `m` is -4 and `k` = 6 characters are still to come from the rest.
    const Int64 m = Data::Text::measureOff(n, c);
    if (m < 0)
        return Chunk(c, [k = n + m, rest = t.restLazy()]() { return take(k, rest.force()); });
    // The cut chunk is a slice of the same array, so no bytes are copied.
    return fromStrict(Strict(c.array, c.offset, m));
}

std::optional<std::pair<Char, qz::Lazy<Text>>> uncons(const Text& t) {
    if (t.isEmpty()) return std::nullopt;
    const Strict& c = t.chunk();
    Int w;
    const Char ch = CS::decodeFwd(c.bytes(), w);
    // When the character was the whole chunk, the node's own rest is handed on unforced, so taking
    // a character does not demand the chunk after it.
    if (c.length - w <= 0) return std::pair<Char, qz::Lazy<Text>>(ch, t.restLazy());
    return std::pair<Char, qz::Lazy<Text>>(
        ch, qz::Lazy<Text>::ready(Chunk(Strict(c.array, c.offset + w, c.length - w), t.restLazy())));
}

std::optional<std::pair<qz::Lazy<Text>, qz::Lazy<Char>>> unsnoc(const Text& t) {
    if (t.isEmpty()) return std::nullopt;
    // Only emptiness is decided now. The two halves are independent: forcing one walks the text
    // for itself and leaves the other unevaluated.
    return std::pair<qz::Lazy<Text>, qz::Lazy<Char>>(qz::Lazy<Text>([t]() { return initOf(t); }),
                                                     qz::Lazy<Char>([t]() { return lastOf(t); }));
}

// ---- errors and the ends ----

void emptyError(const CallStack& cs, const std::string& name) {
    // Adds the frame for `error`; the caller has already added the one for `emptyError`. For
    // `tail` the message reads "Data.Text.Lazy.tail: empty input".
    qz::error("Data.Text.Lazy." + name + ": empty input", coreFrame(cs, "error"));
}

void impossibleError(const CallStack& cs, const std::string& name) {
    qz::error("Data.Text.Lazy." + name + ": impossible case", coreFrame(cs, "error"));
}

Text tail(const Text& t, CallStack cs) {
    // The call must not return, since the next line reads the first chunk.
    if (t.isEmpty()) emptyError(coreFrame(cs, "emptyError"), "tail");
    const Strict& c = t.chunk();
    // The first byte alone gives the character's width, so nothing is decoded.
    const Int w = CS::widthOfLead(c.bytes()[0]);
    if (c.length - w > 0) return Chunk(Strict(c.array, c.offset + w, c.length - w), t.restLazy());
    return t.rest();
}

Char last(const Text& t, CallStack cs) {
    if (t.isEmpty()) emptyError(coreFrame(cs, "emptyError"), "last");
    return lastOf(t);
}

Text init(const Text& t, CallStack cs) {
    if (t.isEmpty()) emptyError(coreFrame(cs, "emptyError"), "init");
    return initOf(t);
}

namespace {
// The cells of the input wrapped anew, and after the last one the whole input again. Cells
// are built on demand rather than linked back to the first: a chain that refers to itself
// would never be freed by reference counting.
Text cycleFrom(const Text& whole, Text node) {
    // At the end of a round the walk starts over from `whole`, which must not be empty, or there
    // would be no chunk to read below. `cycle` checks this before the first call.
    if (node.isEmpty()) node = whole;
    return Chunk(node.chunk(), [whole, next = node.restLazy()]() { return cycleFrom(whole, next.force()); });
}
} // namespace

Text cycle(const Text& t, CallStack cs) {
    if (t.isEmpty()) emptyError(coreFrame(cs, "emptyError"), "cycle");
    return cycleFrom(t, t);
}

// ---- appending, strict conversion, the end ----

Text singleton(Char c) { return Chunk(Show::singleton(c), Text()); }

// Goes through `append`, so the chunks of `t` are wrapped anew as they are demanded, and repeated
// calls stack up such layers.
Text snoc(const Text& t, Char c) { return append(t, singleton(c)); }

Text append(const Text& a, const Text& b) {
    // Once `a` has run out, `b` itself is the rest: its nodes are shared and not wrapped again.
    if (a.isEmpty()) return b;
    return Chunk(a.chunk(), [rest = a.restLazy(), b]() { return append(rest.force(), b); });
}

List<Strict> toChunks(const Text& t) {
    if (t.isEmpty()) return List<Strict>();
    return List<Strict>::cons(
        t.chunk(), List<Strict>::defer([rest = t.restLazy()]() { return toChunks(rest.force()); }));
}

// Empty strict texts are left out, which keeps chunks of length 0 out of the result.
Text fromChunks(const std::vector<Strict>& cs) {
    ChainBuilder b;
    for (const Strict& c : cs)
        if (c.length > 0) b.add(c);
    return b.finish();
}

Text fromChunks(List<Strict> cs) {
    // Empty pieces are skipped within the same demand. After the first piece with bytes, the
    // remaining list waits until the rest is asked for.
    for (;;) {
        const auto& cell = cs.uncons();
        if (!cell) return Text();
        if (cell->first.length > 0)
            return Chunk(cell->first, [rest = cell->second]() { return fromChunks(rest); });
        List<Strict> rest = cell->second;
        cs = std::move(rest);
    }
}

Strict toStrict(const Text& t) {
    if (t.isEmpty()) return Internal::empty();
    // A text of one chunk is returned as that chunk, with no new array. Otherwise the lengths are
    // summed first, so that the bytes go into a single array of the exact size.
    if (t.rest().isEmpty()) return t.chunk();
    Int total = 0;
    for (Text cur = t; cur.isChunk();) {
        // The sum is checked before it serves as an allocation size. An overflow is reported under
        // the name "concat".
        if (__builtin_add_overflow(total, cur.chunk().length, &total))
            Data::Text::overflowError("concat");
        Text next = cur.rest();
        cur = std::move(next);
    }
    Array::MutableByteArray m = Array::new_(total);
    Word8* p = m.data();
    for (Text cur = t; cur.isChunk();) {
        const Strict& c = cur.chunk();
        std::memcpy(p, c.bytes(), static_cast<std::size_t>(c.length));
        p += c.length;
        Text next = cur.rest();
        cur = std::move(next);
    }
    return Strict(Array::unsafeFreeze(std::move(m)), 0, total);
}

namespace {
List<Text> transposeFrom(std::vector<Text> ts) {
    // Each row takes the first character of every text that still has one, so shorter texts close
    // up: "abc", "d", "ef" give "ade", "bf", "c". No texts, or only empty ones, give the empty
    // list.
    return List<Text>::defer([ts = std::move(ts)]() -> List<Text> {
        std::u32string row;
        std::vector<Text> rest;
        for (const Text& x : ts) {
            auto u = uncons(x);
            if (!u) continue;
            row.push_back(u->first);
            // Looking for a further character forces the text's next chunk one row early, and a
            // text that has run out is dropped from the later rows.
            if (u->second.force().isChunk()) rest.push_back(u->second.force());
        }
        if (row.empty()) return List<Text>();
        // A row is one chunk however long it is.
        return List<Text>::cons(fromStrict(Internal::pack(row)), transposeFrom(std::move(rest)));
    });
}
} // namespace

List<Text> transpose(const std::vector<Text>& ts) { return transposeFrom(ts); }

namespace detail {

Text copies(Int64 n, const Strict& s) {
    if (n <= 0) return Text();
    // `s` must hold between 1 and `defaultChunkSize` bytes: at 0 this division fails, and above
    // the limit `per` is 0 and the next one does. For a 3-byte character `per` is 16368 / 3 =
    // 5456, so `n` = 12000 gives `q` = 2 full chunks and `r` = 1088 copies.
    const Int64 per = defaultChunkSize / s.length;
    const Int64 q = n / per, r = n % per;
    // The full chunks are one array, built when the first of them is demanded.
    auto full = std::make_shared<const qz::Lazy<Strict>>(
        [s, per]() { return Data::Text::replicate(per, s); });
    if (r == 0) return fullChunks(std::move(full), q);
    // The remainder comes first and is built at once, while the full chunks wait for demand. If
    // `q` is 0 the full chunk is not built at all.
    return Chunk(Data::Text::replicate(r, s),
                 [full = std::move(full), q]() { return fullChunks(full, q); });
}

} // namespace detail

namespace {
// n references to t, produced on demand.
List<Text> references(Int64 n, Text t) {
    return List<Text>::defer([n, t = std::move(t)]() -> List<Text> {
        if (n <= 0) return List<Text>();
        return List<Text>::cons(t, references(n - 1, t));
    });
}
} // namespace

Text justifyLeft(Int64 k, Char c, const Text& t) {
    // Widths are in characters, not bytes. Counting walks the whole text, so all of it is
    // evaluated before any padding is decided, and an endless text gives no result.
    const Int64 len = length(t);
    if (len >= k) return t;
    return append(t, detail::copies(k - len, Show::singleton(c)));
}

Text justifyRight(Int64 k, Char c, const Text& t) {
    const Int64 len = length(t);
    if (k <= len) return t;
    return append(detail::copies(k - len, Show::singleton(c)), t);
}

Text center(Int64 k, Char c, const Text& t) {
    const Int64 len = length(t);
    if (k <= len) return t;
    const Strict s = Show::singleton(c);
    // An odd amount of padding puts the extra character on the left: `k` = 8 and a length of 5
    // give `d` = 3, `right` = 1 and `left` = 2.
    const Int64 d = k - len, right = d / 2, left = d - right;
    Text rightPad = right < 1 ? Text() : detail::copies(right, s);
    return append(append(detail::copies(left, s), t), rightPad);
}

Text replicate(Int64 n, const Text& t) {
    if (n <= 0 || t.isEmpty()) return Text();
    // A text of several chunks is repeated by reference, chunk by chunk. Only a text of one chunk
    // can be packed several times into larger chunks.
    if (t.rest().isChunk()) return concat(references(n, t));
    const Strict& s = t.chunk();
    // Such a chunk would make `per` 0 in `detail::copies`, so it is repeated whole, with all `n`
    // nodes sharing its bytes.
    if (s.length > defaultChunkSize)
        return fullChunks(std::make_shared<const qz::Lazy<Strict>>(qz::Lazy<Strict>::ready(s)), n);
    return detail::copies(n, s);
}

// ---- concatenation ----

Text concat(const List<Text>& ts) { return concatFrom(ts); }
Text concat(const std::vector<Text>& ts) { return concatFrom(List<Text>::fromVector(ts)); }

Text concatMap(const std::function<Text(Char)>& f, const Text& t) {
    return concatFrom(mappedChars(std::make_shared<const std::function<Text(Char)>>(f), {t, 0}));
}

Text intercalate(const Text& sep, const List<Text>& ts) {
    const auto& cell = ts.uncons();
    if (!cell) return Text();
    // The first text stands outside `separated`, so separators fall only between texts: one text
    // comes back without any, and two give x1, sep, x2.
    return concatFrom(List<Text>::cons(cell->first, separated(sep, cell->second)));
}
Text intercalate(const Text& sep, const std::vector<Text>& ts) {
    return intercalate(sep, List<Text>::fromVector(ts));
}

Text unwords(const List<Text>& ts) { return intercalate(oneCharText(U' '), ts); }
Text unwords(const std::vector<Text>& ts) { return unwords(List<Text>::fromVector(ts)); }
// The newline follows each text, the last one included, whereas `unwords` puts its space only
// between texts.
Text unlines(const List<Text>& ts) { return concatFrom(lineEnded(oneCharText(U'\n'), ts)); }
Text unlines(const std::vector<Text>& ts) { return unlines(List<Text>::fromVector(ts)); }

namespace detail {

Text chainOf(const std::vector<Strict>& cs, const Strict& last) {
    // `last` may be empty and then adds no node. The entries of `cs` are chained without a test,
    // so they must hold bytes already.
    Text out = fromStrict(last);
    for (auto it = cs.rbegin(); it != cs.rend(); ++it) out = Chunk(*it, std::move(out));
    return out;
}

// Forces the whole text. Each entry is the text from that chunk to the end, so an index picks out
// a suffix and not just a chunk.
std::vector<Text> nodesOf(const Text& t) {
    std::vector<Text> nodes;
    for (Text cur = t; cur.isChunk();) {
        nodes.push_back(cur);
        Text next = cur.rest();
        cur = std::move(next);
    }
    return nodes;
}

void forceSpine(const Text& t) {
    // The walk matters only for its effect: each rest is evaluated now, so an exception from a
    // deferred chunk comes out here and not at a later reader.
    for (Text cur = t; cur.isChunk();) {
        Text next = cur.rest();
        cur = std::move(next);
    }
}

} // namespace detail

} // namespace qz::Data::Text::Lazy
