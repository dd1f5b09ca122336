// The debug view's rendering at every precedence, its samples at every depth and in order,
// through the Show table reached with the module's header alone.
#include "Folvane/Internal/Debug.hpp"

#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace debug_view_test_cpp {
using namespace qz::Folvane::Internal;
using namespace qz::Folvane::Internal::Debug;
using qz::Int;
using B = D<Int>;
using DI = Doc<Int>;

static_assert(qz::Show<Diag<Int>> && qz::Show<Diag<qz::String>>);

std::string shownAt(Int d, const Diag<Int>& g) {
    qz::String o;
    qz::showsPrec(d, g, o);
    return qz::toUtf8(o);
}

TEST(DiagView, PrecedenceAndFields) {
    struct Case {
        const char* name;
        DI d;
        Int prec;
        std::string out;
    } cases[] = {
        {"no fields stay bare", B::Empty(), 11, "Empty"},
        {"fail", B::Fail(), 11, "Fail"},
        {"fields in parentheses", B::Char('x'), 11, "(Char 'x')"},
        {"below 11 none", B::Char('x'), 10, "Char 'x'"},
        {"negative length", B::Text(-1, StrictText(std::string_view("a\"\t"))), 0, "Text (-1) \"a\\\"\\t\""},
        {"text ignores the precedence", B::Text(1, StrictText(std::string_view("q"))), 11, "(Text 1 \"q\")"},
        {"union order", B::Union(B::Char('a'), B::Nest(3, B::Line())), 0, "Union (Char 'a') (Nest 3 Line)"},
        {"annotation at 11", B::Annotated(7, B::Empty()), 11, "(Annotated 7 Empty)"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shownAt(c.prec, diag(c.d)), c.out);
    }
    Diag<qz::String> s = diag(D<qz::String>::Annotated(U"s", D<qz::String>::Empty()));
    EXPECT_EQ(qz::toUtf8(qz::show(s)), "Annotated \"s\" Empty");
}

TEST(DiagView, SamplesInOrderAtEveryDepth) {
    // The pair's parts are at precedence 0: a negative sample bare, the document unenclosed.
    DI col = B::Column([](Int c) { return B::Nest(c, B::Empty()); });
    EXPECT_EQ(shownAt(0, diag_({-3, 7}, {}, {}, col)), "Column [(-3,Nest (-3) Empty),(7,Nest 7 Empty)]");
    // Page widths in their own rendering, in sample order.
    DI pw = B::WithPageWidth([](const PageWidth& w) { return w.isUnbounded() ? B::Char('u') : B::Char('a'); });
    EXPECT_EQ(shownAt(0, diag_({}, {PageWidth::Unbounded(), PageWidth::AvailablePerLine(40, 0.5)}, {}, pw)),
              "WithPageWidth [(Unbounded,Char 'u'),(AvailablePerLine 40 0.5,Char 'a')]");
    // The same three sample lists reach every depth.
    DI nested = B::Nesting([](Int k) { return B::Column([k](Int c) { return B::Nest(k * 10 + c, B::Empty()); }); });
    EXPECT_EQ(shownAt(11, diag_({1, 2}, {}, {3}, B::Cat(nested, B::Empty()))),
              "(Cat (Nesting [(3,Column [(1,Nest 31 Empty),(2,Nest 32 Empty)])]) Empty)");
}

} // namespace debug_view_test_cpp
