// The debug view's constructor functions: a view built by hand is the view of the matching
// document, renders the same, and leaves its lazy parts uncomputed until they are shown.
#include "Folvane/Internal/Debug.hpp"

#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace debug_constructors_test_cpp {
using namespace qz::Folvane::Internal;
using namespace qz::Folvane::Internal::Debug;
using qz::Int;
using G = Diag<Int>;
using B = D<Int>;

// The precedence d is that of the surrounding context: at the default 0 a constructor with fields
// stands bare on the outside, while at 11 it is enclosed, as in (Nest 3 (Char 'z')).
std::string shown(const G& g, Int d = 0) {
    qz::String o;
    qz::showsPrec(d, g, o);
    return qz::toUtf8(o);
}

TEST(DiagConstructors, EachMirrorsTheDocumentsView) {
    // The view samples this function at 10, and 10 % 10 = 0 yields '0', so the hand-built rows for
    // Column and Nesting pair 10 with Char '0'.
    const auto last = [](Int c) { return B::Char(U'0' + static_cast<char32_t>(c % 10)); };
    // One row holds the same value twice, built as a view and as a document. Checking both against
    // one expected text shows that they agree, without needing equality on views.
    struct Case {
        const char* name;
        G built;
        Doc<Int> doc;
        G::Con con;
        std::string out;
    } cases[] = {
        {"Fail", G::Fail(), B::Fail(), G::Con::Fail, "Fail"},
        {"Empty", G::Empty(), B::Empty(), G::Con::Empty, "Empty"},
        {"Char", G::Char('\''), B::Char('\''), G::Con::Char, "Char '\\''"},
        {"Text", G::Text(2, StrictText(std::string_view("hi"))), B::Text(2, StrictText(std::string_view("hi"))), G::Con::Text, "Text 2 \"hi\""},
        {"Line", G::Line(), B::Line(), G::Con::Line, "Line"},
        {"FlatAlt", G::FlatAlt(G::Line(), G::Char('x')), B::FlatAlt(B::Line(), B::Char('x')), G::Con::FlatAlt, "FlatAlt Line (Char 'x')"},
        {"Cat", G::Cat(G::Char('a'), G::Line()), B::Cat(B::Char('a'), B::Line()), G::Con::Cat, "Cat (Char 'a') Line"},
        {"Nest", G::Nest(-2, G::Empty()), B::Nest(-2, B::Empty()), G::Con::Nest, "Nest (-2) Empty"},
        {"Union", G::Union(G::Empty(), G::Nest(1, G::Line())), B::Union(B::Empty(), B::Nest(1, B::Line())), G::Con::Union,
         "Union Empty (Nest 1 Line)"},
        {"Column", G::Column({{10, G::Char('0')}}), B::Column(last), G::Con::Column, "Column [(10,Char '0')]"},
        {"WithPageWidth", G::WithPageWidth({{defaultPageWidth(), G::Fail()}}), B::WithPageWidth([](const PageWidth&) { return B::Fail(); }),
         G::Con::WithPageWidth, "WithPageWidth [(AvailablePerLine 80 1.0,Fail)]"},
        {"Nesting", G::Nesting({{10, G::Char('0')}}), B::Nesting(last), G::Con::Nesting, "Nesting [(10,Char '0')]"},
        {"Annotated", G::Annotated(-5, G::Char('b')), B::Annotated(-5, B::Char('b')), G::Con::Annotated, "Annotated (-5) (Char 'b')"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.built.con(), c.con);
        EXPECT_EQ(shown(c.built), c.out);
        EXPECT_EQ(shown(diag(c.doc)), c.out);
        // At precedence 11 the expected text no longer fits every row, since constructors with
        // fields gain parentheses and bare ones such as Empty don't, so the two renderings are
        // compared with each other.
        EXPECT_EQ(shown(c.built, 11), shown(diag(c.doc), 11));
    }
    // The strict fields as given.
    EXPECT_EQ(G::Char(U'\U0001F600').node().ch, U'\U0001F600');
    // The length is stored as given, not derived from the text: -1 comes back although "abc" has
    // three characters.
    EXPECT_EQ(G::Text(-1, StrictText(std::string_view("abc"))).node().n, -1);
    EXPECT_EQ(G::Nest(7, G::Empty()).node().n, 7);
}

TEST(DiagConstructors, LazyPartsAreComputedWhenShown) {
    int made = 0;
    // The same part goes into all four views below, and its copies share one computation. The
    // lambda holds the counter by reference, so made must outlive any rendering.
    G::Part inner([&made] {
        ++made;
        return G::Char('z');
    });
    G cat = G::Cat(inner, G::Empty());
    G nest = G::Nest(3, inner);
    G col = G::Column({{1, inner}, {-2, G::Part([&made] {
                                         ++made;
                                         return G::Line();
                                     })}});
    G ann = G::Annotated(qz::Folvane::Internal::AnnField<Int>::defer([&made] {
                             ++made;
                             return Int(8);
                         }),
                         inner);
    // The counter is never reset, so the order of the checks matters. Showing cat computes inner
    // (1), nest reuses it (still 1), col adds only its own Line (2), and ann adds only the
    // deferred annotation (3).
    EXPECT_EQ(made, 0);
    EXPECT_EQ(shown(cat), "Cat (Char 'z') Empty");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(shown(nest, 11), "(Nest 3 (Char 'z'))");
    EXPECT_EQ(shown(col), "Column [(1,Char 'z'),(-2,Line)]");
    EXPECT_EQ(made, 2); // one part, computed once, shared
    EXPECT_EQ(shown(ann), "Annotated 8 (Char 'z')");
    EXPECT_EQ(made, 3);
}

} // namespace debug_constructors_test_cpp
