#include "Data/Text/Internal/Lazy/Search.hpp"

#include "Data/Text.hpp"
#include "Data/Text/Array.hpp"
#include "Data/Text/Internal/ArrayUtils.hpp"

#include <vector>

namespace qz::Data::Text::Internal::Lazy::Search {

namespace {

using Needle = Searcher::Needle;

// Every element of the result list comes from one of these scans; each finds the next match
// by looping over windows and chunks, and defers the rest of the list to a new scan.

// One-byte needle b: every occurrence of the byte, offsets counted across chunks.
List<Int64> scanOne(Word8 b, Text cur, Int h, Int64 g) {
    for (;;) {
        if (cur.isEmpty()) return List<Int64>();
        const Strict& c = cur.chunk();
        if (h < c.len) {
            Int k = ArrayUtils::memchr(c.arr, c.off + h, c.len - h, b);
            if (k >= 0) {
                Int at = h + k;
                return List<Int64>::cons(g + at, List<Int64>::defer([b, cur, at, g]() {
                    return scanOne(b, cur, at + 1, g);
                }));
            }
        }
        g += c.len;
        Text next = cur.rest();
        cur = std::move(next);
        h = 0;
    }
}

// The byte at position p counted from the start of cur's chunk, reading on into the following
// chunks; a position at (or past) the end of the haystack reads as 0.
Word8 byteAt(const Text& cur, Int p) {
    const Text* t = &cur;
    Text keep;
    for (;;) {
        if (t->isEmpty()) return 0;
        const Strict& c = t->chunk();
        if (p < c.len) return c.arr.data()[c.off + p];
        p -= c.len;
        keep = t->rest();
        t = &keep;
    }
}

// Whether cur's chunk and the chunks after it hold at least `need` bytes, walking only as far
// as the count requires.
bool holdsAtLeast(const Text& cur, Int need) {
    const Text* t = &cur;
    Text keep;
    Int have = 0;
    for (;;) {
        if (t->isEmpty()) return false;
        have += t->chunk().len;
        if (have >= need) return true;
        keep = t->rest();
        t = &keep;
    }
}

// The window at i (i + nlen beyond cur's chunk) against the needle, chunk by chunk.
bool matchAcross(const Needle& n, const Text& cur, Int i) {
    const Strict& c = cur.chunk();
    const Strict& pat = n.pat;
    Int first = c.len - i;
    if (!Array::equal(c.arr, c.off + i, pat.arr, pat.off, first)) return false;
    Int done = first;
    Int r = pat.len - first;
    Text t = cur.rest();
    while (r > 0) {
        if (t.isEmpty()) return false;
        const Strict& d = t.chunk();
        Int take = d.len >= r ? r : d.len;
        if (!Array::equal(d.arr, d.off, pat.arr, pat.off + done, take)) return false;
        done += take;
        r -= take;
        if (r == 0) break;
        Text next = t.rest();
        t = std::move(next);
    }
    return true;
}

// The general scan (needles of two bytes or more).
List<Int64> scan(std::shared_ptr<const Needle> n, Text cur, Int i, Int64 g) {
    const Int nlen = n->pat.len;
    for (;;) {
        // Position the window within the current chunk.
        if (cur.isEmpty()) return List<Int64>();
        while (i >= cur.chunk().len) {
            i -= cur.chunk().len;
            Text next = cur.rest();
            cur = std::move(next);
            if (cur.isEmpty()) return List<Int64>();
        }
        if (!holdsAtLeast(cur, i + nlen)) return List<Int64>();
        const Strict& c = cur.chunk();
        const Int hl = c.len;
        const bool inChunk = i + nlen <= hl;
        Word8 last = inChunk ? c.arr.data()[c.off + i + nlen - 1] : byteAt(cur, i + nlen - 1);
        if (last == n->z) {
            bool hit = inChunk ? Array::equal(c.arr, c.off + i, n->pat.arr, n->pat.off, nlen) : matchAcross(*n, cur, i);
            if (hit) {
                return List<Int64>::cons(g, List<Int64>::defer([n, cur, i, g, nlen]() {
                    return scan(n, cur, i + nlen, g + nlen);
                }));
            }
        }
        Word8 after = i + nlen < hl ? c.arr.data()[c.off + i + nlen] : byteAt(cur, i + nlen);
        Int d;
        if (((n->mask >> (after & 63)) & 1) == 0) {
            d = nlen + 1;
        } else if (last == n->z) {
            d = n->skip + 1;
        } else if (inChunk) {
            Int k = ArrayUtils::memchr(c.arr, c.off + i + nlen, hl - i - nlen, n->z);
            if (k >= 0) d = k + 1;
            else d = hl - i - nlen > 1 ? hl - i - nlen : 1;
        } else {
            d = 1;
        }
        g += d;
        i += d;
    }
}

} // namespace

List<Int64> Searcher::operator()(const Text& haystack) const {
    if (n_->pat.len <= 0) return List<Int64>();
    if (n_->pat.len == 1) return scanOne(n_->pat.arr.data()[n_->pat.off], haystack, 0, 0);
    return scan(n_, haystack, 0, 0);
}

Searcher indices(const Text& needle) {
    std::vector<Strict> pieces;
    for (Text t = needle; t.isChunk();) {
        pieces.push_back(t.chunk());
        Text next = t.rest();
        t = std::move(next);
    }
    auto n = std::make_shared<Needle>();
    n->pat = Data::Text::concat(pieces);
    const Int nlen = n->pat.len;
    if (nlen >= 2) {
        const Word8* p = n->pat.arr.data() + n->pat.off;
        n->z = p[nlen - 1];
        n->skip = nlen - 2;
        for (Int j = 0; j <= nlen - 2; ++j) {
            n->mask |= Word64(1) << (p[j] & 63);
            if (p[j] == n->z) n->skip = nlen - j - 2;
        }
        n->mask |= Word64(1) << (n->z & 63);
    }
    Searcher s;
    s.n_ = std::move(n);
    return s;
}

List<Int64> indices(const Text& needle, const Text& haystack) { return indices(needle)(haystack); }

} // namespace qz::Data::Text::Internal::Lazy::Search
