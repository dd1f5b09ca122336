#include "Data/ByteString.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace utf8_test_cpp {

namespace BS = qz::Data::ByteString;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A plain decoder that follows the definition (decode, then reject overlongs, surrogates and
// values above U+10FFFF), against which the fast kernel is compared.
bool referenceValid(const std::uint8_t* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        std::uint8_t b = p[i];
        std::size_t len;
        std::uint32_t cp, min;
        if (b < 0x80) { len = 1; cp = b; min = 0; }
        else if ((b & 0xE0) == 0xC0) { len = 2; cp = b & 0x1F; min = 0x80; }
        else if ((b & 0xF0) == 0xE0) { len = 3; cp = b & 0x0F; min = 0x800; }
        else if ((b & 0xF8) == 0xF0) { len = 4; cp = b & 0x07; min = 0x10000; }
        else return false;
        if (n - i < len) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

bool valid(const Bytes& b) {
    bool fast = qz_bytes_is_valid_utf8(b.data(), b.size()) != 0;
    EXPECT_EQ(fast, qz_bytes_is_valid_utf8_portable(b.data(), b.size()) != 0) << "the two checks disagree";
    return fast;
}

// The length of the longest prefix of whole, well-formed characters, by the same decoding.
std::size_t referencePrefix(const std::uint8_t* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        std::size_t len = p[i] < 0x80 ? 1 : p[i] < 0xE0 ? 2 : p[i] < 0xF0 ? 3 : 4;
        if (n - i < len || !referenceValid(p + i, len)) return i;
        i += len;
    }
    return n;
}

// The kernels: the dispatched check, the portable one and each vector kernel, with its
// extension number for qz_bytes_utf8_can_run (0: runs anywhere) and its copying form.
struct Kernel {
    const char* name;
    int extension;
    int (*valid)(const std::uint8_t*, std::size_t);
    std::size_t (*prefix)(const std::uint8_t*, std::size_t);
    std::size_t (*copyPrefix)(std::uint8_t*, const std::uint8_t*, std::size_t);
};

const Kernel allKernels[] = {
    {"dispatched", 0, qz_bytes_is_valid_utf8, qz_bytes_utf8_valid_prefix, qz_bytes_utf8_copy_valid_prefix},
    {"portable", 0, qz_bytes_is_valid_utf8_portable, qz_bytes_utf8_valid_prefix_portable,
     qz_bytes_utf8_copy_valid_prefix_portable},
    {"ssse3", 1, qz_bytes_is_valid_utf8_ssse3, qz_bytes_utf8_valid_prefix_ssse3, qz_bytes_utf8_copy_valid_prefix_ssse3},
    {"avx2", 2, qz_bytes_is_valid_utf8_avx2, qz_bytes_utf8_valid_prefix_avx2, qz_bytes_utf8_copy_valid_prefix_avx2},
    {"avx512", 3, qz_bytes_is_valid_utf8_avx512, qz_bytes_utf8_valid_prefix_avx512,
     qz_bytes_utf8_copy_valid_prefix_avx512},
};

// The copying form of k on the n bytes at p, into a destination at offset `to` from a 64-byte
// boundary between guard bytes: it answers as the prefix form (want, the reference's prefix),
// the prefix arrives intact, and nothing outside the n destination bytes is written.
::testing::AssertionResult copiesPrefix(const Kernel& k, const std::uint8_t* p, std::size_t n, std::size_t to,
                                        std::size_t want) {
    constexpr std::uint8_t guard = 0xEE;
    alignas(64) static std::uint8_t dst[64 + 64 + 4096 + 64];
    static const std::vector<std::uint8_t> guards(128, guard);
    if (n > 4096 || to >= 64) return ::testing::AssertionFailure() << "no room for the destination";
    const std::size_t end = 64 + to + n + 64; // the guards: 64 + to bytes before, 64 after
    std::memset(dst, guard, end);
    std::uint8_t* d = dst + 64 + to;
    const std::size_t got = k.copyPrefix(d, p, n);
    if (got != want) return ::testing::AssertionFailure() << "answers " << got << ", not " << want;
    if (want && std::memcmp(d, p, want) != 0) return ::testing::AssertionFailure() << "the prefix is not copied";
    // Compared whole, and byte by byte only to name the first one written.
    if (std::memcmp(dst, guards.data(), 64 + to) != 0 || std::memcmp(d + n, guards.data(), 64) != 0)
        for (std::size_t i = 0; i < end; ++i)
            if ((i < 64 + to || i >= 64 + to + n) && dst[i] != guard)
                return ::testing::AssertionFailure() << "writes at " << static_cast<long>(i) - static_cast<long>(64 + to);
    return ::testing::AssertionSuccess();
}

bool runs(const Kernel& k) { return k.extension == 0 || qz_bytes_utf8_can_run(k.extension); }

// The kernels this processor can run, for the exhaustive tables; the others are named in the
// output of the test that covers each kernel alone (KernelAlone).
const std::vector<Kernel> kernels = [] {
    std::vector<Kernel> c;
    for (const Kernel& k : allKernels)
        if (runs(k)) c.push_back(k);
    return c;
}();

// The validity check of each kernel, for the tables that only ask about validity.
using Check = int (*)(const std::uint8_t*, std::size_t);
const std::vector<std::pair<const char*, Check>> checks = [] {
    std::vector<std::pair<const char*, Check>> c;
    for (const Kernel& k : kernels) c.emplace_back(k.name, k.valid);
    return c;
}();

Bytes encode(std::uint32_t c) {
    if (c < 0x80) return {static_cast<std::uint8_t>(c)};
    if (c < 0x800) return {static_cast<std::uint8_t>(0xC0 | c >> 6), static_cast<std::uint8_t>(0x80 | (c & 0x3F))};
    if (c < 0x10000)
        return {static_cast<std::uint8_t>(0xE0 | c >> 12), static_cast<std::uint8_t>(0x80 | (c >> 6 & 0x3F)),
                static_cast<std::uint8_t>(0x80 | (c & 0x3F))};
    return {static_cast<std::uint8_t>(0xF0 | c >> 18), static_cast<std::uint8_t>(0x80 | (c >> 12 & 0x3F)),
            static_cast<std::uint8_t>(0x80 | (c >> 6 & 0x3F)), static_cast<std::uint8_t>(0x80 | (c & 0x3F))};
}

struct Seq {
    const char* name;
    Bytes bytes;
    bool ok;
};

const std::vector<Seq>& tricky() {
    static const std::vector<Seq> t = {
        {"U+0000", {0x00}, true},
        {"U+007F", {0x7F}, true},
        {"U+0080", {0xC2, 0x80}, true},
        {"U+07FF", {0xDF, 0xBF}, true},
        {"U+0800", {0xE0, 0xA0, 0x80}, true},
        {"U+D7FF", {0xED, 0x9F, 0xBF}, true},
        {"U+E000", {0xEE, 0x80, 0x80}, true},
        {"U+FFFD", {0xEF, 0xBF, 0xBD}, true},
        {"U+FFFF", {0xEF, 0xBF, 0xBF}, true},
        {"U+10000", {0xF0, 0x90, 0x80, 0x80}, true},
        {"U+3FFFF", {0xF0, 0xBF, 0xBF, 0xBF}, true},
        {"U+40000", {0xF1, 0x80, 0x80, 0x80}, true},
        {"U+10FFFF", {0xF4, 0x8F, 0xBF, 0xBF}, true},
        {"overlong NUL", {0xC0, 0x80}, false},
        {"overlong 2 max", {0xC1, 0xBF}, false},
        {"overlong 3 min", {0xE0, 0x80, 0x80}, false},
        {"overlong 3 max", {0xE0, 0x9F, 0xBF}, false},
        {"overlong 4 min", {0xF0, 0x80, 0x80, 0x80}, false},
        {"overlong 4 max", {0xF0, 0x8F, 0xBF, 0xBF}, false},
        {"surrogate D800", {0xED, 0xA0, 0x80}, false},
        {"surrogate DBFF", {0xED, 0xAF, 0xBF}, false},
        {"surrogate DC00", {0xED, 0xB0, 0x80}, false},
        {"surrogate DFFF", {0xED, 0xBF, 0xBF}, false},
        {"U+110000", {0xF4, 0x90, 0x80, 0x80}, false},
        {"lead F5", {0xF5, 0x80, 0x80, 0x80}, false},
        {"lead F7", {0xF7, 0xBF, 0xBF, 0xBF}, false},
        {"lead F8 (5 bytes)", {0xF8, 0x88, 0x80, 0x80, 0x80}, false},
        {"lead FE", {0xFE}, false},
        {"lead FF", {0xFF}, false},
        {"lone continuation 80", {0x80}, false},
        {"lone continuation BF", {0xBF}, false},
        {"truncated 2", {0xC2}, false},
        {"truncated 3 of 1", {0xE1}, false},
        {"truncated 3 of 2", {0xE1, 0x80}, false},
        {"truncated 4 of 3", {0xF0, 0x90, 0x80}, false},
        {"truncated 4 of 2", {0xF4, 0x8F}, false},
        {"bad 2nd of 2", {0xC2, 0x41}, false},
        {"bad 2nd of 3", {0xE1, 0x41, 0x80}, false},
        {"bad 3rd of 3", {0xE1, 0x80, 0xC0}, false},
        {"bad 4th of 4", {0xF1, 0x80, 0x80, 0x41}, false},
        {"lead after lead", {0xC2, 0xC2, 0x80}, false},
        {"too many continuations", {0xC2, 0x80, 0x80}, false},
    };
    return t;
}

void expectAgreement(const Bytes& t, const char* what, const char* how = "", std::size_t at = 0);

} // namespace

TEST(Utf8, TrickySequencesAtEveryAlignmentAndPosition) {
    // Each sequence behind 0..130 ASCII bytes and before 0..20 or 100 more, with the buffer
    // starting at every offset 0..15 of an aligned block: the block-wise ASCII skip must never
    // jump over a non-ASCII byte or read past the end, and a sequence split between two
    // vector blocks must be judged whole.
    alignas(64) static std::uint8_t block[256];
    for (auto [checkName, check] : checks)
    for (const Seq& s : tricky()) {
        ASSERT_EQ(referenceValid(s.bytes.data(), s.bytes.size()), s.ok) << s.name; // the table itself
        for (std::size_t align = 0; align < 16; ++align)
            for (std::size_t pre = 0; pre <= 130; ++pre)
                for (std::size_t post : {0, 1, 7, 8, 15, 16, 17, 20, 100}) {
                    std::size_t n = pre + s.bytes.size() + post;
                    std::uint8_t* p = block + align;
                    std::memset(p, 'a', n);
                    std::memcpy(p + pre, s.bytes.data(), s.bytes.size());
                    ASSERT_EQ(check(p, n) != 0, s.ok)
                        << checkName << ": " << s.name << " align " << align << " pre " << pre << " post " << post;
                }
    }
}

TEST(Utf8, ValidPrefixOfTrickySequencesAtEveryAlignmentAndPosition) {
    // As above, for the offset of the first error: it must be the start of the sequence, or
    // of the part of it that goes wrong, wherever the sequence falls in a vector block.
    alignas(64) static std::uint8_t block[320];
    for (const Seq& s : tricky())
        for (std::size_t align = 0; align < 64; align += 7)
            for (std::size_t pre = 0; pre <= 130; ++pre)
                for (std::size_t post : {0, 1, 15, 16, 17, 100}) {
                    std::size_t n = pre + s.bytes.size() + post;
                    std::uint8_t* p = block + align;
                    std::memset(p, 'a', n);
                    std::memcpy(p + pre, s.bytes.data(), s.bytes.size());
                    const std::size_t want = referencePrefix(p, n);
                    for (const Kernel& k : kernels) {
                        ASSERT_EQ(k.prefix(p, n), want)
                            << k.name << ": " << s.name << " align " << align << " pre " << pre << " post " << post;
                        ASSERT_TRUE(copiesPrefix(k, p, n, (align * 5 + pre) % 64, want))
                            << k.name << " copying: " << s.name << " align " << align << " pre " << pre
                            << " post " << post;
                    }
                }
}

TEST(Utf8, BytesAroundTheRangeAreNotLookedAt) {
    // A range is judged by its own bytes: the bytes just before and after it, here ones that
    // are never valid (FF) or that call for continuations (F0), change nothing. ASCII with a
    // sequence near its end, 64 to 66 bytes long, once made the AVX2 kernel read the three
    // bytes before the range.
    alignas(64) static std::uint8_t block[320];
    const Bytes tails[] = {{0xC3, 0xA9}, {0xE2, 0x82, 0xAC}, {0xF0, 0x9F, 0x98, 0x80}, {0xC3}, {0x80}};
    for (auto [checkName, check] : checks)
        for (std::uint8_t guard : {0xFF, 0xF0})
            for (std::size_t n = 0; n <= 140; ++n)
                for (const Bytes& tail : tails)
                    for (std::size_t back = 0; back < 3 && back + tail.size() <= n; ++back) {
                        Bytes b(n, 'a');
                        std::memcpy(b.data() + n - tail.size() - back, tail.data(), tail.size());
                        const bool want = referenceValid(b.data(), n);
                        for (std::size_t align = 0; align < 64; ++align) {
                            std::memset(block, guard, sizeof block);
                            std::uint8_t* p = block + 32 + align;
                            std::memcpy(p, b.data(), n);
                            ASSERT_EQ(check(p, n) != 0, want)
                                << checkName << ": guard " << int(guard) << " n " << n << " back " << back
                                << " align " << align;
                        }
                    }
}

TEST(Utf8, OneNonAsciiByteAnywhereInAnAsciiRun) {
    // Lengths up to a few blocks of the widest ASCII skip, at every offset within 32 bytes:
    // the skip starts unaligned and goes on from an aligned address.
    alignas(64) static std::uint8_t block[352];
    for (auto [checkName, check] : checks)
    for (std::size_t align = 0; align < 32; ++align)
        for (std::size_t n = 0; n <= 320; ++n) {
            std::uint8_t* p = block + align;
            std::memset(p, 'z', n);
            ASSERT_EQ(check(p, n), 1) << n;
            for (std::size_t i = 0; i < n; ++i) {
                p[i] = 0x80;
                ASSERT_EQ(check(p, n), 0) << checkName << " align " << align << " n " << n << " at " << i;
                p[i] = 'z';
            }
        }
    EXPECT_EQ(qz_bytes_is_valid_utf8(nullptr, 0), 1);
    EXPECT_EQ(qz_bytes_is_valid_utf8_portable(nullptr, 0), 1);
}

TEST(Utf8, EveryCodePoint) {
    Bytes buf;
    for (std::uint32_t c = 0; c <= 0x10FFFF; ++c) {
        Bytes e = encode(c);
        bool expect = c < 0xD800 || c > 0xDFFF;
        ASSERT_EQ(valid(e), expect) << std::hex << c;
        if (expect && c % 7 == 0) buf.insert(buf.end(), e.begin(), e.end());
    }
    EXPECT_TRUE(valid(buf)); // a long mixed text of every width
    buf.push_back(0xE0);     // cut off at the very end
    EXPECT_FALSE(valid(buf));
}

TEST(Utf8, AllTwoByteInputsAndThreeByteBoundaries) {
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned b = 0; b < 256; ++b) {
            std::uint8_t s[2] = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)};
            ASSERT_EQ(qz_bytes_is_valid_utf8(s, 2) != 0, referenceValid(s, 2)) << a << " " << b;
        }
    const std::uint8_t edges[] = {0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
    for (unsigned lead = 0xC0; lead < 256; ++lead)
        for (std::uint8_t b1 : edges)
            for (std::uint8_t b2 : edges)
                for (std::uint8_t b3 : edges) {
                    std::uint8_t s[4] = {static_cast<std::uint8_t>(lead), b1, b2, b3};
                    for (std::size_t n = 1; n <= 4; ++n)
                        ASSERT_EQ(qz_bytes_is_valid_utf8(s, n) != 0, referenceValid(s, n))
                            << std::hex << lead << " " << +b1 << " " << +b2 << " " << +b3 << " n " << n;
                }
}

TEST(Utf8, AgreesWithTheReferenceOnRandomInputs) {
    // Bytes drawn mostly from the interesting ones so that valid and invalid inputs both occur.
    const std::uint8_t pool[] = {'a', 'b', 0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                 0xC2, 0xDF, 0xE0, 0xE1, 0xED, 0xEF, 0xF0, 0xF1, 0xF4, 0xF5};
    std::uint64_t seed = 0x9E3779B97F4A7C15ULL;
    auto next = [&] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    int validSeen = 0;
    std::uint8_t buf[80];
    for (int iter = 0; iter < 200000; ++iter) {
        std::size_t n = next() % 48;
        std::size_t asciiRun = next() % 3 == 0 ? next() % 32 : 0;
        for (std::size_t i = 0; i < asciiRun; ++i) buf[i] = 'x';
        for (std::size_t i = asciiRun; i < asciiRun + n; ++i) buf[i] = pool[next() % sizeof pool];
        bool ref = referenceValid(buf, asciiRun + n);
        std::size_t prefix = referencePrefix(buf, asciiRun + n);
        validSeen += ref;
        for (const Kernel& k : kernels) {
            ASSERT_EQ(k.valid(buf, asciiRun + n) != 0, ref) << k.name << " iteration " << iter;
            ASSERT_EQ(k.prefix(buf, asciiRun + n), prefix) << k.name << " iteration " << iter;
        }
    }
    EXPECT_GT(validSeen, 1000);
}

TEST(Utf8, LongRandomTextsAgreeWithTheReference) {
    // Texts of a few hundred bytes drawn from one or two character widths (so that runs of
    // ASCII, of two-byte Latin letters and of longer characters all occur, and meet at every
    // offset of a vector block), half of them then damaged by one byte.
    const std::uint32_t widths[][4] = {{0x41, 0x7A, 0x20, 0x2E},
                                       {0xE9, 0xFC, 0x7FF, 0x80},
                                       {0x4E2D, 0x800, 0xD7FF, 0xFFFD},
                                       {0x1F600, 0x10000, 0x10FFFF, 0x20}};
    const std::uint8_t damage[] = {0x80, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF, 'a'};
    std::uint64_t seed = 0x2545F4914F6CDD1DULL;
    auto next = [&] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    int validSeen = 0, invalidSeen = 0;
    for (int iter = 0; iter < 6000; ++iter) {
        std::size_t target = next() % 400;
        std::size_t w1 = next() % 4, w2 = next() % 4;
        Bytes t;
        while (t.size() < target) {
            std::size_t run = 1 + next() % 40;
            const std::uint32_t* w = widths[next() % 2 ? w1 : w2];
            for (std::size_t i = 0; i < run; ++i) {
                Bytes e = encode(w[next() % 4]);
                t.insert(t.end(), e.begin(), e.end());
            }
        }
        if (next() % 2 && !t.empty()) t[next() % t.size()] = damage[next() % sizeof damage];
        if (next() % 8 == 0 && !t.empty()) t.pop_back(); // maybe cut a character short
        bool ref = referenceValid(t.data(), t.size());
        (ref ? validSeen : invalidSeen)++;
        expectAgreement(t, "long random text", "iteration", static_cast<std::size_t>(iter));
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(validSeen, 1000);
    EXPECT_GT(invalidSeen, 1000);
}

TEST(Utf8, OneBadSequenceAnywhereInALongText) {
    // Long non-ASCII text with ASCII stretches, so that both the block-wise check and the
    // ASCII skip run, with one invalid sequence put at many places.
    Bytes text;
    for (int i = 0; text.size() < 5000; ++i) {
        for (std::uint32_t c : {0x41u, 0xE9u, 0x4E2Du, 0x1F600u, 0x20u}) {
            Bytes e = encode(c + static_cast<std::uint32_t>(i % 3));
            text.insert(text.end(), e.begin(), e.end());
        }
        if (i % 40 == 0) text.insert(text.end(), 100, 'a');
    }
    Bytes last = encode(0x4E2D);
    text.insert(text.end(), last.begin(), last.end());
    ASSERT_TRUE(valid(text));
    const Bytes bad[] = {{0xED, 0xA0, 0x80}, {0xC0, 0x80}, {0x80}, {0xF4, 0x90, 0x80, 0x80}, {0xE1, 0x80}};
    for (std::size_t at = 0; at <= text.size(); at += 53) {
        // Only at character boundaries: skip continuation bytes.
        std::size_t pos = at;
        while (pos < text.size() && (text[pos] & 0xC0) == 0x80) ++pos;
        for (const Bytes& b : bad) {
            Bytes t = text;
            t.insert(t.begin() + static_cast<std::ptrdiff_t>(pos), b.begin(), b.end());
            ASSERT_FALSE(valid(t)) << "at " << pos;
        }
    }
    Bytes cut(text.begin(), text.end() - 1); // the last character cut short
    EXPECT_FALSE(valid(cut));
}

TEST(Utf8, ByteStringFrontEnd) {
    EXPECT_TRUE(BS::isValidUtf8(BS::ByteString()));
    EXPECT_TRUE(BS::isValidUtf8(BS::ByteString("h\xC3\xA9llo")));
    BS::ByteString s("h\xC3\xA9llo");
    EXPECT_FALSE(BS::isValidUtf8(BS::take(2, s))); // a slice ends inside the character
    EXPECT_FALSE(BS::isValidUtf8(BS::drop(2, s)));
}

namespace {

// Damage done to a valid text at one byte position: a byte replaced, a sequence inserted, or
// the text cut off there.
struct Mutation {
    const char* name;
    enum Kind { Replace, Insert, Cut } kind;
    Bytes bytes;
};

const std::vector<Mutation>& mutations() {
    static const std::vector<Mutation> m = {
        {"stray continuation 80", Mutation::Replace, {0x80}},
        {"stray continuation BF", Mutation::Replace, {0xBF}},
        {"lead C0", Mutation::Replace, {0xC0}},
        {"lead F5", Mutation::Replace, {0xF5}},
        {"byte FF", Mutation::Replace, {0xFF}},
        {"lead E1 over a byte", Mutation::Replace, {0xE1}},
        {"ASCII over a byte", Mutation::Replace, {'q'}},
        {"inserted continuation", Mutation::Insert, {0x80}},
        {"overlong 2", Mutation::Insert, {0xC1, 0xBF}},
        {"overlong 3", Mutation::Insert, {0xE0, 0x9F, 0xBF}},
        {"overlong 4", Mutation::Insert, {0xF0, 0x8F, 0xBF, 0xBF}},
        {"surrogate", Mutation::Insert, {0xED, 0xA0, 0x80}},
        {"above U+10FFFF", Mutation::Insert, {0xF4, 0x90, 0x80, 0x80}},
        {"truncated 2", Mutation::Insert, {0xC3}},
        {"truncated 3", Mutation::Insert, {0xE2, 0x82}},
        {"truncated 4", Mutation::Insert, {0xF0, 0x9F, 0x98}},
        {"valid U+10FFFF", Mutation::Insert, {0xF4, 0x8F, 0xBF, 0xBF}},
        {"cut", Mutation::Cut, {}},
    };
    return m;
}

Bytes mutate(const Bytes& t, std::size_t at, const Mutation& m) {
    Bytes r = t;
    switch (m.kind) {
    case Mutation::Replace: r[at] = m.bytes[0]; break;
    case Mutation::Insert: r.insert(r.begin() + static_cast<std::ptrdiff_t>(at), m.bytes.begin(), m.bytes.end()); break;
    case Mutation::Cut: r.resize(at); break;
    }
    return r;
}

// The text of the code points, in order.
Bytes encodeAll(std::initializer_list<std::uint32_t> cs, std::size_t size) {
    Bytes t;
    while (t.size() < size)
        for (std::uint32_t c : cs) {
            Bytes e = encode(c);
            t.insert(t.end(), e.begin(), e.end());
        }
    return t;
}

// what and at name the case in a failure message.
void expectAgreement(const Bytes& t, const char* what, const char* how, std::size_t at) {
    const bool portable = qz_bytes_is_valid_utf8_portable(t.data(), t.size()) != 0;
    const std::size_t prefix = referencePrefix(t.data(), t.size());
    ASSERT_EQ(prefix == t.size(), portable) << what << " " << how << " at " << at;
    for (const Kernel& k : kernels) {
        ASSERT_EQ(k.valid(t.data(), t.size()) != 0, portable)
            << k.name << ": " << what << " " << how << " at " << at << " size " << t.size();
        ASSERT_EQ(k.prefix(t.data(), t.size()), prefix)
            << k.name << " prefix: " << what << " " << how << " at " << at << " size " << t.size();
        if (t.size() <= 4096) {
            ASSERT_TRUE(copiesPrefix(k, t.data(), t.size(), at % 64, prefix))
                << k.name << " copying: " << what << " " << how << " at " << at << " size " << t.size();
        }
    }
}

} // namespace

TEST(Utf8, EveryMutationAtEveryPositionAgreesWithThePortableCheck) {
    // Texts of one or more character widths, over three vector rounds long, damaged at every
    // byte position, so that each kind of damage meets every offset of a 64-byte round, the
    // first round, the overlapping last one and the switches between ASCII, two-byte and
    // longer rounds.
    const std::vector<std::pair<const char*, Bytes>> texts = {
        {"ascii", encodeAll({'a', 'b', ' ', 'c'}, 200)},
        {"latin", encodeAll({0xE9, 'x', 0xFC, 0x7FF}, 200)},
        {"cyrillic, several runs", encodeAll({0x421, 0x44A, 0x435, 0x448, 0x44C, ' ', 0x80}, 1100)},
        {"astral, several runs", encodeAll({0x1F600, 'a', 0x4E2D, 0x10FFFF, 0xE9}, 1100)},
        {"cjk", encodeAll({0x4E2D, 0x6587, 'a', 0xFFFD}, 200)},
        {"astral", encodeAll({0x1F600, 0x10000, 0x10FFFF}, 200)},
        {"mixed", encodeAll({'a', 0xE9, 0x4E2D, 0x1F600, ' ', 0xD7FF, 0xE000}, 200)},
        {"runs", [] {
             Bytes t(70, 'a');
             Bytes l = encodeAll({0xE9}, 70), c = encodeAll({0x4E2D}, 70);
             t.insert(t.end(), l.begin(), l.end());
             t.insert(t.end(), 64, 'b');
             t.insert(t.end(), c.begin(), c.end());
             return t;
         }()},
    };
    for (const auto& [textName, text] : texts) {
        expectAgreement(text, textName);
        ASSERT_TRUE(referenceValid(text.data(), text.size())) << textName;
        for (std::size_t at = 0; at < text.size(); ++at)
            for (const Mutation& m : mutations()) {
                expectAgreement(mutate(text, at, m), textName, m.name, at);
                if (HasFatalFailure()) return;
            }
    }
}

TEST(Utf8, RandomMutationsOfRandomTextsAgreeWithThePortableCheck) {
    std::uint64_t seed = 0xD1B54A32D192ED03ULL;
    auto next = [&] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    // A code point of each width, avoiding the surrogates.
    auto randomChar = [&](std::uint64_t width) -> std::uint32_t {
        switch (width) {
        case 0: return static_cast<std::uint32_t>(next() % 0x80);
        case 1: return static_cast<std::uint32_t>(0x80 + next() % (0x800 - 0x80));
        case 2: {
            std::uint32_t c = static_cast<std::uint32_t>(0x800 + next() % (0x10000 - 0x800 - 0x800));
            return c >= 0xD800 ? c + 0x800 : c;
        }
        default: return static_cast<std::uint32_t>(0x10000 + next() % (0x110000 - 0x10000));
        }
    };
    int invalid = 0;
    for (std::size_t iter = 0; iter < 8000; ++iter) {
        const std::size_t size = next() % 300;
        const std::uint64_t widths = next(); // which widths this text draws from
        Bytes t;
        while (t.size() < size) {
            std::uint64_t w = next() % 4;
            if (!(widths >> w & 1)) w = 0;
            Bytes e = encode(randomChar(w));
            t.insert(t.end(), e.begin(), e.end());
        }
        const std::size_t damages = t.empty() ? 0 : next() % 3;
        for (std::size_t d = 0; d < damages && !t.empty(); ++d)
            t = mutate(t, next() % t.size(), mutations()[next() % mutations().size()]);
        invalid += !referenceValid(t.data(), t.size());
        expectAgreement(t, "random text", "iteration", iter);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(invalid, 2000);
}

namespace {

struct WideCase {
    const char* name;
    Bytes text;
    std::uint32_t wide;
};

// One character of a wider kind put into a text of narrower ones, whole, cut short or with its
// last byte replaced, at every character boundary `at` for which place(at) holds, each result
// through every kernel.
void putWideCharacter(const WideCase& c, bool (*place)(std::size_t)) {
    const Bytes w = encode(c.wide);
    for (std::size_t at = 0; at <= c.text.size(); ++at) {
        if (at < c.text.size() && (c.text[at] & 0xC0) == 0x80) continue;
        if (!place(at)) continue;
        Bytes whole = c.text;
        whole.insert(whole.begin() + static_cast<std::ptrdiff_t>(at), w.begin(), w.end());
        ASSERT_TRUE(referenceValid(whole.data(), whole.size())) << c.name << " at " << at;
        Bytes cut = c.text;
        cut.insert(cut.begin() + static_cast<std::ptrdiff_t>(at), w.begin(), w.end() - 1);
        Bytes ended = whole;
        ended[at + w.size() - 1] = 'q';
        for (const Bytes* t : {&whole, &cut, &ended}) {
            expectAgreement(*t, c.name, t == &whole ? "whole" : t == &cut ? "cut" : "last byte replaced", at);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

} // namespace

TEST(Utf8, OneWiderCharacterAnywhereInALongTextOfNarrowerOnes) {
    // Texts long enough for several runs of rounds, of one character width, with one character
    // of a wider kind at every character boundary: the check chosen for the narrow text must
    // notice the wider character wherever it falls in a round or run, and pass it on to a
    // check that judges it whole.
    const WideCase cases[] = {
        {"ascii + latin", encodeAll({'a', 'b', ' '}, 600), 0xE9},
        {"ascii + cjk", encodeAll({'a', 'b', ' '}, 600), 0x4E2D},
        {"latin + cjk", encodeAll({0xE9, 0xFC, 'x'}, 600), 0x4E2D},
        {"latin + astral", encodeAll({0xE9, 0xFC, 'x'}, 600), 0x1F600},
        {"cjk + astral", encodeAll({0x4E2D, 0x6587, 0xFFFD}, 700), 0x1F600},
        {"cjk + U+10FFFF", encodeAll({0x4E2D, 0x6587, 0xFFFD}, 700), 0x10FFFF},
    };
    for (const WideCase& c : cases) {
        putWideCharacter(c, [](std::size_t) { return true; });
        if (HasFatalFailure()) return;
    }
}

TEST(Utf8, OneWiderCharacterAroundTheEndsOfRunsInAVeryLongText) {
    // Texts of several kilobytes, so that a check for narrower characters goes on across the
    // ends of runs of its rounds (at most 2 KB long, checked in parts of 512 bytes from the
    // first round on), with the wider character at every character boundary within 80 bytes
    // of the end of each part: whichever check is on when a run ends, the next must judge it.
    const WideCase cases[] = {
        {"latin + cjk", encodeAll({0xE9, 0xFC, 'x'}, 5000), 0x4E2D},
        {"latin + astral", encodeAll({0xE9, 0xFC, 'x'}, 5000), 0x1F600},
        {"cjk + astral", encodeAll({0x4E2D, 0x6587, 0xFFFD}, 5000), 0x1F600},
        {"astral + latin", encodeAll({0x1F600, 0x10000, 0x20}, 5000), 0xE9},
    };
    for (const WideCase& c : cases) {
        putWideCharacter(c, [](std::size_t at) {
            const std::size_t d = (at + 512 - 64) % 512;
            return d < 80 || d >= 512 - 80;
        });
        if (HasFatalFailure()) return;
    }
}

TEST(Utf8, ValidTextsAreCopiedWholeFromAndToEveryAlignment) {
    // Valid texts of each kind, long enough for several runs of rounds and of lengths that end
    // them anywhere in a round, with source and destination each at every offset of a 32-byte
    // block: the copying forms that store what they have checked must store every byte, and
    // nothing past the destination's end.
    const std::vector<std::pair<const char*, Bytes>> texts = {
        {"ascii", encodeAll({'a', 'b', ' ', 'c'}, 1600)},
        {"latin", encodeAll({0xE9, 'x', 0xFC, 0x7FF, ' '}, 1600)},
        {"cjk", encodeAll({0x4E2D, 0x6587, ' ', 0xFFFD}, 1600)},
        {"astral", encodeAll({0x1F600, 0x10000, ' ', 0x10FFFF}, 1600)},
        {"ascii, then mixed", [] {
             Bytes t(300, 'a');
             Bytes m = encodeAll({'a', 0xE9, 0x4E2D, 0x1F600, ' '}, 1300);
             t.insert(t.end(), m.begin(), m.end());
             return t;
         }()},
        {"runs of ascii between others", [] {
             Bytes t;
             for (std::size_t run : {100, 300, 500, 700}) {
                 Bytes m = encodeAll({0xE9, 0x4E2D, 0x1F600}, 90);
                 t.insert(t.end(), m.begin(), m.end());
                 t.insert(t.end(), run, 'a');
             }
             return t;
         }()},
    };
    alignas(64) static std::uint8_t src[32 + 2048];
    for (const auto& [name, text] : texts)
        for (std::size_t cut : {std::size_t(0), std::size_t(1), std::size_t(31), std::size_t(33), std::size_t(97),
                                std::size_t(540), std::size_t(600)}) {
            std::size_t n = text.size() - cut;
            while (n && n < text.size() && (text[n] & 0xC0) == 0x80) --n; // end at a character boundary
            ASSERT_TRUE(referenceValid(text.data(), n)) << name;
            ASSERT_LE(n, sizeof src - 32) << name;
            for (std::size_t from = 0; from < 32; ++from) {
                std::memcpy(src + from, text.data(), n);
                for (const Kernel& k : kernels)
                    for (std::size_t to : {from, (from + 13) % 32, 31 - from})
                        ASSERT_TRUE(copiesPrefix(k, src + from, n, to, n))
                            << k.name << ": " << name << " n " << n << " from " << from << " to " << to;
            }
        }
}

namespace {

// The long texts every kernel alone is given, built once for all of them: every fifth scalar
// value, and runs of ASCII of many lengths between other characters, so that every ASCII skip
// copies what it passes.
const Bytes& everyFifthScalar() {
    static const Bytes text = [] {
        Bytes t;
        for (std::uint32_t c = 0; c <= 0x10FFFF; c += 5)
            if (c < 0xD800 || c > 0xDFFF) {
                const Bytes e = encode(c);
                t.insert(t.end(), e.begin(), e.end());
            }
        return t;
    }();
    return text;
}
const Bytes& asciiRuns() {
    static const Bytes runs = [] {
        Bytes r;
        for (std::size_t i = 0; r.size() < 40000; ++i) {
            const Bytes e = encode(i % 2 ? 0xE9 : 0x1F600);
            r.insert(r.end(), e.begin(), e.end());
            r.insert(r.end(), i * 37 % 700, static_cast<std::uint8_t>('a' + i % 26));
        }
        return r;
    }();
    return runs;
}

// Every code point alone, every pair of bytes, and a long text of every width with an error
// put at a few far offsets, through one kernel; a kernel this processor cannot run is skipped
// with a message saying so.
void checkKernelAlone(const char* name) {
    const Kernel* found = nullptr;
    for (const Kernel& k : allKernels)
        if (std::strcmp(k.name, name) == 0) found = &k;
    ASSERT_NE(found, nullptr);
    const Kernel& k = *found;
    if (!runs(k)) GTEST_SKIP() << "kernel " << k.name << " not tested: this processor or its operating system lacks it";
    EXPECT_EQ(k.valid(nullptr, 0), 1);
    EXPECT_EQ(k.prefix(nullptr, 0), 0u);
    for (std::uint32_t c = 0; c <= 0x10FFFF; ++c) {
        const Bytes e = encode(c);
        const bool ok = c < 0xD800 || c > 0xDFFF;
        ASSERT_EQ(k.valid(e.data(), e.size()) != 0, ok) << k.name << " " << std::hex << c;
        ASSERT_EQ(k.prefix(e.data(), e.size()), ok ? e.size() : 0) << k.name << " " << std::hex << c;
    }
    const Bytes& text = everyFifthScalar();
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned b = 0; b < 256; ++b) {
            const std::uint8_t s[2] = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)};
            ASSERT_EQ(k.prefix(s, 2), referencePrefix(s, 2)) << k.name << " " << a << " " << b;
        }
    ASSERT_EQ(k.valid(text.data(), text.size()), 1) << k.name;
    ASSERT_EQ(k.prefix(text.data(), text.size()), text.size()) << k.name;
    Bytes copy(text.size());
    EXPECT_EQ(k.copyPrefix(nullptr, nullptr, 0), 0u);
    ASSERT_EQ(k.copyPrefix(copy.data(), text.data(), text.size()), text.size()) << k.name;
    ASSERT_TRUE(copy == text) << k.name;
    const Bytes& runs = asciiRuns();
    Bytes out(runs.size());
    ASSERT_EQ(k.copyPrefix(out.data(), runs.data(), runs.size()), runs.size()) << k.name;
    ASSERT_TRUE(out == runs) << k.name;
    // Errors far into a long text: the prefix ends exactly at the damaged character.
    for (std::size_t at : {std::size_t(1) << 10, std::size_t(100003), text.size() / 2, text.size() - 2}) {
        Bytes t = text;
        while ((t[at] & 0xC0) == 0x80) --at;
        t[at] = 0xFF;
        ASSERT_EQ(k.valid(t.data(), t.size()), 0) << k.name << " at " << at;
        ASSERT_EQ(k.prefix(t.data(), t.size()), at) << k.name << " at " << at;
        std::fill(copy.begin(), copy.end(), 0);
        ASSERT_EQ(k.copyPrefix(copy.data(), t.data(), t.size()), at) << k.name << " copying at " << at;
        ASSERT_TRUE(std::equal(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(at), copy.begin()))
            << k.name << " copying at " << at;
    }
}

} // namespace

TEST(Utf8KernelAlone, Portable) { checkKernelAlone("portable"); }
TEST(Utf8KernelAlone, Ssse3) { checkKernelAlone("ssse3"); }
TEST(Utf8KernelAlone, Avx2) { checkKernelAlone("avx2"); }
TEST(Utf8KernelAlone, Avx512) { checkKernelAlone("avx512"); }
TEST(Utf8KernelAlone, Dispatched) { checkKernelAlone("dispatched"); }
}  // namespace utf8_test_cpp
