#include "Data/Text/Internal/Search.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QZ_SEARCH_AVX2 1
#endif

namespace qz::Data::Text::Internal::Search {

namespace detail {

Needle::Needle(Text t) : text(std::move(t)) {
    const Int k = std::min<Int>(text.length, sizeof head);
    std::memcpy(head, text.bytes(), static_cast<std::size_t>(k));
    std::memcpy(tail + sizeof tail - k, text.bytes() + text.length - k, static_cast<std::size_t>(k));
}

namespace {

// The first window at or after i (ending by len) holding the needle, found by its first byte.
Int findScalar(const Needle& nd, const Word8* h, Int len, Int i) noexcept {
    const Word8* n = nd.text.bytes();
    const Int m = nd.text.length;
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
    for (Int p; k < max && from >= 0 && (p = findScalar(nd, h, len, from)) >= 0; from = p + nd.text.length) out[k++] = p;
    return k;
}

Int64 countPortableImpl(const Needle& nd, const Word8* h, Int len, Int& from) noexcept {
    Int64 k = 0;
    for (Int p; from >= 0 && (p = findScalar(nd, h, len, from)) >= 0; ++k) from = p + nd.text.length;
    return k;
}

#ifdef QZ_SEARCH_AVX2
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
        : h(hay), len(l), n(nd.text.bytes()), m(nd.text.length), first(_mm256_set1_epi8(static_cast<char>(n[0]))),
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
    // While the needle's first byte is rare, the C library's byte search passes over the
    // haystack fastest. Each of its stops costs about as much as the pair filter spends on
    // kStop bytes: once the stops have cost more than the bytes passed over, the filter takes
    // the rest, its work independent of them.
    constexpr Int kStop = 32;
    for (Int spent = 4096; len - i >= f.m && spent >= 0;) {
        const void* r = std::memchr(h + i, f.n[0], static_cast<std::size_t>(len - i - f.m + 1));
        if (!r) return;
        const Int p = static_cast<const Word8*>(r) - h;
        spent += p - i - kStop;
        if (h[p + f.m - 1] == f.n[f.m - 1] && f.matchAt(p)) {
            i = from = p + f.m;
            if (!take(p)) return;
        } else {
            i = p + 1;
        }
    }
    for (; f.blockFits(i); i = std::max(i + 32, from)) {
        // Stretches without candidates are passed over two blocks at a time.
        while (f.blockFits(i + 32) && (f.candidates(i) | f.candidates(i + 32)) == 0) i += 64;
        // The pass may end past the last whole block: the last windows are taken below.
        if (!f.blockFits(i)) break;
        if (!takeBlock(f, i, f.candidates(i), from, take)) return;
    }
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
    if (nd.text.length == 1) return findScalar(nd, h, len, i);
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
    if (nd.text.length == 1) {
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
    if (nd.text.length == 1 || from < 0 || from > len || max == 0) return findAllPortableImpl(nd, h, len, from, out, max);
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
#ifdef QZ_SEARCH_AVX2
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

T prepare(const Text& needle) {
    const Word8* n = needle.bytes();
    const Int m = needle.length;
    const Word8 z = n[m - 1];
    Word64 mask = 0;
    Int skip = m - 2;
    for (Int i = 0; i < m - 1; ++i) {
        mask |= Word64(1) << (n[i] & 63);
        if (n[i] == z) skip = m - 2 - i;
    }
    mask |= Word64(1) << (z & 63);
    return T{mask, skip};
}

Scanner::Scanner(const Text& needle, const Text& haystack)
    : needle_(needle), haystack_(haystack), h_(haystack_.bytes()), len_(haystack_.length) {
    if (needle_.length == 0) {
        done_ = true;
        e_ = 0;
    } else if (needle_.length == 1) {
        byte_ = needle_.bytes()[0];
        e_ = 0;
    } else {
        t_ = prepare(needle_);
        e_ = needle_.length;
    }
}

std::optional<Int> Scanner::nextWindow() {
    const Word8* h = h_;
    const Int L = len_;
    const Word8* n = needle_.bytes();
    const Int m = needle_.length;

    // Long stretches are searched with the vector filter on the first and last byte, which
    // finds the same leftmost occurrence; the window scan below handles short haystacks.
    if (L - (e_ - m) >= 64) {
        if (!nd_) nd_ = std::make_shared<const detail::Needle>(needle_);
        const Int r = detail::findChosen().find(*nd_, h, L, e_ - m);
        if (r < 0) {
            done_ = true;
            return std::nullopt;
        }
        e_ = r + 2 * m;
        return r;
    }

    const Word8 z = n[m - 1];
    const Word8 first = n[0];
    const Word64 mask = t_.mask;
    const Int skip = t_.skip;
    Int e = e_;
    for (;;) {
        if (e > L) break;
        if (h[e - 1] == z) {
            // The first byte is compared on its own first: most candidate windows fail there.
            if (h[e - m] == first && std::memcmp(h + e - m, n, static_cast<size_t>(m)) == 0) {
                e_ = e + m;
                return e - m;
            }
            e += skip + 1;
        } else {
            if (e == L) break;
            if (mask & (Word64(1) << (h[e] & 63))) {
                // The next z from h[e]: a few bytes inline, then the C library's search.
                Int p = e;
                const Int near = L - e < 16 ? L : e + 16;
                while (p < near && h[p] != z) ++p;
                if (p == near) {
                    if (near == L) break;
                    const void* r = std::memchr(h + near, z, static_cast<size_t>(L - near));
                    if (!r) break;
                    p = static_cast<const Word8*>(r) - h;
                }
                e = p + 1;
            } else {
                e += m + 1;
            }
        }
    }
    done_ = true;
    return std::nullopt;
}

namespace {
List<Int> fromScanner(Scanner s) {
    return List<Int>::defer([s]() mutable -> List<Int> {
        std::optional<Int> i = s.next();
        if (!i) return List<Int>();
        return List<Int>::cons(*i, fromScanner(s));
    });
}
} // namespace

List<Int> indices(const Text& needle, const Text& haystack) {
    if (needle.length == 0) return List<Int>();
    return fromScanner(Scanner(needle, haystack));
}

List<Int> scanOne(Word8 b, const Text& haystack) {
    Word8 one[1] = {b};
    Array::MutableByteArray m = Array::new_(1);
    Array::copyFromPointer(m, 0, one, 1);
    return fromScanner(Scanner(Text(Array::unsafeFreeze(std::move(m)), 0, 1), haystack));
}

List<Int> indices_(const Text& needle, const Text& haystack) { return fromScanner(Scanner(needle, haystack)); }

} // namespace qz::Data::Text::Internal::Search
