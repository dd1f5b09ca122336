// Filtering and withering through Compose, Product and Sum: every inner structure filtered,
// the first component's effects first, and the combined indices.
#include "Sorvane.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace combinators_test_cpp {

namespace S = qz::Sorvane;
using qz::Int;
using std::nullopt;
using std::optional;
using std::vector;
using Log = vector<Int>;
// A list of lists treated as one container of A, so a position is a pair: the index in the outer
// list, then the index inside that inner list.
template <class A>
using CVV = qz::Data::Functor::Compose::Compose<qz::ListF, qz::ListF, A>;
// Holds a list and an optional side by side; a traversal visits the list before the optional.
template <class A>
using PVM = qz::Data::Functor::Product::Product<qz::ListF, qz::MaybeF, A>;
// Holds either a list, built with InL, or an optional, built with InR.
template <class A>
using SVM = qz::Data::Functor::Sum::Sum<qz::ListF, qz::MaybeF, A>;

// The remainder is tested for being nonzero, not for being 1, so negative odd numbers count as odd
// too: -3 % 2 is -1, which keeps -3.
optional<Int> keepOdd(Int x) { return x % 2 ? optional<Int>(x) : nullopt; }
// The pair acts as a writer: its first part is the effect and its second the verdict. x is logged
// even when it is dropped, so the joined log shows the visiting order independently of what
// survives.
std::pair<Log, optional<Int>> recordOdd(Int x) { return {Log{x}, keepOdd(x)}; }

TEST(Compose, EveryInnerStructureWithOuterThenInnerIndices) {
    CVV<Int> c{{{1, 2, 3}, {4}, {5, 7}}};
    // Filtering works inside the inner lists and leaves the outer one alone: {4} loses its element
    // but stays as an empty list, so there are still three entries.
    EXPECT_EQ(S::mapMaybe(keepOdd, c).getCompose, (vector<vector<Int>>{{1, 3}, {}, {5, 7}}));
    EXPECT_EQ(S::drain(c).getCompose, (vector<vector<Int>>{{}, {}, {}}));
    auto [log, kept] = S::wither(recordOdd, c);
    // The log has no trace of the inner boundaries: the logs of {1, 2, 3}, {4} and {5, 7} are
    // joined in outer order, and the dropped 2 and 4 are in it too.
    EXPECT_EQ(log, (Log{1, 2, 3, 4, 5, 7}));
    EXPECT_EQ(kept.getCompose, (vector<vector<Int>>{{1, 3}, {}, {5, 7}}));
    vector<std::pair<Int, Int>> idx;
    // Keeps what sits at inner position 0, so the outcome depends on the second index alone: 1, 4
    // and 5 head their lists and survive.
    auto kept2 = S::imapMaybe(
        [&](const std::pair<Int, Int>& i, Int x) {
            idx.push_back(i);
            return i.second == 0 ? optional<Int>(x) : nullopt;
        },
        c);
    // The inner index starts again at 0 for each inner list, so 4 is at (1, 0) and 7 at (2, 1).
    EXPECT_EQ(idx, (vector<std::pair<Int, Int>>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}, {2, 1}}));
    EXPECT_EQ(kept2.getCompose, (vector<vector<Int>>{{1}, {4}, {5}}));
    // Logs just the outer index while keeping the elements, so the log spells out the inner sizes
    // 3, 1 and 2 as 0, 0, 0, 1, 2, 2.
    auto [log3, kept3] = S::iwither([](const std::pair<Int, Int>& i,
                                       Int x) { return std::pair(Log{i.first}, optional<Int>(x)); },
                                    c);
    EXPECT_EQ(log3, (Log{0, 0, 0, 1, 2, 2}));
    // The function keeps whatever it is given, so withering has to give back a container equal to
    // the input.
    EXPECT_EQ(kept3, c);
}

TEST(ProductAndSum, ComponentsInOrder) {
    PVM<Int> p{{1, 2, 3}, optional<Int>(5)};
    auto [log, kept] = S::wither(recordOdd, p);
    // 5 comes last because the second component's effect is joined after those of the list.
    EXPECT_EQ(log, (Log{1, 2, 3, 5}));
    EXPECT_EQ(kept.first, (vector<Int>{1, 3}));
    EXPECT_EQ(kept.second, optional<Int>(5));
    using EI = qz::Either<Int, qz::Unit>;
    // Indices are tagged with the component they come from: Left carries a list position, and
    // Right carries Unit because an optional has a single place for an element.
    vector<EI> seen;
    // Accepts by index alone, so the whole list component is rejected and the optional is kept
    // whatever its value.
    auto f = S::ifilter(
        [&](const EI& i, Int) {
            seen.push_back(i);
            return i.isRight();
        },
        p);
    // The function also runs on the elements it rejects, so the record holds four indices although
    // one element survives.
    EXPECT_EQ(seen, (vector<EI>{qz::Left<Int>{0}, qz::Left<Int>{1}, qz::Left<Int>{2},
                                qz::Right<qz::Unit>{{}}}));
    EXPECT_TRUE(f.first.empty());
    EXPECT_EQ(f.second, optional<Int>(5));
    auto l = SVM<Int>::InL({1, 2, 3});
    auto r = SVM<Int>::InR(optional<Int>(4));
    EXPECT_EQ(S::filter([](Int x) { return x > 1; }, l), SVM<Int>::InL({2, 3}));
    // 4 is even and gets dropped, but the value stays on the InR side with an empty optional;
    // losing its element does not turn a sum into the other side.
    EXPECT_EQ(S::mapMaybe(keepOdd, r), SVM<Int>::InR(nullopt));
    auto [lg, w] = S::wither(recordOdd, l);
    EXPECT_EQ(lg, (Log{1, 2, 3}));
    EXPECT_EQ(w, SVM<Int>::InL({1, 3}));
    // The index type covers both sides of the sum, yet a value built with InL yields Left indices,
    // so the sums are 1+0, 2+1 and 3+2.
    auto iw = S::iwither(
        [](const EI& i, Int x) {
            // Two layers of optional with different meanings: the outer one is the effect and is
            // engaged here, so the walk succeeds; an empty inner one would merely drop the
            // element.
            return optional<optional<Int>>(i.isLeft() ? optional<Int>(x + i.left()) : nullopt);
        },
        l);
    EXPECT_EQ(iw, optional<SVM<Int>>(SVM<Int>::InL({1, 3, 5})));
}

} // namespace combinators_test_cpp

namespace transformers_test_cpp {

namespace S = qz::Sorvane;
using qz::Int;
using std::optional;
using std::vector;
using Log = vector<Int>;
using qz::Control::Applicative::Backwards::Backwards;
using qz::Data::Functor::Reverse::Reverse;

TEST(Wrappers, BackwardsKeepsTheOrderAndReverseReversesTheEffects) {
    // Packs position and element into one number, i * 10 + x, so a log entry shows both: element 2
    // at position 1 logs 12. The element 1 is dropped, the others kept.
    auto rec = [](Int i, Int x) {
        return std::pair(Log{i * 10 + x}, x > 1 ? optional<Int>(x) : std::nullopt);
    };
    Backwards<qz::ListF, Int> b{{1, 2, 3}};
    auto [lb, kb] = S::iwither(rec, b);
    // The entries read front to back, as they would for the bare list: 0*10+1, 1*10+2, 2*10+3.
    EXPECT_EQ(lb, (Log{1, 12, 23}));
    EXPECT_EQ(kb.forwards, (vector<Int>{2, 3}));
    Reverse<qz::ListF, Int> r{{1, 2, 3}};
    auto [lr, kr] = S::iwither(rec, r);
    EXPECT_EQ(lr, (Log{23, 12, 1})); // effects last to first, indices kept
    // The reversal touches the effects alone; the survivors come back in their stored order, not
    // as {3, 2}.
    EXPECT_EQ(kr.getReverse, (vector<Int>{2, 3}));
    // The monadic form follows the same back-to-front order as iwither above, and again the
    // elements keep their places.
    auto [lw, kw] = S::witherM([](Int x) { return std::pair(Log{x}, optional<Int>(x)); }, r);
    EXPECT_EQ(lw, (Log{3, 2, 1}));
    EXPECT_EQ(kw.getReverse, (vector<Int>{1, 2, 3}));
    // Without effects there is no order to observe, so filtering a reversed list gives the same
    // elements as filtering the list itself.
    EXPECT_EQ(S::filter([](Int x) { return x != 2; }, r).getReverse, (vector<Int>{1, 3}));
    EXPECT_EQ(S::mapMaybe([](Int x) { return optional<Int>(x * 2); }, b).forwards,
              (vector<Int>{2, 4, 6}));
}

} // namespace transformers_test_cpp

namespace wrapped_test_cpp {

namespace S = qz::Sorvane;
using qz::Int;
using std::optional;
using std::vector;
using Log = vector<Int>;
using S::WrappedFoldable;

TEST(WrappedFoldable, RebuildsFromPureAndAlternative) {
    // For the list the rebuild means that a survivor becomes a one-element list and these are
    // joined with alt, so order is kept and no survivors means the empty list.
    WrappedFoldable<qz::ListF, Int> w{{1, 2, 3, 4}};
    EXPECT_EQ(S::filter([](Int x) { return x % 2 == 0; }, w).unwrapFoldable, (vector<Int>{2, 4}));
    EXPECT_TRUE(S::drain(w).unwrapFoldable.empty());
    EXPECT_TRUE(
        S::mapMaybe([](Int x) { return optional<Int>(x); }, WrappedFoldable<qz::ListF, Int>{{}})
            .unwrapFoldable.empty());
    auto [log, kept] = S::wither(
        [](Int x) { return std::pair(Log{x}, x > 2 ? optional<Int>(x * 10) : std::nullopt); }, w);
    // 1 and 2 are logged although they are dropped, so effects run for rejected elements too.
    EXPECT_EQ(log, (Log{1, 2, 3, 4}));
    EXPECT_EQ(kept.unwrapFoldable, (vector<Int>{30, 40}));
    // Indices count positions in the original list, hence position 1 selects the element 2.
    EXPECT_EQ(S::imapMaybe([](Int i, Int x) { return i == 1 ? optional<Int>(x) : std::nullopt; }, w)
                  .unwrapFoldable,
              (vector<Int>{2}));
    // An optional goes the same way: a rejected element leaves the alternative's empty value,
    // nullopt, and an accepted one comes back through pure.
    WrappedFoldable<qz::MaybeF, Int> m{optional<Int>(5)};
    EXPECT_EQ(S::filter([](Int) { return false; }, m).unwrapFoldable, std::nullopt);
    EXPECT_EQ(S::filter([](Int) { return true; }, m).unwrapFoldable, optional<Int>(5));
}

// The wrapper's applicative, alternative and indexed traversal are the wrapped container's.
TEST(WrappedFoldable, PassesTheOtherClassesThrough) {
    using W = WrappedFoldable<qz::ListF, Int>;
    using WF = S::WrappedFoldableF<qz::ListF>;
    static_assert(qz::Alternative<WF> && qz::WithIndex::TraversableWithIndex<WF>);
    EXPECT_EQ(qz::pure<WF>(Int(7)).unwrapFoldable, (vector<Int>{7}));
    // The list applicative pairs every left element with every right one, the left varying
    // slowest: 1 with 3 and 4, then 2 with 3 and 4.
    EXPECT_EQ(qz::liftA2([](Int a, Int b) { return a * 10 + b; }, W{{1, 2}}, W{{3, 4}}).unwrapFoldable,
              (vector<Int>{13, 14, 23, 24}));
    EXPECT_EQ(qz::alt(W{{1}}, W{{2, 3}}).unwrapFoldable, (vector<Int>{1, 2, 3}));
    EXPECT_TRUE((qz::empty<WF, Int>().unwrapFoldable.empty()));
    // The index is used both in the effect and in the value, which tells the two apart: the log is
    // 0, 1, 2 while the elements become 5+0, 6+1 and 7+2.
    auto [log, t] = qz::WithIndex::itraverse([](Int i, Int x) { return std::pair(Log{i}, x + i); }, W{{5, 6, 7}});
    EXPECT_EQ(log, (Log{0, 1, 2}));
    EXPECT_EQ(t.unwrapFoldable, (vector<Int>{5, 7, 9}));
}

} // namespace wrapped_test_cpp

namespace generic_test_cpp {

namespace S = qz::Sorvane;
namespace G = qz::Generics;
using qz::Int;
using std::optional;
using std::vector;
using Log = vector<Int>;

TEST(GenericNodes, LeavesKeepTheirShapeAndWrappersPassThrough) {
    using Rec = G::Rec1<qz::ListF, Int>;
    Rec r{{1, 2, 3}};
    EXPECT_EQ(S::filter([](Int x) { return x != 2; }, r).unRec1, (vector<Int>{1, 3}));
    using M = G::M1<G::S, void, G::Rec1F<qz::ListF>, Int>;
    // M1 wraps the Rec1 from above, so the result has to be unwrapped twice, and the filter acts
    // on the list at the bottom.
    EXPECT_EQ(S::mapMaybe([](Int x) { return x > 1 ? optional<Int>(x) : std::nullopt; }, M{r})
                  .unM1.unRec1,
              (vector<Int>{2, 3}));
    int calls = 0;
    // Would drop any element it met without failing, so a changed result or a nonzero count shows
    // that it ran.
    auto none = [&](Int) {
        ++calls;
        return optional<optional<Int>>(optional<Int>());
    };
    using K = G::K1<G::R, char, Int>;
    // The constant node stores a char and no Int, so withering has nothing to visit and yields the
    // node unchanged inside a successful effect.
    K k{'c'};
    EXPECT_EQ(S::wither(none, k), optional<K>(k));
    EXPECT_EQ(S::mapMaybe([](Int) { return optional<Int>(); }, G::U1<Int>{}), G::U1<Int>{});
    // Covers the wither over k; the U1 check uses a separate function that does not count.
    EXPECT_EQ(calls, 0);
    using P = G::Product<G::Rec1F<qz::ListF>, G::Rec1F<qz::MaybeF>, Int>;
    P p{Rec{{1, 2}}, G::Rec1<qz::MaybeF, Int>{optional<Int>(3)}};
    auto [log, kept] = S::wither(
        [](Int x) { return std::pair(Log{x}, x != 2 ? optional<Int>(x) : std::nullopt); }, p);
    // Left component first, then right, with the dropped 2 still logged between the kept 1 and 3.
    EXPECT_EQ(log, (Log{1, 2, 3}));
    EXPECT_EQ(kept.first.unRec1, (vector<Int>{1}));
    EXPECT_EQ(kept.second.unRec1, optional<Int>(3));
}

} // namespace generic_test_cpp

namespace generic_sum_test_cpp {

namespace S = qz::Sorvane;
namespace G = qz::Generics;
using qz::Int;
using std::optional;
using std::vector;

TEST(GenericNodes, SumsFilterTheSideTheyHold) {
    using L = G::Rec1F<qz::ListF>;
    using Mb = G::Rec1F<qz::MaybeF>;
    using Sm = G::Sum<L, Mb, Int>;
    Sm l = Sm::L1(G::Rec1<qz::ListF, Int>{{1, 2, 3}});
    Sm r = Sm::R1(G::Rec1<qz::MaybeF, Int>{optional<Int>(4)});
    EXPECT_EQ(S::filter([](Int x) { return x != 2; }, l), Sm::L1(G::Rec1<qz::ListF, Int>{{1, 3}}));
    // Rejecting the lone element empties the optional inside R1; the sum remains on its right
    // side.
    EXPECT_EQ(S::filter([](Int x) { return x != 4; }, r),
              Sm::R1(G::Rec1<qz::MaybeF, Int>{std::nullopt}));
    // The outer optional is engaged at each step, so the walk succeeds, and the inner one carries
    // x + 1.
    auto w = S::wither([](Int x) { return optional<optional<Int>>(optional<Int>(x + 1)); }, l);
    EXPECT_EQ(w, optional<Sm>(Sm::L1(G::Rec1<qz::ListF, Int>{{2, 3, 4}})));
}

} // namespace generic_sum_test_cpp

namespace generic_comp_test_cpp {

namespace S = qz::Sorvane;
namespace G = qz::Generics;
using qz::Int;
using std::optional;
using std::vector;

TEST(GenericNodes, CompositionsFilterEveryInnerStructure) {
    using C = G::Comp1<qz::ListF, G::Rec1F<qz::ListF>, Int>;
    using In = G::Rec1<qz::ListF, Int>;
    C c{{In{{1, 2}}, In{{3}}}};
    auto f = S::filter([](Int x) { return x != 2; }, c);
    // Stops the test on a mismatch, since the subscripts below are undefined on a shorter vector.
    ASSERT_EQ(f.unComp1.size(), 2u);
    EXPECT_EQ(f.unComp1[0].unRec1, (vector<Int>{1}));
    EXPECT_EQ(f.unComp1[1].unRec1, (vector<Int>{3}));
    // Drops 1 and keeps 2 and 3. Dropping is an engaged outer optional around an empty inner one,
    // so the monadic walk goes on instead of failing.
    auto w = S::witherM(
        [](Int x) { return optional<optional<Int>>(x > 1 ? optional<Int>(x) : std::nullopt); }, c);
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ(w->unComp1[0].unRec1, (vector<Int>{2}));
}

} // namespace generic_comp_test_cpp

namespace monad_wrappers_test_cpp {

namespace S = qz::Sorvane;
using qz::Int;
using std::optional;
using std::vector;
using Log = vector<Int>;

TEST(Wrappers, IdentityTPassesThroughAndMaybeTFiltersInPlace) {
    using qz::Control::Monad::Trans::Identity::IdentityT;
    using qz::Control::Monad::Trans::Maybe::MaybeT;
    IdentityT<qz::MaybeM, Int> i{optional<Int>(3)};
    EXPECT_EQ(S::filter([](Int x) { return x > 5; }, i).runIdentityT, std::nullopt);
    auto [log, kept] = S::wither([](Int x) { return std::pair(Log{x}, optional<Int>(x * 2)); }, i);
    EXPECT_EQ(log, (Log{3}));
    EXPECT_EQ(kept.runIdentityT, optional<Int>(6));
    // Over a list, the indexed forms too, with the list's positions.
    static_assert(S::SorvaneWithIndex<qz::Control::Monad::Trans::Identity::IdentityTm<qz::ListF>>);
    IdentityT<qz::ListF, Int> il{{5, 6, 7}};
    EXPECT_EQ(S::ifilter([](Int k, Int) { return k != 1; }, il).runIdentityT, (vector<Int>{5, 7}));
    // Position 0 is rejected as falsy, and the rest give 1*6 and 2*7.
    EXPECT_EQ(S::imapMaybe([](Int k, Int x) { return k ? optional<Int>(k * x) : std::nullopt; }, il).runIdentityT,
              (vector<Int>{6, 14}));
    auto [ilog, ikept] = S::iwither([](Int k, Int x) { return std::pair(Log{k}, x > 5 ? optional<Int>(x) : std::nullopt); }, il);
    EXPECT_EQ(ilog, (Log{0, 1, 2}));
    EXPECT_EQ(ikept.runIdentityT, (vector<Int>{6, 7}));
    // A MaybeT over Maybe: the outer optional is the position, the inner one the element.
    MaybeT<qz::MaybeM, Int> m{optional<optional<Int>>(optional<Int>(4))};
    // Dropping the element empties the inner optional and keeps the outer one engaged, so the
    // result differs from a plain nullopt.
    EXPECT_EQ(S::filter([](Int x) { return x > 5; }, m).runMaybeT,
              optional<optional<Int>>(optional<Int>()));
    EXPECT_EQ(S::mapMaybe([](Int x) { return optional<Int>(x + 1); }, m).runMaybeT,
              optional<optional<Int>>(optional<Int>(5)));
    // Engaged outside and empty inside: a position without an element. The function must not run
    // on it, and the same shape has to come back with an empty log.
    MaybeT<qz::MaybeM, Int> empty{optional<optional<Int>>(optional<Int>())};
    int calls = 0;
    auto [l2, k2] = S::wither(
        [&](Int x) {
            ++calls;
            return std::pair(Log{x}, optional<Int>(x));
        },
        empty);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(l2.empty());
    EXPECT_EQ(k2.runMaybeT, optional<optional<Int>>(optional<Int>()));
}

} // namespace monad_wrappers_test_cpp
