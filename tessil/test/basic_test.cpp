// Alignment, zipping, unzipping and repeats over optional values, finite and lazy lists,
// ZipList, non-empty lists, Identity, Tagged, Proxy and functions; the padded zips and salign.
#include "Data/Tessil.hpp"
#include "Data/Tessil/Indexed.hpp"
#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace basic_test_cpp {

namespace T = qz::Data::Tessil::Internal;
using qz::Int;
using qz::List;
using qz::Unit;
using qz::Data::These::That;
using qz::Data::These::These;
using qz::Data::These::These_;
using qz::Data::These::This;
using std::nullopt;
using std::optional;
using std::vector;

using TI = These<Int, char>;

// The four cases take a longer left side, a longer right side, an empty left side and two empty
// sides, so each way a side can run out is met at least once.
TEST(Lists, AlignKeepsEveryPositionOfEitherSide) {
    struct Case {
        vector<Int> xs;
        vector<char> ys;
        vector<TI> want;
    } cases[] = {
        {{1, 2, 3},
         {'a', 'b'},
         {These_<Int, char>{1, 'a'}, These_<Int, char>{2, 'b'}, This<Int>{3}}},
        {{1}, {'a', 'b'}, {These_<Int, char>{1, 'a'}, That<char>{'b'}}},
        {{}, {'a'}, {That<char>{'a'}}},
        {{}, {}, {}},
    };
    for (const auto& c : cases) {
        // The label packs both lengths into one number: three elements against two shows as 32. It
        // stays unambiguous only while the right side has fewer than ten elements.
        SCOPED_TRACE(c.xs.size() * 10 + c.ys.size());
        EXPECT_EQ(T::align(c.xs, c.ys), c.want);
        // The lazy list gives the same elements.
        EXPECT_EQ(T::align(List<Int>::fromVector(c.xs), List<char>::fromVector(c.ys)).toVector(),
                  c.want);
        // unalign is the mirror image for Maybe-free lists only through the padded form.
        auto p = T::padZip(c.xs, c.ys);
        // Padding drops nothing, so the length is the larger of the two: lengths 3 and 2 give 3,
        // and two empty sides give 0.
        EXPECT_EQ(p.size(), std::max(c.xs.size(), c.ys.size()));
    }
}

TEST(Lists, LazyAlignOfAnEndlessListIsReadFromTheFront) {
    // This list has no end, so the results below may only be read with take; turning one into a
    // vector would never finish.
    auto ones = T::repeat<qz::LazyListF>(Int(1));
    auto r = T::align(ones, List<char>::fromVector({'a'}));
    EXPECT_EQ(r.take(3), (vector<TI>{These_<Int, char>{1, 'a'}, This<Int>{1}, This<Int>{1}}));
    // With the right list empty from the start, even the first position is a This.
    auto e = T::align(ones, List<char>());
    EXPECT_EQ(e.take(2), (vector<TI>{This<Int>{1}, This<Int>{1}}));
}

TEST(Lists, RightListIsExaminedFirst) {
    std::vector<std::string> seen;
    // Each deferred body logs its side when its first cell is demanded, so the log records the
    // order of evaluation. The bodies hold seen by reference, so it has to outlive both lists.
    auto xs = List<Int>::defer([&] {
        seen.push_back("left");
        return List<Int>::cons(1, List<Int>());
    });
    auto ys = List<Int>::defer([&] {
        seen.push_back("right");
        return List<Int>::cons(2, List<Int>());
    });
    auto r = T::align(xs, ys);
    // Building the aligned list must demand neither input; only the emptiness query below does.
    EXPECT_TRUE(seen.empty());
    (void)r.null();
    // Each side is logged once. The left list is examined even though the right one has already
    // turned out to be non-empty, since the first result needs to know whether it is a These or a
    // That.
    EXPECT_EQ(seen, (std::vector<std::string>{"right", "left"}));
}

TEST(Lists, ZipStopsAtTheShorterAndIndexedFormsCount) {
    vector<Int> xs{1, 2, 3};
    vector<Int> ys{10, 20};
    EXPECT_EQ(T::zip(xs, ys), (vector<std::pair<Int, Int>>{{1, 10}, {2, 20}}));
    EXPECT_EQ(T::zipWith([](Int a, Int b) { return a + b; }, xs, ys), (vector<Int>{11, 22}));
    // Scaling the index by 100 keeps it visible beside the sum: position 0 gives 0 + 1 + 10 = 11
    // and position 1 gives 100 + 2 + 20 = 122.
    EXPECT_EQ(T::izipWith([](Int i, Int a, Int b) { return i * 100 + a + b; }, xs, ys),
              (vector<Int>{11, 122}));
    std::vector<Int> idx;
    // The index keeps counting past the end of the shorter side: position 2 holds only a right
    // element and is still passed as 2.
    auto r = T::ialignWith(
        [&](Int i, const These<Int, Int>&) {
            idx.push_back(i);
            return i;
        },
        vector<Int>{1, 2}, vector<Int>{1, 2, 3});
    EXPECT_EQ(idx, (vector<Int>{0, 1, 2}));
    EXPECT_EQ(r, (vector<Int>{0, 1, 2}));
    auto lz = T::izipWith([](Int i, Int a, Int b) { return i + a + b; }, List<Int>::fromVector(xs),
                          List<Int>::fromVector(ys));
    EXPECT_EQ(lz.toVector(), (vector<Int>{11, 23}));
}

TEST(Lists, IrepeatCountsWithoutEnd) {
    auto r = T::irepeat<qz::LazyListF>([](Int i) { return i * i; });
    // Counting starts at zero, so the squares begin with 0; the ZipList below adds one to the same
    // indices and begins with 1.
    EXPECT_EQ(r.take(4), (vector<Int>{0, 1, 4, 9}));
    auto z = T::irepeat<qz::Control::Applicative::ZipListF>([](Int i) { return i + 1; });
    EXPECT_EQ(z.getZipList.take(3), (vector<Int>{1, 2, 3}));
}

TEST(Lists, UnzipOfAnEndlessListIsConsumedHalfByHalfWithOneCallPerElement) {
    int calls = 0;
    auto pairs = qz::iterate<Int>([](Int n) { return n + 1; }, 0);
    auto [l, r] = T::unzipWith(
        [&](Int n) {
            ++calls;
            return std::pair(n, n * 2);
        },
        pairs);
    // Reading three elements of the left half must run the function three times and no more, which
    // the count below pins down.
    EXPECT_EQ(l.take(3), (vector<Int>{0, 1, 2}));
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(r.take(4), (vector<Int>{0, 2, 4, 6}));
    EXPECT_EQ(calls, 4); // the first three are shared with the left half
    auto [a, b] = T::unzip(vector<std::pair<Int, char>>{{1, 'x'}, {2, 'y'}});
    EXPECT_EQ(a, (vector<Int>{1, 2}));
    EXPECT_EQ(b, (vector<char>{'x', 'y'}));
    // Even with no pair to split, both halves come back as empty vectors.
    auto [d1, d2] = T::unzipDefault(vector<std::pair<Int, char>>{});
    EXPECT_TRUE(d1.empty() && d2.empty());
}

TEST(PaddedZips, FollowTheNamedSide) {
    using P = std::pair<optional<Int>, optional<Int>>;
    EXPECT_EQ(T::padZip(vector<Int>{1, 2}, vector<Int>{10}), (vector<P>{{1, 10}, {2, nullopt}}));
    using L = std::pair<optional<Int>, Int>;
    // The result has the length of the right side: 20 has no partner, so its left half is nullopt.
    // In the next check the unmatched left elements 2 and 3 are dropped.
    EXPECT_EQ(T::lpadZip(vector<Int>{1}, vector<Int>{10, 20}), (vector<L>{{1, 10}, {nullopt, 20}}));
    EXPECT_EQ(T::lpadZip(vector<Int>{1, 2, 3}, vector<Int>{10}), (vector<L>{{1, 10}}));
    EXPECT_TRUE(T::lpadZip(vector<Int>{1, 2}, vector<Int>{}).empty());
    using R = std::pair<Int, optional<Int>>;
    // Here the left side sets the length, so 2 is kept with nullopt, and in the next check the
    // unmatched 20 is dropped.
    EXPECT_EQ(T::rpadZip(vector<Int>{1, 2}, vector<Int>{10}), (vector<R>{{1, 10}, {2, nullopt}}));
    EXPECT_EQ(T::rpadZip(vector<Int>{1}, vector<Int>{10, 20}), (vector<R>{{1, 10}}));
    // An endless right list gives an endless result, read from the front.
    auto e =
        T::lpadZip(List<Int>::fromVector({1}), qz::iterate<Int>([](Int n) { return n + 1; }, 10));
    EXPECT_EQ(e.take(3), (vector<L>{{1, 10}, {nullopt, 11}, {nullopt, 12}}));
    // Subtraction shows which side was absent: 5 - 1 = 4, then the missing left counts as 0 and 0
    // - 2 = -2.
    EXPECT_EQ(T::padZipWith(
                  [](optional<Int> a, optional<Int> b) { return a.value_or(0) - b.value_or(0); },
                  vector<Int>{5}, vector<Int>{1, 2}),
              (vector<Int>{4, -2}));
}

TEST(Salign, CombinesLeftFirstAndKeepsTheLongerTail) {
    vector<std::string> a{"a", "b", "c"};
    vector<std::string> b{"x"};
    // String concatenation depends on order, so "ax" proves the left operand comes first; swapping
    // the arguments below gives "xa". The unmatched "b" and "c" pass through unchanged.
    EXPECT_EQ(T::salign(a, b), (vector<std::string>{"ax", "b", "c"}));
    EXPECT_EQ(T::salign(b, a), (vector<std::string>{"xa", "b", "c"}));
}

TEST(Maybe, EveryMethod) {
    optional<Int> j1 = 1, n;
    optional<char> jc = 'c', nc;
    using OT = optional<TI>;
    EXPECT_EQ(T::align(j1, jc), OT(These_<Int, char>{1, 'c'}));
    EXPECT_EQ(T::align(j1, nc), OT(This<Int>{1}));
    EXPECT_EQ(T::align(n, jc), OT(That<char>{'c'}));
    EXPECT_EQ(T::align(n, nc), OT());
    EXPECT_EQ(T::zip(j1, jc), (optional<std::pair<Int, char>>({1, 'c'})));
    EXPECT_EQ(T::zip(n, jc), nullopt);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((T::nil<qz::MaybeF, Int>()), nullopt);
    EXPECT_EQ(T::repeat<qz::MaybeF>(Int(4)), optional<Int>(4));
    // An optional has at most one position, so its index is Unit and carries no number.
    EXPECT_EQ(T::irepeat<qz::MaybeF>([](Unit) { return 5; }), optional<int>(5));
    auto u = T::unalign(optional<These<Int, Int>>(That<Int>{7}));
    // A That fills only the right half, leaving the left one nullopt; an absent value, checked
    // next, leaves both halves absent.
    EXPECT_EQ(u, (std::pair<optional<Int>, optional<Int>>(nullopt, 7)));
    EXPECT_EQ(T::unalign(optional<These<Int, Int>>()), (std::pair<optional<Int>, optional<Int>>()));
    EXPECT_EQ(T::unzip(optional<std::pair<Int, char>>({2, 'z'})),
              (std::pair<optional<Int>, optional<char>>(2, 'z')));
    EXPECT_EQ(T::ialignWith([](Unit, const TI& t) { return t.isThese(); }, j1, jc),
              optional<bool>(true));
}

TEST(SmallFunctors, IdentityTaggedProxyNonEmptyAndFunctions) {
    using qz::Data::Functor::Identity::Identity;
    EXPECT_EQ(T::align(Identity<Int>{1}, Identity<char>{'a'}).runIdentity,
              TI(These_<Int, char>{1, 'a'}));
    EXPECT_EQ(T::zipWith([](Int a, Int b) { return a * b; }, Identity<Int>{3}, Identity<Int>{4})
                  .runIdentity,
              12);
    auto [ia, ib] = T::unzip(Identity<std::pair<Int, char>>{{1, 'q'}});
    EXPECT_EQ(ia.runIdentity, 1);
    EXPECT_EQ(ib.runIdentity, 'q');
    using Tg = qz::Data::Tagged::Tagged<struct Tag, Int>;
    EXPECT_EQ(T::zipWith([](Int a, Int b) { return a - b; }, Tg{9}, Tg{2}).unTagged, 7);
    EXPECT_EQ((T::irepeat<qz::Partial<qz::Data::Tagged::TaggedF, struct Tag>>([](Unit) {
                   return 3;
               }).unTagged),
              3);

    // A Proxy holds no elements, so none of the functions passed below may run; both lambdas raise
    // this one counter, which must still be zero at the end.
    int calls = 0;
    auto counted = [&](const auto&) {
        ++calls;
        return 0;
    };
    using qz::Data::Proxy::Proxy;
    (void)T::alignWith(counted, Proxy<Int>{}, Proxy<Int>{});
    (void)T::ialignWith(
        [&](const qz::Data::Void::Void&, const These<Int, Int>&) { return ++calls; }, Proxy<Int>{},
        Proxy<Int>{});
    (void)T::unalign(Proxy<These<Int, Int>>{});
    EXPECT_EQ(calls, 0);

    qz::NonEmpty<Int> a{1, {2, 3}};
    qz::NonEmpty<Int> b{10, {}};
    auto al = T::align(a, b);
    // Both lists have a head, so the first position is a These whatever the tails hold; the empty
    // tail of b then leaves 2 and 3 as This.
    EXPECT_EQ(al.head, (These<Int, Int>(These_<Int, Int>{1, 10})));
    EXPECT_EQ(al.tail, (vector<These<Int, Int>>{This<Int>{2}, This<Int>{3}}));
    std::vector<Int> idx;
    (void)T::ialignWith(
        [&](Int i, const auto&) {
            idx.push_back(i);
            return 0;
        },
        a, b);
    // The head is index 0 and the tail carries on from 1, rather than starting again at zero.
    EXPECT_EQ(idx, (vector<Int>{0, 1, 2}));
    auto z = T::zip(a, qz::NonEmpty<Int>{5, {6}});
    // The heads pair up and the tails stop at the shorter one: lengths 2 and 1 leave one element.
    EXPECT_EQ(z.tail.size(), 1u);

    qz::Closure<Int(const Int&)> dbl([](const Int& x) { return 2 * x; });
    qz::Closure<Int(const Int&)> sq([](const Int& x) { return x * x; });
    // A function has a value at every argument, so each position is a These and both dereferences
    // are valid. The index is the argument itself: at 3 the sum is 3 + 2 * 3 + 3 * 3 = 18.
    auto h = T::ialignWith(
        [](const Int& i, const These<Int, Int>& t) { return i + *t.here() + *t.there(); }, dbl, sq);
    EXPECT_EQ(h(3), 3 + 6 + 9);
    EXPECT_EQ((T::repeat<qz::Partial<qz::FunctionF, Int>>(Int(8))(100)), 8);
}

TEST(Oops, MessageAndFrame) {
    try {
        T::oops("x");
        // Reached only if oops returns instead of throwing.
        FAIL();
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(), "Data.Align: internal error: x");
        auto frames = e.callStack().getCallStack();
        // This is an assertion rather than an expectation because the lines below index the first
        // frame, which must exist.
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].first, "error");
        EXPECT_EQ(frames[0].second.srcLocModule, "Data.Tessil.Internal");
        EXPECT_EQ(frames[0].second.srcLocFile, "src/Data/Tessil/Internal");
    }
}

} // namespace basic_test_cpp
