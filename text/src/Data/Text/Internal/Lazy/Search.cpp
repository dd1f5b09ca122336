#include "Data/Text/Internal/Lazy/Search.hpp"

#include "Data/Text.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QZ_LAZY_SEARCH_AVX2 1
#endif

namespace qz::Data::Text::Internal::Lazy::Search {

namespace detail {

Needle::Needle(Strict t) : text(std::move(t)) {
    const Int k = std::min<Int>(text.len, sizeof head);
    std::memcpy(head, text.bytes(), static_cast<std::size_t>(k));
    std::memcpy(tail + sizeof tail - k, text.bytes() + text.len - k, static_cast<std::size_t>(k));
}

namespace {

// The first window at or after i (ending by len) holding the needle, found by its first byte.
Int findScalar(const Needle& nd, const Word8* h, Int len, Int i) noexcept {
    const Word8* n = nd.text.bytes();
    const Int m = nd.text.len;
    for (const Int last = len - m; i <= last;) {
        const void* r = std::memchr(h + i, n[0], static_cast<std::size_t>(last - i + 1));
        if (!r) return -1;
        const Int p = static_cast<const Word8*>(r) - h;
        if (h[p + m - 1] == n[m - 1] && std::memcmp(h + p + 1, n + 1, static_cast<std::size_t>(m - 1)) == 0)
            return p;
        i = p + 1;
    }
    return -1;
}

Int findPortableImpl(const Needle& nd, const Word8* h, Int len, Int from) noexcept {
    if (from < 0 || from > len) return -1;
    return findScalar(nd, h, len, from);
}

std::size_t findAllPortableImpl(const Needle& nd, const Word8* h, Int len, Int& from, Int* out,
                                std::size_t max) noexcept {
    std::size_t k = 0;
    for (Int p; k < max && from >= 0 && (p = findScalar(nd, h, len, from)) >= 0; from = p + nd.text.len) out[k++] = p;
    return k;
}

Int64 countPortableImpl(const Needle& nd, const Word8* h, Int len, Int& from) noexcept {
    Int64 k = 0;
    for (Int p; from >= 0 && (p = findScalar(nd, h, len, from)) >= 0; ++k) from = p + nd.text.len;
    return k;
}

#ifdef QZ_LAZY_SEARCH_AVX2
// Candidates are the positions where both the needle's first and last byte match, 32 at a
// time; each is checked with a compare of the needle's head where 32 bytes remain.
struct Avx2Finder {
    const Word8* h;
    Int len;
    const Word8* n;
    Int m;
    __m256i first, lastb, head, tail;
    std::uint32_t keep, keepTail;

    [[gnu::target("avx2")]] Avx2Finder(const Needle& nd, const Word8* hay, Int l) noexcept
        : h(hay), len(l), n(nd.text.bytes()), m(nd.text.len), first(_mm256_set1_epi8(static_cast<char>(n[0]))),
          lastb(_mm256_set1_epi8(static_cast<char>(n[m - 1]))),
          head(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(nd.head))),
          tail(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(nd.tail))),
          keep(m >= 32 ? ~std::uint32_t(0) : (std::uint32_t(1) << m) - 1), keepTail(m >= 32 ? ~std::uint32_t(0) : ~std::uint32_t(0) << (32 - m)) {}
    // Whether the block of 32 windows from i can be read: their first and last bytes lie
    // inside the haystack.
    bool blockFits(Int i) const noexcept { return i + m - 1 + 32 <= len; }
    // The block of the last 32 windows (negative when there are fewer), and the mask of the
    // windows of a block that start at or after i.
    Int lastBlock() const noexcept { return len - m + 1 - 32; }
    static std::uint32_t from(Int i, Int block) noexcept {
        return i <= block ? ~std::uint32_t(0) : i - block >= 32 ? 0 : ~std::uint32_t(0) << (i - block);
    }
    [[gnu::target("avx2")]] std::uint32_t candidates(Int i) const noexcept {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + i + m - 1));
        return static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, lastb))));
    }
    // Whether the window at p (a candidate, inside the haystack) holds the needle.
    [[gnu::target("avx2")]] bool matchAt(Int p) const noexcept {
        if (p + 32 > len) {
            if (m > 32 || p + m < 32) return std::memcmp(h + p + 1, n + 1, static_cast<std::size_t>(m - 2)) == 0;
            // The 32 bytes ending with the window's last.
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + p + m - 32));
            const auto eq = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, tail)));
            return (eq & keepTail) == keepTail;
        }
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + p));
        const auto eq = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, head)));
        if ((eq & keep) != keep) return false;
        return m <= 32 || std::memcmp(h + p + 32, n + 32, static_cast<std::size_t>(m - 32)) == 0;
    }
};

[[gnu::target("avx2")]] std::uint32_t byteMask(const Word8* p, __m256i b) noexcept {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, b)));
}

// Hands the occurrences among a block's candidates to take, while it asks for more; false once
// it asks for no more.
template <class Take>
[[gnu::target("avx2"), gnu::always_inline]] inline bool takeBlock(const Avx2Finder& f, Int base, std::uint32_t mask,
                                                                  Int& from, Take& take) noexcept {
    while (mask != 0) {
        const Int p = base + std::countr_zero(mask);
        if (!f.matchAt(p)) {
            mask &= mask - 1;
            continue;
        }
        from = p + f.m;
        if (!take(p)) return false;
        // The windows overlapping this occurrence are no candidates.
        mask &= Avx2Finder::from(from, base);
    }
    return true;
}

// Hands each non-overlapping occurrence from `from` on (m >= 2), left to right, to take,
// while it asks for more; `from` moves to the end of the last one handed over.
template <class Take>
[[gnu::target("avx2"), gnu::always_inline]] inline void eachAvx2(const Needle& nd, const Word8* h, Int len, Int& from,
                                                                 Take take) noexcept {
    const Avx2Finder f(nd, h, len);
    Int i = from;
    for (; f.blockFits(i); i = std::max(i + 32, from))
        if (!takeBlock(f, i, f.candidates(i), from, take)) return;
    // Fewer than 32 windows are left: the block of the last 32 covers them.
    const Int j = f.lastBlock();
    if (j >= 0) {
        if (i <= len - f.m) takeBlock(f, j, f.candidates(j) & Avx2Finder::from(i, j), from, take);
        return;
    }
    for (Int p; (p = findScalar(nd, h, len, i)) >= 0;) {
        i = from = p + f.m;
        if (!take(p)) return;
    }
}

[[gnu::target("avx2")]] Int findAvx2Impl(const Needle& nd, const Word8* h, Int len, Int i) noexcept {
    if (i < 0 || i > len) return -1;
    if (nd.text.len == 1) return findScalar(nd, h, len, i);
    Int at = -1;
    eachAvx2(nd, h, len, i, [&at](Int p) {
        at = p;
        return false;
    });
    return at;
}

[[gnu::target("avx2,popcnt")]] Int64 countAvx2Impl(const Needle& nd, const Word8* h, Int len, Int& from) noexcept {
    if (from < 0 || from > len) return 0;
    Int64 k = 0;
    if (nd.text.len == 1) {
        // Every match is one byte: the blocks' matches are counted whole.
        const __m256i b = _mm256_set1_epi8(static_cast<char>(nd.text.bytes()[0]));
        Int i = from, lastBlock = -1;
        std::uint32_t lastMask = 0;
        for (; i + 32 <= len; i += 32)
            if (const std::uint32_t mask = byteMask(h + i, b)) {
                k += std::popcount(mask);
                lastBlock = i;
                lastMask = mask;
            }
        if (lastBlock >= 0) from = lastBlock + 32 - std::countl_zero(lastMask);
        for (Int p; (p = findScalar(nd, h, len, i)) >= 0; ++k) i = from = p + 1;
        return k;
    }
    // Kept in a register, not in the caller's memory, while the chunk is walked.
    Int end = from;
    eachAvx2(nd, h, len, end, [&k](Int) {
        ++k;
        return true;
    });
    from = end;
    return k;
}

[[gnu::target("avx2")]] std::size_t findAllAvx2Impl(const Needle& nd, const Word8* h, Int len, Int& from, Int* out,
                                                    std::size_t max) noexcept {
    if (nd.text.len == 1 || from < 0 || from > len || max == 0) return findAllPortableImpl(nd, h, len, from, out, max);
    std::size_t k = 0;
    Int end = from;
    eachAvx2(nd, h, len, end, [&](Int p) {
        out[k++] = p;
        return k < max;
    });
    from = end;
    return k;
}
#endif

} // namespace

const FindKernels& findPortable() noexcept {
    static constexpr FindKernels k{"portable", findPortableImpl, countPortableImpl, findAllPortableImpl};
    return k;
}

const FindKernels* findAvx2() noexcept {
#ifdef QZ_LAZY_SEARCH_AVX2
    static constexpr FindKernels k{"avx2", findAvx2Impl, countAvx2Impl, findAllAvx2Impl};
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("popcnt") != 0;
    }();
    return has ? &k : nullptr;
#else
    return nullptr;
#endif
}

const FindKernels& findChosen() noexcept {
    static const FindKernels* k = findAvx2() ? findAvx2() : &findPortable();
    return *k;
}

} // namespace detail

void Matcher::found(Int at) {
    if (!start_.sameNode(node_)) start_ = node_;
    startPos_ = at;
    startOff_ = g_ + at;
}

bool Matcher::nextInChunk() {
    if (node_.isEmpty()) return false;
    const Strict& c = node_.chunk();
    if (i_ >= c.len) return false;
    static const detail::FindKernels& k = detail::findChosen();
    const Int at = k.find(*pat_, c.bytes(), c.len, i_);
    if (at < 0) return false;
    found(at);
    i_ = at + pat_->text.len;
    return true;
}

std::size_t Matcher::nextAllInChunk(Int* starts, std::size_t max) {
    if (max == 0 || node_.isEmpty()) return 0;
    const Strict& c = node_.chunk();
    if (i_ >= c.len) return 0;
    static const detail::FindKernels& k = detail::findChosen();
    const std::size_t n = k.findAll(*pat_, c.bytes(), c.len, i_, starts, max);
    if (n > 0) found(starts[n - 1]);
    return n;
}

bool Matcher::acrossSeam() {
    const Strict& c = node_.chunk();
    const Strict& pat = pat_->text;
    const Int m = pat.len;
    // The windows start at s0 or later, within the last m - 1 bytes of the chunk; they need
    // up to m - 1 bytes of the chunks after it, which any later occurrence needs too.
    const Int s0 = std::max(i_, c.len - (m - 1));
    const Int k = c.len - s0;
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
    for (const Text* t = &node_; have < want;) {
        t = &t->rest();
        if (t->isEmpty()) break;
        const Int take = std::min(want - have, t->chunk().len);
        std::memcpy(buf + have, t->chunk().bytes(), static_cast<std::size_t>(take));
        have += take;
    }
    const Int q = detail::findChosen().find(*pat_, buf, have, 0);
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
        if (pat_->text.len > 1 && i_ < node_.chunk().len && acrossSeam()) return true;
        g_ += node_.chunk().len;
        Text next = node_.rest();
        node_ = std::move(next);
        i_ = 0;
    }
}

Int64 Matcher::countRest() {
    static const detail::FindKernels& k = detail::findChosen();
    const Int m = pat_->text.len;
    Int64 n = 0;
    for (;;) {
        if (node_.isEmpty()) return n;
        const Strict& c = node_.chunk();
        n += k.count(*pat_, c.bytes(), c.len, i_);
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
    if (pat_->text.len <= 0) return List<Int64>();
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
