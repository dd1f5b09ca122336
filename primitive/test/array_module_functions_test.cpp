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
#include "Data/Data.hpp"
#include "Data/Functor/Classes.hpp"
#include "Text/ParserCombinators/ReadPrec.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"
#include "qz/Utf8.hpp"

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
namespace RPrec = qz::Text::ParserCombinators::ReadPrec;
namespace DD = qz::Data::Data_;
namespace C = qz::Data::Functor::Classes;

// Each module's names for the same operations, so one set of tests runs over both.
struct ArrayNames {
    static constexpr const char* dataName = "Data.Primitive.Array.Array";
    using Tag = PA::ArrayF;
    // The alias is what C::Read1Instance and C::Show1Instance are looked up by in the typed tests,
    // so it must name the same array type as Arr below.
    template <class A>
    using Arr = PA::Array<A>;
    template <class A>
    using Mut = PA::MutableArray<A>;
    // A is named at each call, as in from<Int>({}), because an empty brace list gives the compiler
    // nothing to deduce A from.
    template <class A>
    static Arr<A> from(std::initializer_list<A> xs) { return PA::arrayFromList<A>(xs); }
    template <class A>
    static Mut<A> make(Int n, const A& x) { return PA::newArray<A>(n, x); }
    template <class A>
    static A read(const Mut<A>& m, Int i) { return PA::readArray(m, i); }
    // A is deduced from both m and x, so the two must agree exactly. That is why the tests pass
    // std::string("y") and not a bare literal.
    template <class A>
    static void write(const Mut<A>& m, Int i, A x) { PA::writeArray(m, i, std::move(x)); }
    // The result refers to an element of a, so a has to outlive it. indexM below hands back a
    // value instead.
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
    // The order is destination, destination offset, source, source offset, count. The two offsets
    // have the same type, so swapping them would still compile.
    template <class A>
    static void copy(const Mut<A>& d, Int doff, const Arr<A>& s, Int soff, Int n) { PA::copyArray(d, doff, s, soff, n); }
    template <class F>
    static auto run(F&& f) { return PA::runArray(std::forward<F>(f)); }
    template <class A, class F>
    static auto mapStrict(F&& f, const Arr<A>& a) { return PA::mapArray_(std::forward<F>(f), a); }
    // G comes first because no argument can supply it: callers write traverse<IOm> and leave A and
    // F to deduction.
    template <class G, class A, class F>
    static auto traverse(F&& f, const Arr<A>& a) { return PA::traverseArray<G>(std::forward<F>(f), a); }
    template <class A, class E>
    static bool liftEq(E&& e, const Arr<A>& a, const Arr<A>& b) { return PA::arrayLiftEq(std::forward<E>(e), a, b); }
    template <class A, class C>
    static Ordering liftCompare(C&& c, const Arr<A>& a, const Arr<A>& b) { return PA::arrayLiftCompare(std::forward<C>(c), a, b); }
    template <class A, class SL>
    static void liftShowsPrec(SL&& sl, Int d, const Arr<A>& a, String& out) { PA::arrayLiftShowsPrec(std::forward<SL>(sl), d, a, out); }
    template <class L>
    static auto liftReadPrec(RPrec::ReadPrec<L> rl) { return PA::arrayLiftReadPrec(std::move(rl)); }
    static const DD::DataType& dataType() { return PA::arrayDataType(); }
    static const DD::Constr& fromListConstr() { return PA::fromListConstr(); }
    // The renderers are passed on as lvalues, and the vector reaches the module's liftShowList as
    // a vector. The span form has its own name below, since deduction would not turn a vector into
    // a span.
    template <class SP, class SL, class A>
    static void showList(SP&& sp, SL&& sl, const std::vector<Arr<A>>& as, String& out) { PA::liftShowList(sp, sl, as, out); }
    template <class SP, class SL, class A>
    static void showListSpan(SP&& sp, SL&& sl, std::span<const Arr<A>> as, String& out) { PA::liftShowList(sp, sl, as, out); }
    template <class RP, class RL>
    static auto readList(RP&& rp, RL&& rl, std::u32string_view s) { return PA::liftReadList(rp, rl, s); }
    template <class A, class L>
    static auto readPrec1(const RPrec::ReadPrec<A>& rp, RPrec::ReadPrec<L> rl) { return PA::liftReadPrec(rp, std::move(rl)); }
    template <class A, class L>
    static auto readListPrec1(const RPrec::ReadPrec<A>& rp, RPrec::ReadPrec<L> rl) { return PA::liftReadListPrec(rp, std::move(rl)); }
    // With no argument to deduce from, the element type must be written at the call, and mempty
    // below needs the same.
    template <class A>
    static Arr<A> mzero() { return PA::mzero<A>(); }
    template <class A>
    static Arr<A> mempty() { return PA::mempty<A>(); }
};

// Keeps the same member names and parameter orders as ArrayNames, because the typed tests reach
// either struct through TypeParam. A member added to one is needed in the other as soon as a typed
// test uses it. The bodies of member templates are compiled when called, so a wrapper without a
// caller checks nothing.
struct SmallArrayNames {
    static constexpr const char* dataName = "Data.Primitive.SmallArray.SmallArray";
    using Tag = PS::SmallArrayF;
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
    template <class L>
    static auto liftReadPrec(RPrec::ReadPrec<L> rl) { return PS::smallArrayLiftReadPrec(std::move(rl)); }
    static const DD::DataType& dataType() { return PS::smallArrayDataType(); }
    static const DD::Constr& fromListConstr() { return PS::fromListConstr(); }
    template <class SP, class SL, class A>
    static void showList(SP&& sp, SL&& sl, const std::vector<Arr<A>>& as, String& out) { PS::liftShowList(sp, sl, as, out); }
    template <class SP, class SL, class A>
    static void showListSpan(SP&& sp, SL&& sl, std::span<const Arr<A>> as, String& out) { PS::liftShowList(sp, sl, as, out); }
    template <class RP, class RL>
    static auto readList(RP&& rp, RL&& rl, std::u32string_view s) { return PS::liftReadList(rp, rl, s); }
    template <class A, class L>
    static auto readPrec1(const RPrec::ReadPrec<A>& rp, RPrec::ReadPrec<L> rl) { return PS::liftReadPrec(rp, std::move(rl)); }
    template <class A, class L>
    static auto readListPrec1(const RPrec::ReadPrec<A>& rp, RPrec::ReadPrec<L> rl) { return PS::liftReadListPrec(rp, std::move(rl)); }
    template <class A>
    static Arr<A> mzero() { return PS::mzero<A>(); }
    template <class A>
    static Arr<A> mempty() { return PS::mempty<A>(); }
};

// The fixture holds no state. Its parameter carries the struct of names, which each test body
// receives as TypeParam.
template <class M>
class BoxedNames : public ::testing::Test {};
using Modules = ::testing::Types<ArrayNames, SmallArrayNames>;
// Has to come before the typed tests. Each of them is then built once for ArrayNames and once for
// SmallArrayNames, so a failure report tells which module broke.
TYPED_TEST_SUITE(BoxedNames, Modules);

// Copies the elements into a vector, so that contents can be compared with a literal list in one
// check whatever the array type. It needs begin and end, so it serves immutable arrays here, while
// mutable ones are read slot by slot.
template <class Arr>
std::vector<Int> elems(const Arr& a) {
    return std::vector<Int>(a.begin(), a.end());
}

TYPED_TEST(BoxedNames, ReadWriteIndexAndSizes) {
    using M = TypeParam;
    // The word template is required after M:: because M depends on the test's type parameter.
    // Without it the < would be parsed as less-than.
    auto m = M::template make<Int>(3, 7);
    EXPECT_EQ(M::sizeMut(m), 3);
    M::write(m, 1, Int{8});
    // Slot 0 still holds the fill value 7 after the write to slot 1, so the write touched its own
    // slot and left this one alone.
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
    // The arguments are offset and length, not start and end: offset 1 with length 3 takes indices
    // 1 to 3, the values 2, 3, 4.
    EXPECT_EQ(elems(M::clone(a, 1, 3)), (std::vector<Int>{2, 3, 4}));
    // An offset equal to the size is accepted when the length is 0, and gives an empty array.
    EXPECT_EQ(M::size(M::clone(a, 5, 0)), 0);

    auto m = M::template make<Int>(4, 0);
    // Moves a[2..4], that is 3, 4, 5, into m[1..3]. Slot 0 keeps its fill value 0, which shows
    // that the destination offset was honoured.
    M::copy(m, 1, a, 2, 3);
    EXPECT_EQ((std::vector<Int>{M::read(m, 0), M::read(m, 1), M::read(m, 2), M::read(m, 3)}), (std::vector<Int>{0, 3, 4, 5}));

    // Both copies must be taken before the write of 99 below. Index 1 of m lies in both slices, as
    // c[0] and as f[1], so storage shared with m would show up as 99 in either check.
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
    // The action returns the mutable array itself and run turns it into the immutable one. Strings
    // are used as elements, so the boxed path is exercised with a type that owns memory.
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
    // The callback logs its argument as well as computing, so the check on seen proves one call
    // per element, from index 0 upwards.
    auto doubled = M::mapStrict([&](Int x) { seen.push_back(x); return x * 2; }, a);
    EXPECT_EQ(elems(doubled), (std::vector<Int>{2, 4, 6}));
    EXPECT_EQ(seen, (std::vector<Int>{1, 2, 3}));

    // Under IO the effects run in index order when the action runs, not before.
    std::vector<Int> ran;
    // x is captured by value because the inner action runs after the outer callback has returned.
    // ran is captured by reference and must outlive act.
    auto act = M::template traverse<IOm>([&](Int x) { return IO<Int>([&ran, x] { ran.push_back(x); return x + 10; }); }, a);
    EXPECT_TRUE(ran.empty());
    auto out = act();
    EXPECT_EQ(ran, (std::vector<Int>{1, 2, 3}));
    EXPECT_EQ(elems(out), (std::vector<Int>{11, 12, 13}));
    // The trailing call runs the action. With no elements there are no effects to chain, yet the
    // action must still deliver an empty array.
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
    // Logs the left-hand element of each comparison, which makes the order and the number of
    // comparisons visible to the checks.
    auto eq = [&](Int x, Int y) { walk.push_back(x); return x == y; };
    // Index 2 is compared first, 3 against 4, and ends the walk. The difference at index 0, 1
    // against 9, is never reached, so the log holds just 3.
    EXPECT_FALSE(M::liftEq(eq, a, b));
    EXPECT_EQ(walk, (std::vector<Int>{3}));
    walk.clear();
    // The relation need not be equality: the pairs 1 and 5, 2 and 4, 3 and 7 agree in parity, so
    // the arrays count as equal under it.
    EXPECT_TRUE(M::liftEq([&](Int x, Int y) { walk.push_back(x); return x % 2 == y % 2; }, a, M::template from<Int>({5, 4, 7})));
    // Arrays of different length are unequal even though the shorter one is a prefix of the
    // longer.
    EXPECT_FALSE(M::liftEq(eq, a, M::template from<Int>({1, 2})));

    auto cmp = [](Int x, Int y) { return qz::compare(x, y); };
    // Decided at index 0, where 1 is less than 9. Swapping the arguments in the next check
    // reverses the answer.
    EXPECT_EQ(M::liftCompare(cmp, a, b), LT);
    EXPECT_EQ(M::liftCompare(cmp, b, a), GT);
    // The shared prefix 1, 2 compares equal, so the lengths decide, and the longer array is the
    // greater.
    EXPECT_EQ(M::liftCompare(cmp, a, M::template from<Int>({1, 2})), GT);
    EXPECT_EQ(M::liftCompare(cmp, M::template from<Int>({1, 2}), a), LT);
    EXPECT_EQ(M::liftCompare(cmp, a, a), EQ);
}

// The lifted rendering is the list renderer's output alone; the precedence is not used.
TYPED_TEST(BoxedNames, LiftedShowAndRead) {
    using M = TypeParam;
    auto a = M::template from<Int>({1, 2, 3});
    auto sl = [](std::span<const Int> xs, String& out) { qz::showList<Int>(xs, out); };
    // Starting from a non-empty string shows that the renderer appends to out and does not replace
    // what is there.
    String out = U">";
    // Precedence 11 is where a constructor application would normally be parenthesised, so the
    // absence of parentheses in the result shows that d has no effect.
    M::liftShowsPrec(sl, 11, a, out);
    EXPECT_EQ(out, U">[1,2,3]");

    // The list parser records the precedence it is run at.
    std::vector<Int> precs;
    // precs is captured by reference, so it must outlive both rl and the parser built from it.
    auto rl = RPrec::readS_to_Prec([&precs](Int p, std::u32string_view in) {
        precs.push_back(p);
        return qz::readList<Int>(in);
    });
    auto parser = M::liftReadPrec(rl);
    struct Case {
        std::u32string text;
        Int prec;
        std::vector<Int> value;
        std::u32string rest;
        std::vector<Int> listPrecs; // where the one parse's list was read
    };
    // The precedences tell which branch read the list. For "fromList [1] x" at 0, the bare attempt
    // logs 0 and finds no list, then the tagged form reads its list at 10, so the log starts with
    // 0 and ends with 10. For " [4,5]" at 11 the bare form succeeds and both ends are 11.
    // Parentheses make a tagged form acceptable again at 11, as the fourth case shows.
    for (const Case& c : std::vector<Case>{{U" [4,5]", 11, {4, 5}, U"", {11}},
                                           {U"[4] y", 3, {4}, U" y", {3}},
                                           {U"fromList [1] x", 0, {1}, U" x", {10}},
                                           {U"(fromList [2,3])", 11, {2, 3}, U"", {10}},
                                           {U"fromListN 2 [7,8]", 10, {7, 8}, U"", {10}}}) {
        SCOPED_TRACE(toUtf8(c.text));
        // The log is shared by all cases, so it has to be emptied before each parse or front()
        // would still report the first case.
        precs.clear();
        auto r = RPrec::readPrec_to_S(parser, c.prec, c.text);
        // Exactly one parse is required, so a text accepted by two branches would fail too. The
        // fatal form of the check also guards the r[0] accesses that follow.
        ASSERT_EQ(r.size(), 1u) << c.prec;
        EXPECT_EQ(elems(r[0].first), c.value);
        EXPECT_EQ(std::u32string(r[0].second), c.rest);
        // The bare-list attempt runs at the context's precedence even where it finds nothing.
        EXPECT_EQ(precs.back(), c.listPrecs.back());
        EXPECT_EQ(precs.front(), c.prec);
    }
    // the tagged forms are refused above precedence 10
    EXPECT_TRUE(RPrec::readPrec_to_S(parser, 11, U"fromList [1]").empty());
}

// The names of the rendering and reading instances and of the data description, each by its
// module's own name, and the same parsers through the instance tables.
TYPED_TEST(BoxedNames, ListFormsParsersAndTheDataDescription) {
    using M = TypeParam;
    using Arr = typename M::template Arr<Int>;
    auto sp = [](Int, const Int&, String& out) { out += U"?"; }; // never used
    // Uses angle brackets and bars, unlike the ordinary list form, so that in the expected text
    // the output of sl can be told from the square brackets and commas added around the arrays.
    auto sl = [](std::span<const Int> xs, String& out) {
        out += U"<";
        for (std::size_t i = 0; i < xs.size(); ++i) out += (i ? U"|" : U"") + fromUtf8(std::to_string(xs[i]));
        out += U">";
    };
    const std::vector<Arr> arrays{M::template from<Int>({1, 2}), M::template from<Int>({}), M::template from<Int>({3})};
    String shown;
    M::showList(sp, sl, arrays, shown);
    EXPECT_EQ(toUtf8(shown), "[<1|2>,<>,<3>]");
    String spanShown;
    // A zero-length span over a valid pointer covers the empty list, which must still print its
    // brackets.
    M::showListSpan(sp, sl, std::span<const Arr>(arrays.data(), 0), spanShown);
    EXPECT_EQ(toUtf8(spanShown), "[]");

    // Lists of arrays, each array in any of its forms; the element readers are not used.
    auto rpS = [](Int, std::u32string_view) -> ReadS<Int> { ADD_FAILURE() << "element reader used"; return {}; };
    auto rlS = [](std::u32string_view in) { return qz::readList<Int>(in); };
    const RPrec::ReadPrec<Int> rp = RPrec::readS_to_Prec(rpS);
    const auto rl = RPrec::readS_to_Prec([](Int, std::u32string_view in) { return qz::readList<Int>(in); });
    // value and rest are ignored when parses is false, since the loop then just checks that no
    // result came back.
    struct ListCase {
        std::u32string text;
        bool parses;
        std::vector<std::vector<Int>> value;
        std::u32string rest;
    };
    // The first text mixes the bare, tagged and parenthesised counted forms in one list, the
    // second has blanks around and inside empty brackets, and the third lacks its closing bracket
    // and must yield nothing, not a partial list.
    for (const ListCase& c : std::vector<ListCase>{{U"[[1,2],fromList [],(fromListN 1 [3])] z", true, {{1, 2}, {}, {3}}, U" z"},
                                                   {U" [ ]", true, {}, U""},
                                                   {U"[fromList [1]", false, {}, U""}}) {
        SCOPED_TRACE(toUtf8(c.text));
        // The same text goes through three routes: the string-based reader, the precedence-based
        // one, and the instance table. Their results share one type, which lets the loop below
        // visit them through pointers.
        auto viaReadS = M::readList(rpS, rlS, c.text);
        auto viaPrec = RPrec::readPrec_to_S(M::readListPrec1(rp, rl), 0, c.text);
        auto viaTable = RPrec::readPrec_to_S(C::Read1Instance<typename M::Tag>::liftReadListPrec(rp, rl), 0, c.text);
        for (const auto* r : {&viaReadS, &viaPrec, &viaTable}) {
            if (!c.parses) {
                EXPECT_TRUE(r->empty());
                continue;
            }
            ASSERT_EQ(r->size(), 1u);
            std::vector<std::vector<Int>> got;
            for (const Arr& a : (*r)[0].first) got.push_back(elems(a));
            EXPECT_EQ(got, c.value);
            EXPECT_EQ(std::u32string((*r)[0].second), c.rest);
        }
    }
    auto one = RPrec::readPrec_to_S(M::readPrec1(rp, rl), 0, U"fromListN 2 [5,6]");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(elems(one[0].first), (std::vector<Int>{5, 6}));
    // At precedence 11 the tagged form without parentheses is refused through the table too, just
    // as by the module's own parser.
    auto tabled = RPrec::readPrec_to_S(C::Read1Instance<typename M::Tag>::liftReadPrec(rp, rl), 11, U"fromList [5]");
    EXPECT_TRUE(tabled.empty());
    auto tableList = C::Read1Instance<typename M::Tag>::liftReadList(rpS, rlS, U"[[9]]");
    ASSERT_EQ(tableList.size(), 1u);
    EXPECT_EQ(elems(tableList[0].first.at(0)), (std::vector<Int>{9}));
    String tableShown;
    // The span covers the first two of the three arrays, so the third must not appear in the
    // output.
    C::Show1Instance<typename M::Tag>::liftShowList(sp, sl, std::span<const Arr>(arrays.data(), 2), tableShown);
    EXPECT_EQ(toUtf8(tableShown), "[<1|2>,<>]");

    // The Read instance's parsers, over the element type's list parser.
    auto r = RPrec::readPrec_to_S(ReadInstance<Arr>::readPrec(), 0, U"(fromList [1,2]) ");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(elems(r[0].first), (std::vector<Int>{1, 2}));
    EXPECT_TRUE(RPrec::readPrec_to_S(ReadInstance<Arr>::readPrec(), 11, U"fromListN 1 [1]").empty());
    // The bare list form has no constructor application to protect, so it is accepted at 11 where
    // the tagged form just above is refused.
    EXPECT_EQ(RPrec::readPrec_to_S(ReadInstance<Arr>::readPrec(), 11, U"[7]").size(), 1u);
    // The brackets reset the precedence for the elements: fromListN 2 [2,3] is accepted inside the
    // list although the list itself is read at 11.
    auto rs = RPrec::readPrec_to_S(ReadInstance<Arr>::readListPrec(), 11, U"[[1],fromListN 2 [2,3]]");
    ASSERT_EQ(rs.size(), 1u);
    ASSERT_EQ(rs[0].first.size(), 2u);
    EXPECT_EQ(elems(rs[0].first[1]), (std::vector<Int>{2, 3}));
    using Chars = typename M::template Arr<Char>;
    // For Char the element type's list parser reads a string literal, so the tag is followed by
    // quoted text and not by brackets.
    auto cs = RPrec::readPrec_to_S(ReadInstance<Chars>::readPrec(), 0, U"fromList \"ab\"");
    ASSERT_EQ(cs.size(), 1u);
    EXPECT_EQ(std::u32string(cs[0].first.begin(), cs[0].first.end()), U"ab");

    // The data description: one constructor, "fromList", the one an array's toConstr gives.
    const DD::DataType& t = M::dataType();
    EXPECT_EQ(toUtf8(DD::dataTypeName(t)), M::dataName);
    const std::vector<DD::Constr> constrs = DD::dataTypeConstrs(t);
    ASSERT_EQ(constrs.size(), 1u);
    EXPECT_TRUE(constrs[0] == M::fromListConstr());
    EXPECT_EQ(toUtf8(DD::showConstr(M::fromListConstr())), "fromList");
    EXPECT_TRUE(DD::toConstr(M::template from<Int>({1})) == M::fromListConstr());
    // The description belongs to the type, so an empty array gives the same name as any other.
    EXPECT_EQ(DD::dataTypeName(DD::dataTypeOf(M::template from<Int>({}))), DD::dataTypeName(t));
}

// Typed tests register under BoxedNames with an index appended, so this plain test forms a
// separate suite. It calls the boxed array module directly, as the structs of names have no
// wrapper for the identity check.
TEST(BoxedNames, SameMutableArrayIsIdentity) {
    auto m = PA::newArray<Int>(2, 0);
    // The clone has the same length and contents as m, so a comparison by value would wrongly call
    // the two the same.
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
    // Offset and count are in elements: a[1] and a[2], the values 20 and 30, land in buf[1] and
    // buf[2]. The zeros at both ends would reveal a write outside that range.
    PP::copyPrimArrayToPtr(buf + 1, a, 1, 2);
    EXPECT_EQ((std::vector<Int>(buf, buf + 4)), (std::vector<Int>{0, 20, 30, 0}));

    // The pointer is used inside the callback alone, and the callback's result is passed through:
    // 10 + 30 gives 40.
    EXPECT_EQ(PP::withPrimArrayContents(a, [](const Int* p) { return p[0] + p[2]; }), 40);

    // thawing without a copy: a write is seen through the immutable array
    auto m = PP::unsafeThawPrimArray(a);
    // Must stay after the checks above that rely on the first element being 10, because this write
    // changes a itself.
    PP::writePrimArray(m, 0, Int{5});
    EXPECT_EQ(PP::indexPrimArray(a, 0), 5);
}

TEST(PrimArrayNames, IndexedTraversalRunsEffectsInIndexOrder) {
    auto a = PP::primArrayFromList<Int>({4, 5, 6});
    std::vector<std::pair<Int, Int>> ran;
    // The index and the element are captured by value, since they are parameters of a callback
    // that has returned by the time the effects run.
    auto act = PP::itraversePrimArray_<IOm>([&](Int i, Int x) { return IO<Unit>([&ran, i, x] { ran.emplace_back(i, x); return unit; }); }, a);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(act(), unit);
    EXPECT_EQ(ran, (std::vector<std::pair<Int, Int>>{{0, 4}, {1, 5}, {2, 6}}));
    ran.clear();
    // An empty array still gives a runnable action that returns unit, and the log stays empty
    // because the callback has no element to visit.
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
    // The callback gets an untyped pointer and must cast it to the element type. It returns unit
    // because it is run for its effect on the bytes, which the next line reads back after
    // freezing.
    BA::withMutableByteArrayContents(m, [](void* p) { *static_cast<Word8*>(p) = 0x5A; return unit; });
    EXPECT_EQ(BA::indexByteArray<Word8>(BA::unsafeFreezeByteArray(m), 0), 0x5A);
}

TEST(PrimMonadNames, ConversionsRunTheActionOnceEachTime) {
    int runs = 0;
    IO<int> io([&] { return ++runs; });
    // st reads runs without changing it, so its result, ten times the count, tells how many times
    // io had run by then. Both lambdas hold runs by reference.
    ST<int> st{[&] { return runs * 10; }};

    // The checks below depend on their order, since io adds one to runs at each call: 1 here, then
    // 2, 3 and 4, while the st checks in between give 1 * 10 = 10 and the last gives 4 * 10 = 40.
    // The extra parentheses keep the comma between template arguments from splitting the macro's
    // arguments.
    EXPECT_EQ((CP::primToIO<IOm, int>(io)()), 1);
    EXPECT_EQ((runST(CP::primToST<STm, int>(st))), 10);
    EXPECT_EQ((runST(CP::liftPrim<STm, STm, int>(st))), 10);
    EXPECT_EQ((CP::liftPrim<IOm, IOm, int>(io))(), 2);
    EXPECT_EQ((runST(CP::unsafePrimToPrim<IOm, STm, int>(io))), 3);
    EXPECT_EQ((runST(CP::unsafeIOToPrim<STm, int>(io))), 4);
    EXPECT_EQ((CP::unsafeSTToPrim<IOm, int>(st)()), 40);
    // Four calls through io make four runs. A conversion that ran its action twice, or ran it
    // while converting, would push the count higher.
    EXPECT_EQ(runs, 4);
}

TEST(PrimMonadNames, KeepAliveAndTouchHoldTheValue) {
    // A weak pointer observes the value without owning it, so it cannot itself be what keeps the
    // integer alive.
    std::weak_ptr<int> watch;
    IO<int> act;
    IO<Unit> t;
    {
        auto owned = std::make_shared<int>(7);
        watch = owned;
        // The inner action reaches the integer through watch alone and returns -1 if it is gone.
        // It can give 7 after the block ends only if the outer action holds its own copy of owned.
        act = CP::keepAliveUnlifted<IOm, std::shared_ptr<int>, int>(owned, IO<int>([&watch] { return watch.expired() ? -1 : *watch.lock(); }));
        t = CP::touchUnlifted<IOm>(owned);
    }
    EXPECT_EQ(act(), 7);
    EXPECT_EQ(t(), unit);
    // Running the actions does not release the value: act and t are still in scope, and their hold
    // on it lasts beyond the call.
    EXPECT_FALSE(watch.expired());

    auto held = std::make_shared<int>(3);
    // The callback takes no argument and reads the value through its own reference to held. Its
    // result, 3 + 1 = 4, comes back directly, with no action to run.
    EXPECT_EQ(Data::Primitive::Internal::Operations::keepAliveLiftedLifted(held, [&] { return *held + 1; }), 4);
}

} // namespace array_module_functions_test_cpp
