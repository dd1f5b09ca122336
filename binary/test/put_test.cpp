/*
 * Checks the exact bytes that Put writers and the Builder functions produce, from single
 * fixed-width numbers up to composed, repeated and flushed output. A test builds a Put, which
 * writes nothing until it is run, and compares the flattened bytes with a literal. Where the
 * chunking matters too, the lazy output is inspected chunk by chunk instead. The tests share no
 * state, so their order does not matter.
 */
#include "helpers.hpp"

#include "Data/Binary/Builder.hpp"
#include "Data/Binary/FloatCast.hpp"
#include "Orvik/Num/Integer.hpp"
#include "Orvik/Num/Natural.hpp"

#include <cmath>
#include <limits>

namespace put_test_cpp {

using namespace binary_test;
namespace BW = qz::Data::Binary::Builder;
using qz::Word8;

namespace {

TEST(Put, FixedWidthWriters) {
    struct Case {
        const char* name;
        P::Put put;
        Bytes bytes;
    };
    // The host rows expect the low byte first and eight bytes for a machine word, so they hold
    // only on a little-endian 64-bit platform. Signed values are written as two's complement: -2
    // in 16 bits is 0xFFFE, big-endian FF FE. The NaN row carries a payload of 0x2A, which must
    // come out bit for bit and not as a canonical NaN.
    const Case cases[] = {
        {"word8", P::putWord8(0xAB), {0xAB}},
        {"int8", P::putInt8(-1), {0xFF}},
        {"word16be", P::putWord16be(0x0102), {1, 2}},
        {"word16le", P::putWord16le(0x0102), {2, 1}},
        {"word16host", P::putWord16host(0x0102), {2, 1}},
        {"word32be", P::putWord32be(0x01020304), {1, 2, 3, 4}},
        {"word32le", P::putWord32le(0x01020304), {4, 3, 2, 1}},
        {"word64be", P::putWord64be(1), {0, 0, 0, 0, 0, 0, 0, 1}},
        {"word64le", P::putWord64le(1), {1, 0, 0, 0, 0, 0, 0, 0}},
        {"wordhost", P::putWordhost(1), {1, 0, 0, 0, 0, 0, 0, 0}},
        {"int16be", P::putInt16be(-2), {0xFF, 0xFE}},
        {"int32le", P::putInt32le(-2), {0xFE, 0xFF, 0xFF, 0xFF}},
        {"int64be min", P::putInt64be(std::numeric_limits<qz::Int64>::min()), {0x80, 0, 0, 0, 0, 0, 0, 0}},
        {"inthost", P::putInthost(-1), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"floatbe 1", P::putFloatbe(1.0f), {0x3F, 0x80, 0, 0}},
        {"floatle 1", P::putFloatle(1.0f), {0, 0, 0x80, 0x3F}},
        {"doublebe -0", P::putDoublebe(-0.0), {0x80, 0, 0, 0, 0, 0, 0, 0}},
        {"doublele 1", P::putDoublele(1.0), {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"doublebe nan", P::putDoublebe(qz::Data::Binary::FloatCast::wordToDouble(0x7FF800000000002Aull)),
         {0x7F, 0xF8, 0, 0, 0, 0, 0, 0x2A}},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.put), c.bytes) << c.name;
}

TEST(Put, Utf8) {
    struct Case {
        qz::Char c;
        Bytes bytes;
    };
    // The values sit on both sides of each length change: 0x7F takes one byte and 0x80 two, 0x7FF
    // two and 0x800 three, 0xFFFF three and 0x10000 four. The surrogate 0xD800 gets the plain
    // three-byte pattern, with no replacement character and no error.
    const Case cases[] = {
        {U'\x7F', {0x7F}},          {U'\x80', {0xC2, 0x80}},         {U'\x7FF', {0xDF, 0xBF}},
        {U'\x800', {0xE0, 0xA0, 0x80}}, {U'\xFFFF', {0xEF, 0xBF, 0xBF}}, {U'\x10000', {0xF0, 0x90, 0x80, 0x80}},
        {U'\x10FFFF', {0xF4, 0x8F, 0xBF, 0xBF}}, {static_cast<qz::Char>(0xD800), {0xED, 0xA0, 0x80}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(P::putCharUtf8(c.c)), c.bytes) << static_cast<unsigned>(c.c);
        EXPECT_EQ(toBytes(BW::toLazyByteString(BW::putCharUtf8(c.c))), c.bytes);
    }
    EXPECT_TRUE(run(P::putStringUtf8(U"")).empty());
    EXPECT_EQ(run(P::putStringUtf8(U"a\xE9")), Bytes({0x61, 0xC3, 0xA9}));
}

TEST(Put, CompositionAndRunners) {
    EXPECT_TRUE(run(P::mempty()).empty());
    EXPECT_TRUE(run(P::tell(P::pure(5).unPut.builder)).empty());
    // The result comes from the second action while the bytes of both are kept, so x is returned
    // although only the first one wrote anything.
    auto m = P::then(P::putWord8(1), P::pure(U'x'));
    auto [c, bytes] = P::runPutM(m);
    EXPECT_EQ(c, U'x');
    EXPECT_EQ(toBytes(bytes), Bytes({1}));
    // The inner sequence writes 1 and 2 and yields 7; thenFirst appends 3 but keeps the 7 from its
    // left side.
    auto mid = P::thenFirst(P::then(P::putWord8(1), P::fmap([](qz::Unit) { return 7; }, P::putWord8(2))), P::putWord8(3));
    EXPECT_EQ(mid.unPut.result, 7);
    EXPECT_EQ(toBytes(P::runPutM(mid).second), Bytes({1, 2, 3}));
    EXPECT_EQ(run(P::mconcat({P::putWord8(1), P::putWord8(2)})), Bytes({1, 2}));
    EXPECT_EQ(run(P::sconcat({P::putWord8(9)})), Bytes({9}));
}

// flush ends the chunk: the bytes are the same, split where it stands.
TEST(Put, FlushEndsTheChunk) {
    namespace L = qz::Data::ByteString::Lazy;
    const LBS out = P::runPut(P::mconcat({P::putWord8(1), P::putWord8(2), P::flush(), P::putWord8(3)}));
    EXPECT_EQ(toBytes(out), Bytes({1, 2, 3}));
    const auto chunks = L::toChunks(out);
    // Fatal on a mismatch, because the next checks index both chunks.
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0], bs({1, 2}));
    EXPECT_EQ(chunks[1], bs({3}));
    EXPECT_TRUE(run(P::flush()).empty());
}

TEST(Put, Stimes) {
    EXPECT_EQ(run(P::stimes(5, P::putWord8(7))), Bytes(5, 7));
    EXPECT_EQ(run(P::stimes(1, P::putWord16be(0x0102))), Bytes({1, 2}));
    EXPECT_EQ(run(P::stimes(6, P::putWord16be(0x0102))).size(), 12u);
    // The error comes from the stimes call itself: the Put is never run here, so a multiplier
    // below one must be rejected while building.
    for (qz::Int n : {qz::Int(0), qz::Int(-1)}) {
        try {
            P::stimes(n, P::putWord8(1));
            FAIL();
        } catch (const qz::ErrorCall& e) {
            EXPECT_EQ(e.message(), "stimes: positive multiplier expected");
        }
    }
    // Through the class, any whole-number multiplier: big numbers, and unsigned words beyond Int.
    using qz::Orvik::Num::Integer::Integer;
    using qz::Orvik::Num::Natural::Natural;
    EXPECT_EQ(run(qz::stimes(Integer(qz::Int(5)), P::putWord8(7))), Bytes(5, 7));
    EXPECT_EQ(run(qz::stimes(Natural(qz::Word(3)), P::putWord16be(0x0102))), Bytes({1, 2, 1, 2, 1, 2}));
    EXPECT_EQ(run(qz::stimes(std::uint64_t(3), P::putWord8(9))), Bytes(3, 9));
    (void)qz::stimes(std::uint64_t(1) << 63, P::putWord8(1)); // built, not run: 2^63 bytes
    for (const Integer& n : {Integer(qz::Int(0)), Integer(qz::Int(-2))}) {
        try {
            (void)qz::stimes(n, P::putWord8(1));
            FAIL();
        } catch (const qz::ErrorCall& e) {
            EXPECT_EQ(e.message(), "stimes: positive multiplier expected");
        }
    }
}

TEST(Put, ByteStringsCopyOrInsert) {
    for (std::size_t n : {std::size_t(8160), std::size_t(8161)}) {
        Bytes big(n);
        // Multiplying by 7 modulo 256 visits every byte value before repeating, so neighbouring
        // bytes differ and a shifted copy would show.
        for (std::size_t j = 0; j < n; ++j) big[j] = static_cast<Word8>(j * 7);
        ByteString s(big);
        LBS out = P::runPut(P::putWord8(1) + P::putByteString(s) + P::putWord8(2));
        EXPECT_EQ(toBytes(out), cat({{1}, big, {2}}));
        // The longer one is emitted by reference.
        bool shared = false;
        // A chunk whose data pointer equals that of s was inserted without copying. The string
        // stays alive through the comparison, so the address cannot belong to a reused block.
        qz::Data::ByteString::Lazy::forChunks(out, [&](const ByteString& c) { shared |= c.data() == s.data(); });
        // 8160 bytes is the longest string still copied; one byte more switches to insertion.
        EXPECT_EQ(shared, n == 8161) << n;
    }
    EXPECT_TRUE(run(P::putByteString(ByteString())).empty());
    EXPECT_EQ(run(P::putLazyByteString(lazyChunks({{1}, {2, 3}}))), Bytes({1, 2, 3}));
    EXPECT_EQ(run(P::putShortByteString(qz::Data::ByteString::Short::ShortByteString(bs({4, 5}).data(), 2))), Bytes({4, 5}));
}

TEST(Put, BuilderWrappers) {
    // Four distinct bytes make any wrong order visible, which the -1 below cannot do.
    EXPECT_EQ(toBytes(BW::toLazyByteString(BW::putWord32be(0x0A0B0C0D))), Bytes({0xA, 0xB, 0xC, 0xD}));
    EXPECT_EQ(toBytes(BW::toLazyByteString(BW::putWord32le(0x0A0B0C0D))), Bytes({0xD, 0xC, 0xB, 0xA}));
    EXPECT_EQ(toBytes(BW::toLazyByteString(BW::putInt16be(-1))), Bytes({0xFF, 0xFF}));
    EXPECT_EQ(toBytes(BW::toLazyByteString(BW::append(BW::empty(), BW::singleton(3)))), Bytes({3}));
    EXPECT_TRUE(toBytes(BW::toLazyByteString(BW::fromByteString(ByteString()) + BW::putStringUtf8(U""))).empty());
}

} // namespace

}  // namespace put_test_cpp
