#include "Data/Text/Internal/Lazy/Search.hpp"

#include "Data/Text.hpp"

#include "qz_text_cbits.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace qz::Data::Text::Internal::Lazy::Search {

void Matcher::found(Int at) {
    if (!start_.sameNode(node_)) start_ = node_;
    startPos_ = at;
    startOff_ = g_ + at;
}

bool Matcher::nextInChunk() {
    if (node_.isEmpty()) return false;
    const Strict& c = node_.chunk();
    if (i_ >= c.len) return false;
    const Strict& pat = *pat_;
    const Word8* h = c.bytes();
    Int at;
    if (pat.len == 1) {
        const void* r = std::memchr(h + i_, pat.bytes()[0], static_cast<std::size_t>(c.len - i_));
        if (!r) return false;
        at = static_cast<const Word8*>(r) - h;
    } else {
        at = _qz_text_find(h, static_cast<std::size_t>(c.len), static_cast<std::size_t>(i_), pat.bytes(),
                           static_cast<std::size_t>(pat.len));
        if (at < 0) return false;
    }
    found(at);
    i_ = at + pat.len;
    return true;
}

bool Matcher::acrossSeam() {
    const Strict& c = node_.chunk();
    const Strict& pat = *pat_;
    const Int m = pat.len;
    // The windows start at s0 or later, within the last m - 1 bytes of the chunk; they need
    // up to m - 1 bytes of the chunks after it, which any later occurrence needs too.
    const Int s0 = std::max(i_, c.len - (m - 1));
    const Int k = c.len - s0;
    // Only a window that starts with the needle's first byte can match.
    if (!std::memchr(c.bytes() + s0, pat.bytes()[0], static_cast<std::size_t>(k))) return false;
    const Int want = k + m - 1;
    Word8 small[128];
    std::vector<Word8> big;
    Word8* buf = small;
    if (want > Int(sizeof small)) {
        big.resize(static_cast<std::size_t>(want));
        buf = big.data();
    }
    std::memcpy(buf, c.bytes() + s0, static_cast<std::size_t>(k));
    Int have = k;
    for (const Text* t = &node_; have < want;) {
        t = &t->rest();
        if (t->isEmpty()) break;
        const Int take = std::min(want - have, t->chunk().len);
        std::memcpy(buf + have, t->chunk().bytes(), static_cast<std::size_t>(take));
        have += take;
    }
    const Int q = _qz_text_find(buf, static_cast<std::size_t>(have), 0, pat.bytes(), static_cast<std::size_t>(m));
    if (q < 0 || q >= k) return false;
    found(s0 + q);
    // The search goes on after the occurrence, in the chunk where it ends.
    Int e = q + m - k;
    for (;;) {
        g_ += node_.chunk().len;
        Text next = node_.rest();
        node_ = std::move(next);
        if (e <= node_.chunk().len) break;
        e -= node_.chunk().len;
    }
    i_ = e;
    return true;
}

bool Matcher::next() {
    for (;;) {
        if (nextInChunk()) return true;
        if (node_.isEmpty()) return false;
        if (pat_->len > 1 && i_ < node_.chunk().len && acrossSeam()) return true;
        g_ += node_.chunk().len;
        Text next = node_.rest();
        node_ = std::move(next);
        i_ = 0;
    }
}

Int64 Matcher::countRest() {
    const Strict& pat = *pat_;
    const Word8* p = pat.bytes();
    const auto m = static_cast<std::size_t>(pat.len);
    Int64 n = 0;
    for (;;) {
        if (node_.isEmpty()) return n;
        const Strict& c = node_.chunk();
        const Word8* h = c.bytes();
        const auto len = static_cast<std::size_t>(c.len);
        auto i = static_cast<std::size_t>(i_);
        if (m == 1) {
            for (const void* r; i < len && (r = std::memchr(h + i, p[0], len - i)); ++n)
                i = static_cast<std::size_t>(static_cast<const Word8*>(r) - h) + 1;
        } else {
            for (ptrdiff_t r; (r = _qz_text_find(h, len, i, p, m)) >= 0; ++n) i = static_cast<std::size_t>(r) + m;
        }
        i_ = static_cast<Int>(i);
        if (m > 1 && i_ < c.len && acrossSeam()) {
            ++n;
            continue;
        }
        g_ += c.len;
        Text next = node_.rest();
        node_ = std::move(next);
        i_ = 0;
    }
}

namespace {

// The offsets from the matcher's position on: each demand finds the next occurrence, then
// every further one in the same chunk, and defers the rest.
List<Int64> offsetsFrom(Matcher m) {
    return List<Int64>::defer([m]() mutable -> List<Int64> {
        if (!m.next()) return List<Int64>();
        // On the stack: a heap buffer per demand would cost more than the cells.
        Int64 batch[256];
        std::size_t n = 0;
        batch[n++] = m.offset();
        while (n < std::size(batch) && m.nextInChunk()) batch[n++] = m.offset();
        List<Int64> out = offsetsFrom(m);
        while (n > 0) out = List<Int64>::cons(batch[--n], std::move(out));
        return out;
    });
}

} // namespace

Matcher Searcher::matches(const Text& haystack) const { return Matcher(pat_, haystack); }

List<Int64> Searcher::operator()(const Text& haystack) const {
    if (pat_->len <= 0) return List<Int64>();
    return offsetsFrom(matches(haystack));
}

Searcher indices(const Text& needle) {
    std::vector<Strict> pieces;
    for (Text t = needle; t.isChunk();) {
        pieces.push_back(t.chunk());
        Text next = t.rest();
        t = std::move(next);
    }
    Searcher s;
    s.pat_ = std::make_shared<const Strict>(Data::Text::concat(pieces));
    return s;
}

List<Int64> indices(const Text& needle, const Text& haystack) { return indices(needle)(haystack); }

} // namespace qz::Data::Text::Internal::Lazy::Search
