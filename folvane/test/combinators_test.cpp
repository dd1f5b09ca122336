/*
 * Checks the document combinators in three ways: by node structure, by rendered text, and by how
 * much work has been done at a given moment. Structure is compared through shape, or through same
 * where one shared node is expected. Work is measured with counters captured by the callbacks, or
 * with an error placed in a part that should stay unread. Order matters inside a test, because
 * counters add up and reading a lazy field evaluates it, so an inserted check can change the
 * counts that later lines expect.
 */
#include "Shape.hpp"

#include "Folvane/Symbols/Ascii.hpp"
#include "Folvane/Symbols/Unicode.hpp"
#include "Orvik/Num/Integer.hpp"
#include "Orvik/Num/Natural.hpp"
#include "qz/Num.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <list>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace combinators_test_cpp {
// An amount held in hundredths: its conversion from integers scales by 100, while its
// constructor takes the raw hundredths.
struct Cents {
    // explicit, so a bare integer cannot become an amount unscaled: 1 is a hundredth here but a
    // whole unit through fromInteger.
    explicit Cents(qz::Int c) : c(c) {}
    qz::Int c;
    // Compares hundredths, so Cents(100) equals the amount converted from the integer 1.
    bool operator==(const Cents&) const = default;
};
// An amount that cannot be built from an integer at all.
struct Refusing {
    // With no fields, two values always compare equal, so only the throwing conversion can make
    // plural fail on this type.
    bool operator==(const Refusing&) const = default;
};
} // namespace combinators_test_cpp

template <>
struct qz::NumInstance<combinators_test_cpp::Cents> : qz::NumDefaults<combinators_test_cpp::Cents> {
    using C = combinators_test_cpp::Cents;
    static C plus(const C& a, const C& b) { return C(a.c + b.c); }
    // Both factors carry the scale of 100, so one scale is divided out: 250 * 200 / 100 = 500,
    // that is 2.5 times 2 is 5. The division drops a remainder.
    static C times(const C& a, const C& b) { return C(a.c * b.c / 100); }
    static C negate(const C& a) { return C(-a.c); }
    static C abs(const C& a) { return C(a.c < 0 ? -a.c : a.c); }
    // The sign is itself an amount, so one is 100. That keeps abs(a) times signum(a) equal to a:
    // for -250, 250 * -100 / 100 = -250.
    static C signum(const C& a) { return C(a.c > 0 ? 100 : a.c < 0 ? -100 : 0); }
    static C fromInteger(const qz::Orvik::Num::Integer::Integer& i) { return C(qz::Orvik::Num::Integer::integerToInt(i) * 100); }
};
template <>
struct qz::NumInstance<combinators_test_cpp::Refusing> : qz::NumDefaults<combinators_test_cpp::Refusing> {
    using R = combinators_test_cpp::Refusing;
    // The arithmetic hands back an operand because the type carries no value; fromInteger is the
    // member the tests depend on.
    static R plus(const R& a, const R&) { return a; }
    static R times(const R& a, const R&) { return a; }
    static R negate(const R& a) { return a; }
    static R abs(const R& a) { return a; }
    static R signum(const R& a) { return a; }
    static R fromInteger(const qz::Orvik::Num::Integer::Integer&) { throw qz::ErrorCall("Refusing: no integers"); }
};

namespace combinators_test_cpp {
using namespace folvane_test;

// Builds a new vector per call, so a join that takes its argument by value can consume it.
std::vector<Dc> abc() { return {ch('a'), ch('b'), ch('c')}; }

TEST(Joins, SeparatorsAndShapes) {
    struct Case {
        const char* name;
        // The pointer type selects the vector overload of each join, since the same names also
        // accept a lazy list.
        Dc (*join)(std::vector<Dc>);
        // Shape for a, b, c: Cats nested to the right, with the separator in front of each later
        // element. FlatAlt(Line, Char ' ') breaks unless an enclosing group flattens it, whereas
        // Union(Char ' ', Line) is decided break by break, which lets the fills wrap only where
        // needed.
        std::string three;
    } cases[] = {
        {"hcat", hcat<Unit>, "Cat(Char 'a', Cat(Char 'b', Char 'c'))"},
        {"hsep", hsep<Unit>, "Cat(Char 'a', Cat(Char ' ', Cat(Char 'b', Cat(Char ' ', Char 'c'))))"},
        {"vsep", vsep<Unit>, "Cat(Char 'a', Cat(FlatAlt(Line, Char ' '), Cat(Char 'b', Cat(FlatAlt(Line, Char ' '), Char 'c'))))"},
        {"vcat", vcat<Unit>, "Cat(Char 'a', Cat(FlatAlt(Line, Empty), Cat(Char 'b', Cat(FlatAlt(Line, Empty), Char 'c'))))"},
        {"fillSep", fillSep<Unit>, "Cat(Char 'a', Cat(Union(Char ' ', Line), Cat(Char 'b', Cat(Union(Char ' ', Line), Char 'c'))))"},
        {"fillCat", fillCat<Unit>, "Cat(Char 'a', Cat(Union(Empty, Line), Cat(Char 'b', Cat(Union(Empty, Line), Char 'c'))))"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shape(c.join({})), "Empty") << c.name;
        Dc one = txt("xy");
        // Checks identity, not just equal structure: a single element comes back as the same node,
        // with no separator or Empty added.
        EXPECT_TRUE(c.join({one}).same(one)) << c.name;
        EXPECT_EQ(shape(c.join(abc())), c.three) << c.name;
    }
    EXPECT_EQ(shape(sep<Unit>({})), "Empty");
    EXPECT_EQ(shape(cat<Unit>({})), "Empty");
    // The left side of the Union is the flattened copy, where line has become a space; the right
    // side keeps the FlatAlt. One element is enough for this if it contains something to flatten.
    EXPECT_EQ(shape(sep<Unit>({ch('a') + line<Unit>()})), "Union(Cat(Char 'a', Char ' '), Cat(Char 'a', FlatAlt(Line, Char ' ')))");
    EXPECT_EQ(shape(sep<Unit>({ch('a'), ch('b')})),
              "Union(Cat(Char 'a', Cat(Char ' ', Char 'b')), Cat(Char 'a', Cat(FlatAlt(Line, Char ' '), Char 'b')))");
    // Here the separator flattens to Empty, and the flat side keeps that Empty inside its Cat
    // instead of dropping it.
    EXPECT_EQ(shape(cat<Unit>({ch('a'), ch('b')})),
              "Union(Cat(Char 'a', Cat(Empty, Char 'b')), Cat(Char 'a', Cat(FlatAlt(Line, Empty), Char 'b')))");
    // The separators are the shared constants.
    Dc h = hsep(abc());
    // hsep gives Cat(a, Cat(separator, rest)), so the separator is the left child of the right
    // child.
    EXPECT_TRUE(h.node().as<Dc::Node::Cat>().y.get().node().as<Dc::Node::Cat>().x.get().same(oneSpace<Unit>()));
    EXPECT_EQ(render(sep(abc())), "a b c");
    // Flat, the text needs 5 columns and only 3 are available. The whole group then takes its
    // broken side, so both separators become line feeds.
    EXPECT_EQ(render(sep(abc()), 3), "a\nb\nc");
    // A fill breaks only where it must: aaa bbb takes 7 of the 8 columns, and adding ccc would
    // make 11.
    EXPECT_EQ(render(fillSep(std::vector<Dc>{txt("aaa"), txt("bbb"), txt("ccc")}), 8), "aaa bbb\nccc");
}

TEST(Joins, RestIsBuiltOnDemand) {
    std::atomic<int> built{0};
    std::vector<Dc> ds;
    // The counter rises only when a Column function runs, so it records elements being laid out,
    // not nodes being made.
    for (int i = 0; i < 4; ++i) ds.push_back(D<Unit>::Column([&built](Int) { ++built; return ch('x'); }));
    Dc d = hsep(ds);
    EXPECT_EQ(built.load(), 0);
    // Demanding the top node leaves the rest's pairs unbuilt.
    const auto& rest = d.node().as<Dc::Node::Cat>().y.get().node().as<Dc::Node::Cat>().y;
    // rest is a reference to the field itself, and isEvaluated only asks about its state. Calling
    // get() on it would evaluate it and spoil the check.
    EXPECT_FALSE(rest.isEvaluated());
}

TEST(Joins, ConcatWith) {
    int calls = 0;
    auto f = [&](const Dc& x, const Dc& y) {
        ++calls;
        return spaced(x, y);
    };
    EXPECT_EQ(shape(concatWith<Unit>(f, std::vector<Dc>{})), "Empty");
    Dc one = ch('q');
    EXPECT_TRUE(concatWith<Unit>(f, std::vector<Dc>{one}).same(one));
    EXPECT_EQ(calls, 0);
    std::list<Dc> l{ch('a'), ch('b'), ch('c')};
    EXPECT_EQ(shape(concatWith<Unit>(f, l)), shape(hsep(abc())));
    // Three elements take two calls, f(a, f(b, c)). The empty and single inputs above added none.
    EXPECT_EQ(calls, 2);
    // Empty gets no special treatment: the space stays even with nothing after it.
    EXPECT_EQ(shape(spaced(ch('x'), emptyDoc<Unit>())), "Cat(Char 'x', Cat(Char ' ', Empty))");
}

// The annotation type comes from the container's documents when it is not given.
TEST(Joins, ConcatWithTakesTheAnnotationFromTheElements) {
    auto f = [](const Dc& x, const Dc& y) { return spaced(x, y); };
    const Dc a = ch('a');
    static_assert(std::is_same_v<decltype(concatWith(f, std::vector<Dc>{a, a})), Dc>);
    EXPECT_EQ(shape(concatWith(f, std::vector<Dc>{a, a})), "Cat(Char 'a', Cat(Char ' ', Char 'a'))");
    EXPECT_EQ(shape(concatWith(f, std::list<Dc>{a, a})), "Cat(Char 'a', Cat(Char ' ', Char 'a'))");
    // An optional counts as a container of at most one element, so the value comes back as the
    // same node and f is not needed.
    EXPECT_TRUE(concatWith(f, std::optional<Dc>(a)).same(a));
    EXPECT_EQ(render(concatWith(f, qz::NonEmpty<Dc>{a, {ch('b')}})), "a b");
    EXPECT_EQ(render(concatWith(f, qz::List<Dc>::fromVector({a, ch('b')}))), "a b");
    using DI = Doc<int>;
    // Plain concatenation puts no space between its operands, so the expected shape is a bare Cat
    // of the two annotated characters.
    auto g = [](const DI& x, const DI& y) { return x + y; };
    const DI ai = annotate(7, D<int>::Char('a'));
    static_assert(std::is_same_v<decltype(concatWith(g, std::vector<DI>{ai, ai})), DI>);
    EXPECT_EQ(shape(concatWith(g, std::vector<DI>{ai, ai})), "Cat(Annotated 7 (Char 'a'), Annotated 7 (Char 'a'))");
}

// The text of the first k elements of a document's layout, which may be endless.
std::string firstOfLayout(const Dc& d, int k, Int width = 80) {
    // The stream's tail is produced as it is read, so stopping after k elements ends even for an
    // endless document. k counts stream elements, not characters: a text of any length is one, and
    // annotation marks count although they add nothing to the output.
    St s = layoutPretty(LayoutOptions{PageWidth::AvailablePerLine(width, 1.0)}, d);
    std::string out;
    for (int i = 0;; ++i) {
        switch (s.con()) {
        case St::Con::SFail: return out + "<fail>";
        case St::Con::SEmpty: return out;
        case St::Con::SChar: out += utf8(String(1, s->ch)); break;
        case St::Con::SText: out += std::string(s->text.view()); break;
        // A line element carries the indentation of the line it starts. Negative values are
        // clamped to 0 first, because converting them to size_t would ask for a huge string.
        case St::Con::SLine: out += '\n' + std::string(static_cast<std::size_t>(std::max<Int>(s->n, 0)), ' '); break;
        case St::Con::SAnnPush:
        case St::Con::SAnnPop: break;
        }
        // Returns before rest() is called, so element k + 1 is never requested. Tests rely on this
        // to stop just short of a raising cell.
        if (i + 1 == k) return out;
        // next holds the tail on its own before s is overwritten, so letting go of the old element
        // cannot take the tail with it.
        St next = s.rest();
        s = std::move(next);
    }
    return out;
}
// a, then a list cell that raises when it is read.
qz::List<Dc> aThenRaising() {
    // Two readable cells, a and b, precede the raising one. defer runs its function only when that
    // cell is read, so building the list does not throw. The lambda needs its return type spelled
    // out, as a body that only throws would be deduced as void.
    return qz::List<Dc>::cons(ch('a'), qz::List<Dc>::cons(ch('b'), qz::List<Dc>::defer([]() -> qz::List<Dc> { throw qz::ErrorCall("third cell read"); })));
}

// Over a lazy list the fold is built as the document is read: f is called once for the top, the
// rest reaches it unbuilt (a Nest 0 node around it, which lays out as the rest itself), so an
// endless list gives a document whose layout starts, and a step that ignores its rest ends it.
TEST(Joins, ConcatWithOverALazyList) {
    int calls = 0;
    auto f = [&calls](const Dc& x, const Dc& y) {
        ++calls;
        return spaced(x, y);
    };
    // The list has no end, so a fold that ran to completion first would never return.
    Dc d = concatWith(f, qz::repeat(ch('a')));
    EXPECT_EQ(calls, 1);
    // Seven elements are four letters and the three spaces between them.
    EXPECT_EQ(firstOfLayout(d, 7), "a a a a");
    // The fourth letter comes from the fourth call of f. The upper bound below leaves room for the
    // layout to have read one step ahead.
    EXPECT_GE(calls, 4);
    EXPECT_LE(calls, 5);

    int firstOnly = 0;
    const Dc a = ch('a');
    // The step returns its first argument and ignores the rest, so no further cell is asked for
    // and the fold stops after one call.
    EXPECT_TRUE(concatWith([&firstOnly](const Dc& x, const Dc&) { ++firstOnly; return x; }, qz::repeat(a)).same(a));
    EXPECT_EQ(firstOnly, 1);

    // Building the top reads the first two cells; the third is read when the layout reaches the
    // second element (to know whether it is the last).
    Dc r = concatWith(f, aThenRaising());
    EXPECT_EQ(firstOfLayout(r, 2), "a ");
    // The same document read to its end does reach the third cell, and the error passes out
    // through render.
    EXPECT_EQ(errorOf([&] { render(r); }), "third cell read");

    // A finite lazy list lays out as the same fold of a vector.
    calls = 0;
    Dc l = concatWith(f, qz::List<Dc>::fromVector(abc()));
    EXPECT_EQ(shape(l), "Cat(Char 'a', Cat(Char ' ', Nest 0 (Cat(Char 'b', Cat(Char ' ', Nest 0 (Char 'c'))))))");
    // True only because shape has just evaluated both deferred parts; straight after concatWith
    // the count was 1.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(render(l), render(concatWith(f, abc())));
    // Checks that the Nest 0 wrappers do not disturb fitting. Flat, xx a b c needs 8 columns and 6
    // are allowed, so both documents break after xx.
    EXPECT_EQ(render(group(vsep<Unit>({txt("xx"), l})), 6), render(group(vsep<Unit>({txt("xx"), hsep(abc())})), 6));
    // Nesting by 0 shifts nothing, so deep fusion is expected to remove those nodes.
    EXPECT_EQ(shape(fuse(FusionDepth::Deep, l)).find("Nest"), std::string::npos);
    EXPECT_TRUE(concatWith(f, qz::List<Dc>::fromVector({a})).same(a));
    EXPECT_TRUE(concatWith(f, qz::List<Dc>()).same(emptyDoc<Unit>()));
}

// The joins take lazy lists too, read as the document is read: the same nodes as for a
// vector, and an endless list gives a layout that starts.
TEST(Joins, JoinsOfLazyLists) {
    struct Case {
        const char* name;
        // The lambdas capture nothing, so they convert to this plain pointer type, and their
        // parameter type picks the list overload.
        Dc (*join)(const qz::List<Dc>&);
        Dc (*strict)(std::vector<Dc>);
        // Text of the first four layout elements over an endless list of a. It is empty for sep
        // and cat, which group their result: flattening would look for the end of a chain in which
        // every part can be flattened.
        std::string endless;
    } cases[] = {
        {"hcat", [](const qz::List<Dc>& l) { return hcat(l); }, hcat<Unit>, "aaaa"},
        {"hsep", [](const qz::List<Dc>& l) { return hsep(l); }, hsep<Unit>, "a a "},
        {"vsep", [](const qz::List<Dc>& l) { return vsep(l); }, vsep<Unit>, "a\na\n"},
        {"vcat", [](const qz::List<Dc>& l) { return vcat(l); }, vcat<Unit>, "a\na\n"},
        {"fillSep", [](const qz::List<Dc>& l) { return fillSep(l); }, fillSep<Unit>, "a a "},
        {"fillCat", [](const qz::List<Dc>& l) { return fillCat(l); }, fillCat<Unit>, "aaaa"},
        {"sep", [](const qz::List<Dc>& l) { return sep(l); }, sep<Unit>, ""},
        {"cat", [](const qz::List<Dc>& l) { return cat(l); }, cat<Unit>, ""},
    };
    const Dc a = ch('a');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.join(qz::List<Dc>()).same(emptyDoc<Unit>()));
        EXPECT_EQ(shape(c.join(qz::List<Dc>::fromVector({a}))), shape(c.strict({a})));
        EXPECT_EQ(shape(c.join(qz::List<Dc>::fromVector(abc()))), shape(c.strict(abc())));
        // An empty expectation marks a join that must not be given the endless list.
        if (!c.endless.empty()) {
            EXPECT_EQ(firstOfLayout(c.join(qz::repeat(a)), 4), c.endless);
            Dc r = c.join(aThenRaising());
            EXPECT_EQ(errorOf([&] { render(r); }), "third cell read");
        }
    }
    // Grouping reads an endless chain only until a part that never flattens.
    EXPECT_EQ(firstOfLayout(sep(qz::repeat(Dc(a + hardline<Unit>()))), 4), "a\n\na");
    // The four elements are a, its hardline, the separator's break and the next a. A hardline
    // cannot be flattened, so the group keeps its breaks and the separator adds a second line
    // feed.
    EXPECT_EQ(firstOfLayout(cat(qz::repeat(Dc(a + hardline<Unit>()))), 4), "a\n\na");
}

TEST(Joins, FillBreak) {
    // The Text node is given its length by hand, and it must equal the number of x characters
    // because layout goes by the stored length. The bar shows where the filler ended.
    auto after = [](Int f, Int w) { return render(fillBreak(f, D<Unit>::Text(w, StrictText(std::string(static_cast<std::size_t>(w), 'x')))) + ch('|')); };
    EXPECT_EQ(after(5, 3), "xxx  |");
    EXPECT_EQ(after(5, 4), "xxxx |");
    EXPECT_EQ(after(5, 5), "xxxxx|");
    // Six columns exceed the five asked for, so the filler is a line break indented by 5. The bar
    // still lands in column 5, where it would have stood after a shorter text.
    EXPECT_EQ(after(5, 6), "xxxxxx\n     |");
    EXPECT_EQ(after(0, 1), "x\n|");
    // Inside a group the break flattens to nothing, so the bar follows the text directly.
    EXPECT_EQ(render(group(fillBreak(5, txt("xxxxxx")) + ch('|'))), "xxxxxx|");
    // Shapes of the filler.
    auto filler = [](Int f, Int w) {
        Dc fb = fillBreak(f, emptyDoc<Unit>());
        // Opens the two nested Column nodes by hand. The outer function is told that the content
        // starts at column 10 and the inner one that it ends at 10 + w, so the measured width is w
        // whatever the content is.
        Dc inner = fb.node().as<Dc::Node::Column>().f(10).node().as<Dc::Node::Cat>().y.get();
        return shape(inner.node().as<Dc::Node::Column>().f(10 + w));
    };
    EXPECT_EQ(filler(5, 3), "Text 2 \"  \"");
    EXPECT_EQ(filler(5, 4), "Char ' '");
    EXPECT_EQ(filler(5, 5), "Empty");
    EXPECT_EQ(filler(5, 6), "Nest 5 (FlatAlt(Line, Empty))");
    // An indentation of 0 is left out, so no Nest node surrounds the break.
    EXPECT_EQ(filler(0, 1), "FlatAlt(Line, Empty)");
    // An end column left of the start gives a negative width, and the padding grows to match: 5 -
    // (-6) = 11 spaces.
    EXPECT_EQ(filler(5, -6), "Text 11 \"           \"");
}

TEST(Joins, Punctuate) {
    Dc p = ch(',');
    // The result is a vector, not a joined document, so the caller chooses how to lay the pieces
    // out.
    EXPECT_TRUE(punctuate(p, {}).empty());
    auto one = punctuate(p, {ch('a')});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(shape(one[0]), "Char 'a'");
    auto three = punctuate(p, abc());
    ASSERT_EQ(three.size(), 3u);
    // The separator is attached behind every element except the last, so the number of elements
    // does not change.
    EXPECT_EQ(shape(three[0]), "Cat(Char 'a', Char ',')");
    EXPECT_EQ(shape(three[1]), "Cat(Char 'b', Char ',')");
    EXPECT_EQ(shape(three[2]), "Char 'c'");
}

TEST(Enclosures, EncloseSepListTupled) {
    Dc l = ch('<'), r = ch('>'), s = ch(';');
    EXPECT_EQ(shape(encloseSep(l, r, s, {})), "Cat(Char '<', Char '>')");
    // A single element has no separator and nothing to break, so no Union appears.
    EXPECT_EQ(shape(encloseSep(l, r, s, {ch('a')})), "Cat(Char '<', Cat(Char 'a', Char '>'))");
    // The separator stands in front of each later element, after the optional break, so a broken
    // layout starts its lines with it. The closer sits outside the Union.
    EXPECT_EQ(shape(encloseSep(l, r, s, {ch('a'), ch('b')})),
              "Cat(Union(Cat(Cat(Char '<', Char 'a'), Cat(Empty, Cat(Char ';', Char 'b'))), "
              "Cat(Cat(Char '<', Char 'a'), Cat(FlatAlt(Line, Empty), Cat(Char ';', Char 'b')))), Char '>')");
    // The delimiters are FlatAlts: the padded form is used when the group breaks, the bare bracket
    // when it is flat.
    EXPECT_EQ(shape(list<Unit>({})), "Union(Cat(Char '[', Char ']'), Cat(FlatAlt(Text 2 \"[ \", Char '['), FlatAlt(Text 2 \" ]\", Char ']')))");
    struct Case {
        Dc d;
        Int width;
        // The flat [a, b, c] needs 9 columns, so at width 5 it breaks and the commas lead the
        // lines. At width 1 even [] is too wide, which leaves the padded delimiters side by side,
        // two spaces apart. After the prefix xx the later lines return to column 0, since list
        // does not align itself.
        std::string out;
    } cases[] = {
        {list<Unit>({}), 80, "[]"},
        {list<Unit>({}), 1, "[  ]"},
        {list(abc()), 80, "[a, b, c]"},
        {list(abc()), 5, "[ a\n, b\n, c ]"},
        {tupled<Unit>({}), 80, "()"},
        {tupled<Unit>({ch('a'), ch('b')}), 80, "(a, b)"},
        {tupled<Unit>({ch('a'), ch('b')}), 5, "( a\n, b )"},
        {txt("xx") + list(abc()), 7, "xx[ a\n, b\n, c ]"},
    };
    for (const auto& c : cases) EXPECT_EQ(render(c.d, c.width), c.out) << c.out;
    // The delimiters are built once and shared.
    Dc a = list<Unit>({}), b = list<Unit>({});
    // Reads the opener from the broken side of two separately built lists and expects one and the
    // same node.
    EXPECT_TRUE(a.node().as<Dc::Node::Union>().y.get().node().as<Dc::Node::Cat>().x.get().same(
        b.node().as<Dc::Node::Union>().y.get().node().as<Dc::Node::Cat>().x.get()));
    Dc x = txt("mid");
    EXPECT_EQ(shape(enclose(l, r, x)), "Cat(Char '<', Cat(Text 3 \"mid\", Char '>'))");
    // surround takes the content first and enclose takes it last, yet both build the same nodes.
    EXPECT_EQ(shape(surround(x, l, r)), shape(enclose(l, r, x)));
}

TEST(Enclosures, Plural) {
    EXPECT_EQ(plural<std::string>("dog", "dogs", 1), "dog");
    // Only an amount equal to one selects the singular; zero and minus one take the plural.
    for (int n : {0, 2, -1}) EXPECT_EQ(plural<std::string>("dog", "dogs", n), "dogs");
    EXPECT_EQ(plural<std::string>("dog", "dogs", 1.0), "dog");
    Dc one = ch('a'), many = ch('b');
    // The chosen argument comes back as the same document, not a rebuilt one.
    EXPECT_TRUE(plural(one, many, 1u).same(one));
    EXPECT_TRUE(plural(one, many, 3u).same(many));
    using qz::Orvik::Num::Natural::Natural;
    EXPECT_EQ(plural<std::string>("dog", "dogs", Natural(1)), "dog");
    EXPECT_EQ(plural<std::string>("dog", "dogs", Natural(2)), "dogs");
    // "One" is the amount type's own conversion of the integer 1, not a cast.
    EXPECT_EQ(plural<std::string>("euro", "euros", Cents(100)), "euro");
    // The raw number here is 1, but the integer 1 converts to Cents(100), so this amount is not
    // one and takes the plural.
    EXPECT_EQ(plural<std::string>("euro", "euros", Cents(1)), "euros");
    // A failing conversion reaches the caller.
    EXPECT_EQ(errorOf([] { plural<std::string>("x", "xs", Refusing{}); }), "Refusing: no integers");
}

// ---------------------------------------------------------------------------------------------
// Pretty

TEST(Pretty, Scalars) {
    using qz::Orvik::Num::Integer::Integer;
    using qz::Orvik::Num::Natural::Natural;
    struct Case {
        Dc d;
        // A result of one character is a Char and a longer one a Text whose length includes the
        // sign, so -128 has length 4. The 8-bit integers print as numbers, not as characters.
        // Among the control characters tested only the line feed becomes a line; carriage return
        // and tab stay ordinary characters.
        std::string shape;
    } cases[] = {
        {pretty<Unit>(7), "Char '7'"},
        {pretty<Unit>(std::int8_t{7}), "Char '7'"},
        {pretty<Unit>(std::uint16_t{7}), "Char '7'"},
        {pretty<Unit>(Integer(7)), "Char '7'"},
        {pretty<Unit>(Natural(7)), "Char '7'"},
        {pretty<Unit>(Int{42}), "Text 2 \"42\""},
        {pretty<Unit>(Int{-5}), "Text 2 \"-5\""},
        {pretty<Unit>(std::numeric_limits<std::int8_t>::min()), "Text 4 \"-128\""},
        {pretty<Unit>(std::numeric_limits<std::uint8_t>::max()), "Text 3 \"255\""},
        {pretty<Unit>(std::numeric_limits<std::int32_t>::min()), "Text 11 \"-2147483648\""},
        {pretty<Unit>(std::numeric_limits<std::uint32_t>::max()), "Text 10 \"4294967295\""},
        {pretty<Unit>(std::numeric_limits<std::uint64_t>::max()), "Text 20 \"18446744073709551615\""},
        {pretty<Unit>(Integer(std::string_view("-123456789012345678901234567890"))), "Text 31 \"-123456789012345678901234567890\""},
        {pretty<Unit>(Natural(std::numeric_limits<std::uint64_t>::max()) * Natural(10)), "Text 21 \"184467440737095516150\""},
        {pretty<Unit>(-1.5), "Text 4 \"-1.5\""},
        {pretty<Unit>(0.1f), "Text 3 \"0.1\""},
        {pretty<Unit>(true), "Text 4 \"True\""},
        {pretty<Unit>(false), "Text 5 \"False\""},
        {pretty<Unit>(Unit{}), "Text 2 \"()\""},
        {pretty<Unit>(U'\r'), "Char '\r'"},
        {pretty<Unit>(U'\t'), "Char '\t'"},
        {pretty<Unit>(U'\n'), "FlatAlt(Line, Char ' ')"},
    };
    for (const auto& c : cases) EXPECT_EQ(shape(c.d), c.shape);
    // The documents for True and for the unit value are shared, so two calls yield the same node.
    EXPECT_TRUE(pretty<Unit>(true).same(pretty<Unit>(true)));
    EXPECT_TRUE(pretty<Unit>(Unit{}).same(pretty<Unit>(Unit{})));
    EXPECT_TRUE(pretty<Unit>(U'\n').same(line<Unit>()));
    EXPECT_EQ(render(group(pretty<Unit>(U'\n'))), " ");
    EXPECT_EQ(render(pretty<Unit>(U'\n')), "\n");
}

TEST(Pretty, Containers) {
    using V = std::vector<int>;
    struct Case {
        Dc d;
        Int width;
        // A broken vector aligns under its own bracket, at column 2 after ab, while a broken pair
        // goes back to column 0. Empty optionals vanish together with their separators, so 1,
        // nothing, 3 prints as [1, 3]. Characters, optional or not, run together without brackets.
        // In the nested case the outer list breaks at width 10 while the inner ones still fit
        // flat.
        std::string out;
    } cases[] = {
        {pretty<Unit>(V{1, 2, 3}), 80, "[1, 2, 3]"},
        {pretty<Unit>(V{1}), 80, "[1]"},
        {pretty<Unit>(V{}), 80, "[]"},
        {txt("ab") + pretty<Unit>(V{10, 20, 30}), 8, "ab[ 10\n  , 20\n  , 30 ]"},
        {txt("ab") + pretty<Unit>(std::pair<int, int>{10, 20}), 8, "ab( 10\n, 20 )"},
        {pretty<Unit>(std::tuple<int, bool, Unit>{1, true, {}}), 80, "(1, True, ())"},
        {pretty<Unit>(std::vector<V>{{1, 2}, {3, 4}}), 10, "[ [1, 2]\n, [3, 4] ]"},
        {pretty<Unit>(std::vector<std::optional<int>>{1, std::nullopt, 3}), 80, "[1, 3]"},
        {pretty<Unit>(std::vector<std::optional<int>>{std::nullopt}), 80, "[]"},
        {pretty<Unit>(std::vector<std::optional<Char>>{U'a', std::nullopt, U'b'}), 80, "ab"},
        {pretty<Unit>(std::vector<Char>{U'h', U'i'}), 80, "hi"},
        {pretty<Unit>(String(U"h\ni")), 80, "h\ni"},
        {pretty<Unit>(std::vector<String>{U"ab", U"cd"}), 80, "[ab, cd]"},
        {ch('<') + pretty<Unit>(std::optional<int>{}) + ch('>'), 80, "<>"},
        {pretty<Unit>(qz::NonEmpty<int>{1, {2, 3}}), 80, "[1, 2, 3]"},
        {pretty<Unit>(qz::Data::Functor::Identity::Identity<int>{5}), 80, "5"},
        {pretty<Unit>(qz::Data::Functor::Const::Const<int, String>{6}), 80, "6"},
        {pretty<Unit>(std::vector<qz::Data::Void::Void>{}), 80, "[]"},
        {prettyList<Unit>(std::vector<qz::Data::Void::Void>{}), 80, "[]"},
    };
    for (const auto& c : cases) EXPECT_EQ(render(c.d, c.width), c.out) << c.out;
    // Both documents are a Column around a Nesting, which shape would print by name only. Calling
    // the two functions at 0 exposes the nodes inside for comparison.
    EXPECT_EQ(shape(pretty<Unit>(qz::NonEmpty<int>{1, {2}}).node().as<Dc::Node::Column>().f(0).node().as<Dc::Node::Nesting>().f(0)),
              shape(pretty<Unit>(V{1, 2}).node().as<Dc::Node::Column>().f(0).node().as<Dc::Node::Nesting>().f(0)));
}

// ---------------------------------------------------------------------------------------------
// Annotations

TEST(Annotations, AlterAnnotations) {
    using DI = Doc<int>;
    DI leafC = D<int>::Char('a');
    DI leafT = D<int>::Text(2, StrictText(std::string_view("bc")));
    DI plain = D<int>::Cat(leafC, D<int>::Cat(D<int>::Line(), leafT));
    DI re = reAnnotate<int>([](int x) { return x + 1; }, plain);
    EXPECT_EQ(shape(re), shape(plain));
    const auto& c = re.node().as<DI::Node::Cat>();
    // Leaves hold no annotation, so the rewrite passes on the original nodes and rebuilds only
    // what lies above them.
    EXPECT_TRUE(c.x.get().same(leafC));
    EXPECT_TRUE(c.y.get().node().as<DI::Node::Cat>().x.get().same(D<int>::Line()));
    EXPECT_TRUE(c.y.get().node().as<DI::Node::Cat>().y.get().same(leafT));

    DI nested = annotate(1, annotate(2, leafC));
    // One annotation may become several, with the first of the list outermost: 1 turns into 10
    // around 11, and the inner 2 into 20.
    auto expand = [](int a) { return a == 1 ? std::vector<int>{10, 11} : std::vector<int>{20}; };
    EXPECT_EQ(shape(alterAnnotations<int>(expand, nested)), "Annotated 10 (Annotated 11 (Annotated 20 (Char 'a')))");
    EXPECT_EQ(shape(alterAnnotations<int>([](int a) { return std::vector<int>{a, a, a}; }, annotate(7, leafC))),
              "Annotated 7 (Annotated 7 (Annotated 7 (Char 'a')))");
    EXPECT_EQ(shape(unAnnotate<Unit>(nested)), "Char 'a'");
    // An empty list of replacements removes the Annotated node but keeps its content, which is
    // what unAnnotate does.
    EXPECT_EQ(shape(alterAnnotations<int>([](int) { return std::vector<int>{}; }, nested)), shape(unAnnotate<int>(nested)));
    EXPECT_EQ(shape(replace(5, D<int>::Cat(annotate(1, leafC), annotate(2, leafT)))),
              "Cat(Annotated 5 (Char 'a'), Annotated 5 (Text 2 \"bc\"))");
    EXPECT_EQ(shape(fmap([](int a) { return a * 3; }, annotate(2, D<int>::Empty()))), "Annotated 6 (Empty)");
    EXPECT_EQ(shape(annotate(Unit{}, emptyDoc<Unit>())), "Annotated () (Empty)");
}

// The functor table is the same rewrite: fmap as reAnnotate, <$ as replace.
TEST(Annotations, ThroughTheFunctorTable) {
    using DI = Doc<int>;
    static_assert(std::is_same_v<qz::TagOf<DI>, DocF>);
    DI d = D<int>::Cat(annotate(1, D<int>::Char('a')), annotate(2, annotate(3, D<int>::Line())));
    // The mapping may change the annotation type, here from int to Int.
    Doc<Int> m = qz::fmap([](int a) { return Int{a} * 10; }, d);
    EXPECT_EQ(shape(m), "Cat(Annotated 10 (Char 'a'), Annotated 20 (Annotated 30 (Line)))");
    EXPECT_EQ(shape(qz::replace(7, d)), "Cat(Annotated 7 (Char 'a'), Annotated 7 (Annotated 7 (Line)))");
    // The leaves are shared, and a part never demanded is never rewritten.
    DI same = qz::fmap([](int a) { return a + 1; }, d);
    EXPECT_TRUE(same.node().as<DI::Node::Cat>().x.get().node().as<DI::Node::Annotated>().x.get().same(
        d.node().as<DI::Node::Cat>().x.get().node().as<DI::Node::Annotated>().x.get()));
    int calls = 0;
    DI u = D<int>::Union(annotate(1, D<int>::Char('x')), annotate(2, D<int>::Char('y')));
    DI r = qz::fmap([&calls](int a) { ++calls; return a; }, u);
    EXPECT_EQ(shape(r.node().as<DI::Node::Union>().x.get()), "Annotated 1 (Char 'x')");
    // Only the left side of the Union was read, so the function has not run for the 2 on the
    // right.
    EXPECT_EQ(calls, 1);
}

TEST(Annotations, RewriteOnDemandAndAfresh) {
    using DI = Doc<int>;
    int calls = 0;
    auto f = [&calls](int a) {
        ++calls;
        return std::vector<int>{a};
    };
    // The rejected side of a choice is never rewritten.
    DI u = D<int>::Union(annotate(1, D<int>::Char('x')), annotate(2, D<int>::Char('y')));
    DI r = alterAnnotations<int>(f, D<int>::Cat(u, D<int>::Empty()));
    EXPECT_EQ(calls, 0);
    // The left side fits, so layout never reads the right one. Unlike reAnnotate, alterAnnotations
    // must call f to learn how many nodes to build, so rendering the text already costs one call.
    EXPECT_EQ(render(r), "x");
    EXPECT_EQ(calls, 1);
    // A function node rewrites what it returns on every call.
    calls = 0;
    DI col = alterAnnotations<int>(f, D<int>::Column([](Int) { return annotate(3, D<int>::Char('c')); }));
    const auto& g = col.node().as<DI::Node::Column>().f;
    // The stored function runs the original one and rewrites its new result each time. Nothing is
    // cached between calls, so two calls of g mean two calls of f.
    g(0);
    g(0);
    EXPECT_EQ(calls, 2);
}

// The annotation a rewrite gives is computed when something first looks at it, once: layouts,
// grouping, fusion, stripping and the text renderer carry it unread, and an error of the
// caller's function comes out where the annotation is read, each time it is read.
TEST(Annotations, NewAnnotationComputedWhenFirstLookedAt) {
    using DI = Doc<int>;
    using Fn = std::function<int(int)>;
    // One annotation stands alone, and two are nested inside a group that can go flat or broken,
    // so the operations below meet annotations in both settings.
    DI d = D<int>::Cat(annotate(1, D<int>::Char('x')),
                       group(D<int>::Cat(line<int>(), annotate(2, annotate(3, D<int>::Text(2, StrictText(std::string_view("yz"))))))));
    const std::u32string shown = U"SAnnPush 10 (SChar 'x' (SAnnPop (SChar ' ' (SAnnPush 20 (SAnnPush 30 (SText 2 \"yz\" (SAnnPop (SAnnPop SEmpty))))))))";
    auto pretty = [](const DI& x) { return layoutPretty(defaultLayoutOptions(), x); };
    // None of these looks at an annotation.
    struct Unread {
        const char* name;
        std::function<std::string(const DI&)> run;
        // The text differs only in the break: compact layout always takes it, and the group case
        // has width 3 where x yz needs 4 columns.
        std::string out;
    } unread[] = {
        {"layoutPretty", [](const DI& x) { return render(x); }, "x yz"},
        {"layoutSmart", [](const DI& x) { return renderSmart(x); }, "x yz"},
        {"layoutCompact", [](const DI& x) { return utf8(renderString(layoutCompact<int>(x))); }, "x\nyz"},
        {"group", [](const DI& x) { return render(group(x), 3); }, "x\nyz"},
        {"fuse", [](const DI& x) { return render(fuse(FusionDepth::Deep, x)); }, "x yz"},
        {"unAnnotate", [&](const DI& x) { return utf8(qz::show(pretty(unAnnotate<int>(x)))); },
         "SChar 'x' (SChar ' ' (SText 2 \"yz\" SEmpty))"},
        {"<$", [&](const DI& x) { return utf8(qz::show(pretty(replace(7, x)))); },
         "SAnnPush 7 (SChar 'x' (SAnnPop (SChar ' ' (SAnnPush 7 (SAnnPush 7 (SText 2 \"yz\" (SAnnPop (SAnnPop SEmpty))))))))"},
        {"unAnnotateS", [&](const DI& x) { return utf8(renderString(unAnnotateS<int>(pretty(x)))); }, "x yz"},
        {"removeTrailingWhitespace", [&](const DI& x) { return utf8(renderString(removeTrailingWhitespace(pretty(x)))); }, "x yz"},
        {"stream held elsewhere", [&](const DI& x) {
             // keep is a second holder of the stream, so it is shared while renderString walks it.
             SimpleDocStream<int> s = pretty(x);
             SimpleDocStream<int> keep = s;
             return utf8(renderString(s));
         }, "x yz"},
    };
    struct Way {
        const char* name;
        std::function<DI(Fn, const DI&)> rewrite;
    } ways[] = {
        {"reAnnotate", [](Fn f, const DI& x) { return reAnnotate<int>(std::move(f), x); }},
        {"fmap", [](Fn f, const DI& x) { return fmap(std::move(f), x); }},
        {"functor table", [](Fn f, const DI& x) { return qz::fmap(std::move(f), x); }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        int calls = 0;
        DI counted = w.rewrite([&calls](int a) { ++calls; return a * 10; }, d);
        // Building this document does not throw, because the function waits for the first read of
        // an annotation.
        DI failing = w.rewrite([](int) -> int { throw qz::ErrorCall("annotation looked at"); }, d);
        for (const Unread& u : unread) {
            SCOPED_TRACE(u.name);
            EXPECT_EQ(u.run(counted), u.out);
            // errorOf reports "no error" when nothing is thrown, so this checks both the text and
            // that the failing function never ran.
            EXPECT_EQ(errorOf([&] { EXPECT_EQ(u.run(failing), u.out); }), "no error");
        }
        EXPECT_EQ(calls, 0);
        // Read, each once, however many layouts read it.
        EXPECT_EQ(qz::show(pretty(counted)), shown);
        // The document has three annotations, hence three calls. The second layout below must find
        // the stored values, so the count stays at 3.
        EXPECT_EQ(calls, 3);
        EXPECT_EQ(toList(pretty(counted)), (std::vector<int>{10, 20, 30}));
        EXPECT_EQ(calls, 3);
        EXPECT_EQ(errorOf([&] { qz::show(pretty(failing)); }), "annotation looked at");
        EXPECT_EQ(errorOf([&] { toList(pretty(failing)); }), "annotation looked at");
        // alterAnnotations hands the old annotation to its function as it rebuilds the node.
        EXPECT_EQ(errorOf([&] { render(alterAnnotations<int>([](int a) { return std::vector<int>{a}; }, failing)); }),
                  "annotation looked at");
    }
}

TEST(Annotations, Layout) {
    using DI = Doc<int>;
    DI d = D<int>::Cat(annotate(1, D<int>::Cat(D<int>::Char('a'), annotate(2, D<int>::Char('b')))), D<int>::Char('c'));
    // Pushes and pops nest like brackets: the pop for 2 comes before the pop for 1, and c follows
    // both, outside any annotation.
    EXPECT_EQ(qz::show(layoutPretty(defaultLayoutOptions(), d)),
              U"SAnnPush 1 (SChar 'a' (SAnnPush 2 (SChar 'b' (SAnnPop (SAnnPop (SChar 'c' SEmpty))))))");
    EXPECT_EQ(render(d), "abc");
}

TEST(Generic, DocumentsAndStreamsRoundTrip) {
    using G = qz::GenericInstance<Dc>;
    Dc samples[] = {D<Unit>::Fail(), emptyDoc<Unit>(), ch('a'), txt("bc"), hardline<Unit>(), line<Unit>(), ch('a') + ch('b'),
                    nest(3, ch('n')), softline<Unit>(), annotate(Unit{}, ch('q'))};
    for (std::size_t k = 0; k < std::size(samples); ++k) {
        auto rep = G::from(samples[k]);
        // The alternatives of the generic form must stand in the order of the Con enumerators, or
        // this index would differ.
        EXPECT_EQ(rep.index(), static_cast<std::size_t>(samples[k].con()));
        EXPECT_EQ(shape(G::to(rep)), shape(samples[k]));
    }
    EXPECT_EQ(G::constructors[3].name, "Text");
    // The metadata also records evaluation: the second field of Text is held strictly, while the
    // first field of constructor 6 is lazy.
    EXPECT_TRUE(G::constructors[3].fields[1].strict);
    EXPECT_FALSE(G::constructors[6].fields[0].strict);
    using GS = qz::GenericInstance<St>;
    St s = St::SLine(2, St::SText(2, StrictText(std::string_view("ab")), St::SAnnPush(Unit{}, St::SAnnPop(St::SEmpty()))));
    auto rep = GS::from(s);
    EXPECT_EQ(rep.index(), 4u);
    // Streams can be compared with ==, whereas the documents above are compared through shape.
    EXPECT_TRUE(GS::to(rep) == s);
    EXPECT_EQ(GS::constructors[2].name, "SChar");
    // FlattenResult maps its flattened value only.
    auto r = changesUponFlattening(line<Unit>());
    auto m = qz::Folvane::Internal::fmap([](const DocField<Unit>& d) { return shape(d.get()); }, r);
    // line can be flattened, so the function is applied to its flat form, a single space.
    EXPECT_EQ(*m.value, "Char ' '");
    // A hardline has no flat form, so there is no value to map and the NeverFlat state carries
    // over to the new result type.
    EXPECT_EQ(qz::Folvane::Internal::fmap([](const DocField<Unit>&) { return 1; }, changesUponFlattening(hardline<Unit>())).con, FlattenResult<int>::Con::NeverFlat);
}

// ---------------------------------------------------------------------------------------------
// Symbols

TEST(Symbols, Characters) {
    namespace A = qz::Folvane::Symbols::Ascii;
    namespace U = qz::Folvane::Symbols::Unicode;
    struct Case {
        Dc d;
        char32_t c;
    } cases[] = {
        {A::squote<Unit>(), 0x27}, {A::dquote<Unit>(), 0x22}, {A::lparen<Unit>(), 0x28}, {A::rparen<Unit>(), 0x29},
        {A::langle<Unit>(), 0x3C}, {A::rangle<Unit>(), 0x3E}, {A::lbracket<Unit>(), 0x5B}, {A::rbracket<Unit>(), 0x5D},
        {A::lbrace<Unit>(), 0x7B}, {A::rbrace<Unit>(), 0x7D}, {A::semi<Unit>(), 0x3B}, {A::colon<Unit>(), 0x3A},
        {A::comma<Unit>(), 0x2C}, {A::space<Unit>(), 0x20}, {A::dot<Unit>(), 0x2E}, {A::slash<Unit>(), 0x2F},
        {A::backslash<Unit>(), 0x5C}, {A::equals<Unit>(), 0x3D}, {A::pipe<Unit>(), 0x7C},
        {U::b99dquote<Unit>(), 0x201E}, {U::t66dquote<Unit>(), 0x201C}, {U::t99dquote<Unit>(), 0x201D},
        {U::b9quote<Unit>(), 0x201A}, {U::t6quote<Unit>(), 0x2018}, {U::t9quote<Unit>(), 0x2019},
        {U::rdGuillemet<Unit>(), 0xBB}, {U::ldGuillemet<Unit>(), 0xAB}, {U::rsGuillemet<Unit>(), 0x203A},
        {U::lsGuillemet<Unit>(), 0x2039}, {U::bullet<Unit>(), 0x2022}, {U::endash<Unit>(), 0x2013},
        {U::euro<Unit>(), 0x20AC}, {U::cent<Unit>(), 0xA2}, {U::yen<Unit>(), 0xA5}, {U::pound<Unit>(), 0xA3},
    };
    for (const auto& c : cases) {
        // ASSERT leaves the test here, since the next line reads the node as a Char and must not
        // run on another kind.
        ASSERT_EQ(c.d.con(), Dc::Con::Char);
        EXPECT_EQ(static_cast<std::uint32_t>(c.d.node().as<Dc::Node::Char>().c), static_cast<std::uint32_t>(c.c));
    }
    EXPECT_TRUE(A::backslash<Unit>().same(A::backslash<Unit>()));
}

TEST(Symbols, Enclosures) {
    namespace A = qz::Folvane::Symbols::Ascii;
    namespace U = qz::Folvane::Symbols::Unicode;
    // The letter matters for the expected strings below: x is not a hex digit, so it ends the
    // escape before it. An a in its place would be read as part of \x9E.
    Dc x = ch('x');
    struct Case {
        Dc d;
        // Non-ASCII marks are spelled as UTF-8 bytes: E2 80 9E is U+201E and C2 BB is U+00BB.
        std::string out;
    } cases[] = {
        {A::parens(emptyDoc<Unit>()), "()"},
        {A::squotes(x), "'x'"},
        {A::dquotes(x), "\"x\""},
        {A::angles(x), "<x>"},
        {A::braces(x), "{x}"},
        {A::parens(A::brackets(x)), "([x])"},
        {U::d9966quotes(x), "\xE2\x80\x9Ex\xE2\x80\x9C"},
        {U::d6699quotes(x), "\xE2\x80\x9Cx\xE2\x80\x9D"},
        {U::s96quotes(x), "\xE2\x80\x9Ax\xE2\x80\x98"},
        {U::s69quotes(x), "\xE2\x80\x98x\xE2\x80\x99"},
        {U::dGuillemetsIn(x), "\xC2\xBBx\xC2\xAB"},
        {U::dGuillemetsOut(x), "\xC2\xABx\xC2\xBB"},
        {U::sGuillemetsIn(x), "\xE2\x80\xBAx\xE2\x80\xB9"},
        {U::sGuillemetsOut(x), "\xE2\x80\xB9x\xE2\x80\xBA"},
        {A::space<Unit>() + x, " x"},
    };
    for (const auto& c : cases) EXPECT_EQ(render(c.d), c.out);
    // The space is a character and not a possible break, so it stays even when no column is
    // available.
    EXPECT_EQ(render(A::space<Unit>() + x, 0), " x");
    EXPECT_EQ(shape(A::parens(x)), shape(enclose(A::lparen<Unit>(), A::rparen<Unit>(), x)));
    // The enclosures work for other annotation types too, and the parentheses stay outside the
    // annotated part.
    Doc<int> ann = A::parens(annotate(4, D<int>::Char('x')));
    EXPECT_EQ(shape(ann), "Cat(Char '(', Cat(Annotated 4 (Char 'x'), Char ')'))");
}

} // namespace combinators_test_cpp
