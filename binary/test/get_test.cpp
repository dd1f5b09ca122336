/*
 * Exercises the binary reader at two levels: the internal decoder, whose pauses are answered by
 * hand, and the public runners and push functions. The combinator cases go through decodeAllWays
 * or pieces and then compare the value, the offset, the message and the unread rest, since a
 * reader may get the value right and still leave the input at the wrong place. Later cases count
 * how many cells of a lazy input a run forces and how often a paused decoder does its work. A
 * decoder must be partial before it is fed by hand, which is why the tests assert the state before
 * each such step.
 */
#include "helpers.hpp"

#include "qz_test/Support.hpp"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace get_test_cpp {

using namespace binary_test;
namespace I = qz::Data::Binary::Get::Internal;
using qz::Int;
using qz::Int64;
using qz::Word8;

namespace {

// The internal Decoder type does not carry the result type, so the tests get the result back
// through doneValue with the type that the reader was made with.
I::Decoder start(const G::Get<qz::Word32>& g) { return I::runGetIncremental(g); }
// Answers a pause: a chunk resumes the run, and nullopt says that the input has ended. The decoder
// must be partial. It is taken by const reference and left as it was, so the same pause can be
// answered again.
I::Decoder feed(const I::Decoder& d, std::optional<ByteString> c) { return d.partial().k(std::move(c)); }

// With the module's names in sight, the unqualified runner is the public one (the internal
// runner, which a decoder's namespace also brings, yields to it).
TEST(GetCore, UnqualifiedRunnerIsThePublicOne) {
    using namespace qz::Data::Binary::Get;
    auto d = runGetIncremental(getWord16be());
    static_assert(std::is_same_v<decltype(d), Decoder<qz::Word16>>);
    // The word 01 02 straddles the two chunks. Byte 3 is left over, so the offset is 2 although
    // three bytes were fed.
    auto r = pushChunk(pushChunk(d, bs({1})), bs({2, 3}));
    ASSERT_TRUE(r.isDone());
    EXPECT_EQ(r.done().value, 0x0102);
    EXPECT_EQ(r.done().offset, 2);
    auto internal = qz::Data::Binary::Get::Internal::runGetIncremental(getWord8());
    // The two decoder types must differ, or the first static_assert could not tell which runner
    // the unqualified call had picked.
    static_assert(!std::is_same_v<decltype(internal), Decoder<qz::Word8>>);
}

// Four bytes are needed and arrive as one, none, one and three. The reader therefore stays partial
// until the last chunk, takes 03 04 from it and leaves 05 as its unread input.
TEST(GetCore, ReadAcrossChunksAsksOncePerChunk) {
    I::Decoder d = start(G::getWord32be());
    ASSERT_TRUE(d.isPartial()); // the run starts with empty input
    d = feed(d, bs({0x01}));
    ASSERT_TRUE(d.isPartial());
    d = feed(d, ByteString()); // an empty chunk changes nothing
    ASSERT_TRUE(d.isPartial());
    d = feed(d, bs({0x02}));
    ASSERT_TRUE(d.isPartial());
    d = feed(d, bs({0x03, 0x04, 0x05}));
    ASSERT_TRUE(d.isDone());
    EXPECT_EQ(I::doneValue<qz::Word32>(d.done()), 0x01020304u);
    EXPECT_EQ(toBytes(d.done().input), Bytes({0x05}));
}

TEST(GetCore, EndOfInputFailsWithGatheredBytesAndIsStable) {
    I::Decoder d = start(G::getWord32be());
    d = feed(d, bs({0xAA, 0xBB}));
    // This one pause is answered three times below: twice with the end of input and once with two
    // more bytes.
    I::Decoder p = d;
    I::Decoder f1 = feed(p, std::nullopt);
    I::Decoder f2 = feed(p, std::nullopt); // the same suspension answered twice
    for (const I::Decoder& f : {f1, f2}) {
        ASSERT_TRUE(f.isFail());
        EXPECT_EQ(f.fail().message, "not enough bytes");
        // The two bytes gathered before the end are handed back as unread input, so a caller can
        // still see or reuse them.
        EXPECT_EQ(toBytes(f.fail().input), Bytes({0xAA, 0xBB}));
    }
    // A continuation may be applied again with other input, independently.
    I::Decoder ok = feed(p, bs({0xCC, 0xDD}));
    // The held AA BB joins the new CC DD. That works only if the two earlier answers left the
    // bytes kept in the pause unchanged.
    ASSERT_TRUE(ok.isDone());
    EXPECT_EQ(I::doneValue<qz::Word32>(ok.done()), 0xAABBCCDDu);
}

TEST(GetCore, AfterEndOfInputNoMoreRequests) {
    // On empty input isEmpty can answer only after it has been told that the input ended. The
    // getWord8 after it must then fail at once, because asking again would pause a run that has
    // nothing more to be given.
    auto g = G::bindG(G::isEmpty(), [](bool e) { return G::fmapG<Word8>([e](Word8 w) { return std::pair<bool, Word8>{e, w}; }, G::getWord8()); });
    auto o = pieces(g, {}, 1);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, "not enough bytes");
}

TEST(GetCore, GetByteStringSharesInputAndIgnoresNonPositive) {
    // The input keeps a name because the test compares its address with that of the result further
    // down.
    ByteString in = bs({1, 2, 3, 4, 5});
    auto r = G::runGet(G::getByteString(3), LBS::Chunk(in, LBS()));
    EXPECT_EQ(toBytes(r), Bytes({1, 2, 3}));
    EXPECT_EQ(r.data(), in.data()); // a view, not a copy
    // A count of zero or less succeeds with an empty string, even when there is no input at all.
    for (Int n : {Int(0), Int(-5)}) {
        auto o = decodeAllWays(G::getByteString(n), {});
        ASSERT_TRUE(o.ok);
        EXPECT_TRUE(o.value->empty());
    }
}

TEST(GetCore, ReadNRefusesNegativeCounts) {
    // The leading getWord8 moves the position to 1, which shows that the refusal is reported where
    // readN stands and not at the start of the run. The count has to be checked before the
    // callback runs, because the callback reads p[0].
    auto g = G::thenG(G::getWord8(), G::readN<Word8>(-1, [](const Word8* p) { return p[0]; }));
    auto o = decodeAllWays(g, {1, 2, 3});
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.offset, 1);
    EXPECT_EQ(o.message, "readN: negative count -1");
}

TEST(GetCore, FailKeepsCurrentInput) {
    // One byte is consumed before the failure, so the offset is 1 and the 9 is missing from the
    // rest, while the five bytes after it are all given back.
    auto g = G::thenG(G::getWord8(), G::fail<Int>("x"));
    auto o = decodeAllWays(g, {9, 1, 2, 3, 4, 5});
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, "x");
    EXPECT_EQ(o.offset, 1);
    EXPECT_EQ(o.rest, Bytes({1, 2, 3, 4, 5}));
}

TEST(GetCore, IsEmptyBytesReadRemaining) {
    // isEmpty at the end of the input, and without consuming.
    auto e = decodeAllWays(G::thenFirstG(G::isEmpty(), G::getWord8()), {7});
    ASSERT_TRUE(e.ok);
    // The 7 is still there, so isEmpty gives false. thenFirstG keeps that answer and still runs
    // getWord8, which succeeds only if isEmpty consumed nothing.
    EXPECT_FALSE(*e.value);
    auto e2 = decodeAllWays(G::isEmpty(), {});
    ASSERT_TRUE(e2.ok);
    EXPECT_TRUE(*e2.value);
    // bytesRead counts from the start of the run; remaining counts what is left.
    auto g = G::thenG(G::skip(3), G::liftA2<Int64, Int64>([](Int64 a, Int64 b) { return a * 100 + b; }, G::bytesRead(), G::remaining()));
    auto r = decodeAllWays(G::thenFirstG(g, G::getWord8()), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    ASSERT_TRUE(r.ok);
    // After skip(3) the position is 3 and 7 of the 10 bytes are left, so the two numbers combine
    // to 3 * 100 + 7 = 307.
    EXPECT_EQ(*r.value, 307);
    EXPECT_EQ(r.offset, 4); // the fourth byte is still read after remaining
}

TEST(GetCore, BytesReadAtStartAsksTheDriver) {
    // The internal run does not know its position. It pauses and passes on whatever number it is
    // answered with, here 42, so whoever drives it has to do the counting.
    I::Decoder d = I::runGetIncremental(G::bytesRead());
    ASSERT_TRUE(d.isBytesRead());
    EXPECT_EQ(d.bytesRead().count, 0);
    I::Decoder r = d.bytesRead().k(42);
    ASSERT_TRUE(r.isDone());
    EXPECT_EQ(I::doneValue<Int64>(r.done()), 42);
}

// ---- combinators ------------------------------------------------------------------------

TEST(GetCombinators, AltBacktracksOverChunks) {
    // The first alternative reads 3 bytes and fails; the second sees them all again.
    auto first = G::thenG(G::getByteString(3), G::fail<ByteString>("no"));
    // Had the three bytes of the first alternative stayed consumed, only two of the five would be
    // left and getByteString(4) would fail. The offset 4 shows that the second alternative started
    // from the beginning.
    auto g = G::alt(first, G::getByteString(4));
    auto o = decodeAllWays(g, {1, 2, 3, 4, 5});
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(toBytes(*o.value), Bytes({1, 2, 3, 4}));
    EXPECT_EQ(o.offset, 4);
    // empty on either side.
    auto o2 = decodeAllWays(G::alt(G::empty<Word8>(), G::getWord8()), {6});
    EXPECT_EQ(*o2.value, 6);
    // When both alternatives fail, the second one's message is reported and "a" is lost.
    auto o3 = decodeAllWays(G::alt(G::fail<Word8>("a"), G::empty<Word8>()), {6});
    EXPECT_FALSE(o3.ok);
    EXPECT_EQ(o3.message, "Data.Binary.Get(Alternative).empty");
    EXPECT_EQ(o3.offset, 0);
}

TEST(GetCombinators, ManyAndSome) {
    auto m = decodeAllWays(G::many(G::getWord8()), {1, 2, 3});
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(*m.value, Bytes({1, 2, 3}));
    EXPECT_TRUE(m.rest.empty());
    // Only the failing attempt is rewound.
    auto m2 = decodeAllWays(G::many(G::getWord16be()), {0, 1, 0, 2, 9});
    ASSERT_TRUE(m2.ok);
    EXPECT_EQ(*m2.value, (std::vector<qz::Word16>{1, 2}));
    EXPECT_EQ(m2.rest, Bytes({9}));
    // some needs at least one success, so on empty input the element's own error comes through,
    // where many gives an empty list.
    auto s = decodeAllWays(G::some(G::getWord8()), {});
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.message, "not enough bytes");
    auto e = decodeAllWays(G::many(G::getWord8()), {});
    ASSERT_TRUE(e.ok);
    EXPECT_TRUE(e.value->empty());
}

TEST(GetCombinators, ManyOverLongInputKeepsTheStackFlat) {
    // Under the address sanitizer a step nested per element would overflow at some 10,000.
    Bytes in(static_cast<std::size_t>(qz_test::deepSize(1 << 18, 1 << 16)), 0x5A);
    // The input comes as one chunk, in pieces of 4096 bytes and in pieces of 7. The small pieces
    // make the loop pause and resume many times, and the stack must stay flat across those pauses
    // as well.
    for (std::size_t piece : {in.size(), std::size_t(4096), std::size_t(7)}) {
        auto o = pieces(G::many(G::getWord8()), in, piece);
        ASSERT_TRUE(o.ok);
        EXPECT_EQ(o.value->size(), in.size());
    }
}

TEST(GetCombinators, LookAheadFamily) {
    // lookAhead gives its word and rewinds, so both reads see the same four bytes and the final
    // offset is 4, not 8.
    auto twice = G::liftA2<qz::Word32, qz::Word32>([](qz::Word32 a, qz::Word32 b) { return std::pair{a, b}; },
                                                  G::lookAhead(G::getWord32be()), G::getWord32be());
    auto o = decodeAllWays(twice, {1, 2, 3, 4});
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.value->first, 0x01020304u);
    EXPECT_EQ(o.value->second, 0x01020304u);
    EXPECT_EQ(o.offset, 4);

    // With nullopt the byte is given back and the offset is 0; with a value it stays consumed and
    // the offset is 1.
    auto justOrNot = [](bool keep) {
        return G::lookAheadM(G::fmapG<Word8>([keep](Word8 w) { return keep ? std::optional<Word8>(w) : std::nullopt; }, G::getWord8()));
    };
    EXPECT_EQ(decodeAllWays(justOrNot(false), {5}).offset, 0);
    EXPECT_EQ(decodeAllWays(justOrNot(true), {5}).offset, 1);

    using E = qz::Either<Word8, Word8>;
    // Left rewinds and Right keeps what was consumed, just as nullopt and a value do for
    // lookAheadM.
    auto side = [](bool right) {
        return G::lookAheadE(G::fmapG<Word8>([right](Word8 w) { return right ? E(qz::Right{w}) : E(qz::Left{w}); }, G::getWord8()));
    };
    EXPECT_EQ(decodeAllWays(side(false), {5}).offset, 0);
    EXPECT_EQ(decodeAllWays(side(true), {5}).offset, 1);

    // A failure inside keeps the inner position.
    auto f = decodeAllWays(G::lookAhead(G::thenG(G::getWord8(), G::getWord32be())), {1, 2});
    EXPECT_FALSE(f.ok);
    // The first byte was read and the word then ran short at position 1. Only success rewinds, so
    // the error points at the real place.
    EXPECT_EQ(f.offset, 1);
}

TEST(GetCombinators, LabelsNestOutward) {
    // Each label is added on a new line below the message, the innermost first, so the outermost
    // label A comes last.
    auto g = G::label("A", G::label("B", G::thenG(G::getWord8(), G::fail<Int>("M"))));
    auto o = decodeAllWays(g, {1, 2});
    EXPECT_EQ(o.message, "M\nB\nA");
    EXPECT_EQ(o.offset, 1);
}

TEST(GetCombinators, Isolate) {
    // The word uses up the region of 4 exactly, and the getWord8 after it goes on outside the
    // region with the 9.
    auto ok = decodeAllWays(G::thenFirstG(G::isolate(4, G::getWord32be()), G::getWord8()), {0, 0, 0, 7, 9});
    ASSERT_TRUE(ok.ok);
    EXPECT_EQ(*ok.value, 7u);

    // Using less than the region is an error too. The reader stopped after 2 of the 4 bytes, and
    // the failure is placed there, at offset 2.
    auto shortUse = decodeAllWays(G::isolate(4, G::getWord16be()), {1, 2, 3, 4, 5});
    EXPECT_FALSE(shortUse.ok);
    EXPECT_EQ(shortUse.message, "isolate: the decoder consumed 2 bytes which is less than the expected 4 bytes");
    EXPECT_EQ(shortUse.offset, 2);

    // Five bytes follow the 9, but the region holds only two of them. The word may not reach past
    // it and fails at offset 1, where it started.
    auto over = decodeAllWays(G::thenG(G::getWord8(), G::isolate(2, G::getWord32be())), {9, 1, 2, 3, 4, 5});
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(over.message, "not enough bytes");
    EXPECT_EQ(over.offset, 1);

    // A negative size is refused before the inner reader runs, so nothing is consumed.
    auto neg = decodeAllWays(G::isolate(-1, G::getWord8()), {1});
    EXPECT_EQ(neg.message, "isolate: negative size");
    EXPECT_EQ(neg.offset, 0);

    // An empty region is valid for a reader that consumes nothing, even at the end of the input.
    auto zero = decodeAllWays(G::isolate(0, G::pure<Int>(3)), {});
    ASSERT_TRUE(zero.ok);
    EXPECT_EQ(*zero.value, 3);

    auto pos = decodeAllWays(G::thenG(G::skip(2), G::isolate(1, G::thenG(G::getWord8(), G::bytesRead()))), {1, 2, 3, 4, 5});
    ASSERT_TRUE(pos.ok);
    EXPECT_EQ(*pos.value, 1); // counted from the start of the region
}

TEST(GetCombinators, ShowDecoder) {
    // The caller passes in how to show the result because the internal decoder does not know its
    // type. A failure shows its message only, without the unread bytes 1 and 2.
    auto showUnit = [](const I::Done&) { return std::string("()"); };
    EXPECT_EQ(I::showDecoder(I::makeDone(ByteString(), qz::Unit{}), showUnit), "Done: ()");
    EXPECT_EQ(I::showDecoder(I::Fail{bs({1, 2}), "boom"}, showUnit), "Fail: boom");
    EXPECT_EQ(I::showDecoder(I::runGetIncremental(G::getWord32be()), showUnit), "Partial _");
}

// ---- public interface -------------------------------------------------------------------

TEST(GetPublic, FixedWidthReaders) {
    Bytes b4 = {1, 2, 3, 4};
    EXPECT_EQ(G::runGet(G::getWord32be(), lazy(b4)), 0x01020304u);
    EXPECT_EQ(G::runGet(G::getWord32le(), lazy(b4)), 0x04030201u);
    // The host-order read gives the little-endian value, so this line holds only on a
    // little-endian machine.
    EXPECT_EQ(G::runGet(G::getWord32host(), lazy(b4)), 0x04030201u);
    EXPECT_EQ(G::runGet(G::getWord16le(), lazy(b4)), 0x0201);
    EXPECT_EQ(G::runGet(G::getWord64be(), lazy({0, 0, 0, 0, 0, 0, 1, 2})), 0x0102u);
    EXPECT_EQ(G::runGet(G::getWord64le(), lazy({2, 1, 0, 0, 0, 0, 0, 0})), 0x0102u);
    // FF FE is 0xFFFE, which is -2 as a signed 16-bit value in two's complement.
    EXPECT_EQ(G::runGet(G::getInt16be(), lazy({0xFF, 0xFE})), -2);
    EXPECT_EQ(G::runGet(G::getInt8(), lazy({0x80})), -128);
    EXPECT_EQ(G::runGet(G::getInt32le(), lazy({0xFE, 0xFF, 0xFF, 0xFF})), -2);
    EXPECT_EQ(G::runGet(G::getInt64be(), lazy({0x80, 0, 0, 0, 0, 0, 0, 0})), INT64_MIN);
    EXPECT_EQ(G::runGet(G::getFloatbe(), lazy({0x3F, 0x80, 0, 0})), 1.0f);
    EXPECT_EQ(G::runGet(G::getDoublele(), lazy({0, 0, 0, 0, 0, 0, 0xF0, 0x3F})), 1.0);
    // A NaN never compares equal, not even to itself, so its bits are compared instead. The low 2A
    // must survive the read.
    double nan = G::runGet(G::getDoublebe(), lazy({0x7F, 0xF0, 0, 0, 0, 0, 0, 0x2A}));
    qz::Word64 bits;
    std::memcpy(&bits, &nan, 8);
    EXPECT_EQ(bits, 0x7FF000000000002Aull);
}

// The host-order readers on this little-endian machine, checked as bit patterns.
TEST(GetPublic, HostOrderAndOtherFixedWidthReaders) {
    struct Case {
        const char* name;
        std::function<qz::Word64(const LBS&)> read;
        Bytes input;
        qz::Word64 bits;
    };
    // Turns a reader of any width into one that gives a Word64. The value's bytes are copied into
    // the low end of a zeroed word, so signed values are not sign-extended: an int16 of -2 appears
    // as 0xFFFE. The low end comes first only on a little-endian machine.
    auto as = [](auto g) {
        return [g](const LBS& in) {
            auto v = G::runGet(g, in);
            qz::Word64 b = 0;
            std::memcpy(&b, &v, sizeof v);
            return b;
        };
    };
    // The first and last bytes differ, so reading them in the wrong order would show. As a signed
    // number, 0xBFFFFFFFFFFFFFF8 is -0x4000000000000008, the value checked at the end.
    const Bytes eight = {0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xBF};
    const Case cases[] = {
        {"word16 host", as(G::getWord16host()), {0x01, 0x02}, 0x0201},
        {"word64 host", as(G::getWord64host()), {1, 2, 3, 4, 5, 6, 7, 8}, 0x0807060504030201ull},
        {"word host", as(G::getWordhost()), {1, 0, 0, 0, 0, 0, 0, 0x80}, 0x8000000000000001ull},
        {"int16 le", as(G::getInt16le()), {0xFE, 0xFF}, 0xFFFE},
        {"int16 host", as(G::getInt16host()), {0x00, 0x80}, 0x8000},
        {"int32 host", as(G::getInt32host()), {0xFF, 0xFF, 0xFF, 0x7F}, 0x7FFFFFFF},
        {"int64 le", as(G::getInt64le()), eight, 0xBFFFFFFFFFFFFFF8ull},
        {"int64 host", as(G::getInt64host()), eight, 0xBFFFFFFFFFFFFFF8ull},
        {"int host", as(G::getInthost()), eight, 0xBFFFFFFFFFFFFFF8ull},
        {"float le", as(G::getFloatle()), {0, 0, 0xC0, 0x3F}, 0x3FC00000},
        {"float host", as(G::getFloathost()), {1, 0, 0x80, 0x7F}, 0x7F800001},
        {"double host", as(G::getDoublehost()), {0, 0, 0, 0, 0, 0, 0xF8, 0x7F}, 0x7FF8000000000000ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.read(lazy(c.input)), c.bits);
        Bytes extra = c.input;
        extra.push_back(0xAA);
        // The cut after the first byte makes every value cross a chunk boundary, and the spare AA
        // at the end must not find its way into the result.
        EXPECT_EQ(c.read(lazyChunks({Bytes(extra.begin(), extra.begin() + 1), Bytes(extra.begin() + 1, extra.end())})), c.bits);
        // One byte too few must raise an error, not give a value padded with zeros.
        EXPECT_THROW(c.read(lazy(Bytes(c.input.begin(), c.input.end() - 1))), qz::ErrorCall);
    }
    EXPECT_EQ(G::runGet(G::getInt16le(), lazy({0x00, 0x80})), -32768);
    EXPECT_EQ(G::runGet(G::getInt64host(), lazy(eight)), -0x4000000000000008ll);
    EXPECT_EQ(G::runGet(G::getFloatle(), lazy({0, 0, 0xC0, 0x3F})), 1.5f);
}

// get hands over the rest of the current chunk without consuming it; put replaces the input.
TEST(GetInternal, GetAndPutTheCurrentInput) {
    // After the 1 is read, get returns 2 3, and the getWord8 that follows still reads 2.
    auto g = G::thenG(G::getWord8(), G::liftA2<ByteString, Word8>([](ByteString b, Word8 w) {
        return std::pair<ByteString, Word8>(b, w);
    }, I::get(), G::getWord8()));
    const auto [rest, next] = G::runGet(g, lazy({1, 2, 3}));
    EXPECT_EQ(rest, bs({2, 3}));
    EXPECT_EQ(next, 2);
    // The unread rest of the chunk, 2, gives way to 9 8 7.
    auto replaced = G::thenG(G::getWord8(), G::thenG(I::put(bs({9, 8, 7})), G::liftA2<qz::Word16, Word8>([](qz::Word16 a, Word8 b) {
        return std::pair<qz::Word16, Word8>(a, b);
    }, G::getWord16be(), G::getWord8())));
    // 09 08 makes the word and 7 the byte, so the old 2 is gone and not merely pushed back behind
    // the new bytes.
    EXPECT_EQ(G::runGet(replaced, lazy({1, 2})), (std::pair<qz::Word16, Word8>(0x0908, 7)));
    // Replacing the rest with an empty string drops the 2, so the next read finds no input and
    // raises.
    EXPECT_THROW(G::runGet(G::thenG(G::getWord8(), G::thenG(I::put(bs({})), G::getWord8())), lazy({1, 2})), qz::ErrorCall);
}

TEST(GetPublic, RunnersReportOffsets) {
    try {
        G::runGet(G::getWord16be(), lazy({1}));
        FAIL();
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(), "Data.Binary.Get.runGet at position 0: not enough bytes");
    }
    auto g = G::thenG(G::getWord8(), G::getWord32be());
    auto ok = G::runGetOrFail(g, lazy({1, 2, 3, 4, 5}));
    ASSERT_TRUE(ok.isRight());
    EXPECT_EQ(std::get<1>(ok.right()), 5);
    // The 1 is consumed and the word then finds only two bytes. The rest, 2 3, is put together
    // from both chunks, and the offset 1 is where the word began.
    auto bad = G::runGetOrFail(g, lazyChunks({{1, 2}, {3}}));
    ASSERT_TRUE(bad.isLeft());
    EXPECT_EQ(toBytes(std::get<0>(bad.left())), Bytes({2, 3}));
    EXPECT_EQ(std::get<1>(bad.left()), 1);
    EXPECT_EQ(std::get<2>(bad.left()), "not enough bytes");

    // The count starts from the given 10, so one byte read gives 11.
    auto [v, rest, off] = G::runGetState(G::getWord8(), lazy({7, 8, 9}), 10);
    EXPECT_EQ(v, 7);
    EXPECT_EQ(toBytes(rest), Bytes({8, 9}));
    EXPECT_EQ(off, 11);
    try {
        G::runGetState(G::getWord16be(), lazy({1}), 10);
        FAIL();
    } catch (const qz::ErrorCall& e) {
        // The position in this message counts from the start of the run; the 10 passed in is not
        // added.
        EXPECT_EQ(e.message(), "Data.Binary.Get.runGetState at position 0: not enough bytes");
    }
}

// A lazy input of the given chunks whose cells count when they are forced. Past them the input
// ends, or (when `ends` is false) raises "tail forced": a tail no run may look at.
LBS countedInput(std::shared_ptr<const std::vector<Bytes>> chunks, std::size_t i, bool ends, std::shared_ptr<int> forced) {
    // Each cell defers the building of the next one, so the counter shows how far a run really
    // looked. The cell that marks the end counts too, because the increment comes before the test:
    // reading three chunks up to the end gives 4. The lambda holds the chunks and the counter
    // through copied shared pointers, so a cell can be forced long after this call returned.
    return LBS::defer([=]() -> LBS {
        ++*forced;
        if (i == chunks->size()) {
            if (!ends) throw std::runtime_error("tail forced");
            return LBS();
        }
        return LBS::Chunk(bs((*chunks)[i]), countedInput(chunks, i + 1, ends, forced));
    });
}

// The whole-input runners take the next chunk only while the decoder asks for more: a first
// chunk that suffices leaves the rest of the input unforced, also in the unread rest they give
// back; a decoder that needs the end forces the input up to it, and no further.
TEST(GetPublic, RunnersForceTheInputOnlyAsFarAsTheDecoderAsks) {
    using Pair = std::pair<Int64, qz::Word32>;
    // The position is asked for after two bytes, while a byte of the first chunk is still unread.
    // The word then starts with that byte and takes three more from the second chunk.
    const auto bytesThenWord = G::thenG(G::getWord16be(), G::liftA2<Int64, qz::Word32>([](Int64 n, qz::Word32 w) { return Pair{n, w}; },
                                                                                       G::bytesRead(), G::getWord32be()));
    struct Case {
        const char* name;
        std::vector<Bytes> chunks;
        bool ends;
        int forced; // cells forced, the first chunk's included
        // It returns void because the fatal ASSERT macros can be used only in functions that do.
        std::function<void(const LBS&)> check;
    };
    const std::vector<Case> cases = {
        {"runGet getWord8", {{7, 8}}, false, 1, [](const LBS& l) { EXPECT_EQ(G::runGet(G::getWord8(), l), 7); }},
        {"runGet getWord32be, the chunk used up", {{1, 2, 3, 4}}, false, 1,
         [](const LBS& l) { EXPECT_EQ(G::runGet(G::getWord32be(), l), 0x01020304u); }},
        {"runGet getWord64be over two chunks", {{1, 1, 1, 1}, {2, 2, 2, 2}}, false, 2,
         [](const LBS& l) { EXPECT_EQ(G::runGet(G::getWord64be(), l), 0x0101010102020202u); }},
        {"runGetOrFail getWord8", {{7, 8, 9}}, false, 1,
         [](const LBS& l) {
             auto r = G::runGetOrFail(G::getWord8(), l);
             ASSERT_TRUE(r.isRight());
             const auto& [rest, offset, v] = r.right();
             EXPECT_EQ(v, 7);
             EXPECT_EQ(offset, 1);
             EXPECT_EQ(toBytes(rest.chunk()), Bytes({8, 9})); // the unread tail stays unforced behind it
         }},
        {"runGetOrFail failing inside the first chunk", {{1, 2}}, false, 1,
         [](const LBS& l) {
             auto r = G::runGetOrFail(G::thenG(G::getWord8(), G::fail<Word8>("no")), l);
             ASSERT_TRUE(r.isLeft());
             const auto& [rest, offset, m] = r.left();
             EXPECT_EQ(toBytes(rest.chunk()), Bytes({2}));
             EXPECT_EQ(offset, 1);
             EXPECT_EQ(m, "no");
         }},
        {"runGet failing inside the first chunk", {{1, 2}}, false, 1,
         [](const LBS& l) {
             try {
                 G::runGet(G::thenG(G::getWord8(), G::fail<Word8>("no")), l);
                 // Reached only if runGet did not raise.
                 ADD_FAILURE();
             } catch (const qz::ErrorCall& e) {
                 EXPECT_EQ(e.message(), "Data.Binary.Get.runGet at position 1: no");
             }
         }},
        {"runGetState getWord8", {{7, 8}}, false, 1,
         [](const LBS& l) {
             auto [v, rest, offset] = G::runGetState(G::getWord8(), l, 10);
             EXPECT_EQ(v, 7);
             EXPECT_EQ(offset, 11);
             EXPECT_EQ(toBytes(rest.chunk()), Bytes({8}));
         }},
        {"a position asked before the first chunk's end, a word across it", {{1, 2, 3}, {4, 5, 6, 7}}, false, 2,
         [&](const LBS& l) {
             auto r = G::runGetOrFail(bytesThenWord, l);
             ASSERT_TRUE(r.isRight());
             const auto& [rest, offset, v] = r.right();
             // From 1 2 3 and 4 5 6 7, the first two bytes are skipped over, the position is 2 and
             // the word is 03 04 05 06. That makes 6 bytes read and leaves the 7.
             EXPECT_EQ(v, (Pair{2, 0x03040506u}));
             EXPECT_EQ(offset, 6);
             EXPECT_EQ(toBytes(rest.chunk()), Bytes({7}));
         }},
        {"many up to the end of three chunks", {{1}, {2, 3}, {4}}, true, 4,
         [](const LBS& l) { EXPECT_EQ(G::runGet(G::many(G::getWord8()), l), Bytes({1, 2, 3, 4})); }},
        {"the rest of the input, from the first chunk on", {{1, 2}, {3}}, true, 3,
         [](const LBS& l) {
             // The remaining input is known only once its end has been seen, so both chunks and
             // the end cell are forced, three in all.
             auto r = G::runGetOrFail(G::thenG(G::getWord8(), G::getRemainingLazyByteString()), l);
             ASSERT_TRUE(r.isRight());
             EXPECT_EQ(toBytes(std::get<2>(r.right())), Bytes({2, 3}));
             EXPECT_EQ(std::get<1>(r.right()), 3);
             EXPECT_TRUE(std::get<0>(r.right()).isEmpty());
         }},
        {"not enough bytes at the end", {{1}, {2}}, true, 3,
         [](const LBS& l) {
             // The word needs a byte after the 2, so the run must force the end cell to learn that
             // there is none. The 2 is then given back.
             auto r = G::runGetOrFail(G::thenG(G::getWord8(), G::getWord16be()), l);
             ASSERT_TRUE(r.isLeft());
             EXPECT_EQ(toBytes(std::get<0>(r.left())), Bytes({2}));
             EXPECT_EQ(std::get<1>(r.left()), 1);
             EXPECT_EQ(std::get<2>(r.left()), "not enough bytes");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own counter, so what one case forces cannot add to the count of the
        // next.
        auto forced = std::make_shared<int>(0);
        LBS in = countedInput(std::make_shared<const std::vector<Bytes>>(c.chunks), 0, c.ends, forced);
        // A run that looks too far raises "tail forced". Catching it here reports the failure
        // under the case's name and lets the other cases run.
        try {
            c.check(in);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "raised " << e.what();
        }
        // Read after the check, so the count also includes any cell forced by looking at the
        // result.
        EXPECT_EQ(*forced, c.forced);
    }
}

TEST(GetPublic, Feeding) {
    auto d = G::runGetIncremental(G::getWord32be());
    d = G::pushChunk(d, bs({1, 2}));
    d = G::pushChunk(d, bs({3, 4}));
    ASSERT_TRUE(d.isDone()); // no end of input needed
    EXPECT_EQ(d.done().offset, 4);

    auto d2 = G::runGetIncremental(G::getWord16be());
    // The word takes 0A from the first chunk and 0B from the second, and C D stays behind as
    // unread input.
    d2 = G::pushChunks(d2, lazyChunks({{0xA}, {0xB, 0xC, 0xD}}));
    ASSERT_TRUE(d2.isDone());
    EXPECT_EQ(toBytes(d2.done().input), Bytes({0xC, 0xD}));
    EXPECT_EQ(d2.done().offset, 2);
    // A chunk pushed to a finished decoder is appended to its unread input. The offset stays 2,
    // since it counts the bytes consumed and not those fed.
    auto d3 = G::pushChunk(d2, bs({0xE}));
    EXPECT_EQ(toBytes(d3.done().input), Bytes({0xC, 0xD, 0xE}));
    EXPECT_EQ(d3.done().offset, 2);

    auto p = G::runGetIncremental(G::getWord8());
    // Empty input is not the end of input: the decoder stays partial until pushEndOfInput is
    // called.
    EXPECT_TRUE(G::pushChunks(p, LBS()).isPartial());
    EXPECT_TRUE(G::pushChunk(p, ByteString()).isPartial());
}

// Answering one paused decoder (or copies of it) with the end of input twice decodes once.
TEST(GetPublic, EndOfInputIsDecodedOncePerPartial) {
    int calls = 0;
    // isEmpty has to pause when it has no input, and the counting function runs only after it is
    // answered. The counter therefore shows how often the code behind the pause really ran.
    auto counted = [&calls] { return G::fmapG([&calls](bool e) { return ++calls, e; }, G::isEmpty()); };
    auto expectEnded = [](const G::Decoder<bool>& d, qz::Int64 offset) {
        ASSERT_TRUE(d.isDone());
        EXPECT_TRUE(d.done().value);
        EXPECT_EQ(d.done().offset, offset);
    };
    G::Decoder<bool> p = G::runGetIncremental(counted());
    ASSERT_TRUE(p.isPartial());
    // The copy shares the remembered answer with p, so the three pushes below add up to a single
    // call.
    const G::Decoder<bool> copy = p;
    expectEnded(G::pushEndOfInput(p), 0);
    expectEnded(G::pushEndOfInput(p), 0);
    expectEnded(G::pushEndOfInput(copy), 0);
    EXPECT_EQ(calls, 1);

    // A pause reached by feeding, through the form that copies the decoder and the one that
    // gives it up.
    auto g = G::bindG(G::getWord8(), [counted](Word8) { return counted(); });
    for (bool moved : {false, true}) {
        SCOPED_TRACE(moved);
        // The first round leaves the counter at 2, so it is reset before the second.
        calls = 0;
        G::Decoder<bool> d = G::runGetIncremental(g);
        // The 7 is used up by getWord8 and isEmpty then pauses with nothing left, so the decoder
        // is partial again at offset 1.
        d = moved ? G::pushChunk(std::move(d), bs({7})) : G::pushChunk(d, bs({7}));
        ASSERT_TRUE(d.isPartial());
        expectEnded(G::pushEndOfInput(d), 1);
        expectEnded(G::pushEndOfInput(d), 1);
        EXPECT_EQ(calls, 1);
        // The same pause given a chunk instead is an independent run.
        G::Decoder<bool> more = G::pushChunk(d, bs({8}));
        // The remembered end must not be given as the answer to a chunk. With an 8 present isEmpty
        // is false, and the function runs a second time.
        ASSERT_TRUE(more.isDone());
        EXPECT_FALSE(more.done().value);
        EXPECT_EQ(calls, 2);
    }
}

TEST(GetPublic, LazyReaders) {
    auto nul = decodeAllWays(G::getLazyByteStringNul(), {0x61, 0x62, 0, 0x63});
    ASSERT_TRUE(nul.ok);
    // The zero byte is consumed but is not part of the result, so the rest begins with 0x63.
    EXPECT_EQ(toBytes(*nul.value), Bytes({0x61, 0x62}));
    EXPECT_EQ(nul.rest, Bytes({0x63}));
    auto nulShort = decodeAllWays(G::thenG(G::getWord8(), G::getLazyByteStringNul()), {9, 0x61, 0x62});
    EXPECT_FALSE(nulShort.ok);
    // Without a zero byte the failure is placed where the string began, at 1, not at the end of
    // the input.
    EXPECT_EQ(nulShort.offset, 1);

    // The isEmpty after it shows that reading can go on once the whole input has been taken.
    auto rest = decodeAllWays(G::thenG(G::skip(2), G::thenFirstG(G::getRemainingLazyByteString(), G::isEmpty())), {1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(rest.ok);
    EXPECT_EQ(toBytes(*rest.value), Bytes({3, 4, 5, 6}));

    auto lbs = decodeAllWays(G::getLazyByteString(3), {1, 2, 3, 4});
    EXPECT_EQ(toBytes(*lbs.value), Bytes({1, 2, 3}));
    auto lbsShort = decodeAllWays(G::getLazyByteString(5), {1, 2, 3, 4});
    EXPECT_FALSE(lbsShort.ok);
    // Four bytes are there and five were asked for; none of them counts as consumed.
    EXPECT_EQ(lbsShort.offset, 0);
    EXPECT_EQ(lbsShort.message, "not enough bytes");
    for (Int n : {Int(0), Int(-3)}) {
        EXPECT_TRUE(decodeAllWays(G::skip(n), {}).ok);
        EXPECT_TRUE(decodeAllWays(G::getLazyByteString(n), {}).ok);
    }
    // With enough bytes the result is Right, and its second part is what follows the first 2
    // bytes. Otherwise Left tells how many are still missing, here 5 - 3 = 2.
    auto step = G::consumeBytes(2, bs({1, 2, 3}));
    ASSERT_TRUE(step.isRight());
    EXPECT_EQ(toBytes(step.right().second), Bytes({3}));
    EXPECT_EQ(G::consumeBytes(5, bs({1, 2, 3})).left(), 2);
}

} // namespace

}  // namespace get_test_cpp
