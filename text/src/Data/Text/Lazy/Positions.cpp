// Lazy text cut at character and byte positions, from the front and from the end. Every cut
// is a view of the input's array; walks over many chunks are loops.
#include "Data/Text/Lazy.hpp"

namespace qz::Data::Text::Lazy {

namespace {

// The first n characters (n > 0 or t empty): one chunk per demand.
Text prefix(Int64 n, const Text& t) {
    if (t.isEmpty() || n <= 0) return Text();
    const Strict& c = t.chunk();
    const Int64 k = Data::Text::length(c);
    if (n < k) return Chunk(Strict(c.array, c.offset, Data::Text::measureOff(n, c)), Text());
    return Chunk(c, [n = n - k, rest = t.restLazy()]() { return prefix(n, rest.force()); });
}

// The pieces of k > 0 characters from the start of *s on. A cell demands no more of the text
// than its piece's first chunk: the rest after the piece is only found when the next cell is
// demanded, so a piece ending at a chunk's end leaves the next chunk alone.
List<Text> piecesOfSize(Int64 k, qz::Lazy<Text> s) {
    return List<Text>::defer([k, s = std::move(s)]() -> List<Text> {
        const Text& t = s.force();
        if (t.isEmpty()) return List<Text>();
        return List<Text>::cons(prefix(k, t), piecesOfSize(k, qz::Lazy<Text>([k, t]() { return drop(k, t); })));
    });
}

// The chunks of t, in order (the whole chain walked).
std::vector<Strict> allChunks(const Text& t) {
    std::vector<Strict> cs;
    for (Text cur = t; cur.isChunk();) {
        cs.push_back(cur.chunk());
        Text next = cur.rest();
        cur = std::move(next);
    }
    return cs;
}

} // namespace

Text drop(Int64 n, const Text& t) {
    if (n <= 0) return t;
    for (Text cur = t; cur.isChunk();) {
        const Strict& c = cur.chunk();
        const Int64 m = Data::Text::measureOff(n, c);
        if (m >= 0) {
            if (c.length - m > 0) return Chunk(Strict(c.array, c.offset + m, c.length - m), cur.restLazy());
            return cur.rest();
        }
        n += m;
        Text next = cur.rest();
        cur = std::move(next);
    }
    return Text();
}

Text drop_(Int64 n, const Text& t) {
    for (Text cur = t;;) {
        if (n == 0) return cur;
        if (cur.isEmpty()) return Text();
        const Strict& c = cur.chunk();
        if (n < c.length) return Chunk(Strict(c.array, c.offset + n, c.length - n), cur.restLazy());
        n -= c.length;
        Text next = cur.rest();
        cur = std::move(next);
    }
}

std::pair<qz::Lazy<Text>, qz::Lazy<Text>> splitAt(Int64 n, const Text& t) {
    if (t.isEmpty()) return {qz::Lazy<Text>::ready(Text()), qz::Lazy<Text>::ready(Text())};
    if (n <= 0) return {qz::Lazy<Text>::ready(Text()), qz::Lazy<Text>::ready(t)};
    return {qz::Lazy<Text>([n, t]() { return prefix(n, t); }),
            qz::Lazy<Text>([n, t]() { return drop(n, t); })};
}

List<Text> chunksOf(Int64 k, const Text& t) {
    if (k <= 0) return List<Text>();
    return piecesOfSize(k, qz::Lazy<Text>::ready(t));
}

Text takeEnd(Int64 n, const Text& t) {
    if (n <= 0) return Text();
    const std::vector<Strict> cs = allChunks(t);
    Text acc;
    for (auto it = cs.rbegin(); it != cs.rend(); ++it) {
        const Int64 k = Data::Text::length(*it);
        if (k >= n) return Chunk(Data::Text::takeEnd(n, *it), std::move(acc));
        acc = Chunk(*it, std::move(acc));
        n -= k;
    }
    return acc;
}

Text dropEnd(Int64 n, const Text& t) {
    if (n <= 0) return t;
    std::vector<Strict> cs = allChunks(t);
    while (!cs.empty()) {
        const Int64 k = Data::Text::length(cs.back());
        if (n < k) {
            Strict cut = Data::Text::dropEnd(n, cs.back());
            cs.pop_back();
            return detail::chainOf(cs, cut);
        }
        n -= k;
        cs.pop_back();
    }
    return Text();
}

std::pair<Text, Text> splitAtWord(Int64 n, const Text& t) {
    std::vector<Strict> before;
    for (Text cur = t; cur.isChunk();) {
        const Strict& c = cur.chunk();
        if (n < c.length) {
            const Strict head = n > 0 ? Strict(c.array, c.offset, n) : Internal::empty();
            return {detail::chainOf(before, head),
                    Chunk(Strict(c.array, c.offset + n, c.length - n), cur.restLazy())};
        }
        before.push_back(c);
        n -= c.length;
        Text next = cur.rest();
        cur = std::move(next);
    }
    return {detail::chainOf(before, Internal::empty()), Text()};
}

Text takeChunks(Int64 n, const Text& t, const Strict& x) {
    if (t.isEmpty() || n <= 0) return Chunk(x, Text());
    return Chunk(t.chunk(),
                 [n, rest = t.restLazy(), x]() { return takeChunks(n - 1, rest.force(), x); });
}

} // namespace qz::Data::Text::Lazy
