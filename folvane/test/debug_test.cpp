// The debug view of documents: conversion on demand and the derived rendering.
#include "Shape.hpp"

#include "Folvane/Internal/Debug.hpp"

#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace debug_test_cpp {
using namespace folvane_test;
using namespace qz::Folvane::Internal::Debug;
using DI = Doc<Int>;
using B = D<Int>;

template <class X>
std::string shown(const X& x) {
    qz::String o;
    qz::showsPrec(0, x, o);
    return utf8(o);
}

TEST(Diag, Renderings) {
    // With the default sample of 10 this gives '0', the character expected in the column and
    // nesting rows.
    auto lastDigit = [](Int c) { return B::Char(U'0' + static_cast<char32_t>(c % 10)); };
    struct Case {
        const char* name;
        DI d;
        std::string out;
    } cases[] = {
        {"cat", B::Cat(B::Char('a'), B::Line()), "Cat (Char 'a') Line"},
        {"text", B::Text(2, StrictText(std::string_view("hi"))), "Text 2 \"hi\""},
        {"nest", B::Nest(-2, B::Empty()), "Nest (-2) Empty"},
        {"column", B::Column(lastDigit), "Column [(10,Char '0')]"},
        {"nesting", B::Nesting(lastDigit), "Nesting [(10,Char '0')]"},
        {"page width", B::WithPageWidth([](const PageWidth&) { return B::Fail(); }), "WithPageWidth [(AvailablePerLine 80 1.0,Fail)]"},
        {"annotated", B::Annotated(-5, B::Char('\'')), "Annotated (-5) (Char '\\'')"},
        {"flat alt", B::FlatAlt(B::Union(B::Empty(), B::Line()), B::Text(1, StrictText(std::string_view("\n")))),
         "FlatAlt (Union Empty Line) (Text 1 \"\\n\")"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(diag(c.d)), c.out);
        // The lazy rendering produces characters on demand; toVector forces it to the end, so the
        // whole text must match the one from showsPrec.
        std::vector<Char> lazy = showLazy(diag(c.d)).toVector();
        EXPECT_EQ(utf8(qz::String(lazy.begin(), lazy.end())), c.out);
    }
    std::vector<Diag<Int>> ds{diag(B::Empty()), diag(B::Char('x'))};
    qz::String o;
    // List elements are rendered at precedence 0, so Char 'x' has no parentheses here although it
    // has a field.
    qz::showList(ds, o);
    EXPECT_EQ(utf8(o), "[Empty,Char 'x']");
}

TEST(Diag, SamplesAndLaziness) {
    // The log is held through a shared pointer because the lambdas capture by value: whichever
    // copy of the function runs, the test reads the same vector.
    auto calls = std::make_shared<std::vector<Int>>();
    DI f = B::Nesting([calls](Int k) {
        calls->push_back(k);
        return B::Char(U'a' + static_cast<char32_t>(k));
    });
    // The three lists are the samples for columns, page widths and nesting levels, in that order.
    // Here only nesting has any: 0 gives 'a' and 5 gives 'a' + 5 = 'f'.
    Diag<Int> g = diag_({}, {}, {0, 5}, f);
    EXPECT_TRUE(calls->empty());
    EXPECT_EQ(shown(g), "Nesting [(0,Char 'a'),(5,Char 'f')]");
    EXPECT_EQ(*calls, (std::vector<Int>{0, 5}));
    calls->clear();
    DI col = B::Column([calls](Int k) {
        calls->push_back(k);
        return B::Empty();
    });
    // Without column samples there is nothing to apply the function to, so the list is empty and
    // the log stays empty.
    EXPECT_EQ(shown(diag_({}, {}, {}, col)), "Column []");
    EXPECT_TRUE(calls->empty());
    // An error of the document comes where its part is demanded, after what came before it.
    DI bad = B::Cat(B::Char('a'), B::Column([](Int) -> DI { throw qz::ErrorCall("column broke"); }));
    // Building the view must not throw, since the column function runs only when its part is
    // rendered.
    Diag<Int> gb = diag(bad);
    EXPECT_EQ(errorOf([&] { (void)shown(gb); }), "column broke");
    // Taking the head yields the "C" of Cat without reaching the column; forcing the rest of the
    // same list then raises the error.
    qz::List<Char> l = showLazy(gb);
    EXPECT_EQ(utf8(qz::String(1, l.head())), "C");
    EXPECT_EQ(errorOf([&] { (void)l.toVector(); }), "column broke");
}

// The view holds a rewritten annotation as the document does, unread until shown; its error
// comes out in the rendering, after what came before it.
TEST(Diag, RewrittenAnnotationReadWhenShown) {
    int calls = 0;
    DI base = B::Cat(B::Char('a'), B::Annotated(4, B::Char('b')));
    DI counted = reAnnotate<Int>([&calls](Int a) { ++calls; return a + 1; }, base);
    DI failing = reAnnotate<Int>([](Int) -> Int { throw qz::ErrorCall("annotation read"); }, base);
    Diag<Int> g = diag(counted);
    Diag<Int> gb = diag(failing);
    // Asking for the second part's constructor computes that part but not its annotation, so the
    // counter is still 0 afterwards and the failing view doesn't throw.
    EXPECT_EQ(g.node().parts.at(1)->con(), DI::Con::Annotated);
    EXPECT_EQ(gb.node().parts.at(1)->con(), DI::Con::Annotated);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(shown(g), "Cat (Char 'a') (Annotated 5 (Char 'b'))");
    // The second rendering reuses the annotation already computed (4 + 1 = 5), which is why two
    // renderings leave the counter at 1.
    EXPECT_EQ(shown(g), "Cat (Char 'a') (Annotated 5 (Char 'b'))");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(errorOf([&] { (void)shown(gb); }), "annotation read");
    // Twenty characters end inside the word Annotated: "Cat (Char 'a') (" takes 16 and "Anno" 4.
    // The annotation comes later in the text, so its error isn't raised.
    std::vector<Char> start = showLazy(gb).take(20);
    EXPECT_EQ(utf8(qz::String(start.begin(), start.end())), "Cat (Char 'a') (Anno");
}

// A Cat whose first part is the document again, unfolded on demand (a cycle of shared nodes
// would never be freed).
DI endless() { return B::Cat(DocField<Int>::defer([] { return endless(); }), B::Char('z')); }

TEST(Diag, EndlessDocumentsConvertAtOnce) {
    Diag<Int> g = diag(endless());
    // Only a bounded prefix can be asked for, as a full rendering would never end. Each unfolding
    // contributes the 5 characters "Cat (", so 40 characters show 8 levels.
    std::vector<Char> start = showLazy(g).take(40);
    EXPECT_EQ(utf8(qz::String(start.begin(), start.end())), "Cat (Cat (Cat (Cat (Cat (Cat (Cat (Cat (");
}

TEST(Diag, MillionDeepInSmallStack) {
    onSmallStack([] {
        // The depth must be large enough that one stack frame per level, in building, rendering or
        // destroying, would exhaust the small stack.
        const int n = static_cast<int>(qz_test::deepSize(1000000, 20000));
        DI d = B::Empty();
        // Each step moves the document so far into the second part of a new Cat, so the nesting
        // runs to the right with Empty innermost.
        for (int i = 0; i < n; ++i) d = B::Cat(B::Char('x'), std::move(d));
        {
            // This view is rendered in full and destroyed at the end of the inner block, so the
            // teardown of a completely computed view also happens on the small stack.
            Diag<Int> g = diag(d);
            qz::String o;
            qz::showsPrec(0, g, o);
            // A level's 16 characters and its closing parenthesis make 17. Empty adds 5 and the
            // missing outer pair takes away 2, hence + 3: for n = 1, "Cat (Char 'x') Empty" has
            // 20.
            EXPECT_EQ(o.size(), std::size_t(n) * 17 + 3); // "Cat (Char 'x') (" a level, less the outer parentheses
        }
        // In contrast to the first view, this one is destroyed after only its first 12 characters
        // were asked for, so nearly all of its depth is still uncomputed.
        Diag<Int> kept = diag(d);
        std::vector<Char> start = showLazy(kept).take(12);
        EXPECT_EQ(utf8(qz::String(start.begin(), start.end())), "Cat (Char 'x");
    });
}

} // namespace debug_test_cpp
