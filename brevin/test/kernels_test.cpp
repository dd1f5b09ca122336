// The short-text kernels: indexing, decoding, validity, ASCII tests and modified UTF-8 literals.
#include "qz_bytes_utf8.h"
#include "qz_text_short.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace kernels_test_cpp {

using Bytes = std::vector<std::uint8_t>;

// Exactly n bytes on the heap, so that a read past them is a sanitizer fault.
std::unique_ptr<std::uint8_t[]> exact(const Bytes& b) {
    // An empty vector still gets one zero byte, so the pointer is never null. From one byte up the
    // block has exactly the vector's size.
    auto p = std::make_unique<std::uint8_t[]>(b.size() ? b.size() : 1);
    for (std::size_t i = 0; i < b.size(); ++i) p[i] = b[i];
    return p;
}

TEST(Kernels, IndexOffsets) {
    const Bytes ae = {0x61, 0xC3, 0xA9};
    auto p = exact(ae);
    // Character 0 starts at byte 0 and character 1 at byte 1. From index 2 on there is no such
    // character and the result is the length, 3, which no character can start at.
    const std::uint64_t fwd[] = {0, 1, 3, 3, 3};
    for (std::uint64_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(qz_text_short_index_ofs(p.get(), 3, i), fwd[i]);
    }
    // Counted from the end, character 0 is the two-byte one at offset 1 and character 1 is the
    // letter at 0. A miss gives the length here too, since 0 is a real offset.
    const std::uint64_t rev[] = {1, 0, 3, 3, 3};
    for (std::uint64_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(qz_text_short_index_ofs_rev(p.get(), 3, i), rev[i]);
    }
    EXPECT_EQ(qz_text_short_index_ofs(p.get(), 0, 5), 0u);
}

TEST(Kernels, IndexCodePoints) {
    // With length 0 the pointer is null, so the kernel has to answer before it reads anything.
    for (std::uint64_t i = 0; i < 3; ++i) EXPECT_EQ(qz_text_short_index_cp(nullptr, 0, i), -1);
    const Bytes euro = {0xE2, 0x82, 0xAC};
    auto p = exact(euro);
    EXPECT_EQ(qz_text_short_index_cp(p.get(), 3, 0), 0x20AC);
    EXPECT_EQ(qz_text_short_index_cp(p.get(), 3, 1), -1);
    EXPECT_EQ(qz_text_short_index_cp_rev(p.get(), 3, 0), 0x20AC);
    EXPECT_EQ(qz_text_short_index_cp_rev(p.get(), 3, 1), -1);
    // a, é, €, 😀: every width, both directions.
    const Bytes mixed = {0x61, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80};
    auto q = exact(mixed);
    // The table is signed because a miss is -1, which no code point equals.
    const std::int64_t cps[] = {0x61, 0xE9, 0x20AC, 0x1F600};
    for (std::uint64_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(qz_text_short_index_cp(q.get(), 10, i), cps[i]);
        EXPECT_EQ(qz_text_short_index_cp_rev(q.get(), 10, i), cps[3 - i]);
    }
    // The second argument is an end offset, and the character that stops just before it is
    // decoded. The widths 1, 2, 3 and 4 put those ends at 1, 3, 6 and 10.
    EXPECT_EQ(qz_text_short_ofs_cp_rev(q.get(), 10), 0x1F600u);
    EXPECT_EQ(qz_text_short_ofs_cp_rev(q.get(), 6), 0x20ACu);
    EXPECT_EQ(qz_text_short_ofs_cp_rev(q.get(), 3), 0xE9u);
    EXPECT_EQ(qz_text_short_ofs_cp_rev(q.get(), 1), 0x61u);
    EXPECT_EQ(qz_text_short_length(q.get(), 10), 4u);
}

struct ValidCase {
    Bytes bytes;
    // 0 means valid, 1 means malformed, and -k means that the input stops k bytes short of a whole
    // last character.
    std::int32_t want;
};

TEST(Kernels, Validity) {
    // Being short is judged from the lead byte before the bytes after it: E2 41 has two of three
    // bytes and gives -1, though 41 cannot continue a character, while C2 41 has its full length
    // and gives 1.
    const ValidCase cases[] = {
        {{0xC0, 0x80}, 1},       {{0xE0, 0x9F, 0xBF}, 1}, {{0xED, 0xA0, 0x80}, 1},       {{0xF4, 0x90, 0x80, 0x80}, 1},
        {{0xF5, 0x80, 0x80, 0x80}, 1}, {{0x80}, 1},       {{0xC3}, -1},                  {{0xE2, 0x82}, -1},
        {{0xE2}, -2},            {{0xF0}, -3},            {{0xE2, 0x41}, -1},            {{0xF0, 0x9F, 0x98, 0x80}, 0},
        {{}, 0},                 {{0x61, 0xC3, 0xA9}, 0}, {{0xF4, 0x8F, 0xBF, 0xBF}, 0}, {{0xED, 0x9F, 0xBF}, 0},
        {{0xF0, 0x8F, 0xBF, 0xBF}, 1}, {{0xC2, 0x41}, 1}, {{0xFF}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        auto p = exact(c.bytes);
        EXPECT_EQ(qz_text_short_is_valid_utf8(p.get(), c.bytes.size()), c.want);
        EXPECT_EQ(qz_text_short_is_valid_utf8_scalar(p.get(), c.bytes.size()), c.want);
        if (qz_text_short_have_avx2()) {
            EXPECT_EQ(qz_text_short_is_valid_utf8_avx2(p.get(), c.bytes.size()), c.want);
        }
    }
}

// Random bytes biased towards UTF-8: every form agrees with the byte-string library's check.
TEST(Kernels, ValidityAgreesWithByteStringCheck) {
    // The seed is fixed and the draws use plain remainders instead of library distributions, so
    // each run and platform tests the same inputs.
    std::mt19937_64 rng(59);
    // These bytes sit at the edges of the UTF-8 rules: first and last lead bytes, the continuation
    // limits that depend on the lead, and bytes that are never legal. About two draws in three
    // come from here.
    const std::uint8_t pool[] = {0x00, 0x41, 0x7F, 0x80, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2, 0xDF, 0xE0,
                                 0xED, 0xEF, 0xF0, 0xF3, 0xF4, 0xF5, 0xFF, 0x8F, 0x90};
    for (int round = 0; round < 4000; ++round) {
        // Lengths run from 0 to 79, so inputs fall below, on and beyond a 32-byte vector.
        const std::size_t n = rng() % 80;
        Bytes b(n);
        for (auto& x : b) x = (rng() % 3 == 0) ? static_cast<std::uint8_t>(rng() % 0x80) : pool[rng() % std::size(pool)];
        auto p = exact(b);
        const bool want = qz_bytes_is_valid_utf8(p.get(), n) != 0;
        SCOPED_TRACE(::testing::PrintToString(b));
        EXPECT_EQ(qz_text_short_is_valid_utf8_scalar(p.get(), n) == 0, want);
        EXPECT_EQ(qz_text_short_is_valid_utf8(p.get(), n) == 0, want);
        if (qz_text_short_have_avx2()) {
            EXPECT_EQ(qz_text_short_is_valid_utf8_avx2(p.get(), n) == 0, want);
        }
    }
}

TEST(Kernels, LengthForms) {
    std::mt19937_64 rng(7);
    for (int round = 0; round < 300; ++round) {
        Bytes b(rng() % 200);
        // The bytes are arbitrary, mostly not valid UTF-8. The count is defined as the bytes not
        // of the form 10xxxxxx, and all forms must agree on it even then.
        for (auto& x : b) x = static_cast<std::uint8_t>(rng());
        auto p = exact(b);
        std::uint64_t want = 0;
        for (auto x : b) want += (x & 0xC0) != 0x80;
        EXPECT_EQ(qz_text_short_length_scalar(p.get(), b.size()), want);
        EXPECT_EQ(qz_text_short_length(p.get(), b.size()), want);
        if (qz_text_short_have_avx2()) {
            EXPECT_EQ(qz_text_short_length_avx2(p.get(), b.size()), want);
        }
    }
}

TEST(Kernels, Ascii) {
    // No valid one-byte text has its high bit set, so the length alone settles the answer and this
    // byte does not change it.
    Bytes one = {0xFF};
    auto p1 = exact(one);
    EXPECT_EQ(qz_text_short_is_ascii(p1.get(), 1), 1); // one byte is ASCII by the invariant
    // Each position of the high byte is tried at each length, which reaches both whole words or
    // vectors and the leftover bytes after them.
    for (std::size_t n = 2; n <= 40; ++n)
        for (std::size_t hi = 0; hi <= n; ++hi) { // hi == n: all ASCII
            SCOPED_TRACE(::testing::Message() << n << " " << hi);
            Bytes b(n, 'a');
            if (hi < n) b[hi] = 0x80;
            auto p = exact(b);
            EXPECT_EQ(qz_text_short_is_ascii(p.get(), n), hi == n ? 1 : 0);
            EXPECT_EQ(qz_text_short_ascii_length(p.get(), n), hi);
        }
    Bytes abc = {0x61, 0x62, 0x63, 0xC3, 0xA9};
    auto p = exact(abc);
    EXPECT_EQ(qz_text_short_ascii_length(p.get(), 5), 3u);
}

struct MutfCase {
    std::string lit;
    // A negative value says that the literal needs translating, and its magnitude is the size of
    // the result: the four bytes 61 C0 80 62 give -3, as C0 80 shrinks to one zero byte.
    std::int64_t len;
    Bytes out;
};

TEST(Kernels, ModifiedUtf8) {
    const MutfCase cases[] = {
        {"abc", 3, {0x61, 0x62, 0x63}},
        {"a\xC0\x80" "b", -3, {0x61, 0x00, 0x62}},
        {"\xED\xA0\x80", -3, {0xEF, 0xBF, 0xBD}},
        {"", 0, {}},
        {"\xE2\x82\xAC", 3, {0xE2, 0x82, 0xAC}},
        // A lead byte just before the terminator: the walk stops there.
        {"a\xE2", 2, {0x61, 0xE2}},
        {"\xF0\x9F", 2, {0xF0, 0x9F}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.lit));
        Bytes src(c.lit.begin(), c.lit.end());
        // The kernels get no length and find the end by this zero byte, which is also the last
        // byte of the block.
        src.push_back(0);
        auto p = exact(src);
        EXPECT_EQ(qz_text_short_mutf8_strlen(p.get()), c.len);
        // A literal with a length of zero or more needs no translation, so its expected bytes are
        // not compared.
        if (c.len < 0) {
            Bytes dst(static_cast<std::size_t>(-c.len));
            qz_text_short_mutf8_trans(p.get(), dst.data());
            EXPECT_EQ(dst, c.out);
        }
    }
}

} // namespace kernels_test_cpp
