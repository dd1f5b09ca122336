/*
 * Checks the bytes that composite types encode to, and that those bytes decode back: tuples,
 * optionals, lists, trees, maps, sets and byte strings. Expected input is assembled with cat,
 * where count(n) stands for n as an eight-byte big-endian Int, so the offsets in the failure cases
 * can be added up by hand. The list tests also drive the incremental decoder directly:
 * runGetIncremental gives a state, pushChunk advances it and pushEndOfInput settles it. They keep
 * earlier states and feed them again, copied or moved, to show that resumptions share no progress.
 * The last test covers counts that the input cannot back up.
 */
#include "helpers.hpp"

#include <cmath>
#include <limits>

namespace class_container_test_cpp {

using namespace binary_test;
using qz::Char;
using qz::Int;
using qz::Int64;
using qz::Word8;
using Integer = qz::Orvik::Num::Integer::Integer;
using Natural = qz::Orvik::Num::Natural::Natural;
namespace BI = qz::Orvik::Num::Integer;

namespace {
// Components are written one after another with no tag or length, so nesting leaves no trace in
// the bytes: the flat triple and both nested pairs below encode to 1, 2, 3.
TEST(ClassTuples, ComponentsBackToBack) {
    expectCodec<std::pair<Word8, Word8>>({1, 2}, {1, 2});
    expectCodec<std::pair<qz::Unit, qz::Unit>>({}, {});
    expectCodec<std::pair<Int, Int>>({1, -1}, cat({count(1), count(-1)}));
    using T3 = std::tuple<Word8, Word8, Word8>;
    using N1 = std::pair<Word8, std::pair<Word8, Word8>>;
    using N2 = std::pair<std::pair<Word8, Word8>, Word8>;
    EXPECT_EQ(enc(T3{1, 2, 3}), enc(N1{1, {2, 3}}));
    EXPECT_EQ(enc(T3{1, 2, 3}), enc(N2{{1, 2}, 3}));
    EXPECT_EQ(*decodeAs<N2>({1, 2, 3}).value, (N2{{1, 2}, 3}));
    using T10 = std::tuple<Word8, Word8, Word8, Word8, Word8, Word8, Word8, Word8, Word8, Word8>;
    expectCodec<T10>(T10{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    expectFail<std::pair<Word8, Word8>>({7}, 1, "not enough bytes");
    // The Word16 starts at offset 1 and finds one byte of the two it needs. The failure is
    // reported where that component starts, not where the input ends.
    expectFail<std::tuple<Word8, qz::Word16, Word8>>({7, 1}, 1, "not enough bytes");
    EXPECT_EQ(run(C::putList(std::vector<std::pair<Word8, Word8>>{{1, 2}})), cat({count(1), {1, 2}}));
}

TEST(ClassOptional, TagsAndWrappers) {
    using M = std::optional<Word8>;
    expectCodec<M>(std::nullopt, {0});
    expectCodec<M>(Word8(5), {1, 5});
    // Any tag other than 0 is expected to mean a value is present, so 0xFF reads like 1. The
    // encoder itself writes 1.
    EXPECT_EQ(*decodeAs<M>({0xFF, 5}).value, M(5));
    // Tag 0 ends the value after one byte; the 9 is left for whatever is decoded next.
    EXPECT_EQ(decodeAs<M>({0, 9}).offset, 1);
    expectFail<M>({1}, 1, "not enough bytes");
    expectFail<M>({}, 0, "not enough bytes");
    // A present Unit adds nothing after its tag, so the tag alone tells it from nullopt.
    expectCodec<std::optional<qz::Unit>>(qz::Unit{}, {1});
    using E = qz::Either<Word8, Word8>;
    expectCodec<E>(E(qz::Left{Word8(1)}), {0, 1});
    expectCodec<E>(E(qz::Right{Word8(1)}), {1, 1});
    // The tag is lenient here as well: 7 selects Right, just as 1 does.
    EXPECT_EQ(*decodeAs<E>({7, 1}).value, E(qz::Right{Word8(1)}));
    using A = qz::Data::Semigroup::Arg<Word8, Word8>;
    EXPECT_EQ(enc(A{1, 2}), Bytes({1, 2}));
    expectFail<A>({1}, 1, "not enough bytes");
    EXPECT_EQ(enc(qz::Data::Semigroup::First<Word8>{7}), Bytes({7}));
    EXPECT_EQ(enc(qz::Data::Semigroup::Max<Word8>{7}), Bytes({7}));
    EXPECT_EQ(enc(qz::Data::Semigroup::WrappedMonoid<Word8>{7}), Bytes({7}));
    expectCodec(qz::Data::Functor::Identity::Identity<Word8>{7}, {7});
    // Elements of one list may differ in width: nullopt takes one byte and the 3 takes two, giving
    // 0, 1, 3 after the count.
    EXPECT_EQ(run(C::putList(std::vector<M>{std::nullopt, Word8(3)})), cat({count(2), {0, 1, 3}}));
}

TEST(ClassLists, CountsAndNesting) {
    expectCodec(std::vector<Word8>{}, count(0));
    // The outer count gives the number of inner lists, and an inner list carries a count of its
    // own even when empty: 8 + 8 + 1 + 8 = 25 bytes.
    expectCodec(std::vector<std::vector<Word8>>{{1}, {}}, cat({count(2), count(1), {1}, count(0)}));
    expectCodec(qz::NonEmpty<Word8>{4, {}}, cat({count(1), {4}}));
    // The bytes are a well-formed empty list, so the refusal comes only after the count has been
    // read, at offset 8.
    expectFail<qz::NonEmpty<Word8>>(count(0), 8, "NonEmpty is empty!");
    auto seq = qz::Data::Sequence::fromList(std::vector<Word8>{1, 2});
    expectCodec(seq, cat({count(2), {1, 2}}));
    // A sequence of booleans keeps one element apiece, not a packed bit vector.
    expectCodec(qz::Data::Sequence::fromList(std::vector<bool>{true, false, true}), cat({count(3), {1, 0, 1}}));
}

// A list suspended at a chunk boundary may be resumed more than once, from any earlier state,
// with different input: each resumption gives what a whole run over its own bytes gives.
void expectBoxedIndependentResumptions(const G::Get<Boxed>& g, const Bytes& x, const Bytes& y, const Boxed& xs,
                                       std::size_t cut1, std::size_t cut2) {
    // A cut taken from x is also applied to y, so both encodings must have the same length for the
    // pieces to fit together.
    ASSERT_EQ(x.size(), y.size());
    auto slice = [](const Bytes& b, std::size_t from, std::size_t to) { return ByteString(b.data() + from, to - from); };
    // Takes the state by const reference and pushes the rest of b from the given position, so s1
    // and s2 can be finished several times.
    auto finish = [&](const G::Decoder<Boxed>& d, const Bytes& b, std::size_t from) {
        return G::pushEndOfInput(G::pushChunk(d, slice(b, from, b.size())));
    };
    // The reference result for a state that saw x up to the cut and then y: a one-shot decode of
    // x's first bytes joined to y's remaining ones. If a cut falls inside an element, that element
    // mixes bytes of both.
    auto wholeOf = [&](std::size_t at) { return G::runGet(g, lazy(cat({Bytes(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(at)), Bytes(y.begin() + static_cast<std::ptrdiff_t>(at), y.end())}))); };
    G::Decoder<Boxed> s1 = G::pushChunk(G::runGetIncremental(g), slice(x, 0, cut1));
    // s2 is made from s1 without giving s1 up, so two states of the same decode exist side by
    // side, one further on than the other.
    G::Decoder<Boxed> s2 = G::pushChunk(s1, slice(x, cut1, cut2));
    ASSERT_TRUE(s1.isPartial());
    ASSERT_TRUE(s2.isPartial());
    // The second round repeats the same four endings on the same s1 and s2. It would give
    // different results if the first round had altered what either state had gathered.
    for (int round = 0; round < 2; ++round) {
        G::Decoder<Boxed> a = finish(s2, x, cut2);
        ASSERT_TRUE(a.isDone());
        EXPECT_TRUE(a.done().value == xs);
        G::Decoder<Boxed> b = finish(s1, y, cut1);
        ASSERT_TRUE(b.isDone());
        EXPECT_TRUE(b.done().value == wholeOf(cut1));
        G::Decoder<Boxed> c = finish(s2, y, cut2);
        ASSERT_TRUE(c.isDone());
        EXPECT_TRUE(c.done().value == wholeOf(cut2));
        // Ending the input at cut2 must fail, because the list still lacks elements. It must also
        // leave s2 usable for the next round.
        G::Decoder<Boxed> e = G::pushEndOfInput(s2);
        ASSERT_TRUE(e.isFail());
        EXPECT_EQ(e.fail().message, "not enough bytes");
    }
}
template <class T>
void expectIndependentResumptions(const std::vector<T>& xs, const std::vector<T>& ys, std::size_t cut1, std::size_t cut2) {
    expectBoxedIndependentResumptions(boxed(C::get<std::vector<T>>()), enc(xs), enc(ys), box(xs), cut1, cut2);
}

// Cuts are written as the 8 count bytes plus a position among the elements. With Word32, 8 + 5
// falls one byte into the second element and 8 + 14 two bytes into the fourth. The double lists
// hold their zeros at the same places because 0.0 encodes to 13 bytes and the other values to 25;
// otherwise the two encodings would differ in length.
TEST(ClassLists, ResumedAcrossChunksIndependently) {
    // Fixed-width elements, with each cut inside an element.
    expectIndependentResumptions<qz::Word32>({1, 2, 3, 4, 5, 6}, {0xA1A2A3A4, 0xB1B2B3B4, 0xC1C2C3C4, 0xD1D2D3D4, 0xE1E2E3E4, 0xF1F2F3F4}, 8 + 5, 8 + 14);
    // Cuts on element boundaries.
    expectIndependentResumptions<Int>({1, 2, 3, 4}, {-1, -2, -3, -4}, 8 + 8, 8 + 24);
    // Elements of varying width, read in runs and one by one.
    expectIndependentResumptions<double>({1.5, 0.0, -2.5, 1e300, 0.0}, {0.25, 0.0, 7.0, -0.5, 0.0}, 8 + 30, 8 + 60);
    // An element takes three bytes, so 8 + 4 splits the Word16 of the second pair, and 8 + 8 falls
    // between the Word16 and the Word8 of the third.
    expectIndependentResumptions<std::pair<qz::Word16, Word8>>({{1, 2}, {3, 4}, {5, 6}, {7, 8}}, {{9, 9}, {8, 8}, {7, 7}, {6, 6}}, 8 + 4, 8 + 8);
}

// A decoder given up by its caller (fed as an rvalue) hands what it gathered over instead of
// copying it; the outcome must be exactly that of the copying form.
void expectBoxedMovedFeedingMatches(const G::Get<Boxed>& g, const Bytes& encoded, const Boxed& xs, std::size_t piece,
                                    std::size_t dropTail) {
    Bytes b = cat({encoded, {0xEE, 0xFF}});
    // The cut is made from the end of the list plus its two extra bytes: dropTail 0 keeps both, 2
    // leaves exactly the list, and 5 also removes the list's last three bytes.
    b.resize(b.size() - dropTail);
    auto feed = [&](bool moved) {
        G::Decoder<Boxed> d = G::runGetIncremental(g);
        // Feeding stops as soon as the decoder is no longer partial, so chunks after that point
        // are never pushed. Both modes cut the input alike, which keeps their leftovers
        // comparable.
        for (std::size_t at = 0; at < b.size() && d.isPartial(); at += piece) {
            ByteString c(b.data() + at, std::min(piece, b.size() - at));
            // The moved form gives up d and assigns the result back to it in the same statement,
            // so the loop never reads a moved-from decoder.
            d = moved ? G::pushChunk(std::move(d), c) : G::pushChunk(d, c);
        }
        return G::pushEndOfInput(d);
    };
    G::Decoder<Boxed> copied = feed(false), moved = feed(true);
    SCOPED_TRACE("piece " + std::to_string(piece) + ", dropTail " + std::to_string(dropTail));
    ASSERT_EQ(moved.isDone(), copied.isDone());
    ASSERT_EQ(moved.isFail(), copied.isFail());
    if (dropTail <= 2) {
        ASSERT_TRUE(moved.isDone());
        EXPECT_TRUE(moved.done().value == xs);
        EXPECT_TRUE(copied.done().value == xs);
        // The offset counts the bytes of the list only, even when the last chunk also carried the
        // extra bytes.
        EXPECT_EQ(moved.done().offset, static_cast<Int64>(encoded.size()));
        EXPECT_EQ(moved.done().offset, copied.done().offset);
        // The leftover is compared between the two modes rather than with a fixed value, because
        // it depends on how much of the tail lay in the chunk that finished the list.
        EXPECT_EQ(toBytes(moved.done().input), toBytes(copied.done().input));
    } else {
        ASSERT_TRUE(moved.isFail());
        EXPECT_EQ(moved.fail().message, "not enough bytes");
        EXPECT_EQ(moved.fail().message, copied.fail().message);
        EXPECT_EQ(moved.fail().offset, copied.fail().offset);
        EXPECT_EQ(toBytes(moved.fail().input), toBytes(copied.fail().input));
    }
}
template <class T>
void expectMovedFeedingMatches(const std::vector<T>& xs, std::size_t piece, std::size_t dropTail) {
    expectBoxedMovedFeedingMatches(boxed(C::get<std::vector<T>>()), enc(xs), box(xs), piece, dropTail);
}

TEST(ClassLists, MovedFeedingMatchesCopying) {
    using R = std::tuple<Int, double, ByteString>;
    std::vector<R> recs;
    // Strings of 0 to 8 letters (j % 9) make the records differ in width, so chunk borders fall at
    // changing places inside them.
    for (int j = 0; j < 40; ++j) recs.emplace_back(j * 7 - 100, j / 3.0, ByteString(std::string_view("abcdefgh").substr(0, static_cast<std::size_t>(j % 9))));
    // The encoding drops the sign of zero, so -0.0 comes back as 0.0; the check relies on the two
    // comparing equal.
    std::vector<double> ds{1.5, 0.0, -2.5, 1e300, 0.1, -0.0, 3.0, 1e-300};
    std::vector<qz::Word32> ws{1, 0xA1A2A3A4, 3, 4, 5, 6, 7};
    // Pieces of 1 and 5 bytes split the eight-byte count itself. A piece of 64 holds the whole
    // Word32 list, which takes 8 + 7 * 4 = 36 bytes, in a single chunk.
    for (std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{13}, std::size_t{64}}) {
        // Complete input (with and without two bytes after the list) and input cut short.
        for (std::size_t dropTail : {std::size_t{0}, std::size_t{2}, std::size_t{5}}) {
            expectMovedFeedingMatches(recs, piece, dropTail);
            expectMovedFeedingMatches(ds, piece, dropTail);
            expectMovedFeedingMatches(ws, piece, dropTail);
        }
    }
}

// A copy kept before a decoder is fed as an rvalue is not affected by it, and may itself later be
// fed as an rvalue.
TEST(ClassLists, MovedFeedingLeavesKeptCopiesIndependent) {
    using R = std::tuple<Int, double, ByteString>;
    using V = std::vector<R>;
    V xs, ys;
    for (int j = 0; j < 12; ++j) {
        xs.emplace_back(j, j * 0.5, ByteString(std::string_view("xyzw")));
        ys.emplace_back(-j, j * 2.0, ByteString(std::string_view("XYZW")));
    }
    Bytes x = enc(xs), y = enc(ys);
    // The lengths agree because the doubles are zero in both lists only at j = 0, and the strings
    // all have four letters.
    ASSERT_EQ(x.size(), y.size());
    auto slice = [](const Bytes& b, std::size_t from, std::size_t to) { return ByteString(b.data() + from, to - from); };
    auto mixed = [&](std::size_t at) {
        return G::runGet(C::get<V>(), lazy(cat({Bytes(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(at)),
                                                 Bytes(y.begin() + static_cast<std::ptrdiff_t>(at), y.end())})));
    };
    // The first record takes 33 bytes and later ones 45. cut1 falls in the length of the second
    // record's string, and cut2 two bytes into the fifth record's Int.
    const std::size_t cut1 = 8 + 70, cut2 = 8 + 170;
    G::Decoder<V> s = G::pushChunk(G::runGetIncremental(C::get<V>()), slice(x, 0, cut1));
    ASSERT_TRUE(s.isPartial());
    // The copy must be taken before s is moved from on the next line; it keeps the state at cut1
    // while s goes on to cut2.
    G::Decoder<V> kept1 = s;
    s = G::pushChunk(std::move(s), slice(x, cut1, cut2));
    ASSERT_TRUE(s.isPartial());
    G::Decoder<V> kept2 = s;
    // s is given up here for good, so what follows works from kept1 and kept2.
    G::Decoder<V> a = G::pushEndOfInput(G::pushChunk(std::move(s), slice(x, cut2, x.size())));
    ASSERT_TRUE(a.isDone());
    EXPECT_TRUE(a.done().value == xs);
    // kept2 is passed as an lvalue, so it survives this call and can be fed again as an rvalue at
    // the end.
    G::Decoder<V> b = G::pushEndOfInput(G::pushChunk(kept2, slice(y, cut2, y.size())));
    ASSERT_TRUE(b.isDone());
    EXPECT_TRUE(b.done().value == mixed(cut2));
    G::Decoder<V> c = G::pushEndOfInput(G::pushChunk(kept1, slice(y, cut1, y.size())));
    ASSERT_TRUE(c.isDone());
    EXPECT_TRUE(c.done().value == mixed(cut1));
    // Now the only holders of their states: fed as rvalues, they still give their own results.
    G::Decoder<V> d = G::pushEndOfInput(G::pushChunk(std::move(kept1), slice(x, cut1, x.size())));
    ASSERT_TRUE(d.isDone());
    EXPECT_TRUE(d.done().value == xs);
    EXPECT_EQ(d.done().offset, static_cast<Int64>(x.size()));
    G::Decoder<V> e = G::pushEndOfInput(G::pushChunk(std::move(kept2), slice(y, cut2, y.size())));
    ASSERT_TRUE(e.isDone());
    EXPECT_TRUE(e.done().value == mixed(cut2));
}

TEST(ClassLists, TreesDepthFirst) {
    using T = qz::Data::Tree::Tree<Word8>;
    expectCodec(T(7), cat({{7}, count(0)}));
    // A node is its value, then its number of children, then the children in order, with a child's
    // own subtree written before its next sibling. A leaf still writes a zero count.
    expectCodec(T(7, {T(1), T(2)}), cat({{7}, count(2), {1}, count(0), {2}, count(0)}));
    // A chain far deeper than the stack could hold by recursion.
    T deep(0);
    for (int j = 0; j < 30000; ++j) deep = T(static_cast<Word8>(j), {deep});
    Bytes b = enc(deep);
    // The chain has 30001 nodes, the starting leaf and 30000 wrappers, at one value byte and eight
    // count bytes apiece.
    EXPECT_EQ(b.size(), 30001u * 9);
    auto o = pieces(C::get<T>(), b, 4096);
    ASSERT_TRUE(o.ok);
    EXPECT_TRUE(*o.value == deep);
    auto w = whole(C::get<T>(), b);
    ASSERT_TRUE(w.ok);
}

TEST(ClassMaps, AscendingEntries) {
    using M = qz::Data::Map::Map<Word8, Word8>;
    // The entries are given out of order on purpose: the map must write key 1 before key 2.
    M m = qz::Data::Map::fromList(std::vector<std::pair<Word8, Word8>>{{2, 20}, {1, 10}});
    expectCodec(m, cat({count(2), {1, 10, 2, 20}}));
    // The order is checked after the second entry has been read in full: 8 count bytes and two
    // entries of two bytes make offset 12. An equal key, as in the next case, is refused in the
    // same way.
    expectFail<M>(cat({count(2), {2, 20, 1, 10}}), 12, "keys not in strictly ascending order");
    expectFail<M>(cat({count(2), {1, 20, 1, 10}}), 12, "keys not in strictly ascending order");
    auto s = qz::Data::Set::fromList(std::vector<Int>{5, -1});
    expectCodec(s, cat({count(2), count(-1), count(5)}));
    expectFail<qz::Data::Set::Set<Word8>>(cat({count(2), {3, 3}}), 10, "keys not in strictly ascending order");
    auto im = qz::Data::IntMap::fromList(std::vector<std::pair<Int, Word8>>{{3, 1}, {-3, 2}});
    // Keys are ordered as signed numbers, so -3 comes before 3 although its bytes, read as
    // unsigned, are larger.
    expectCodec(im, cat({count(2), count(-3), {2}, count(3), {1}}));
    auto is = qz::Data::IntSet::fromList(std::vector<Int>{9, -9});
    expectCodec(is, cat({count(2), count(-9), count(9)}));
    expectFail<qz::Data::IntSet::IntSet>(cat({count(2), count(9), count(-9)}), 24, "keys not in ascending order");
}

TEST(ClassByteStrings, ThreeKinds) {
    Bytes abc = cat({count(3), {0x61, 0x62, 0x63}});
    expectCodec(bs({0x61, 0x62, 0x63}), abc);
    // Only the total length is written, so the chunk borders of a lazy string are lost and the
    // bytes match the strict form.
    EXPECT_EQ(enc(lazyChunks({{0x61, 0x62}, {0x63}})), abc);
    using S = qz::Data::ByteString::Short::ShortByteString;
    S sh(bs({0x61, 0x62, 0x63}).data(), 3);
    expectCodec(sh, abc);
    EXPECT_EQ(toBytes(*decodeAs<LBS>(abc).value), Bytes({0x61, 0x62, 0x63}));
    expectCodec(ByteString(), count(0));
    // A negative length decodes as an empty string: only the count is consumed and 0x61 stays in
    // the rest.
    Bytes neg = cat({count(-1), {0x61}});
    auto o = decodeAs<ByteString>(neg);
    EXPECT_TRUE(o.value->empty());
    EXPECT_EQ(o.rest, Bytes({0x61}));
    EXPECT_TRUE(decodeAs<LBS>(neg).ok);
    EXPECT_TRUE(decodeAs<S>(neg).ok);
    // The contents are taken as one block, so a shortage is reported where they start, at 8, and
    // not after the three bytes that are there.
    expectFail<ByteString>(cat({count(5), {1, 2, 3}}), 8, "not enough bytes");
    expectFail<LBS>(cat({count(5), {1, 2, 3}}), 8, "not enough bytes");
    expectFail<ByteString>({0, 0, 0}, 0, "not enough bytes");
    EXPECT_EQ(run(C::putList(std::vector<ByteString>{bs({0x61}), ByteString()})), cat({count(2), count(1), {0x61}, count(0)}));
}

TEST(ClassMisc, FingerprintAndVersion) {
    qz::Fingerprint f{0x0102030405060708ull, 0x1112131415161718ull};
    expectCodec(f, {1, 2, 3, 4, 5, 6, 7, 8, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18});
    expectFail<qz::Fingerprint>({1, 2, 3, 4, 5, 6, 7, 8, 9}, 8, "not enough bytes");
    qz::Data::Version::Version v{{1, 2}, {U"x"}};
    Bytes vb = enc(v);
    // Two lists back to back: the numbers 1 and 2, then one tag, itself a list of one character.
    // Five counts and one letter make 41 bytes.
    EXPECT_EQ(vb, cat({count(2), count(1), count(2), count(1), count(1), {0x78}}));
    EXPECT_EQ(vb.size(), 41u);
    expectCodec(v, vb);
    expectCodec(qz::Data::Version::Version{}, cat({count(0), count(0)}));
}

// ---- counts from untrusted input ----------------------------------------------------------

TEST(ClassCounts, UntrustedCountsFailCleanly) {
    // A negative count is never counted down: elements are read until the input runs out.
    expectFail<std::vector<Word8>>(cat({count(-1), {1, 2}}), 10, "not enough bytes");
    // Both counts are read before the inner list looks for its first element, hence offset 16.
    expectFail<std::vector<std::vector<Word8>>>(cat({count(1), count(-5)}), 16, "not enough bytes");
    // Tag, sign and the eight-byte count take 10 bytes; the one magnitude byte is then consumed
    // before the input runs out at 11.
    expectFail<Integer>(cat({{1, 1}, count(-2), {1}}), 11, "not enough bytes");
    expectFail<qz::Data::Tree::Tree<Word8>>(cat({{1}, count(-1)}), 9, "not enough bytes");
    // ... except elements that occupy no input, which it would repeat for ever.
    expectFail<std::vector<qz::Unit>>(count(-1), 8, "negative count: -1");
    // Elements that occupy no input: a small count is honoured, a huge one is refused.
    EXPECT_EQ(decodeAs<std::vector<qz::Unit>>(count(1000)).value->size(), 1000u);
    // The input could never run out on elements without bytes, so the count itself has to be
    // refused, right after it is read.
    expectFail<std::vector<qz::Unit>>(count(Int64(1) << 62), 8,
                                      "count of elements that occupy no input too large: 4611686018427387904");
    // A huge count of real elements fails at the end of the input, having stored only what came.
    expectFail<std::vector<qz::Word64>>(cat({count(Int64(1) << 61), count(1)}), 16, "not enough bytes");
    // The first Integer uses its five-byte form and ends at 8 + 5 = 13, where the second finds no
    // tag.
    expectFail<std::vector<Integer>>(cat({count(Int64(1) << 61), {0, 0, 0, 0, 1}}), 13, "not enough bytes");
    expectFail<ByteString>(cat({count(Int64(1) << 62), {1}}), 8, "not enough bytes");
}


} // namespace

}  // namespace class_container_test_cpp
