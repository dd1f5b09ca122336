#include "Data/Text/Internal/Lazy/Search.hpp"

#include "Data/Text.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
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
    if (i_ >= c.length) return false;
    static const detail::FindKernels& k = detail::findChosen();
    const Int at = k.find(*pat_, c.bytes(), c.length, i_);
    if (at < 0) return false;
    found(at);
    i_ = at + pat_->text.length;
    return true;
}

std::size_t Matcher::nextAllInChunk(Int* starts, std::size_t max) {
    if (max == 0 || node_.isEmpty()) return 0;
    const Strict& c = node_.chunk();
    if (i_ >= c.length) return 0;
    static const detail::FindKernels& k = detail::findChosen();
    const std::size_t n = k.findAll(*pat_, c.bytes(), c.length, i_, starts, max);
    if (n > 0) found(starts[n - 1]);
    return n;
}

bool Matcher::acrossSeam() {
    const Strict& c = node_.chunk();
    const Strict& pat = pat_->text;
    const Int m = pat.length;
    // The windows start at s0 or later, within the last m - 1 bytes of the chunk; they need
    // up to m - 1 bytes of the chunks after it, which any later occurrence needs too.
    const Int s0 = std::max(i_, c.length - (m - 1));
    const Int k = c.length - s0;
    // Only a window that starts with the needle's first byte can match; there are seldom
    // enough bytes to look at for a call to pay.
    const Word8* tailBytes = c.bytes() + s0;
    if (k <= 16 ? std::find(tailBytes, tailBytes + k, pat.bytes()[0]) == tailBytes + k
                : !std::memchr(tailBytes, pat.bytes()[0], static_cast<std::size_t>(k)))
        return false;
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
    const Text* t = &node_;
    // The chunks after this one are forced one at a time, only as far as the leftmost window
    // not yet ruled out reaches: the first occurrence forces no chunk after the one it ends in.
    const Word8 first = pat.bytes()[0];
    Int from = 0; // no window starting before it matches
    Int q = -1;
    for (;;) {
        const Word8* cand = std::find(buf + from, buf + k, first);
        if (cand == buf + k) return false;
        const Int need = Int(cand - buf) + m;
        while (have < need) {
            t = &t->rest();
            if (t->isEmpty()) return false;
            const Int take = std::min(want - have, t->chunk().length);
            std::memcpy(buf + have, t->chunk().bytes(), static_cast<std::size_t>(take));
            have += take;
        }
        q = detail::findChosen().find(*pat_, buf, have, Int(cand - buf));
        if (q >= 0 && q < k) break;
        from = have - m + 1;
        if (from >= k) return false;
    }
    found(s0 + q);
    // The search goes on after the occurrence, in the chunk where it ends.
    Int e = q + m - k;
    for (;;) {
        g_ += node_.chunk().length;
        Text next = node_.rest();
        node_ = std::move(next);
        if (e <= node_.chunk().length) break;
        e -= node_.chunk().length;
    }
    i_ = e;
    return true;
}

bool Matcher::next() {
    for (;;) {
        if (nextInChunk()) return true;
        if (node_.isEmpty()) return false;
        if (pat_->text.length > 1 && i_ < node_.chunk().length && acrossSeam()) return true;
        g_ += node_.chunk().length;
        Text next = node_.rest();
        node_ = std::move(next);
        i_ = 0;
    }
}

Int64 Matcher::countRest() {
    static const detail::FindKernels& k = detail::findChosen();
    const Int m = pat_->text.length;
    Int64 n = 0;
    for (;;) {
        if (node_.isEmpty()) return n;
        const Strict& c = node_.chunk();
        n += k.count(*pat_, c.bytes(), c.length, i_);
        if (m > 1 && i_ < c.length && acrossSeam()) {
            ++n;
            continue;
        }
        g_ += c.length;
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
        Int starts[256];
        batch[0] = m.offset();
        const std::size_t n = m.nextAllInChunk(starts, std::size(starts) - 1);
        const Int64 base = m.nodeOffset();
        for (std::size_t k = 0; k < n; ++k) batch[k + 1] = base + starts[k];
        return List<Int64>::consAll(std::span<Int64>(batch, n + 1), offsetsFrom(std::move(m)));
    });
}

} // namespace

Matcher Searcher::matches(const Text& haystack) const { return Matcher(pat_, haystack); }

List<Int64> Searcher::operator()(const Text& haystack) const {
    if (pat_->text.length <= 0) return List<Int64>();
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
    s.pat_ = std::make_shared<const detail::Needle>(Data::Text::concat(pieces));
    return s;
}

List<Int64> indices(const Text& needle, const Text& haystack) { return indices(needle)(haystack); }

} // namespace qz::Data::Text::Internal::Lazy::Search
