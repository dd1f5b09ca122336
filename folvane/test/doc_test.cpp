/*
 * Builds small documents and compares their exact node structure, spelled out by `shape`, with an
 * expected string, so a change that keeps the rendered text but alters the tree still fails. Where
 * sharing matters, `same` or equal data pointers show that an existing node or buffer was reused
 * instead of rebuilt. Fields deferred to a throwing function mark parts an operation must leave
 * unread. Layout runs where the result depends on a column, a nesting level or a page width, and
 * to confirm that converted text reads back correctly.
 */
#include "Shape.hpp"

#include "Orvik/Num/Integer.hpp"
#include "Orvik/Num/Natural.hpp"
#include "qz/Exception.hpp"
#include "qz/SmallBlocks.hpp"

#include <gtest/gtest.h>

#include <atomic>

namespace doc_test_cpp {
using namespace folvane_test;

// The leaf is chosen by counting characters, not bytes: none gives Empty, one gives Char, more
// give Text. The two bytes C3 A9 are one character and so a Char; with a z after them they make a
// Text of length 2 over three bytes.
TEST(Leaves, UnsafeTextWithoutNewlines) {
    struct Case {
        const char* text;
        std::string shape;
    } cases[] = {
        {"", "Empty"},
        {"a", "Char 'a'"},
        {"\xC3\xA9", "Char '\xC3\xA9'"},
        {"\xC3\xA9z", "Text 2 \"\xC3\xA9z\""},
        {"\xF0\x9F\x98\x80", "Char '\xF0\x9F\x98\x80'"},
        {"abc", "Text 3 \"abc\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shape(unsafeTextWithoutNewlines<Unit>(StrictText(std::string_view(c.text)))), c.shape) << c.text;
    // The text itself is kept, not copied.
    StrictText t(std::string_view("hello"));
    Dc d = unsafeTextWithoutNewlines<Unit>(t);
    // Compares addresses because equal contents would also pass for a copy.
    EXPECT_EQ(d.node().as<Dc::Node::Text>().text.array.data(), t.array.data());
}

// An Empty operand still gets its Cat node, so code that matches on shapes can't expect `+` to
// drop it.
TEST(Monoid, ConcatenationNeverSimplifies) {
    EXPECT_EQ(shape(ch('x') + emptyDoc<Unit>()), "Cat(Char 'x', Empty)");
    EXPECT_EQ(shape(sconcat(std::vector<Dc>{ch('a')})), "Char 'a'");
    // Three parts nest to the right and the last part closes the chain itself. Empty appears just
    // for the empty list below.
    EXPECT_EQ(shape(sconcat(std::vector<Dc>{ch('a'), ch('b'), ch('c')})), "Cat(Char 'a', Cat(Char 'b', Char 'c'))");
    EXPECT_EQ(shape(mconcat(std::vector<Dc>{})), "Empty");
    EXPECT_TRUE(mempty<Unit>().same(emptyDoc<Unit>()));
}

// The form of a repetition depends on the document. Counts of zero or less give Empty, Char and
// Text merge into one longer Text, Fail and Empty stay as they are, and a Line becomes a
// right-nested chain of Cat with n - 1 joins. The surrogate 0xD800 has no UTF-8 encoding, so each
// copy shows as U+FFFD, the bytes EF BF BD.
TEST(Monoid, Stimes) {
    Dc t2 = txt("ab");
    struct Case {
        Int n;
        Dc d;
        std::string shape;
    } cases[] = {
        {0, ch('a'), "Empty"},
        {-4, ch('a'), "Empty"},
        {1, t2, "Text 2 \"ab\""},
        {3, ch('a'), "Text 3 \"aaa\""},
        {2, t2, "Text 4 \"abab\""},
        {4, D<Unit>::Fail(), "Fail"},
        {4, emptyDoc<Unit>(), "Empty"},
        {3, hardline<Unit>(), "Cat(Line, Cat(Line, Line))"},
        {2, ch(0xD800), "Text 2 \"\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const auto& c : cases) EXPECT_EQ(shape(stimes(c.n, c.d)), c.shape) << c.n << " " << c.shape;
    // A count of one hands back the same node, with no new leaf.
    EXPECT_TRUE(stimes(Int{1}, t2).same(t2));
    Dc l2 = stimes(Int{2}, line<Unit>());
    // Both halves of the pair are the shared `line` node, so repeating a document doesn't
    // duplicate it.
    EXPECT_TRUE(l2.node().as<Dc::Node::Cat>().x.get().same(line<Unit>()));
    EXPECT_TRUE(l2.node().as<Dc::Node::Cat>().y.get().same(line<Unit>()));
    // Counts of other integral types, big integers included.
    using qz::Orvik::Num::Integer::Integer;
    EXPECT_EQ(shape(stimes(Integer(3), ch('z'))), "Text 3 \"zzz\"");
    EXPECT_EQ(shape(stimes(std::uint8_t{2}, ch('z'))), "Text 2 \"zz\"");
}

// A natural-number count behaves as the machine count of the same value, directly and through
// the generic semigroup table.
TEST(Monoid, StimesNaturalCount) {
    using qz::Orvik::Num::Natural::Natural;
    struct Case {
        unsigned n;
        Dc d;
        std::string shape;
    } cases[] = {
        {0, ch('a'), "Empty"},
        {1, txt("ab"), "Text 2 \"ab\""},
        {3, ch('a'), "Text 3 \"aaa\""},
        {2, txt("ab"), "Text 4 \"abab\""},
        {3, hardline<Unit>(), "Cat(Line, Cat(Line, Line))"},
    };
    for (const auto& c : cases) {
        // Names the count in a failure of either check below, since both expect the same string.
        SCOPED_TRACE(c.n);
        EXPECT_EQ(shape(stimes(Natural(c.n), c.d)), c.shape);
        EXPECT_EQ(shape(qz::stimes(Natural(c.n), c.d)), c.shape);
    }
    // A document with int annotations goes through the same table, so the instance isn't tied to
    // Unit.
    EXPECT_EQ(shape(qz::stimes(Natural(3), D<int>::Char(U'a'))), "Text 3 \"aaa\"");
}

// Generic code reaches the document's own semigroup and monoid.
TEST(Monoid, ThroughTheClassTables) {
    static_assert(qz::Monoid<Dc> && qz::Semigroup<Dc>);
    // The generic empty value is the shared Empty node, not a fresh one of equal shape.
    EXPECT_TRUE(qz::mempty<Dc>().same(emptyDoc<Unit>()));
    EXPECT_EQ(shape(qz::mappend(ch('a'), emptyDoc<Unit>())), "Cat(Char 'a', Empty)");
    EXPECT_EQ(shape(qz::append(emptyDoc<Unit>(), ch('b'))), "Cat(Empty, Char 'b')");
    EXPECT_EQ(shape(qz::mconcat(std::vector<Dc>{})), "Empty");
    // Nested from the right, with no Empty at the end.
    EXPECT_EQ(shape(qz::mconcat(std::vector<Dc>{ch('a'), ch('b'), ch('c')})), "Cat(Char 'a', Cat(Char 'b', Char 'c'))");
    EXPECT_EQ(shape(qz::sconcat(qz::NonEmpty<Dc>{ch('a'), {ch('b'), ch('c')}})), "Cat(Char 'a', Cat(Char 'b', Char 'c'))");
    EXPECT_EQ(shape(qz::sconcat(qz::NonEmpty<Dc>{ch('a'), {}})), "Char 'a'");
    // The document's own repetition: no error for a count of zero, one leaf for a character.
    EXPECT_EQ(shape(qz::stimes(0, ch('a'))), "Empty");
    EXPECT_EQ(shape(qz::stimes(3, ch('a'))), "Text 3 \"aaa\"");
    EXPECT_EQ(shape(qz::stimes(2, hardline<Unit>())), "Cat(Line, Line)");
}

TEST(Monoid, StimesOverflowIsAnError) {
    using qz::Orvik::Num::Integer::Integer;
    // Runs `f` and returns the message of the ErrorCall it throws, or "no error" if it returns
    // normally, so a missing error shows up as a plain string mismatch. An exception of another
    // type passes through and fails the test.
    auto overflow = [](auto f) {
        try {
            f();
        } catch (const qz::ErrorCall& e) {
            return e.message();
        }
        return std::string("no error");
    };
    // A character of four UTF-8 bytes repeated 2^62 times needs 2^64 bytes.
    EXPECT_EQ(overflow([] { stimes(Int{1} << 62, ch(0x1F600)); }), "overflow");
    // Same size reached from a Text: 4 bytes times 2^62 is 2^64, one past the largest 64-bit
    // value, so an unchecked product would wrap to 0.
    EXPECT_EQ(overflow([] { stimes(Int{1} << 62, txt("abcd")); }), "overflow");
    // Counts beyond the machine range are refused rather than narrowed.
    EXPECT_EQ(overflow([] { stimes(Integer(std::string_view("18446744073709551619")), ch('a')); }), "overflow");
    // All bits set is 2^64 - 1. Read as a signed 64-bit count it would be -1, which gives Empty
    // instead of an error.
    EXPECT_EQ(overflow([] { stimes(~std::uint64_t{0}, ch('a')); }), "overflow");
    using qz::Orvik::Num::Natural::Natural;
    // One word above the signed range, and a count of two words.
    EXPECT_EQ(overflow([] { stimes(Natural(std::uint64_t{1} << 63), ch('a')); }), "overflow");
    // This is 2^64 + 3. Its low word alone is 3, so a conversion that dropped the high word would
    // quietly give three copies.
    EXPECT_EQ(overflow([] { stimes(Natural(std::string_view("18446744073709551619")), ch('a')); }), "overflow");
}

TEST(Flatten, ChangesUponFlattening) {
    using R = FlattenResult<DocField<Unit>>::Con;
    // Checks `con` before touching `value`, because the two other outcomes leave it empty.
    auto describe = [](const Dc& d) {
        auto r = changesUponFlattening(d);
        if (r.con == R::AlreadyFlat) return std::string("AlreadyFlat");
        if (r.con == R::NeverFlat) return std::string("NeverFlat");
        return "Flattened " + shape(r.value->get());
    };
    EXPECT_EQ(describe(D<Unit>::Fail()), "NeverFlat");
    EXPECT_EQ(describe(hardline<Unit>()), "NeverFlat");
    EXPECT_EQ(describe(txt("ab") + ch('c')), "AlreadyFlat");
    // Flattening picks the second field of a FlatAlt and flattens that too, so the hardline there
    // turns into Fail. The outcome is still Flattened, not NeverFlat; `group` deals with such a
    // FlatAlt separately, as the Group test shows.
    EXPECT_EQ(describe(D<Unit>::FlatAlt(ch('x'), hardline<Unit>())), "Flattened Fail");
    EXPECT_EQ(describe(D<Unit>::Nest(4, line<Unit>())), "Flattened Nest 4 (Char ' ')");
    // One part that can never be flat decides for the whole concatenation, even though the `line`
    // after it could be flattened.
    EXPECT_EQ(describe(ch('a') + hardline<Unit>() + line<Unit>()), "NeverFlat");
    EXPECT_EQ(describe(annotate(Unit{}, Dc(ch('a') + line<Unit>()))), "Flattened Annotated () (Cat(Char 'a', Char ' '))");
    // A NeverFlat left half ends the walk: the right half is never computed.
    Dc poisoned = D<Unit>::Cat(hardline<Unit>(), DocField<Unit>::defer([]() -> Dc { throw std::runtime_error("forced"); }));
    EXPECT_EQ(describe(poisoned), "NeverFlat");
    // A Union's first document is taken as it is.
    Dc u = D<Unit>::Union(ch('a'), hardline<Unit>());
    // The hardline in the second branch doesn't make the Union NeverFlat, and the result is the
    // first branch's own node.
    EXPECT_TRUE(changesUponFlattening(u).value->get().same(u.node().as<Dc::Node::Union>().x.get()));
}

// The functor table of flattening results maps Flattened's value and leaves the others.
TEST(Flatten, ResultFunctorTable) {
    using FR = FlattenResult<Int>;
    static_assert(std::is_same_v<qz::TagOf<FR>, FlattenResultF>);
    FR flat{FR::Con::Flattened, 20};
    auto twice = qz::fmap([](Int x) { return std::to_string(x * 2); }, flat);
    EXPECT_EQ(twice.con, FlattenResult<std::string>::Con::Flattened);
    // Reading the value is what runs the mapped function: 20 doubled, then shown as "40".
    EXPECT_EQ(*twice.value, "40");
    EXPECT_EQ(*qz::replace(std::string("v"), flat).value, "v");
    // With no value to map, the constructor must carry over to the new result type and the
    // function must not be called.
    for (const FR& valueless : {FR::AlreadyFlat(), FR::NeverFlat()}) {
        int calls = 0;
        auto r = qz::fmap([&calls](Int x) { ++calls; return x; }, valueless);
        EXPECT_EQ(r.con, valueless.con);
        EXPECT_FALSE(r.value.has_value());
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(qz::replace(Int{7}, valueless).con, valueless.con);
        EXPECT_FALSE(qz::replace(Int{7}, valueless).value.has_value());
    }
}

// Only Flattened carries a value, so the flattened type needs no default value.
TEST(Flatten, ResultOfTypeWithoutDefault) {
    // Has no default constructor, so a result that stored a bare value beside its constructor
    // would not compile for AlreadyFlat or NeverFlat.
    struct NoDef {
        explicit NoDef(int v) : v(v) {}
        int v;
    };
    using FR = FlattenResult<int>;
    auto toNoDef = [](int v) { return NoDef(v); };
    FR f{FR::Con::Flattened, 3};
    auto h = qz::fmap(toNoDef, f);
    static_assert(std::is_same_v<decltype(h), FlattenResult<NoDef>>);
    EXPECT_EQ(h.con, FlattenResult<NoDef>::Con::Flattened);
    ASSERT_TRUE(h.value.has_value());
    EXPECT_EQ(h.value->v, 3);
    auto n = qz::fmap(toNoDef, FR::NeverFlat());
    EXPECT_EQ(n.con, FlattenResult<NoDef>::Con::NeverFlat);
    EXPECT_FALSE(n.value.has_value());
    EXPECT_EQ(qz::fmap(toNoDef, FR::AlreadyFlat()).con, FlattenResult<NoDef>::Con::AlreadyFlat);
    auto made = FlattenResult<NoDef>::Flattened(NoDef(9));
    EXPECT_EQ(made.con, FlattenResult<NoDef>::Con::Flattened);
    EXPECT_EQ(made.value->v, 9);
    EXPECT_EQ(qz::replace(NoDef(5), f).value->v, 5);
}

// `group` returns the very document it was given when flattening would change nothing or can't
// succeed, and otherwise a Union with the flattened form first and the original second. The `same`
// checks tell the first outcome from an equal copy.
TEST(Flatten, Group) {
    EXPECT_TRUE(group(hardline<Unit>()).same(hardline<Unit>()));
    EXPECT_EQ(shape(group(line<Unit>())), "Union(Char ' ', Line)");
    EXPECT_TRUE(group(line<Unit>()).node().as<Dc::Node::Union>().x.get().same(oneSpace<Unit>()));
    EXPECT_EQ(shape(group(line_<Unit>())), "Union(Empty, Line)");
    Dc u = softline<Unit>();
    // A softline is already a Union, so grouping it again adds no second choice.
    EXPECT_TRUE(group(u).same(u));
    for (Dc leaf : {ch('a'), txt("ab"), emptyDoc<Unit>()}) EXPECT_TRUE(group(leaf).same(leaf));
    Dc charLine = ch('a') + hardline<Unit>();
    // The left half is flat, but the hardline on the right rules out a one-line form.
    EXPECT_TRUE(group(charLine).same(charLine));
    Dc xl = txt("xy") + line<Unit>();
    Dc g = group(xl);
    // In the flat branch the FlatAlt is replaced by its second field, a space; the other branch
    // keeps the FlatAlt whole.
    EXPECT_EQ(shape(g), "Union(Cat(Text 2 \"xy\", Char ' '), Cat(Text 2 \"xy\", FlatAlt(Line, Char ' ')))");
    EXPECT_TRUE(g.node().as<Dc::Node::Union>().y.get().same(xl));
    // A FlatAlt whose flat side can never be flat loses the FlatAlt.
    Dc fa = D<Unit>::FlatAlt(ch('x'), ch('y') + hardline<Unit>());
    // The flat side y followed by a hardline can't fit on one line, so there is no choice to offer
    // and x is left alone. With a plain y, as in the next check, the Union lists y first.
    EXPECT_EQ(shape(group(fa)), "Char 'x'");
    EXPECT_EQ(shape(group(D<Unit>::FlatAlt(ch('x'), ch('y')))), "Union(Char 'y', Char 'x')");
    // Layout-sensitive nodes are always offered a flat alternative.
    Dc col = column<Unit>([](Int) { return ch('c'); });
    // What the stored function returns isn't known until layout supplies a column, so `group`
    // can't tell whether flattening would matter and keeps both branches.
    EXPECT_EQ(shape(group(col)), "Union(Column, Column)");
    EXPECT_EQ(shape(group(nesting<Unit>([](Int) { return ch('c'); }))), "Union(Nesting, Nesting)");
    EXPECT_EQ(shape(group(pageWidth<Unit>([](const PageWidth&) { return ch('c'); }))), "Union(WithPageWidth, WithPageWidth)");
}

TEST(Flatten, GroupNeverComputesTheFallbackOfAFlatAlt) {
    Dc fa = D<Unit>::FlatAlt(DocField<Unit>::defer([]() -> Dc { throw std::runtime_error("forced"); }), ch('y'));
    // Looks at the first branch alone: printing the whole Union would read the second one and run
    // the throwing function.
    EXPECT_EQ(shape(group(fa).node().as<Dc::Node::Union>().x.get()), "Char 'y'");
}

TEST(LayoutSensitive, NestIndentHangAlign) {
    Dc d = txt("ab");
    // Nesting by zero returns its argument without a node, while other amounts, negative ones
    // included, are wrapped in a Nest.
    EXPECT_TRUE(nest(0, d).same(d));
    EXPECT_EQ(shape(nest(-2, d)), "Nest -2 (Text 2 \"ab\")");
    EXPECT_EQ(shape(D<Unit>::Nest(3, d)), "Nest 3 (Text 2 \"ab\")");
    // indent/hang/align build Column(Nesting(...)); the inside shows at a column and a level.
    auto inside = [](const Dc& aligned, Int col, Int lvl) {
        // Calls the two stored functions by hand, as a layout would: the column gives the Nesting
        // node, then the level gives the document inside.
        Dc n = aligned.node().as<Dc::Node::Column>().f(col);
        return shape(n.node().as<Dc::Node::Nesting>().f(lvl));
    };
    EXPECT_EQ(inside(indent(0, d), 0, 0), "Cat(Empty, Text 2 \"ab\")");
    EXPECT_EQ(inside(indent(1, d), 0, 0), "Nest 1 (Cat(Char ' ', Text 2 \"ab\"))");
    EXPECT_TRUE(inside(indent(1, d), 0, 0) == "Nest 1 (Cat(Char ' ', Text 2 \"ab\"))");
    EXPECT_EQ(inside(indent(3, d), 0, 0), "Nest 3 (Cat(Text 3 \"   \", Text 2 \"ab\"))");
    // A negative amount inserts no spaces, yet the Nest still carries the -1.
    EXPECT_EQ(inside(indent(-1, d), 0, 0), "Nest -1 (Cat(Empty, Text 2 \"ab\"))");
    EXPECT_EQ(inside(hang(0, d), 0, 0), "Text 2 \"ab\"");
    // `align` nests by column minus level, here 5 - 1 = 4, around the hang's own Nest 2.
    EXPECT_EQ(inside(hang(2, d), 5, 1), "Nest 4 (Nest 2 (Text 2 \"ab\"))");
    // Column and level agree, so the difference is 0 and no Nest is added; at level 3 below it is
    // 7 - 3 = 4.
    EXPECT_EQ(inside(align(d), 7, 7), "Text 2 \"ab\"");
    EXPECT_EQ(inside(align(d), 7, 3), "Nest 4 (Text 2 \"ab\")");
    // The shared one-space document is used for a run of one.
    Dc in1 = indent(1, d).node().as<Dc::Node::Column>().f(0).node().as<Dc::Node::Nesting>().f(0);
    EXPECT_TRUE(in1.node().as<Dc::Node::Nest>().x.get().node().as<Dc::Node::Cat>().x.get().same(oneSpace<Unit>()));
}

TEST(LayoutSensitive, RenderedLayouts) {
    Dc body = vsep(std::vector<Dc>{txt("one"), txt("two")});
    // The body starts at column 2, after "ab", and its second line returns there. `hang` adds 2
    // more for later lines, giving 4, while `indent` moves the first line to column 4 as well.
    EXPECT_EQ(render(txt("ab") + align(body)), "abone\n  two");
    EXPECT_EQ(render(txt("ab") + hang(2, body)), "abone\n    two");
    EXPECT_EQ(render(txt("ab") + indent(2, body)), "ab  one\n    two");
    // `nest` counts from the current nesting level and not from the column, so the first line
    // stays where it is.
    EXPECT_EQ(render(nest(2, body)), "one\n  two");
    Int seen = -1;
    Dc w = txt("xx") + width(txt("hello"), [&](Int n) {
        seen = n;
        return emptyDoc<Unit>();
    });
    EXPECT_EQ(render(w), "xxhello");
    // The width excludes the "xx" before it: the document runs from column 2 to column 7. The
    // starting value of -1 would show that the function was never called.
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(render(pageWidth<Unit>([](const PageWidth& p) { return fromString<Unit>(qz::show(p)); }), 40, 0.5),
              "AvailablePerLine 40 0.5");
    EXPECT_EQ(render(nest(3, txt("a") + nesting<Unit>([](Int i) { return fromString<Unit>(qz::show(i)); }))), "a3");
}

// Each line feed becomes a `line` between two pieces, so n of them give n + 1 pieces, some
// possibly Empty, nested to the right. A carriage return or U+2028 stays inside its piece; the
// last row has six bytes but counts as four characters.
TEST(TextConversion, CutsAtLineFeedsOnly) {
    struct Case {
        const char* text;
        std::string shape;
    } cases[] = {
        {"", "Empty"},
        {"a", "Char 'a'"},
        {"abc", "Text 3 \"abc\""},
        {"a\nb", "Cat(Char 'a', Cat(FlatAlt(Line, Char ' '), Char 'b'))"},
        {"\n", "Cat(Empty, Cat(FlatAlt(Line, Char ' '), Empty))"},
        {"ab\n", "Cat(Text 2 \"ab\", Cat(FlatAlt(Line, Char ' '), Empty))"},
        {"\na", "Cat(Empty, Cat(FlatAlt(Line, Char ' '), Char 'a'))"},
        {"a\n\nb", "Cat(Char 'a', Cat(FlatAlt(Line, Char ' '), Cat(Empty, Cat(FlatAlt(Line, Char ' '), Char 'b'))))"},
        {"a\r\nb", "Cat(Text 2 \"a\r\", Cat(FlatAlt(Line, Char ' '), Char 'b'))"},
        {"a\rb\xE2\x80\xA8", "Text 4 \"a\rb\xE2\x80\xA8\""},
    };
    for (const auto& c : cases) EXPECT_EQ(shape(txt(c.text)), c.shape) << c.text;
    // The joins are `line` itself, and every entry point converts the same way.
    Dc d = txt("a\nb");
    EXPECT_TRUE(d.node().as<Dc::Node::Cat>().y.get().node().as<Dc::Node::Cat>().x.get().same(line<Unit>()));
    EXPECT_EQ(shape(fromString<Unit>(U"x\ny")), shape(txt("x\ny")));
    EXPECT_EQ(shape(fromString<Unit>(U"")), "Empty");
    using qz::Data::Text::Lazy::fromChunks;
    auto lz = fromChunks({StrictText(std::string_view("ab\n")), StrictText(std::string_view("\ncd"))});
    // The chunk border falls between two line feeds and must not show: the empty line there is one
    // Empty piece, as in the joined text.
    EXPECT_EQ(shape(pretty<Unit>(lz)), shape(txt("ab\n\ncd")));
    EXPECT_EQ(shape(pretty<Unit>(qz::Data::Text::Lazy::Text())), "Empty");
    // Pieces are slices of the input.
    StrictText src(std::string_view("xyz\nuvw"));
    Dc first = pretty<Unit>(src).node().as<Dc::Node::Cat>().x.get();
    EXPECT_EQ(first.node().as<Dc::Node::Text>().text.array.data(), src.array.data());
    // A flattened conversion shows its line feeds as spaces.
    EXPECT_EQ(render(group(txt("a\nb"))), "a b");
    EXPECT_EQ(render(txt("a\nb")), "a\nb");
}

TEST(TextConversion, PiecesAreMadeAsTheDocumentIsRead) {
    // A text of many lines: converting it cuts and makes only the first piece; laying out its
    // first line makes the next few; the whole still reads back as the text. The node memory
    // this thread takes tells what was made (the pooled blocks are not counted under the
    // address sanitizer, where only the document's shape is checked).
    std::string big;
    for (int i = 0; i < 200000; ++i) big += "line " + std::to_string(i) + "\n";
    StrictText t{std::string_view(big)};
    // The baseline is taken once the input text exists, so the differences below measure the
    // document and its layout alone.
    const std::ptrdiff_t before = qz::SmallBlocks::threadNetBytes();
    Dc d = pretty<Unit>(t);
    EXPECT_LT(qz::SmallBlocks::threadNetBytes() - before, 1024);
    ASSERT_EQ(d.con(), Dc::Con::Cat);
    const auto& top = d.node().as<Dc::Node::Cat>();
    // Reads the first piece alone; showing all of `d` would cut the whole text and spoil the
    // checks on memory and on the unread rest.
    EXPECT_EQ(shape(top.x.get()), "Text 6 \"line 0\"");
    const auto& next = top.y.get().node().as<Dc::Node::Cat>();
    EXPECT_TRUE(next.x.get().same(line<Unit>()));
    // Must come before the layout below, which reads further into the document and would evaluate
    // this field.
    EXPECT_FALSE(next.y.isEvaluated());
    St s = layoutPretty(defaultLayoutOptions(), d);
    while (s.con() != St::Con::SLine) s.toRest();
    // The stream has been advanced just to its first SLine, so the bound has to hold however many
    // of the 200,000 lines remain.
    EXPECT_LT(qz::SmallBlocks::threadNetBytes() - before, 64 * 1024);
    // Lays the same document out again from its start, this time to the end, so pieces already
    // made and pieces made now must join without loss.
    EXPECT_EQ(utf8(renderString(layoutPretty(defaultLayoutOptions(), d))), big);
}

TEST(TextConversion, ViaShow) {
    EXPECT_EQ(shape(viaShow<Unit>(Int{-12})), "Text 3 \"-12\"");
    // The shown text has a line feed in it, and `viaShow` cuts there as the text conversion does.
    // The unsafe form below keeps one leaf, whose length of 5 counts the line feed.
    EXPECT_EQ(shape(viaShow<Unit>(TwoLines{})), "Cat(Text 2 \"p1\", Cat(FlatAlt(Line, Char ' '), Text 2 \"q2\"))");
    EXPECT_EQ(shape(unsafeViaShow<Unit>(TwoLines{})), "Text 5 \"p1\nq2\"");
    EXPECT_EQ(shape(unsafeViaShow<Unit>(Int{7})), "Char '7'");
    // A value that shows as nothing gives Empty, not a Text of length 0.
    EXPECT_EQ(shape(viaShow<Unit>(NoText{})), "Empty");
    // String literals: the IsString table converts as the text does.
    static_assert(qz::Data::String_::IsString<Dc> && qz::Data::String_::IsString<Doc<int>>);
    EXPECT_EQ(shape(qz::Data::String_::fromString<Dc>(U"a\nb")), "Cat(Char 'a', Cat(FlatAlt(Line, Char ' '), Char 'b'))");
    EXPECT_EQ(shape(qz::Data::String_::fromString<Doc<int>>(U"")), "Empty");
    EXPECT_EQ(shape(qz::Data::String_::fromString<Dc>(U"ab")), "Text 2 \"ab\"");
    // The class's default pretty is viaShow.
    EXPECT_EQ(shape(pretty<Unit>(TwoLines{})), shape(viaShow<Unit>(TwoLines{})));
}

} // namespace doc_test_cpp
