// What the analyses, folds, traversals and generic views leave unevaluated: each case hands in
// a field that throws (or never ends) where the operation must not look, and counts the calls
// of the caller's functions.
#include "Shape.hpp"

#include "Data/Monoid.hpp"
#include "qz/Types.hpp"
#include "qz/Generic.hpp"
#include "qz/IO.hpp"
#include "qz/Lazy.hpp"
#include "qz/List.hpp"
#include "qz/Monad.hpp"
#include "qz/Traversable.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace demand_test_cpp {
using namespace folvane_test;
using DI = Doc<int>;
using SI = SimpleDocStream<int>;
using qz::Data::Monoid::Any;
using qz::Data::Monoid::First;

[[noreturn]] DI docThrows() { throw std::runtime_error("third cell read"); }

// group reads the right half of a concatenation only when the left may flatten.
TEST(Demand, GroupLeavesTheRightOfANeverFlatLeftAlone) {
    DI poisoned = D<int>::Cat(hardline<int>(), DocField<int>::defer([]() -> DI { docThrows(); }));
    DI g = group(poisoned);
    EXPECT_TRUE(g.same(poisoned));
    // The same through a join of a lazy list whose third cell throws when read.
    auto xs = qz::List<DI>::cons(hardline<int>(), qz::List<DI>::cons(pretty<int>(Int(1)), qz::List<DI>::defer([]() -> qz::List<DI> {
                                                                         throw std::runtime_error("third cell read");
                                                                     })));
    DI h = hcat(xs);
    DI gh = group(h);
    EXPECT_TRUE(gh.same(h));
    EXPECT_EQ(shape(D<int>::Cat(hardline<int>(), DocField<int>::defer([]() -> DI { docThrows(); })).node().as<DI::Node::Cat>().x.get()),
              "Line");
    // A left half that may flatten does send the analysis right.
    DI flat = D<int>::Cat(D<int>::Char('a'), DocField<int>::defer([]() -> DI { docThrows(); }));
    EXPECT_THROW((void)group(flat), std::runtime_error);
}

// Mapping a flattening result defers the function to the first read of the value.
TEST(Demand, FlattenResultMapsOnFirstRead) {
    using FR = FlattenResult<int>;
    int n = 0;
    auto r = qz::fmap([&n](int x) { ++n; return x * 2; }, FR::Flattened(3));
    EXPECT_EQ(n, 0);
    ASSERT_EQ(r.con, FR::Con::Flattened);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(*r.value, 6);
    EXPECT_EQ(*r.value, 6);
    EXPECT_EQ(n, 1);
    // A chain of maps runs nothing until the end is read, then each step once, in order.
    std::string log;
    auto a = qz::fmap([&log](int x) { log += "a"; return x + 1; }, FR::Flattened(1));
    auto b = qz::fmap([&log](int x) { log += "b"; return std::to_string(x); }, a);
    EXPECT_EQ(log, "");
    EXPECT_EQ(*b.value, "2");
    EXPECT_EQ(log, "ab");
    EXPECT_EQ(*a.value, 2);
    EXPECT_EQ(log, "ab");
    // A function that fails does so on the read, and again on a later one.
    auto bad = qz::fmap([](int) -> int { throw std::runtime_error("mapped"); }, FR::Flattened(1));
    EXPECT_EQ(bad.con, FR::Con::Flattened);
    EXPECT_THROW((void)*bad.value, std::runtime_error);
    EXPECT_THROW((void)*bad.value, std::runtime_error);
    // The flattened document of a group is mapped the same way.
    int seen = 0;
    auto m = qz::fmap([&seen](const DocField<Unit>& d) { ++seen; return shape(d.get()); }, changesUponFlattening(line<Unit>()));
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(*m.value, "Char ' '");
    EXPECT_EQ(seen, 1);
}

// A First stream of annotations 7, then a remainder that throws.
SimpleDocStream<First<int>> firstThenThrow() {
    using SF = SimpleDocStream<First<int>>;
    return SF::SChar('x', SF::SAnnPushL(First<int>{7}, []() -> SF { throw std::runtime_error("rest forced"); }));
}

// Annotations k, k + 1, ... with no end, each element counted when made.
SI endless(int k, std::shared_ptr<int> made) {
    ++*made;
    return SI::SAnnPushL(k, [k, made] { return SI::SCharL('x', [k, made] { return endless(k + 1, made); }); });
}

TEST(Demand, FoldMapStopsAfterAPartThatAbsorbsTheRest) {
    int calls = 0;
    auto r = qz::foldMap([&calls](const First<int>& a) { ++calls; return a; }, firstThenThrow());
    EXPECT_EQ(r.getFirst, std::optional<int>(7));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(qz::fold(firstThenThrow()).getFirst, std::optional<int>(7));
    // Over an endless stream, the first true Any ends the fold; f is applied up to it only.
    auto made = std::make_shared<int>(0);
    std::vector<int> asked;
    auto any = qz::foldMap([&asked](int a) { asked.push_back(a); return Any{a == 2}; }, endless(0, made));
    EXPECT_TRUE(any.getAny);
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(*made, 3);
    // Parts that absorb nothing are all combined, nested to the right.
    using SF = SimpleDocStream<First<int>>;
    SF blanks = SF::SAnnPush(First<int>{}, SF::SLine(1, SF::SAnnPush(First<int>{5}, SF::SAnnPush(First<int>{6}, SF::SFail()))));
    EXPECT_EQ(qz::foldMap([](const First<int>& a) { return a; }, blanks).getFirst, std::optional<int>(5));
    EXPECT_EQ(qz::foldMap([](int a) { return std::to_string(a); }, SI::SAnnPush(1, SI::SChar('c', SI::SAnnPush(2, SI::SEmpty())))), "12");
}

// The lowest and highest frame address seen by the element function.
struct Spread {
    std::uintptr_t lo = UINTPTR_MAX, hi = 0;
    std::uintptr_t width() const { return hi - lo; }
};
[[gnu::noinline]] void noteFrame(Spread& s) {
    auto a = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    s.lo = std::min(s.lo, a);
    s.hi = std::max(s.hi, a);
}

TEST(Demand, TraverseStopsAtTheFirstFailure) {
    // Nothing at the first annotation: one call, and the throwing rest is never read.
    using SF = SimpleDocStream<int>;
    SF s = SF::SChar('a', SF::SAnnPushL(1, [] { return SF::SAnnPush(2, SF::SAnnPushL(3, []() -> SF { throw std::runtime_error("rest forced"); })); }));
    int calls = 0;
    auto none = qz::traverse([&calls](int) { ++calls; return std::optional<int>(); }, s);
    EXPECT_FALSE(none);
    EXPECT_EQ(calls, 1);
    // An endless stream ends at its failing annotation, in Maybe and in Either.
    auto made = std::make_shared<int>(0);
    std::vector<int> asked;
    auto stop = qz::traverse([&asked](int a) { asked.push_back(a); return a < 2 ? std::optional<int>(a) : std::nullopt; }, endless(0, made));
    EXPECT_FALSE(stop);
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(*made, 3);
    using E = qz::Either<std::string, int>;
    auto left = qz::traverse([](int a) { return a < 4 ? E(qz::Right<int>{a}) : E(qz::Left<std::string>{"at " + std::to_string(a)}); },
                             endless(0, made));
    ASSERT_TRUE(left.isLeft());
    EXPECT_EQ(left.left(), "at 4");
}

TEST(Demand, TraverseKeepsOrderInEveryApplicative) {
    const SI s = SI::SAnnPush(1, SI::SText(2, StrictText(std::string_view("ab")), SI::SAnnPush(2, SI::SAnnPop(SI::SAnnPop(SI::SFail())))));
    auto all = qz::traverse([](int a) { return std::optional<int>(a * 10); }, s);
    ASSERT_TRUE(all);
    EXPECT_EQ(qz::show(*all), U"SAnnPush 10 (SText 2 \"ab\" (SAnnPush 20 (SAnnPop (SAnnPop SFail))))");
    // The list applicative: every combination, the first annotation's choices outermost.
    auto many = qz::traverse<qz::ListF>([](int a) { return std::vector<int>{a, -a}; }, s);
    ASSERT_EQ(many.size(), 4u);
    std::vector<std::vector<int>> got;
    for (const SI& r : many) got.push_back(qz::toList(r));
    EXPECT_EQ(got, (std::vector<std::vector<int>>{{1, 2}, {1, -2}, {-1, 2}, {-1, -2}}));
    // IO: the function's actions run when the result runs, in order, each run anew.
    std::string log;
    auto io = qz::traverse<qz::IOm>([&log](int a) { return qz::IO<int>([&log, a] { log += std::to_string(a); return a + 1; }); }, s);
    EXPECT_EQ(log, "");
    EXPECT_EQ(qz::toList(io()), (std::vector<int>{2, 3}));
    EXPECT_EQ(qz::toList(io()), (std::vector<int>{2, 3}));
    EXPECT_EQ(log, "1212");
}

TEST(Demand, TraverseOfALongStreamNestsNoFramePerElement) {
    constexpr int kLong = 1000000;
    SI s = SI::SEmpty();
    for (int i = kLong; i-- > 0;) s = SI::SAnnPush(i, SI::SChar('c', std::move(s)));
    Spread sp;
    auto r = qz::traverse([&sp](int a) { noteFrame(sp); return std::optional<int>(a + 1); }, s);
    ASSERT_TRUE(r);
    EXPECT_EQ(qz::length(*r), kLong);
    EXPECT_EQ(qz::foldl_([](long acc, int a) { return acc + a; }, 0L, *r), static_cast<long>(kLong) * (kLong + 1) / 2);
    EXPECT_LT(sp.width(), 4096u);
    Spread se;
    using E = qz::Either<std::string, int>;
    auto e = qz::traverse([&se](int a) { noteFrame(se); return a == kLong - 1 ? E(qz::Left<std::string>{"last"}) : E(qz::Right<int>{a}); }, s);
    ASSERT_TRUE(e.isLeft());
    EXPECT_EQ(e.left(), "last");
    EXPECT_LT(se.width(), 4096u);
}

// The generic view of one element: a remainder or an annotation read only when asked for.
template <class S>
const S& valueOf(const S& s) { return s; }
template <class S>
const S& valueOf(const qz::Lazy<S>& l) { return *l; }

TEST(Demand, GenericViewOfAStreamDefersTheRemainderAndTheAnnotation) {
    using GS = qz::GenericInstance<SI>;
    auto throwing = []() -> SI { throw std::runtime_error("remainder forced"); };
    struct Case {
        SI s;
        std::size_t index;
    } cases[] = {
        {SI::SCharL(U'q', throwing), 2},
        {SI::STextL(2, StrictText(std::string_view("ab")), throwing), 3},
        {SI::SLineL(4, throwing), 4},
        {SI::SAnnPushL(9, throwing), 5},
        {SI::SAnnPopL(throwing), 6},
    };
    for (const Case& c : cases) {
        auto rep = GS::from(c.s);
        EXPECT_EQ(rep.index(), c.index);
        SI back = GS::to(rep);
        EXPECT_EQ(back.con(), c.s.con());
        EXPECT_THROW((void)back.rest(), std::runtime_error);
    }
    auto rep = GS::from(SI::SCharL(U'q', throwing));
    EXPECT_EQ(std::get<0>(std::get<2>(rep)), U'q');
    EXPECT_THROW((void)valueOf(std::get<1>(std::get<2>(rep))), std::runtime_error);
    // A deferred annotation stays deferred through the view and back.
    int computed = 0;
    SI pushed = SI::SAnnPush(AnnField<int>::defer([&computed] { ++computed; return 4; }), SI::SEmpty());
    auto prep = GS::from(pushed);
    SI again = GS::to(prep);
    EXPECT_EQ(computed, 0);
    EXPECT_EQ(valueOf(std::get<0>(std::get<5>(prep))), 4);
    EXPECT_EQ(qz::toList(again), (std::vector<int>{4}));
    EXPECT_EQ(computed, 1);
    EXPECT_TRUE(valueOf(std::get<1>(std::get<5>(prep))) == SI::SEmpty());
}

TEST(Demand, GenericViewOfADocumentDefersItsParts) {
    using G = qz::GenericInstance<DI>;
    DocField<int> boom = DocField<int>::defer([]() -> DI { throw std::runtime_error("part forced"); });
    int annCalls = 0;
    DI docs[] = {D<int>::Cat(D<int>::Char('a'), boom), D<int>::FlatAlt(boom, boom), D<int>::Union(boom, boom), D<int>::Nest(2, boom),
                 D<int>::Annotated(AnnField<int>::defer([&annCalls] { ++annCalls; return 1; }), boom)};
    for (const DI& d : docs) {
        auto rep = G::from(d);
        EXPECT_EQ(rep.index(), static_cast<std::size_t>(d.con()));
        DI back = G::to(rep);
        EXPECT_EQ(back.con(), d.con());
    }
    EXPECT_EQ(annCalls, 0);
    auto rep = G::from(D<int>::Cat(D<int>::Char('a'), boom));
    EXPECT_EQ(shape(valueOf(std::get<0>(std::get<6>(rep)))), "Char 'a'");
    EXPECT_THROW((void)valueOf(std::get<1>(std::get<6>(rep))), std::runtime_error);
}

} // namespace demand_test_cpp
