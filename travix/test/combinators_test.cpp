// Products, sums, compositions and the Backwards and Reverse wrappers: Either and pair indices,
// and the order of folds and effects (Reverse runs last to first, keeping every position).
#include "Data/Foldable/WithIndex.hpp"
#include "Data/Traversable/WithIndex.hpp"
#include "WithIndex.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace combinators_test_cpp {

using namespace qz::WithIndex;
using qz::Int;
using V = std::vector<std::string>;
using E = qz::Either<Int, Int>;

// The Either and pair overloads below build on this one, so a nested index is spelled from its
// integer parts.
std::string show(Int i) { return std::to_string(i); }
// The letter tells which side the index belongs to, so position 0 of the right part reads "R0" and
// can't be taken for "L0".
std::string show(const E& e) { return e.isLeft() ? "L" + show(e.left()) : "R" + show(e.right()); }
std::string show(const std::pair<Int, Int>& p) { return "(" + show(p.first) + "," + show(p.second) + ")"; }

// "index:element" as met by ifoldMap, ifoldr (lazy) and itraverse's effects.
template <class T>
std::vector<V> orders(const T& t) {
    using I = IndexOf<qz::TagOf<T>>;
    // Vectors combine by appending, so the order of the entries in a is the order in which the
    // fold combined the elements.
    V a = ifoldMap<V>([](const I& i, const std::string& x) { return V{show(i) + ":" + x}; }, t);
    // Each step writes its own entry before it forces the rest, so b lists the elements from the
    // outermost step inwards. Without forcing r the list would end after one entry.
    V b = ifoldr([](const I& i, const std::string& x, qz::Lazy<V> r) {
        V out{show(i) + ":" + x};
        for (auto& s : *r) out.push_back(s);
        return out;
    }, qz::Lazy<V>::ready({}), t);
    // Filled as a side effect of the traversal's calls, which shows the order in which they are
    // made. Each call returns a present value, so no element cuts the walk short.
    V c;
    (void)itraverse<qz::MaybeM>([&c](const I& i, const std::string& x) {
        c.push_back(show(i) + ":" + x);
        return std::optional<std::string>(x);
    }, t);
    // The callers compare against the same expected list three times, so a mismatch at entry 0, 1
    // or 2 points at ifoldMap, ifoldr or itraverse respectively.
    return {a, b, c};
}

TEST(Combinators, ProductSumCompose) {
    using qz::ListF;
    // Each side counts from its own zero: "c" is the third element overall but has index R0, not
    // R2.
    qz::Data::Functor::Product::Product<ListF, ListF, std::string> p{V{"a", "b"}, V{"c"}};
    V pe{"L0:a", "L1:b", "R0:c"};
    EXPECT_EQ(orders(p), (std::vector<V>{pe, pe, pe}));
    auto pm = imap([](const E& e, const std::string& x) { return show(e) + x; }, p);
    EXPECT_EQ(pm.second, V{"R0c"});

    using S = qz::Data::Functor::Sum::Sum<ListF, ListF, std::string>;
    // A sum holds one side at a time, so a value built with InR yields R indices only.
    V se{"R0:x", "R1:y"};
    EXPECT_EQ(orders(S::InR(V{"x", "y"})), (std::vector<V>{se, se, se}));
    auto st = itraverse<qz::MaybeM>([](const E&, const std::string& x) { return std::optional<std::string>(x + "!"); }, S::InR(V{"x"}));
    ASSERT_TRUE(st);
    // The traversal rebuilds the alternative it was given; mapping the element must not move it to
    // the other side.
    EXPECT_TRUE(st->isInR());

    // The empty inner list yields no element but still takes outer position 1, which is why "c" is
    // at (2,0) and not (1,0).
    qz::Data::Functor::Compose::Compose<ListF, ListF, std::string> c{std::vector<V>{{"a", "b"}, {}, {"c"}}};
    V ce{"(0,0):a", "(0,1):b", "(2,0):c"};
    EXPECT_EQ(orders(c), (std::vector<V>{ce, ce, ce}));
}

TEST(Combinators, BackwardsKeepsReverseTurns) {
    // The wrapper changes neither the indices nor the order here, and that holds for the effects
    // of itraverse as well as for the folds.
    qz::Control::Applicative::Backwards::Backwards<qz::ListF, std::string> b{V{"a", "b", "c"}};
    V forward{"0:a", "1:b", "2:c"};
    EXPECT_EQ(orders(b), (std::vector<V>{forward, forward, forward}));

    qz::Data::Functor::Reverse::Reverse<qz::ListF, std::string> r{V{"a", "b", "c"}};
    // The walk is reversed but the numbering is not: the first element met is "c", still carrying
    // its position 2.
    V backward{"2:c", "1:b", "0:a"};
    EXPECT_EQ(orders(r), (std::vector<V>{backward, backward, backward}));
    // Effects ran last to first, but each result stays at its element's position.
    auto t = itraverse<qz::MaybeM>([](Int i, const std::string& x) { return std::optional<std::string>(x + show(i)); }, r);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getReverse, (V{"a0", "b1", "c2"}));
    EXPECT_EQ(imap([](Int i, const std::string& x) { return x + show(i); }, r).getReverse, (V{"a0", "b1", "c2"}));
    // The left fold follows the reversed order too, so the accumulator grows as "c", "cb", "cba".
    EXPECT_EQ(ifoldl([](Int, std::string acc, const std::string& x) { return acc + x; }, std::string(), r), "cba");
}

TEST(Combinators, IdentityTKeepsTheInnerIndicesAndOrder) {
    // The index type is the wrapped list's plain Int, with no extra layer for the wrapper.
    qz::Control::Monad::Trans::Identity::IdentityT<qz::ListF, std::string> t{V{"a", "b", "c"}};
    V forward{"0:a", "1:b", "2:c"};
    EXPECT_EQ(orders(t), (std::vector<V>{forward, forward, forward}));
    EXPECT_EQ(imap([](Int i, const std::string& x) { return x + show(i); }, t).runIdentityT, (V{"a0", "b1", "c2"}));
    auto tr = itraverse<qz::MaybeM>([](Int i, const std::string& x) { return std::optional<std::string>(x + show(i)); }, t);
    ASSERT_TRUE(tr);
    EXPECT_EQ(tr->runIdentityT, (V{"a0", "b1", "c2"}));
    EXPECT_EQ(ifoldl([](Int, std::string acc, const std::string& x) { return acc + x; }, std::string(), t), "abc");
}

TEST(Combinators, ReaderTPairsEachIndexWithTheEnvironmentOfEachRun) {
    using namespace qz::Control::Monad::Trans::Reader;
    // Counts calls of the wrapped function. It is captured by reference, so it must outlive both r
    // and m, which is built from r.
    int runs = 0;
    ReaderT<std::string, qz::ListF, std::string> r{[&runs](const std::string& k) {
        ++runs;
        return V{k + "a", k + "b"};
    }};
    // The index pairs the environment of the run with the position in that run's list: under "p",
    // element "pa" sits at ("p", 0) and becomes "p/0=pa".
    auto m = imap([](const std::pair<std::string, Int>& ix, const std::string& x) { return ix.first + "/" + show(ix.second) + "=" + x; }, r);
    EXPECT_EQ(runs, 0); // nothing runs until the result is run
    EXPECT_EQ(m.runReaderT("p"), (V{"p/0=pa", "p/1=pb"}));
    EXPECT_EQ(m.runReaderT("q"), (V{"q/0=qa", "q/1=qb"}));
    EXPECT_EQ(runs, 2);
    // Checked at compile time: the elements exist only once an environment is supplied, so there
    // is nothing to fold over directly.
    static_assert(!FoldableWithIndex<qz::TagOf<decltype(r)>>);
}

TEST(Combinators, Constant) {
    // The stored string is not an element of type Int, so the container is empty as far as indexed
    // operations go. Its index type is Void, and the functions passed below are never called.
    qz::Data::Functor::Constant::Constant<std::string, Int> k{"kept"};
    EXPECT_EQ(imap([](const Void&, Int x) { return x; }, k).getConstant, "kept");
    // With no elements the fold yields mempty; a single call of the function would have put an "x"
    // in the result.
    EXPECT_EQ(ifoldMap<std::string>([](const Void&, Int) { return std::string("x"); }, k), "");
    auto t = itraverse<qz::MaybeM>([](const Void&, Int x) { return std::optional<Int>(x); }, k);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getConstant, "kept");
}

} // namespace combinators_test_cpp

namespace combinators_test_cpp::generic {

using namespace qz::WithIndex;
using qz::Int;
using qz::Unit;
namespace G = qz::Generics;
using V = std::vector<std::string>;
using E = qz::Either<Int, Int>;

TEST(Generic, RepresentationIndices) {
    // Rec1 [a, b] :*: Par1 c, and L1 / R1 of a sum.
    using Prod = G::Product<G::Rec1F<qz::ListF>, G::Par1F, std::string>;
    using Ix = qz::Either<Int, Unit>;
    Prod p{G::Rec1<qz::ListF, std::string>{V{"a", "b"}}, G::Par1<std::string>{"c"}};
    // Hides the enclosing namespace's show, which has no overload for a Unit side.
    auto show = [](const Ix& i) { return i.isLeft() ? "L" + std::to_string(i.left()) : std::string("R()"); };
    V seen = ifoldMap<V>([&](const Ix& i, const std::string& x) { return V{show(i) + x}; }, p);
    EXPECT_EQ(seen, (V{"L0a", "L1b", "R()c"}));
    V effects;
    auto t = itraverse<qz::MaybeM>([&](const Ix& i, const std::string& x) {
        effects.push_back(show(i) + x);
        return std::optional<std::string>(x + "!");
    }, p);
    // The traversal meets the elements in the same order, and with the same indices, as the fold
    // above.
    EXPECT_EQ(effects, seen);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->second.unPar1, "c!");
    EXPECT_EQ(imap([&](const Ix& i, const std::string& x) { return show(i) + x; }, p).first.unRec1, (V{"L0a", "L1b"}));

    using S = G::Sum<G::Par1F, G::U1F, std::string>;
    // U1 has no elements, so its side of the index is Void and only a Left index can ever reach
    // the function.
    auto r = imap([](const qz::Either<Unit, Void>&, const std::string& x) { return x + "?"; }, S::L1(G::Par1<std::string>{"x"}));
    EXPECT_TRUE(r.isL1());
    EXPECT_EQ(r.l1().unPar1, "x?");
    EXPECT_EQ(ifoldMap<std::string>([](const qz::Either<Unit, Void>&, const std::string& x) { return x; }, S::R1(G::U1<std::string>{})), "");

    // Comp1 of lists: (outer, inner) pairs.
    G::Comp1<qz::ListF, qz::ListF, std::string> c{std::vector<V>{{"a"}, {"b", "c"}}};
    // Outer position, then inner position, then the element: "c" is second in the second list,
    // hence "11c".
    V cs = ifoldMap<V>([](const std::pair<Int, Int>& i, const std::string& x) {
        return V{std::to_string(i.first) + std::to_string(i.second) + x};
    }, c);
    EXPECT_EQ(cs, (V{"00a", "10b", "11c"}));

    G::K1<G::R, int, std::string> k{7};
    // The stored 7 is not an element, so the step never runs and the starting value 3 comes back
    // unchanged.
    EXPECT_EQ(ifoldr([](const Void&, const std::string&, Int acc) { return acc + 1; }, Int(3), k), 3);
    auto kt = itraverse<qz::MaybeM>([](const Void&, const std::string& x) { return std::optional<std::string>(x); }, k);
    ASSERT_TRUE(kt);
    EXPECT_EQ(kt->unK1, 7);
    EXPECT_EQ(ifoldMap<std::string>([](Unit, const std::string& x) { return x; }, G::Par1<std::string>{"p"}), "p");
}

} // namespace combinators_test_cpp::generic
