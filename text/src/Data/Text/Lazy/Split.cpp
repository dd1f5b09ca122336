// Lazy text taken, dropped and broken at a character test, grouped into runs, and split into
// fields, words and lines. Results are slices of the input chunks; a result that spans many
// chunks is found by a loop over them, never by a chain of deferred values.
#include "Data/Text/Lazy.hpp"
#include "Data/Text/Lazy/Batch.hpp"

#include "Data/Text/Internal/ArrayUtils.hpp"
#include "Data/Text/Show.hpp"

// After the text headers: its namespace Data::Char would hide qz::Char in them.
#include "Data/Char.hpp"
#include "Data/Text/Internal/WordScan.hpp"

namespace qz::Data::Text::Lazy {

namespace {

namespace CS = Internal::CharSteps;
using Pred = std::function<bool(Char)>;

// The byte position of the first character from byte i of c that p accepts, or c.len.
template <class P>
Int scan(const Strict& c, Int i, const P& p) {
    const Word8* b = c.bytes();
    while (i < c.length) {
        Int w;
        if (p(CS::decodeFwd(b + i, w))) return i;
        i += w;
    }
    return c.length;
}

// The text from node's chunk on, without the characters before byte i.
Text fromByte(const Text& node, Int i) {
    const Strict& c = node.chunk();
    if (i == 0) return node;
    return Chunk(Strict(c.array, c.offset + i, c.length - i), node.restLazy());
}

// The prefix of whole chunks before the first character p accepts, one chunk per demand.
template <class P>
Text prefixFrom(std::shared_ptr<const P> p, const Text& t) {
    if (t.isEmpty()) return Text();
    const Strict& c = t.chunk();
    const Int i = scan(c, 0, *p);
    if (i == c.length) return Chunk(c, [p, rest = t.restLazy()]() { return prefixFrom(p, rest.force()); });
    if (i == 0) return Text();
    return Chunk(Strict(c.array, c.offset, i), Text());
}

// The text from the first character p accepts on.
template <class P>
Text remainderFrom(const P& p, Text t) {
    for (; t.isChunk();) {
        const Int i = scan(t.chunk(), 0, p);
        if (i < t.chunk().length) return fromByte(t, i);
        Text next = t.rest();
        t = std::move(next);
    }
    return Text();
}

// One chunk's scan past a break's first chunk, shared by both halves so that the test runs
// once per character: the text from the chunk on (empty at the end), the byte of the first
// character the test accepts (or the chunk's length), and, when none does, the next chunk's.
struct BreakStep;
using BreakSteps = qz::Lazy<BreakStep>;
struct BreakStep {
    Text t;
    Int stop = 0;
    std::optional<BreakSteps> next;
};

template <class P>
BreakSteps breakSteps(std::shared_ptr<const P> p, qz::Lazy<Text> t) {
    return BreakSteps([p = std::move(p), t = std::move(t)]() -> BreakStep {
        Text x = t.force();
        if (x.isEmpty()) return BreakStep{std::move(x), 0, std::nullopt};
        const Int i = scan(x.chunk(), 0, *p);
        if (i < x.chunk().length) return BreakStep{std::move(x), i, std::nullopt};
        qz::Lazy<Text> rest = x.restLazy();
        return BreakStep{std::move(x), i, breakSteps(p, std::move(rest))};
    });
}

// The prefix from a step on: whole chunks, one per demand, then the part before the stop.
Text prefixOf(const BreakStep& s) {
    if (s.t.isEmpty() || s.stop == 0) return Text();
    const Strict& c = s.t.chunk();
    if (!s.next) return Chunk(Strict(c.array, c.offset, s.stop), Text());
    return Chunk(c, [next = *s.next]() { return prefixOf(next.force()); });
}

// The remainder from a step on, found by a loop over the steps.
Text remainderOf(BreakSteps s) {
    for (;;) {
        const BreakStep& st = s.force();
        if (!st.next) return st.t.isEmpty() ? Text() : fromByte(st.t, st.stop);
        BreakSteps next = *st.next;
        s = std::move(next);
    }
}

template <class P>
std::pair<qz::Lazy<Text>, qz::Lazy<Text>> breakWith(std::shared_ptr<const P> p, const Text& t) {
    using L = qz::Lazy<Text>;
    if (t.isEmpty()) return {L::ready(Text()), L::ready(Text())};
    const Strict& c = t.chunk();
    const Int i = scan(c, 0, *p);
    if (i == 0) return {L::ready(Text()), L::ready(t)};
    if (i < c.length)
        return {L::ready(Chunk(Strict(c.array, c.offset, i), Text())),
                L::ready(Chunk(Strict(c.array, c.offset + i, c.length - i), t.restLazy()))};
    BreakSteps later = breakSteps(std::move(p), t.restLazy());
    return {L::ready(Chunk(c, [later]() { return prefixOf(later.force()); })), L([later]() { return remainderOf(later); })};
}

struct Negated {
    Pred p;
    bool operator()(Char c) const { return !p(c); }
};

// A group's test on later characters: they stay while eq(x, c) holds.
struct Leaves {
    std::shared_ptr<const std::function<bool(Char, Char)>> eq;
    Char x;
    bool operator()(Char c) const { return eq ? !(*eq)(x, c) : c != x; }
};

List<Text> groupsFrom(std::shared_ptr<const std::function<bool(Char, Char)>> eq, Text t) {
    return List<Text>::defer([eq = std::move(eq), t = std::move(t)]() -> List<Text> {
        if (t.isEmpty()) return List<Text>();
        const Strict& c = t.chunk();
        Int w;
        const Char x = CS::decodeFwd(c.bytes(), w);
        Text xs = w < c.length ? fromByte(t, w) : t.rest();
        auto [ys, zs] = breakWith(std::make_shared<const Leaves>(Leaves{eq, x}), xs);
        return List<Text>::cons(Chunk(Show::singleton(x), std::move(ys)), List<Text>::defer([eq, zs]() {
                                    return groupsFrom(eq, zs.force());
                                }));
    });
}

// White space as the standard library classifies it, called directly per character; ASCII
// is settled inline (space, and tab to carriage return).
struct IsSpace {
    bool operator()(Char c) const noexcept {
        const auto u = static_cast<std::uint32_t>(c);
        if (u < 0x80) return u == 0x20 || u - 0x09 <= 4;
        return qz::Data::Char::isSpace(c);
    }
};

// The fields from byte i of node's chunk on (node non-empty, or Empty for the end of the
// text after a final field), without the empty ones when dropEmpty. A demand yields the next
// field kept, whose pieces are gathered over the chunks it spans in a loop, then every further
// field that ends in the chunk reached. `clear` says the demand before has already tested the
// characters from i to the chunk's end and found no separator: the test runs once per character.
template <class P, bool dropEmpty>
List<Text> fieldsFrom(std::shared_ptr<const P> p, Text node, Int i, bool clear = false) {
    return List<Text>::defer([p = std::move(p), node = std::move(node), i, clear]() mutable -> List<Text> {
        detail::SliceBatch<> batch;
        std::vector<Strict> pieces;
        while (batch.empty()) {
            pieces.clear();
            for (;;) {
                const Strict& c = node.chunk();
                const Int j = clear ? c.length : scan(c, i, *p);
                clear = false;
                if (j < c.length) {
                    Text field = detail::chainOf(pieces, Strict(c.array, c.offset + i, j - i));
                    if (!dropEmpty || field.isChunk()) batch.push(std::move(field));
                    i = j + CS::widthOfLead(c.bytes()[j]);
                    break;
                }
                Strict last(c.array, c.offset + i, c.length - i);
                Text next = node.rest();
                if (next.isEmpty()) {
                    Text field = detail::chainOf(pieces, last);
                    if (!dropEmpty || field.isChunk()) batch.push(std::move(field));
                    return batch.prepend(c.array, List<Text>());
                }
                if (last.length > 0) pieces.push_back(std::move(last));
                node = std::move(next);
                i = 0;
            }
        }
        const Strict& c = node.chunk();
        if constexpr (std::is_same_v<P, IsSpace> && dropEmpty) {
            if (batch.full()) return batch.prepend(c.array, fieldsFrom<P, dropEmpty>(std::move(p), std::move(node), i));
            // The words that end in the chunk, as the strict words finds them. The next demand
            // starts at a word that may go on past the chunk, or at the space after the last
            // word taken: the empty fields it then finds are dropped.
            Int resume = c.length;
            WordScan::eachWord(c.bytes() + i, c.length - i, [&](Int s, Int e) {
                if (i + e == c.length) {
                    // A word that runs to the chunk's end: no space in it.
                    resume = i + s;
                    clear = true;
                    return false;
                }
                batch.slice(c.offset + i + s, e - s);
                if (!batch.full()) return true;
                resume = i + e;
                return false;
            });
            i = resume;
        } else {
            while (!batch.full()) {
                const Int j = scan(c, i, *p);
                if (j == c.length) {
                    clear = true;
                    break;
                }
                if (!dropEmpty || j > i) batch.slice(c.offset + i, j - i);
                i = j + CS::widthOfLead(c.bytes()[j]);
            }
        }
        // c's node goes on living in the rest.
        List<Text> rest = fieldsFrom<P, dropEmpty>(std::move(p), std::move(node), i, clear);
        return batch.prepend(c.array, std::move(rest));
    });
}

// The rest of a line from byte i of node's chunk (i < its length) on: one chunk per demand.
// `clear`: the bytes from i to the chunk's end are known to hold no line feed.
Text lineFrom(const Text& node, Int i, bool clear = false) {
    const Strict& c = node.chunk();
    const Int g = clear ? -1 : Internal::ArrayUtils::memchr(c.array, c.offset + i, c.length - i, 0x0A);
    if (g >= 0) return g == 0 ? Text() : Chunk(Strict(c.array, c.offset + i, g), Text());
    return Chunk(Strict(c.array, c.offset + i, c.length - i), [rest = node.restLazy()]() {
        const Text& r = rest.force();
        return r.isEmpty() ? Text() : lineFrom(r, 0);
    });
}

// The lines from byte i of node's chunk on; `clear` as for lineFrom, so that no byte is
// searched twice.
List<Text> linesFrom(Text node, Int i, bool clear = false) {
    return List<Text>::defer([node = std::move(node), i, clear]() mutable -> List<Text> {
        while (node.isChunk() && i >= node.chunk().length) {
            Text next = node.rest();
            node = std::move(next);
            i = 0;
            clear = false;
        }
        if (node.isEmpty()) return List<Text>();
        const Strict& c = node.chunk();
        const Int g = clear ? -1 : Internal::ArrayUtils::memchr(c.array, c.offset + i, c.length - i, 0x0A);
        if (g >= 0) {
            // This line and every further one that ends in the chunk.
            detail::SliceBatch<> batch;
            bool tailClear = false;
            for (Int k = g; k >= 0;) {
                batch.slice(c.offset + i, k);
                i += k + 1;
                k = -1;
                if (i < c.length && !batch.full()) {
                    k = Internal::ArrayUtils::memchr(c.array, c.offset + i, c.length - i, 0x0A);
                    tailClear = k < 0;
                }
            }
            List<Text> rest = linesFrom(std::move(node), i, tailClear); // c's node lives on in it
            return batch.prepend(c.array, std::move(rest));
        }
        // The line goes on into later chunks: its text grows per demand, and the list after
        // it starts past the line feed that ends it, found by a loop.
        Text line = lineFrom(node, i, true);
        return List<Text>::cons(std::move(line), List<Text>::defer([node]() -> List<Text> {
            for (Text cur = node.rest(); cur.isChunk();) {
                const Strict& d = cur.chunk();
                const Int h = Internal::ArrayUtils::memchr(d.array, d.offset, d.length, 0x0A);
                if (h >= 0) return linesFrom(cur, h + 1);
                Text next = cur.rest();
                cur = std::move(next);
            }
            return List<Text>();
        }));
    });
}

} // namespace

std::pair<qz::Lazy<Text>, qz::Lazy<Text>> break_(const Pred& p, const Text& t) {
    return breakWith(std::make_shared<const Pred>(p), t);
}

std::pair<qz::Lazy<Text>, qz::Lazy<Text>> span(const Pred& p, const Text& t) {
    return breakWith(std::make_shared<const Negated>(Negated{p}), t);
}

Text takeWhile(const Pred& p, const Text& t) {
    return prefixFrom(std::make_shared<const Negated>(Negated{p}), t);
}

Text dropWhile(const Pred& p, const Text& t) { return remainderFrom(Negated{p}, t); }

List<Text> groupBy(const std::function<bool(Char, Char)>& eq, const Text& t) {
    return groupsFrom(std::make_shared<const std::function<bool(Char, Char)>>(eq), t);
}

List<Text> group(const Text& t) { return groupsFrom(nullptr, t); }

List<Text> split(const Pred& p, const Text& t) {
    if (t.isEmpty()) return List<Text>::cons(Text(), List<Text>());
    return fieldsFrom<Pred, false>(std::make_shared<const Pred>(p), t, 0);
}

List<Text> words(const Text& t) {
    if (t.isEmpty()) return List<Text>();
    return fieldsFrom<IsSpace, true>(std::make_shared<const IsSpace>(), t, 0);
}

List<Text> lines(const Text& t) { return linesFrom(t, 0); }

Text fromReversedPieces(const List<Strict>& pieces) {
    Text out;
    for (List<Strict> cur = pieces;;) {
        const auto& cell = cur.uncons();
        if (!cell) return out;
        if (cell->first.length > 0) out = Chunk(cell->first, std::move(out));
        List<Strict> next = cell->second;
        cur = std::move(next);
    }
}

} // namespace qz::Data::Text::Lazy
