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

std::string show(Int i) { return std::to_string(i); }
std::string show(const E& e) { return e.isLeft() ? "L" + show(e.left()) : "R" + show(e.right()); }
std::string show(const std::pair<Int, Int>& p) { return "(" + show(p.first) + "," + show(p.second) + ")"; }

// "index:element" as met by ifoldMap, ifoldr (lazy) and itraverse's effects.
template <class T>
std::vector<V> orders(const T& t) {
    using I = IndexOf<qz::TagOf<T>>;
    V a = ifoldMap<V>([](const I& i, const std::string& x) { return V{show(i) + ":" + x}; }, t);
    V b = ifoldr([](const I& i, const std::string& x, qz::Lazy<V> r) {
        V out{show(i) + ":" + x};
        for (auto& s : *r) out.push_back(s);
        return out;
    }, qz::Lazy<V>::ready({}), t);
    V c;
    (void)itraverse<qz::MaybeM>([&c](const I& i, const std::string& x) {
        c.push_back(show(i) + ":" + x);
        return std::optional<std::string>(x);
    }, t);
    return {a, b, c};
}

TEST(Combinators, ProductSumCompose) {
    using qz::ListF;
    qz::Data::Functor::Product::Product<ListF, ListF, std::string> p{V{"a", "b"}, V{"c"}};
    V pe{"L0:a", "L1:b", "R0:c"};
    EXPECT_EQ(orders(p), (std::vector<V>{pe, pe, pe}));
    auto pm = imap([](const E& e, const std::string& x) { return show(e) + x; }, p);
    EXPECT_EQ(pm.second, V{"R0c"});

    using S = qz::Data::Functor::Sum::Sum<ListF, ListF, std::string>;
    V se{"R0:x", "R1:y"};
    EXPECT_EQ(orders(S::InR(V{"x", "y"})), (std::vector<V>{se, se, se}));
    auto st = itraverse<qz::MaybeM>([](const E&, const std::string& x) { return std::optional<std::string>(x + "!"); }, S::InR(V{"x"}));
    ASSERT_TRUE(st);
    EXPECT_TRUE(st->isInR());

    qz::Data::Functor::Compose::Compose<ListF, ListF, std::string> c{std::vector<V>{{"a", "b"}, {}, {"c"}}};
    V ce{"(0,0):a", "(0,1):b", "(2,0):c"};
    EXPECT_EQ(orders(c), (std::vector<V>{ce, ce, ce}));
}

TEST(Combinators, BackwardsKeepsReverseTurns) {
    qz::Control::Applicative::Backwards::Backwards<qz::ListF, std::string> b{V{"a", "b", "c"}};
    V forward{"0:a", "1:b", "2:c"};
    EXPECT_EQ(orders(b), (std::vector<V>{forward, forward, forward}));

    qz::Data::Functor::Reverse::Reverse<qz::ListF, std::string> r{V{"a", "b", "c"}};
    V backward{"2:c", "1:b", "0:a"};
    EXPECT_EQ(orders(r), (std::vector<V>{backward, backward, backward}));
    // Effects ran last to first, but each result stays at its element's position.
    auto t = itraverse<qz::MaybeM>([](Int i, const std::string& x) { return std::optional<std::string>(x + show(i)); }, r);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getReverse, (V{"a0", "b1", "c2"}));
    EXPECT_EQ(imap([](Int i, const std::string& x) { return x + show(i); }, r).getReverse, (V{"a0", "b1", "c2"}));
    EXPECT_EQ(ifoldl([](Int, std::string acc, const std::string& x) { return acc + x; }, std::string(), r), "cba");
}

TEST(Combinators, Constant) {
    qz::Data::Functor::Constant::Constant<std::string, Int> k{"kept"};
    EXPECT_EQ(imap([](const Void&, Int x) { return x; }, k).getConstant, "kept");
    EXPECT_EQ(ifoldMap<std::string>([](const Void&, Int) { return std::string("x"); }, k), "");
    auto t = itraverse<qz::MaybeM>([](const Void&, Int x) { return std::optional<Int>(x); }, k);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getConstant, "kept");
}

} // namespace combinators_test_cpp
