// Lazy text: ordering by code point whatever the chunking, and lengths.
#include "Data/Text/Lazy.hpp"

#include <cstring>

namespace qz::Data::Text::Lazy {

namespace {

// The part of a text's current chunk not compared yet, and the node it came from.
struct Piece {
    Text node;
    const Word8* p;
    Int len;
    explicit Piece(Text n) : node(std::move(n)), p(node.chunk().bytes()), len(node.chunk().length) {}
    // Moves to the next chunk; false at the end of the text.
    bool advance() {
        Text r = node.rest();
        node = std::move(r);
        if (node.isEmpty()) return false;
        p = node.chunk().bytes();
        len = node.chunk().length;
        return true;
    }
};

} // namespace

namespace {

// Walks the bytes of both texts side by side, one memcmp per overlap of their current
// pieces (skipped when both are the same memory), until a difference or an end. For a prefix
// test (Prefix), b's next chunk is not demanded once a has ended.
template <bool Prefix>
Ordering walkBytes(const Text& a, const Text& b) {
    Piece x(a), y(b);
    for (;;) {
        const Int n = std::min(x.len, y.len);
        if (x.p != y.p) {
            const int r = std::memcmp(x.p, y.p, static_cast<std::size_t>(n));
            if (r != 0) return r < 0 ? Ordering::LT : Ordering::GT;
        }
        x.p += n;
        x.len -= n;
        y.p += n;
        y.len -= n;
        if (x.len == 0 && y.len == 0) {
            const bool more = x.advance();
            if (!more) return Prefix || !y.advance() ? Ordering::EQ : Ordering::LT;
            if (!y.advance()) return Ordering::GT;
        } else if (x.len == 0) {
            if (!x.advance()) return Prefix ? Ordering::EQ : Ordering::LT;
        } else if (!y.advance()) {
            return Ordering::GT;
        }
    }
}

} // namespace

Ordering compareText(const Text& a, const Text& b) {
    if (a.isEmpty()) return b.isEmpty() ? Ordering::EQ : Ordering::LT;
    if (b.isEmpty()) return Ordering::GT;
    return walkBytes<false>(a, b);
}

// A character prefix of b is a byte prefix of it (UTF-8 is prefix-free), so the pieces are
// lined up by bytes: no characters are counted, and the chunks demanded are the same.
bool isPrefixOf(const Text& a, const Text& b) {
    if (a.isEmpty()) return true;
    if (b.isEmpty()) return false;
    return walkBytes<true>(a, b) == Ordering::EQ;
}

Int64 length(const Text& t) {
    Int64 n = 0;
    for (Text cur = t; cur.isChunk();) {
        n += Data::Text::length(cur.chunk());
        Text next = cur.rest();
        cur = std::move(next);
    }
    return n;
}

Ordering compareLength(const Text& t, Int64 c) {
    if (c < 0) return Ordering::GT;
    Int64 z = 0;
    for (Text cur = t; cur.isChunk();) {
        const Strict& ch = cur.chunk();
        for (Int i = 0; i < ch.length; i += Internal::CharSteps::widthOfLead(ch.bytes()[i])) {
            if (z > c) return Ordering::GT;
            ++z;
        }
        Text next = cur.rest();
        cur = std::move(next);
    }
    return z == c ? Ordering::EQ : z > c ? Ordering::GT : Ordering::LT;
}

} // namespace qz::Data::Text::Lazy
