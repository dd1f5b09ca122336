// Boxed arrays and small arrays: one set of tests run over both modules.
#include "Data/Primitive/Array.hpp"
#include "Data/Primitive/SmallArray.hpp"
#include "qz/Lazy.hpp"
#include "qz/List.hpp"
#include "qz/Functor.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace boxed_test_cpp {

using namespace qz;
namespace PA = qz::Data::Primitive::Array;
namespace PS = qz::Data::Primitive::SmallArray;
namespace B = qz::Data::Primitive::Internal::Boxed;

namespace {

using qz_test::errorOf;


// Gives the tests one set of names for the boxed array module. A test takes this struct as `M` and
// calls `M::create`, `M::freeze` and so on, so a function added here for a shared test needs a
// twin of the same name and parameters in `SmallMod`, or the typed suite no longer compiles.
struct BoxedMod {
    template <class A>
    using Arr = PA::Array<A>;
    template <class A>
    using Mut = PA::MutableArray<A>;
    // These three texts are joined into the expected error messages, which the tests compare
    // whole, so a changed letter or space in a library message fails here. The foldr1 case, for
    // instance, expects "Data.Primitive.Array.foldr1: empty array".
    static constexpr const char* prefix = "Data.Primitive.Array.";
    static constexpr const char* fromListN = "fromListN";
    static constexpr const char* emptyText = "empty array";
    // The source line that the length error must carry in its call stack. It is a fixed number, so
    // it does not follow when code moves.
    static constexpr int dieLine = 370;
    // The list is a forwarded template parameter because the tests pass both vectors and an
    // endless `qz::repeat` list.
    template <class A, class R>
    static Arr<A> fromListNOf(Int n, R&& xs) { return PA::arrayFromListN<A>(n, std::forward<R>(xs)); }
    template <class A>
    static Arr<A> fromList(std::initializer_list<A> xs) { return PA::arrayFromList<A>(xs); }
    template <class A>
    static Mut<A> newA(Int n, const A& x) { return PA::newArray<A>(n, x); }
    template <class A, class F>
    static Arr<A> create(Int n, const A& x, F&& f) { return PA::createArray<A>(n, x, std::forward<F>(f)); }
    template <class A>
    static Arr<A> empty() { return PA::emptyArray<A>(); }
    template <class A>
    static Arr<A> freeze(const Mut<A>& m) { return PA::unsafeFreezeArray(m); }
    template <class A>
    static Mut<A> thaw(const Arr<A>& a) { return PA::unsafeThawArray(a); }
    template <class A>
    static Mut<A> thawCopy(const Arr<A>& a, Int o, Int n) { return PA::thawArray(a, o, n); }
    template <class A>
    static void copyMut(const Mut<A>& d, Int doff, const Mut<A>& s, Int soff, Int n) { PA::copyMutableArray(d, doff, s, soff, n); }
    template <class A, class R>
    static Arr<A> unsafeFromListN(Int n, const A& x, R&& xs) { return PA::unsafeArrayFromListN_<A>(n, x, std::forward<R>(xs)); }
    // The return type is deduced because the result's element type depends on what `f` returns.
    template <class A, class F>
    static auto traverseP(F&& f, const Arr<A>& a) { return PA::traverseArrayP(std::forward<F>(f), a); }
};

// The small array counterpart of `BoxedMod`, with the same member names and parameter orders. What
// differs is the functions called, the message texts and the expected error line.
struct SmallMod {
    template <class A>
    using Arr = PS::SmallArray<A>;
    template <class A>
    using Mut = PS::SmallMutableArray<A>;
    static constexpr const char* prefix = "Data.Primitive.SmallArray.";
    // The name as it appears in this module's messages. Here it is the long function name, while
    // the boxed module reports plain "fromListN", so the tests cannot derive one from the other.
    static constexpr const char* fromListN = "smallArrayFromListN";
    static constexpr const char* emptyText = "Empty SmallArray";
    static constexpr int dieLine = 491;
    template <class A, class R>
    static Arr<A> fromListNOf(Int n, R&& xs) { return PS::smallArrayFromListN<A>(n, std::forward<R>(xs)); }
    template <class A>
    static Arr<A> fromList(std::initializer_list<A> xs) { return PS::smallArrayFromList<A>(xs); }
    template <class A>
    static Mut<A> newA(Int n, const A& x) { return PS::newSmallArray<A>(n, x); }
    template <class A, class F>
    static Arr<A> create(Int n, const A& x, F&& f) { return PS::createSmallArray<A>(n, x, std::forward<F>(f)); }
    template <class A>
    static Arr<A> empty() { return PS::emptySmallArray<A>(); }
    template <class A>
    static Arr<A> freeze(const Mut<A>& m) { return PS::unsafeFreezeSmallArray(m); }
    template <class A>
    static Mut<A> thaw(const Arr<A>& a) { return PS::unsafeThawSmallArray(a); }
    template <class A>
    static Mut<A> thawCopy(const Arr<A>& a, Int o, Int n) { return PS::thawSmallArray(a, o, n); }
    template <class A>
    static void copyMut(const Mut<A>& d, Int doff, const Mut<A>& s, Int soff, Int n) { PS::copySmallMutableArray(d, doff, s, soff, n); }
    template <class A, class R>
    static Arr<A> unsafeFromListN(Int n, const A& x, R&& xs) { return PS::unsafeSmallArrayFromListN_<A>(n, x, std::forward<R>(xs)); }
    template <class A, class F>
    static auto traverseP(F&& f, const Arr<A>& a) { return PS::traverseSmallArrayP(std::forward<F>(f), a); }
};

// The fixture holds no state. It exists so that each TYPED_TEST body is compiled and run once per
// type in `Modules`, with that type as `TypeParam`.
template <class M>
class BoxedArrays : public ::testing::Test {};
using Modules = ::testing::Types<BoxedMod, SmallMod>;
TYPED_TEST_SUITE(BoxedArrays, Modules);

// Copies an array into a vector, so that a mismatch is printed element by element. `A` comes first
// and has to be written out by the caller, while `Arr` is deduced.
template <class A, class Arr>
std::vector<A> elems(const Arr& a) {
    return std::vector<A>(a.begin(), a.end());
}

} // namespace

TYPED_TEST(BoxedArrays, FromListNChecksTheLengthAndReportsWhere) {
    using M = TypeParam;
    const std::string greater = std::string(M::prefix) + M::fromListN + ": list length greater than specified size";
    const std::string less = std::string(M::prefix) + M::fromListN + ": list length less than specified size";
    using V = std::vector<Int>;
    // Three elements against a count of 2 is too many, and one element on the next line is too
    // few. Each direction has its own message.
    EXPECT_EQ(errorOf([] { M::template fromListNOf<Int>(2, V{1, 2, 3}); }), greater);
    EXPECT_EQ(errorOf([] { M::template fromListNOf<Int>(2, V{1}); }), less);
    // With a negative count a single element is already too many, and even the empty list is
    // reported as too short. A count of -1 therefore fails with either list.
    EXPECT_EQ(errorOf([] { M::template fromListNOf<Int>(-1, V{1}); }), greater);
    EXPECT_EQ(errorOf([] { M::template fromListNOf<Int>(-1, V{}); }), less);
    // A count of 0 gives the shared empty array without looking at the list, however long.
    EXPECT_EQ(errorOf([] { M::template fromListNOf<Int>(0, V{5}); }), "no error");
    // Comparing `rep()` checks identity rather than contents: the result must be the one shared
    // empty array, not just some array of size 0.
    EXPECT_EQ(M::template fromListNOf<Int>(0, V{5, 6}).rep(), M::template empty<Int>().rep());
    // The list here is endless, so this line would never finish if the function walked the list
    // before it looked at the count.
    EXPECT_EQ(M::template fromListNOf<Int>(0, qz::repeat<Int>(1)).rep(), M::template empty<Int>().rep());
    // An endless list fails as soon as it passes the count.
    EXPECT_EQ(errorOf([] { M::template fromListNOf<Int>(2, qz::repeat<Int>(1)); }), greater);
    EXPECT_EQ(M::template fromListNOf<Int>(0, V{}).rep(), M::template empty<Int>().rep());
    EXPECT_EQ(elems<Int>(M::template fromListNOf<Int>(3, V{4, 5, 6})), (V{4, 5, 6}));
    // The exception is caught by hand because `errorOf` yields only the text, and the call stack
    // has to be examined too. `FAIL` ends the test if nothing was thrown.
    try {
        M::template fromListNOf<Int>(1, V{});
        FAIL();
    } catch (const ErrorCall& e) {
        auto frames = e.callStack().getCallStack();
        // This has to be an ASSERT, since the lines below index `frames[0]` and must not run on an
        // empty list.
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].first, "error");
        // The line differs between the modules and so comes from `M`, while the column is the same
        // number for both.
        EXPECT_EQ(frames[0].second.srcLocStartLine, M::dieLine);
        EXPECT_EQ(frames[0].second.srcLocStartCol, 19);
    }
}

TYPED_TEST(BoxedArrays, CreateAndUnsafeFromListN) {
    using M = TypeParam;
    bool called = false;
    // With size 0 the callback must not run at all, and the result is the shared empty array. A
    // callback that writes to a slot would otherwise have no slot to write to.
    auto e = M::template create<Int>(0, 1, [&](const auto&) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(e.rep(), M::template empty<Int>().rep());
    // The slots are filled with 7 before the callback runs, so overwriting slot 1 alone gives 7,
    // 8, 7.
    auto c = M::template create<Int>(3, 7, [](const auto& m) { m.slots()[1] = 8; });
    EXPECT_EQ(elems<Int>(c), (std::vector<Int>{7, 8, 7}));
    // A negative size is refused by the allocation, never handed on.
    EXPECT_THROW(M::template create<Int>(-3, 1, [](const auto&) {}), std::bad_array_new_length);
    // `std::bad_array_new_length` derives from `std::bad_alloc`, so this check accepts either one,
    // while the check above insists on the narrower type.
    EXPECT_THROW(M::template newA<Int>(-1, 0), std::bad_alloc);

    // The count includes the separate first element: 3 means the leading 1 plus two from the list.
    auto u = M::template unsafeFromListN<Int>(3, 1, std::vector<Int>{2, 3});
    EXPECT_EQ(elems<Int>(u), (std::vector<Int>{1, 2, 3}));
    // With a count of 0 both the first element and the list are dropped.
    EXPECT_EQ(M::template unsafeFromListN<Int>(0, 1, std::vector<Int>{2}).rep(), M::template empty<Int>().rep());
    // A list longer than promised is cut at the array's end, never written past it.
    auto cut = M::template unsafeFromListN<Int>(2, 1, std::vector<Int>{2, 3, 4});
    EXPECT_EQ(elems<Int>(cut), (std::vector<Int>{1, 2}));
}

TYPED_TEST(BoxedArrays, IdentityFreezeThawAndOverlappingCopies) {
    using M = TypeParam;
    auto a = M::template fromList<Int>({1, 2, 3, 4, 5});
    // Both copies are taken before `a` is written to through `shared` at the end of the test, so
    // they start from 1, 2, 3, 4, 5.
    auto t1 = M::thawCopy(a, 0, 5);
    auto t2 = M::thawCopy(a, 0, 5);
    EXPECT_TRUE(t1 == t1);
    EXPECT_FALSE(t1 == t2); // equal contents, different arrays
    // Moves slots 0 to 2 one place up within the same array. A plain front-to-back copy would read
    // slots it had just overwritten and give 1, 1, 1, 1, 5.
    M::copyMut(t1, 1, t1, 0, 3);
    EXPECT_EQ(elems<Int>(M::freeze(t1)), (std::vector<Int>{1, 1, 2, 3, 5}));
    // The opposite overlap: slots 2 to 4 move down to 0. Here a back-to-front copy would go wrong,
    // giving 5, 4, 5, 4, 5, so the two cases together require the direction to suit the offsets.
    M::copyMut(t2, 0, t2, 2, 3);
    EXPECT_EQ(elems<Int>(M::freeze(t2)), (std::vector<Int>{3, 4, 5, 4, 5}));
    // An unsafe thaw shares storage with the frozen array.
    auto shared = M::thaw(a);
    // The write goes through the thawed handle but is read back through `a`, which shows that the
    // thaw made no copy.
    shared.slots()[0] = 42;
    EXPECT_EQ(a[0], 42);
}

TYPED_TEST(BoxedArrays, EqualityAndOrdering) {
    using M = TypeParam;
    auto l = [](std::initializer_list<Int> xs) { return M::template fromList<Int>(xs); };
    EXPECT_TRUE(l({1, 2}) == l({1, 2}));
    EXPECT_FALSE(l({1, 2}) == l({1, 2, 3}));
    // When one array is a prefix of the other, the shorter one is smaller. The next line shows
    // that length counts only after the elements: 2 against 1 decides, although the second array
    // is longer.
    EXPECT_EQ(compare(l({1, 2}), l({1, 2, 3})), LT);
    EXPECT_EQ(compare(l({2}), l({1, 5})), GT);
    EXPECT_EQ(compare(l({}), l({})), EQ);
    EXPECT_TRUE(l({1, 9}) < l({2}));
    // Equality looks at the last element first.
    std::vector<Int> order;
    // The callback records the left element of each pair it gets. The last pair, 3 and 4, differs,
    // so the walk stops there and the log holds just 3. The result itself is not needed.
    B::liftEqImpl([&](Int x, Int y) { order.push_back(x); return x == y; }, l({1, 2, 3}), l({1, 2, 4}));
    EXPECT_EQ(order, (std::vector<Int>{3}));
    // The comparison passed in is reversed, so the first pair, 1 and 2, compares as 2 against 1
    // and gives GT. The walk must use the given function, not the elements' own order.
    EXPECT_EQ(B::liftCompareImpl([](Int x, Int y) { return qz::compare(y, x); }, l({1, 2}), l({2, 2})), GT);
}

// compare of arrays of doubles: the first element pair that is not EQ decides, and a NaN on
// either side of it is GT; the two zeros are EQ.
TYPED_TEST(BoxedArrays, CompareOfDoubleElements) {
    using M = TypeParam;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto l = [](std::initializer_list<double> xs) { return M::template fromList<double>(xs); };
    using Arr = decltype(l({}));
    // In the row of {1.0, nan} against {1.0, 0.0} the first pair is EQ, so the NaN is reached and
    // gives GT. In {nan, 0.0} against {1.0, 9.0} the NaN decides at once. An empty array has no
    // pair to compare, so it is LT even against a NaN.
    struct Case {
        Arr x, y;
        Ordering o;
    } cases[] = {
        {l({nan}), l({1.0}), GT},        {l({1.0}), l({nan}), GT},           {l({nan}), l({nan}), GT},
        {l({1.0, nan}), l({1.0, 0.0}), GT}, {l({nan, 0.0}), l({1.0, 9.0}), GT}, {l({-0.0}), l({0.0}), EQ},
        {l({-0.0, 1.0}), l({0.0, 2.0}), LT}, {l({}), l({nan}), LT},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(compare(cases[i].x, cases[i].y), cases[i].o) << "case " << i;
    // Equality must use the elements' own `==`, by which a NaN differs from itself.
    EXPECT_FALSE(l({nan}) == l({nan}));
}

// The ordering operators answer from compare's walk, where an unordered pair is GT: `<=` is
// not GT, `>` is GT, `>=` is `<=` swapped. A boxed array's `<` is `>` swapped, so a NaN on
// either side makes it true; a small array's `<` asks for LT, which a NaN never gives.
TYPED_TEST(BoxedArrays, OrderingOperatorsWithNaNElements) {
    using M = TypeParam;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto l = [](std::initializer_list<double> xs) { return M::template fromList<double>(xs); };
    using Arr = decltype(l({}));
    // The expected `<` for the rows where a NaN pair decides, the one column in which the modules
    // differ. For {nan} against {1.0} the boxed array says true and the small array false.
    const bool boxedLess = std::is_same_v<M, BoxedMod>;
    // In the row of the two zeros both `<=` and `>=` are true, as the pair is EQ. In the NaN rows
    // both are false, because GT comes out whichever array is on the left.
    struct Case {
        Arr x, y;
        bool lt, le, gt, ge;
    } cases[] = {
        {l({nan}), l({1.0}), boxedLess, false, true, false},
        {l({1.0}), l({nan}), boxedLess, false, true, false},
        {l({nan}), l({nan}), boxedLess, false, true, false},
        {l({1.0, nan}), l({1.0, 2.0}), boxedLess, false, true, false},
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

// max a b is a when a compares GT, else b; min a b is b then, else a: of arrays that compare EQ
// max gives the second and min the first, and a NaN pair, GT either way round, gives max the
// first and min the second.
TYPED_TEST(BoxedArrays, MaxAndMinAnswerFromCompare) {
    using M = TypeParam;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto l = [](std::initializer_list<double> xs) { return M::template fromList<double>(xs); };
    using Arr = decltype(l({}));
    // `greater` says whether x compares GT against y. That alone settles both answers, so one flag
    // per row is enough.
    struct Case {
        Arr x, y;
        bool greater;
    } cases[] = {
        {l({1.0, 2.0}), l({1.0, 2.0}), false}, {l({-0.0}), l({0.0}), false}, {l({1.0}), l({2.0}), false},
        {l({}), l({nan}), false},              {l({2.0}), l({1.0, 5.0}), true}, {l({nan}), l({1.0}), true},
        {l({1.0}), l({nan}), true},            {l({nan}), l({nan}), true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Addresses are compared because several rows hold arrays with equal contents, where a
        // check by value could not tell which argument was returned. This relies on `max` and
        // `min` returning a reference to one of their arguments.
        EXPECT_EQ(&max(c.x, c.y), c.greater ? &c.x : &c.y) << "max case " << i;
        EXPECT_EQ(&min(c.x, c.y), c.greater ? &c.y : &c.x) << "min case " << i;
    }
    // Under the module's own names.
    const Arr a = l({3.0}), b = l({3.0});
    // The loop above finds `max` and `min` through the argument types, while these calls name the
    // module. The two arrays are equal, so `max` must give the second and `min` the first.
    if constexpr (std::is_same_v<M, BoxedMod>) {
        EXPECT_EQ(&PA::max(a, b), &b);
        EXPECT_EQ(&PA::min(a, b), &a);
    } else {
        EXPECT_EQ(&PS::max(a, b), &b);
        EXPECT_EQ(&PS::min(a, b), &a);
    }
}

namespace {
// An element whose comparisons record the pair they were given, left operand first.
std::string* orderLog = nullptr;
struct Logged {
    Int v;
    // Equality leaves no trace in the log, so the log holds ordering comparisons only.
    friend bool operator==(const Logged& a, const Logged& b) { return a.v == b.v; }
    // Writes the two values without a gap and then a space, so comparing 1 with 2 adds "12 ".
    // `orderLog` must point to a live string before any ordering of `Logged` values, as it is
    // dereferenced without a check.
    friend std::strong_ordering operator<=>(const Logged& a, const Logged& b) {
        *orderLog += std::to_string(a.v) + std::to_string(b.v) + " ";
        return a.v <=> b.v;
    }
};
} // namespace

// Which side the element comparison gets first: a boxed array's `<` and both arrays' `>=`
// hand it the right array's element first; `<=`, `>` and a small array's `<` the left one's.
TYPED_TEST(BoxedArrays, OrderingOperatorsCompareElementsInTheirOrder) {
    using M = TypeParam;
    std::string log;
    // The global points at a local string for the length of this test. It is set back to null at
    // the end so that it does not outlive the string.
    orderLog = &log;
    auto one = M::template fromList<Logged>({Logged{1}});
    auto two = M::template fromList<Logged>({Logged{2}});
    EXPECT_TRUE(one < two);
    // The whole log is compared, so this also checks that the single pair is compared exactly
    // once.
    EXPECT_EQ(log, (std::is_same_v<M, BoxedMod> ? "21 " : "12 "));
    log.clear();
    EXPECT_TRUE(one <= two);
    EXPECT_FALSE(one > two);
    EXPECT_FALSE(one >= two);
    // One entry for each of the three operators, in the order they were called. The last is "21 "
    // because `>=` swaps its sides.
    EXPECT_EQ(log, "12 12 21 ");
    orderLog = nullptr;
}

TYPED_TEST(BoxedArrays, RenderingIsTheListForm) {
    using M = TypeParam;
    EXPECT_EQ(qz::show(M::template fromList<Int>({})), U"[]");
    EXPECT_EQ(qz::show(M::template fromList<Int>({5})), U"[5]");
    String out;
    // Precedence 11 is where a constructor application would gain parentheses. The list form takes
    // none, and neither does the negative element inside it.
    qz::showsPrec(11, M::template fromList<Int>({-1, 2}), out);
    EXPECT_EQ(out, U"[-1,2]");
    // An array of characters is shown as a string literal, with the quote inside it escaped.
    EXPECT_EQ(qz::show(M::template fromList<Char>({U'a', U'"'})), U"\"a\\\"\"");
    EXPECT_EQ(qz::show(std::vector<typename M::template Arr<Int>>{M::template fromList<Int>({1}), M::template fromList<Int>({})}),
              U"[[1],[]]");
}

TYPED_TEST(BoxedArrays, ReadingAcceptsTheListAndTaggedForms) {
    using M = TypeParam;
    using Arr = typename M::template Arr<Int>;
    Arr want = M::template fromList<Int>({1, 2});
    for (std::u32string_view in : {U"[1,2]", U" fromList [1,2]", U"fromListN 2 [1,2]", U"(fromList [1,2])", U"((fromListN 2 [1, 2]))"})
        EXPECT_TRUE(qz::read<Arr>(in) == want) << std::string(in.begin(), in.end());
    // Equality goes by contents, so this does not claim that reading gives the shared empty array.
    EXPECT_TRUE(qz::read<Arr>(U"fromList []") == M::template empty<Int>());
    // A count that does not match its list raises the list-conversion message.
    EXPECT_EQ(errorOf([] { qz::read<Arr>(U"fromListN 2 [1,2,3]"); }),
              std::string(M::prefix) + M::fromListN + ": list length greater than specified size");
    // At precedence 11 only the list form and parenthesised tagged forms are accepted.
    EXPECT_TRUE(qz::readsPrec<Arr>(11, U"fromList [1]").empty());
    // Exactly one parse is expected, so the accepted forms must not be ambiguous.
    EXPECT_EQ(qz::readsPrec<Arr>(11, U"(fromList [1])").size(), 1u);
    EXPECT_EQ(qz::readsPrec<Arr>(11, U"[1]").size(), 1u);
    // Without a space the tag and the count run together and do not parse. `readMaybe` reports
    // that as an empty result, not as an error.
    EXPECT_FALSE(qz::readMaybe<Arr>(U"fromListN3 [1]"));
    // After the tag, the list of characters may be written as a string literal.
    EXPECT_TRUE(qz::read<typename M::template Arr<Char>>(U"fromList \"ab\"") == M::template fromList<Char>({U'a', U'b'}));
}

TYPED_TEST(BoxedArrays, FunctorApplicativeAndAlternative) {
    using M = TypeParam;
    auto xs = M::template fromList<Int>({1, 2});
    auto abc = M::template fromList<Int>({10, 20, 30});
    EXPECT_EQ(elems<Int>(fmap([](Int x) { return x * 3; }, xs)), (std::vector<Int>{3, 6}));
    EXPECT_EQ(fmap([](Int x) { return x; }, M::template empty<Int>()).rep(), M::template empty<Int>().rep());
    EXPECT_EQ(elems<std::string>(B::replace(std::string("k"), xs)), (std::vector<std::string>{"k", "k"}));
    using Fn = std::function<Int(Int)>;
    auto fs = M::template fromList<Fn>({[](Int x) { return x + 100; }, [](Int x) { return -x; }});
    // The functions form the outer loop: the first is applied to both elements, giving 101 and
    // 102, and then the second, giving -1 and -2.
    EXPECT_EQ(elems<Int>(ap(fs, xs)), (std::vector<Int>{101, 102, -1, -2}));
    EXPECT_EQ(elems<Int>(liftA2([](Int x, Int y) { return x * y; }, xs, abc)), (std::vector<Int>{10, 20, 30, 20, 40, 60}));
    // The right array is repeated once per element on the left. `apLeft` below repeats each left
    // element once per element on the right, hence 1, 1, 1, 2, 2, 2.
    EXPECT_EQ(elems<Int>(apRight(xs, abc)), (std::vector<Int>{10, 20, 30, 10, 20, 30}));
    EXPECT_EQ(elems<Int>(apLeft(xs, abc)), (std::vector<Int>{1, 1, 1, 2, 2, 2}));
    // An empty right side leaves nothing to repeat for, so the result is the shared empty array
    // even though the left side has elements.
    EXPECT_EQ(apLeft(xs, M::template empty<Int>()).rep(), M::template empty<Int>().rep());
    EXPECT_EQ(elems<Int>(alt(xs, abc)), (std::vector<Int>{1, 2, 10, 20, 30}));
    EXPECT_EQ(elems<Int>(xs + xs), (std::vector<Int>{1, 2, 1, 2}));
    EXPECT_EQ(alt(M::template empty<Int>(), M::template empty<Int>()).rep(), M::template empty<Int>().rep());

    // `some` and `many` have an answer only for the empty array: `some` gives no results, and
    // `many` gives one result that is itself empty. For an array with elements both raise an error
    // instead of looping.
    EXPECT_EQ(some(M::template empty<Int>()).size(), 0);
    auto m = many(M::template empty<Int>());
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m[0].empty());
    EXPECT_EQ(errorOf([&] { some(xs); }), std::string(M::prefix) + "some: infinite arrays are not well defined");
    EXPECT_EQ(errorOf([&] { many(xs); }), std::string(M::prefix) + "many: infinite arrays are not well defined");
}

TYPED_TEST(BoxedArrays, BindAppliesFromTheLastElementAndConcatenatesInOrder) {
    using M = TypeParam;
    auto xs = M::template fromList<Int>({1, 2, 3});
    std::vector<Int> calls;
    // The callback logs its calls and returns a different number of elements each time. It runs
    // for 3, 2 and 1, yet the pieces are joined in index order: 1, 10, then nothing for 2, then 3,
    // 30.
    auto r = bind(xs, [&](Int x) {
        calls.push_back(x);
        return x == 2 ? M::template empty<Int>() : M::template fromList<Int>({x, x * 10});
    });
    EXPECT_EQ(calls, (std::vector<Int>{3, 2, 1}));
    EXPECT_EQ(elems<Int>(r), (std::vector<Int>{1, 10, 3, 30}));
    auto none = bind(xs, [](Int) { return M::template empty<Int>(); });
    EXPECT_EQ(none.rep(), M::template empty<Int>().rep());
    // A failure on the last element is the one seen.
    EXPECT_EQ(errorOf([&] {
                  bind(xs, [](Int x) -> typename M::template Arr<Int> { error("at " + std::to_string(x)); });
              }),
              "at 3");
}

TYPED_TEST(BoxedArrays, ZipsAndUnzip) {
    using M = TypeParam;
    auto xs = M::template fromList<Int>({1, 2, 3});
    auto ys = M::template fromList<std::string>({"a", "b"});
    // Zipping stops at the shorter array, so the 3 in `xs` has no partner and is dropped.
    auto z = mzip(xs, ys);
    ASSERT_EQ(z.size(), 2);
    EXPECT_EQ(z[1], (std::pair<Int, std::string>{2, "b"}));
    auto w = mzipWith([](Int x, const std::string& s) { return s + std::to_string(x); }, xs, ys);
    EXPECT_EQ(elems<std::string>(w), (std::vector<std::string>{"a1", "b2"}));
    auto [as, bs] = munzip(z);
    EXPECT_EQ(elems<Int>(as), (std::vector<Int>{1, 2}));
    EXPECT_EQ(elems<std::string>(bs), (std::vector<std::string>{"a", "b"}));
    // Both halves of an empty `munzip` have size 0, but unlike most results of size 0 here the
    // first must have its own storage.
    auto [e1, e2] = munzip(M::template empty<std::pair<Int, Int>>());
    EXPECT_NE(e1.rep(), M::template empty<Int>().rep()); // fresh, not the shared empty
    EXPECT_EQ(e2.size(), 0);
}

TYPED_TEST(BoxedArrays, RepetitionConcatenationAndSizeOverflow) {
    using M = TypeParam;
    auto ab = M::template fromList<Int>({1, 2});
    EXPECT_EQ(elems<Int>(stimes(3, ab)), (std::vector<Int>{1, 2, 1, 2, 1, 2}));
    EXPECT_EQ(stimes(0, ab).rep(), M::template empty<Int>().rep());
    EXPECT_EQ(errorOf([&] { stimes(-2, ab); }), std::string(M::prefix) + "stimes: negative multiplier");
    // Result sizes are checked before anything is allocated.
    EXPECT_EQ(errorOf([&] { stimes(std::numeric_limits<Int>::max(), ab); }), std::string(M::prefix) + "stimes: size overflow");
    // The multiplier may also be unsigned. The largest Word must count as too large and not be
    // turned into a negative Int, which would give the other message.
    EXPECT_EQ(errorOf([&] { stimes(std::numeric_limits<Word>::max(), ab); }), std::string(M::prefix) + "stimes: size overflow");
    // An empty array repeated any number of times still has size 0, so a huge multiplier is no
    // overflow here.
    EXPECT_EQ(stimes(std::numeric_limits<Word>::max(), M::template empty<Int>()).size(), 0);
    EXPECT_EQ(elems<Int>(mconcat(std::vector{ab, M::template empty<Int>(), ab})), (std::vector<Int>{1, 2, 1, 2}));
    EXPECT_EQ(mconcat(std::vector<typename M::template Arr<Int>>{}).rep(), M::template empty<Int>().rep());
    EXPECT_EQ(elems<Int>(sconcat(std::vector{ab})), (std::vector<Int>{1, 2}));
    // The product would be 2 to the 80th. The flavor type argument, not `M`, chooses the module
    // name in the message, so this check and the next run unchanged for both modules.
    EXPECT_EQ(errorOf([] { B::checkedMul<B::ArrayFlavor>(Int{1} << 40, Int{1} << 40, "<*>"); }),
              "Data.Primitive.Array.<*>: size overflow");
    EXPECT_EQ(errorOf([] { B::checkedAdd<B::SmallFlavor>(std::numeric_limits<Int>::max(), 1, "<|>"); }),
              "Data.Primitive.SmallArray.<|>: size overflow");
}

TYPED_TEST(BoxedArrays, Folds) {
    using M = TypeParam;
    auto xs = M::template fromList<Int>({1, 2, 3, 4});
    auto e = M::template empty<Int>();
    EXPECT_EQ(foldr([](Int x, std::string acc) { return std::to_string(x) + acc; }, std::string("z"), xs), "1234z");
    EXPECT_EQ(foldl([](std::string acc, Int x) { return acc + std::to_string(x); }, std::string("z"), xs), "z1234");
    // Subtraction shows the grouping: 1 - (2 - (3 - (4 - 0))) is -2, whereas the left fold below
    // computes (((0 - 1) - 2) - 3) - 4, which is -10.
    EXPECT_EQ(foldr_([](Int x, Int acc) { return x - acc; }, 0, xs), -2);
    EXPECT_EQ(foldl_([](Int acc, Int x) { return acc - x; }, 0, xs), -10);
    EXPECT_EQ(foldr1([](Int x, Int acc) { return x - acc; }, xs), -2);
    // The first element is the starting value: 1 - 2 - 3 - 4 is -8.
    EXPECT_EQ(foldl1([](Int acc, Int x) { return acc - x; }, xs), -8);
    EXPECT_EQ(maximum(xs), 4);
    EXPECT_EQ(minimum(xs), 1);
    EXPECT_EQ(sum(xs), 10);
    EXPECT_EQ(product(xs), 24);
    EXPECT_EQ(sum(e), 0);
    EXPECT_TRUE(elem(Int{3}, xs));
    EXPECT_FALSE(elem(Int{9}, xs));
    EXPECT_TRUE(null(e));
    EXPECT_EQ(length(xs), 4);
    EXPECT_EQ(toList(xs), (std::vector<Int>{1, 2, 3, 4}));
    const std::string p = M::prefix, t = M::emptyText;
    // Folds without a starting value have nothing to return for an empty array, so they raise an
    // error that names the fold. `sum` above returns 0 instead.
    EXPECT_EQ(errorOf([&] { foldr1([](Int a, Int) { return a; }, e); }), p + "foldr1: " + t);
    EXPECT_EQ(errorOf([&] { foldl1([](Int a, Int) { return a; }, e); }), p + "foldl1: " + t);
    EXPECT_EQ(errorOf([&] { maximum(e); }), p + "maximum: " + t);
    EXPECT_EQ(errorOf([&] { minimum(e); }), p + "minimum: " + t);
}

TYPED_TEST(BoxedArrays, RightFoldsStopWhereTheRestIsNotForced) {
    using M = TypeParam;
    std::vector<Int> big(1000);
    for (Int i = 0; i < 1000; ++i) big[std::size_t(i)] = i + 1;
    auto xs = M::template fromListNOf<Int>(Int(big.size()), big);
    Int calls = 0;
    // Never forces its second argument and throws if it meets anything but the first element, so a
    // fold that visits more than it needs fails at once.
    auto firstOnly = [&calls](Int x, Lazy<Int>) {
        ++calls;
        if (x != 1) throw std::runtime_error("visited past the first element");
        return x;
    };
    EXPECT_EQ(foldr(firstOnly, Int{0}, xs), 1);
    EXPECT_EQ(foldr(firstOnly, Lazy<Int>::ready(0), xs), 1);
    EXPECT_EQ(foldr1(firstOnly, xs), 1);
    // One call from each of the three folds above.
    EXPECT_EQ(calls, 3);
    // Up to the first element above 3: four steps, the rest never reached.
    calls = 0;
    // The elements 1, 2 and 3 each add one and force the rest, and 4 ends the walk with 0, so the
    // result is 3. The starting value of -1 is never reached.
    EXPECT_EQ(foldr([&](Int x, Lazy<Int> r) { return ++calls, x > 3 ? 0 : 1 + *r; }, Int{-1}, xs), 3);
    EXPECT_EQ(calls, 4);
    // Forced throughout, the strict forms' results; foldr1's last element is not passed to f.
    auto small = M::template fromList<Int>({1, 2, 3, 4});
    // 1 - (2 - (3 - (4 - 10))) is 8.
    EXPECT_EQ(foldr([](Int x, Lazy<Int> r) { return x - *r; }, Int{10}, small), 8);
    EXPECT_EQ(foldr1([](Int x, Lazy<Int> r) { return x - *r; }, small), -2);
    calls = 0;
    // A lone element is returned as it is, without a call to the function.
    EXPECT_EQ(foldr1([&](Int x, Lazy<Int>) { return ++calls, x; }, M::template fromList<Int>({7})), 7);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(foldr([](Int x, Lazy<Int> r) { return x + *r; }, Int{5}, M::template empty<Int>()), 5);
    const std::string p = M::prefix, t = M::emptyText;
    EXPECT_EQ(errorOf([&] { foldr1([](Int a, Lazy<Int>) { return a; }, M::template empty<Int>()); }), p + "foldr1: " + t);
    // The deferred rest keeps the array it walks.
    qz::List<Int> l;
    {
        // The array goes out of scope before the list is read. Each tail captures `r` by value and
        // forces it only when walked, so the deferred step must keep the storage alive by itself.
        auto tmp = M::template fromList<Int>({5, 6, 7});
        l = foldr([](Int x, Lazy<qz::List<Int>> r) { return qz::List<Int>::cons(x, qz::List<Int>::defer([r] { return *r; })); },
                  qz::List<Int>(), tmp);
    }
    EXPECT_EQ(l.toVector(), (std::vector<Int>{5, 6, 7}));
}

TYPED_TEST(BoxedArrays, RightFoldForcedToTheEndOfAMillionElements) {
    // Every step forces the rest before it adds: a million nested steps.
    using M = TypeParam;
    constexpr Int n = qz_test::deepSize(1000000, 100000);
    std::vector<Int> xs(static_cast<std::size_t>(n));
    for (Int i = 0; i < n; ++i) xs[static_cast<std::size_t>(i)] = i;
    const auto a = M::template fromListNOf<Int>(n, xs);
    // The elements 0 to n - 1 add up to n * (n - 1) / 2, and the starting value adds 7. With n at
    // 1000000 that is 499999500007. The formula follows `n`, so it holds for either size.
    EXPECT_EQ(foldr([](Int x, Lazy<Int> r) { return x + *r; }, Lazy<Int>::ready(7), a), n * (n - 1) / 2 + 7);
}

TYPED_TEST(BoxedArrays, Traversals) {
    using M = TypeParam;
    auto xs = M::template fromList<Int>({1, 2});
    // In the list applicative every combination is a separate array.
    auto all = traverse<qz::ListF>([](Int x) { return std::vector<Int>{x, -x}; }, xs);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(elems<Int>(all[0]), (std::vector<Int>{1, 2}));
    EXPECT_EQ(elems<Int>(all[1]), (std::vector<Int>{1, -2}));
    EXPECT_EQ(elems<Int>(all[3]), (std::vector<Int>{-1, -2}));
    // If an element offers no choice, no combination can be completed, so the outer list is empty.
    auto none = traverse<qz::ListF>([](Int) { return std::vector<Int>{}; }, xs);
    EXPECT_TRUE(none.empty());
    // One combination of many elements, built in time linear in their number.
    const Int bigN = qz_test::deepSize(200000, 20000);
    std::vector<Int> many(static_cast<std::size_t>(bigN), 3);
    auto one = traverse<qz::ListF>([](Int x) { return std::vector<Int>{x + 1}; }, M::template fromListNOf<Int>(bigN, many));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(elems<Int>(one[0]), std::vector<Int>(static_cast<std::size_t>(bigN), 4));
    // With no elements there is exactly one combination, the empty array. This differs from the
    // case above, where there are elements but no choices for them.
    auto pureEmpty = traverse<qz::ListF>([](Int x) { return std::vector<Int>{x}; }, M::template empty<Int>());
    ASSERT_EQ(pureEmpty.size(), 1u);
    EXPECT_EQ(pureEmpty[0].rep(), M::template empty<Int>().rep());

    // In input/output the effects run in index order when the action runs.
    std::vector<Int> log;
    // Building the action runs nothing, which the empty log on the next line proves. `x` is
    // captured by value because the inner function runs later, when `act()` is called.
    auto act = traverse<IOm>([&](Int x) { return IO<Int>([&log, x] { log.push_back(x); return x * 2; }); }, xs);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(elems<Int>(act()), (std::vector<Int>{2, 4}));
    EXPECT_EQ(log, (std::vector<Int>{1, 2}));

    log.clear();
    // `traverseP` takes a function that returns plain values and runs it straight away in index
    // order, so the log is full as soon as the call returns.
    auto direct = M::traverseP([&](Int x) { log.push_back(x); return x + 1; }, xs);
    EXPECT_EQ(elems<Int>(direct), (std::vector<Int>{2, 3}));
    EXPECT_EQ(log, (std::vector<Int>{1, 2}));
    // On an empty input `traverseP` gives a new array, whereas `traverse` above returned the
    // shared empty one.
    EXPECT_NE(M::traverseP([](Int x) { return x; }, M::template empty<Int>()).rep(), M::template empty<Int>().rep());
}

TEST(SmallArrays, ShrinkAndResize) {
    auto m = PS::newSmallArray<std::string>(4, "x");
    m.slots()[1] = "y";
    // Shrinks in place: the same handle now reports size 2 and holds "x" and "y".
    PS::shrinkSmallMutableArray(m, 2);
    EXPECT_EQ(PS::getSizeofSmallMutableArray(m), 2);
    EXPECT_EQ(PS::sizeofSmallMutableArray(m), 2);
    // Asking for the current size returns the same array, and the fill value goes unused.
    auto same = PS::resizeSmallMutableArray(m, 2, std::string("z"));
    EXPECT_TRUE(same == m);
    // A smaller size also keeps the array and cuts it in place, so `m` itself now holds just "x".
    auto smaller = PS::resizeSmallMutableArray(m, 1, std::string("z"));
    EXPECT_TRUE(smaller == m);
    EXPECT_EQ(PS::getSizeofSmallMutableArray(m), 1);
    // Growing has to allocate, so the result is a different array. It starts with what `m` still
    // holds, "x", and fills the rest with "z". The "y" was cut off by the resize to 1 and does not
    // come back.
    auto bigger = PS::resizeSmallMutableArray(m, 3, std::string("z"));
    EXPECT_FALSE(bigger == m);
    EXPECT_EQ(elems<std::string>(PS::unsafeFreezeSmallArray(bigger)), (std::vector<std::string>{"x", "z", "z"}));
    // Growing leaves the original array at its old size.
    EXPECT_EQ(PS::getSizeofSmallMutableArray(m), 1);
}

TEST(BoxedArraysIsList, FromListToList) {
    auto a = PA::fromList<Int>(std::vector<Int>{3, 1});
    EXPECT_EQ(PA::toList(a), (std::vector<Int>{3, 1}));
    EXPECT_TRUE(PA::fromListN<Int>(2, std::vector<Int>{3, 1}) == a);
    EXPECT_EQ(PA::mapArray_([](Int x) { return x + 1; }, a)[1], 2);
    EXPECT_EQ(PA::pure<Int>(7).size(), 1);
    // The message is discarded: failing is simply the empty array.
    EXPECT_EQ(PA::fail<Int>(U"no").size(), 0);
    EXPECT_EQ(PA::readArray(PA::newArray<Int>(2, 5), 1), 5);
    // The arguments are offset and length, so this takes one element from index 1, which is 1.
    auto clone = PA::cloneArray(a, 1, 1);
    EXPECT_EQ(PA::toList(clone), (std::vector<Int>{1}));
}

}  // namespace boxed_test_cpp
