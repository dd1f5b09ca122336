// Fixed-size and bounded writes are never split across output chunks: where a write does not
// fit the rest of a buffer, the chunk ends before it and the write goes whole into the next.
#include "Data/ByteString/Builder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace builder_groups_test_cpp {

namespace BS = qz::Data::ByteString;
namespace L = qz::Data::ByteString::Lazy;
namespace B = qz::Data::ByteString::Builder;
namespace BI = qz::Data::ByteString::Builder::Internal;
namespace P = qz::Data::ByteString::Builder::Prim;
using B::Builder;
using BI::BufferRange;
using BI::BuildSignal;
using BI::BuildStep;
using qz::Word8;
using Bytes = std::vector<Word8>;
using Sizes = std::vector<std::size_t>;

namespace {

constexpr std::size_t firstBuffer = 4080; // toLazyByteString's first buffer

Bytes run(const Builder& b) { return L::unpack(B::toLazyByteString(b)); }

Sizes chunkSizes(const L::ByteString& l) {
    Sizes out;
    for (const auto& c : L::toChunks(l)) out.push_back(c.size());
    return out;
}

// The offsets at which chunks of `sizes` end, the last excepted.
Sizes cuts(const Sizes& sizes) {
    Sizes out;
    std::size_t at = 0;
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i) out.push_back(at += sizes[i]);
    return out;
}

// The first cut that falls strictly inside one of the groups laid out one after another from
// `start` on (their sizes), or 0 when there is none.
std::size_t cutInside(const Sizes& cutsAt, std::size_t start, const Sizes& groups) {
    for (std::size_t c : cutsAt) {
        std::size_t at = start;
        for (std::size_t g : groups) {
            if (at < c && c < at + g) return c;
            at += g;
        }
    }
    return 0;
}

Bytes prefixBytes(std::size_t n) { return Bytes(n, 'p'); }

// The prefix as a byte string copied when run, or as literal bytes in the same run as what
// follows (which may be cut anywhere either way).
Builder prefixCopied(std::size_t n) { return B::byteStringCopy(BS::ByteString(prefixBytes(n))); }
Builder prefixLiteral(std::size_t n) {
    Bytes p = prefixBytes(n);
    return Builder::literal(p.data(), p.size());
}

struct Case {
    const char* name;
    Builder b;
    Bytes bytes;
    Sizes groups; // the sizes of its writes, in order
};

std::size_t total(const Sizes& s) {
    std::size_t n = 0;
    for (std::size_t x : s) n += x;
    return n;
}

// Runs `c` after every prefix that leaves the first buffer with fewer free bytes than the
// case's bytes (and a little more), in both prefix forms, and checks the bytes and the cuts.
void expectWhole(const Case& c) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(total(c.groups), c.bytes.size());
    ASSERT_EQ(run(c.b), c.bytes);
    const std::size_t from = firstBuffer > c.bytes.size() + 2 ? firstBuffer - c.bytes.size() - 2 : 0;
    for (std::size_t n = from; n <= firstBuffer; ++n) {
        for (bool literal : {false, true}) {
            SCOPED_TRACE((literal ? "literal prefix " : "copied prefix ") + std::to_string(n));
            L::ByteString out = B::toLazyByteString((literal ? prefixLiteral(n) : prefixCopied(n)) + c.b);
            Bytes expect = prefixBytes(n);
            expect.insert(expect.end(), c.bytes.begin(), c.bytes.end());
            EXPECT_EQ(L::unpack(out), expect);
            Sizes sizes = chunkSizes(out);
            EXPECT_EQ(cutInside(cuts(sizes), n, c.groups), 0u) << "chunks " << ::testing::PrintToString(sizes);
            // When the first write does not fit, the first chunk ends right before it.
            if (n < firstBuffer && n + c.groups[0] > firstBuffer) {
                ASSERT_FALSE(sizes.empty());
                EXPECT_EQ(sizes[0], n);
            }
        }
    }
}

} // namespace

TEST(BuilderGroups, FixedAndBoundedWritesStayInOneChunk) {
    Bytes long20(20, 0);
    std::string min = "-9223372036854775808";
    P::FixedPrim<qz::Word32> threeBytes = P::fixedPrim<qz::Word32>(3, [](const qz::Word32& x, Word8* p) {
        p[0] = static_cast<Word8>(x >> 16);
        p[1] = static_cast<Word8>(x >> 8);
        p[2] = static_cast<Word8>(x);
    });
    P::BoundedPrim<qz::Word32> upToFive = P::boundedPrim<qz::Word32>(5, [](const qz::Word32& x, Word8* p) {
        for (qz::Word32 k = 0; k < x; ++k) *p++ = static_cast<Word8>(0xB0 + k);
        return p;
    });
    const Case cases[] = {
        {"word16BE", B::word16BE(0x0102), {1, 2}, {2}},
        {"word16LE", B::word16LE(0x0102), {2, 1}, {2}},
        {"word16Host", B::word16Host(0x0102), {2, 1}, {2}},
        {"int16BE", B::int16BE(-2), {0xFF, 0xFE}, {2}},
        {"word32BE", B::word32BE(0x01020304), {1, 2, 3, 4}, {4}},
        {"word32LE", B::word32LE(0x01020304), {4, 3, 2, 1}, {4}},
        {"word32Host", B::word32Host(0x01020304), {4, 3, 2, 1}, {4}},
        {"floatBE", B::floatBE(1.0f), {0x3F, 0x80, 0, 0}, {4}},
        {"word64BE", B::word64BE(0x0102030405060708ULL), {1, 2, 3, 4, 5, 6, 7, 8}, {8}},
        {"word64LE", B::word64LE(0x0102030405060708ULL), {8, 7, 6, 5, 4, 3, 2, 1}, {8}},
        {"word64Host", B::word64Host(0x0102030405060708ULL), {8, 7, 6, 5, 4, 3, 2, 1}, {8}},
        {"wordHost", B::wordHost(1), {1, 0, 0, 0, 0, 0, 0, 0}, {8}},
        {"int64BE", B::int64BE(-1), Bytes(8, 0xFF), {8}},
        {"intHost", B::intHost(2), {2, 0, 0, 0, 0, 0, 0, 0}, {8}},
        {"doubleLE", B::doubleLE(1.0), {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, {8}},
        {"charUtf8 2", B::charUtf8(U'\u00E9'), {0xC3, 0xA9}, {2}},
        {"charUtf8 3", B::charUtf8(U'\u20AC'), {0xE2, 0x82, 0xAC}, {3}},
        {"charUtf8 4", B::charUtf8(U'\U00010000'), {0xF0, 0x90, 0x80, 0x80}, {4}},
        {"stringUtf8", B::stringUtf8(U"a\u00E9\u20AC\U00010000b"), {0x61, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x90, 0x80, 0x80, 0x62},
         {1, 2, 3, 4, 1}},
        {"int64Dec", B::int64Dec(INT64_MIN), Bytes(min.begin(), min.end()), {20}},
        {"wordDec", B::wordDec(1000), {'1', '0', '0', '0'}, {4}},
        {"primFixed", P::primFixed(threeBytes, qz::Word32(0x0A0B0C)), {0x0A, 0x0B, 0x0C}, {3}},
        {"primBounded", P::primBounded(upToFive, qz::Word32(4)), {0xB0, 0xB1, 0xB2, 0xB3}, {4}},
        {"primMapListFixed", P::primMapListFixed(threeBytes, std::vector<qz::Word32>{1, 2}), {0, 0, 1, 0, 0, 2}, {3, 3}},
        {"a run of writes", B::word8(9) + B::word64BE(1) + B::word16BE(2) + B::word8(3) + B::word32BE(4),
         {9, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 3, 0, 0, 0, 4}, {1, 8, 2, 1, 4}},
        {"several writes at once", Builder::encodedGroups(16, [](Word8* p, BI::Groups& g) {
             for (int k = 0; k < 9; ++k) p[k] = static_cast<Word8>(k);
             g.group(p, 3);      // 0 1 2
             g.group(p + 4, 5);  // 4 5 6 7 8; byte 3 stands alone
             return p + 9;
         }),
         {0, 1, 2, 3, 4, 5, 6, 7, 8}, {3, 1, 5}},
        {"the longest inline write", Builder::encoded(19, [](Word8* p) { std::memset(p, 0, 19); }), Bytes(19, 0), {19}},
        {"a long write", Builder::encoded(20, [](Word8* p) { std::memset(p, 0, 20); }), long20, {20}},
        {"inline writes in a row", B::word8(1) + Builder::encoded(19, [](Word8* p) { std::memset(p, 2, 19); }) + B::word16LE(0x0303),
         {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3}, {1, 19, 2}},
    };
    for (const Case& c : cases) expectWhole(c);
}

// The case the chunks showed: with 4 bytes left, an 8-byte write goes whole into the next chunk.
TEST(BuilderGroups, AnEightByteWriteAfter4076Bytes) {
    L::ByteString out = B::toLazyByteString(prefixCopied(4076) + B::int64BE(2) + B::word8(1) + B::word8(0));
    EXPECT_EQ(chunkSizes(out), (Sizes{4076, 10}));
    EXPECT_EQ(L::toChunks(out)[1], BS::ByteString(Bytes{0, 0, 0, 0, 0, 0, 0, 2, 1, 0}));
}

// Byte strings are copied as far as they fit, whether referenced or held as literal bytes.
TEST(BuilderGroups, CopiedBytesStillFillTheBuffer) {
    Bytes ten(10, 't');
    EXPECT_EQ(chunkSizes(B::toLazyByteString(prefixCopied(4076) + B::byteStringCopy(BS::replicate(100, 'c')))), (Sizes{4080, 96}));
    EXPECT_EQ(chunkSizes(B::toLazyByteString(prefixCopied(4076) + Builder::literal(ten.data(), ten.size()))), (Sizes{4080, 6}));
    EXPECT_EQ(chunkSizes(B::toLazyByteString(prefixCopied(4076) + B::shortByteString(BS::Short::ShortByteString(ten.data(), 10)))),
              (Sizes{4080, 6}));
}

// The groups survive every way a builder is put together: the inline form turned into a
// program, programs copied into others (small) or referenced (large), and a builder appended
// to itself; each way after every prefix near the end of the first buffer.
TEST(BuilderGroups, GroupsSurviveEveryWayOfAppending) {
    auto piece = [](int k) { return B::word8(static_cast<Word8>(k)) + B::word32BE(static_cast<qz::Word32>(k)) + B::word64LE(k); };
    const Sizes pieceGroups{1, 4, 8};
    auto repeat = [](const Sizes& g, int times) {
        Sizes out;
        for (int t = 0; t < times; ++t) out.insert(out.end(), g.begin(), g.end());
        return out;
    };
    Builder small = piece(1) + piece(2);   // a small program: copied into what it is appended to
    Builder large;
    for (int k = 0; k < 40; ++k) large += piece(k); // 520 bytes: referenced
    Builder selfAppended = piece(7);
    selfAppended += selfAppended;
    Builder shared = large;                // appended to while another holder keeps it
    shared += piece(99);
    struct Way {
        const char* name;
        Builder b;
        Sizes groups;
    };
    const Way ways[] = {
        {"small", small, repeat(pieceGroups, 2)},
        {"large", large, repeat(pieceGroups, 40)},
        {"self-appended", selfAppended, repeat(pieceGroups, 2)},
        {"shared then grown", shared, repeat(pieceGroups, 41)},
        {"small after large", large + small, repeat(pieceGroups, 42)},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        Bytes bytes = run(w.b);
        ASSERT_EQ(bytes.size(), total(w.groups));
        for (std::size_t n = firstBuffer - 14; n <= firstBuffer; ++n) {
            for (bool literal : {false, true}) {
                Builder b = literal ? prefixLiteral(n) : prefixCopied(n);
                b += w.b;
                L::ByteString out = B::toLazyByteString(b);
                Bytes expect = prefixBytes(n);
                expect.insert(expect.end(), bytes.begin(), bytes.end());
                ASSERT_EQ(L::unpack(out), expect) << n;
                EXPECT_EQ(cutInside(cuts(chunkSizes(out)), n, w.groups), 0u) << n << (literal ? " literal" : " copied");
            }
        }
    }
    // Long runs through many buffers: every 13-byte piece of a million bytes whole.
    Builder many;
    for (int k = 0; k < 80000; ++k) many += piece(k);
    L::ByteString out = B::toLazyByteString(prefixCopied(3) + many);
    EXPECT_EQ(cutInside(cuts(chunkSizes(out)), 3, repeat(pieceGroups, 80000)), 0u);
    EXPECT_EQ(static_cast<std::size_t>(L::length(out)), 3u + 80000u * 13u);
}

// Driven by hand through tiny ranges: a write that does not fit asks for exactly its size,
// leaves the range as it was and goes whole into the next one.
TEST(BuilderGroups, TinyRangesAskForTheWholeWrite) {
    Builder b = B::word8(1) + B::word64BE(0x0203040506070809ULL) + B::word16LE(0x0B0A) + B::charUtf8(U'\U0010FFFF') +
                B::int64Dec(-42);
    const Bytes expect{1, 2, 3, 4, 5, 6, 7, 8, 9, 0x0A, 0x0B, 0xF4, 0x8F, 0xBF, 0xBF, '-', '4', '2'};
    const Sizes groups{1, 8, 2, 4, 3};
    for (std::size_t size = 1; size <= 12; ++size) {
        SCOPED_TRACE(size);
        BuildStep step = BI::runBuilder(b);
        Bytes got;
        Sizes ends;
        std::size_t room = size;
        for (int rounds = 0; rounds < 100; ++rounds) {
            auto buf = std::make_unique<Word8[]>(room);
            BuildSignal s = step(BufferRange{buf.get(), buf.get() + room});
            got.insert(got.end(), buf.get(), s.op);
            ends.push_back(got.size());
            if (s.tag == BuildSignal::Tag::Done) break;
            ASSERT_EQ(s.tag, BuildSignal::Tag::BufferFull);
            // The write that did not fit is the next group, and the request is its size.
            std::size_t at = 0, next = 0;
            for (std::size_t g : groups) {
                if (at == got.size()) {
                    next = g;
                    break;
                }
                at += g;
            }
            ASSERT_NE(next, 0u) << "stopped inside a write at " << got.size();
            EXPECT_EQ(static_cast<std::size_t>(s.minSize), next);
            room = std::max(size, static_cast<std::size_t>(s.minSize));
            step = std::move(s.next);
        }
        EXPECT_EQ(got, expect);
        ends.pop_back();
        EXPECT_EQ(cutInside(ends, 0, groups), 0u);
    }
}

// A write larger than the buffers goes into one buffer of its own size; the default chunk sizes
// stay as they are for writes that divide them.
TEST(BuilderGroups, LargeWritesAndChunkSizes) {
    Builder big = Builder::encoded(40000, [](Word8* p) { std::memset(p, 0x42, 40000); });
    L::ByteString out = B::toLazyByteString(prefixCopied(10) + big + B::word8(1));
    EXPECT_EQ(chunkSizes(out), (Sizes{10, 40000, 1}));
    // In buffers of 3 bytes, each 8-byte word gets a buffer of 8.
    L::ByteString small = BI::toLazyByteStringWith(3, 3, B::word8(7) + B::word64BE(1) + B::word64BE(2));
    EXPECT_EQ(chunkSizes(small), (Sizes{1, 8, 8}));
    // 4-byte writes fill the 4080- and 32752-byte buffers exactly.
    Builder words;
    for (int k = 0; k < 20000; ++k) words += B::word32BE(static_cast<qz::Word32>(k));
    EXPECT_EQ(chunkSizes(B::toLazyByteString(words)), (Sizes{4080, 32752, 32752, 10416}));
}

} // namespace builder_groups_test_cpp
