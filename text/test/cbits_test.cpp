/*
 * Checks byte-level text kernels and the substring finders against fixed answers and slow scalar
 * versions of the same job. For the exhaustive runs, randomUtf8 makes the input, Framed lays it at
 * a chosen alignment among letters, and referenceKernel or referenceMeasure gives the expected
 * value. Two result conventions meet here: a measuring kernel returns the bytes left after n
 * characters, while _qz_text_measure_off returns the bytes taken. Kernels for wider registers run
 * only where the processor query allows it, so how much gets tested depends on the machine. The
 * random generators have fixed seeds, so a failing input comes back on the next run.
 */
#include "Data/Text/Internal/Search.hpp"
#include "qz_text_cbits.h"
#include "text_core_helpers.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace cbits_test_cpp {

using namespace textcore;

namespace {

using Kernel = ptrdiff_t (*)(const uint8_t*, const uint8_t*, size_t);

struct NamedKernel {
    // Goes into failure messages, since the kernels are run in a loop over the same inputs.
    const char* name;
    Kernel k;
};

// The kernels this processor can run.
std::vector<NamedKernel> runnableKernels() {
    // SSE2 is listed without a query because it is part of the x86-64 baseline; calling a wider
    // kernel on a processor without its instructions would kill the test process.
    std::vector<NamedKernel> ks = {{"sse2", measure_off_sse2}};
    if (_qz_text_can_run_avx2()) ks.push_back({"avx2", measure_off_avx2});
    if (_qz_text_can_run_avx512()) ks.push_back({"avx512", measure_off_avx512});
    return ks;
}

// A random well-formed UTF-8 sequence of exactly n bytes, mixing 1- to 4-byte characters.
std::vector<Word8> randomUtf8(std::mt19937& g, size_t n) {
    std::vector<Word8> out;
    while (out.size() < n) {
        size_t room = n - out.size();
        // The encoded length is drawn first and capped by the room left, so the last character
        // ends exactly at n. With 2 bytes of room, k is 1 or 2.
        size_t k = std::uniform_int_distribution<size_t>(1, std::min<size_t>(4, room))(g);
        char32_t c;
        switch (k) {
        case 1: c = std::uniform_int_distribution<char32_t>(0, 0x7F)(g); break;
        case 2: c = std::uniform_int_distribution<char32_t>(0x80, 0x7FF)(g); break;
        // Starting at 0xE000 steps over the surrogates 0xD800 to 0xDFFF, which have no well-formed
        // UTF-8, and the values still take three bytes.
        case 3: c = std::uniform_int_distribution<char32_t>(0xE000, 0xFFFF)(g); break;
        default: c = std::uniform_int_distribution<char32_t>(0x10000, 0x10FFFF)(g); break;
        }
        std::string s = utf8(std::u32string(1, c));
        out.insert(out.end(), s.begin(), s.end());
    }
    return out;
}

// Continuation bytes are 0x80 to 0xBF; anything else begins a character. Of the pair 0xC3 0xA9,
// just the first byte counts.
bool isStart(Word8 b) { return b < 0x80 || b > 0xBF; }

// The kernels' contract computed the plain way.
ptrdiff_t referenceKernel(const std::vector<Word8>& s, size_t n) {
    // The result is the bytes left after the first n characters, or minus the number of characters
    // missing. For the six bytes 68 C3 A9 6C 6C 6F, n = 2 stops at index 3 and gives 3, n = 5
    // gives 0, and n = 7 gives -2.
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (!isStart(s[i])) continue;
        // Stops at the start of the following character and not at the nth lead byte, so the
        // continuation bytes of the nth character count as taken.
        if (chars == n) return static_cast<ptrdiff_t>(s.size() - i);
        ++chars;
    }
    return chars == n ? 0 : -static_cast<ptrdiff_t>(n - chars);
}

// Turns the kernel's answer into bytes taken, or into minus the number of characters present when
// there are fewer than n.
ptrdiff_t referenceMeasure(const std::vector<Word8>& s, size_t n) {
    ptrdiff_t r = referenceKernel(s, n);
    // In the negative case n + r is unsigned and wraps back to the character count: n = 7 with r =
    // -2 gives 5, so the result is -5.
    return r >= 0 ? static_cast<ptrdiff_t>(s.size()) - r : -static_cast<ptrdiff_t>(n + r);
}

size_t charCount(const std::vector<Word8>& s) {
    size_t c = 0;
    for (Word8 b : s) c += isStart(b);
    return c;
}

// 64-byte aligned storage; the slice sits at `align` and is framed by ASCII letters, so a
// kernel that counted outside its range would give a different answer.
struct Framed {
    // Memory from aligned_alloc has to be released with free, so the pointer carries that deleter
    // in place of delete.
    std::unique_ptr<Word8, decltype(&std::free)> mem;
    Word8* slice;
    // The block is 320 bytes with the slice at 64 + align, so s may hold at most 256 - align
    // bytes. The largest use, align 63 with 130 bytes, ends at 257 and leaves letters on both
    // sides.
    Framed(const std::vector<Word8>& s, size_t align)
        : mem(static_cast<Word8*>(std::aligned_alloc(64, 64 * 5)), &std::free) {
        std::memset(mem.get(), 'A', 64 * 5);
        slice = mem.get() + 64 + align;
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!s.empty()) std::memcpy(slice, s.data(), s.size());
    }
};

} // namespace

TEST(TextKernels, IsAsciiPrefixLengths) {
    struct Case {
        std::vector<Word8> in;
        size_t expect;
    };
    std::vector<Word8> fifteen(15, 'a');
    // Puts the high byte at index 15, the last place in a 16-byte block, so an answer rounded to
    // whole blocks would be wrong.
    fifteen.push_back(0x80);
    const Case cases[] = {{{}, 0}, {fifteen, 15}, {std::vector<Word8>(64, 'z'), 64}, {bytes({0xC3, 0xA9}), 0},
                          {bytes({'a', 0x7F, 0xFF}), 2}};
    for (const Case& c : cases) EXPECT_EQ(_qz_text_is_ascii(c.in.data(), c.in.data() + c.in.size()), c.expect);
    auto s = bytesOf("xyzab\xC3\xA9");
    // The count starts at the offset, not at the array: from index 3 the bytes are a, b, 0xC3,
    // 0xA9, so the answer is 2.
    EXPECT_EQ(_qz_text_is_ascii_offset(s.data(), 3, 4), 2u);
    EXPECT_EQ(_qz_text_is_ascii_offset(s.data(), 1, 3), 3u);
}

TEST(TextKernels, IsAsciiAtEveryAlignmentAndLength) {
    for (size_t align = 0; align < 64; ++align) {
        for (size_t len = 0; len <= 130; ++len) {
            // No high byte, then a high byte at a few telling positions.
            for (size_t hi : {len, size_t(0), len / 2, len ? len - 1 : 0, size_t(15), size_t(16), size_t(63),
                              size_t(64), size_t(100)}) {
                // Positions that do not fit a short range are skipped; hi equal to len stands for
                // the case with no high byte.
                if (hi > len) continue;
                std::vector<Word8> s(len, 'q');
                size_t expect = len;
                if (hi < len) {
                    // The top bit is set whatever hi is, while the low bits vary: hi = 100 gives
                    // 0xE4 and hi = 64 gives 0xC0.
                    s[hi] = 0x80 | Word8(hi);
                    expect = hi;
                }
                Framed f(s, align);
                f.slice[len] = 0xFF; // a high byte just past the end must not be seen
                ASSERT_EQ(_qz_text_is_ascii(f.slice, f.slice + len), expect) << align << " " << len << " " << hi;
            }
        }
    }
}

TEST(TextKernels, ReverseKeepsEachCharactersBytes) {
    auto in = bytes({0x61, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80});
    // Two filler bytes in front make the source offset matter; reading from 0 would bring '#' into
    // the output.
    std::vector<Word8> padded(2 + in.size(), '#');
    std::copy(in.begin(), in.end(), padded.begin() + 2);
    // The output has two spare bytes of 0xEE, which must survive to show that exactly in.size()
    // bytes were written.
    std::vector<Word8> out(in.size() + 2, 0xEE);
    _qz_text_reverse(out.data(), padded.data(), 2, in.size());
    EXPECT_EQ(out, bytes({0xF0, 0x9F, 0x98, 0x80, 0xE2, 0x82, 0xAC, 0xC3, 0xA9, 0x61, 0xEE, 0xEE}));
    _qz_text_reverse(out.data(), padded.data(), 0, 0); // writes nothing
    EXPECT_EQ(out[0], 0xF0);

    std::mt19937 g(7);
    for (size_t len = 0; len < 200; len += 7) {
        std::vector<Word8> s = randomUtf8(g, len);
        std::vector<Word8> r(len);
        _qz_text_reverse(r.data(), s.data(), 0, len);
        // Reversing twice gives the input back; each character stays well-formed.
        std::vector<Word8> back(len);
        _qz_text_reverse(back.data(), r.data(), 0, len);
        EXPECT_EQ(back, s);
    }
}

TEST(TextKernels, ReverseOfATruncatedTailStaysInsideBothRanges) {
    // A lead byte promising more bytes than remain: exactly len bytes are still written.
    auto in = bytes({'a', 0xF0, 0x9F});
    // The output has exactly three bytes. 0xF0 announces four bytes but two remain, so those two
    // are moved as one unit to the front and 'a' lands last.
    std::vector<Word8> out(3);
    _qz_text_reverse(out.data(), in.data(), 0, 3);
    EXPECT_EQ(out, bytes({0xF0, 0x9F, 'a'}));
}

TEST(TextKernels, EmptyRangesMayBeNull) {
    // An empty array's data may be null: the kernels must not form an end from it.
    _qz_text_reverse(nullptr, nullptr, 0, 0);
    // With no bytes to read, the state passed in comes straight back: 0 stays 0 here.
    EXPECT_EQ(_qz_text_utf8_run(0, nullptr, 0), 0);
    EXPECT_EQ(_qz_text_utf8_run(12, nullptr, 0), 12); // and a rejecting state stays so
}

TEST(TextKernels, MemchrAndMemcmp2) {
    auto s = bytesOf("..hello");
    // Positions are relative to the offset: 'h' at array index 2 gives 0 and the first 'l', at
    // index 4, gives 2.
    EXPECT_EQ(_qz_text_memchr(s.data(), 2, 5, 'h'), 0);
    EXPECT_EQ(_qz_text_memchr(s.data(), 2, 5, 'l'), 2);
    // The dots lie before the slice, so they must not be found.
    EXPECT_EQ(_qz_text_memchr(s.data(), 2, 5, '.'), -1);
    EXPECT_EQ(_qz_text_memchr(s.data(), 2, 0, 'h'), -1);
    auto a = bytes({'x', 0x80, 1});
    auto b = bytes({0x7F, 2});
    // 0x80 against 0x7F must compare as greater, which holds for unsigned bytes; as signed chars
    // 0x80 would be -128 and sort first.
    EXPECT_GT(_qz_text_memcmp2(a.data(), 1, b.data(), 0, 1), 0);
    EXPECT_LT(_qz_text_memcmp2(b.data(), 0, a.data(), 1, 1), 0);
    EXPECT_EQ(_qz_text_memcmp2(a.data(), 0, b.data(), 0, 0), 0);
    EXPECT_LT(_qz_text_memcmp2(a.data(), 2, b.data(), 1, 1), 0);
}

TEST(TextKernels, MeasureOffContract) {
    auto s = bytes({0x68, 0xC3, 0xA9, 0x6C, 0x6C, 0x6F});
    struct Case {
        size_t n;
        ptrdiff_t r;
    };
    // Six bytes hold five characters. Asking for 2 takes 'h' and the two-byte character, 3 bytes;
    // asking for 6 or 7 finds too few and gives -5, the number present.
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{2, 3}, Case{5, 6}, Case{6, -5}, Case{7, -5}})
        EXPECT_EQ(_qz_text_measure_off(s.data(), 0, s.size(), c.n), c.r) << c.n;
    EXPECT_EQ(_qz_text_measure_off(s.data(), 1, 2, 1), 2);
    EXPECT_EQ(_qz_text_measure_off(s.data(), 3, 0, 0), 0);
    // An empty range gives 0 even when nine characters are wanted, because minus zero characters
    // present is still 0.
    EXPECT_EQ(_qz_text_measure_off(s.data(), 3, 0, 9), 0);
    EXPECT_EQ(_qz_text_measure_off(s.data(), 0, s.size(), PTRDIFF_MAX), -5);
    // SIZE_MAX would be -1 if read as signed, yet it has to act as a huge count and find five
    // characters.
    EXPECT_EQ(_qz_text_measure_off(s.data(), 0, s.size(), SIZE_MAX), -5);
}

TEST(TextKernels, KernelsAgreeOnBlockStraddlingCharacters) {
    // These sequences are 200 bytes of two-byte characters and 90 bytes of three-byte ones; 64 is
    // no multiple of 3, so the latter cross a 64-byte boundary.
    std::vector<Word8> two;
    for (int i = 0; i < 100; ++i) two.insert(two.end(), {0xC3, 0xA9});
    std::vector<Word8> three;
    for (int i = 0; i < 30; ++i) three.insert(three.end(), {0xE2, 0x82, 0xAC});
    for (const NamedKernel& k : runnableKernels()) {
        EXPECT_EQ(k.k(two.data(), two.data() + two.size(), 40), 200 - 80) << k.name;
        // The first 64 bytes hold the lead byte of character 22 but not its last two bytes.
        EXPECT_EQ(k.k(three.data(), three.data() + three.size(), 22), 90 - 66) << k.name;
        // Thirty characters are present and 31 wanted, so the shortfall of one comes back as -1.
        EXPECT_EQ(k.k(three.data(), three.data() + three.size(), 31), -1) << k.name;
    }
    // The same questions through the public entry give bytes taken, 80 and 66, where the kernels
    // gave the 120 and 24 bytes left.
    EXPECT_EQ(_qz_text_measure_off(two.data(), 0, two.size(), 40), 80);
    EXPECT_EQ(_qz_text_measure_off(three.data(), 0, three.size(), 22), 66);
}

TEST(TextKernels, KernelsMatchTheReferenceAtEveryAlignmentAndLength) {
    std::mt19937 g(12345);
    const auto kernels = runnableKernels();
    for (size_t len = 0; len <= 130; ++len) {
        std::vector<Word8> s = randomUtf8(g, len);
        const size_t chars = charCount(s);
        for (size_t align = 0; align < 64; ++align) {
            Framed f(s, align);
            // Going two past the character count covers all outcomes: bytes left over, exactly 0,
            // and shortfalls of one and two.
            for (size_t n = 0; n <= chars + 2; ++n) {
                const ptrdiff_t expect = referenceKernel(s, n);
                for (const NamedKernel& k : kernels)
                    ASSERT_EQ(k.k(f.slice, f.slice + len, n), expect) << k.name << " len " << len << " align "
                                                                      << align << " n " << n;
                // Passes the start of the block plus an offset, so the same slice is reached by
                // the array-and-offset route.
                ASSERT_EQ(_qz_text_measure_off(f.mem.get(), 64 + align, len, n), referenceMeasure(s, n));
            }
            // Counts of at least the byte length want every character.
            for (size_t n : {len, len + 1, size_t(PTRDIFF_MAX)})
                ASSERT_EQ(_qz_text_measure_off(f.mem.get(), 64 + align, len, n), referenceMeasure(s, n)) << len << " " << align;
            ASSERT_EQ(_qz_text_count_starts_sse2(f.slice, f.slice + len), chars);
            if (_qz_text_can_run_avx2()) {
                ASSERT_EQ(_qz_text_count_starts_avx2(f.slice, f.slice + len), chars);
            }
        }
    }
}

TEST(TextKernels, KernelsOnLongInputsOfEachWidth) {
    std::mt19937 g(99);
    for (int width = 1; width <= 4; ++width) {
        std::vector<Word8> s;
        // Indexed by width - 1: each sample encodes to 1, 2, 3 or 4 bytes in turn.
        static const char32_t sample[] = {U'k', 0xE9, 0x4E2D, 0x1F600};
        std::string one = utf8(std::u32string(1, sample[width - 1]));
        for (int i = 0; i < 3000; ++i) s.insert(s.end(), one.begin(), one.end()); // past the 63-round sums
        for (size_t n : {size_t(0), size_t(1), size_t(255), size_t(256), size_t(257), size_t(2999), size_t(3000),
                         size_t(3001)}) {
            const ptrdiff_t expect = referenceKernel(s, n);
            for (const NamedKernel& k : runnableKernels())
                EXPECT_EQ(k.k(s.data(), s.data() + s.size(), n), expect) << k.name << " width " << width << " n " << n;
        }
        // The count asked for is the byte length. At width 1 that equals the 3000 characters, so
        // 3000 bytes are taken; at width 2 it is 6000, too many, so the answer is -3000.
        EXPECT_EQ(_qz_text_measure_off(s.data(), 0, s.size(), s.size()), width == 1 ? 3000 : -3000);
        EXPECT_EQ(_qz_text_count_starts_sse2(s.data(), s.data() + s.size()), 3000u);
        if (_qz_text_can_run_avx2()) {
            EXPECT_EQ(_qz_text_count_starts_avx2(s.data(), s.data() + s.size()), 3000u);
        }
    }
}

TEST(TextKernels, OnlyARunnableKernelIsChosen) {
    // The 512-bit kernel needs the instructions and the operating system's register state.
    if (_qz_text_can_run_avx512()) {
        EXPECT_TRUE(has_avx512_vl_bw());
    }
    EXPECT_EQ(has_avx512_vl_bw() != 0,
              __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw"));
    if (_qz_text_can_run_avx2()) {
        EXPECT_TRUE(__builtin_cpu_supports("avx2"));
    }
}

TEST(TextKernels, IsAsciiOfLongRangesBothForms) {
    // Past 128 bytes the wide rounds and the overlapping last round take over.
    for (size_t len : {size_t(128), size_t(129), size_t(200), size_t(255), size_t(256), size_t(257), size_t(1000)}) {
        for (size_t align = 0; align < 64; align += 7) {
            // The first spot, len, means no high byte; the rest step by 13, and the last byte is
            // added because the steps may miss it.
            std::vector<size_t> spots = {len};
            for (size_t hi = 0; hi < len; hi += 13) spots.push_back(hi);
            spots.push_back(len - 1);
            for (size_t hi : spots) {
                // 64 spare bytes on each side keep p[len] inside the buffer for shifts up to 63.
                std::vector<Word8> buf(64 + len + 64, 'q');
                Word8* p = buf.data() + align;
                if (hi < len) p[hi] = 0xC3;
                p[len] = 0xFF; // just past the end
                const size_t expect = hi < len ? hi : len;
                ASSERT_EQ(_qz_text_is_ascii(p, p + len), expect) << len << " " << align << " " << hi;
                ASSERT_EQ(_qz_text_is_ascii_sse2(p, p + len), expect) << len << " " << align << " " << hi;
            }
        }
    }
}

TEST(TextKernels, FindMatchesAPlainSearch) {
    namespace S = qz::Data::Text::Internal::Search::detail;
    // The portable finder is always there, while findAvx2 gives a pointer that may be null and is
    // tested first.
    std::vector<const S::FindKernels*> kernels{&S::findPortable()};
    if (S::findAvx2()) kernels.push_back(S::findAvx2());
    std::mt19937 g(4242);
    auto plain = [](const std::vector<Word8>& h, size_t from, const std::vector<Word8>& n) -> Int {
        // Written as a sum so that a needle longer than the haystack ends the loop at once;
        // h.size() - n.size() would wrap around.
        for (size_t i = from; i + n.size() <= h.size(); ++i)
            if (std::equal(n.begin(), n.end(), h.begin() + static_cast<std::ptrdiff_t>(i))) return static_cast<Int>(i);
        return -1;
    };
    for (int round = 0; round < 3000; ++round) {
        // Two to four letters make partial matches common, so a finder has many false starts to
        // reject.
        const int alphabet = 2 + round % 3;
        std::vector<Word8> h(g() % 300), n(1 + g() % 40);
        for (Word8& b : h) b = Word8('a' + g() % alphabet);
        for (Word8& b : n) b = Word8('a' + g() % alphabet);
        // Long needles seldom occur by chance, so every fourth round plants one. It may land
        // before from; the plain search settles the right answer either way.
        if (round % 4 == 0 && h.size() > n.size()) // plant an occurrence
            std::copy(n.begin(), n.end(), h.begin() + static_cast<std::ptrdiff_t>(g() % (h.size() - n.size() + 1)));
        // An exact-size copy: a read past the end shows under the address sanitizer.
        std::unique_ptr<Word8[]> exact(new Word8[h.size()]);
        std::copy(h.begin(), h.end(), exact.get());
        // The start may equal the haystack's length, where nothing is left to match and -1 is
        // expected.
        const size_t from = h.empty() ? 0 : g() % (h.size() + 1);
        const Int expect = plain(h, from, n);
        const S::Needle needle(sliceOf(n));
        for (const S::FindKernels* k : kernels)
            ASSERT_EQ(k->find(needle, exact.get(), static_cast<Int>(h.size()), static_cast<Int>(from)), expect)
                << round << " " << k->name;
    }
    const auto hay = bytesOf("abcabd");
    const S::Needle ab(sliceOf(bytesOf("ab"))), d(sliceOf(bytesOf("d")));
    for (const S::FindKernels* k : kernels) {
        SCOPED_TRACE(k->name);
        EXPECT_EQ(k->find(ab, hay.data(), 6, 7), -1) << "a start past the end";
        // Starting at 1 skips the match at 0. The answer 3 is counted from the start of the
        // haystack, not from the start position.
        EXPECT_EQ(k->find(ab, hay.data(), 6, 1), 3);
        EXPECT_EQ(k->find(d, hay.data(), 6, 0), 5);
    }
}

TEST(TextKernels, CountingLongRangesPastTheLaneSums) {
    // Byte lanes are summed every 127 rounds of 128 bytes; ranges around and past that.
    for (size_t len : {size_t(16255), size_t(16256), size_t(16257), size_t(16383), size_t(40000), size_t(40127)}) {
        std::vector<Word8> ascii(len, 'a');
        std::vector<Word8> two(len, 0xA9);
        // An odd length ends on a lone lead byte, which still counts as a start: 16257 bytes give
        // 8129.
        for (size_t i = 0; i < len; i += 2) two[i] = 0xC3; // é repeated, a lead byte at every even index
        for (const auto* v : {&ascii, &two}) {
            const size_t chars = charCount(*v);
            EXPECT_EQ(_qz_text_count_starts_sse2(v->data(), v->data() + len), chars) << len;
            if (_qz_text_can_run_avx2()) {
                EXPECT_EQ(_qz_text_count_starts_avx2(v->data(), v->data() + len), chars) << len;
            }
            EXPECT_EQ(_qz_text_measure_off(v->data(), 0, len, PTRDIFF_MAX), -static_cast<ptrdiff_t>(chars));
        }
    }
}

}  // namespace cbits_test_cpp
