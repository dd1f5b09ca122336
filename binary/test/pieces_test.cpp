// Input fed in small pieces: the same outcome as a whole run, in time linear in the input.
#include "helpers.hpp"

#include <string>
#include <tuple>
#include <vector>

namespace pieces_test_cpp {

using namespace binary_test;
using qz::Int;
using qz::Int64;
using qz::Word8;
using qz::Word16;
using qz::Word32;
using C::Integer;

namespace {

Bytes pattern(std::size_t n) {
    Bytes b(n);
    for (std::size_t j = 0; j < n; ++j) b[j] = static_cast<Word8>(j * 7 + 3);
    return b;
}

Bytes prefix(const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n)); }

// One long element, fed a byte at a time and in other pieces, ends as in a whole run.
TEST(FeedingInPieces, LongSingleElementsCostLinearTime) {
    const std::size_t n = 4096;
    const Bytes body = pattern(n);
    const Int ni = static_cast<Int>(n);
    const Bytes counted = cat({count(static_cast<Int64>(n)), body});
    {
        auto o = decodeLongAllWays(C::get<ByteString>(), counted);
        ASSERT_TRUE(o.ok);
        EXPECT_EQ(toBytes(*o.value), body);
        auto l = decodeLongAllWays(C::get<LBS>(), counted);
        ASSERT_TRUE(l.ok);
        EXPECT_EQ(toBytes(*l.value), body);
        // Cut short: the failure carries everything gathered.
        auto s = decodeLongAllWays(C::get<ByteString>(), prefix(counted, n));
        EXPECT_FALSE(s.ok);
        EXPECT_EQ(s.message, "not enough bytes");
        EXPECT_EQ(s.offset, 8);
    }
    {
        auto o = decodeLongAllWays(G::getByteString(ni), cat({body, {1}}));
        ASSERT_TRUE(o.ok);
        EXPECT_EQ(toBytes(*o.value), body);
        EXPECT_EQ(o.rest, Bytes({1}));
        auto e = decodeLongAllWays(G::thenG(G::ensureN(ni), G::getWord8()), body);
        ASSERT_TRUE(e.ok);
        EXPECT_EQ(*e.value, body[0]);
        auto es = decodeLongAllWays(G::thenG(G::ensureN(ni + 1), G::getWord8()), body);
        EXPECT_FALSE(es.ok);
        EXPECT_EQ(es.offset, 0);
        auto k = decodeLongAllWays(G::thenG(G::skip(ni - 1), G::getWord8()), body);
        ASSERT_TRUE(k.ok);
        EXPECT_EQ(*k.value, body[n - 1]);
        auto r = decodeLongAllWays(G::thenG(G::getWord8(), G::remaining()), body);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(*r.value, static_cast<Int64>(n - 1));
        auto rl = decodeLongAllWays(G::getRemainingLazyByteString(), body);
        ASSERT_TRUE(rl.ok);
        EXPECT_EQ(toBytes(*rl.value), body);
        auto z = decodeLongAllWays(G::getLazyByteStringNul(), cat({Bytes(n, 0x41), {0, 2}}));
        ASSERT_TRUE(z.ok);
        EXPECT_EQ(toBytes(*z.value), Bytes(n, 0x41));
        EXPECT_EQ(z.offset, static_cast<Int64>(n + 1));
    }
    {
        // Combinators that keep the input they saw.
        auto a = decodeLongAllWays(G::lookAhead(G::getByteString(ni)), body);
        ASSERT_TRUE(a.ok);
        EXPECT_EQ(a.offset, 0);
        EXPECT_EQ(a.rest, body);
        auto alt = decodeLongAllWays(G::alt(G::getByteString(ni + 1), G::getByteString(2)), body);
        ASSERT_TRUE(alt.ok);
        EXPECT_EQ(toBytes(*alt.value), prefix(body, 2));
        auto iso = decodeLongAllWays(G::isolate(ni, G::getByteString(ni)), body);
        ASSERT_TRUE(iso.ok);
        EXPECT_EQ(iso.offset, static_cast<Int64>(n));
        auto lab = decodeLongAllWays(G::label("long read", G::getByteString(ni + 1)), body);
        EXPECT_FALSE(lab.ok);
        EXPECT_EQ(lab.message, "not enough bytes\nlong read");
        auto m = decodeLongAllWays(G::many(G::getWord16be()), body);
        ASSERT_TRUE(m.ok);
        EXPECT_EQ(m.value->size(), n / 2);
    }
    {
        // A big number's magnitude is gathered byte list and all.
        auto big = decodeLongAllWays(C::get<Integer>(), cat({{1, 1}, count(static_cast<Int64>(n)), body}));
        ASSERT_TRUE(big.ok);
        EXPECT_TRUE(*big.value == qz::Orvik::Num::Integer::integerFromAddr(n, body.data(), 0));
    }
}

using Rec = std::tuple<Int, double, ByteString>;

std::vector<Rec> records(int n, std::size_t longEvery) {
    std::vector<Rec> v;
    for (int j = 0; j < n; ++j) {
        std::size_t len = longEvery && j % static_cast<int>(longEvery) == 0 ? 300 + static_cast<std::size_t>(j) : static_cast<std::size_t>(j % 11);
        v.emplace_back(j * 1000003 - 7, j / 7.0 - 3, ByteString(pattern(len)));
    }
    return v;
}

// Lists whose elements straddle piece boundaries: short elements, elements longer than a
// piece, and input cut inside an element.
TEST(FeedingInPieces, CountedListsAcrossPieces) {
    auto small = records(60, 0);
    auto mixed = records(30, 7);
    std::vector<double> ds;
    for (int j = 0; j < 100; ++j) ds.push_back(j % 5 == 0 ? 0.0 : j * 1.0e-300 - 1e10);
    for (const auto& xs : {small, mixed}) {
        Bytes b = enc(xs);
        auto o = decodeLongAllWays(C::get<std::vector<Rec>>(), cat({b, {0xEE}}));
        ASSERT_TRUE(o.ok);
        EXPECT_TRUE(*o.value == xs);
        EXPECT_EQ(o.rest, Bytes({0xEE}));
        for (std::size_t cut : {b.size() - 1, b.size() - 20, b.size() / 2 + 3}) {
            auto s = decodeAllWays(C::get<std::vector<Rec>>(), prefix(b, cut), {1, 7, 100, 300});
            EXPECT_FALSE(s.ok);
            EXPECT_EQ(s.message, "not enough bytes");
        }
    }
    Bytes d = enc(ds);
    auto o = decodeLongAllWays(C::get<std::vector<double>>(), d);
    ASSERT_TRUE(o.ok);
    EXPECT_TRUE(*o.value == ds);
    auto s = decodeAllWays(C::get<std::vector<double>>(), prefix(d, d.size() - 3), {1, 7, 100});
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.message, "not enough bytes");
}

// A wide tree fed in small pieces: each piece resumes the reader's stack of open nodes.
TEST(FeedingInPieces, WideTreesAcrossPieces) {
    using T = qz::Data::Tree::Tree<Word8>;
    std::vector<T> kids;
    for (int j = 0; j < 300; ++j) kids.push_back(T(static_cast<Word8>(j), {T(1), T(2)}));
    T t(0, kids);
    Bytes b = enc(t);
    ASSERT_EQ(b.size(), 901u * 9);
    auto o = decodeLongAllWays(C::get<T>(), b);
    ASSERT_TRUE(o.ok);
    EXPECT_TRUE(*o.value == t);
    auto s = decodeAllWays(C::get<T>(), prefix(b, b.size() - 4), {1, 7, 100});
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.message, "not enough bytes");

    // A paused reader kept by the caller is not disturbed by feeding another copy as an rvalue.
    T u(9, {T(8, {T(7), T(6)}), T(5, {T(4), T(3)})});
    T v(1, {T(2, {T(3), T(4)}), T(5, {T(6), T(7)})});
    Bytes x = enc(u), y = enc(v);
    ASSERT_EQ(x.size(), y.size());
    const std::size_t cut = 22; // inside the count of the third node
    G::Decoder<T> d = G::pushChunk(G::runGetIncremental(C::get<T>()), ByteString(x.data(), cut));
    ASSERT_TRUE(d.isPartial());
    G::Decoder<T> kept = d;
    G::Decoder<T> a = G::pushChunk(std::move(d), ByteString(x.data() + cut, x.size() - cut));
    ASSERT_TRUE(a.isDone());
    EXPECT_TRUE(a.done().value == u);
    G::Decoder<T> c = G::pushChunk(std::move(kept), ByteString(y.data() + cut, y.size() - cut));
    ASSERT_TRUE(c.isDone());
    EXPECT_TRUE(c.done().value == G::runGet(C::get<T>(), lazy(cat({prefix(x, cut), Bytes(y.begin() + cut, y.end())}))));
}

// Whole runs over lazy input of many chunks, and pushChunks, feed chunk after chunk; a decoder
// kept by the caller is left as it was.
TEST(FeedingInPieces, LazyInputOfManyChunks) {
    auto xs = records(40, 7);
    Bytes b = cat({enc(xs), {0xEE}});
    std::vector<Bytes> chunks;
    for (std::size_t at = 0; at < b.size(); at += 37)
        chunks.emplace_back(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(std::min(b.size(), at + 37)));
    auto r = G::runGetOrFail(C::get<std::vector<Rec>>(), lazyChunks(chunks));
    ASSERT_TRUE(r.isRight());
    EXPECT_TRUE(std::get<2>(r.right()) == xs);
    EXPECT_EQ(std::get<1>(r.right()), static_cast<Int64>(b.size() - 1));
    EXPECT_EQ(toBytes(std::get<0>(r.right())), Bytes({0xEE}));

    G::Decoder<std::vector<Rec>> d = G::pushChunk(G::runGetIncremental(C::get<std::vector<Rec>>()), bs(chunks[0]));
    ASSERT_TRUE(d.isPartial());
    G::Decoder<std::vector<Rec>> kept = d;
    LBS rest = lazyChunks(std::vector<Bytes>(chunks.begin() + 1, chunks.end()));
    for (int round = 0; round < 2; ++round) {
        G::Decoder<std::vector<Rec>> e = G::pushChunks(round == 0 ? d : kept, rest);
        ASSERT_TRUE(e.isDone());
        EXPECT_TRUE(e.done().value == xs);
        EXPECT_EQ(toBytes(e.done().input), Bytes({0xEE}));
    }
}

// Elements that look past what they consume, or fail before the byte that made them wait for
// more: a piece boundary between the two must not move the result or the failure. (The element
// type has no fixed width, so the list goes through the element's decoder.)
using P2 = std::pair<Word8, Word8>;
G::Get<P2> twice(G::Get<Word8> g) {
    return G::fmapG<Word8>([](Word8 w) { return P2{w, w}; }, std::move(g));
}
TEST(FeedingInPieces, ListElementsThatLookAheadOrFailEarly) {
    // Consumes one byte having looked at four.
    auto peek = twice(G::thenG(G::lookAhead(G::getWord32be()), G::getWord8()));
    Bytes b = pattern(1000);
    std::vector<P2> expected;
    for (std::size_t j = 0; j < 997; ++j) expected.emplace_back(b[j], b[j]);
    auto o = decodeLongAllWays(C::getMany<P2>(997, peek), b);
    ASSERT_TRUE(o.ok);
    EXPECT_TRUE(*o.value == expected);
    EXPECT_EQ(o.rest, Bytes(b.end() - 3, b.end()));
    auto over = decodeLongAllWays(C::getMany<P2>(998, peek), b);
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(over.offset, 997);
    EXPECT_EQ(over.message, "not enough bytes");
    // Fails at its own start when the two bytes there are FF FF.
    auto guarded = twice(G::bindG(G::lookAhead(G::getWord16be()), [](Word16 w) -> G::Get<Word8> {
        if (w == 0xFFFF) return G::fail<Word8>("marker");
        return G::getWord8();
    }));
    Bytes m = pattern(700);
    m[555] = 0xFF;
    m[556] = 0xFF;
    auto f = decodeLongAllWays(C::getMany<P2>(690, guarded), m);
    EXPECT_FALSE(f.ok);
    EXPECT_EQ(f.offset, 555);
    EXPECT_EQ(f.message, "marker");
    EXPECT_EQ(f.rest, Bytes(m.begin() + 555, m.end()));
}

// An element that asks for its position can finish without more input: a list of them is done
// as soon as its last element has come, whatever the pieces.
TEST(FeedingInPieces, ListElementsThatAskForTheirPosition) {
    using E = std::pair<Word8, Int64>;
    auto elem = G::liftA2<Word8, Int64>([](Word8 w, Int64 at) { return E{w, at}; }, G::getWord8(), G::bytesRead());
    auto g = C::getMany<E>(3, elem);
    const std::vector<E> expected{{5, 1}, {6, 2}, {7, 3}};
    for (bool moved : {false, true}) {
        G::Decoder<std::vector<E>> d = G::runGetIncremental(g);
        for (Word8 b : {5, 6, 7}) {
            ASSERT_TRUE(d.isPartial());
            d = moved ? G::pushChunk(std::move(d), bs({b})) : G::pushChunk(d, bs({b}));
        }
        ASSERT_TRUE(d.isDone());
        EXPECT_TRUE(d.done().value == expected);
    }
    auto o = decodeAllWays(g, {5, 6, 7, 8});
    ASSERT_TRUE(o.ok);
    EXPECT_TRUE(*o.value == expected);
}

// A list of a fixed-width type decoded with a decoder of the caller's is read with that
// decoder, not as a block of the type's own encoding; the type's own decoder still reads blocks.
TEST(FeedingInPieces, CallersElementDecoderOfAFixedWidthType) {
    const auto byteWide = G::fmapG([](Word8 b) { return Word16(b); }, G::getWord8());
    auto custom = decodeLongAllWays(C::getMany<Word16>(3, byteWide), {1, 2, 3, 4});
    ASSERT_TRUE(custom.ok);
    EXPECT_EQ(*custom.value, (std::vector<Word16>{1, 2, 3}));
    EXPECT_EQ(custom.rest, Bytes({4}));
    auto own = decodeLongAllWays(C::getMany<Word16>(2), {1, 2, 3, 4});
    ASSERT_TRUE(own.ok);
    EXPECT_EQ(*own.value, (std::vector<Word16>{0x0102, 0x0304}));
    auto counted = decodeLongAllWays(C::getCountedElements<Word16>(byteWide), {0, 0, 0, 0, 0, 0, 0, 2, 7, 8});
    ASSERT_TRUE(counted.ok);
    EXPECT_EQ(*counted.value, (std::vector<Word16>{7, 8}));
}

// An element that occupies no input, met only once more input has come: a huge count is still
// refused where the whole run refuses it.
TEST(FeedingInPieces, ZeroWidthElementsAfterAPieceBoundary) {
    auto g = G::thenG(G::getWord8(), C::getMany<qz::Bool>(Int(1) << 40, G::isEmpty()));
    auto o = decodeAllWays(g, {9, 1, 2});
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.offset, 1);
    EXPECT_EQ(o.message, "count of elements that occupy no input too large: 1099511627776");
    auto fine = decodeAllWays(G::thenG(G::getWord8(), C::getMany<qz::Bool>(5, G::isEmpty())), {9, 1});
    ASSERT_TRUE(fine.ok);
    EXPECT_EQ(*fine.value, std::vector<qz::Bool>(5, false));
    EXPECT_EQ(fine.rest, Bytes({1}));
}

} // namespace

namespace {

// A value whose count is negative is never complete: its bytes are read, however the input is
// cut, until the input runs out, and it then fails as short input does; until then it waits.
TEST(FeedingInPieces, DoubleListWithANegativeMantissaCountReadsToTheEnd) {
    const Bytes bad = cat({{1, 1}, count(-3)}); // a big-form mantissa of -3 bytes
    const Bytes input = cat({count(3), enc(1.5), bad, Bytes(30, 0x11)});
    auto o = decodeLongAllWays(C::get<std::vector<double>>(), input);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.offset, static_cast<Int64>(input.size()));
    EXPECT_EQ(o.message, "not enough bytes");
    EXPECT_TRUE(o.rest.empty());
    for (bool moved : {false, true}) {
        for (std::size_t upTo : {std::size_t{8 + 25 + 10}, input.size()}) {
            G::Decoder<std::vector<double>> d = G::runGetIncremental(C::get<std::vector<double>>());
            const ByteString first(input.data(), upTo);
            d = moved ? G::pushChunk(std::move(d), first) : G::pushChunk(d, first);
            EXPECT_TRUE(d.isPartial()) << upTo;
        }
    }
}

// The end of input given to a paused list through one copy leaves the state it was given to
// able to go on, also when that state is later fed as the only holder, more than once.
TEST(FeedingInPieces, EndOfInputThenMoreInputByMove) {
    using V = std::vector<double>;
    V xs;
    for (int j = 0; j < 40; ++j) xs.push_back(j % 4 == 0 ? 0.0 : j * 0.75 - 9);
    const Bytes b = enc(xs);
    const std::vector<std::size_t> cuts{8 + 30, 8 + 200, 8 + 451, b.size()};
    G::Decoder<V> d = G::runGetIncremental(C::get<V>());
    std::size_t at = 0;
    for (std::size_t cut : cuts) {
        ASSERT_TRUE(d.isPartial());
        d = G::pushChunk(std::move(d), ByteString(b.data() + at, cut - at));
        at = cut;
        if (at == b.size()) break;
        // Ended here: the failure a whole run of these bytes gives, asked for twice.
        const Outcome<V> w = whole(C::get<V>(), Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(at)));
        for (int round = 0; round < 2; ++round) {
            G::Decoder<V> e = G::pushEndOfInput(d);
            ASSERT_TRUE(e.isFail());
            EXPECT_EQ(e.fail().offset, w.offset);
            EXPECT_EQ(e.fail().message, w.message);
        }
    }
    ASSERT_TRUE(d.isDone());
    EXPECT_TRUE(d.done().value == xs);
    EXPECT_EQ(d.done().offset, static_cast<Int64>(b.size()));
}

} // namespace

}  // namespace pieces_test_cpp
