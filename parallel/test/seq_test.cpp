#include "Control/Parallel/Strategies.hpp"
#include "Control/Seq.hpp"
#include "Data/Array/Base.hpp"
#include "Data/Map.hpp"
#include "Data/Tree.hpp"
#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace seq_test_cpp {

using namespace qz;
namespace S = qz::Control::Seq;
namespace PS = qz::Control::Parallel::Strategies;

namespace {

struct Log {
    std::vector<int> order;
    Lazy<int> ok(int id) {
        return Lazy<int>([this, id] {
            order.push_back(id);
            return id;
        });
    }
    // A lazy list of ok(1..n) whose cells log their computation as -k.
    List<Lazy<int>> list(int n, int from = 1) {
        if (from > n) return {};
        return List<Lazy<int>>::defer([this, n, from] {
            order.push_back(-from);
            return List<Lazy<int>>::cons(ok(from), list(n, from + 1));
        });
    }
};

} // namespace

TEST(Seq, ListStrategies) {
    struct Case {
        const char* name;
        std::function<void(const List<Lazy<int>>&)> run;
        std::vector<int> order; // negative: a spine cell computed; positive: an element
    };
    std::vector<Case> cases = {
        {"seqList rseq", [](auto& xs) { S::seqList(S::rseq)(xs); }, {-1, 1, -2, 2, -3, 3}},
        {"seqList r0 forces the spine", [](auto& xs) { S::seqList(S::r0)(xs); }, {-1, -2, -3}},
        {"seqListN 2", [](auto& xs) { S::seqListN(2, S::rseq)(xs); }, {-1, 1, -2, 2}},
        {"seqListN 0 touches nothing", [](auto& xs) { S::seqListN(0, S::rseq)(xs); }, {}},
        {"seqListN -1 treats every element", [](auto& xs) { S::seqListN(-1, S::rseq)(xs); }, {-1, 1, -2, 2, -3, 3}},
        {"seqListNth 1", [](auto& xs) { S::seqListNth(1, S::rseq)(xs); }, {-1, -2, 2}},
        {"seqListNth -1", [](auto& xs) { S::seqListNth(-1, S::rseq)(xs); }, {-1, -2, -3}},
        {"seqListNth 3", [](auto& xs) { S::seqListNth(3, S::rseq)(xs); }, {-1, -2, -3}},
        {"seqFoldable", [](auto& xs) { S::seqFoldable(S::rvesk)(xs); }, {-1, 1, -2, 2, -3, 3}},
    };
    for (const Case& c : cases) {
        Log log;
        c.run(log.list(3));
        EXPECT_EQ(log.order, c.order) << c.name;
    }

    // A partial list fails at the failing cell, every earlier element treated.
    Log log;
    List<Lazy<int>> partial = List<Lazy<int>>::cons(log.ok(1), List<Lazy<int>>::defer([]() -> List<Lazy<int>> {
                                                         throw std::runtime_error("spine");
                                                     }));
    EXPECT_THROW(S::seqList(S::rseq)(partial), std::runtime_error);
    EXPECT_EQ(log.order, (std::vector<int>{1}));

    // The same strategies over finite vectors.
    Log lv;
    std::vector<Lazy<int>> v{lv.ok(1), lv.ok(2), lv.ok(3)};
    S::seqListN(-2, S::rseq)(v);
    S::seqListNth(5, S::rseq)(v);
    EXPECT_EQ(lv.order, (std::vector<int>{1, 2, 3}));
}

TEST(Seq, MapsTuplesAndUsing) {
    Log log;
    std::map<int, Lazy<int>> m{{2, log.ok(20)}, {1, log.ok(10)}};
    std::vector<int> keys;
    S::seqMap([&](const int& k) { keys.push_back(k); return qz::Unit{}; }, S::rseq)(m);
    EXPECT_EQ(keys, (std::vector<int>{1, 2}));
    EXPECT_EQ(log.order, (std::vector<int>{10, 20})); // key, then value, entry by entry

    Log lt;
    S::seqTuple3(S::rseq, S::r0, S::rseq)(std::tuple{lt.ok(1), lt.ok(2), lt.ok(3)});
    S::seqTuple2(S::r0, S::rseq)(std::pair{lt.ok(4), lt.ok(5)});
    EXPECT_EQ(lt.order, (std::vector<int>{1, 3, 5}));

    Log lu;
    Lazy<int> x = lu.ok(1);
    const Lazy<int>& same = S::using_(x, S::r0);
    EXPECT_EQ(&same, &x);
    EXPECT_FALSE(x.isEvaluated());
    S::withStrategy(S::rseq, x);
    EXPECT_TRUE(x.isEvaluated());
    // A temporary comes back as a value of its own, alive after the expression.
    const std::vector<int>& kept = S::using_(std::vector<int>(100, 7), S::seqList(S::rseq));
    const std::vector<int>& kept2 = S::withStrategy(S::seqList(S::rseq), std::vector<int>(3, 1));
    EXPECT_EQ(kept, std::vector<int>(100, 7));
    EXPECT_EQ(kept2, std::vector<int>(3, 1));
    static_assert(std::is_same_v<decltype(S::using_(std::vector<int>{}, S::r0)), std::vector<int>>);
    static_assert(std::is_same_v<decltype(S::using_(x, S::r0)), const Lazy<int>&>);

    // The bridge into the evaluation monad.
    namespace PS = qz::Control::Parallel::Strategies;
    Lazy<int> y = lu.ok(2);
    PS::Eval<Lazy<int>> e = PS::evalSeq(S::rseq, y);
    EXPECT_TRUE(y.isEvaluated()); // applied when the computation is formed
    EXPECT_EQ(PS::runEval(e).force(), 2);
}

// seqFoldable walks the container's Foldable table, so a map's strategy sees its values and a
// tree its labels in pre-order, and seqMap takes the ordered map.
TEST(Seq, FoldableContainersThroughTheirTables) {
    namespace DM = qz::Data::Map;
    namespace DT = qz::Data::Tree;
    Log lm;
    DM::Map<int, Lazy<int>> m = DM::fromList<int, Lazy<int>>({{3, lm.ok(30)}, {1, lm.ok(10)}, {2, lm.ok(20)}});
    S::seqFoldable(S::rseq)(m);
    EXPECT_EQ(lm.order, (std::vector<int>{10, 20, 30})); // ascending keys

    Log lt;
    DT::Tree<Lazy<int>> t(lt.ok(1), {DT::Tree<Lazy<int>>(lt.ok(2), {DT::Tree<Lazy<int>>(lt.ok(3), {})}),
                                     DT::Tree<Lazy<int>>(lt.ok(4), {})});
    S::seqFoldable(S::rseq)(t);
    EXPECT_EQ(lt.order, (std::vector<int>{1, 2, 3, 4}));

    Log le;
    Either<std::string, Lazy<int>> right(Right<Lazy<int>>{le.ok(5)});
    Either<std::string, Lazy<int>> left(Left<std::string>{"no"});
    S::seqFoldable(S::rseq)(left);
    S::seqFoldable(S::rseq)(right);
    S::seqFoldable(S::rseq)(std::optional<Lazy<int>>(le.ok(6)));
    EXPECT_EQ(le.order, (std::vector<int>{5, 6}));

    Log lk;
    std::vector<int> keys;
    DM::Map<int, Lazy<int>> m2 = DM::fromList<int, Lazy<int>>({{2, lk.ok(20)}, {1, lk.ok(10)}});
    S::seqMap([&](const int& k) { keys.push_back(k); lk.order.push_back(-k); return qz::Unit{}; }, S::rseq)(m2);
    EXPECT_EQ(lk.order, (std::vector<int>{-1, 10, -2, 20})); // key, then value, entry by entry
}

TEST(Seq, Arrays) {
    namespace AB = qz::Data::Array::Base;
    Log log;
    // Offsets given out of order: the walk follows the index order.
    auto a = AB::unsafeArray<AB::Array<Int, Lazy<int>>>(std::pair<Int, Int>{1, 3},
                                                        std::vector<std::pair<Int, Lazy<int>>>{{1, log.ok(2)}, {0, log.ok(1)}, {2, log.ok(3)}});
    S::seqArray(S::rseq)(a);
    EXPECT_EQ(log.order, (std::vector<int>{1, 2, 3})); // index order
    std::vector<Int> bounds;
    S::seqArrayBounds([&](const Int& b) { bounds.push_back(b); return qz::Unit{}; })(a);
    EXPECT_EQ(bounds, (std::vector<Int>{1, 3}));

    // No elements: nothing but the array itself.
    auto empty = AB::unsafeArray<AB::Array<Int, Lazy<int>>>(std::pair<Int, Int>{1, 0}, std::vector<std::pair<Int, Lazy<int>>>{});
    S::seqArray([](const Lazy<int>&) -> qz::Unit { throw std::logic_error("no element expected"); })(empty);

    // An element nobody wrote fails when the walk reaches it, after the ones before it.
    Log l2;
    auto holes = AB::unsafeArray<AB::Array<Int, Lazy<int>>>(std::pair<Int, Int>{0, 2}, std::vector<std::pair<Int, Lazy<int>>>{{0, l2.ok(0)}});
    try {
        S::seqArray(S::rseq)(holes);
        FAIL();
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(), "MArray: undefined array element");
    }
    EXPECT_EQ(l2.order, (std::vector<int>{0}));
}

// The strategies' other names: seqPair, seqTriple and seqTraverse evaluate as the tuple and
// traversal strategies do, and withStrategyIO gives the strategy's action without running it.
TEST(StrategyAliases, SeqTuplesForceWhatTheirStrategiesSay) {
    Log log;
    auto p = std::tuple{log.ok(1), log.ok(2)};
    PS::using_(p, PS::seqPair(PS::r0, PS::rseq));
    EXPECT_EQ(log.order, (std::vector<int>{2}));

    Log log3;
    auto t = std::tuple{log3.ok(1), log3.ok(2), log3.ok(3)};
    auto r = PS::using_(t, PS::seqTriple(PS::rseq, PS::r0, PS::rseq));
    EXPECT_EQ(log3.order, (std::vector<int>{1, 3})); // first, then third
    EXPECT_EQ(std::get<1>(r).force(), 2);
    EXPECT_EQ(log3.order, (std::vector<int>{1, 3, 2}));
}

TEST(StrategyAliases, SeqTraverseForcesInTraversalOrder) {
    Log log;
    std::map<std::string, Lazy<int>> m{{"b", log.ok(2)}, {"a", log.ok(1)}, {"c", log.ok(3)}};
    PS::using_(m, PS::seqTraverse(PS::rseq));
    EXPECT_EQ(log.order, (std::vector<int>{1, 2, 3}));
    Log log2;
    std::vector<Lazy<int>> v{log2.ok(5), log2.ok(4)};
    PS::using_(v, PS::seqTraverse(PS::r0));
    EXPECT_TRUE(log2.order.empty());
}

TEST(StrategyAliases, WithStrategyIOForcesOnlyWhenRun) {
    Log log;
    Lazy<int> d = log.ok(9);
    IO<Lazy<int>> act = PS::withStrategyIO(PS::rseq, d);
    EXPECT_TRUE(log.order.empty());
    EXPECT_EQ(act().force(), 9);
    EXPECT_EQ(log.order, (std::vector<int>{9}));
}

}  // namespace seq_test_cpp
