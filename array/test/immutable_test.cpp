// The immutable interface over UArray and the boxed Array, and the unboxed storage layout.
#include "Data/Array/Base.hpp"
#include "qz/Lazy.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace immutable_test_cpp {

using namespace qz;
using namespace qz::Data::Array::Base;

namespace {

using qz_test::errorOf;

// Copies every stored byte, byteSize() of them, so a comparison also covers bits that no element
// uses, such as the tail of a packed bool array. The copy stays valid after the array is gone.
template <class I, class E>
std::vector<unsigned char> storageOf(const UArray<I, E>& a) {
    return std::vector<unsigned char>(a.bytes(), a.bytes() + a.byteSize());
}

using IntArr = UArray<Int, Int>;
using PairList = std::vector<std::pair<Int, Int>>;

} // namespace

TEST(Immutable, ListArrayPairsOffsetsWithElementsUntilEitherEnds) {
    // Five slots but two elements: offsets 0 and 1 are written, and the other three read as zero
    // because unboxed storage starts out zeroed.
    IntArr shortList = listArray<IntArr>({0, 4}, {1, 2});
    EXPECT_EQ(elems(shortList), (std::vector<Int>{1, 2, 0, 0, 0}));
    IntArr longList = listArray<IntArr>({1, 2}, {7, 8, 9, 10});
    EXPECT_EQ(elems(longList), (std::vector<Int>{7, 8}));
    // An upper bound below the lower one is the empty range. The bounds are kept exactly as given,
    // not normalised.
    IntArr none = listArray<IntArr>({1, 0}, std::vector<Int>{});
    EXPECT_EQ(numElements(none), 0);
    EXPECT_EQ(bounds(none), (Bounds<Int>{1, 0}));
    EXPECT_EQ(none.byteSize(), 0);
    // Boxed: an offset no element reaches stays unwritten.
    auto boxed = listArray<Array<Int, std::string>>({0, 2}, {"a", "b"});
    EXPECT_EQ(boxed[1], "b");
    // Construction succeeds despite the gap; the error comes from reading offset 2.
    EXPECT_EQ(errorOf([&] { (void)boxed[2]; }), "MArray: undefined array element");
}

TEST(Immutable, ArrayLaterPairWinsAndBadIndicesFail) {
    // Pairs are written in list order, so index 1 takes 5 and then 6. Indices 0 and 2 have no pair
    // and stay zero.
    IntArr a = array<IntArr>({0, 2}, {{1, 5}, {1, 6}});
    EXPECT_EQ(elems(a), (std::vector<Int>{0, 6, 0}));
    auto b = array<Array<Int, std::string>>({0, 1}, {{0, "x"}, {0, "y"}, {1, "z"}});
    EXPECT_EQ(elems(b), (std::vector<std::string>{"y", "z"}));
    EXPECT_EQ(errorOf([] { array<IntArr>({0, 2}, {{3, 1}}); }), "Ix{Int}.index: Index (3) out of range ((0,2))");
    EXPECT_EQ(errorOf([] { array<Array<Int, Int>>({0, 2}, {{-1, 1}}); }),
              "Ix{Int}.index: Index (-1) out of range ((0,2))");
}

TEST(Immutable, GenArrayAppliesTheFunctionToEveryIndexInRangeOrder) {
    using P = std::pair<Int, Int>;
    std::vector<P> seen;
    // The value first * 10 + second spells out its own index, so the element list also proves the
    // storage order: the second component varies fastest, and (1,1) sits at offset 1 * 3 + 1 = 4.
    auto a = genArray<UArray<P, Int>>({{0, 0}, {1, 2}}, [&](const P& p) {
        seen.push_back(p);
        return p.first * 10 + p.second;
    });
    EXPECT_EQ(elems(a), (std::vector<Int>{0, 1, 2, 10, 11, 12}));
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(a[P(1, 1)], 11);
    // The range (3,2) is empty, so the function must not be called at all; a single call would
    // throw and fail the test.
    EXPECT_EQ(genArray<IntArr>({3, 2}, [](Int) -> Int { throw std::runtime_error("never"); }).count(), 0);
}

TEST(Immutable, IndexingWithAndWithoutFailure) {
    IntArr a = listArray<IntArr>({10, 12}, {1, 2, 3});
    EXPECT_EQ(index(a, 11), 2);
    EXPECT_EQ(a[12], 3);
    EXPECT_EQ(errorOf([&] { (void)a[13]; }), "Ix{Int}.index: Index (13) out of range ((10,12))");
    EXPECT_EQ(indexMaybe(a, 7), std::nullopt);
    EXPECT_EQ(indexMaybe(a, 10), std::optional<Int>(1));
    // A stored count below the bounds' size (as a decoder may build): the index class accepts
    // 12, the array holds only two elements; `!` fails, `!?` answers nothing.
    IntArr shortCount(10, 12, 2, a.storage());
    // Index 12 becomes offset 2, which passes the bounds but not the count of 2. The message
    // therefore quotes the offset, not the index.
    EXPECT_EQ(errorOf([&] { (void)shortCount[12]; }), "Error in array index; 2 not in range [0..2)");
    EXPECT_EQ(indexMaybe(shortCount, 12), std::nullopt);
    EXPECT_EQ(indexMaybe(shortCount, 11), std::optional<Int>(2));
}

TEST(Immutable, Listings) {
    IntArr a = listArray<IntArr>({-1, 1}, {4, 5, 6});
    EXPECT_EQ(indices(a), (std::vector<Int>{-1, 0, 1}));
    EXPECT_EQ(elems(a), (std::vector<Int>{4, 5, 6}));
    EXPECT_EQ(assocs(a), (PairList{{-1, 4}, {0, 5}, {1, 6}}));
    IntArr e = listArray<IntArr>({1, 0}, std::vector<Int>{});
    EXPECT_TRUE(elems(e).empty());
    EXPECT_TRUE(indices(e).empty());
    EXPECT_TRUE(assocs(e).empty());
}

TEST(Immutable, UpdateAndAccumLeaveTheSourceAlone) {
    IntArr a = listArray<IntArr>({0, 3}, {1, 2, 3, 4});
    IntArr b = update(a, {{1, 20}, {3, 40}, {1, 21}});
    EXPECT_EQ(elems(b), (std::vector<Int>{1, 21, 3, 40}));
    EXPECT_EQ(elems(a), (std::vector<Int>{1, 2, 3, 4}));
    // The elements would be equal either way, so the storage pointers are compared: even an update
    // without pairs must build its own storage.
    EXPECT_NE(a.storage().get(), update(a, PairList{}).storage().get());
    // The step is order-sensitive: at index 2, 3 becomes 3 * 10 + 5 = 35 and then 35 * 10 + 6 =
    // 356. Taking the pairs in reverse would give 365.
    IntArr c = accum([](Int old, Int v) { return old * 10 + v; }, a, PairList{{2, 5}, {2, 6}});
    EXPECT_EQ(elems(c), (std::vector<Int>{1, 2, 356, 4}));
    EXPECT_EQ(errorOf([&] { update(a, {{4, 0}}); }), "Ix{Int}.index: Index (4) out of range ((0,3))");
    auto s = listArray<Array<Int, std::string>>({0, 1}, {"a", "b"});
    auto t = accum([](const std::string& o, const std::string& v) { return o + v; }, s,
                   std::vector<std::pair<Int, std::string>>{{1, "y"}, {1, "z"}});
    EXPECT_EQ(elems(t), (std::vector<std::string>{"a", "byz"}));
    EXPECT_EQ(elems(s), (std::vector<std::string>{"a", "b"}));
}

TEST(Immutable, AccumArrayCombinesLeftToRight) {
    // Index 0 folds to 0 + 1 + 2 = 3, while index 1 has no pair and keeps the initial value.
    IntArr sum = accumArray<IntArr>(std::plus<>{}, 0, {0, 2}, PairList{{0, 1}, {0, 2}, {2, 5}});
    EXPECT_EQ(elems(sum), (std::vector<Int>{3, 0, 5}));
    // Subtraction pins down the argument order, accumulator first: (10 - 1) - 2 = 7. Swapped
    // arguments would give 2 - (1 - 10) = 11.
    IntArr diff = accumArray<IntArr>(std::minus<>{}, 10, {0, 0}, PairList{{0, 1}, {0, 2}});
    EXPECT_EQ(diff[0], 7);
    // The paired values may have another type than the elements: chars are appended here to string
    // accumulators.
    auto boxed = accumArray<Array<Int, std::string>>([](std::string o, char c) { return o + c; }, std::string("_"), {0, 1},
                                                     std::vector<std::pair<Int, char>>{{1, 'a'}, {0, 'b'}, {1, 'c'}});
    EXPECT_EQ(elems(boxed), (std::vector<std::string>{"_b", "_ac"}));
    EXPECT_EQ(errorOf([] { accumArray<IntArr>(std::plus<>{}, 0, {0, 2}, PairList{{5, 1}}); }),
              "Ix{Int}.index: Index (5) out of range ((0,2))");
}

TEST(Immutable, AmapAndIxmap) {
    IntArr a = listArray<IntArr>({1, 3}, {1, 2, 3});
    UArray<Int, double> h = amap([](Int x) { return x / 2.0; }, a);
    EXPECT_EQ(bounds(h), (Bounds<Int>{1, 3}));
    EXPECT_EQ(elems(h), (std::vector<double>{0.5, 1.0, 1.5}));
    // The function maps a new index to an old one, not the reverse: new 0, 1, 2 read old 3, 2, 1.
    auto rev = ixmap(Bounds<Int>{0, 2}, [](Int i) { return 3 - i; }, a);
    EXPECT_EQ(elems(rev), (std::vector<Int>{3, 2, 1}));
    // Transpose through pair indices.
    using P = std::pair<Int, Int>;
    auto m = listArray<UArray<P, Int>>({{0, 0}, {1, 2}}, {1, 2, 3, 4, 5, 6});
    // The new array has three rows of two. Its index (0,1) reads the old (1,0), which is at offset
    // 3 and holds 4.
    auto t = ixmap(Bounds<P>{{0, 0}, {2, 1}}, [](const P& p) { return P(p.second, p.first); }, m);
    EXPECT_EQ(elems(t), (std::vector<Int>{1, 4, 2, 5, 3, 6}));
    // New index 0 maps to 3, which is valid; new index 1 maps to 4, and the error quotes the
    // source's bounds (1,3), not the new ones.
    EXPECT_EQ(errorOf([&] { ixmap(Bounds<Int>{0, 1}, [](Int i) { return i + 3; }, a); }),
              "Ix{Int}.index: Index (4) out of range ((1,3))");
}

TEST(Immutable, FoldsVisitElementsInTheirOrder) {
    IntArr a = listArray<IntArr>({0, 2}, {1, 2, 3});
    using L = std::vector<Int>;
    // Inserting at the front shows the nesting: the right fold handles 3 first and 1 last, so the
    // order is kept, whereas the left fold below reverses it.
    EXPECT_EQ(foldrArray([](Int e, L acc) { acc.insert(acc.begin(), e); return acc; }, L{}, a), (L{1, 2, 3}));
    EXPECT_EQ(foldlArray([](L acc, Int e) { acc.insert(acc.begin(), e); return acc; }, L{}, a), (L{3, 2, 1}));
    EXPECT_EQ(foldlArray_([](Int z, Int e) { return z * 10 + e; }, Int{0}, a), 123);
    EXPECT_EQ(foldrArray_([](Int e, Int z) { return z * 10 + e; }, Int{0}, a), 321);
    L seen;
    // The step returns a plain Int here, with no monad around it; the recorded elements show that
    // this fold runs from the last to the first.
    foldrArrayM_([&](Int e, Int z) { seen.push_back(e); return z; }, Int{0}, a);
    EXPECT_EQ(seen, (L{3, 2, 1}));
    seen.clear();
    foldlArrayM_([&](Int z, Int e) { seen.push_back(e); return z; }, Int{0}, a);
    traverseArray_([&](Int e) { seen.push_back(e); }, a);
    forArray_(a, [&](Int e) { seen.push_back(-e); });
    EXPECT_EQ(seen, (L{1, 2, 3, 1, 2, 3, -1, -2, -3}));
    // With no elements the seed comes back unchanged.
    EXPECT_EQ(foldrArray(std::plus<>{}, Int{42}, listArray<IntArr>({1, 0}, L{})), 42);
}

// The effectful folds and traversals over the project's own monads and applicatives: the
// accumulator is bound through each step, in the order the fold fixes, and a monad that binds at
// once stops at the first step without a result.
TEST(Immutable, EffectfulFoldsOverAnyMonad) {
    IntArr a = listArray<IntArr>({0, 2}, {1, 2, 3});
    using L = std::vector<Int>;
    // Builds a step that appends a digit and gives nullopt once the number exceeds lim. The values
    // run 1, 12, 123, so a limit of 99 fails at the third element.
    auto upTo = [](Int lim) {
        return [lim](Int z, Int e) { return z * 10 + e <= lim ? std::optional<Int>(z * 10 + e) : std::nullopt; };
    };
    EXPECT_EQ(foldlArrayM_(upTo(999), Int{0}, a), std::optional<Int>(123));
    EXPECT_EQ(foldlArrayM_(upTo(99), Int{0}, a), std::nullopt);
    EXPECT_EQ(foldrArrayM_([](Int e, Int z) { return std::optional<Int>(z * 10 + e); }, Int{0}, a), std::optional<Int>(321));
    // Each step branches into two results: 0 gives {1, -1}, then 1 gives {3, -1} and -1 gives {1,
    // -3}, joined in that order.
    EXPECT_EQ(foldlArrayM_<ListF>([](Int z, Int e) { return L{z + e, z - e}; }, Int{0}, listArray<IntArr>({0, 1}, {1, 2})),
              (L{3, -1, 1, -3}));
    L seen;
    // The inner action captures e and z by value because it runs after the step has returned.
    // Nothing is recorded until io() is called, which shows that building the fold has no effects.
    IO<Int> io = foldrArrayM_<IOm>([&](Int e, Int z) { return IO<Int>([&seen, e, z] { seen.push_back(e); return z + e; }); }, Int{0}, a);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(io(), 6);
    EXPECT_EQ(seen, (L{3, 2, 1}));
    seen.clear();
    IO<Int> lio = foldlArrayM_<IOm>([&](Int z, Int e) { return IO<Int>([&seen, e, z] { seen.push_back(e); return z + e; }); }, Int{0}, a);
    EXPECT_EQ(lio(), 6);
    EXPECT_EQ(seen, (L{1, 2, 3}));
    seen.clear();
    // traverseArray_ and forArray_: from the first element; Nothing stops the making of actions.
    auto upTo2 = [&](Int e) { seen.push_back(e); return e <= 2 ? std::optional<Unit>(unit) : std::nullopt; };
    // The step records an element before judging it, so 3 appears in seen although it yields
    // nullopt; 2 and 4 are never reached.
    EXPECT_EQ(traverseArray_<MaybeM>(upTo2, listArray<IntArr>({0, 3}, {1, 3, 2, 4})), std::nullopt);
    EXPECT_EQ(seen, (L{1, 3}));
    EXPECT_EQ(forArray_(listArray<IntArr>({0, 1}, {2, 1}), upTo2), std::optional<Unit>(unit));
    seen.clear();
    IO<Unit> t = forArray_<IOm>(a, [&](Int e) { return IO<Unit>([&seen, e] { seen.push_back(e); return unit; }); });
    EXPECT_TRUE(seen.empty());
    t();
    EXPECT_EQ(seen, (L{1, 2, 3}));
    // Element e offers e alternatives, and the list applicative combines them all: 1 * 2 * 3 = 6
    // results.
    EXPECT_EQ(traverseArray_<ListF>([](Int e) { return std::vector<Unit>(static_cast<std::size_t>(e), unit); }, a).size(), 6u);
}

TEST(Immutable, FoldrArrayStopsWhereTheRestIsNotForced) {
    using L = std::vector<Int>;
    L big(1000);
    for (Int i = 0; i < 1000; ++i) big[std::size_t(i)] = i + 1;
    const auto check = [&](const auto& a) {
        Int calls = 0;
        // Taking the rest as Lazy<Int> is what allows an early stop. This step never forces it, so
        // a visit to any later element, which would throw, must not happen.
        auto firstOnly = [&calls](Int e, Lazy<Int>) {
            ++calls;
            if (e != 1) throw std::runtime_error("visited past the first element");
            return e;
        };
        EXPECT_EQ(foldrArray(firstOnly, Int{0}, a), 1);
        // The seed may also be passed already wrapped in a Lazy.
        EXPECT_EQ(foldrArray(firstOnly, Lazy<Int>::ready(0), a), 1);
        EXPECT_EQ(calls, 2);
        calls = 0;
        // Elements 1, 2 and 3 each add one and force the rest; 4 returns 0 without forcing it.
        // That makes 3 from four calls, and the seed -1 is never used.
        EXPECT_EQ(foldrArray([&](Int e, Lazy<Int> r) { return ++calls, e > 3 ? 0 : 1 + *r; }, Int{-1}, a), 3);
        EXPECT_EQ(calls, 4);
        // Forced throughout: the strict fold's value, seed last.
        EXPECT_EQ(foldrArray([](Int e, Lazy<Int> r) { return (*r * 7 + e) % 1000003; }, Int{5}, a),
                  foldrArray([](Int e, Int z) { return (z * 7 + e) % 1000003; }, Int{5}, a));
    };
    check(listArray<IntArr>({0, 999}, big));
    check(listArray<Array<Int, Int>>({0, 999}, big));
    EXPECT_EQ(foldrArray([](Int e, Lazy<Int> r) { return e + *r; }, Int{42}, listArray<IntArr>({1, 0}, L{})), 42);
}

// ---------------------------------------------------------------------------------------------
// Unboxed storage

TEST(Unboxed, UnsetElementsAreZeroOfEveryType) {
    Bounds<Int> b{0, 3};
    EXPECT_EQ(elems(array<UArray<Int, Int8>>(b, {})), (std::vector<Int8>(4, 0)));
    EXPECT_EQ(elems(array<UArray<Int, Word32>>(b, {})), (std::vector<Word32>(4, 0)));
    EXPECT_EQ(elems(array<UArray<Int, Char>>(b, {})), (std::vector<Char>(4, U'\0')));
    EXPECT_EQ(elems(array<UArray<Int, bool>>(b, {})), (std::vector<bool>(4, false)));
    EXPECT_EQ(elems(array<UArray<Int, void*>>(b, {})), (std::vector<void*>(4, nullptr)));
    EXPECT_EQ(elems(array<UArray<Int, StablePtr<int>>>(b, {})), (std::vector<StablePtr<int>>(4)));
    // Since -0.0 == 0.0 holds, equality could not tell the two zeros apart; the sign bit can.
    for (double d : elems(array<UArray<Int, double>>(b, {}))) EXPECT_FALSE(std::signbit(d));
    for (float f : elems(array<UArray<Int, float>>(b, {}))) EXPECT_EQ(f, 0.0f);
}

TEST(Unboxed, ElementBytesInNativeOrder) {
    auto c = array<UArray<Int, Char>>({0, 0}, {{0, U'A'}});
    // A Char takes four bytes, and the expected bytes have the lowest first, as on a little-endian
    // machine.
    EXPECT_EQ(storageOf(c), (std::vector<unsigned char>{0x41, 0, 0, 0}));
    auto s = array<UArray<Int, Int16>>({0, 1}, {{1, Int16(-2)}});
    EXPECT_EQ(storageOf(s), (std::vector<unsigned char>{0, 0, 0xFE, 0xFF}));
    auto w = listArray<UArray<Int, Word8>>({0, 0}, {Word8(0xFF)});
    // Views the storage of w through another element type: the same byte 0xFF reads as -1 here and
    // as 255 through w.
    auto i8 = UArray<Int, Int8>(0, 0, 1, w.storage());
    EXPECT_EQ(i8[0], -1);
    EXPECT_EQ(w[0], 255);
    auto d = listArray<UArray<Int, double>>({0, 0}, {-0.0});
    EXPECT_EQ(storageOf(d), (std::vector<unsigned char>{0, 0, 0, 0, 0, 0, 0, 0x80}));
}

TEST(Unboxed, BooleansPackedAsBitsAtWordBoundaries) {
    struct Case {
        Int count;
        Int bytes;
    };
    // The counts sit on both sides of the 64-bit word boundaries. Sizes round up to whole 8-byte
    // words, so 64 bits take 8 bytes and 65 take 16.
    for (Case c : {Case{0, 0}, Case{1, 8}, Case{63, 8}, Case{64, 8}, Case{65, 16}, Case{128, 16}, Case{129, 24}}) {
        auto a = array<UArray<Int, bool>>({0, c.count - 1}, {});
        EXPECT_EQ(a.byteSize(), c.bytes) << c.count;
        EXPECT_EQ(bOOL_SCALE(c.count), c.bytes);
    }
    // Offset 70 is 64 + 6, hence bit 6 of the second word.
    auto a = array<UArray<Int, bool>>({0, 99}, {{70, true}});
    std::vector<unsigned char> bytes = storageOf(a);
    // ASSERT ends the test on a wrong size, because the copies below read 16 bytes from this
    // vector.
    ASSERT_EQ(bytes.size(), 16u);
    Word w0, w1;
    std::memcpy(&w0, bytes.data(), 8);
    std::memcpy(&w1, bytes.data() + 8, 8);
    EXPECT_EQ(w0, 0u);
    EXPECT_EQ(w1, Word{1} << 6);
    EXPECT_TRUE(a[70]);
    EXPECT_FALSE(a[69]);
    EXPECT_FALSE(a[71]);

    // Offsets 63 and 64 are neighbours in different words: the top bit of the first and bit 0 of
    // the second. Offset 0 is set and then cleared by a later pair, so the first word keeps only
    // bit 63.
    auto edge = array<UArray<Int, bool>>({0, 127}, {{63, true}, {64, true}, {0, true}, {127, true}, {0, false}});
    std::memcpy(&w0, edge.bytes(), 8);
    std::memcpy(&w1, edge.bytes() + 8, 8);
    EXPECT_EQ(w0, Word{1} << 63);
    EXPECT_EQ(w1, (Word{1} << 63) | 1u);
    // Clearing bit 63 empties the first word and must not disturb offset 64 in the next one.
    auto cleared = update(edge, {{63, false}});
    std::memcpy(&w0, cleared.bytes(), 8);
    EXPECT_EQ(w0, 0u);
    EXPECT_TRUE(cleared[64]);
}

TEST(Unboxed, BoolAccumArrayFillsWholeWords) {
    // Ten elements need one word, and the initial true fills all 64 bits of it, including the 54
    // past the count.
    auto t = accumArray<UArray<Int, bool>>([](bool o, bool v) { return o && v; }, true, {0, 9}, std::vector<std::pair<Int, bool>>{});
    EXPECT_EQ(storageOf(t), std::vector<unsigned char>(8, 0xFF));
    // A copy by update keeps the bits past the count.
    EXPECT_EQ(storageOf(update(t, {{2, false}}))[1], 0xFF);
    // Clearing bit 2 takes the mask 0x04 out of 0xFF, leaving 0xFB.
    EXPECT_EQ(storageOf(update(t, {{2, false}}))[0], 0xFB);
    // The step is exclusive or: offset 65 is toggled twice and ends false, 66 once and ends true.
    // Both lie in the second word.
    auto x = accumArray<UArray<Int, bool>>([](bool o, bool v) { return o != v; }, false, {0, 69},
                                           std::vector<std::pair<Int, bool>>{{65, true}, {65, true}, {66, true}});
    EXPECT_FALSE(x[65]);
    EXPECT_TRUE(x[66]);
}

TEST(Unboxed, ByteSizeOverflowFailsBeforeAllocation) {
    // The count is 2^61, and four bytes each make 2^63, one more than the largest Int. The two
    // cases below reach the same product with scales 8 and 2.
    EXPECT_EQ(errorOf([] { array<UArray<Int, Word32>>({0, 2305843009213693951}, {}); }),
              "Data.Array.Base.safe_scale: Overflow; scale: 4, n: 2305843009213693952");
    EXPECT_EQ(errorOf([] { accumArray<UArray<Int, double>>(std::plus<>{}, 0.0, {1, 1152921504606846976}, PairList{}); }),
              "Data.Array.Base.safe_scale: Overflow; scale: 8, n: 1152921504606846976");
    EXPECT_EQ(errorOf([] { listArray<UArray<Int, Word16>>({1, 4611686018427387904}, std::vector<Word16>{}); }),
              "Data.Array.Base.safe_scale: Overflow; scale: 2, n: 4611686018427387904");
    // The largest counts pass the size test.
    EXPECT_EQ(safe_scale(2, 4611686018427387903), 9223372036854775806);
    EXPECT_EQ(safe_scale(4, 2305843009213693951), 9223372036854775804);
    EXPECT_EQ(wORD_SCALE(1152921504606846975), 9223372036854775800);
    EXPECT_EQ(fLOAT_SCALE(3), 12);
    EXPECT_EQ(dOUBLE_SCALE(3), 24);
    // The largest count rounds up to 2^57 words, or 2^60 bytes, although n + 63 itself would not
    // fit in an Int.
    EXPECT_EQ(bOOL_SCALE(INT64_MAX), Int{1} << 60);
    // 130 is 2 * 64 + 2, so the word index is 2 and the mask is 1 << 2 = 4.
    EXPECT_EQ(bOOL_INDEX(130), 2);
    EXPECT_EQ(bOOL_BIT(130), Word{4});
    EXPECT_EQ(bOOL_NOT_BIT(130), ~Word{4});
}

TEST(Unboxed, ConstructionOperationsThroughTheMutableInstance) {
    // A source pushes (offset, value) pairs into the sink it is given. It holds no state, so the
    // same one can feed all four operations; writing offset 1 twice shows how each treats
    // duplicates.
    auto src = [](auto&& sink) {
        sink(Int{1}, Int{4});
        sink(Int{1}, Int{5});
    };
    // The last argument fills the slots that the source does not reach; at offset 1 the later 5
    // replaces 4.
    EXPECT_EQ(elems(unsafeArrayUArray<Int, Int>({0, 2}, src, Int{9})), (std::vector<Int>{9, 5, 9}));
    // Offset 1 folds to (10 - 4) - 5 = 1. Replacing in this result then leaves 5, and accumulating
    // with plus gives 1 + 4 + 5 = 10.
    auto acc = unsafeAccumArrayUArray<Int, Int>(std::minus<>{}, Int{10}, {0, 1}, src);
    EXPECT_EQ(elems(acc), (std::vector<Int>{10, 1}));
    EXPECT_EQ(elems(unsafeReplaceUArray(acc, src)), (std::vector<Int>{10, 5}));
    EXPECT_EQ(elems(unsafeAccumUArray(std::plus<>{}, acc, src)), (std::vector<Int>{10, 10}));
    // Neither the replacement nor the accumulation above may write into acc itself.
    EXPECT_EQ(elems(acc), (std::vector<Int>{10, 1}));
}

}  // namespace immutable_test_cpp
