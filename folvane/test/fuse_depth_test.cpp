// Deep fusion of the documents that layout computes, and the order in which the stream's folds
// and equality meet its elements.
#include "Shape.hpp"

#include "Data/Monoid.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace fuse_depth_test_cpp {
using namespace folvane_test;
using SI = SimpleDocStream<int>;

Dc C(Dc a, Dc b) { return D<Unit>::Cat(a, b); }

// Each of the three layout-computed nodes, at depth Deep, gets a function that fuses what the
// caller's function returns, on every call; at depth Shallow the node is kept as it is.
TEST(FuseDepth, DeepReachesEveryComputedNode) {
    int calls = 0;
    auto ab = [&calls] { ++calls; return C(ch('a'), C(ch('b'), emptyDoc<Unit>())); };
    const Dc col = column<Unit>([&](Int) { return ab(); });
    const Dc nst = nesting<Unit>([&](Int) { return ab(); });
    const Dc pw = pageWidth<Unit>([&](const PageWidth&) { return ab(); });
    for (const Dc& d : {col, nst, pw}) EXPECT_TRUE(fuse(FusionDepth::Shallow, d).same(d));

    calls = 0;
    const Dc dc = fuse(FusionDepth::Deep, col), dn = fuse(FusionDepth::Deep, nst), dp = fuse(FusionDepth::Deep, pw);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(dc.con(), Dc::Con::Column);
    EXPECT_EQ(dn.con(), Dc::Con::Nesting);
    EXPECT_EQ(dp.con(), Dc::Con::WithPageWidth);
    const auto& fc = dc.node().as<Dc::Node::Column>().f;
    EXPECT_EQ(shape(fc(0)), "Text 2 \"ab\"");
    EXPECT_EQ(shape(fc(7)), "Text 2 \"ab\"");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(shape(dn.node().as<Dc::Node::Nesting>().f(3)), "Text 2 \"ab\"");
    EXPECT_EQ(shape(dp.node().as<Dc::Node::WithPageWidth>().f(PageWidth::Unbounded())), "Text 2 \"ab\"");
    EXPECT_EQ(calls, 4);

    // What the new function returns is fused at depth Deep again, so a Column inside it is reached.
    const Dc outer = column<Unit>([&](Int) { return C(ch('x'), column<Unit>([&](Int) { return ab(); })); });
    const Dc fo = fuse(FusionDepth::Deep, outer);
    const Dc inner = fo.node().as<Dc::Node::Column>().f(0);
    ASSERT_EQ(shape(inner), "Cat(Char 'x', Column)");
    const Dc innerDoc = inner.node().as<Dc::Node::Cat>().y.get();
    EXPECT_EQ(shape(innerDoc.node().as<Dc::Node::Column>().f(0)), "Text 2 \"ab\"");
    // Shallow leaves the inner Column's function as the caller wrote it.
    const Dc so = fuse(FusionDepth::Shallow, C(ch('x'), col));
    EXPECT_EQ(shape(so.node().as<Dc::Node::Cat>().y.get().node().as<Dc::Node::Column>().f(0)), "Cat(Char 'a', Cat(Char 'b', Empty))");
}

// A child placed inside a new node is fused once however often it is read, and a subdocument no
// rule rewrites is the input's own.
TEST(FuseDepth, ChildFusedOnceAndUnrewrittenPartsShared) {
    int made = 0;
    const Dc inner = D<Unit>::Cat(ch('p'), ch('q'));
    const Dc alt = D<Unit>::FlatAlt(DocField<Unit>::defer([&] { ++made; return inner; }), hardline<Unit>());
    const Dc f = fuse(FusionDepth::Shallow, alt);
    EXPECT_EQ(made, 0);
    const auto& n = f.node().as<Dc::Node::FlatAlt>();
    EXPECT_EQ(shape(n.x.get()), "Text 2 \"pq\"");
    EXPECT_EQ(shape(n.x.get()), "Text 2 \"pq\"");
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(n.y.get().same(hardline<Unit>()));

    const Dc leaf = txt("keep");
    const Dc g = fuse(FusionDepth::Deep, D<Unit>::Cat(hardline<Unit>(), D<Unit>::Nest(2, leaf)));
    EXPECT_TRUE(g.node().as<Dc::Node::Cat>().y.get().same(leaf));
}

// foldMap nests from the right ending in mempty; foldMap' and sum accumulate from the left:
// floating-point addition shows which.
TEST(StreamOrder, FoldsCombineInTheirOrder) {
    using D = SimpleDocStream<double>;
    using qz::Data::Monoid::Sum;
    const D s = D::SAnnPush(1e16, D::SChar('c', D::SAnnPush(1.0, D::SAnnPop(D::SAnnPush(1.0, D::SAnnPop(D::SAnnPop(D::SEmpty())))))));
    auto asSum = [](double a) { return Sum<double>{a}; };
    EXPECT_EQ(qz::foldMap(asSum, s).getSum, 1e16 + (1.0 + (1.0 + 0.0)));
    EXPECT_EQ(qz::foldMap_(asSum, s).getSum, ((0.0 + 1e16) + 1.0) + 1.0);
    EXPECT_NE(qz::foldMap(asSum, s).getSum, qz::foldMap_(asSum, s).getSum);
    EXPECT_EQ(qz::sum(s), ((0.0 + 1e16) + 1.0) + 1.0);
    EXPECT_EQ(qz::fold(qz::fmap(asSum, s)).getSum, 1e16 + 2.0);
    EXPECT_EQ(qz::foldr_([](double a, double z) { return a + z; }, 0.0, s), 1e16 + 2.0);
    EXPECT_EQ(qz::foldl([](double z, double a) { return z + a; }, 0.0, s), 1e16);
    // <$ replaces every annotation and keeps every other element.
    EXPECT_EQ(qz::show(qz::replace(7, SI::SAnnPush(1, SI::SLine(2, SI::SAnnPush(3, SI::SAnnPop(SI::SAnnPop(SI::SFail()))))))),
              U"SAnnPush 7 (SLine 2 (SAnnPush 7 (SAnnPop (SAnnPop SFail))))");
}

// An annotation whose equality records its operands.
struct Seen {
    int v;
    static inline std::vector<std::pair<int, int>> log;
    friend bool operator==(const Seen& a, const Seen& b) {
        log.emplace_back(a.v, b.v);
        return a.v == b.v;
    }
};

// Equality walks both streams once and stops at the first difference; the left stream's
// annotation is the left operand, and elem's searched value is the left operand.
TEST(StreamOrder, EqualityStopsAtTheFirstDifference) {
    using S = SimpleDocStream<Seen>;
    auto boom = []() -> S { throw std::runtime_error("rest demanded"); };
    EXPECT_FALSE(S::SCharL('a', boom) == S::SCharL('b', boom));
    EXPECT_FALSE(S::SLineL(1, boom) == S::SLineL(2, boom));
    EXPECT_FALSE(S::STextL(2, StrictText(std::string_view("ab")), boom) == S::STextL(3, StrictText(std::string_view("ab")), boom));
    EXPECT_FALSE(S::SCharL('a', boom) == S::SLineL(0, boom));
    Seen::log.clear();
    EXPECT_FALSE(S::SAnnPushL(Seen{1}, boom) == S::SAnnPushL(Seen{2}, boom));
    EXPECT_EQ(Seen::log, (std::vector<std::pair<int, int>>{{1, 2}}));
    Seen::log.clear();
    EXPECT_TRUE(S::SAnnPush(Seen{4}, S::SAnnPop(S::SFail())) != S::SAnnPush(Seen{4}, S::SAnnPop(S::SEmpty())));
    EXPECT_EQ(Seen::log, (std::vector<std::pair<int, int>>{{4, 4}}));
    Seen::log.clear();
    EXPECT_TRUE(qz::elem(Seen{9}, S::SAnnPush(Seen{8}, S::SAnnPushL(Seen{9}, boom))));
    EXPECT_EQ(Seen::log, (std::vector<std::pair<int, int>>{{9, 8}, {9, 9}}));
}

// The orderings reached through the runtime's generic compare (the three-way comparison).
TEST(StreamOrder, GenericCompareOfStreamsAndDepths) {
    EXPECT_EQ(qz::compare(FusionDepth::Shallow, FusionDepth::Deep), qz::LT);
    EXPECT_EQ(qz::compare(FusionDepth::Deep, FusionDepth::Deep), qz::EQ);
    EXPECT_EQ(std::min(FusionDepth::Deep, FusionDepth::Shallow), FusionDepth::Shallow);
    struct Case {
        SI a, b;
        qz::Ordering o;
    } cases[] = {
        {SI::SFail(), SI::SEmpty(), qz::LT},
        {SI::SAnnPush(2, SI::SEmpty()), SI::SAnnPush(1, SI::SEmpty()), qz::GT},
        {SI::SLine(1, SI::SChar('a', SI::SEmpty())), SI::SLine(1, SI::SChar('a', SI::SEmpty())), qz::EQ},
        {SI::SChar('a', SI::SEmpty()), SI::SChar('a', SI::SAnnPop(SI::SEmpty())), qz::LT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qz::compare(c.a, c.b), c.o);
        EXPECT_EQ(c.a == c.b, c.o == qz::EQ);
    }
}

} // namespace fuse_depth_test_cpp
