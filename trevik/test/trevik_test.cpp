// Difference lists: building, walking, the class operations, text forms and deep nesting.
#include "Data/Trevik.hpp"

#include "qz/Exception.hpp"
#include "qz/Utf8.hpp"

#include "fixtures.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>


#include <limits>
#include <string>
#include <vector>

namespace trevik_test_cpp {

using namespace qz::Data::Trevik;
using qz::Int;
using V = std::vector<int>;
using trevik_fixtures::errorOf;

// Takes a vector so that a braced list can be passed straight in; of({}) gives an empty Trevik.
Trevik<int> of(V v) { return fromList(std::move(v)); }

TEST(Trevik, Building) {
    EXPECT_TRUE(toList(empty<int>()).null());
    EXPECT_TRUE(null(empty<int>()));
    EXPECT_EQ(length(of({1, 2, 3})), 3);
    // snoc adds 3 behind 1, 2 and cons then puts 0 in front, so both ends are checked in one walk.
    EXPECT_EQ(toVector(cons(0, snoc(of({1, 2}), 3))), (V{0, 1, 2, 3}));
    EXPECT_EQ(toVector(append(of({1}), append(singleton(2), of({3})))), (V{1, 2, 3}));
    EXPECT_EQ(toVector(concat(std::vector{of({1}), empty<int>(), of({2, 3})})), (V{1, 2, 3}));
    EXPECT_EQ(toVector(replicate(3, 7)), (V{7, 7, 7}));
    // A count of zero or below yields an empty Trevik rather than an error, unlike the negative
    // count that stimes rejects.
    EXPECT_TRUE(null(replicate(0, 7)));
    EXPECT_TRUE(null(replicate(-2, 7)));
    // The separator goes between neighbours only: three parts take two zeros, with none at either
    // end.
    EXPECT_EQ(toVector(intercalate(singleton(0), std::vector{of({1}), of({2}), of({3})})), (V{1, 0, 2, 0, 3}));
    EXPECT_TRUE(null(intercalate(singleton(0), std::vector<Trevik<int>>{})));
    auto l = apply(of({1, 2}), qz::List<int>::fromVector({9}));
    EXPECT_EQ(V(l.begin(), l.end()), (V{1, 2, 9}));
    EXPECT_EQ(toVector(map([](int x) { return x * 10; }, of({1, 2}))), (V{10, 20}));
    // The wrapped function receives whatever list follows and returns the whole list. Here append
    // supplies [6] as the rest, and 5 is consed onto it.
    auto u = UnsafeTrevik<int>([](qz::List<int> rest) { return qz::List<int>::cons(5, rest); });
    EXPECT_EQ(toVector(append(u, singleton(6))), (V{5, 6}));
}

TEST(Trevik, Queries) {
    EXPECT_EQ(head(of({4, 5})), 4);
    auto t = tail(of({4, 5}));
    EXPECT_EQ(V(t.begin(), t.end()), V{5});
    EXPECT_TRUE(tail(singleton(1)).null());
    EXPECT_EQ(errorOf([] { head(empty<int>()); }), "Data.Trevik.head: empty Trevik");
    EXPECT_EQ(errorOf([] { tail(empty<int>()); }), "Data.Trevik.tail: empty Trevik");
    try {
        // Thrown a second time because the message alone is not enough here: the call stack has to
        // be read from the exception object.
        head(empty<int>());
    } catch (const qz::ErrorCall& e) {
        auto frames = e.callStack().getCallStack();
        // An ASSERT, since the checks below index frames[0].
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].first, "error");
        EXPECT_EQ(frames[0].second.srcLocModule, "Data.Trevik.Internal");
        EXPECT_EQ(frames[0].second.srcLocFile, "./Data/Trevik/Internal");
    }
    auto c = Cons(of({1, 2, 3}));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->first, 1);
    EXPECT_EQ(V(c->second.begin(), c->second.end()), (V{2, 3}));
    EXPECT_TRUE(Nil(of({})));
    EXPECT_TRUE(elem(2, of({1, 2})));
    EXPECT_FALSE(elem(3, of({1, 2})));
    // Tells a right fold from a left one, as subtraction is not associative: 1 - (2 - (3 - 0)) is
    // 2, while folding from the left would give -6.
    EXPECT_EQ(foldr([](int x, int acc) { return x - acc; }, 0, of({1, 2, 3})), 2);
    // The digits come out in order only if the accumulator runs from the left: 1, then 12, then
    // 123.
    EXPECT_EQ(foldl_([](int acc, int x) { return acc * 10 + x; }, 0, of({1, 2, 3})), 123);
}

TEST(Trevik, ExtremaKeepTheFirst) {
    using P = std::pair<int, int>;
    // Offers just >= and <=, so maximum and minimum have to compile with these two operators. The
    // second number takes no part in the comparison and marks which of several equal elements was
    // kept.
    struct ByFirst {
        P p;
        bool operator>=(const ByFirst& o) const { return p.first >= o.p.first; }
        bool operator<=(const ByFirst& o) const { return p.first <= o.p.first; }
    };
    // The largest key, 3, stands at marks 1 and 2, and the smallest, 1, at marks 0 and 3.
    // Expecting marks 1 and 0 pins the earlier one in each case.
    auto t = fromList(std::vector<ByFirst>{{{1, 0}}, {{3, 1}}, {{3, 2}}, {{1, 3}}});
    EXPECT_EQ(maximum(t).p, (P{3, 1}));
    EXPECT_EQ(minimum(t).p, (P{1, 0}));
    EXPECT_EQ(errorOf([] { maximum(empty<int>()); }), "maximum: empty structure");
    EXPECT_EQ(errorOf([] { minimum(empty<int>()); }), "minimum: empty structure");
}

TEST(Trevik, Monad) {
    auto fs = fromList(std::vector<std::function<int(int)>>{[](int x) { return x + 1; }, [](int x) { return x * 10; }});
    // The functions form the outer loop: the first runs over all three elements (2, 3, 4) before
    // the second starts (10, 20, 30).
    EXPECT_EQ(toVector(ap(fs, of({1, 2, 3}))), (V{2, 3, 4, 10, 20, 30}));
    // Results of different lengths are joined in order: 1 gives one 1 and 2 gives two 2s.
    EXPECT_EQ(toVector(bind(of({1, 2}), [](int x) { return replicate(x, x); })), (V{1, 2, 2}));
    // The values of the first operand are dropped, but its length still counts: two elements
    // repeat 7, 8 twice.
    EXPECT_EQ(toVector(then(of({1, 2}), of({7, 8}))), (V{7, 8, 7, 8}));
    EXPECT_EQ(toVector(liftA2([](int a, int b) { return a * b; }, of({1, 2}), of({3, 4}))), (V{3, 4, 6, 8}));
    EXPECT_TRUE(null(mfail<int>("anything")));
    // With no element to take, some has no result at all, whereas many has exactly one, the empty
    // sequence.
    EXPECT_TRUE(null(some(empty<int>())));
    auto m = toVector(many(empty<int>()));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_TRUE(m[0].empty());
    // Building some and many of a non-empty Trevik walks nothing.
    auto s = some(singleton(1));
    auto m2 = many(singleton(1));
    (void)s;
    (void)m2;
}

TEST(Trevik, Unending) {
    // The step function returns a next state every time, so this Trevik has no end. Only a bounded
    // prefix may be read; length or toVector would not return.
    auto nat = unfoldr<int>([](int s) { return std::optional<std::pair<int, int>>({s, s + 1}); }, 0);
    EXPECT_EQ(head(nat), 0);
    auto l = toList(nat);
    for (int i = 0; i < 5; ++i) l.advance();
    EXPECT_EQ(l.head(), 5);
    // The same step with a stop: state 3 returns nullopt, which ends the list after 2.
    auto fin = unfoldr<int>([](int s) { return s < 3 ? std::optional<std::pair<int, int>>({s, s + 1}) : std::nullopt; }, 0);
    EXPECT_EQ(toVector(fin), (V{0, 1, 2}));
    struct Ones {
        // deferred holds back the inner make() until a walk reaches it. Passing make() directly
        // would recurse without end before cons was even called.
        static Trevik<int> make() { return cons(1, deferred<int>([] { return make(); })); }
    };
    auto ones = toList(Ones::make());
    EXPECT_EQ(ones.tail().tail().head(), 1);
}

TEST(Trevik, Semigroup) {
    EXPECT_TRUE(null(stimes(0, of({1}))));
    EXPECT_EQ(toVector(stimes(3, of({1, 2}))), (V{1, 2, 1, 2, 1, 2}));
    // The count may also be an unsigned 8-bit type, not just int.
    EXPECT_EQ(toVector(stimes(qz::Word8(5), singleton(1))), (V{1, 1, 1, 1, 1}));
    EXPECT_EQ(errorOf([] { stimes(-1, of({1})); }), "Data.Trevik.stimes: negative multiplier");
    EXPECT_EQ(toVector(sconcat(of({1}), std::vector{of({2}), of({3})})), (V{1, 2, 3}));
}

// compare with the elements' compare: LT when x < y, EQ when x == y, otherwise GT. A NaN on
// either side decides GT there; the later elements are not reached.
TEST(Trevik, CompareOfDoubleElements) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    using D = std::vector<double>;
    struct Case {
        D x, y;
        qz::Ordering o;
    } cases[] = {
        {{nan}, {1.0}, qz::Ordering::GT},           {{1.0}, {nan}, qz::Ordering::GT},
        {{nan}, {nan}, qz::Ordering::GT},           {{nan, 0.0}, {1.0, 9.0}, qz::Ordering::GT},
        {{1.0, nan}, {1.0, 0.0}, qz::Ordering::GT}, {{-0.0, 1.0}, {0.0, 1.0}, qz::Ordering::EQ},
        {{-0.0, 1.0}, {0.0, 2.0}, qz::Ordering::LT}, {{}, {nan}, qz::Ordering::LT},
    };
    for (const Case& c : cases) {
        const Trevik<double> x = fromList(c.x), y = fromList(c.y);
        EXPECT_EQ(compare(x, y), c.o) << qz::toUtf8(qz::show(x)) << " vs " << qz::toUtf8(qz::show(y));
        EXPECT_EQ(qz::compare(x, y), c.o);
        // Ties the operator to compare: a pair decided by a NaN is GT in both directions, so < is
        // false whichever side comes first.
        EXPECT_EQ(x < y, c.o == qz::Ordering::LT);
    }
}

TEST(Trevik, EqOrdShowRead) {
    EXPECT_EQ(of({1, 2}), append(singleton(1), singleton(2)));
    EXPECT_FALSE(of({1, 2}) == of({1}));
    // A proper prefix orders before the longer list, but an earlier differing element outranks
    // length, as the next check shows with 2 against 1, 2.
    EXPECT_EQ(compare(of({1}), of({1, 2})), qz::Ordering::LT);
    EXPECT_EQ(compare(of({2}), of({1, 2})), qz::Ordering::GT);
    EXPECT_EQ(compare(of({}), of({})), qz::Ordering::EQ);
    EXPECT_EQ(qz::show(of({1, 2, 3})), U"fromList [1,2,3]");
    qz::String out;
    // Precedence 11 is that of a function argument, where the application "fromList ..." needs
    // parentheses; plain show leaves them out.
    qz::ShowInstance<Trevik<int>>::showsPrec(11, of({1, 2, 3}), out);
    EXPECT_EQ(out, U"(fromList [1,2,3])");
    EXPECT_EQ(qz::show(fromList(std::vector<char32_t>{U'a', U'b'})), U"fromList \"ab\"");
    EXPECT_EQ(qz::read<Trevik<int>>(U"fromList [1,2,3]"), of({1, 2, 3}));
    EXPECT_EQ(qz::read<Trevik<int>>(U" (fromList [1,2,3]) "), of({1, 2, 3}));
    // Reading mirrors showing: at precedence 11 the bare form has no parse, and the parenthesised
    // one has exactly one.
    EXPECT_TRUE(qz::ReadInstance<Trevik<int>>::readsPrec(11, U"fromList [1]").empty());
    EXPECT_EQ(qz::ReadInstance<Trevik<int>>::readsPrec(11, U"(fromList [1])").size(), 1u);
    EXPECT_THROW(qz::read<Trevik<int>>(U"toList [1]"), qz::ErrorCall);
}

// A million left-nested snocs and appends, walked and destroyed on a 256 KB stack.
TEST(Trevik, DeepNestingOnSmallStack) {
    // Carries the counts out of the small-stack run so that they are checked after it. The zeros
    // would fail those checks if a loop had not run.
    struct Out {
        Int snocs = 0, appends = 0, right = 0;
    } out;
    // A tenth as many under a sanitizer: still far past what a recursion per element could
    // take on the small stack.
    static constexpr int n = static_cast<int>(qz_test::deepSize(1000000, 100000));
    qz_test::onSmallStack([&out] {
        {
            // Each block ends the life of its d inside the small-stack run, so the destructor is
            // put to the test as well as the walk.
            Trevik<int> d;
            for (int i = 0; i < n; ++i) d = snoc(d, i);
            out.snocs = length(d);
        }
        {
            Trevik<int> d;
            for (int i = 0; i < n; ++i) d = append(d, singleton(i));
            Int k = 0, expect = 0;
            bool ordered = true;
            // Checks order as well as count: element k must equal k. A mismatch turns the result
            // into -1, which cannot equal n.
            for (qz::List<int> l = toList(d); !l.null(); l.advance(), ++k) ordered = ordered && l.head() == expect++;
            out.appends = ordered ? k : -1;
        }
        {
            Trevik<int> d;
            // Nests to the right instead, the opposite shape to the two loops above.
            for (int i = 0; i < n; ++i) d = cons(i, d);
            out.right = length(d);
        }
    });
    EXPECT_EQ(out.snocs, n);
    EXPECT_EQ(out.appends, n);
    EXPECT_EQ(out.right, n);
}

} // namespace trevik_test_cpp
