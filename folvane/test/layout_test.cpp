#include "Shape.hpp"

#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <stdexcept>
#include <string_view>
#include <variant>
#include <vector>

namespace layout_test_cpp {
using namespace folvane_test;

// A logging applicative: a value with the list of messages its effects wrote.
template <class A>
struct Logged {
    using value_type = A;
    std::string log;
    A value;
};
struct LoggedF {
    template <class A>
    using apply = Logged<A>;
};
} // namespace layout_test_cpp

template <>
struct qz::FunctorInstance<layout_test_cpp::LoggedF> {
    template <class F, class A>
    static auto fmap(F f, layout_test_cpp::Logged<A> x) {
        return layout_test_cpp::Logged<decltype(f(std::move(x.value)))>{x.log, f(std::move(x.value))};
    }
};
template <>
struct qz::ApplicativeInstance<layout_test_cpp::LoggedF> {
    template <class A>
    static layout_test_cpp::Logged<A> pure(A a) { return {"", std::move(a)}; }
    template <class F, class A, class B>
    static auto liftA2(F f, layout_test_cpp::Logged<A> x, layout_test_cpp::Logged<B> y) {
        return layout_test_cpp::Logged<decltype(f(std::move(x.value), std::move(y.value)))>{x.log + y.log, f(std::move(x.value), std::move(y.value))};
    }
};

namespace layout_test_cpp {

using SI = SimpleDocStream<int>;

St sChar(char32_t c, St r) { return St::SChar(c, std::move(r)); }
St sText(const char* t, St r) {
    StrictText x{std::string_view(t)};
    return St::SText(static_cast<Int>(std::string_view(t).size()), x, std::move(r));
}
St sLine(Int i, St r) { return St::SLine(i, std::move(r)); }
St end() { return St::SEmpty(); }

TEST(PageWidth, RemainingWidth) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Int L;
        double f;
        Int indent, col, out;
    } cases[] = {
        {80, 1.0, 0, 0, 80},
        {80, 0.5, 4, 10, 34},
        {80, 0.33, 0, 0, 26},
        {80, 2.0, 0, 0, 80},
        {80, 0.0, 4, 4, 0},
        {80, -0.5, 0, 0, 0},
        {80, nan, 0, 0, 0},
        // A ribbon outside the machine range leaves no room, at either end.
        {80, inf, 0, 0, 0},
        {80, -inf, 0, 0, 0},
        {80, 1e20, 0, 0, 0},
        {80, -1e20, 4, 4, 0},
        {INT64_MAX, 1.0, 0, 0, 0},
        {INT64_MAX, 1.0, 7, 3, 4},
        {INT64_MAX, 0.5, 0, 0, 4611686018427387904},
        {-5, 1.0, 0, 0, -5},
        {80, 1.0, 0, 100, -20},
    };
    for (const auto& c : cases) EXPECT_EQ(remainingWidth(c.L, c.f, c.indent, c.col), c.out) << c.L << " " << c.f;
    // Wraps instead of overflowing.
    EXPECT_EQ(remainingWidth(INT64_MAX, 1.0, 0, -1), INT64_MIN);
}

TEST(PageWidth, EqualityOrderingShow) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto apl = PageWidth::AvailablePerLine;
    EXPECT_TRUE(PageWidth::Unbounded() == PageWidth::Unbounded());
    EXPECT_FALSE(apl(80, 1.0) == PageWidth::Unbounded());
    EXPECT_FALSE(apl(80, nan) == apl(80, nan));
    EXPECT_TRUE(apl(80, nan) != apl(80, nan));
    EXPECT_TRUE(apl(80, 0.0) == apl(80, -0.0));
    EXPECT_FALSE(apl(79, 1.0) == apl(80, 1.0));
    EXPECT_TRUE(LayoutOptions{apl(80, 1.0)} == defaultLayoutOptions());
    EXPECT_EQ(compare(apl(200, 1.0), PageWidth::Unbounded()), qz::LT);
    EXPECT_EQ(compare(apl(79, 2.0), apl(80, 0.5)), qz::LT);
    EXPECT_EQ(compare(apl(80, 0.5), apl(80, 0.25)), qz::GT);
    EXPECT_EQ(compare(PageWidth::Unbounded(), PageWidth::Unbounded()), qz::EQ);
    EXPECT_TRUE(apl(79, 2.0) < apl(80, 0.5));
    // Options order as their page widths, NaN ribbons compare GT as doubles do.
    struct Order {
        PageWidth a, b;
        qz::Ordering o;
    };
    for (const Order& c : {Order{apl(80, 1.0), apl(80, 1.0), qz::EQ}, Order{apl(80, 1.0), PageWidth::Unbounded(), qz::LT},
                           Order{PageWidth::Unbounded(), apl(0, 0.0), qz::GT}, Order{apl(81, 0.1), apl(80, 1.0), qz::GT},
                           Order{apl(80, 0.5), apl(80, 1.0), qz::LT}, Order{apl(80, nan), apl(80, 1.0), qz::GT},
                           Order{apl(80, 1.0), apl(80, nan), qz::GT}, Order{PageWidth::Unbounded(), PageWidth::Unbounded(), qz::EQ}}) {
        EXPECT_EQ(compare(LayoutOptions{c.a}, LayoutOptions{c.b}), c.o);
        EXPECT_EQ(compare(c.a, c.b), c.o);
    }
    String out;
    qz::showsPrec(11, defaultPageWidth(), out);
    EXPECT_EQ(out, U"(AvailablePerLine 80 1.0)");
    EXPECT_EQ(qz::show(defaultPageWidth()), U"AvailablePerLine 80 1.0");
    EXPECT_EQ(qz::show(apl(-1, 0.5)), U"AvailablePerLine (-1) 0.5");
    out.clear();
    qz::showsPrec(11, PageWidth::Unbounded(), out);
    EXPECT_EQ(out, U"Unbounded");
    EXPECT_EQ(qz::show(defaultLayoutOptions()), U"LayoutOptions {layoutPageWidth = AvailablePerLine 80 1.0}");
    out.clear();
    qz::showsPrec(11, LayoutOptions{PageWidth::Unbounded()}, out);
    EXPECT_EQ(out, U"(LayoutOptions {layoutPageWidth = Unbounded})");
}

TEST(FusionDepthInstances, EqOrdShow) {
    EXPECT_TRUE(FusionDepth::Shallow < FusionDepth::Deep);
    EXPECT_EQ(std::max(FusionDepth::Shallow, FusionDepth::Deep), FusionDepth::Deep);
    String out;
    qz::showsPrec(11, FusionDepth::Deep, out);
    EXPECT_EQ(out, U"Deep");
    EXPECT_EQ(qz::show(FusionDepth::Shallow), U"Shallow");
    out.clear();
    qz::showList(std::vector<FusionDepth>{FusionDepth::Shallow, FusionDepth::Deep}, out);
    EXPECT_EQ(out, U"[Shallow,Deep]");
}

// The work list's constructor functions build the cell their arguments name and nothing more:
// the indentation is stored as given, the document and the rest as passed in, a deferred
// document still deferred, and the end of an annotation carries only the rest.
TEST(LayoutPipeline, ConstructorFunctions) {
    using P = LayoutPipeline<Unit>;
    EXPECT_TRUE(Nil<Unit>() == P());
    EXPECT_TRUE(Nil<Unit>() == Nil<Unit>());

    const Dc a = ch('a');
    const P tail = Cons<Unit>(-3, a, Nil<Unit>());
    ASSERT_TRUE(tail);
    EXPECT_FALSE(tail->undoAnn);
    EXPECT_EQ(tail->i, -3);
    EXPECT_TRUE(tail->doc.get().same(a));
    EXPECT_FALSE(tail->rest);

    const P undo = UndoAnn<Unit>(tail);
    ASSERT_TRUE(undo);
    EXPECT_TRUE(undo->undoAnn);
    EXPECT_TRUE(undo->rest == tail);

    int made = 0;
    const Dc b = txt("bc");
    const P head = Cons<Unit>(4, DocField<Unit>::defer([&] { ++made; return b; }), undo);
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(head->undoAnn);
    EXPECT_EQ(head->i, 4);
    EXPECT_FALSE(head->doc.isEvaluated());
    EXPECT_TRUE(head->rest == undo);
    EXPECT_TRUE(head->doc.get().same(b));
    EXPECT_TRUE(head->doc.get().same(b));
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(undo->rest->rest == Nil<Unit>());
}

TEST(Fits, OneLineRule) {
    struct Case {
        Int w;
        St s;
        bool out;
    } cases[] = {
        {0, end(), true},
        {-1, end(), false},
        {3, sText("abc", end()), true},
        {2, sText("abc", end()), false},
        {0, sLine(0, sText(std::string(100, 'x').c_str(), end())), true},
        {1, St::SAnnPush(Unit{}, sChar('a', St::SAnnPop(end()))), true},
        {5, St::SText(6, StrictText(std::string_view("ab")), end()), false},
        {5, sChar('a', St::SFail()), false},
    };
    for (const auto& c : cases) EXPECT_EQ(fits(c.w, c.s), c.out);
    // Stops at the line break: what follows is never computed.
    St poisoned = St::SLineL(0, []() -> St { throw std::runtime_error("forced"); });
    EXPECT_TRUE(fits(3, sChar('a', poisoned)));
}

TEST(Stream, RenderShowS) {
    struct Case {
        St s;
        String out;
    } cases[] = {
        {sLine(0, end()), U"\n"},
        {sLine(-3, end()), U"\n"},
        {sLine(2, sChar('x', end())), U"\n  x"},
        {St::SAnnPush(Unit{}, sChar('a', St::SAnnPop(end()))), U"a"},
        {sText("h\xC3\xA9\xF0\x9F\x98\x80", end()), U"h\u00E9\U0001F600"},
    };
    for (const auto& c : cases) EXPECT_EQ(renderString(c.s), c.out);
    // Appends to what the caller has; output before SFail stays, then the panic.
    String out = U">";
    std::string msg = errorOf([&] { renderShowS(sChar('a', St::SFail()), out); });
    EXPECT_EQ(out, U">a");
    EXPECT_EQ(msg, "\xC2\xBBSFail\xC2\xAB must not appear in a rendered \xC2\xBBSimpleDocStream\xC2\xAB. "
                   "This is a bug in the layout algorithm! Please report this as a bug");
}

// Characters the buffered writer must carry through as they stand, and pieces larger than its
// buffers, with multi-byte characters across the edges where it decodes a piece at a time.
TEST(Stream, RenderShowSBuffers) {
    std::string longText;
    String longWant;
    for (int i = 0; i < 1500; ++i) {
        longText += i % 7 ? "a" : "\xC3\xA9\xF0\x9F\x98\x80";
        longWant += i % 7 ? U"a" : U"\u00E9\U0001F600";
    }
    struct Case {
        St s;
        String out;
    } cases[] = {
        {sChar(0xD800, sChar(0x110000, sChar(0xFFFFFFFF, sChar(U'\u00E9', end())))), String(U"\xD800\x110000\xFFFFFFFF\u00E9")},
        {sChar(U'\U0010FFFF', sChar(U'\u07FF', sChar(U'\u0800', end()))), U"\U0010FFFF\u07FF\u0800"},
        {sLine(3000, sChar('x', end())), U"\n" + String(3000, U' ') + U"x"},
        {sChar('a', sLine(70000, sChar('x', end()))), U"a\n" + String(70000, U' ') + U"x"},
        {sText(longText.c_str(), sLine(1, sText(longText.c_str(), end()))), longWant + U"\n " + longWant},
    };
    for (const auto& c : cases) {
        String out = U">";
        renderShowS(c.s, out);
        EXPECT_EQ(out, U">" + c.out);
    }
    // An indentation longer than a string can hold fails as the string does, after the text
    // before it.
    String out = U">";
    EXPECT_THROW(renderShowS(sChar('a', sLine(std::numeric_limits<Int>::max(), end())), out), std::length_error);
    EXPECT_EQ(out, U">a\n");
}

// Pieces of every length up to past the writer's short-copy sizes, one after another and each
// in a text of its own size, with multi-byte characters at their ends: each is copied whole,
// without touching its neighbours or reading past its own bytes.
TEST(Stream, RenderShowSPiecesOfEveryLength) {
    const char* const chars[] = {"\xC3\xA9", "a", "\xE2\x82\xAC", "b", "\xF0\x9F\x98\x80"};
    const String wide[] = {U"\u00E9", U"a", U"\u20AC", U"b", U"\U0001F600"};
    std::vector<std::string> pieces;
    String want;
    for (std::size_t len = 0; len <= 40; ++len) {
        std::string t;
        for (std::size_t k = len; t.size() < len; ++k) {
            std::string_view c = chars[k % 5];
            if (t.size() + c.size() > len) c = "z";
            t += c;
            want += c == "z" ? U"z" : wide[k % 5];
        }
        pieces.push_back(t);
        if (len % 3 == 0) want += U"\n ";
    }
    St s = end();
    for (std::size_t len = pieces.size(); len-- > 0;) {
        if (len % 3 == 0) s = sLine(1, std::move(s));
        s = St::SText(static_cast<Int>(len), StrictText(std::string_view(pieces[len])), std::move(s));
    }
    String out = U">";
    renderShowS(s, out);
    EXPECT_EQ(out, U">" + want);
}

// A layout rendered while nobody else holds it is written straight from the walk; the same
// layout held elsewhere is rendered element by element. Both give the same text, and a failure
// part-way leaves what came before it.
TEST(Stream, RenderingAFreshLayoutMatchesItsElements) {
    auto both = [](const Dc& d, Int width) {
        LayoutOptions o{PageWidth::AvailablePerLine(width, 1.0)};
        auto run = [](St s) {
            String out = U">";
            std::string err = errorOf([&] { renderShowS(std::move(s), out); });
            return utf8(out) + "|" + err;
        };
        St held = layoutPretty(o, d);
        St keep = held;
        std::string viaElements = run(held);
        EXPECT_EQ(run(layoutPretty(o, d)), viaElements);
        // Part of the way element by element, then the rest straight from the walk.
        St s = layoutPretty(o, d);
        String out = U">";
        std::string err = errorOf([&] {
            for (int k = 0; k < 3 && s.con() != St::Con::SEmpty && s.con() != St::Con::SFail; ++k) {
                St one = s.con() == St::Con::SChar ? sChar(s->ch, end()) : s.con() == St::Con::SText ? St::SText(s->n, s->text, end())
                       : s.con() == St::Con::SLine ? sLine(s->n, end()) : end();
                renderShowS(one, out);
                s.toRest();
            }
            renderShowS(std::move(s), out);
        });
        EXPECT_EQ(utf8(out) + "|" + err, viaElements);
        // The compact layout too.
        St compactHeld = layoutCompact<Unit>(d);
        St compactKeep = compactHeld;
        EXPECT_EQ(run(layoutCompact<Unit>(d)), run(compactHeld));
        return viaElements;
    };
    const std::string fail = "\xC2\xBBSFail\xC2\xAB must not appear in a rendered \xC2\xBBSimpleDocStream\xC2\xAB. "
                             "This is a bug in the layout algorithm! Please report this as a bug";
    Dc choice = group(txt("ab") + line<Unit>() + txt("cd"));
    struct Case {
        Dc d;
        Int width;
        std::string want;
    } cases[] = {
        {nest(4, hardline<Unit>() + hardline<Unit>() + ch('x')), 80, ">\n\n    x|no error"},
        // Line breaks waiting for a choice: indented only when what follows is not blank.
        {nest(2, ch('a') + hardline<Unit>() + hardline<Unit>() + choice), 80, ">a\n\n  ab cd|no error"},
        {nest(2, ch('a') + hardline<Unit>() + choice), 4, ">a\n  ab\n  cd|no error"},
        {nest(2, ch('a') + hardline<Unit>() + D<Unit>::Union(hardline<Unit>() + ch('z'), ch('q'))), 80, ">a\n\n  z|no error"},
        {nest(2, ch('a') + hardline<Unit>()), 80, ">a\n|no error"},
        {annotate(Unit{}, txt("h\xC3\xA9") + nest(1, hardline<Unit>() + ch('b'))), 80, ">h\xC3\xA9\n b|no error"},
        {txt("ab") + D<Unit>::Fail() + ch('c'), 80, ">ab|" + fail},
        {txt("ab") + column<Unit>([](Int) -> Dc { throw qz::ErrorCall("from the column"); }), 80, ">ab|from the column"},
        {sep(std::vector<Dc>{txt("one"), list(std::vector<Dc>{txt("1"), txt("2")}), tupled(std::vector<Dc>{txt("x"), txt("y")})}), 12,
         ">one\n[1, 2]\n(x, y)|no error"},
    };
    for (const auto& c : cases) EXPECT_EQ(both(c.d, c.width), c.want);
}

TEST(Stream, TextSpaces) {
    EXPECT_EQ(textSpaces(0).length, 0);
    EXPECT_EQ(textSpaces(-5).length, 0);
    StrictText t = textSpaces(3);
    EXPECT_EQ(t.view(), "   ");
    EXPECT_EQ(t.offset, 0);
}

TEST(Stream, ShowEqOrd) {
    EXPECT_EQ(qz::show(sChar('a', end())), U"SChar 'a' SEmpty");
    String out;
    qz::showsPrec(11, sChar('a', end()), out);
    EXPECT_EQ(out, U"(SChar 'a' SEmpty)");
    EXPECT_EQ(qz::show(sLine(2, sChar('x', end()))), U"SLine 2 (SChar 'x' SEmpty)");
    EXPECT_EQ(qz::show(sLine(-2, sText("ab", St::SFail()))), U"SLine (-2) (SText 2 \"ab\" SFail)");
    EXPECT_EQ(qz::show(SI::SAnnPush(-4, SI::SAnnPop(SI::SEmpty()))), U"SAnnPush (-4) (SAnnPop SEmpty)");

    EXPECT_TRUE(sText("ab", end()) == sText("ab", end()));
    EXPECT_FALSE(St::SText(3, StrictText(std::string_view("ab")), end()) == sText("ab", end()));
    EXPECT_FALSE(SI::SAnnPush(1, SI::SEmpty()) == SI::SAnnPush(2, SI::SEmpty()));
    EXPECT_FALSE(sChar('a', end()) == sChar('a', St::SFail()));
    EXPECT_EQ(compare(St::SFail(), St::SEmpty()), qz::LT);
    EXPECT_EQ(compare(St::SText(2, StrictText(std::string_view("zz")), end()), St::SText(3, StrictText(std::string_view("aa")), end())), qz::LT);
    EXPECT_EQ(compare(sText("ab", end()), sText("ac", end())), qz::LT);
    EXPECT_EQ(compare(sText("ab", end()), sText("ab", end())), qz::EQ);
    EXPECT_EQ(compare(SI::SAnnPush(3, SI::SEmpty()), SI::SAnnPush(2, SI::SEmpty())), qz::GT);
    EXPECT_EQ(compare(SI::SAnnPop(SI::SEmpty()), SI::SAnnPush(2, SI::SEmpty())), qz::GT);
}

TEST(Stream, Folds) {
    SI none = SI::SChar('a', SI::SLine(0, SI::SEmpty()));
    EXPECT_EQ(length(none), 0);
    EXPECT_TRUE(null(none));
    EXPECT_TRUE(toList(none).empty());
    EXPECT_EQ(errorOf([&] { maximum(none); }), "maximum: empty structure");
    EXPECT_EQ(errorOf([&] { minimum(none); }), "minimum: empty structure");
    EXPECT_EQ(errorOf([&] { foldr1([](int a, int b) { return a + b; }, none); }), "foldr1: empty structure");
    EXPECT_EQ(errorOf([&] { foldl1([](int a, int b) { return a + b; }, none); }), "foldl1: empty structure");
    EXPECT_EQ(sum(none), 0);
    EXPECT_EQ(product(none), 1);
    EXPECT_FALSE(elem(3, none));

    // Outer annotation first; ends in SFail fold like SEmpty.
    auto build = [](SI tail) { return SI::SAnnPush(5, SI::SChar('x', SI::SAnnPush(2, SI::SAnnPop(SI::SAnnPush(7, SI::SAnnPop(SI::SAnnPop(tail))))))); };
    for (SI s : {build(SI::SEmpty()), build(SI::SFail())}) {
        EXPECT_EQ(toList(s), (std::vector<int>{5, 2, 7}));
        EXPECT_EQ(length(s), 3);
        EXPECT_FALSE(null(s));
        EXPECT_TRUE(elem(7, s));
        EXPECT_EQ(maximum(s), 7);
        EXPECT_EQ(minimum(s), 2);
        EXPECT_EQ(sum(s), 14);
        EXPECT_EQ(product(s), 70);
        EXPECT_EQ(foldr([](int a, std::string z) { return std::to_string(a) + z; }, std::string("."), s), "527.");
        EXPECT_EQ(foldl([](std::string z, int a) { return z + std::to_string(a); }, std::string("."), s), ".527");
        EXPECT_EQ(foldr1([](int a, int b) { return a - b; }, s), 5 - (2 - 7));
        EXPECT_EQ(foldl1([](int a, int b) { return a - b; }, s), (5 - 2) - 7);
        EXPECT_EQ(foldMap<std::string>([](int a) { return std::to_string(a); }, s), "527");
        EXPECT_EQ(foldMap_<std::string>([](int a) { return std::to_string(a); }, s), "527");
    }
    // null stops at the first push; the rest is never computed.
    SI lazyTail = SI::SAnnPushL(1, []() -> SI { throw std::runtime_error("forced"); });
    EXPECT_FALSE(null(lazyTail));
    EXPECT_TRUE(elem(1, lazyTail));
    // Of equal annotations the earliest wins.
    using P = std::pair<int, int>;
    struct ByFirst {
        P p;
        bool operator<=(const ByFirst& o) const { return p.first <= o.p.first; }
        bool operator>=(const ByFirst& o) const { return p.first >= o.p.first; }
    };
    auto two = SimpleDocStream<ByFirst>::SAnnPush({{1, 1}}, SimpleDocStream<ByFirst>::SAnnPush({{1, 2}}, SimpleDocStream<ByFirst>::SEmpty()));
    EXPECT_EQ(maximum(two).p.second, 1);
    EXPECT_EQ(minimum(two).p.second, 1);
}

TEST(Stream, Traverse) {
    SI s = SI::SAnnPush(1, SI::SChar('c', SI::SAnnPush(2, SI::SText(2, StrictText(std::string_view("xy")), SI::SLine(3, SI::SAnnPop(SI::SAnnPop(SI::SEmpty())))))));
    std::string calls;
    auto r = traverse<LoggedF>([&](int a) {
        calls += std::to_string(a);
        return Logged<String>{"<" + std::to_string(a) + ">", qz::show(a * 10)};
    }, s);
    EXPECT_EQ(calls, "12");
    EXPECT_EQ(r.log, "<1><2>");
    EXPECT_EQ(qz::show(r.value), U"SAnnPush \"10\" (SChar 'c' (SAnnPush \"20\" (SText 2 \"xy\" (SLine 3 (SAnnPop (SAnnPop SEmpty))))))");
    auto f = traverse<LoggedF>([](int a) { return Logged<int>{"!", a}; }, SI::SChar('a', SI::SFail()));
    EXPECT_EQ(qz::show(f.value), U"SChar 'a' SFail");
    EXPECT_EQ(f.log, "");
}

TEST(Stream, AnnotationRewrites) {
    SI s = SI::SAnnPush(1, SI::SAnnPush(2, SI::SChar('c', SI::SAnnPop(SI::SAnnPop(SI::SEmpty())))));
    auto dropAll = [](int) { return std::optional<int>{}; };
    EXPECT_EQ(qz::show(alterAnnotationsS<int>(dropAll, s)), U"SChar 'c' SEmpty");
    auto dropOuter = [](int a) { return a == 1 ? std::optional<int>{} : std::optional<int>{a * 10}; };
    EXPECT_EQ(qz::show(alterAnnotationsS<int>(dropOuter, s)), U"SAnnPush 20 (SChar 'c' (SAnnPop SEmpty))");
    SI bad = SI::SAnnPop(SI::SEmpty());
    EXPECT_EQ(errorOf([&] { alterAnnotationsS<int>(dropAll, bad); }), "Peeked an empty style stack! Please report this as a bug.");

    EXPECT_EQ(qz::show(fmap([](int a) { return a + 1; }, s)), U"SAnnPush 2 (SAnnPush 3 (SChar 'c' (SAnnPop (SAnnPop SEmpty))))");
    EXPECT_EQ(qz::show(reAnnotateS<Unit>([](int) { return Unit{}; }, s)),
              U"SAnnPush () (SAnnPush () (SChar 'c' (SAnnPop (SAnnPop SEmpty))))");
    EXPECT_EQ(qz::show(unAnnotateS<Unit>(s)), U"SChar 'c' SEmpty");
    EXPECT_EQ(qz::show(unAnnotateS<Unit>(SI::SAnnPush(1, SI::SAnnPop(SI::SEmpty())))), U"SEmpty");
    EXPECT_EQ(qz::show(unAnnotateS<Unit>(SI::SAnnPush(1, SI::SAnnPop(SI::SFail())))), U"SFail");
}

// reAnnotateS leaves each new annotation to whoever reads it: the caller's function runs once
// per push that is read, never for a renderer, a stripping or unAnnotateS, and its error comes
// out where the push is read, each time.
TEST(Stream, ReAnnotatedPushComputedWhenRead) {
    using Fn = std::function<int(int)>;
    SI s = SI::SAnnPush(1, SI::SChar('c', SI::SAnnPush(2, SI::SAnnPop(SI::SAnnPop(SI::SLine(0, SI::SEmpty()))))));
    struct Way {
        const char* name;
        std::function<SI(Fn, const SI&)> rewrite;
    } ways[] = {
        {"reAnnotateS", [](Fn f, const SI& x) { return reAnnotateS<int>(std::move(f), x); }},
        {"fmap", [](Fn f, const SI& x) { return fmap(std::move(f), x); }},
        {"functor table", [](Fn f, const SI& x) { return qz::fmap(std::move(f), x); }},
        {"twice", [](Fn f, const SI& x) { return reAnnotateS<int>(f, reAnnotateS<int>([](int a) { return a * 2; }, x)); }},
    };
    auto unread = [](const SI& x) {
        return utf8(renderString(x)) + "|" + utf8(qz::show(unAnnotateS<int>(x))) + "|" + utf8(renderString(removeTrailingWhitespace(x)));
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        int calls = 0;
        SI counted = w.rewrite([&calls](int a) { ++calls; return a * 10; }, s);
        SI failing = w.rewrite([](int) -> int { throw qz::ErrorCall("push read"); }, s);
        EXPECT_EQ(unread(counted), "c\n|SChar 'c' (SLine 0 SEmpty)|c\n");
        EXPECT_EQ(errorOf([&] { EXPECT_EQ(unread(failing), "c\n|SChar 'c' (SLine 0 SEmpty)|c\n"); }), "no error");
        EXPECT_EQ(calls, 0);
        const int k = std::string_view(w.name) == "twice" ? 2 : 1;
        EXPECT_EQ(toList(counted), (std::vector<int>{10 * k, 20 * k}));
        EXPECT_EQ(qz::show(counted), qz::show(SI::SAnnPush(10 * k, SI::SChar('c', SI::SAnnPush(20 * k, SI::SAnnPop(SI::SAnnPop(SI::SLine(0, SI::SEmpty()))))))));
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(errorOf([&] { qz::show(failing); }), "push read");
        EXPECT_EQ(errorOf([&] { toList(failing); }), "push read");
    }
}

// ---------------------------------------------------------------------------------------------
// The best-fit engine

Dc xs(std::size_t n) { return D<Unit>::Text(static_cast<Int>(n), StrictText(std::string(n, 'x'))); }

TEST(BestFit, Choices) {
    Dc fallback = txt("fallback");
    EXPECT_EQ(render(D<Unit>::Union(xs(80), fallback)), std::string(80, 'x'));
    EXPECT_EQ(render(D<Unit>::Union(xs(81), fallback)), "fallback");
    // What follows the choice on the same line counts.
    Dc at75 = xs(75) + D<Unit>::Union(txt("a"), txt("b")) + xs(5);
    EXPECT_EQ(render(at75), std::string(75, 'x') + "b" + std::string(5, 'x'));
    EXPECT_EQ(render(xs(74) + D<Unit>::Union(txt("a"), txt("b")) + xs(5)), std::string(74, 'x') + "a" + std::string(5, 'x'));
    // Ribbon.
    EXPECT_EQ(render(D<Unit>::Union(xs(41), fallback), 80, 0.5), "fallback");
    EXPECT_EQ(render(D<Unit>::Union(xs(40), fallback), 80, 0.5), std::string(40, 'x'));
    // A ribbon too wide to compute has no room for the first alternative.
    const Dc aOrB = D<Unit>::Union(fromString<Unit>(U"a"), fromString<Unit>(U"B"));
    for (double f : {std::numeric_limits<double>::infinity(), 1e20, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(utf8(renderString(layoutPretty(LayoutOptions{PageWidth::AvailablePerLine(80, f)}, aOrB))), "B") << f;
    EXPECT_EQ(utf8(renderString(layoutPretty(LayoutOptions{PageWidth::AvailablePerLine(INT64_MAX, 1.0)}, aOrB))), "B");
    EXPECT_EQ(utf8(renderString(layoutPretty(LayoutOptions{PageWidth::AvailablePerLine(80, 1e-300)}, aOrB))), "B");
    EXPECT_EQ(utf8(renderString(layoutPretty(LayoutOptions{PageWidth::AvailablePerLine(INT64_MAX, 0.5)}, aOrB))), "a");
    // A failing first alternative loses, bounded or not.
    Dc failing = D<Unit>::Union(ch('a') + D<Unit>::Fail(), txt("ok"));
    EXPECT_EQ(render(failing), "ok");
    EXPECT_EQ(utf8(renderString(layoutPretty(LayoutOptions{PageWidth::Unbounded()}, failing))), "ok");
    EXPECT_EQ(utf8(renderString(layoutPretty(LayoutOptions{PageWidth::Unbounded()}, D<Unit>::Union(xs(1000), fallback)))),
              std::string(1000, 'x'));
    // When neither fits, the second is used.
    EXPECT_EQ(render(D<Unit>::Union(xs(10), xs(12)), 5), std::string(12, 'x'));
    // Fail on the chosen path ends the stream with SFail.
    EXPECT_EQ(qz::show(layoutPretty(defaultLayoutOptions(), ch('a') + D<Unit>::Fail() + ch('b'))), U"SChar 'a' SFail");
}

// A first alternative that is text alone (under annotations, nests and flat alternatives too)
// is decided by its columns counted at once: the same as walking it, at its last column and
// one past, and again when the same document is laid out anew.
TEST(BestFit, TextAloneAlternativeDecidedByItsColumns) {
    Dc flat = txt("(") + annotate(Unit{}, nest(3, txt("\u00e9") + ch(','))) + D<Unit>::FlatAlt(ch(' '), hardline<Unit>()) + ch('x') + txt(")");
    Dc d = txt("ab") + D<Unit>::Union(flat, txt("[broken]")) + txt("!!");
    const struct {
        Int width;
        double ribbon;
        const char* want;
    } cases[] = {
        {10, 1.0, "ab(\u00e9, x)!!"}, {9, 1.0, "ab[broken]!!"}, {10, 1.0, "ab(\u00e9, x)!!"}, {40, 0.2, "ab[broken]!!"},
        {40, 0.25, "ab(\u00e9, x)!!"}, {0, 1.0, "ab[broken]!!"},
    };
    for (int round = 0; round < 2; ++round)
        for (const auto& c : cases) EXPECT_EQ(render(d, c.width, c.ribbon), c.want) << c.width << " " << c.ribbon << " round " << round;
    EXPECT_EQ(utf8(renderString(layoutPretty(LayoutOptions{PageWidth::Unbounded()}, d))), "ab(\u00e9, x)!!");

    // Columns near the largest Int, where the bound's arithmetic wraps: the one-line
    // predicate of the best-fit engine decides the same.
    constexpr Int big = std::numeric_limits<Int>::max();
    for (Int room : {2, 3, 4, 6}) {
        for (Int width : {big, big - 1}) {
            const PageWidth pw = PageWidth::AvailablePerLine(width, 1.0);
            FittingPredicate<Unit> one{[pw](Int l, Int c, const std::function<std::optional<Int>()>&, const St& s) {
                return fits(remainingWidth(pw.lineLength, pw.ribbonFraction, l, c), s);
            }};
            Dc near = nest(big - room, hardline<Unit>() + D<Unit>::Union(xs(2) + ch('y') + xs(2), txt("b")) + ch('z'));
            EXPECT_EQ(qz::show(layoutPretty(LayoutOptions{pw}, near)), qz::show(layoutBestFit(one, pw, near))) << room << " " << width;
        }
    }
}

// align, hang and indent start their document's lines at the column they stand at, in the walk
// and in the look-ahead that passes them on the way to a line's end; compact layouts do not.
TEST(BestFit, AlignedLinesStartAtTheColumn) {
    const Dc hl = hardline<Unit>();
    const struct {
        Dc d;
        Int width;
        const char* pretty;
        const char* compact;
    } cases[] = {
        {txt("ab") + align(txt("c") + hl + txt("d")), 80, "abc\n  d", "abc\nd"},
        {nest(4, txt("x") + hl + txt("yy") + align(txt("1") + hl + txt("2"))), 80, "x\n    yy1\n      2", "x\nyy1\n2"},
        {txt("ab") + hang(2, txt("c") + hl + txt("d")), 80, "abc\n    d", "abc\nd"},
        {txt("ab") + indent(1, txt("c") + hl + txt("d")), 80, "ab c\n   d", "ab c\nd"},
        {txt("ab") + group(align(txt("c") + line<Unit>() + txt("d"))), 80, "abc d", "abc\nd"},
        {txt("ab") + group(align(txt("c") + line<Unit>() + txt("d"))), 4, "abc\n  d", "abc\nd"},
        {group(txt("a") + line<Unit>() + txt("b")) + align(txt("cd") + hl + txt("e")), 5, "a bcd\n   e", "a\nbcd\ne"},
        {group(txt("a") + line<Unit>() + txt("b")) + align(txt("cd") + hl + txt("e")), 4, "a\nbcd\n e", "a\nbcd\ne"},
    };
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_EQ(render(cases[k].d, cases[k].width), cases[k].pretty) << k;
        EXPECT_EQ(utf8(renderString(layoutCompact<Unit>(cases[k].d))), cases[k].compact) << k;
    }
}

TEST(BestFit, LinesAndNesting) {
    auto lay = [](const Dc& d) { return qz::show(layoutPretty(defaultLayoutOptions(), d)); };
    EXPECT_EQ(lay(ch('a') + hardline<Unit>()), U"SChar 'a' (SLine 0 SEmpty)");
    EXPECT_EQ(lay(nest(4, hardline<Unit>() + hardline<Unit>() + ch('x'))), U"SLine 0 (SLine 4 (SChar 'x' SEmpty))");
    EXPECT_EQ(lay(nest(4, hardline<Unit>() + hardline<Unit>())), U"SLine 0 (SLine 0 SEmpty)");
    // A line break before an annotation's end keeps its indentation.
    EXPECT_EQ(lay(nest(2, annotate(Unit{}, hardline<Unit>()) + ch('y'))), U"SAnnPush () (SLine 2 (SAnnPop (SChar 'y' SEmpty)))");
    Int seenNesting = -1, seenColumn = -1;
    Dc d = nest(4, txt("ab") + hardline<Unit>() + txt("cd") + nesting<Unit>([&](Int i) {
                                    seenNesting = i;
                                    return column<Unit>([&](Int c) {
                                        seenColumn = c;
                                        return emptyDoc<Unit>();
                                    });
                                }));
    EXPECT_EQ(render(d), "ab\n    cd");
    EXPECT_EQ(seenNesting, 4);
    EXPECT_EQ(seenColumn, 6);
    EXPECT_EQ(render(nest(-3, ch('a') + hardline<Unit>() + ch('b'))), "a\nb");
    EXPECT_EQ(lay(D<Unit>::FlatAlt(ch('d'), ch('f'))), U"SChar 'd' SEmpty");
    EXPECT_EQ(lay(emptyDoc<Unit>()), U"SEmpty");
    EXPECT_EQ(lay(D<Unit>::Fail()), U"SFail");
}

TEST(BestFit, FirstLineBreakIndent) {
    auto ann = [](St r) { return St::SAnnPush(Unit{}, std::move(r)); };
    EXPECT_EQ(firstLineBreakIndent(ann(St::SAnnPop(ann(sLine(2, end()))))), std::optional<Int>(2));
    for (St s : {sChar('a', end()), end(), St::SFail()}) EXPECT_EQ(firstLineBreakIndent(s), std::nullopt);
}

TEST(BestFit, SmartLooksAhead) {
    // First line fits; the next, indented by 4, is too long.
    Dc body = txt("ab") + nest(4, hardline<Unit>() + xs(90));
    Dc d = D<Unit>::Union(body, txt("alt"));
    EXPECT_EQ(render(d), "ab\n    " + std::string(90, 'x'));
    EXPECT_EQ(renderSmart(d), "alt");
    // A next line at the threshold ends the look-ahead unread.
    Dc flat2 = D<Unit>::Union(txt("ab") + hardline<Unit>() + xs(90), txt("alt"));
    EXPECT_EQ(renderSmart(flat2), "ab\n" + std::string(90, 'x'));
}

// Both alternatives of a choice go on to the same later choices: each is decided once for a
// position and state, so a long run of them takes as many decisions as it has choices (decided
// anew in each branch, a thousand would take 2^1000 steps).
TEST(BestFit, SmartDecidesEachLaterChoiceOnce) {
    // A quarter under a sanitizer, where decided anew they would still take 2^250 steps.
    constexpr int n = static_cast<int>(qz_test::deepSize(1000, 250));
    const std::string spaced = [] {
        // 30 choices fill a line of 30 as blanks, the 31st breaks it.
        std::string s;
        for (int k = 0; k < n; ++k) s += k % 31 == 30 ? '\n' : ' ';
        return s + "\nx";
    }();
    struct Case {
        const char* what;
        const Dc& choice;
        std::string want;
    };
    // Behind a function of the column, the choice is in a cell made for each column.
    const Dc columnSoftline = column<Unit>([](Int) { return softline<Unit>(); });
    const Case cases[] = {
        {"softline_", softline_<Unit>(), "\nx"},
        {"softline", softline<Unit>(), spaced},
        {"softline behind a column", columnSoftline, spaced},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dc left = emptyDoc<Unit>(), right = line<Unit>() + txt("x");
        for (int k = 0; k < n; ++k) {
            left = left + c.choice;
            right = c.choice + right;
        }
        left = left + line<Unit>() + txt("x");
        EXPECT_EQ(renderSmart(left, 30), c.want);
        EXPECT_EQ(renderSmart(right, 30), c.want);
        EXPECT_EQ(render(left, 30), c.want);
    }
    // A thousand choices nested by 4 after "ab": the first choice's look-ahead reads on across
    // every line indented deeper than its column. Lines fill to 30 with blanks; the last choice breaks, as its blank
    // would leave the 44 columns of the last line to a look-ahead that the break's own indentation
    // (0, a break before a break) does not end.
    Dc nested = emptyDoc<Unit>();
    for (int k = 0; k < 1000; ++k) nested = nested + softline<Unit>();
    nested = txt("ab") + nest(4, nested + line<Unit>() + xs(40));
    std::string want = "ab" + std::string(28, ' ');
    for (int k = 0; k < 35; ++k) want += "\n" + std::string(30, ' ');
    want += "\n" + std::string(29, ' ') + "\n\n    " + std::string(40, 'x');
    EXPECT_EQ(renderSmart(nested, 30), want);
}

// An annotation that counts its copies alive at once: every annotated element a layout holds,
// and every annotated node a flattening makes, keeps one.
struct Held {
    static inline long live = 0;
    static inline long most = 0;
    int v;
    Held(int x) : v(x) { more(); } // NOLINT: annotate takes the value
    Held(const Held& o) : v(o.v) { more(); }
    Held& operator=(const Held&) = default;
    ~Held() { --live; }
    static void more() { most = std::max(most, ++live); }
    bool operator==(const Held& o) const { return v == o.v; }
};

// A group of a choice copies the choice's first alternative as it stands, groups and all, so
// groups around choices around groups multiply the alternatives (three for each level here)
// and the decisions with them, each with a look-ahead read to the document's last line. A
// decision keeps which alternative it took, not the layout it read: what the layout holds at
// once stays a few annotations for each in the document, however many decisions it takes.
TEST(BestFit, SmartHoldsNoLayoutPerDecision) {
    using Dh = Doc<Held>;
    int annotations = 0;
    auto ann = [&](int n, Dh d) {
        for (int k = 0; k < n; ++k, ++annotations) d = annotate(Held(k), d);
        return d;
    };
    auto text = [](const char* t) { return D<Held>::Text(Int(std::string_view(t).size()), StrictText(std::string_view(t))); };
    Dh line = softline<Held>();
    Dh run = line + line + line + line + line + line + line + line + column<Held>([line](Int) { return line; }) + line;
    Dh d = D<Held>::Union(column<Held>([run](Int) { return run; }) + nest(4, line), text("abcde"));
    for (int level = 0; level < 4; ++level) d = D<Held>::Union(ann(3, group(ann(1, group(ann(1, d))))), text("abcde"));
    d = text("aa") + group(ann(1, group(ann(5, group(ann(1, group(ann(4, d))))))));
    Held::most = Held::live;
    const long before = Held::live;
    EXPECT_EQ(utf8(renderString(layoutSmart(LayoutOptions{PageWidth::AvailablePerLine(12, 1.0)}, d))), "aa" + std::string(10, ' ') + "\n    ");
    EXPECT_LT(Held::most - before, 10 * annotations);
    EXPECT_EQ(Held::live, before);
}

TEST(BestFit, ColumnFunctionInChosenAlternativeRunsOnce) {
    int calls = 0;
    Dc col = D<Unit>::Column([&](Int c) {
        ++calls;
        return fromString<Unit>(qz::show(c));
    });
    Dc d = txt("ab") + D<Unit>::Union(col + txt("z"), txt("other"));
    EXPECT_EQ(render(d), "ab2z");
    EXPECT_EQ(calls, 1);
}

TEST(BestFit, FillAndShow) {
    EXPECT_EQ(render(fill(10, xs(3)) + ch('|')), "xxx       |");
    EXPECT_EQ(render(fill(10, xs(9)) + ch('|')), std::string(9, 'x') + " |");
    EXPECT_EQ(render(fill(10, xs(12)) + ch('|')), std::string(12, 'x') + "|");
    Dc d = ch('a') + nest(2, hardline<Unit>() + ch('b'));
    EXPECT_EQ(qz::show(d), U"a\n  b");
    String out;
    qz::showsPrec(11, d, out);
    EXPECT_EQ(out, U"a\n  b");
    out.clear();
    qz::showList(std::vector<Dc>{ch('a'), txt("bc")}, out);
    EXPECT_EQ(out, U"[a,bc]");
    Doc<int> annotated = annotate(3, D<int>::Char('q'));
    EXPECT_EQ(qz::show(annotated), U"q");
}

// ---------------------------------------------------------------------------------------------
// Compact layout

TEST(Compact, NoChoiceNoIndentation) {
    auto lay = [](const Dc& d) { return qz::show(layoutCompact<Unit>(d)); };
    EXPECT_EQ(lay(nest(4, txt("ab") + hardline<Unit>() + txt("cd"))), U"SText 2 \"ab\" (SLine 0 (SText 2 \"cd\" SEmpty))");
    EXPECT_EQ(lay(group(ch('a') + line<Unit>() + ch('b'))), U"SChar 'a' (SLine 0 (SChar 'b' SEmpty))");
    EXPECT_EQ(lay(annotate(Unit{}, ch('a'))), U"SChar 'a' SEmpty");
    EXPECT_EQ(lay(emptyDoc<Unit>()), U"SEmpty");
    EXPECT_EQ(lay(D<Unit>::Fail()), U"SFail");
    EXPECT_EQ(lay(D<Unit>::Union(D<Unit>::Fail(), ch('b'))), U"SChar 'b' SEmpty");
    EXPECT_EQ(lay(D<Unit>::Union(ch('a'), D<Unit>::Fail())), U"SFail");
    std::vector<Int> cols;
    auto rec = [&](Int c) {
        cols.push_back(c);
        return emptyDoc<Unit>();
    };
    Dc d = txt("abc") + hardline<Unit>() + column<Unit>(rec) + ch('x') + column<Unit>(rec) +
           nest(5, nesting<Unit>(rec)) + pageWidth<Unit>([](const PageWidth& p) { return fromString<Unit>(qz::show(p)); });
    EXPECT_EQ(utf8(renderString(layoutCompact<Unit>(d))), "abc\nxUnbounded");
    EXPECT_EQ(cols, (std::vector<Int>{0, 1, 0}));
    // Annotations never reach the result, whose annotation type is free.
    Doc<int> ann = annotate(7, D<int>::Char('a'));
    EXPECT_EQ(qz::show(layoutCompact<double>(ann)), U"SChar 'a' SEmpty");
}

// ---------------------------------------------------------------------------------------------
// Trailing-whitespace removal

TEST(RemoveTrailingWhitespace, Table) {
    auto ann = [](St r) { return St::SAnnPush(Unit{}, std::move(r)); };
    auto pop = [](St r) { return St::SAnnPop(std::move(r)); };
    struct Case {
        St in;
        String out;
    } cases[] = {
        {sChar('a', sChar(' ', sLine(0, sChar('b', end())))), U"SChar 'a' (SLine 0 (SChar 'b' SEmpty))"},
        {sLine(4, sLine(4, sChar('x', end()))), U"SLine 0 (SLine 4 (SChar 'x' SEmpty))"},
        {sLine(2, sText("   ", sChar('x', end()))), U"SLine 5 (SChar 'x' SEmpty)"},
        {sText("abcd  ", end()), U"SText 4 \"abcd\" SEmpty"},
        {sText("abcd  ", sChar('y', end())), U"SText 4 \"abcd\" (SText 2 \"  \" (SChar 'y' SEmpty))"},
        {sChar('a', sLine(3, sLine(3, end()))), U"SChar 'a' (SLine 0 (SLine 0 SEmpty))"},
        {ann(sChar(' ', sLine(2, pop(end())))), U"SAnnPush () (SChar ' ' (SLine 2 (SAnnPop SEmpty)))"},
        {sChar(' ', sChar(' ', ann(pop(end())))), U"SText 2 \"  \" (SAnnPush () (SAnnPop SEmpty))"},
        {sChar(' ', ann(pop(end()))), U"SChar ' ' (SAnnPush () (SAnnPop SEmpty))"},
        {sChar('\t', sLine(0, end())), U"SChar '\\t' (SLine 0 SEmpty)"},
        {St::SText(0, StrictText(), sChar('z', end())), U"SChar 'z' SEmpty"},
        {sChar(' ', St::SFail()), U"SFail"},
        // A negative indentation is kept as it is; the spaces after one join an indentation of
        // their own, since a line break writes no spaces for a negative indentation.
        {sLine(-3, sChar('x', end())), U"SLine (-3) (SChar 'x' SEmpty)"},
        {sLine(5, sLine(-3, sChar('x', end()))), U"SLine 0 (SLine (-3) (SChar 'x' SEmpty))"},
        {sLine(-3, sLine(5, end())), U"SLine 0 (SLine 0 SEmpty)"},
        {sLine(-2, sChar(' ', sChar(' ', sChar('x', end())))), U"SLine 2 (SChar 'x' SEmpty)"},
        {sText(" \xC3\xA9  ", end()), U"SText 2 \" \\233\" SEmpty"},
    };
    for (const auto& c : cases) EXPECT_EQ(qz::show(removeTrailingWhitespace(c.in)), c.out) << utf8(c.out);
    // Streams with nothing at line ends render as before.
    for (const St& in : {sLine(-3, sChar('x', end())), sLine(-3, sText("   ", sChar('x', end()))), sLine(-1, sLine(2, sChar(' ', sChar('y', end()))))})
        EXPECT_EQ(renderString(removeTrailingWhitespace(in)), renderString(in)) << utf8(qz::show(in));
    // The stripped text shares its storage.
    StrictText t(std::string_view("ab  "));
    St r = removeTrailingWhitespace(St::SText(4, t, end()));
    EXPECT_EQ(r->text.array.data(), t.array.data());
    EXPECT_EQ(errorOf([] { removeTrailingWhitespace(St::SAnnPop(end())); }),
              "Tried skipping spaces in unannotated data! Please report this as a bug in 'folvane'.");
    // Nested annotations: spaces inside stay until the outermost closes.
    St nested = ann(ann(pop(sChar(' ', pop(sChar(' ', sLine(0, end())))))));
    EXPECT_EQ(qz::show(removeTrailingWhitespace(nested)),
              U"SAnnPush () (SAnnPush () (SAnnPop (SChar ' ' (SAnnPop (SLine 0 SEmpty)))))");
}

// The walk's state is built by its constructor functions, fields as given.
TEST(RemoveTrailingWhitespace, StateConstructorFunctions) {
    using W = WhitespaceStrippingState;
    const W in = AnnotationLevel(3);
    ASSERT_TRUE(std::holds_alternative<W::AnnotationLevel>(in.v));
    EXPECT_EQ(std::get<W::AnnotationLevel>(in.v).level, 3);
    const W out = RecordedWhitespace({4, -2}, 5);
    ASSERT_TRUE(std::holds_alternative<W::RecordedWhitespace>(out.v));
    EXPECT_EQ(std::get<W::RecordedWhitespace>(out.v).lines, (std::vector<Int>{4, -2}));
    EXPECT_EQ(std::get<W::RecordedWhitespace>(out.v).spaces, 5);
}

} // namespace layout_test_cpp
