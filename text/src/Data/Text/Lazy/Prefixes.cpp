// Lazy text: prefix and suffix tests, common prefixes, stripping, and the lists of all tails
// and inits. Chunk boundaries of the two texts need not agree.
#include "Data/Text/Lazy.hpp"


namespace qz::Data::Text::Lazy {

namespace {

namespace CS = Internal::CharSteps;

// The slice of c from byte i to its end, sharing c's array. Offsets count from the start of the
// array, so i is added to c.offset; callers pass an i that starts a character.
Strict chunkFrom(const Strict& c, Int i) { return Strict(c.array, c.offset + i, c.length - i); }

// A piece of node's chunk followed by node's rest: node itself when the piece is the whole
// chunk.
Text withRest(const Strict& piece, const Text& node) {
    // Reusing node avoids a new cell when nothing was cut off. Comparing offset and length is
    // enough because piece is always cut from node's own chunk. Otherwise the later chunks are
    // attached lazily and stay undemanded.
    const Strict& c = node.chunk();
    if (piece.offset == c.offset && piece.length == c.length) return node;
    return Chunk(piece, node.restLazy());
}

// Continuation bytes of UTF-8 are 0x80 to 0xBF; every other byte starts a character.
bool isLead(Word8 b) { return b < 0x80 || b >= 0xC0; }

// The outcome of a walk: the matched slices in order, and what is left of each text. restA is a
// plain Text because callers test it to learn whether the first text was used up; restB is lazy so
// that the second text's next chunk need not be evaluated for that.
struct Walk {
    std::vector<Strict> pieces;
    Text restA;
    qz::Lazy<Text> restB = qz::Lazy<Text>::ready(Text());
    Text prefix() const { return detail::chainOf(pieces, Internal::empty()); }
};

// Matches the two texts byte by byte, cutting only between characters.
Walk commonWalk(const Text& a, const Text& b) {
    Walk w;
    if (a.isEmpty()) {
        w.restB = qz::Lazy<Text>::ready(b);
        return w;
    }
    if (b.isEmpty()) {
        w.restA = a;
        w.restB = qz::Lazy<Text>::ready(Text());
        return w;
    }
    Text an = a, bn = b;
    Strict x = a.chunk(), y = b.chunk();
    // Each round compares the current pieces x of an and y of bn, both non-empty and both starting
    // at a character. It ends when a piece runs out, and the longer piece is then cut to its
    // unmatched part. With x "ab" and y "abcd", "ab" is recorded and y becomes "cd" before a's
    // next chunk is compared.
    for (;;) {
        // i counts the bytes that match so far; k is where the last matched lead byte stands, the
        // place to go back to if the bytes differ inside a character.
        Int i = 0, k = 0;
        for (;; ++i) {
            // Both end tests come before the byte comparison, which keeps the reads of x and y in
            // range. x is tested first, so the case of both ending together is settled here.
            if (i == x.length) {
                w.pieces.push_back(x);
                Text nextA = an.rest();
                if (i == y.length) {
                    if (nextA.isEmpty()) {
                        // a is used up exactly at the end of b's chunk. Whether b goes on is left
                        // undemanded.
                        w.restB = bn.restLazy();
                        return w;
                    }
                    Text nextB = bn.rest();
                    if (nextB.isEmpty()) {
                        w.restA = nextA;
                        w.restB = qz::Lazy<Text>::ready(Text());
                        return w;
                    }
                    bn = std::move(nextB);
                    y = bn.chunk();
                } else {
                    y = chunkFrom(y, i);
                    if (nextA.isEmpty()) {
                        w.restB = qz::Lazy<Text>::ready(withRest(y, bn));
                        return w;
                    }
                }
                an = std::move(nextA);
                x = an.chunk();
                break;
            }
            if (i == y.length) {
                w.pieces.push_back(y);
                x = chunkFrom(x, i);
                Text nextB = bn.rest();
                if (nextB.isEmpty()) {
                    w.restA = withRest(x, an);
                    w.restB = qz::Lazy<Text>::ready(Text());
                    return w;
                }
                bn = std::move(nextB);
                y = bn.chunk();
                break;
            }
            const Word8 bx = x.bytes()[i];
            if (bx != y.bytes()[i]) {
                // A differing lead byte means all characters before i match in full. A differing
                // continuation byte means the character begun at k differs, so the cut goes back
                // to it: "aé" (61 C3 A9) against "aè" (61 C3 A8) differ at i = 2 with k = 1, and
                // only "a" is common.
                const Int cut = isLead(bx) ? i : k;
                // With a cut of 0 this round matched no whole character, so no empty slice is
                // recorded and both pieces stay as they are.
                if (cut > 0) {
                    w.pieces.emplace_back(x.array, x.offset, cut);
                    x = chunkFrom(x, cut);
                    y = chunkFrom(y, cut);
                }
                w.restA = withRest(x, an);
                w.restB = qz::Lazy<Text>::ready(withRest(y, bn));
                return w;
            }
            if (isLead(bx)) k = i;
        }
    }
}

} // namespace

bool isSuffixOf(const Text& a, const Text& b) {
    Text ra = reverse(a);
    // An empty a is settled before b is reversed.
    if (ra.isEmpty()) return true;
    return isPrefixOf(ra, reverse(b));
}

std::optional<qz::Lazy<std::tuple<Text, Text, Text>>> commonPrefixes(const Text& a, const Text& b) {
    if (a.isEmpty() || b.isEmpty()) return std::nullopt;
    // Only the emptiness test runs at once. A result therefore says that both texts are non-empty,
    // not that they share a character; the prefix may turn out empty.
    return qz::Lazy<std::tuple<Text, Text, Text>>([a, b]() {
        Walk w = commonWalk(a, b);
        return std::tuple<Text, Text, Text>(w.prefix(), w.restA, w.restB.force());
    });
}

std::optional<qz::Lazy<Text>> stripPrefix(const Text& p, const Text& t) {
    if (p.isEmpty()) return qz::Lazy<Text>::ready(t);
    if (t.isEmpty()) return std::nullopt;
    Walk w = commonWalk(p, t);
    // Something left of p means that t ended or differed before p was used up.
    if (w.restA.isChunk()) return std::nullopt;
    return w.restB;
}

std::optional<qz::Lazy<Text>> stripSuffix(const Text& p, const Text& t) {
    Text rp = reverse(p);
    // An empty suffix leaves the characters of t unchanged, but the text is still rebuilt by two
    // reversals, once demanded.
    if (rp.isEmpty()) return qz::Lazy<Text>([t]() { return reverse(reverse(t)); });
    Text rt = reverse(t);
    if (rt.isEmpty()) return std::nullopt;
    // The suffix becomes a prefix of the reversed texts: for "bar" and "foobar" the walk matches
    // "rab" against "raboof", leaving "oof", which is reversed to "foo" on demand.
    Walk w = commonWalk(rp, rt);
    if (w.restA.isChunk()) return std::nullopt;
    return qz::Lazy<Text>([rest = w.restB]() { return reverse(rest.force()); });
}

// ---- tails and inits ----

namespace {

// Whether a non-empty slice holds exactly one character; long slices are not read.
bool oneChar(const Strict& c) {
    // A character takes at most 4 bytes, so this shortcut never changes the answer.
    if (c.length >= 20) return false;
    return CS::widthOfLead(c.bytes()[0]) == c.length;
}

List<Text> tailsFrom(Text t);
List<Text> tailsFrom(qz::Lazy<Text> t);

// The tails after the first character of node's first chunk (which holds more than one).
List<Text> tailsWithin(Text node) {
    return List<Text>::defer([node = std::move(node)]() -> List<Text> {
        const Strict& c = node.chunk();
        Text next = Chunk(chunkFrom(c, CS::widthOfLead(c.bytes()[0])), node.restLazy());
        // The dropped character was not the chunk's last, so next has a non-empty chunk. When one
        // character remains there, the following tail starts at the next chunk; going on within
        // this one would make an empty chunk.
        if (oneChar(next.chunk())) return List<Text>::cons(next, tailsFrom(next.restLazy()));
        return List<Text>::cons(next, tailsWithin(next));
    });
}

List<Text> tailsFrom(qz::Lazy<Text> t) {
    return List<Text>::defer([t = std::move(t)]() -> List<Text> {
        const Text& x = t.force();
        // The empty tail closes the list, so even an empty text gives one cell.
        if (x.isEmpty()) return List<Text>::cons(Text(), List<Text>());
        if (oneChar(x.chunk())) return List<Text>::cons(x, tailsFrom(x.restLazy()));
        return List<Text>::cons(x, tailsWithin(x));
    });
}

List<Text> tailsFrom(Text t) { return tailsFrom(qz::Lazy<Text>::ready(std::move(t))); }

// The inits that end inside node's chunk from byte `end` on, after n whole chunks of t.
List<Text> initsFrom(Text t, Int64 n, qz::Lazy<Text> node, Int end) {
    return List<Text>::defer([t = std::move(t), n, node = std::move(node), end]() -> List<Text> {
        const Text& x = node.force();
        if (x.isEmpty()) return List<Text>();
        const Strict& c = x.chunk();
        // This chunk is used up: it now counts as one of the n whole chunks, and the next starts
        // at byte 0. For chunks "ab" and "c" the elements are "a", "ab", then one whole chunk plus
        // "c".
        if (end >= c.length) return initsFrom(t, n + 1, x.restLazy(), 0);
        const Int e = end + CS::widthOfLead(c.bytes()[end]);
        Text element = takeChunks(n, t, Strict(c.array, c.offset, e));
        return List<Text>::cons(std::move(element), initsFrom(t, n, node, e));
    });
}

} // namespace

std::pair<Text, List<Text>> tailsNE(const Text& t) {
    if (t.isEmpty()) return {Text(), List<Text>()};
    List<Text> all = tailsFrom(t);
    // The first tail is t itself, returned separately. The list has at least one cell, so uncons
    // has a value here.
    return {t, all.uncons()->second};
}

List<Text> tails(const Text& t) { return tailsFrom(t); }

std::pair<Text, List<Text>> initsNE(const Text& t) {
    // initsFrom starts with the one-character init, so the empty one is supplied here.
    return {Text(), initsFrom(t, 0, qz::Lazy<Text>::ready(t), 0)};
}

List<Text> inits(const Text& t) {
    return List<Text>::cons(Text(), initsFrom(t, 0, qz::Lazy<Text>::ready(t), 0));
}

} // namespace qz::Data::Text::Lazy
