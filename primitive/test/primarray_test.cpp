// Primitive arrays: representation, traversals and instances.
#include "Data/Primitive/PrimArray.hpp"
#include "qz/IsList.hpp"
#include "qz/Monoid.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Semigroup.hpp"
#include "qz/List.hpp"
#include "qz/Functor.hpp"
#include "qz/Monad.hpp"
#include "qz/Utf8.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace primarray_test_cpp {

using namespace qz;
using namespace qz::Data::Primitive::PrimArray;
namespace BA = qz::Data::Primitive::ByteArray;

namespace {
using qz_test::errorOf;
// An element whose comparisons are watched: equality fails loudly on the value 99.
struct Watched {
    Int32 v;
    friend bool operator==(Watched a, Watched b) {
        // Either side holding 99 throws, even against another 99, so a test that gets a plain true
        // or false back has shown that the pair holding 99 was not compared.
        if (a.v == 99 || b.v == 99) throw std::runtime_error("compared 99");
        return a.v == b.v;
    }
};
} // namespace

} // namespace primarray_test_cpp

// An explicit specialisation has to stand in a namespace that encloses the primary template, so
// the test namespace is closed above and reopened below. It also has to come before the first use
// of PrimArray<Watched>, which would otherwise instantiate the primary template.
template <>
struct qz::Data::Primitive::Types::PrimInstance<primarray_test_cpp::Watched>
    : PrimViaWrapper<primarray_test_cpp::Watched, Int32> {};

namespace primarray_test_cpp {

TEST(PrimArray, SizesComeFromTheByteSize) {
    // Ten bytes divide evenly by neither element size, so the element counts round down: 10 / 4
    // gives 2 Word32 and 10 / 8 gives 1 Double, with the spare bytes ignored.
    auto b = BA::unsafeFreezeByteArray(BA::newByteArray(10));
    EXPECT_EQ(sizeofPrimArray(byteArrayToPrimArray<Word32>(b)), 2);
    EXPECT_EQ(sizeofPrimArray(byteArrayToPrimArray<Double>(b)), 1);
    // Comparing object() rather than contents shows that both conversions hand on the same byte
    // array instead of copying it.
    EXPECT_EQ(primArrayToByteArray(byteArrayToPrimArray<Word8>(b)).object(), b.object());
    auto m = newPrimArray<Int>(3);
    EXPECT_EQ(getSizeofMutablePrimArray(m), 3);
    // The shrink works in place: the same handle m reports 1 afterwards, through both size
    // queries.
    shrinkMutablePrimArray(m, 1);
    EXPECT_EQ(getSizeofMutablePrimArray(m), 1);
    EXPECT_EQ(sizeofMutablePrimArray(m), 1);
    EXPECT_THROW(newPrimArray<Int>(-1), std::bad_alloc);
    // The count itself is a valid Int, but at 8 bytes an element the byte size is about twice the
    // largest Int. The size computation has to notice that instead of wrapping to a small or
    // negative allocation.
    EXPECT_THROW(newPrimArray<Int>(std::numeric_limits<Int>::max() / 4), std::bad_alloc);
}

TEST(PrimArray, CopiesWithinOneArrayMove) {
    auto m = thawPrimArray(primArrayFromList<Int>({1, 2, 3, 4}), 0, 4);
    // Source elements 0 to 2 and target slots 1 to 3 overlap. Copying upward one at a time would
    // spread the first value and give 1, 1, 1, 1; the expected 1, 1, 2, 3 needs a copy that
    // behaves as if the source were read in full first.
    copyMutablePrimArray(m, 1, m, 0, 3);
    EXPECT_EQ(primArrayToList(unsafeFreezePrimArray(m)), (std::vector<Int>{1, 1, 2, 3}));
    auto d = newPrimArray<Int>(2);
    setPrimArray<Int>(d, 0, 2, 0);
    // The target and its offset come before the source and its offset: elements 1 and 2 of the
    // list, 8 and 9, land in slots 0 and 1 of d.
    copyPrimArray(d, 0, primArrayFromList<Int>({7, 8, 9}), 1, 2);
    EXPECT_EQ(readPrimArray(d, 0), 8);
    copyMutablePrimArray(d, 0, m, 0, -1); // nothing
    setPrimArray<Int>(d, 0, -2, 5);        // nothing
    EXPECT_EQ(readPrimArray(d, 1), 9);
    Int out[2] = {0, 0};
    // By now m holds 1, 1, 2, 3, so two elements from index 2 make out equal to 2, 3. The copy
    // back below takes just out[0] into slot 1 of d, which turns its 9 into 2.
    copyMutablePrimArrayToPtr(out, m, 2, 2);
    EXPECT_EQ(out[1], 3);
    copyPtrToMutablePrimArray(d, 1, out, 1);
    EXPECT_EQ(readPrimArray(d, 1), 2);
}

TEST(PrimArray, FromListNChecksTheLength) {
    const std::string greater = "Data.Primitive.PrimArray.fromListN: list length greater than specified size";
    const std::string less = "Data.Primitive.PrimArray.fromListN: list length less than specified size";
    EXPECT_EQ(errorOf([] { primArrayFromListN<Int>(2, std::vector<Int>{1}); }), less);
    EXPECT_EQ(errorOf([] { primArrayFromListN<Int>(2, std::vector<Int>{1, 2, 3}); }), greater);
    EXPECT_EQ(errorOf([] { primArrayFromListN<Int>(2, qz::repeat<Int>(4)); }), greater);
    // A count of 0 gives the shared empty array without looking at the list, however long.
    EXPECT_EQ(errorOf([] { primArrayFromListN<Int>(0, std::vector<Int>{1}); }), "no error");
    EXPECT_EQ(primArrayFromListN<Int>(0, std::vector<Int>{1, 2}).byteArray().object(), emptyPrimArray<Int>().byteArray().object());
    EXPECT_EQ(primArrayFromListN<Int>(0, qz::repeat<Int>(4)).byteArray().object(), emptyPrimArray<Int>().byteArray().object());
    // A negative count does not take the path of count 0, which would give no error here. It is
    // reported as a list that is too short, although an empty list has more elements than -2.
    EXPECT_EQ(errorOf([] { fromListN<Int>(-2, std::vector<Int>{}); }), less);
    auto five = primArrayFromList<Int>(std::vector<Int>{5, 4, 3, 2, 1});
    EXPECT_EQ(primArrayToList(five), (std::vector<Int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(toList(fromList<Double>(qz::List<Double>::fromVector({1.5}))), (std::vector<Double>{1.5}));
}

TEST(PrimArray, EmptyResultsAndIdentity) {
    bool ran = false;
    // With size 0 there is nothing to fill, so the callback must not run and the result must be
    // the shared empty object, not a fresh array of no elements.
    EXPECT_EQ(createPrimArray<Int>(0, [&](const auto&) { ran = true; }).byteArray().object(),
              emptyPrimArray<Int>().byteArray().object());
    EXPECT_FALSE(ran);
    auto a = primArrayFromList<Int>({1, 2, 3});
    // An empty slice also gives back the shared empty object, whatever its offset; here the offset
    // is 2 and the source is not empty.
    EXPECT_EQ(clonePrimArray(a, 2, 0).byteArray().object(), emptyPrimArray<Int>().byteArray().object());
    EXPECT_EQ(primArrayToList(clonePrimArray(a, 1, 2)), (std::vector<Int>{2, 3}));
    // Both thaws hold 1, 2, 3 but are separate copies. Equality of mutable arrays is identity, so
    // equal contents do not make m1 and m2 equal.
    auto m1 = thawPrimArray(a, 0, 3), m2 = thawPrimArray(a, 0, 3);
    EXPECT_TRUE(sameMutablePrimArray(m1, m1));
    EXPECT_FALSE(sameMutablePrimArray(m1, m2));
    EXPECT_FALSE(m1 == m2);

    // Both freezes have to happen before the write below. The first copies the elements and keeps
    // the 1; the second shares storage with m1, so the later 100 shows through an array whose type
    // is immutable. After an unsafe freeze the mutable handle should no longer be written unless
    // that effect is wanted.
    auto frozen = freezePrimArray(m1, 0, 3);
    auto shared = unsafeFreezePrimArray(m1);
    writePrimArray<Int>(m1, 0, 100);
    EXPECT_EQ(indexPrimArray(frozen, 0), 1);
    EXPECT_EQ(indexPrimArray(shared, 0), 100);
}

TEST(PrimArray, PinnedAndAlignedAllocation) {
    auto p = newPinnedPrimArray<Word16>(3);
    // An element here is 16 bytes, made of two doubles. The address test below asks for a multiple
    // of 8, the alignment a double needs, and not for a multiple of the whole element size.
    auto q = newAlignedPinnedPrimArray<std::complex<double>>(2);
    EXPECT_TRUE(isMutablePrimArrayPinned(p));
    EXPECT_TRUE(isMutablePrimArrayPinned(q));
    EXPECT_FALSE(isPrimArrayPinned(primArrayFromList<Int>({1})));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(mutablePrimArrayContents(q)) % 8, 0u);
    writePrimArray<Word16>(p, 1, 9);
    EXPECT_EQ(withMutablePrimArrayContents(p, [](Word16* ptr) { return ptr[1]; }), 9);
    // The unsafe freeze keeps the storage, so the 9 written through the mutable handle is read
    // through the frozen array's raw pointer. The pointer addresses elements, so index 1 is the
    // second Word16.
    EXPECT_EQ(primArrayContents(unsafeFreezePrimArray(p))[1], 9);
}

TEST(PrimArray, FilterMatchesAPlainLoopAtEveryLengthAndPattern) {
    // Lengths around the four-element rounds, predicates keeping none, all, runs and
    // scattered elements; Word8 elements so that a slot written out of place shows.
    struct Keep {
        const char* name;
        // The type-erased function lets lambdas of different types sit in one table.
        std::function<bool(Word8)> f;
    };
    // Elements are index + 1, so x % 4 == 0 keeps indices 3, 7, 11 and x % 4 == 3 keeps indices 2,
    // 6, 10. The scattered rule keeps values that leave 0, 1 or 4 when divided by 7, such as 1, 4,
    // 7, 8 and 11. The last rule drops the first eight elements, two whole rounds of four, before
    // it keeps anything.
    const Keep keeps[] = {{"none", [](Word8) { return false; }},
                          {"all", [](Word8) { return true; }},
                          {"first of four", [](Word8 x) { return x % 4 == 0; }},
                          {"last of four", [](Word8 x) { return x % 4 == 3; }},
                          {"scattered", [](Word8 x) { return (x * 37u) % 7 < 3; }},
                          {"from 9 on", [](Word8 x) { return x >= 9; }}};
    // Lengths 0 to 19 cover the empty array, lengths below one round, and each remainder from 0 to
    // 3 after one to four full rounds; 19 is four rounds and 3 left over.
    for (Int n = 0; n <= 19; ++n) {
        auto a = generatePrimArray(n, [](Int i) { return static_cast<Word8>(i + 1); });
        for (const Keep& k : keeps) {
            // Both vectors are declared inside the inner loop so that each predicate starts with
            // an empty record; a shared one would pile up visits and no longer equal the array.
            std::vector<Word8> expect, seen;
            for (Int i = 0; i < n; ++i)
                if (k.f(static_cast<Word8>(i + 1))) expect.push_back(static_cast<Word8>(i + 1));
            auto r = filterPrimArray([&](Word8 x) { seen.push_back(x); return k.f(x); }, a);
            EXPECT_EQ(primArrayToList(r), expect) << k.name << " n " << n;
            EXPECT_EQ(sizeofPrimArray(r), static_cast<Int>(expect.size()));
            EXPECT_EQ(seen, primArrayToList(a)) << "the predicate sees each element once, in order";
        }
    }
}

TEST(PrimArray, FiltersKeepOrderAndShrink) {
    auto a = primArrayFromList<Int>({1, 2, 3, 4, 5});
    auto two = filterPrimArray([](Int x) { return x == 2 || x == 5; }, a);
    EXPECT_EQ(sizeofPrimArray(two), 2);
    EXPECT_EQ(primArrayToList(two), (std::vector<Int>{2, 5}));
    EXPECT_EQ(sizeofPrimArray(filterPrimArray([](Int) { return false; }, a)), 0);
    // Equality here is by element, so this holds whether the filter copies or returns its
    // argument; it makes no demand on identity.
    EXPECT_TRUE(filterPrimArray([](Int) { return true; }, a) == a);

    // The result type is wider than the source type, 8 bytes against 4, so room has to be counted
    // in result elements. The value 2 is dropped and 1 and 3 become 0.5 and 1.5.
    auto w = mapMaybePrimArray([](Word32 x) { return x == 2 ? std::nullopt : std::optional<Double>(x * 0.5); },
                               primArrayFromList<Word32>({1, 2, 3}));
    // The byte size is checked as well as the elements: two kept Doubles take 16 bytes, so the
    // slot of the dropped element, which would make it 24, must be gone.
    EXPECT_EQ(w.byteArray().size(), 16);
    EXPECT_EQ(primArrayToList(w), (std::vector<Double>{0.5, 1.5}));

    std::vector<Int> seen;
    // This form takes a predicate with side effects, so the order and number of its calls are part
    // of the contract and are recorded in seen.
    auto p = filterPrimArrayP([&](Int x) { seen.push_back(x); return x % 2 == 0; }, a);
    EXPECT_EQ(seen, (std::vector<Int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(primArrayToList(p), (std::vector<Int>{2, 4}));
    auto q = mapMaybePrimArrayP([](Int x) { return x > 3 ? std::optional<Int>(-x) : std::nullopt; }, a);
    EXPECT_EQ(primArrayToList(q), (std::vector<Int>{-4, -5}));
}

TEST(PrimArray, MapsAndGeneration) {
    auto a = primArrayFromList<Int>({1, 2, 3});
    int calls = 0;
    // Mapping an empty array neither calls the function nor allocates; the next two checks look at
    // the call count and at the identity of the result.
    auto e = mapPrimArray([&](Int x) { ++calls; return x; }, emptyPrimArray<Int>());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(e.byteArray().object(), emptyPrimArray<Int>().byteArray().object());
    // The narrowing wraps modulo 256: 3 * 100 is 300, and 300 - 256 leaves 44.
    EXPECT_EQ(primArrayToList(mapPrimArray([](Int x) { return static_cast<Word8>(x * 100); }, a)),
              (std::vector<Word8>{100, 200, 44}));
    // The index is the first argument and counts from 0: 0 * 10 + 1, 1 * 10 + 2 and 2 * 10 + 3
    // give 1, 12 and 23.
    EXPECT_EQ(primArrayToList(imapPrimArray([](Int i, Int x) { return i * 10 + x; }, a)), (std::vector<Int>{1, 12, 23}));
    EXPECT_EQ(primArrayToList(generatePrimArray(4, [](Int i) { return static_cast<Int32>(i * i); })),
              (std::vector<Int32>{0, 1, 4, 9}));
    EXPECT_EQ(primArrayToList(replicatePrimArray<Char>(3, U'q')), (std::vector<Char>{U'q', U'q', U'q'}));
    EXPECT_EQ(replicatePrimArray<Char>(0, U'q').byteArray().object(), emptyPrimArray<Char>().byteArray().object());

    std::vector<Int> log;
    auto g = generatePrimArrayP(3, [&](Int i) { log.push_back(i); return i + 1; });
    EXPECT_EQ(log, (std::vector<Int>{0, 1, 2}));
    EXPECT_EQ(primArrayToList(g), (std::vector<Int>{1, 2, 3}));
    // The log still holds the three entries of the previous run, so a size that stays at 3 shows
    // that the function was not called for length 0.
    auto g0 = generatePrimArrayP(0, [&](Int i) { log.push_back(i); return i; });
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(sizeofPrimArray(g0), 0);
    // Unlike replicatePrimArray above, this form makes its own empty array for length 0, so
    // callers may test the size but cannot recognise the result by comparing it with the shared
    // empty object.
    EXPECT_NE(g0.byteArray().object(), emptyPrimArray<Int>().byteArray().object());
    Int next = 0;
    // The counter tells a repeated action from a repeated value: running the action once and
    // copying its result would give 0, 0, 0.
    EXPECT_EQ(primArrayToList(replicatePrimArrayP(3, [&] { return next++; })), (std::vector<Int>{0, 1, 2}));
    EXPECT_EQ(primArrayToList(traversePrimArrayP([](Int x) { return x * 2; }, a)), (std::vector<Int>{2, 4, 6}));
    EXPECT_EQ(primArrayToList(itraversePrimArrayP([](Int i, Int x) { return i - x; }, a)), (std::vector<Int>{-1, -1, -1}));
}

TEST(PrimArray, FoldOrders) {
    auto a = primArrayFromList<Int>({1, 2, 3});
    std::vector<Int> order;
    // A sum is the same in either direction, so the visits are recorded too. The right fold's step
    // takes the element first and the accumulator second; the left fold below takes them the other
    // way round.
    foldrPrimArray_([&](Int x, Int acc) { order.push_back(x); return acc + x; }, Int{0}, a);
    EXPECT_EQ(order, (std::vector<Int>{3, 2, 1}));
    order.clear();
    foldlPrimArray_([&](Int acc, Int x) { order.push_back(x); return acc + x; }, Int{0}, a);
    EXPECT_EQ(order, (std::vector<Int>{1, 2, 3}));
    // The seed marks the end at which the fold starts: the right fold leaves the dot after the
    // digits, the left fold leaves it before them.
    EXPECT_EQ(foldrPrimArray([](Int x, std::string s) { return std::to_string(x) + s; }, std::string("."), a), "123.");
    EXPECT_EQ(foldlPrimArray([](std::string s, Int x) { return s + std::to_string(x); }, std::string("."), a), ".123");
    // The step returns a plain Int, not a value in a monad, and the digits build up as 1, then 12,
    // then 123.
    EXPECT_EQ(foldlPrimArrayM_([](Int acc, Int x) { return acc * 10 + x; }, Int{0}, a), 123);
    EXPECT_EQ(foldlPrimArray_([](Int acc, Int) { return acc; }, Int{7}, emptyPrimArray<Int>()), 7);
}

TEST(PrimArray, RightFoldStopsWhereTheRestIsNotForced) {
    std::vector<Int> big(1000);
    for (Int i = 0; i < 1000; ++i) big[std::size_t(i)] = i + 1;
    const auto a = primArrayFromList<Int>(big);
    Int calls = 0;
    // The Lazy parameter is what gives the fold leave to stop: the step never forces it, so the 2
    // in the second slot must not be visited, and the throw shows at once if it is. The counter
    // runs across both calls below, one with a plain seed and one with a lazy seed, hence 2.
    auto firstOnly = [&calls](Int x, Lazy<Int>) {
        ++calls;
        if (x != 1) throw std::runtime_error("visited past the first element");
        return x;
    };
    EXPECT_EQ(foldrPrimArray(firstOnly, Int{0}, a), 1);
    EXPECT_EQ(foldrPrimArray(firstOnly, Lazy<Int>::ready(0), a), 1);
    EXPECT_EQ(calls, 2);
    // Up to the first element above 3: four steps, the rest never reached.
    calls = 0;
    // The elements 1, 2 and 3 each add 1 and force the rest, and 4 answers 0, so the result is 1 +
    // (1 + (1 + 0)) = 3. The seed of -1 would change the sum if the walk ran to the end.
    EXPECT_EQ(foldrPrimArray([&](Int x, Lazy<Int> r) { return ++calls, x > 3 ? 0 : 1 + *r; }, Int{-1}, a), 3);
    EXPECT_EQ(calls, 4);
    // Forced throughout, the strict form's result; the empty array gives the seed.
    const auto small = primArrayFromList<Int>({1, 2, 3, 4});
    // Subtraction shows the grouping: 4 - 10 is -6, 3 - (-6) is 9, 2 - 9 is -7 and 1 - (-7) is 8.
    // A left fold would give a different number.
    EXPECT_EQ(foldrPrimArray([](Int x, Lazy<Int> r) { return x - *r; }, Int{10}, small), 8);
    EXPECT_EQ(foldrPrimArray_([](Int x, Int r) { return x - r; }, Int{10}, small), 8);
    EXPECT_EQ(foldrPrimArray([](Int x, Lazy<Int> r) { return x + *r; }, Int{5}, emptyPrimArray<Int>()), 5);
    // A rest forced after the call still reads the array's elements.
    std::optional<Lazy<Int>> kept;
    // Forcing a rest calls this same lambda for the later elements, so the guard keeps the first
    // rest from being replaced. Element 1 does not force its rest, which is why the fold itself
    // returns only 10.
    auto keepFirstRest = [&](Int x, Lazy<Int> r) {
        if (!kept) kept = r;
        return x * 10 + (x == 1 ? 0 : *r);
    };
    // The array is a temporary that is gone once this statement ends, so the kept rest has to hold
    // on to the storage by itself when it is forced below.
    EXPECT_EQ(foldrPrimArray(keepFirstRest, Int{0}, primArrayFromList<Int>({1, 2, 3})), 10);
    ASSERT_TRUE(kept);
    EXPECT_EQ(**kept, 50); // 2 * 10 + (3 * 10 + 0)
}

TEST(PrimArray, RightFoldForcedToTheEndOfAMillionElements) {
    // Every step forces the rest before it adds: a million nested steps.
    constexpr Int n = qz_test::deepSize(1000000, 100000);
    std::vector<Int> xs(static_cast<std::size_t>(n));
    for (Int i = 0; i < n; ++i) xs[static_cast<std::size_t>(i)] = i;
    const auto a = primArrayFromList<Int>(xs);
    // One native call frame or more for each element could exhaust the stack at this depth. The
    // sum of 0 to n - 1 is n * (n - 1) / 2, and the lazy seed adds 7; for a million elements that
    // is 499999500007.
    EXPECT_EQ(foldrPrimArray([](Int x, Lazy<Int> r) { return x + *r; }, Lazy<Int>::ready(7), a), n * (n - 1) / 2 + 7);
}

TEST(PrimArray, ApplicativeForms) {
    auto a = primArrayFromList<Int>({1, 2, 3});
    // In the list applicative each element offers two choices, so there are 2 * 2 * 2 = 8 arrays,
    // with the last element varying fastest. Index 5 is binary 101: second choice, first choice,
    // second choice, which gives -1, 2, -3.
    auto all = traversePrimArray<qz::ListF>([](Int x) { return std::vector<Int>{x, -x}; }, a);
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(primArrayToList(all[0]), (std::vector<Int>{1, 2, 3}));
    EXPECT_EQ(primArrayToList(all[5]), (std::vector<Int>{-1, 2, -3}));
    // Each combination needs its own storage; filling one buffer for several branches would let a
    // later branch overwrite an earlier result.
    EXPECT_NE(all[0].byteArray().object(), all[1].byteArray().object());

    auto it = itraversePrimArray<qz::ListF>([](Int i, Int x) { return std::vector<Int>{i * x}; }, a);
    EXPECT_EQ(primArrayToList(it.at(0)), (std::vector<Int>{0, 2, 6}));
    int calls = 0;
    // Length 0 means one way to build nothing, not no ways: the list holds a single array, the
    // shared empty one, and the function is not called.
    auto g0 = generatePrimArrayA<qz::ListF>(0, [&](Int i) { ++calls; return std::vector<Int>{i}; });
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(g0.size(), 1u);
    EXPECT_EQ(g0[0].byteArray().object(), emptyPrimArray<Int>().byteArray().object());
    // One combination of many elements, built in time linear in their number.
    const Int bigN = qz_test::deepSize(200000, 20000);
    // Copying a growing prefix at each step would cost about half of bigN squared element copies,
    // which is 20 thousand million at a length of 200000.
    auto big = generatePrimArrayA<qz::ListF>(bigN, [](Int i) { return std::vector<Int>{i}; });
    ASSERT_EQ(big.size(), 1u);
    EXPECT_EQ(sizeofPrimArray(big[0]), bigN);
    EXPECT_EQ(indexPrimArray(big[0], bigN - 1), bigN - 1);
    auto r = replicatePrimArrayA<qz::ListF>(2, std::vector<Word8>{1, 2});
    ASSERT_EQ(r.size(), 4u);
    // The four results run 1 1, 1 2, 2 1, 2 2, so index 2 is the first one whose leading element
    // takes the second choice.
    EXPECT_EQ(primArrayToList(r[2]), (std::vector<Word8>{2, 1}));

    std::vector<Int> log;
    // Building the traversal must run no effect, which is why the log is checked while u exists
    // but has not been called. Only u() runs the three actions, in index order.
    auto u = traversePrimArray_<IOm>([&](Int x) { return IO<Int>([&log, x] { log.push_back(x); return x; }); }, a);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(u(), unit);
    EXPECT_EQ(log, (std::vector<Int>{1, 2, 3}));
    EXPECT_EQ(traversePrimArray_<qz::ListF>([](Int) { return std::vector<int>{1}; }, emptyPrimArray<Int>()).size(), 1u);

    // For 1 and 3 both choices are true, yet they still count as separate branches, so there are 8
    // results with repeats among them. The first result takes the first choice throughout and
    // loses the 2; the last keeps everything.
    auto fa = filterPrimArrayA<qz::ListF>([](Int x) { return std::vector<bool>{x != 2, true}; }, a);
    ASSERT_EQ(fa.size(), 8u);
    EXPECT_EQ(primArrayToList(fa[0]), (std::vector<Int>{1, 3}));
    EXPECT_EQ(primArrayToList(fa[7]), (std::vector<Int>{1, 2, 3}));
    auto ma = mapMaybePrimArrayA<IOm>(
        [](Int x) { return IO<std::optional<Double>>([x] { return x == 1 ? std::nullopt : std::optional<Double>(x); }); }, a);
    EXPECT_EQ(primArrayToList(ma()), (std::vector<Double>{2.0, 3.0}));
}

// The applicative and monadic forms take the project's own tags through their class tables,
// and run (and make) their effects in index order.
TEST(PrimArray, TraversalsInTheProjectsApplicatives) {
    const auto a = primArrayFromList<Int>({1, 2, 3});
    auto halfOf = [](Int x) { return x % 2 == 0 ? std::optional<Int>(x / 2) : std::nullopt; };
    auto some = [](Int x) { return std::optional<Int>(x * 10); };
    // Both tags yield the same optional type, which is what lets the two results share one braced
    // list and one set of checks.
    for (auto got : {traversePrimArray<qz::MaybeF>(some, a), traversePrimArray<qz::MaybeM>(some, a)}) {
        ASSERT_TRUE(got);
        EXPECT_EQ(primArrayToList(*got), (std::vector<Int>{10, 20, 30}));
    }
    // The first element, 1, is odd and has no half, so the whole result is empty; no partial array
    // comes back.
    EXPECT_FALSE(traversePrimArray<qz::MaybeF>(halfOf, a));
    EXPECT_EQ(primArrayToList(*generatePrimArrayA<qz::MaybeM>(3, [](Int i) { return std::optional<Int>(i * i); })),
              (std::vector<Int>{0, 1, 4}));
    auto kept = filterPrimArrayA<qz::MaybeF>([](Int x) { return std::optional<bool>(x != 2); }, a);
    EXPECT_EQ(primArrayToList(*kept), (std::vector<Int>{1, 3}));
    auto lists = itraversePrimArray<qz::ListF>([](Int i, Int x) { return std::vector<Int>{i, x}; }, primArrayFromList<Int>({7, 8}));
    ASSERT_EQ(lists.size(), 4u);
    EXPECT_EQ(primArrayToList(lists[1]), (std::vector<Int>{0, 8})); // element 0 chose its index, element 1 its value

    // traversePrimArray_ makes its effects from index 0 up, in every applicative; in one that
    // binds at once, an element without a result ends it (the rest is never looked at).
    std::vector<Int> order;
    auto logged = [&order](Int x) {
        order.push_back(x);
        return std::vector<Int>{x};
    };
    EXPECT_EQ(traversePrimArray_<qz::ListF>(logged, a), (std::vector<Unit>{unit}));
    EXPECT_EQ(order, (std::vector<Int>{1, 2, 3}));
    order.clear();
    // The index is folded into the logged number to show that it matches its element: 0 + 1, 100 +
    // 2 and 200 + 3.
    EXPECT_EQ(itraversePrimArray_<qz::ListF>([&](Int i, Int x) { return logged(i * 100 + x); }, a), (std::vector<Unit>{unit}));
    EXPECT_EQ(order, (std::vector<Int>{1, 102, 203}));
    order.clear();
    // The visit is logged before anything is decided, and 3 throws. A traversal that made all its
    // effects first and combined them later would therefore raise instead of returning an empty
    // optional.
    auto stopAt2 = [&order](Int x) {
        order.push_back(x);
        if (x == 3) throw std::runtime_error("reached past the end of the effects");
        return x == 2 ? std::nullopt : std::optional<Int>(x);
    };
    EXPECT_EQ(traversePrimArray_<qz::MaybeF>(stopAt2, a), std::nullopt);
    EXPECT_EQ(order, (std::vector<Int>{1, 2}));
    EXPECT_EQ(traversePrimArray_<qz::MaybeM>(some, a), std::optional<Unit>(unit));
    EXPECT_EQ(traversePrimArray_<qz::MaybeF>(stopAt2, emptyPrimArray<Int>()), std::optional<Unit>(unit));

    // The monadic left fold in the monad of the step's results.
    auto step = [](Int acc, Int x) { return x == 0 ? std::nullopt : std::optional<Int>(acc * 10 + x); };
    EXPECT_EQ(foldlPrimArrayM_(step, Int{0}, a), std::optional<Int>(123));
    order.clear();
    auto failing = [&order](Int acc, Int x) {
        order.push_back(x);
        return x == 2 ? std::nullopt : std::optional<Int>(acc + x);
    };
    EXPECT_EQ(foldlPrimArrayM_(failing, Int{0}, a), std::nullopt);
    EXPECT_EQ(order, (std::vector<Int>{1, 2})); // nothing after the step without a result
    using E = Either<std::string, Int>;
    // Both branches are converted to E because the two sides of a conditional need a common type.
    // The running sum reaches 3 after two elements, then the element 3 fails, and its text is the
    // fold's result.
    auto checked = [](Int acc, Int x) { return x > 2 ? E(Left<std::string>{"too big: " + std::to_string(x)}) : E(Right<Int>{acc + x}); };
    EXPECT_EQ(foldlPrimArrayM_(checked, Int{0}, a).left(), "too big: 3");
    std::vector<Int> seen;
    // The tag is named explicitly and the result is an action, so seen stays empty until act()
    // runs. The value is 0 - 1 - 2 - 3 = -6.
    IO<Int> act = foldlPrimArrayM_<IOm>([&seen](Int acc, Int x) { return IO<Int>([&seen, acc, x] { seen.push_back(x); return acc - x; }); }, Int{0}, a);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(act(), -6);
    EXPECT_EQ(seen, (std::vector<Int>{1, 2, 3}));
    // Each step branches in two: 0 becomes 1 and -1, then 1 becomes 3 and -1, and -1 becomes 1 and
    // -3. All results of the first branch come before those of the second.
    auto sums = foldlPrimArrayM_<qz::ListF>([](Int acc, Int x) { return std::vector<Int>{acc + x, acc - x}; }, Int{0}, primArrayFromList<Int>({1, 2}));
    EXPECT_EQ(sums, (std::vector<Int>{3, -1, 1, -3}));
}

TEST(PrimArray, TypeRepresentations) {
    namespace Ty = qz::Data::Typeable;
    auto shown = [](const Ty::SomeTypeRep& r) { return qz::toUtf8(Ty::showTypeRep(r)); };
    EXPECT_EQ(shown(Ty::someTypeRep<PrimArray<Word8>>()), "PrimArray Word8");
    EXPECT_EQ(shown(Ty::someTypeRep<MutablePrimArray<Double>>()), "MutablePrimArray RealWorld Double");
    const Ty::SomeTypeRep realWorld = Ty::mkTrCon(Ty::TyCons::RealWorld(), {});
    struct Case {
        const Ty::TyCon& con;
        const char* name;
        // These are the type arguments used to instantiate the constructor's kind. The type
        // constructors need none; the quoted data constructors do, and the arguments appear in the
        // expected kind, as Int does in "ByteArray# -> PrimArray Int".
        std::vector<Ty::SomeTypeRep> kindArgs;
        const char* kind;
    } cases[] = {
        {primArrayTyCon(), "PrimArray", {}, "Type -> Type"},
        {mutablePrimArrayTyCon(), "MutablePrimArray", {}, "Type -> Type -> Type"},
        {primArrayConTyCon(), "'PrimArray", {Ty::someTypeRep<Int>()}, "ByteArray# -> PrimArray Int"},
        {mutablePrimArrayConTyCon(), "'MutablePrimArray", {realWorld, Ty::someTypeRep<Int>()},
         "MutableByteArray# RealWorld -> MutablePrimArray RealWorld Int"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qz::toUtf8(Ty::tyConPackage(c.con)), "primitive");
        EXPECT_EQ(qz::toUtf8(Ty::tyConModule(c.con)), "Data.Primitive.PrimArray");
        EXPECT_EQ(qz::toUtf8(Ty::tyConName(c.con)), c.name);
        EXPECT_EQ(shown(Ty::typeRepKind(Ty::mkTrCon(c.con, c.kindArgs))), c.kind);
    }
}

TEST(PrimArray, EqualityIsElementEqualityFromTheLastIndex) {
    double nan = std::nan("");
    // The two operands are separate arrays, so their elements really are compared, and a NaN
    // equals nothing. The zeros in the next check differ in their bits but are equal, so comparing
    // raw bytes would give the wrong answer in both cases.
    EXPECT_FALSE(primArrayFromList<Double>({1, nan}) == primArrayFromList<Double>({1, nan}));
    EXPECT_TRUE(primArrayFromList<Double>({0.0}) == primArrayFromList<Double>({-0.0}));
    // The same array is equal without comparing any element.
    auto w = primArrayFromList<Watched>({{99}, {1}});
    EXPECT_TRUE(w == w);
    // The last element is compared first, so the raising element is never reached.
    EXPECT_FALSE(primArrayFromList<Watched>({{99}, {1}}) == primArrayFromList<Watched>({{99}, {2}}));
    // Arrays of different lengths are unequal even when one is a prefix of the other.
    EXPECT_FALSE(primArrayFromList<Int>({1}) == primArrayFromList<Int>({1, 1}));
    auto m1 = newPrimArray<Int>(1), m2 = newPrimArray<Int>(1);
    EXPECT_FALSE(m1 == m2);
}

// compare of arrays of a floating type: the first element pair that is not EQ decides, and
// a NaN on either side of it is GT; the two zeros are EQ.
TEST(PrimArray, CompareOfDoubleElements) {
    const double nan = std::nan("");
    auto l = [](std::initializer_list<Double> xs) { return primArrayFromList<Double>(xs); };
    // In the row with nan, 0.0 against 1.0, 9.0 the first pair already decides GT, although 0.0 is
    // below 9.0. In the last row there is no pair to compare, so the shorter array is LT and the
    // NaN plays no part.
    struct Case {
        PrimArray<Double> x, y;
        Ordering o;
    } cases[] = {
        {l({nan}), l({1.0}), GT},        {l({1.0}), l({nan}), GT},           {l({nan}), l({nan}), GT},
        {l({1.0, nan}), l({1.0, 0.0}), GT}, {l({nan, 0.0}), l({1.0, 9.0}), GT}, {l({-0.0}), l({0.0}), EQ},
        {l({-0.0, 1.0}), l({0.0, 2.0}), LT}, {l({}), l({nan}), LT},
    };
    for (const Case& c : cases) EXPECT_EQ(compare(c.x, c.y), c.o) << qz::toUtf8(qz::show(c.x)) << " vs " << qz::toUtf8(qz::show(c.y));
    EXPECT_EQ(compare(primArrayFromList<Float>({float(nan)}), primArrayFromList<Float>({1.0f})), GT);
    // The three-way operator keeps its unordered answer.
    EXPECT_EQ(l({nan}) <=> l({1.0}), std::partial_ordering::unordered);
}

// The ordering operators come from `<=`, whose walk answers false at an element pair that
// compares GT (an unordered pair, a NaN, included): x < y is not y <= x, x > y is not x <= y,
// x >= y is y <= x. An array is ordered with itself without a look at its elements.
TEST(PrimArray, OrderingOperatorsWithNaNElements) {
    const double nan = std::nan("");
    auto l = [](std::initializer_list<Double> xs) { return primArrayFromList<Double>(xs); };
    // Copies of self placed in a table row still share one storage, which is what the identity
    // shortcut looks at. The row above it has two separately built NaN arrays and expects the
    // opposite in all four columns.
    const PrimArray<Double> self = l({nan});
    struct Case {
        PrimArray<Double> x, y;
        // The columns are not independent: lt is the negation of <= with the operands swapped, and
        // gt the negation of le. For a NaN against 1.0, <= is false both ways, so lt and gt are
        // both true while le and ge are both false.
        bool lt, le, gt, ge;
    } cases[] = {
        {l({nan}), l({1.0}), true, false, true, false},
        {l({1.0}), l({nan}), true, false, true, false},
        {l({nan}), l({nan}), true, false, true, false},
        {self, self, false, true, false, true},
        {l({1.0, nan}), l({1.0, 2.0}), true, false, true, false},
        {l({1.0}), l({2.0}), true, true, false, false},
        {l({2.0}), l({1.0, 5.0}), false, false, true, true},
        {l({-0.0}), l({0.0}), false, true, false, true},
        {l({}), l({nan}), true, true, false, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(c.x < c.y, c.lt) << "< case " << i;
        EXPECT_EQ(c.x <= c.y, c.le) << "<= case " << i;
        EXPECT_EQ(c.x > c.y, c.gt) << "> case " << i;
        EXPECT_EQ(c.x >= c.y, c.ge) << ">= case " << i;
    }
}

// max x y is y when x <= y, else x; min x y is x when x <= y, else y: of equal arrays max gives
// the second and min the first, and a NaN pair, which `<=` answers false either way round,
// gives max the first and min the second.
TEST(PrimArray, MaxAndMinAnswerFromLessOrEqual) {
    const double nan = std::nan("");
    auto l = [](std::initializer_list<Double> xs) { return primArrayFromList<Double>(xs); };
    const PrimArray<Double> self = l({1.0});
    struct Case {
        PrimArray<Double> x, y;
        bool le;
    } cases[] = {
        {l({1.0, 2.0}), l({1.0, 2.0}), true}, {l({-0.0}), l({0.0}), true}, {l({1.0}), l({2.0}), true},
        {l({}), l({nan}), true},              {l({2.0}), l({1.0, 5.0}), false}, {l({nan}), l({1.0}), false},
        {l({1.0}), l({nan}), false},          {l({nan}), l({nan}), false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Addresses are compared because equal arrays cannot be told apart by value. The functions
        // must return a reference to one of their arguments; returning a copy would fail here.
        EXPECT_EQ(&max(c.x, c.y), c.le ? &c.y : &c.x) << "max case " << i;
        EXPECT_EQ(&min(c.x, c.y), c.le ? &c.x : &c.y) << "min case " << i;
    }
    // A copy has its own address but equals the original, so the second argument is expected from
    // max and the first from min.
    const PrimArray<Double> again = self;
    EXPECT_EQ(&qz::Data::Primitive::PrimArray::max(self, again), &again);
    EXPECT_EQ(&qz::Data::Primitive::PrimArray::min(self, again), &self);
}

TEST(PrimArray, OrderingRenderingAndConcatenation) {
    auto l = [](std::initializer_list<Int> xs) { return primArrayFromList<Int>(xs); };
    EXPECT_EQ(compare(l({1, 2}), l({1, 2, 0})), LT);
    // The first differing pair decides before length does: 2 against 1 gives GT although the left
    // array is shorter.
    EXPECT_EQ(compare(l({2}), l({1, 5})), GT);
    EXPECT_EQ(compare(l({}), l({})), EQ);
    EXPECT_TRUE(l({1, 2}) <= l({1, 2}));
    EXPECT_EQ(qz::show(l({1, -2, 3})), U"[1,-2,3]");
    EXPECT_EQ(qz::show(l({})), U"[]");
    String out;
    // Text is appended to out. Even at precedence 11 neither the array nor its negative element
    // gains parentheses, because the brackets already delimit them.
    qz::showsPrec(11, l({-4}), out);
    EXPECT_EQ(out, U"[-4]");
    EXPECT_EQ(qz::show(primArrayFromList<Char>({U'h', U'i'})), U"\"hi\"");
    EXPECT_EQ(qz::show(std::vector<PrimArray<Int>>{l({1}), l({2, 3})}), U"[[1],[2,3]]");

    EXPECT_EQ(primArrayToList(l({1, 2}) + l({3})), (std::vector<Int>{1, 2, 3}));
    EXPECT_TRUE(append(l({1}), mempty<Int>()) == l({1}));
    EXPECT_EQ(sizeofPrimArray(mconcat(std::vector<PrimArray<Int>>{})), 0);
    EXPECT_EQ(primArrayToList(mconcat(std::vector{l({1}), l({}), l({2})})), (std::vector<Int>{1, 2}));
    EXPECT_EQ(primArrayToList(sconcat(std::vector{l({5})})), (std::vector<Int>{5}));
    EXPECT_EQ(primArrayToList(stimes(2, l({7, 8}))), (std::vector<Int>{7, 8, 7, 8}));
}

// The generic monoid and list-literal operations reach the module's concatenation and
// conversions; repetition follows the byte-array monoid.
TEST(PrimArray, MonoidAndListConversionThroughTheirTables) {
    using A = PrimArray<Int>;
    using L = IsListInstance<A>;
    static_assert(qz::Monoid<A> && qz::Semigroup<A> && qz::IsList<A> && std::is_same_v<L::Item, Int>);
    const A xs = L::fromList({1, 2});
    EXPECT_EQ(qz::mempty<A>().byteArray().object(), emptyPrimArray<Int>().byteArray().object());
    EXPECT_EQ(L::toList(qz::mappend(xs, L::fromList({3}))), (std::vector<Int>{1, 2, 3}));
    EXPECT_EQ(L::toList(qz::append(L::fromList({3}), xs)), (std::vector<Int>{3, 1, 2}));
    EXPECT_EQ(L::toList(qz::mconcat(std::vector<A>{xs, A(), L::fromList({9})})), (std::vector<Int>{1, 2, 9}));
    EXPECT_EQ(sizeofPrimArray(qz::mconcat(std::vector<A>{})), 0);
    // NonEmpty is given its head and then the remaining items, so the order is xs, the single 5,
    // and xs again.
    EXPECT_EQ(L::toList(qz::sconcat(NonEmpty<A>{xs, {L::fromList({5}), xs}})), (std::vector<Int>{1, 2, 5, 1, 2}));
    EXPECT_EQ(L::toList(qz::foldMap([](Int x) { return L::fromList({x, -x}); }, std::vector<Int>{4, 5})),
              (std::vector<Int>{4, -4, 5, -5}));
    // An empty error string means the run should succeed and give want; otherwise want is ignored
    // and the message is compared. The run is stored as a function so that a throw happens inside
    // the loop's check and not while the table is built.
    struct Case {
        const char* name;
        std::function<A()> run;
        std::vector<Int> want;
        std::string error;
    } cases[] = {
        {"three", [&] { return qz::stimes(3, xs); }, {1, 2, 1, 2, 1, 2}, ""},
        {"zero", [&] { return qz::stimes(0, xs); }, {}, ""},
        {"negative", [&] { return qz::stimes(-1, xs); }, {}, "Data.Array.Byte.stimes: negative multiplier"},
        {"beyond a machine integer", [&] { return qz::stimes(std::numeric_limits<Word>::max(), xs); }, {},
         "Data.Array.Byte.stimes: size overflow"},
        {"empty, beyond a machine integer", [] { return qz::stimes(std::numeric_limits<Word>::max(), A()); }, {}, ""},
    };
    // The two rows with the largest Word multiplier differ only in the array: two elements times
    // that count cannot fit a size, while an empty array repeated any number of times is still
    // empty, so it must not be reported as an overflow.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.error.empty()) EXPECT_EQ(L::toList(c.run()), c.want);
        else EXPECT_EQ(errorOf([&] { (void)c.run(); }), c.error);
    }

    EXPECT_EQ(L::toList(L::fromListN(3, {7, 8, 9})), (std::vector<Int>{7, 8, 9}));
    EXPECT_EQ(errorOf([] { (void)L::fromListN(2, {7, 8, 9}); }),
              "Data.Primitive.PrimArray.fromListN: list length greater than specified size");
    EXPECT_EQ(errorOf([] { (void)L::fromListN(4, {7}); }), "Data.Primitive.PrimArray.fromListN: list length less than specified size");
}

} // namespace primarray_test_cpp
