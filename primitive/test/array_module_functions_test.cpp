// The named operations of the boxed, small and primitive array modules and of the state-monad
// conversions, called by their own names (the other tests reach most of them through the
// shared boxed implementation), so that each is instantiated and does what its module says.
#include "Control/Monad/Primitive.hpp"
#include "Data/Primitive/Array.hpp"
#include "Data/Primitive/ByteArray.hpp"
#include "Data/Primitive/Internal/Boxed.hpp"
#include "Data/Primitive/Internal/Operations.hpp"
#include "Data/Primitive/PrimArray.hpp"
#include "Data/Primitive/SmallArray.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace array_module_functions_test_cpp {

using namespace qz;
namespace CP = qz::Control::Monad::Primitive;
namespace PA = qz::Data::Primitive::Array;
namespace PS = qz::Data::Primitive::SmallArray;
namespace PP = qz::Data::Primitive::PrimArray;
namespace BA = qz::Data::Primitive::ByteArray;
namespace B = qz::Data::Primitive::Internal::Boxed;

// Each module's names for the same operations, so one set of tests runs over both.
struct ArrayNames {
    template <class A>
    using Arr = PA::Array<A>;
    template <class A>
    using Mut = PA::MutableArray<A>;
    template <class A>
    static Arr<A> from(std::initializer_list<A> xs) { return PA::arrayFromList<A>(xs); }
    template <class A>
    static Mut<A> make(Int n, const A& x) { return PA::newArray<A>(n, x); }
    template <class A>
    static A read(const Mut<A>& m, Int i) { return PA::readArray(m, i); }
    template <class A>
    static void write(const Mut<A>& m, Int i, A x) { PA::writeArray(m, i, std::move(x)); }
    template <class A>
    static const A& index(const Arr<A>& a, Int i) { return PA::indexArray(a, i); }
    template <class A>
    static A indexM(const Arr<A>& a, Int i) { return PA::indexArrayM(a, i); }
    template <class A>
    static Int size(const Arr<A>& a) { return PA::sizeofArray(a); }
    template <class A>
    static Int sizeMut(const Mut<A>& m) { return PA::sizeofMutableArray(m); }
    template <class A>
    static Arr<A> clone(const Arr<A>& a, Int o, Int n) { return PA::cloneArray(a, o, n); }
    template <class A>
    static Mut<A> cloneMut(const Mut<A>& m, Int o, Int n) { return PA::cloneMutableArray(m, o, n); }
    template <class A>
    static Arr<A> freeze(const Mut<A>& m, Int o, Int n) { return PA::freezeArray(m, o, n); }
    template <class A>
    static void copy(const Mut<A>& d, Int doff, const Arr<A>& s, Int soff, Int n) { PA::copyArray(d, doff, s, soff, n); }
    template <class F>
    static auto run(F&& f) { return PA::runArray(std::forward<F>(f)); }
    template <class A, class F>
    static auto mapStrict(F&& f, const Arr<A>& a) { return PA::mapArray_(std::forward<F>(f), a); }
    template <class G, class A, class F>
    static auto traverse(F&& f, const Arr<A>& a) { return PA::traverseArray<G>(std::forward<F>(f), a); }
    template <class A, class E>
    static bool liftEq(E&& e, const Arr<A>& a, const Arr<A>& b) { return PA::arrayLiftEq(std::forward<E>(e), a, b); }
    template <class A, class C>
    static Ordering liftCompare(C&& c, const Arr<A>& a, const Arr<A>& b) { return PA::arrayLiftCompare(std::forward<C>(c), a, b); }
    template <class A, class SL>
    static void liftShowsPrec(SL&& sl, Int d, const Arr<A>& a, String& out) { PA::arrayLiftShowsPrec(std::forward<SL>(sl), d, a, out); }
    template <class A, class RL>
    static auto liftReadsPrec(RL&& rl, Int d, std::u32string_view s) { return PA::arrayLiftReadsPrec<A>(std::forward<RL>(rl), d, s); }
    template <class A>
    static Arr<A> mzero() { return PA::mzero<A>(); }
    template <class A>
    static Arr<A> mempty() { return PA::mempty<A>(); }
};

struct SmallArrayNames {
    template <class A>
    using Arr = PS::SmallArray<A>;
    template <class A>
    using Mut = PS::SmallMutableArray<A>;
    template <class A>
    static Arr<A> from(std::initializer_list<A> xs) { return PS::smallArrayFromList<A>(xs); }
    template <class A>
    static Mut<A> make(Int n, const A& x) { return PS::newSmallArray<A>(n, x); }
    template <class A>
    static A read(const Mut<A>& m, Int i) { return PS::readSmallArray(m, i); }
    template <class A>
    static void write(const Mut<A>& m, Int i, A x) { PS::writeSmallArray(m, i, std::move(x)); }
    template <class A>
    static const A& index(const Arr<A>& a, Int i) { return PS::indexSmallArray(a, i); }
    template <class A>
    static A indexM(const Arr<A>& a, Int i) { return PS::indexSmallArrayM(a, i); }
    template <class A>
    static Int size(const Arr<A>& a) { return PS::sizeofSmallArray(a); }
    template <class A>
    static Int sizeMut(const Mut<A>& m) { return PS::sizeofSmallMutableArray(m); }
    template <class A>
    static Arr<A> clone(const Arr<A>& a, Int o, Int n) { return PS::cloneSmallArray(a, o, n); }
    template <class A>
    static Mut<A> cloneMut(const Mut<A>& m, Int o, Int n) { return PS::cloneSmallMutableArray(m, o, n); }
    template <class A>
    static Arr<A> freeze(const Mut<A>& m, Int o, Int n) { return PS::freezeSmallArray(m, o, n); }
    template <class A>
    static void copy(const Mut<A>& d, Int doff, const Arr<A>& s, Int soff, Int n) { PS::copySmallArray(d, doff, s, soff, n); }
    template <class F>
    static auto run(F&& f) { return PS::runSmallArray(std::forward<F>(f)); }
    template <class A, class F>
    static auto mapStrict(F&& f, const Arr<A>& a) { return PS::mapSmallArray_(std::forward<F>(f), a); }
    template <class G, class A, class F>
    static auto traverse(F&& f, const Arr<A>& a) { return PS::traverseSmallArray<G>(std::forward<F>(f), a); }
    template <class A, class E>
    static bool liftEq(E&& e, const Arr<A>& a, const Arr<A>& b) { return PS::smallArrayLiftEq(std::forward<E>(e), a, b); }
    template <class A, class C>
    static Ordering liftCompare(C&& c, const Arr<A>& a, const Arr<A>& b) { return PS::smallArrayLiftCompare(std::forward<C>(c), a, b); }
    template <class A, class SL>
    static void liftShowsPrec(SL&& sl, Int d, const Arr<A>& a, String& out) { PS::smallArrayLiftShowsPrec(std::forward<SL>(sl), d, a, out); }
    template <class A, class RL>
    static auto liftReadsPrec(RL&& rl, Int d, std::u32string_view s) { return PS::smallArrayLiftReadsPrec<A>(std::forward<RL>(rl), d, s); }
    template <class A>
    static Arr<A> mzero() { return PS::mzero<A>(); }
    template <class A>
    static Arr<A> mempty() { return PS::mempty<A>(); }
};

template <class M>
class BoxedNames : public ::testing::Test {};
using Modules = ::testing::Types<ArrayNames, SmallArrayNames>;
TYPED_TEST_SUITE(BoxedNames, Modules);

template <class Arr>
std::vector<Int> elems(const Arr& a) {
    return std::vector<Int>(a.begin(), a.end());
}

TYPED_TEST(BoxedNames, ReadWriteIndexAndSizes) {
    using M = TypeParam;
    auto m = M::template make<Int>(3, 7);
    EXPECT_EQ(M::sizeMut(m), 3);
    M::write(m, 1, Int{8});
    EXPECT_EQ(M::read(m, 0), 7);
    EXPECT_EQ(M::read(m, 1), 8);
    auto a = M::template from<Int>({4, 5, 6});
    EXPECT_EQ(M::size(a), 3);
    EXPECT_EQ(M::index(a, 2), 6);
    EXPECT_EQ(M::indexM(a, 0), 4);
    EXPECT_EQ(M::size(M::template mzero<Int>()), 0);
    EXPECT_EQ(M::size(M::template mempty<Int>()), 0);
}

// Cloning and freezing copy the slice: later writes to the source do not reach the copies.
TYPED_TEST(BoxedNames, ClonesFreezesAndCopiesAreSlices) {
    using M = TypeParam;
    auto a = M::template from<Int>({1, 2, 3, 4, 5});
    EXPECT_EQ(elems(M::clone(a, 1, 3)), (std::vector<Int>{2, 3, 4}));
    EXPECT_EQ(M::size(M::clone(a, 5, 0)), 0);

    auto m = M::template make<Int>(4, 0);
    M::copy(m, 1, a, 2, 3);
    EXPECT_EQ((std::vector<Int>{M::read(m, 0), M::read(m, 1), M::read(m, 2), M::read(m, 3)}), (std::vector<Int>{0, 3, 4, 5}));

    auto c = M::cloneMut(m, 1, 2);
    auto f = M::freeze(m, 0, 3);
    M::write(m, 1, Int{99});
    EXPECT_EQ(M::sizeMut(c), 2);
    EXPECT_EQ(M::read(c, 0), 3);
    EXPECT_EQ(elems(f), (std::vector<Int>{0, 3, 4}));
    // freezing leaves the source usable
    EXPECT_EQ(M::read(m, 1), 99);
}

TYPED_TEST(BoxedNames, RunFreezesTheArrayTheActionGives) {
    using M = TypeParam;
    auto a = M::run([] {
        auto m = M::template make<std::string>(2, "x");
        M::write(m, 1, std::string("y"));
        return m;
    });
    EXPECT_EQ(M::size(a), 2);
    EXPECT_EQ(M::index(a, 0), "x");
    EXPECT_EQ(M::index(a, 1), "y");
}

TYPED_TEST(BoxedNames, StrictMapAndTraverse) {
    using M = TypeParam;
    auto a = M::template from<Int>({1, 2, 3});
    std::vector<Int> seen;
    auto doubled = M::mapStrict([&](Int x) { seen.push_back(x); return x * 2; }, a);
    EXPECT_EQ(elems(doubled), (std::vector<Int>{2, 4, 6}));
    EXPECT_EQ(seen, (std::vector<Int>{1, 2, 3}));

    // Under IO the effects run in index order when the action runs, not before.
    std::vector<Int> ran;
    auto act = M::template traverse<IOm>([&](Int x) { return IO<Int>([&ran, x] { ran.push_back(x); return x + 10; }); }, a);
    EXPECT_TRUE(ran.empty());
    auto out = act();
    EXPECT_EQ(ran, (std::vector<Int>{1, 2, 3}));
    EXPECT_EQ(elems(out), (std::vector<Int>{11, 12, 13}));
    auto none = M::template traverse<IOm>([](Int x) { return IO<Int>([x] { return x; }); }, M::template mzero<Int>())();
    EXPECT_EQ(M::size(none), 0);
}

// liftEq walks from the last index down and stops at the first difference; liftCompare walks
// up from index 0 and then compares lengths.
TYPED_TEST(BoxedNames, LiftedEqualityAndOrdering) {
    using M = TypeParam;
    auto a = M::template from<Int>({1, 2, 3});
    auto b = M::template from<Int>({9, 2, 4});
    std::vector<Int> walk;
    auto eq = [&](Int x, Int y) { walk.push_back(x); return x == y; };
    EXPECT_FALSE(M::liftEq(eq, a, b));
    EXPECT_EQ(walk, (std::vector<Int>{3}));
    walk.clear();
    EXPECT_TRUE(M::liftEq([&](Int x, Int y) { walk.push_back(x); return x % 2 == y % 2; }, a, M::template from<Int>({5, 4, 7})));
    EXPECT_FALSE(M::liftEq(eq, a, M::template from<Int>({1, 2})));

    auto cmp = [](Int x, Int y) { return qz::compare(x, y); };
    EXPECT_EQ(M::liftCompare(cmp, a, b), LT);
    EXPECT_EQ(M::liftCompare(cmp, b, a), GT);
    EXPECT_EQ(M::liftCompare(cmp, a, M::template from<Int>({1, 2})), GT);
    EXPECT_EQ(M::liftCompare(cmp, M::template from<Int>({1, 2}), a), LT);
    EXPECT_EQ(M::liftCompare(cmp, a, a), EQ);
}

// The lifted rendering is the list renderer's output alone; the precedence is not used.
TYPED_TEST(BoxedNames, LiftedShowAndRead) {
    using M = TypeParam;
    auto a = M::template from<Int>({1, 2, 3});
    auto sl = [](std::span<const Int> xs, String& out) { qz::showList<Int>(xs, out); };
    String out = U">";
    M::liftShowsPrec(sl, 11, a, out);
    EXPECT_EQ(out, U">[1,2,3]");

    auto rl = [](std::u32string_view in) { return qz::readList<Int>(in); };
    struct Case {
        std::u32string text;
        Int prec;
        std::vector<Int> value;
        std::u32string rest;
    };
    for (const Case& c : std::vector<Case>{{U" [4,5]", 11, {4, 5}, U""},
                                           {U"fromList [1] x", 0, {1}, U" x"},
                                           {U"(fromList [2,3])", 11, {2, 3}, U""},
                                           {U"fromListN 2 [7,8]", 10, {7, 8}, U""}}) {
        auto r = M::template liftReadsPrec<Int>(rl, c.prec, c.text);
        ASSERT_EQ(r.size(), 1u) << c.prec;
        EXPECT_EQ(elems(r[0].first), c.value);
        EXPECT_EQ(std::u32string(r[0].second), c.rest);
    }
    // the tagged forms are refused above precedence 10
    EXPECT_TRUE(M::template liftReadsPrec<Int>(rl, 11, U"fromList [1]").empty());
}

TEST(BoxedNames, SameMutableArrayIsIdentity) {
    auto m = PA::newArray<Int>(2, 0);
    auto copy = PA::cloneMutableArray(m, 0, 2);
    EXPECT_TRUE(PA::sameMutableArray(m, m));
    EXPECT_FALSE(PA::sameMutableArray(m, copy));
    auto e = B::emptyOf<Int, B::ArrayFlavor>();
    EXPECT_EQ(e.size(), 0);
}

TEST(PrimArrayNames, RunThawCopyAndContents) {
    auto a = PP::runPrimArray([] {
        auto m = PP::newPrimArray<Int>(3);
        for (Int i = 0; i < 3; ++i) PP::writePrimArray(m, i, (i + 1) * 10);
        return m;
    });
    EXPECT_EQ(PP::primArrayToList(a), (std::vector<Int>{10, 20, 30}));

    Int buf[4] = {0, 0, 0, 0};
    PP::copyPrimArrayToPtr(buf + 1, a, 1, 2);
    EXPECT_EQ((std::vector<Int>(buf, buf + 4)), (std::vector<Int>{0, 20, 30, 0}));

    EXPECT_EQ(PP::withPrimArrayContents(a, [](const Int* p) { return p[0] + p[2]; }), 40);

    // thawing without a copy: a write is seen through the immutable array
    auto m = PP::unsafeThawPrimArray(a);
    PP::writePrimArray(m, 0, Int{5});
    EXPECT_EQ(PP::indexPrimArray(a, 0), 5);
}

TEST(PrimArrayNames, IndexedTraversalRunsEffectsInIndexOrder) {
    auto a = PP::primArrayFromList<Int>({4, 5, 6});
    std::vector<std::pair<Int, Int>> ran;
    auto act = PP::itraversePrimArray_<IOm>([&](Int i, Int x) { return IO<Unit>([&ran, i, x] { ran.emplace_back(i, x); return unit; }); }, a);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(act(), unit);
    EXPECT_EQ(ran, (std::vector<std::pair<Int, Int>>{{0, 4}, {1, 5}, {2, 6}}));
    ran.clear();
    EXPECT_EQ((PP::itraversePrimArray_<IOm>([&](Int i, Int x) { return IO<Unit>([&ran, i, x] { ran.emplace_back(i, x); return unit; }); }, PP::emptyPrimArray<Int>())()), unit);
    EXPECT_TRUE(ran.empty());
}

TEST(ByteArrayNames, RunAndMutableContents) {
    auto b = BA::runByteArray([] {
        auto m = BA::newByteArray(2);
        BA::writeByteArray<Word8>(m, 0, 0xAB);
        BA::writeByteArray<Word8>(m, 1, 0xCD);
        return m;
    });
    EXPECT_EQ(BA::sizeofByteArray(b), 2);
    EXPECT_EQ(BA::indexByteArray<Word8>(b, 1), 0xCD);

    auto m = BA::newByteArray(1);
    BA::withMutableByteArrayContents(m, [](void* p) { *static_cast<Word8*>(p) = 0x5A; return unit; });
    EXPECT_EQ(BA::indexByteArray<Word8>(BA::unsafeFreezeByteArray(m), 0), 0x5A);
}

TEST(PrimMonadNames, ConversionsRunTheActionOnceEachTime) {
    int runs = 0;
    IO<int> io([&] { return ++runs; });
    ST<int> st{[&] { return runs * 10; }};

    EXPECT_EQ((CP::primToIO<IOm, int>(io)()), 1);
    EXPECT_EQ((runST(CP::primToST<STm, int>(st))), 10);
    EXPECT_EQ((runST(CP::liftPrim<STm, STm, int>(st))), 10);
    EXPECT_EQ((CP::liftPrim<IOm, IOm, int>(io))(), 2);
    EXPECT_EQ((runST(CP::unsafePrimToPrim<IOm, STm, int>(io))), 3);
    EXPECT_EQ((runST(CP::unsafeIOToPrim<STm, int>(io))), 4);
    EXPECT_EQ((CP::unsafeSTToPrim<IOm, int>(st)()), 40);
    EXPECT_EQ(runs, 4);
}

TEST(PrimMonadNames, KeepAliveAndTouchHoldTheValue) {
    std::weak_ptr<int> watch;
    IO<int> act;
    IO<Unit> t;
    {
        auto owned = std::make_shared<int>(7);
        watch = owned;
        act = CP::keepAliveUnlifted<IOm, std::shared_ptr<int>, int>(owned, IO<int>([&watch] { return watch.expired() ? -1 : *watch.lock(); }));
        t = CP::touchUnlifted<IOm>(owned);
    }
    EXPECT_EQ(act(), 7);
    EXPECT_EQ(t(), unit);
    EXPECT_FALSE(watch.expired());

    auto held = std::make_shared<int>(3);
    EXPECT_EQ(Data::Primitive::Internal::Operations::keepAliveLiftedLifted(held, [&] { return *held + 1; }), 4);
}

} // namespace array_module_functions_test_cpp
