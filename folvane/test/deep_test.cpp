// A million items in constant stack (on a 256 KiB thread), and one document laid out by
// several threads at once.
#include "Shape.hpp"

#include "qz/Stack.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <thread>

namespace deep_test_cpp {
using namespace folvane_test;

// A fiftieth as many under a sanitizer: still several times what even a one-frame recursion per
// item reaches on the small stack there, and twenty times the 1,024 steps after which the
// sanitizer builds move a recursion to a fresh stack.
constexpr int million = static_cast<int>(qz_test::deepSize(1000000, 20000));

// Counts the stream's elements and rendered characters without keeping it.
std::pair<Int, Int> walk(St s) {
    Int elems = 0, chars = 0;
    for (;;) {
        if (s.con() == St::Con::SEmpty) return {elems, chars};
        if (s.con() == St::Con::SFail) return {-1, -1};
        ++elems;
        if (s.con() == St::Con::SChar) ++chars;
        if (s.con() == St::Con::SText) chars += s->n;
        if (s.con() == St::Con::SLine) chars += 1 + std::max<Int>(0, s->n);
        St next = s.rest();
        s = std::move(next);
    }
}

TEST(Deep, GroupedSepOfAMillion) {
    onSmallStack([] {
        std::vector<Dc> items(million, ch('x'));
        Dc d = sep(std::move(items));
        ASSERT_EQ(d.con(), Dc::Con::Union);
        auto [elems, chars] = walk(layoutPretty(defaultLayoutOptions(), d));
        EXPECT_EQ(elems, 2 * million - 1);
        EXPECT_EQ(chars, 2 * million - 1);
        auto compact = walk(layoutCompact<Unit>(d));
        EXPECT_EQ(compact.first, 2 * million - 1);
    });
}

TEST(Deep, AMillionHardlines) {
    onSmallStack([] {
        Dc d = nest(2, hcat(std::vector<Dc>(million, hardline<Unit>())) + ch('x'));
        St s = layoutPretty(defaultLayoutOptions(), d);
        auto [elems, chars] = walk(s);
        EXPECT_EQ(elems, million + 1);
        EXPECT_EQ(chars, million + 3);
        // Stream equality, ordering, rendering and folds loop.
        St t = layoutPretty(defaultLayoutOptions(), d);
        EXPECT_TRUE(s == t);
        EXPECT_EQ(compare(s, t), qz::EQ);
        EXPECT_EQ(length(s), 0);
        EXPECT_EQ(renderString(s).size(), static_cast<std::size_t>(million + 3));
        EXPECT_GT(qz::show(s).size(), static_cast<std::size_t>(million) * 10);
        EXPECT_EQ(walk(removeTrailingWhitespace(s)).first, million + 1);
    });
}

TEST(Deep, AMillionBreaksEachFollowedByAChoice) {
    onSmallStack([] {
        // Each break's indentation waits for what its choice leads to: only the last one is
        // followed by text.
        std::vector<Dc> items;
        for (int i = 0; i < million; ++i) items.push_back(hardline<Unit>() + softline_<Unit>());
        Dc d = nest(2, hcat(std::move(items)) + ch('x'));
        St s = layoutPretty(defaultLayoutOptions(), d);
        auto [elems, chars] = walk(s);
        EXPECT_EQ(elems, million + 1);
        EXPECT_EQ(chars, million + 3);
        EXPECT_EQ(utf8(renderString(layoutPretty(defaultLayoutOptions(), nest(2, hardline<Unit>() + softline_<Unit>() + hardline<Unit>() +
                                                                                         softline_<Unit>() + ch('x'))))),
                  "\n\n  x");
    });
}

TEST(Deep, AMillionChoicesInARow) {
    onSmallStack([] {
        // A tenth under a sanitizer: a look-ahead per choice reading on to the end would
        // still take hours there.
        constexpr int run = static_cast<int>(qz_test::deepSize(1000000, 100000));
        // Choices before any character: each first alternative begins with the next choice.
        Dc soft = hcat(std::vector<Dc>(run, softline_<Unit>())) + ch('x');
        EXPECT_EQ(walk(layoutPretty(defaultLayoutOptions(), soft)).second, 1);
        EXPECT_EQ(walk(layoutPretty(LayoutOptions{PageWidth::Unbounded()}, soft)).second, 1);
        // Choices along one line: under Unbounded every one fits, up to the end.
        std::vector<Dc> items;
        for (int i = 0; i < run; ++i) items.push_back(ch('a') + softline_<Unit>());
        Dc line = hcat(std::move(items));
        EXPECT_EQ(walk(layoutPretty(LayoutOptions{PageWidth::Unbounded()}, line)), std::make_pair(Int{run}, Int{run}));
        // At width 80 the run breaks after every 80 characters.
        auto [elems, chars] = walk(layoutPretty(defaultLayoutOptions(), line));
        EXPECT_EQ(elems, run + (run - 1) / 80);
        EXPECT_EQ(chars, elems);
    });
}

TEST(Deep, LongChainsBothWays) {
    onSmallStack([] {
        Dc right = emptyDoc<Unit>(), left = emptyDoc<Unit>();
        for (int i = 0; i < million; ++i) {
            right = D<Unit>::Cat(i % 7 ? ch('a') : line<Unit>(), right);
            left = D<Unit>::Cat(left, i % 7 ? ch('b') : softline<Unit>());
        }
        EXPECT_EQ(changesUponFlattening(right).con, FlattenResult<DocField<Unit>>::Con::Flattened);
        EXPECT_EQ(group(left).con(), Dc::Con::Union);
        EXPECT_GT(walk(layoutPretty(defaultLayoutOptions(), group(right))).first, 0);
        EXPECT_GT(walk(layoutSmart(defaultLayoutOptions(), left)).first, 0);
        Dc nested = ch('n');
        for (int i = 0; i < million; ++i) nested = D<Unit>::Nest(1, nested);
        EXPECT_EQ(fuse(FusionDepth::Shallow, nested).con(), Dc::Con::Char);
        EXPECT_EQ(walk(layoutPretty(defaultLayoutOptions(), nested)).first, 1);
        Dc fusedRun = fuse(FusionDepth::Deep, left);
        EXPECT_GT(walk(layoutCompact<Unit>(fusedRun)).first, 0);
        auto un = unAnnotate<int>(annotate(Unit{}, right));
        EXPECT_GT(walk(unAnnotateS<Unit>(layoutPretty(defaultLayoutOptions(), un))).first, 0);
        // The chains are freed by a loop when these handles go.
    });
}

TEST(Deep, AlteringAMillionNestedAnnotations) {
    // The stack of open regions grows with the nesting and is freed with the result.
    using SI = SimpleDocStream<Int>;
    onSmallStack([] {
        SI s = SI::SEmpty();
        for (int i = 0; i < million; ++i) s = SI::SAnnPop(s);
        s = SI::SChar(U'c', s);
        for (int i = 0; i < million; ++i) s = SI::SAnnPush(i, s);
        {
            // Every marker dropped: the first element already holds the whole stack.
            SI a = alterAnnotationsS<Int>([](Int) -> std::optional<Int> { return std::nullopt; }, s);
            ASSERT_EQ(a.con(), SI::Con::SChar);
            EXPECT_EQ(a.rest().con(), SI::Con::SEmpty);
        }
        {
            // Half of them kept, the result read to its end while held from its head.
            SI a = alterAnnotationsS<Int>([](Int x) { return x % 2 ? std::nullopt : std::optional<Int>(x * 10); }, s);
            Int pushes = 0, pops = 0, chars = 0, last = -1;
            for (const SI* p = &a; p->con() != SI::Con::SEmpty; p = &p->rest()) {
                ASSERT_NE(p->con(), SI::Con::SFail);
                if (p->con() == SI::Con::SAnnPush) ++pushes, last = *(*p)->ann;
                if (p->con() == SI::Con::SAnnPop) ++pops;
                if (p->con() == SI::Con::SChar) ++chars;
            }
            EXPECT_EQ(pushes, million / 2);
            EXPECT_EQ(pops, million / 2);
            EXPECT_EQ(chars, 1);
            EXPECT_EQ(last, 0);
        }
    });
}

TEST(Deep, LazyRightFoldForcingAMillionAnnotations) {
    using SI = SimpleDocStream<Int>;
    onSmallStack([] {
        SI s = SI::SEmpty();
        for (int i = 0; i < million; ++i) s = SI::SAnnPush(1, SI::SChar(U'x', SI::SAnnPop(s)));
        EXPECT_EQ(qz::foldr([](Int a, qz::Lazy<Int> r) { return a + *r; }, qz::Lazy<Int>([] { return Int(0); }), s), million);
    });
}

TEST(Deep, FuseChainsOfDocumentsEndingInPieces) {
    // An hcat of documents that each end in pieces: the fused form of each begins with the
    // pieces that the fused form of the next one begins with, so each document's fusion needs
    // the next one's. Where a document starts with a line, the runs stand between the lines.
    // A nested fusion per document would overflow this stack after about a thousand.
    onSmallStack([] {
        const int n = static_cast<int>(qz_test::deepSize(100000, 10000));
        Dc a = ch('a'), b = ch('b'), l = line<Unit>();
        struct Case {
            Dc item;
            bool nested; // each document after the first inside a Nest 0
            Int elems;   // in the compact layout of the fused chain
        } cases[] = {
            {D<Unit>::Cat(a, b), false, 1},
            {D<Unit>::Cat(D<Unit>::Cat(emptyDoc<Unit>(), a), b), false, 1},
            {D<Unit>::Cat(D<Unit>::Cat(D<Unit>::Cat(a, a), b), b), false, 1},
            {D<Unit>::Cat(a, b), true, 1},
            {D<Unit>::Cat(D<Unit>::Cat(D<Unit>::Cat(l, a), b), b), false, 2 * n},
        };
        for (const auto& c : cases) {
            Dc run = c.item;
            for (int i = 1; i < n; ++i) run = D<Unit>::Cat(c.item, c.nested ? D<Unit>::Nest(0, run) : run);
            Int chars = walk(layoutCompact<Unit>(c.item)).second * n;
            EXPECT_EQ(walk(layoutCompact<Unit>(fuse(FusionDepth::Shallow, run))), std::make_pair(c.elems, chars));
        }
    });
}

TEST(Deep, RestFusedAgainForEveryPieceOfALongLeftChain) {
    // Every piece of a left-nested chain fuses the rest after it once more, so the rest's parts
    // are each fused as many times, every one of those fusions waiting on the one before. A
    // deferred part at the bottom of the rest tells how many demands it was made inside, and on
    // which thread (a demand nested once per fusion would run out of this small stack and move
    // to a fresh one).
    onSmallStack([] {
        const std::thread::id self = std::this_thread::get_id();
        struct Case {
            int pieces, lines;
        } cases[] = {{1000000, 2}, {150, 150}};
        for (const auto& c : cases) {
            std::thread::id seen;
            unsigned inside = 0;
            Dc rest = D<Unit>::Cat(D<Unit>::Nest(0, D<Unit>::Cat(emptyDoc<Unit>(), ch('b'))), DocField<Unit>::defer([&seen, &inside] {
                                       seen = std::this_thread::get_id();
                                       inside = qz::Stack::detail::nesting;
                                       return ch('c');
                                   }));
            for (int i = 0; i < c.lines; ++i) rest = D<Unit>::Cat(hardline<Unit>(), rest);
            Dc chain = ch('p');
            for (int i = 1; i < c.pieces; ++i) chain = D<Unit>::Cat(chain, ch('p'));
            Dc f = fuse(FusionDepth::Shallow, D<Unit>::Cat(chain, rest));
            ASSERT_EQ(f.con(), Dc::Con::Cat);
            const auto& top = f.node().as<Dc::Node::Cat>();
            ASSERT_EQ(top.x.get().con(), Dc::Con::Text);
            EXPECT_EQ(top.x.get().node().as<Dc::Node::Text>().len, c.pieces);
            // The lines, then the b and the c merged.
            Dc d = top.y.get();
            for (int i = 0; i < c.lines; ++i) {
                ASSERT_EQ(d.con(), Dc::Con::Cat) << i;
                ASSERT_EQ(d.node().as<Dc::Node::Cat>().x.get().con(), Dc::Con::Line) << i;
                Dc next = d.node().as<Dc::Node::Cat>().y.get();
                d = std::move(next);
            }
            EXPECT_EQ(shape(d), "Text 2 \"bc\"");
            EXPECT_EQ(seen, self) << c.pieces << " pieces";
            EXPECT_LT(inside, 100u) << c.pieces << " pieces";
        }
    });
}

TEST(Deep, SharedDocumentAcrossThreads) {
    std::vector<Dc> rows;
    for (int i = 0; i < 2000; ++i) rows.push_back(pretty<Unit>(std::vector<int>{i, i * 2, i * 3}));
    Dc d = vsep(std::move(rows));
    std::string want = render(d, 30);
    std::vector<std::string> got(4);
    std::vector<std::thread> ts;
    for (int t = 0; t < 4; ++t) ts.emplace_back([&, t] { got[static_cast<std::size_t>(t)] = render(d, 30); });
    for (auto& t : ts) t.join();
    for (const auto& g : got) EXPECT_EQ(g, want);
    // One stream consumed by several threads at once computes each element once.
    St s = layoutPretty(defaultLayoutOptions(), d);
    std::vector<String> outs(4);
    ts.clear();
    for (int t = 0; t < 4; ++t) ts.emplace_back([&, t] { outs[static_cast<std::size_t>(t)] = renderString(s); });
    for (auto& t : ts) t.join();
    for (const auto& o : outs) EXPECT_EQ(o, outs[0]);
}

} // namespace deep_test_cpp
