// Non-empty difference lists: the head kept apart, building, binding, folds, repetition and
// the text forms.
#include "Data/Trevik/DNonEmpty.hpp"

#include "qz/Exception.hpp"
#include "qz/Utf8.hpp"

#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace dnonempty_test_cpp {

using namespace qz::Data::Trevik::DNonEmpty;
using qz::Int;
using V = std::vector<int>;
using trevik_fixtures::errorOf;

V all(const DNonEmpty<int>& d) {
    auto l = toList(d);
    return V(l.begin(), l.end());
}
// Goes through fromList, so v must hold at least one element or the call throws.
DNonEmpty<int> of(V v) { return fromList(v); }

TEST(DNonEmpty, Building) {
    // An empty input has no element to serve as the head, so it is an error; fromString reports it
    // under fromList's name too.
    EXPECT_EQ(errorOf([] { fromList(V{}); }), "Data.Trevik.DNonEmpty.fromList: empty list");
    EXPECT_EQ(errorOf([] { fromString(U""); }), "Data.Trevik.DNonEmpty.fromList: empty list");
    try {
        fromList(qz::List<int>());
    } catch (const qz::ErrorCall& e) {
        auto frames = e.callStack().getCallStack();
        // A wrong count ends the test here, so frames[0] is indexed only when it exists.
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].second.srcLocModule, "Data.Trevik.DNonEmpty.Internal");
        EXPECT_EQ(frames[0].second.srcLocFile, "./Data/Trevik/DNonEmpty/Internal");
    }
    auto seven = of({7});
    EXPECT_EQ(seven.head, 7);
    EXPECT_TRUE(qz::Data::Trevik::Internal::null(seven.tail));
    EXPECT_FALSE(null(seven));
    EXPECT_EQ(length(singleton(1)), 1);
    EXPECT_EQ(head(snoc(of({4, 5}), 6)), 4);
    EXPECT_EQ(all(snoc(of({4, 5}), 6)), (V{4, 5, 6}));
    EXPECT_EQ(all(cons(0, of({1, 2}))), (V{0, 1, 2}));
    EXPECT_EQ(all(append(of({1, 2}), of({3}))), (V{1, 2, 3}));
    EXPECT_EQ(all(map([](int x) { return x * 2; }, of({1, 2}))), (V{2, 4}));
    EXPECT_EQ(all(replaceAll(9, of({1, 2, 3}))), (V{9, 9, 9}));
    EXPECT_EQ(all(fromNonEmpty(qz::NonEmpty<int>{1, {2, 3}})), (V{1, 2, 3}));
    EXPECT_EQ(toNonEmpty(of({1, 2})), (qz::NonEmpty<int>{1, {2}}));
    // The step returns an element together with an optional next seed, so even the last seed
    // yields an element: 3 is emitted and then ends the list, giving four elements from seeds 0 to
    // 3.
    auto u = unfoldr<int>([](int s) { return std::pair{s, s < 3 ? std::optional<int>(s + 1) : std::nullopt}; }, 0);
    EXPECT_EQ(all(u), (V{0, 1, 2, 3}));
    EXPECT_EQ(all(fromList(qz::Data::Trevik::Internal::toList(toTrevik(of({5, 6}))))), (V{5, 6}));
}

TEST(DNonEmpty, Monad) {
    int calls = 0;
    auto r = bind(of({1, 2}), [&calls](int x) {
        ++calls;
        return of({x, x * 10});
    });
    // The head of the result is the head of what the first element produced: 1 gives [1,10], and
    // 10 moves into the tail ahead of 2's results.
    EXPECT_EQ(r.head, 1);
    EXPECT_EQ(all(r), (V{1, 10, 2, 20}));
    auto fs = fromList(std::vector<std::function<int(int)>>{[](int x) { return x + 1; }, [](int x) { return -x; }});
    // The first function runs over all the elements before the second starts: 2, 3, 4 from adding
    // one, then the negations.
    EXPECT_EQ(all(ap(fs, of({1, 2, 3}))), (V{2, 3, 4, -1, -2, -3}));
    // The values 1 and 2 are discarded; only their number matters, one copy of the second list for
    // each.
    EXPECT_EQ(all(then(of({1, 2}), of({7}))), (V{7, 7}));
}

TEST(DNonEmpty, Folds) {
    auto d = of({3, 1, 4});
    // Grouped from the right: 3 - (1 - (4 - 0)) = 6.
    EXPECT_EQ(foldr([](int x, int a) { return x - a; }, 0, d), 6);
    // Grouped from the left, so the digits come out in order: 3, then 31, then 314.
    EXPECT_EQ(foldl_([](int a, int x) { return a * 10 + x; }, 0, d), 314);
    int calls = 0;
    // With one element there is nothing to combine, so that element is returned and the step is
    // not called.
    EXPECT_EQ(foldr1(
                  [&calls](int a, int) {
                      ++calls;
                      return a;
                  },
                  singleton(5)),
              5);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(foldr1([](int a, int b) { return a - b; }, d), 6);
    // A step taking the rest deferred: the same result, and one that ignores the rest stops,
    // on an endless non-empty list too.
    EXPECT_EQ(foldr1([](int a, const qz::Lazy<int>& b) { return a - *b; }, d), 6);
    // The next seed is always present, so a fold over this list ends only if its step leaves the
    // rest unforced.
    auto endless = unfoldr<int>([](int s) { return std::pair<int, std::optional<int>>(s, s + 1); }, 0);
    // 0, 1 and 2 each force the rest; 3 meets the condition and answers without touching its own
    // rest.
    EXPECT_EQ(foldr1([](int a, const qz::Lazy<int>& b) { return a >= 3 ? a : *b; }, endless), 3);
    // Grouped from the left with the head as the start: (3 - 1) - 4 = -2, where foldr1 gives 6.
    EXPECT_EQ(foldl1([](int a, int b) { return a - b; }, d), -2);
    EXPECT_EQ(maximum(d), 4);
    EXPECT_EQ(minimum(d), 1);
    EXPECT_EQ(sum(d), 8);
    EXPECT_EQ(product(d), 12);
    EXPECT_TRUE(elem(4, d));
    EXPECT_FALSE(elem(5, d));
}

TEST(DNonEmpty, Stimes) {
    auto d = of({1, 2});
    EXPECT_EQ(all(stimes(1, d)), all(d));
    // Odd and even counts, each checked against whole copies laid end to end: n = 3 wants 1, 2, 1,
    // 2, 1, 2, not each element repeated in place.
    for (int n : {2, 3, 5, 6, 7, 12}) {
        SCOPED_TRACE(n);
        V want;
        for (int i = 0; i < n; ++i) want.insert(want.end(), {1, 2});
        EXPECT_EQ(all(stimes(n, d)), want);
    }
    // Zero copies would be an empty list, which this type cannot represent, so zero is refused
    // just like a negative count.
    EXPECT_EQ(errorOf([&] { stimes(0, d); }), "stimes: positive multiplier expected");
    EXPECT_EQ(errorOf([&] { stimes(-3, d); }), "stimes: positive multiplier expected");
}

// The heads by the element's compare first: a NaN head decides GT on either side, the tails
// are not reached; equal heads (the two zeros) pass on to the tails.
TEST(DNonEmpty, CompareOfDoubleElements) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    using D = std::vector<double>;
    // NaN is neither equal to nor less than anything, itself included, which leaves GT whichever
    // side it is on. In the last case the zeros tie and the left tail is empty, so the shorter
    // list is LT before the NaN is compared with anything.
    struct Case {
        D x, y;
        qz::Ordering o;
    } cases[] = {
        {{nan}, {1.0}, qz::Ordering::GT},           {{1.0}, {nan}, qz::Ordering::GT},
        {{nan}, {nan}, qz::Ordering::GT},           {{nan, 0.0}, {1.0, 9.0}, qz::Ordering::GT},
        {{1.0, nan}, {1.0, 0.0}, qz::Ordering::GT}, {{-0.0, 1.0}, {0.0, 1.0}, qz::Ordering::EQ},
        {{-0.0, 1.0}, {0.0, 2.0}, qz::Ordering::LT}, {{0.0}, {-0.0, nan}, qz::Ordering::LT},
    };
    for (const Case& c : cases) {
        const DNonEmpty<double> x = fromList(c.x), y = fromList(c.y);
        EXPECT_EQ(compare(x, y), c.o) << qz::toUtf8(qz::show(x)) << " vs " << qz::toUtf8(qz::show(y));
        // The generic compare must agree with the module's own one, NaN cases included.
        EXPECT_EQ(qz::compare(x, y), c.o);
    }
}

TEST(DNonEmpty, EqOrdShowRead) {
    EXPECT_EQ(of({1, 2}), append(singleton(1), singleton(2)));
    // The heads decide, 1 against 2, although the left list is longer.
    EXPECT_EQ(compare(of({1, 9}), of({2})), qz::Ordering::LT);
    EXPECT_EQ(compare(of({2, 1}), of({2, 3})), qz::Ordering::LT);
    EXPECT_EQ(compare(of({2, 3}), of({2, 3})), qz::Ordering::EQ);
    // The inner :| is shown without parentheses of its own; at precedence 11, below, only the
    // whole text gains a pair.
    EXPECT_EQ(qz::show(of({1, 2, 3})), U"fromNonEmpty 1 :| [2,3]");
    qz::String out;
    qz::ShowInstance<DNonEmpty<int>>::showsPrec(11, of({1, 2, 3}), out);
    EXPECT_EQ(out, U"(fromNonEmpty 1 :| [2,3])");
    // Reading does not accept the text that show produces: the argument of fromNonEmpty has to be
    // parenthesised, as in the next check, so show and read do not round-trip here.
    EXPECT_TRUE(qz::ReadInstance<DNonEmpty<int>>::readsPrec(0, U"fromNonEmpty 1 :| [2,3]").empty());
    EXPECT_EQ(qz::read<DNonEmpty<int>>(U"fromNonEmpty (1 :| [2,3])"), of({1, 2, 3}));
    EXPECT_EQ(qz::read<DNonEmpty<int>>(U"(fromNonEmpty (-1 :| []))"), of({-1}));
    EXPECT_EQ(qz::read<qz::NonEmpty<int>>(U"1 :| [2]"), (qz::NonEmpty<int>{1, {2}}));
    EXPECT_EQ(qz::show(qz::NonEmpty<int>{-1, {2}}), U"-1 :| [2]");
}

} // namespace dnonempty_test_cpp
