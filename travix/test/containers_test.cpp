// The ordered containers' indices and orders: sequence positions, ascending (signed) keys, tree
// paths in pre-order, and a deep tree walked without recursion.
#include "Data/Foldable/WithIndex.hpp"
#include "Data/Traversable/WithIndex.hpp"
#include "WithIndex.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace containers_test_cpp {

using namespace qz::WithIndex;
using qz::Int;
using Path = std::vector<Int>;
using qz::WithIndex::TreePath;
namespace FW = qz::Data::Foldable::WithIndex;
namespace TW = qz::Data::Traversable::WithIndex;
using qz::Data::Tree::Node;
using qz::Data::Tree::Tree;

// The indices every method meets, in order; they must agree.
template <class T>
auto indicesAllWays(const T& t) {
    using I = IndexOf<qz::TagOf<T>>;
    std::vector<I> a, b, c, d;
    auto mapped = imap([&](const I& i, const auto& x) {
        a.push_back(i);
        return x;
    }, t);
    (void)mapped;
    b = ifoldMap<std::vector<I>>([](const I& i, const auto&) { return std::vector<I>{i}; }, t);
    c = ifoldr([](const I& i, const auto&, std::vector<I> acc) {
        acc.insert(acc.begin(), i);
        return acc;
    }, std::vector<I>{}, t);
    (void)itraverse<qz::MaybeM>([&](const I& i, const auto& x) {
        d.push_back(i);
        return std::optional<std::decay_t<decltype(x)>>(x);
    }, t);
    EXPECT_EQ(a, b);
    EXPECT_EQ(b, c);
    EXPECT_EQ(c, d);
    // The instance's own methods agree with the class defaults over its itraverse.
    using F = qz::TagOf<T>;
    auto viaTraverse = ifoldMapDefault<F, std::vector<I>>([](const I& i, const auto&) { return std::vector<I>{i}; }, t);
    EXPECT_EQ(viaTraverse, b);
    auto tagged = [](const I& i, const auto& x) { return std::pair<I, std::decay_t<decltype(x)>>(i, x); };
    auto own = imap(tagged, t);
    auto dflt = imapDefault<F>(tagged, t);
    auto flat = [](const auto& u) {
        return ifoldMap<std::vector<qz::ElemOf<decltype(u)>>>([](const auto&, const auto& x) { return std::vector<qz::ElemOf<decltype(u)>>{x}; }, u);
    };
    EXPECT_EQ(flat(own), flat(dflt));
    return b;
}

TEST(Containers, KeysAndPositions) {
    auto seq = qz::Data::Sequence::Seq<std::string>::fromVector({"a", "b", "c"});
    EXPECT_EQ(indicesAllWays(seq), (std::vector<Int>{0, 1, 2}));
    EXPECT_EQ(ifoldl([](Int i, std::string acc, const std::string& x) { return acc + std::to_string(i) + x; }, std::string("z"), seq), "z0a1b2c");
    // The sequence's own left fold with position, the accumulator before the index.
    EXPECT_EQ(qz::Data::Sequence::foldlWithIndex([](std::string acc, Int i, const std::string& x) { return acc + std::to_string(i) + x; },
                                                 std::string("z"), seq),
              "z0a1b2c");
    EXPECT_EQ(qz::Data::Sequence::foldlWithIndex([](std::string acc, Int i, const std::string& x) { return acc + std::to_string(i) + x; },
                                                 std::string("z"), qz::Data::Sequence::Seq<std::string>()),
              "z");
    auto im = qz::Data::IntMap::IntMap<std::string>(qz::Data::Map::fromList<Int, std::string>({{7, "d"}, {-1, "b"}, {0, "c"}, {-5, "a"}}));
    EXPECT_EQ(indicesAllWays(im), (std::vector<Int>{-5, -1, 0, 7}));
    auto m = qz::Data::Map::fromList<std::string, Int>({{"y", 2}, {"x", 1}});
    EXPECT_EQ(indicesAllWays(m), (std::vector<std::string>{"x", "y"}));
    auto m2 = imap([](const std::string& k, Int v) { return k + std::to_string(v); }, m);
    EXPECT_EQ(m2.find("y")->second, "y2");
    auto tr = itraverse([](const std::string&, Int v) { return v > 0 ? std::optional<Int>(v * 10) : std::nullopt; }, m);
    ASSERT_TRUE(tr);
    EXPECT_EQ(tr->find("x")->second, 10);
}

TEST(Containers, TreePaths) {
    // root [ a [], b [], c [ c0 [], c1 [ c10 [] ] ] ]
    Tree<std::string> t = Node<std::string>("r", {Node<std::string>("a"), Node<std::string>("b"),
                                                  Node<std::string>("c", {Node<std::string>("c0"), Node<std::string>("c1", {Node<std::string>("c10")})})});
    {
        std::vector<Path> paths;
        for (const TreePath& p : indicesAllWays(t)) paths.push_back(p.positions());
        EXPECT_EQ(paths, (std::vector<Path>{{}, {0}, {1}, {2}, {2, 0}, {2, 1}, {2, 1, 0}}));
    }
    auto pairs = FW::itoList(t).toVector();
    ASSERT_EQ(pairs.size(), 7u);
    EXPECT_EQ(pairs[5].first.positions(), (Path{2, 1}));
    EXPECT_EQ(pairs[5].second, "c1");
    EXPECT_EQ(indicesAllWays(Node<std::string>("only")), (std::vector<TreePath>{TreePath()}));
    auto relabelled = imap([](const TreePath& p, const std::string& x) { return x + ":" + std::to_string(p.depth()); }, t);
    EXPECT_EQ(relabelled.subForest()[2].subForest()[1].subForest()[0].rootLabel(), "c10:3");
    // A function over the list of positions takes the paths as they come.
    auto spelled = imap(
        [](const Path& p, const std::string& x) {
            std::string out = x + ":";
            for (Int k : p) out += std::to_string(k);
            return out;
        },
        t);
    EXPECT_EQ(spelled.subForest()[2].subForest()[1].subForest()[0].rootLabel(), "c10:210");
    EXPECT_TRUE(pairs[6].first == (Path{2, 1, 0}));
    EXPECT_FALSE(pairs[6].first == (Path{2, 1}));
}

TEST(Containers, DeepTreeOnASmallStack) {
    // A deep chain: every walk is a loop, so nothing nests a call per level. On the small stack
    // a recursion per level overflows within a few thousand levels, sooner under a sanitizer.
    const Int depth = qz_test::deepSize(100000, 20000);
    qz_test::onSmallStack([depth] {
        Tree<Int> t = Node<Int>(depth);
        for (Int k = depth - 1; k >= 0; --k) t = Node<Int>(k, {std::move(t)});
        Int deepest = ifoldl_([](const TreePath& p, Int acc, Int) { return std::max<Int>(acc, static_cast<Int>(p.depth())); }, Int(0), t);
        EXPECT_EQ(deepest, depth);
        auto mapped = imap([](const TreePath&, Int x) { return x + 1; }, t);
        EXPECT_EQ(mapped.rootLabel(), 1);
        auto tr = itraverse<qz::MaybeM>([](const TreePath&, Int x) { return std::optional<Int>(x); }, t);
        EXPECT_TRUE(tr);
        // The deepest node's path, kept past the walk, is let go of without nesting.
        std::optional<TreePath> kept;
        ieach(t, [&kept](const TreePath& p, Int) {
            kept = p;
            return true;
        });
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->depth(), static_cast<std::size_t>(depth));
        kept.reset();
    });
}

} // namespace containers_test_cpp
