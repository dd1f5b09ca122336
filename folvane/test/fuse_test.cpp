/*
 * Checks fusion, which joins neighbouring characters and texts of a document into single Text
 * nodes and adds up or drops nested indentation. Short builders make trees directly from node
 * constructors, and shape turns a result into a string that can be compared. A plain recursive
 * version of the rules in the namespace reference acts as the yardstick for hand-written chains
 * and for random documents. The library leaves parts of its result pending, so a test that looks
 * at pending parts must do so before shape reads the children. The run tests check bytes and
 * recorded lengths separately, because the two differ for characters wider than one byte.
 */
#include "Shape.hpp"

#include "Data/Text.hpp"
#include "Data/Text/Show.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace fuse_test_cpp {
using namespace folvane_test;

Dc E() { return emptyDoc<Unit>(); }
Dc L() { return hardline<Unit>(); }
Dc C(Dc a, Dc b) { return D<Unit>::Cat(a, b); }
Dc N(Int i, Dc d) { return D<Unit>::Nest(i, d); }
// The recorded length is the byte count, so a text holding a two-byte character records one more
// than its number of characters. Fusion adds recorded lengths and does not recount them.
Dc T(const char* s) { return D<Unit>::Text(static_cast<Int>(std::string_view(s).size()), StrictText(std::string_view(s))); }

std::string fused(const Dc& d, FusionDepth depth = FusionDepth::Shallow) { return shape(fuse(depth, d)); }

TEST(Fuse, UnchangedNodes) {
    // The function returns an unfused Cat, so its result shows whether fusion reached inside the
    // Column.
    Dc col = column<Unit>([](Int) { return C(ch('a'), ch('b')); });
    for (FusionDepth depth : {FusionDepth::Shallow, FusionDepth::Deep})
        for (Dc d : {D<Unit>::Fail(), E(), ch('a'), T("ab"), L()}) EXPECT_TRUE(fuse(depth, d).same(d));
    EXPECT_TRUE(fuse(FusionDepth::Shallow, col).same(col));
    Dc nst = nesting<Unit>([](Int) { return ch('a'); });
    EXPECT_TRUE(fuse(FusionDepth::Shallow, nst).same(nst));
    // Deep wraps the function in a new Column node; col itself still returns the unfused Cat, as
    // the last check shows.
    Dc deep = fuse(FusionDepth::Deep, col);
    EXPECT_FALSE(deep.same(col));
    EXPECT_EQ(shape(deep.node().as<Dc::Node::Column>().f(0)), "Text 2 \"ab\"");
    EXPECT_EQ(shape(col.node().as<Dc::Node::Column>().f(0)), "Cat(Char 'a', Char 'b')");
}

// Each row is fused once, and pieces join only where a rule sees them side by side. C(ch('a'),
// C(E(), ch('b'))) stays a Cat: its right operand begins with Empty, not with a piece, so both
// sides are fused apart and the Empty goes too late for a merge. For the same reason a Nest around
// a character keeps it from joining its neighbour in that pass.
TEST(Fuse, Table) {
    struct Case {
        Dc in;
        std::string out;
    } cases[] = {
        {C(ch('a'), ch('b')), "Text 2 \"ab\""},
        {C(D<Unit>::Text(0, StrictText()), ch('a')), "Text 1 \"a\""},
        {C(E(), E()), "Empty"},
        {C(ch('a'), C(T("bc"), C(ch('d'), E()))), "Text 4 \"abcd\""},
        {C(C(C(ch('a'), T("bc")), ch('d')), E()), "Text 4 \"abcd\""},
        {C(C(ch('a'), T("bc")), C(ch('d'), T("ef"))), "Text 6 \"abcdef\""},
        {C(C(ch('1'), C(ch('2'), ch('3'))), ch('4')), "Cat(Text 3 \"123\", Char '4')"},
        {C(ch('a'), C(E(), ch('b'))), "Cat(Char 'a', Char 'b')"},
        {C(N(2, ch('a')), ch('b')), "Cat(Char 'a', Char 'b')"},
        {C(C(E(), E()), ch('a')), "Cat(Empty, Char 'a')"},
        {C(ch('a'), N(0, ch('c'))), "Cat(Char 'a', Char 'c')"},
        {C(C(ch('a'), ch('b')), N(0, ch('c'))), "Text 3 \"abc\""},
        {C(T("tt"), C(ch('c'), L())), "Cat(Text 3 \"ttc\", Line)"},
        {C(C(ch('a'), ch('b')), L()), "Cat(Text 2 \"ab\", Line)"},
        {N(2, N(3, L())), "Nest 5 (Line)"},
        {N(2, N(-2, L())), "Line"},
        {N(0, L()), "Line"},
        {N(4, E()), "Empty"},
        {N(4, T("ab")), "Text 2 \"ab\""},
        {N(3, D<Unit>::Fail()), "Nest 3 (Fail)"},
        {N(0, D<Unit>::Fail()), "Fail"},
        {annotate(Unit{}, C(ch('a'), ch('b'))), "Annotated () (Text 2 \"ab\")"},
        {C(annotate(Unit{}, ch('a')), ch('b')), "Cat(Annotated () (Char 'a'), Char 'b')"},
        {C(ch('x'), D<Unit>::FlatAlt(C(ch('a'), ch('b')), ch('c'))), "Cat(Char 'x', FlatAlt(Text 2 \"ab\", Char 'c'))"},
        {C(D<Unit>::Union(C(ch('a'), ch('b')), ch('c')), ch('y')), "Cat(Union(Text 2 \"ab\", Char 'c'), Char 'y')"},
        {C(ch(0xD800), ch('a')), "Text 2 \"\xEF\xBF\xBD" "a\""},
        {C(D<Unit>::Text(5, StrictText(std::string_view("ab"))), ch('c')), "Text 6 \"abc\""},
        {C(D<Unit>::Text(0, StrictText()), C(ch('c'), D<Unit>::Text(0, StrictText()))), "Text 1 \"c\""},
        {C(C(ch('a'), L()), C(ch('b'), ch('c'))), "Cat(Cat(Char 'a', Line), Text 2 \"bc\")"},
        {C(L(), C(E(), C(ch('a'), C(ch('b'), E())))), "Cat(Line, Text 2 \"ab\")"},
        {C(C(C(L(), ch('a')), ch('b')), ch('c')), "Cat(Line, Text 3 \"abc\")"},
    };
    for (const auto& c : cases) EXPECT_EQ(fused(c.in), c.out) << c.out;
}

// The rules of fusion written out directly, every part computed at once: each operand is tested
// in the form the rule reaches it, so the m of the left-chain rule, a fused document, is fused
// again where the rule fuses the Cat holding it.
namespace reference {
// A Text of length 0 is a piece too, while Empty is not, so the two take different rules.
bool isPiece(const Dc& d) { return d.con() == Dc::Con::Char || d.con() == Dc::Con::Text; }
// Both arguments must satisfy isPiece, since the accessors read a node as Char or Text without
// testing it. A Char adds 1 to the length and a Text adds its recorded length: Text 5 "ab" with
// 'c' gives Text 6 "abc".
Dc merge(const Dc& a, const Dc& b) {
    namespace T = qz::Data::Text;
    auto ch = [](const Dc& d) { return d.node().as<Dc::Node::Char>().c; };
    auto tx = [](const Dc& d) -> const Dc::Node::Text& { return d.node().as<Dc::Node::Text>(); };
    bool ca = a.con() == Dc::Con::Char, cb = b.con() == Dc::Con::Char;
    if (ca && cb) return D<Unit>::Text(2, T::Internal::append(T::Show::singleton(ch(a)), T::Show::singleton(ch(b))));
    if (ca) return D<Unit>::Text(tx(b).len + 1, T::cons(ch(a), tx(b).text));
    if (cb) return D<Unit>::Text(tx(a).len + 1, T::snoc(tx(a).text, ch(b)));
    return D<Unit>::Text(tx(a).len + tx(b).len, T::Internal::append(tx(a).text, tx(b).text));
}
// Declared ahead because fuse and fuseCat call each other.
Dc fuse(const Dc& d);
// The order of the tests is part of the rules. Empty operands go first, then two pieces, then a
// piece before a Cat that starts with one, then a Cat that ends in a piece. What matches none of
// these has its two sides fused independently. Operands are tested as they stand, so C(E(), E())
// on the left is a Cat here and not an Empty.
Dc fuseCat(const Dc& x, const Dc& y) {
    if (x.con() == Dc::Con::Empty) return fuse(y);
    if (y.con() == Dc::Con::Empty) return fuse(x);
    if (isPiece(x) && isPiece(y)) return merge(x, y);
    // The merged piece goes back through fuse and can take up the next one: 'a' before C("bc",
    // C('d', E())) becomes "abc" before C('d', E()), then "abcd" before Empty, then Text 4 "abcd".
    if (isPiece(x) && y.con() == Dc::Con::Cat && isPiece(y.node().as<Dc::Node::Cat>().x.get()))
        return fuse(D<Unit>::Cat(merge(x, y.node().as<Dc::Node::Cat>().x.get()), y.node().as<Dc::Node::Cat>().y.get()));
    // The last piece of the left chain is moved to the right operand. For C(C('a', 'b'), N(0,
    // 'c')), m is Cat('b', 'c') because the Nest drops away, and fusing Cat('a', m) then gives
    // Text 3 "abc". Without the left chain, C('a', N(0, 'c')) stays a Cat.
    if (x.con() == Dc::Con::Cat && isPiece(x.node().as<Dc::Node::Cat>().y.get())) {
        const auto& c = x.node().as<Dc::Node::Cat>();
        Dc m = fuse(D<Unit>::Cat(c.y.get(), y));
        return fuse(D<Unit>::Cat(c.x.get(), m));
    }
    return D<Unit>::Cat(fuse(x), fuse(y));
}
// Leaves and the nodes computed by layout fall to the default and come back unchanged, so this
// matches depth Shallow and not Deep.
Dc fuse(const Dc& d) {
    switch (d.con()) {
    case Dc::Con::FlatAlt: return D<Unit>::FlatAlt(fuse(d.node().as<Dc::Node::FlatAlt>().x.get()), fuse(d.node().as<Dc::Node::FlatAlt>().y.get()));
    case Dc::Con::Union: return D<Unit>::Union(fuse(d.node().as<Dc::Node::Union>().x.get()), fuse(d.node().as<Dc::Node::Union>().y.get()));
    // Unit has a single value, so a fresh one loses nothing of the old annotation.
    case Dc::Con::Annotated: return D<Unit>::Annotated(Unit{}, fuse(d.node().as<Dc::Node::Annotated>().x.get()));
    case Dc::Con::Cat: return fuseCat(d.node().as<Dc::Node::Cat>().x.get(), d.node().as<Dc::Node::Cat>().y.get());
    case Dc::Con::Nest: {
        Int i = d.node().as<Dc::Node::Nest>().i;
        Dc x = d.node().as<Dc::Node::Nest>().x.get();
        // Directly nested indents are summed before anything is decided: 2 around 3 gives 5, and 2
        // around -2 gives 0, which removes the Nest.
        while (x.con() == Dc::Con::Nest) {
            i += x.node().as<Dc::Node::Nest>().i;
            Dc next = x.node().as<Dc::Node::Nest>().x.get();
            x = next;
        }
        // A piece or Empty has no line break to indent, so the Nest goes whatever i is. The piece
        // is returned without another fuse, which would not change it.
        if (isPiece(x) || x.con() == Dc::Con::Empty) return x;
        if (i == 0) return fuse(x);
        return D<Unit>::Nest(i, fuse(x));
    }
    default: return d;
    }
}
} // namespace reference

// The structure of a document without forcing anything: a field not yet computed shows as "?".
std::string peek(const Dc& d);
// The test must come before get(), because reading a pending field would compute it.
std::string peek(const DocField<Unit>& f) { return f.isEvaluated() ? peek(f.get()) : "?"; }
// Only Cat and Nest are walked with pending fields left alone. Other nodes go to shape, which
// reads their children, so use this on documents made of Cat, Nest and leaves.
std::string peek(const Dc& d) {
    switch (d.con()) {
    case Dc::Con::Cat: {
        const auto& n = d.node().as<Dc::Node::Cat>();
        return "Cat(" + peek(n.x) + ", " + peek(n.y) + ")";
    }
    case Dc::Con::Nest: {
        const auto& n = d.node().as<Dc::Node::Nest>();
        return "Nest " + std::to_string(n.i) + " (" + peek(n.x) + ")";
    }
    default: return shape(d);
    }
}

// Documents joined as hcat joins them.
Dc chain(std::vector<Dc> items) {
    // Needs at least one item. The loop runs from the last but one down to the first, so three
    // items a, b, c become C(a, C(b, c)), and a single item is returned as it is.
    Dc d = items.back();
    for (std::size_t k = items.size() - 1; k-- > 0;) d = C(items[k], d);
    return d;
}

TEST(Fuse, ChainsOfDocumentsEndingInPieces) {
    // Each document's fused form begins with what the next one's does when it ends in pieces:
    // what is merged, what is left to be fused on demand (before anything is asked for) and
    // the full result.
    struct Case {
        // A "?" in lazy marks a child still to be fused. In the third row neither side of the top
        // Cat ends or begins with a piece that a rule can reach, so both children are pending:
        // Cat(?, ?).
        Dc in;
        std::string lazy, full;
    } cases[] = {
        {chain({C(ch('a'), T("bc")), C(ch('d'), T("ef")), C(ch('g'), T("hi"))}),
         "Text 9 \"abcdefghi\"",
         "Text 9 \"abcdefghi\""},
        {chain({C(C(E(), ch('a')), ch('b')), C(C(E(), ch('c')), ch('d')), C(C(E(), ch('e')), ch('f'))}),
         "Text 6 \"abcdef\"",
         "Text 6 \"abcdef\""},
        {chain({C(C(C(ch('a'), ch('b')), ch('c')), C(C(ch('d'), ch('e')), ch('f'))), C(ch('g'), ch('h'))}),
         "Cat(?, ?)",
         "Cat(Text 6 \"abcdef\", Text 2 \"gh\")"},
        {chain({C(C(L(), ch('a')), ch('b')), C(C(L(), ch('c')), ch('d')), C(C(L(), ch('e')), ch('f'))}),
         "Cat(Line, Cat(Text 2 \"ab\", ?))",
         "Cat(Line, Cat(Text 2 \"ab\", Cat(Line, Cat(Text 2 \"cd\", Cat(Line, Text 2 \"ef\")))))"},
        {chain({C(C(C(L(), ch('a')), ch('b')), ch('c')), C(C(C(L(), ch('d')), ch('e')), ch('f')), C(C(C(L(), ch('g')), ch('h')), ch('i')), L()}),
         "Cat(Line, Cat(Text 3 \"abc\", ?))",
         "Cat(Line, Cat(Text 3 \"abc\", Cat(Line, Cat(Text 3 \"def\", Cat(Line, Cat(Text 3 \"ghi\", Line))))))"},
        {chain({C(C(N(1, ch('n')), ch('a')), ch('b')), C(C(C(N(2, ch('m')), ch('c')), ch('d')), ch('e')), C(C(C(N(0, ch('o')), ch('f')), ch('g')), ch('h'))}),
         "Cat(?, Text 10 \"abmcdeofgh\")",
         "Cat(Char 'n', Text 10 \"abmcdeofgh\")"},
        {C(C(ch('a'), ch('b')), N(0, C(C(ch('c'), ch('d')), N(0, N(0, C(C(ch('e'), ch('f')), L())))))),
         "Cat(Text 6 \"abcdef\", Line)",
         "Cat(Text 6 \"abcdef\", Line)"},
        {C(C(ch('a'), ch('b')), N(0, C(C(ch('c'), ch('d')), N(2, N(-2, C(C(ch('e'), ch('f')), L())))))),
         "Cat(Text 6 \"abcdef\", Line)",
         "Cat(Text 6 \"abcdef\", Line)"},
        {C(C(ch('a'), ch('b')), N(0, C(C(ch('c'), ch('d')), N(2, N(1, C(C(ch('e'), ch('f')), L())))))),
         "Cat(Text 4 \"abcd\", ?)",
         "Cat(Text 4 \"abcd\", Nest 3 (Cat(Text 2 \"ef\", Line)))"},
        {chain({C(ch('a'), ch('b')), C(C(L(), ch('c')), ch('d')), C(C(C(L(), ch('d')), ch('e')), ch('f')), C(C(ch('g'), ch('h')), L()), C(C(ch('i'), ch('j')), ch('k'))}),
         "Cat(Text 2 \"ab\", Cat(Line, Cat(Text 2 \"cd\", Cat(Line, Cat(Text 3 \"def\", ?)))))",
         "Cat(Text 2 \"ab\", Cat(Line, Cat(Text 2 \"cd\", Cat(Line, Cat(Text 3 \"def\", Cat(Cat(Text 2 \"gh\", Line), Text 3 \"ijk\"))))))"},
        {chain({C(C(C(L(), ch('a')), ch('b')), ch('c')), C(ch('d'), ch('e')), C(C(C(L(), ch('f')), ch('g')), ch('h')), E()}),
         "Cat(Line, Cat(Text 5 \"abcde\", ?))",
         "Cat(Line, Cat(Text 5 \"abcde\", Cat(Line, Text 3 \"fgh\")))"},
        {chain({C(C(ch('a'), ch('b')), ch('c')), C(C(C(C(L(), ch('x')), ch('y')), ch('z')), L()), C(C(E(), ch('p')), ch('q'))}),
         "Cat(Text 3 \"abc\", ?)",
         "Cat(Text 3 \"abc\", Cat(Cat(Line, Cat(Text 3 \"xyz\", Line)), Text 2 \"pq\"))"},
        {chain({C(C(ch('a'), ch('b')), ch('c')), C(C(C(C(N(3, ch('n')), ch('x')), ch('y')), ch('z')), ch('w')), C(C(E(), ch('p')), ch('q'))}),
         "Text 10 \"abcnxyzwpq\"",
         "Text 10 \"abcnxyzwpq\""},
        {chain({C(C(ch('a'), ch('b')), ch('c')), C(C(C(N(3, ch('n')), ch('x')), ch('y')), C(C(C(N(4, L()), ch('u')), ch('v')), ch('w'))), C(C(E(), ch('p')), ch('q'))}),
         "Cat(Text 3 \"abc\", ?)",
         "Cat(Text 3 \"abc\", Cat(Cat(Text 3 \"nxy\", Cat(Nest 4 (Line), Text 3 \"uvw\")), Text 2 \"pq\"))"},
        {chain({C(C(ch('a'), ch('b')), ch('c')), C(E(), C(C(ch('x'), ch('y')), C(E(), E()))), C(C(C(ch('p'), E()), ch('q')), L()), C(C(L(), ch('r')), ch('s'))}),
         "Cat(Text 5 \"abcxy\", ?)",
         "Cat(Text 5 \"abcxy\", Cat(Cat(Text 2 \"pq\", Line), Cat(Line, Text 2 \"rs\")))"},
        {chain({C(C(ch('a'), ch('b')), L()), C(C(ch('c'), ch('d')), ch('e')), C(C(ch('f'), ch('g')), ch('h'))}),
         "Cat(?, ?)",
         "Cat(Cat(Text 2 \"ab\", Line), Text 6 \"cdefgh\")"},
        {chain({C(C(ch('a'), ch('b')), ch('c')), C(C(C(L(), ch('d')), ch('e')), ch('f')), C(C(C(L(), ch('g')), ch('h')), ch('i'))}),
         "Cat(Text 3 \"abc\", ?)",
         "Cat(Text 3 \"abc\", Cat(Line, Cat(Text 3 \"def\", Cat(Line, Text 3 \"ghi\"))))"},
    };
    for (const auto& c : cases) {
        Dc f = fuse(FusionDepth::Shallow, c.in);
        // peek has to run before shape: shape computes every pending child of f, and no "?" would
        // be left. The last check holds the expected text itself against the reference rules.
        EXPECT_EQ(peek(f), c.lazy) << c.full;
        EXPECT_EQ(shape(f), c.full);
        EXPECT_EQ(c.full, shape(reference::fuse(c.in)));
    }
}

TEST(Fuse, RestAfterALeftChainIsFusedOnceMoreForEveryPiece) {
    // Each piece of a left-nested chain that joins the run fuses what follows it once more, and
    // fusing is not idempotent: `slow` needs about a fusion per level to come to its final form,
    // so a rest made of it shows how many fusions it has had.
    auto slow = [](int levels) {
        Dc x = C(T("a"), T("b"));
        // slow(1) needs four fusions. The first joins "a" and "b", the second drops the inner Nest
        // around "ab", the third joins "ab" and "c", and the fourth drops the outer Nest, leaving
        // Text 3 "abc".
        for (int i = 0; i < levels; ++i) x = N(1, C(N(1, x), T("c")));
        return x;
    };
    // With two pieces, fusing the inner 'p' with the rest fuses the rest once, and joining the
    // outer 'p' to that result fuses it again. Each further piece adds one more fusion, so a wrong
    // count shows up in the shape of slow(12).
    for (int pieces : {2, 3, 16, 17, 18, 24, 40}) {
        // From here to the end of the loop body this local hides the function chain.
        Dc chain = ch('p');
        for (int i = 1; i < pieces; ++i) chain = C(chain, ch('p'));
        // The rest follows the run directly, behind a line, or behind an indented line and a plain
        // one, so the repeated fusions must also reach past nodes that change little themselves.
        for (const Dc& rest : {slow(12), C(L(), slow(12)), C(N(2, L()), C(L(), slow(12)))}) {
            Dc d = C(chain, rest);
            EXPECT_EQ(fused(d), shape(reference::fuse(d))) << pieces << " pieces before " << shape(rest);
        }
    }
}

TEST(Fuse, ChildrenAreFusedOnDemand) {
    bool touched = false;
    // The deferred field records when the part after the line is first read. The text before it
    // has to be too wide for the page, so that layout turns this side of the Union down before it
    // gets that far.
    Dc poisoned = D<Unit>::Cat(T("0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890"),
                               D<Unit>::Cat(L(), DocField<Unit>::defer([&touched]() -> Dc {
                                   touched = true;
                                   return ch('z');
                               })));
    Dc f = fuse(FusionDepth::Shallow, D<Unit>::Union(poisoned, ch('q')));
    EXPECT_FALSE(touched);
    EXPECT_EQ(render(f), "q");
    EXPECT_FALSE(touched); // the predicate stopped before the rest of the rejected side
    // shape reads every child, which finally forces the deferred field. It must come after both
    // checks that touched is still false.
    EXPECT_EQ(shape(f).substr(0, 11), "Union(Cat(T");
    EXPECT_TRUE(touched);
}

TEST(Fuse, LongRunsBecomeOneText) {
    // Right-nested and left-nested runs of 100,000 pieces, each merged in one pass.
    const int n = 100000;
    Dc right = ch('z');
    Dc left = ch('a');
    for (int i = 0; i < n; ++i) {
        // Even steps add a one-byte character and odd steps a two-byte one, so the length in
        // characters and the length in bytes come apart.
        right = C(ch(i % 2 ? U'\u00E9' : U'a'), right);
        left = C(left, T("xy"));
    }
    Dc r = fuse(FusionDepth::Shallow, right);
    ASSERT_EQ(r.con(), Dc::Con::Text);
    // len counts characters, n + 1 = 100,001. text.length counts bytes: 50,000 pairs of 3 bytes
    // and the final 'z' make 150,001.
    EXPECT_EQ(r.node().as<Dc::Node::Text>().len, n + 1);
    EXPECT_EQ(r.node().as<Dc::Node::Text>().text.length, n / 2 * 3 + 1);
    Dc l = fuse(FusionDepth::Shallow, left);
    ASSERT_EQ(l.con(), Dc::Con::Text);
    // One 'a' and 100,000 times "xy" give 200,001.
    EXPECT_EQ(l.node().as<Dc::Node::Text>().len, 2 * n + 1);
    // Before a rest that is fused again each time a piece of the chain joins the run, the rest
    // is still reached without nesting a fusion per piece.
    Dc rest = C(L(), C(N(0, C(E(), ch('b'))), C(L(), ch('c'))));
    // The first fusion of the rest already removes the Nest of 0 and the Empty, leaving Cat(Line,
    // Cat('b', Cat(Line, 'c'))), and further ones change nothing. The expected ending is therefore
    // the same however many pieces come before it.
    Dc withRest = fuse(FusionDepth::Shallow, C(left, rest));
    std::string restShape = shape(withRest);
    EXPECT_TRUE(restShape.starts_with("Cat(Text 200001 \"axyxy"));
    EXPECT_TRUE(restShape.ends_with("xy\", Cat(Line, Cat(Char 'b', Cat(Line, Char 'c'))))")) << restShape.substr(restShape.size() - 60);
    // The four extra bytes are two line breaks, 'b' and 'c'.
    EXPECT_EQ(render(withRest).size(), static_cast<std::size_t>(2 * n + 1 + 4));
}

TEST(Fuse, ManyPiecesKeepTheirOrderInBothDirections) {
    // Runs long enough to span several blocks of gathered pieces: a left-nested chain (read
    // from its end backwards) meeting a right-nested one, each piece distinct.
    std::string expect;
    Dc left = E();
    for (int i = 0; i < 40; ++i) {
        // Multiples of 3 become a Text holding the number itself, the others a letter, so runs of
        // one and two digits mix with characters and a swapped or lost piece changes the bytes.
        left = C(left, i % 3 ? ch(static_cast<char32_t>('A' + i % 26)) : T(std::to_string(i).c_str()));
        expect += i % 3 ? std::string(1, static_cast<char>('A' + i % 26)) : std::to_string(i);
    }
    Dc right = E();
    std::string tail;
    // Counts down because a right-nested chain is built from its end. The expected text is put
    // together by prepending for the same reason.
    for (int i = 40; i-- > 0;) {
        right = C(i % 2 ? ch(static_cast<char32_t>('a' + i % 26)) : T(std::to_string(i).c_str()), right);
        tail = (i % 2 ? std::string(1, static_cast<char>('a' + i % 26)) : std::to_string(i)) + tail;
    }
    expect += tail;
    Dc f = fuse(FusionDepth::Shallow, C(left, right));
    ASSERT_EQ(f.con(), Dc::Con::Text);
    EXPECT_EQ(std::string(f.node().as<Dc::Node::Text>().text.view()), expect);
    // Every piece is ASCII, so the recorded length equals the number of bytes.
    EXPECT_EQ(f.node().as<Dc::Node::Text>().len, static_cast<Int>(expect.size()));
}

TEST(Fuse, RunBytesAtEveryWidth) {
    // Pieces of every UTF-8 width, a surrogate, and texts both shorter and longer than a word,
    // in runs from two pieces to several kilobytes.
    struct Piece {
        // bytes is what the piece must add to the run. For the lone surrogate that is the three
        // bytes of U+FFFD, which take its place in the text.
        Dc doc;
        std::string bytes;
    };
    const Piece kinds[] = {
        {ch('a'), "a"},
        {ch(U'\u00E9'), "\xC3\xA9"},
        {ch(U'\u20AC'), "\xE2\x82\xAC"},
        {ch(U'\U0001F600'), "\xF0\x9F\x98\x80"},
        {ch(0xDC00), "\xEF\xBF\xBD"},
        {T("xyz"), "xyz"},
        {T("0123456789abcdef!"), "0123456789abcdef!"},
    };
    for (int n : {2, 60, 61, 62, 200, 1000}) {
        std::string expect;
        Int len = 0;
        Dc right = E();
        for (int i = n; i-- > 0;) {
            const Piece& k = kinds[static_cast<std::size_t>(i) % std::size(kinds)];
            right = C(k.doc, right);
            expect = k.bytes + expect;
            // A character counts 1 however many bytes it takes; a Text counts its recorded length.
            len += k.doc.con() == Dc::Con::Char ? 1 : k.doc.node().as<Dc::Node::Text>().len;
        }
        // The same pieces again before the run, in a left-nested chain read backwards.
        Dc left = E();
        std::string front;
        for (int i = 0; i < n; ++i) {
            // 3 and the seven kinds share no factor, so a step of 3 still visits all of them, in
            // the order 0, 3, 6, 2, 5, 1, 4. Other kinds thus become neighbours than in the
            // right-nested run.
            const Piece& k = kinds[static_cast<std::size_t>(i * 3) % std::size(kinds)];
            left = C(left, k.doc);
            front += k.bytes;
            len += k.doc.con() == Dc::Con::Char ? 1 : k.doc.node().as<Dc::Node::Text>().len;
        }
        // The right-nested run is checked alone and then with the left-nested chain before it.
        for (const auto& [d, bytes] : {std::pair{right, expect}, std::pair{C(left, right), front + expect}}) {
            Dc f = fuse(FusionDepth::Shallow, d);
            ASSERT_EQ(f.con(), Dc::Con::Text) << n;
            EXPECT_EQ(std::string(f.node().as<Dc::Node::Text>().text.view()), bytes) << n;
        }
        // len has summed both loops by now, so it fits the joined document only and not right
        // alone.
        EXPECT_EQ(fuse(FusionDepth::Shallow, C(left, right)).node().as<Dc::Node::Text>().len, len) << n;
    }
}

TEST(Fuse, RunBytesAcrossTheFirstBufferAtEveryOffset) {
    // A run's bytes are gathered in a first buffer of 1 KB, then in one that doubles: a leading
    // text of every length up to the widest piece puts each kind of piece across the end of the
    // first buffer (and, in the long runs, across each doubling) at every offset.
    const Dc kinds[] = {ch('a'), ch(U'\u00E9'), ch(U'\u20AC'), ch(U'\U0001F600'), ch(0xD800), T("xyz"), T("0123456789abcdef!")};
    const std::string bytes[] = {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD", "xyz", "0123456789abcdef!"};
    // 1100 bytes reach just past the first buffer, and 70,000 make it double several times. The
    // shift goes up to 17, the byte length of the widest piece.
    for (std::size_t total : {std::size_t(1100), std::size_t(70000)})
        for (std::size_t shift = 0; shift <= 17; ++shift) {
            std::vector<std::size_t> order;
            std::string expect(shift, '-');
            for (std::size_t k = 0; expect.size() < total; ++k) {
                // A step of 5 over seven kinds visits each of them before any repeats: 0, 5, 3, 1,
                // 6, 4, 2.
                order.push_back(k * 5 % std::size(kinds));
                expect += bytes[order.back()];
            }
            Dc run = E();
            for (std::size_t k = order.size(); k-- > 0;) run = C(kinds[order[k]], run);
            // At shift 0 no leading text is added, so the run begins with a piece from kinds and
            // not with a Text of length 0.
            if (shift) run = C(D<Unit>::Text(static_cast<Int>(shift), StrictText(std::string(shift, '-'))), run);
            Dc f = fuse(FusionDepth::Shallow, run);
            ASSERT_EQ(f.con(), Dc::Con::Text) << shift;
            EXPECT_EQ(std::string(f.node().as<Dc::Node::Text>().text.view()), expect) << total << " " << shift;
            Int len = static_cast<Int>(shift);
            // Index 5 is "xyz" with length 3 and index 6 the text of length 17; the other kinds
            // are single characters. Changing the order of kinds means changing these numbers and
            // bytes too.
            for (std::size_t k : order) len += k == 5 ? 3 : k == 6 ? 17 : 1;
            EXPECT_EQ(f.node().as<Dc::Node::Text>().len, len) << total << " " << shift;
        }
}

TEST(Fuse, AgreesWithTheRulesOnRandomDocuments) {
    // The case the left-chain rule reaches with an Empty, a Line or a Fail on its left: the
    // merged m is itself fused again, so its Empty right operand goes.
    EXPECT_EQ(fused(C(C(E(), ch('q')), C(E(), E()))), "Char 'q'");
    // m is Cat('q', Empty), because C(E(), E()) is not yet an Empty when 'q' meets it. Fusing
    // Cat(Line, m) fuses m again, and that second pass drops the Empty.
    EXPECT_EQ(fused(C(C(L(), ch('q')), C(E(), E()))), "Cat(Line, Char 'q')");
    EXPECT_EQ(fused(C(C(D<Unit>::Fail(), ch('q')), C(E(), E()))), "Cat(Fail, Char 'q')");
    EXPECT_EQ(fused(C(C(C(L(), ch('p')), ch('q')), C(E(), E()))), "Cat(Line, Text 2 \"pq\")");
    // The first pass strips the Nest and leaves m as Cat('q', 'r'). The Empty on the left then
    // hands m back to fuse, which merges the two.
    EXPECT_EQ(fused(C(C(E(), ch('q')), N(0, ch('r')))), "Text 2 \"qr\"");

    // The fixed seed and the plain remainder in pick give the same numbers on every run. The two
    // operands of a Cat, however, are generated in an order that C++ leaves to the compiler, so a
    // round number may stand for another document elsewhere. The failure message prints the
    // document itself.
    std::mt19937 gen(20101);
    auto pick = [&gen](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
    std::function<Dc(int)> doc = [&](int depth) -> Dc {
        // At depth 0 only cases 0 to 5 can be drawn. They are all leaves, which ends the
        // recursion.
        int k = depth <= 0 ? pick(6) : pick(12);
        switch (k) {
        case 0: return E();
        case 1: return ch(static_cast<char32_t>('a' + pick(4)));
        case 2: return pick(4) ? T(pick(2) ? "xy" : "z\xC3\xA9") : D<Unit>::Text(0, StrictText());
        case 3: return L();
        case 4: return pick(3) ? E() : D<Unit>::Fail();
        case 5: return ch(pick(8) ? U'b' : char32_t(0xD800));
        // Three of the twelve cases build a Cat, the node most of the rules are about.
        case 6:
        case 7:
        case 8: return C(doc(depth - 1), doc(depth - 1));
        // Indents run from -1 to 2, so nested ones can cancel out to 0 as well as add up.
        case 9: return N(pick(4) - 1, doc(depth - 1));
        case 10: return annotate(Unit{}, doc(depth - 1));
        default: return pick(2) ? D<Unit>::FlatAlt(doc(depth - 1), doc(depth - 1)) : D<Unit>::Union(doc(depth - 1), doc(depth - 1));
        }
    };
#if defined(__SANITIZE_ADDRESS__)
    const int rounds = 4000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    // The check for __has_feature is nested because a preprocessor that lacks it could not parse
    // the call in the same condition.
    const int rounds = 4000;
#else
    const int rounds = 20000;
#endif
#else
    const int rounds = 20000;
#endif
    int differ = 0;
    for (int round = 0; round < rounds; ++round) {
        Dc d = doc(1 + pick(5));
        std::string want = shape(reference::fuse(d));
        std::string got = shape(fuse(FusionDepth::Shallow, d));
        // Both sides are compared fully computed. Every difference is counted, but only the first
        // five are printed, and ++differ runs only for a round that differs.
        if (got != want && ++differ <= 5) ADD_FAILURE() << "round " << round << ": " << shape(d) << "\n got  " << got << "\n want " << want;
    }
    EXPECT_EQ(differ, 0);
}

} // namespace fuse_test_cpp
