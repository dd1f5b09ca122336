// The document tree: conversion from streams, rendering as a value, comparison, annotation
// changes, folds, renderers, traversal and the parser type; deep and long trees in small stack.
#include "Shape.hpp"

#include "Folvane/Render/String.hpp"
#include "Folvane/Render/Text.hpp"
#include "Folvane/Render/Util/SimpleDocTree.hpp"
#include "Folvane/Render/Util/StackMachine.hpp"

#include "Data/Text/Internal/Builder.hpp"

#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <random>

namespace tree_test_cpp {
using namespace folvane_test;
using namespace qz::Folvane::Render::Util::SimpleDocTree;
using T = SimpleDocTree<Int>;
using Tok = SimpleDocTok<Int>;
using S = SimpleDocStream<Int>;

// Tests compare the whole message with ==, so a changed character in the thrown text fails them.
// The stack machine's test below expects this same sentence for an unclosed region.
const std::string notConsumed = "Conversion from SimpleDocStream to SimpleDocTree left unconsumed input! Please report this as a bug";
// The bytes C2 BB and C2 AB are the UTF-8 forms of » and «. Each hex escape ends at the first
// character that is not a hex digit, so a word starting with a to f directly after one would be
// swallowed into it.
const std::string uncaughtFail =
    "\xC2\xBBSFail\xC2\xAB must not appear in a rendered \xC2\xBBSimpleDocStream\xC2\xAB. This is a bug in the layout algorithm! Please report this as a bug";

StrictText tx(const char* s) { return StrictText(std::string_view(s)); }
// The argument d is the precedence of the surrounding context. At 11, the level of a function
// argument, a constructor with fields is put in parentheses; at the default 0 it stands bare.
template <class X>
std::string shown(const X& x, Int d = 0) {
    qz::String o;
    qz::showsPrec(d, x, o);
    return utf8(o);
}

// The number of pieces in a sequence picks its form: none gives STEmpty, one gives the piece
// itself, two or more give an STConcat. The same rule holds inside a region, so push 1, 'x', pop
// becomes STAnn 1 (STChar 'x') with no list around it.
TEST(TreeForm, Shapes) {
    struct Case {
        const char* name;
        S s;
        std::string tree;
    } cases[] = {
        {"empty", S::SEmpty(), "STEmpty"},
        {"one char", S::SChar('a', S::SEmpty()), "STChar 'a'"},
        {"two chars", S::SChar('a', S::SChar('b', S::SEmpty())), "STConcat [STChar 'a',STChar 'b']"},
        {"empty region", S::SAnnPush(1, S::SAnnPop(S::SEmpty())), "STAnn 1 STEmpty"},
        {"one piece", S::SAnnPush(1, S::SChar('x', S::SAnnPop(S::SEmpty()))), "STAnn 1 (STChar 'x')"},
        {"three pieces", S::SAnnPush(1, S::SChar('x', S::SText(9, tx("yz"), S::SLine(-2, S::SAnnPop(S::SEmpty()))))),
         "STAnn 1 (STConcat [STChar 'x',STText 9 \"yz\",STLine (-2)])"},
        {"nested", S::SAnnPush(1, S::SAnnPush(2, S::SChar('a', S::SAnnPop(S::SChar('b', S::SAnnPop(S::SEmpty())))))),
         "STAnn 1 (STConcat [STAnn 2 (STChar 'a'),STChar 'b'])"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(treeForm(c.s)), c.tree);
    }
}

// A pop without a push and a push without a pop end in the same message. Reading order matters in
// the last row: conversion stops at the stray pop, so the SFail behind it does not change the
// error.
TEST(TreeForm, Panics) {
    struct Case {
        const char* name;
        S s;
        std::string error;
    } cases[] = {
        {"stray pop", S::SChar('a', S::SAnnPop(S::SEmpty())), notConsumed},
        {"stray pop first", S::SAnnPop(S::SEmpty()), notConsumed},
        {"unclosed", S::SAnnPush(1, S::SChar('a', S::SEmpty())), notConsumed},
        {"unclosed inner", S::SAnnPush(1, S::SAnnPush(2, S::SAnnPop(S::SEmpty()))), notConsumed},
        {"fail first", S::SFail(), uncaughtFail},
        {"fail inside", S::SAnnPush(1, S::SChar('a', S::SFail())), uncaughtFail},
        {"fail after stray pop is never read", S::SAnnPop(S::SFail()), notConsumed},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf([&] { (void)treeForm(c.s); }), c.error);
    }
}

// Two separate rules add parentheses here. The context does so at 11, but not for constructors
// without fields such as STEmpty; a negative number as a field gets its own pair even at 0, as in
// STLine (-1).
TEST(Tree, ShowTable) {
    struct Case {
        T t;
        Int d;
        std::string out;
    } cases[] = {
        {T::STEmpty(), 11, "STEmpty"},
        {T::STChar('a'), 11, "(STChar 'a')"},
        {T::STChar('\''), 0, "STChar '\\''"},
        {T::STLine(-1), 0, "STLine (-1)"},
        {T::STText(3, tx("abc")), 0, "STText 3 \"abc\""},
        {T::STConcat({}), 0, "STConcat []"},
        {T::STAnn(-4, T::STChar('c')), 11, "(STAnn (-4) (STChar 'c'))"},
        {T::STConcat({T::STEmpty(), T::STAnn(1, T::STEmpty())}), 0, "STConcat [STEmpty,STAnn 1 STEmpty]"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(shown(c.t, c.d), c.out);
    }
    // List elements are shown at the outer level, so STLine 2 has no parentheses inside the
    // brackets.
    std::vector<T> ts{T::STEmpty(), T::STLine(2)};
    qz::String o;
    qz::showList(ts, o);
    EXPECT_EQ(utf8(o), "[STEmpty,STLine 2]");
    EXPECT_EQ(shown(Tok::TokEmpty(), 11), "TokEmpty");
    EXPECT_EQ(shown(Tok::TokAnnPop(), 11), "TokAnnPop");
    EXPECT_EQ(shown(Tok::TokText(2, tx("hi")), 11), "(TokText 2 \"hi\")");
    EXPECT_EQ(shown(Tok::TokAnnPush(-1)), "TokAnnPush (-1)");
    EXPECT_EQ(shown(Tok::TokLine(3)), "TokLine 3");
}

// The constructor decides first, then the fields from left to right. STText 2 "zz" comes before
// STText 3 "aa" because 2 < 3 settles it before the texts are looked at, and a list that is a
// prefix of another is the smaller one.
TEST(Tree, EqualityAndOrder) {
    struct Case {
        T x, y;
        qz::Ordering o;
    } cases[] = {
        {T::STText(2, tx("zz")), T::STText(3, tx("aa")), qz::LT},
        {T::STText(2, tx("ab")), T::STText(2, tx("b")), qz::LT},
        {T::STConcat({}), T::STConcat({T::STEmpty()}), qz::LT},
        {T::STConcat({T::STEmpty()}), T::STEmpty(), qz::GT},
        {T::STAnn(1, T::STChar('z')), T::STAnn(2, T::STChar('a')), qz::LT},
        {T::STEmpty(), T::STConcat({}), qz::LT},
        {T::STLine(1), T::STLine(1), qz::EQ},
        {T::STConcat({T::STAnn(1, T::STChar('a'))}), T::STConcat({T::STAnn(1, T::STChar('a'))}), qz::EQ},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(shown(c.x) + " vs " + shown(c.y));
        EXPECT_EQ(compare(c.x, c.y), c.o);
        // Equality and ordering have to agree: == is true exactly where compare gives EQ.
        EXPECT_EQ(c.x == c.y, c.o == qz::EQ);
    }
    // The stated length is a field of its own and not derived from the text, so equal texts with
    // different lengths are different trees.
    EXPECT_FALSE(T::STText(1, tx("a")) == T::STText(2, tx("a")));
    // The numbers 100 and 0 play no part, since the constructors already differ.
    EXPECT_EQ(compare(Tok::TokText(100, tx("z")), Tok::TokLine(0)), qz::LT);
    EXPECT_EQ(compare(Tok::TokEmpty(), Tok::TokAnnPop()), qz::LT);
    EXPECT_TRUE(Tok::TokAnnPush(3) == Tok::TokAnnPush(3));
}

TEST(Tree, AlterAnnotationsReusesLeaves) {
    T leaf = T::STChar('c');
    T t = T::STConcat({T::STAnn(1, leaf), T::STEmpty(), T::STAnn(2, T::STAnn(3, T::STLine(1)))});
    std::vector<Int> seen;
    // The function returns a list of new annotations for each old one, and they nest with the
    // first outermost: 1 becomes {10, 11} and so STAnn 10 (STAnn 11 ...). It is called once per
    // region, outer before inner, which seen records.
    auto two = alterAnnotationsST<Int>([&](Int a) { seen.push_back(a); return std::vector<Int>{a * 10, a * 10 + 1}; }, t);
    EXPECT_EQ(seen, (std::vector<Int>{1, 2, 3}));
    EXPECT_EQ(shown(two), "STConcat [STAnn 10 (STAnn 11 (STChar 'c')),STEmpty,STAnn 20 (STAnn 21 (STAnn 30 (STAnn 31 (STLine 1))))]");
    // Two subtree() steps are needed because region 1 has become two nested regions. What lies
    // below must be the node that went in, where an equal copy would not do.
    EXPECT_TRUE(two.children()[0].subtree().subtree().same(leaf));
    // Leaves hold no annotation, so they can be shared even between trees of different annotation
    // types, here Int and std::string.
    auto none = unAnnotateST<std::string>(t);
    EXPECT_TRUE(none.children()[0].same(leaf));
    // Removing a region puts its contents in its place and leaves the list around it alone: three
    // children stay three, and an emptied region stays behind as STEmpty.
    EXPECT_EQ(none.children().size(), 3u);
    EXPECT_EQ(shown(unAnnotateST<Int>(T::STConcat({T::STAnn(1, T::STEmpty()), T::STChar('c')}))), "STConcat [STEmpty,STChar 'c']");
    // The annotation type may change on the way: the number a becomes a string of a times x, so 3
    // gives "xxx".
    auto re = reAnnotateST([](Int a) { return qz::String(std::size_t(a), U'x'); }, t);
    EXPECT_EQ(shown(re), "STConcat [STAnn \"x\" (STChar 'c'),STEmpty,STAnn \"xx\" (STAnn \"xxx\" (STLine 1))]");
    EXPECT_EQ(shown(qz::replace(Int(7), t)), "STConcat [STAnn 7 (STChar 'c'),STEmpty,STAnn 7 (STAnn 7 (STLine 1))]");
    EXPECT_EQ(shown(qz::fmap([](Int a) { return a + 1; }, t)), "STConcat [STAnn 2 (STChar 'c'),STEmpty,STAnn 3 (STAnn 4 (STLine 1))]");
}

TEST(Tree, GenericDescription) {
    using G = qz::GenericInstance<T>;
    // One value for each constructor, in the order the generic description numbers them. The loop
    // compares the index with the position, so a new constructor must be added here at its own
    // place.
    std::vector<T> ts{T::STEmpty(), T::STChar('q'), T::STText(5, tx("hi")), T::STLine(-2), T::STAnn(4, T::STChar('a')),
                      T::STConcat({T::STEmpty(), T::STLine(1)})};
    for (std::size_t i = 0; i < ts.size(); ++i) {
        SCOPED_TRACE(i);
        auto rep = G::from(ts[i]);
        EXPECT_EQ(rep.index(), i);
        EXPECT_TRUE(G::to(rep) == ts[i]);
        // Shown text begins with the constructor's name, so a prefix of that length is enough. The
        // temporary string behind the view lives until the end of the full expression, which
        // covers the comparison.
        EXPECT_EQ(G::constructors[i].name, std::string_view(shown(ts[i])).substr(0, G::constructors[i].name.size()));
    }
    // Index 2 is STText, whose length is marked strict; index 4 is STAnn, whose annotation is not.
    EXPECT_TRUE(G::constructors[2].fields[0].strict);
    EXPECT_FALSE(G::constructors[4].fields[0].strict);
}

// A monoid that records its mconcat calls.
struct Trace {
    std::string s;
};
} // namespace tree_test_cpp

// A specialization must be declared in a namespace that encloses the template, so the test
// namespace is closed before it and opened again after.
template <>
struct qz::MonoidInstance<tree_test_cpp::Trace> {
    using W = tree_test_cpp::Trace;
    // The "e" stays visible when combined: mappend of "e" and "1" is "(e+1)", not "1". This breaks
    // the neutral element law, but lets the result spell out every call that a fold made and how
    // it grouped them.
    static W mempty() { return {"e"}; }
    static W mappend(const W& a, const W& b) { return {"(" + a.s + "+" + b.s + ")"}; }
    // Square brackets and semicolons tell a whole list handed over at once from a chain of mappend
    // calls, which would show round brackets and plus signs.
    static W mconcat(const std::vector<W>& ws) {
        std::string s = "[";
        for (auto& w : ws) s += w.s + ";";
        return {s + "]"};
    }
};

namespace tree_test_cpp {

TEST(Tree, Folds) {
    T t = T::STConcat({T::STAnn(1, T::STAnn(2, T::STEmpty())), T::STAnn(3, T::STChar('x')), T::STAnn(3, T::STText(1, tx("y")))});
    EXPECT_EQ(qz::toList(t), (std::vector<Int>{1, 2, 3, 3}));
    EXPECT_EQ(qz::length(t), 4);
    EXPECT_EQ(qz::sum(t), 9);
    EXPECT_EQ(qz::product(t), 18);
    EXPECT_FALSE(qz::null(t));
    EXPECT_TRUE(qz::elem(Int(2), t));
    EXPECT_EQ(qz::foldr([](Int a, std::string z) { return std::to_string(a) + z; }, std::string("."), t), "1233.");
    EXPECT_EQ(qz::foldl([](std::string z, Int a) { return z + std::to_string(a); }, std::string("."), t), ".1233");
    auto img = [](Int a) { return Trace{std::to_string(a)}; };
    // The grouping follows the tree: a region gives its image combined with its contents, a leaf
    // gives "e", and a list goes to mconcat in one call. The first child, 1 around 2 around
    // nothing, thus reads (1+(2+e)).
    EXPECT_EQ(qz::foldMap<Trace>(img, t).s, "[(1+(2+e));(3+e);(3+e);]");
    // This variant ignores the tree's shape and accumulates from the left, starting at mempty,
    // with one mappend per annotation.
    EXPECT_EQ(qz::foldMap_<Trace>(img, t).s, "((((e+1)+2)+3)+3)");
    // The first of equal extremes: told apart by a second component the order ignores.
    using P = std::pair<Int, Int>;
    // Only <= and >= are defined, so maximum and minimum may need no other comparison from an
    // annotation type. With keys 5, 1, 5, 1 and tags 0 to 3, the tags 0 and 1 show that the
    // earlier of two equals is kept.
    struct ByFirst {
        Int k, tag;
        bool operator<=(const ByFirst& o) const { return k <= o.k; }
        bool operator>=(const ByFirst& o) const { return k >= o.k; }
    };
    SimpleDocTree<ByFirst> bt = SimpleDocTree<ByFirst>::STConcat({SimpleDocTree<ByFirst>::STAnn({5, 0}, SimpleDocTree<ByFirst>::STEmpty()),
                                                                   SimpleDocTree<ByFirst>::STAnn({1, 1}, SimpleDocTree<ByFirst>::STEmpty()),
                                                                   SimpleDocTree<ByFirst>::STAnn({5, 2}, SimpleDocTree<ByFirst>::STEmpty()),
                                                                   SimpleDocTree<ByFirst>::STAnn({1, 3}, SimpleDocTree<ByFirst>::STEmpty())});
    EXPECT_EQ(qz::maximum(bt).tag, 0);
    EXPECT_EQ(qz::minimum(bt).tag, 1);
    (void)P{};

    // Folds see annotations and not text, so a tree with characters and lines but no region counts
    // as empty. Sum and product then give 0 and 1, while the folds that have no starting value
    // panic under their own names.
    T bare = T::STConcat({T::STText(1, tx("a")), T::STLine(0)});
    EXPECT_TRUE(qz::null(bare));
    EXPECT_TRUE(qz::null(T::STConcat({})));
    EXPECT_EQ(qz::sum(bare), 0);
    EXPECT_EQ(qz::product(bare), 1);
    EXPECT_EQ(errorOf([&] { (void)qz::maximum(bare); }), "maximum: empty structure");
    EXPECT_EQ(errorOf([&] { (void)qz::minimum(bare); }), "minimum: empty structure");
    EXPECT_EQ(errorOf([&] { (void)qz::foldr1([](Int a, Int b) { return a + b; }, bare); }), "foldr1: empty structure");
    EXPECT_EQ(errorOf([&] { (void)qz::foldl1([](Int a, Int b) { return a + b; }, bare); }), "foldl1: empty structure");
}

TEST(Tree, Renderers) {
    // A lone surrogate such as 0xD800 cannot be held in text and comes out as U+FFFD, the bytes EF
    // BF BD. The stated length 9 does not affect the output "ab", and an indentation of -3 gives a
    // newline with no spaces.
    T t = T::STConcat({T::STChar(0xD800), T::STAnn(1, T::STConcat({T::STText(9, tx("ab")), T::STLine(2), T::STLine(0)})), T::STLine(-3)});
    std::vector<std::string> calls;
    auto text = [&](const StrictText& s) {
        calls.push_back(std::string(s.view()));
        return std::string(s.view());
    };
    // The region's function receives its contents already rendered, so "ann1" is recorded after
    // the calls for "ab" and both lines inside it.
    std::string out = renderSimplyDecorated(text, [&](Int a, std::string inner) { calls.push_back("ann" + std::to_string(a)); return "<" + inner + ">"; }, t);
    EXPECT_EQ(out, "\xEF\xBF\xBD<ab\n  \n>\n");
    // The newline is given once; the indentation every time, empty ones included.
    EXPECT_EQ(calls, (std::vector<std::string>{"\xEF\xBF\xBD", "ab", "\n", "  ", "", "ann1", ""}));

    calls.clear();
    auto act = renderSimplyDecoratedA<qz::IOm>(
        [&](const StrictText& s) {
            std::string v(s.view());
            calls.push_back("make " + v);
            return qz::IO<std::string>([&calls, v] { calls.push_back("run " + v); return v; });
        },
        [&](Int a, qz::IO<std::string> inner) {
            // Recording "open" before running inner is what puts it ahead of "run ab" in the
            // expected order. Calling inner() first would reverse the two.
            return qz::IO<std::string>([&calls, a, inner] {
                calls.push_back("open " + std::to_string(a));
                return "[" + inner() + "]";
            });
        },
        t);
    // Text actions may be made before anything runs, so the entries up to here are set aside and
    // only those from the run are compared. Unlike in the pure renderer, a line's newline and
    // indentation arrive as one text, "\n  ".
    const std::size_t made = calls.size();
    EXPECT_EQ(act(), "\xEF\xBF\xBD[ab\n  \n]\n");
    std::vector<std::string> ran(calls.begin() + static_cast<std::ptrdiff_t>(made), calls.end());
    EXPECT_EQ(ran, (std::vector<std::string>{"run \xEF\xBF\xBD", "open 1", "run ab", "run \n  ", "run \n", "run \n"}));
    EXPECT_EQ(renderSimplyDecorated(text, [](Int, std::string s) { return s; }, T::STConcat({})), "");
    // An empty list must still produce a value in the applicative: a present empty string, not
    // nullopt.
    auto maybe = renderSimplyDecoratedA([](const StrictText& s) { return std::optional<std::string>(std::string(s.view())); },
                                        [](Int, std::optional<std::string> s) { return s; }, T::STConcat({}));
    EXPECT_EQ(maybe, std::optional<std::string>(""));
}

TEST(Tree, TraverseVisitsInPreOrder) {
    T t = T::STConcat({T::STAnn(1, T::STAnn(2, T::STChar('x'))), T::STAnn(3, T::STLine(1))});
    std::vector<Int> seen;
    // Building the action does not visit anything by itself; seen is filled by the inner IO
    // actions once act() runs, outer regions before inner ones and left before right.
    auto act = qz::traverse(
        [&](Int a) {
            return qz::IO<Int>([&seen, a] { seen.push_back(a); return a * 2; });
        },
        t);
    T leaf = t.children()[1].subtree();
    auto r = act();
    EXPECT_EQ(seen, (std::vector<Int>{1, 2, 3}));
    EXPECT_EQ(shown(r), "STConcat [STAnn 2 (STAnn 4 (STChar 'x')),STAnn 6 (STLine 1)]");
    // A subtree without annotations has nothing to replace, so the result holds the same leaf as
    // the input.
    EXPECT_TRUE(r.children()[1].subtree().same(leaf));
    // One missing result is enough to lose the whole tree: 2 gives nullopt, although 1 and 3
    // succeed.
    auto none = qz::traverse([](Int a) { return a == 2 ? std::optional<Int>() : std::optional<Int>(a); }, t);
    EXPECT_FALSE(none.has_value());
    auto some = qz::traverse([](Int a) { return std::optional<Int>(-a); }, t);
    EXPECT_EQ(shown(*some), "STConcat [STAnn (-1) (STAnn (-2) (STChar 'x')),STAnn (-3) (STLine 1)]");
}

TEST(UniqueParser, Combinators) {
    using P = UniqueParser<std::string, char>;
    using M = UniqueParserM<std::string>;
    P item{[](std::string s) -> std::optional<std::pair<char, std::string>> {
        if (s.empty()) return std::nullopt;
        return std::pair<char, std::string>(s[0], s.substr(1));
    }};
    // On a mismatch the parser returns nullopt and the character read is not lost, because the
    // caller still has its own copy of the input. Both many and alt below depend on this.
    P letterA{[item](std::string s) -> std::optional<std::pair<char, std::string>> {
        auto r = item.runParser(s);
        if (!r || r->first != 'a') return std::nullopt;
        return r;
    }};
    auto many = qz::many(letterA).runParser("aab");
    ASSERT_TRUE(many);
    EXPECT_EQ(many->first, (std::vector<char>{'a', 'a'}));
    EXPECT_EQ(many->second, "b");
    // No match at all is still a success for many, with an empty list and the input untouched. In
    // the same situation some fails.
    auto none = qz::many(letterA).runParser("bb");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->first.empty());
    EXPECT_EQ(none->second, "bb");
    EXPECT_FALSE(qz::some(letterA).runParser("bb"));
    EXPECT_FALSE((M::fail<char>(std::string("why")).runParser("a")));
    auto pure = M::pure('z').runParser("rest");
    EXPECT_EQ(pure->first, 'z');
    EXPECT_EQ(pure->second, "rest");
    // The second alternative starts from the original "xy", not from where letterA gave up.
    auto alt = qz::alt(letterA, item).runParser("xy");
    EXPECT_EQ(alt->first, 'x');
    EXPECT_EQ(alt->second, "y");
    auto pair = qz::liftA2([](char a, char b) { return std::string{a, b}; }, item, item).runParser("pqr");
    EXPECT_EQ(pair->first, "pq");
    EXPECT_EQ(pair->second, "r");
    // The character from the first step decides what the second one does: 's' is compared with the
    // next 's', which leaves "!".
    auto bound = qz::bind(item, [item](char c) { return qz::fmap([c](char d) { return c == d; }, item); }).runParser("ss!");
    EXPECT_TRUE(bound->first);
    EXPECT_EQ(bound->second, "!");
    EXPECT_FALSE(qz::then_(item, item).runParser("a"));
}

// A random stream with balanced annotations.
S randomStream(std::mt19937& g, int n) {
    std::vector<int> kinds;
    int open = 0;
    for (int i = 0; i < n; ++i) {
        int k = static_cast<int>(g() % 5);
        // With no region open a pop would be stray and make treeForm panic, so it is turned into a
        // push.
        if (k == 4 && open == 0) k = 3;
        if (k == 3) ++open;
        if (k == 4) --open;
        kinds.push_back(k);
    }
    for (; open > 0; --open) kinds.push_back(4);
    S s = S::SEmpty();
    // Each stream constructor takes the rest of the stream, so building starts at the last token.
    // Counting down with i-- > 0 also copes with an empty list, where an unsigned i >= 0 test
    // would not end.
    for (std::size_t i = kinds.size(); i-- > 0;) {
        switch (kinds[i]) {
        // The four characters take one, two, three and four bytes in UTF-8, so every encoded
        // length can turn up.
        case 0: s = S::SChar(U"a\u00e9\u4e2d\U0001F600"[g() % 4], std::move(s)); break;
        case 1: s = S::SText(2, tx(g() % 2 ? "xy" : "<&>"), std::move(s)); break;
        // The cast comes before the subtraction so that 0 becomes -1. In unsigned arithmetic it
        // would wrap to a huge indentation. The range is -1 to 3, with negative and zero cases
        // included.
        case 2: s = S::SLine(static_cast<Int>(g() % 5) - 1, std::move(s)); break;
        case 3: s = S::SAnnPush(static_cast<Int>(g() % 3), std::move(s)); break;
        default: s = S::SAnnPop(std::move(s)); break;
        }
    }
    return s;
}

TEST(Tree, RandomStreamsRenderAsTheirStrings) {
    // A fixed seed gives the same streams on each run, so a round number from a failure can be
    // replayed.
    std::mt19937 g(53);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        S s = randomStream(g, static_cast<int>(g() % 40));
        T t = treeForm(s);
        auto plain = renderSimplyDecorated([](const StrictText& x) { return std::string(x.view()); }, [](Int, std::string in) { return in; }, t);
        // The plain string renderer sets the expected text, and the tree, the stack machine and
        // both text renderers must match it.
        const std::string want = utf8(renderString(s));
        EXPECT_EQ(plain, want);
        auto same = [](const StrictText& x) { return std::string(x.view()); };
        auto none = [](Int) { return std::string(); };
        EXPECT_EQ(qz::Folvane::Render::Util::StackMachine::renderSimplyDecorated(same, none, none, s), want);
        EXPECT_EQ(std::string(qz::Folvane::Render::Text::renderStrict(s).view()), want);
        std::string lazy;
        auto lt = qz::Folvane::Render::Text::renderLazy(s);
        // The pointer walks into the chunks that lt owns, so lt has to outlive the loop.
        for (const auto* c = &lt; !c->isEmpty(); c = &c->rest()) lazy += c->chunk().view();
        EXPECT_EQ(lazy, want);
        EXPECT_EQ(qz::toList(t), qz::toList(s));
        EXPECT_EQ(compare(t, treeForm(s)), qz::EQ);
    }
}

TEST(Tree, UnbalancedRandomStreamsPanic) {
    std::mt19937 g(530);
    auto same = [](const StrictText& x) { return std::string(x.view()); };
    auto none = [](Int) { return std::string(); };
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        S s = randomStream(g, static_cast<int>(g() % 30));
        // One push more, at the front: never closed.
        S open = S::SAnnPush(9, s);
        // The pops inside s are used up by its own pushes, so the 9 in front is still open when
        // the stream ends.
        EXPECT_EQ(errorOf([&] { (void)treeForm(open); }), notConsumed);
        EXPECT_EQ(errorOf([&] { (void)qz::Folvane::Render::Util::StackMachine::renderSimplyDecorated(same, none, none, open); }), notConsumed);
        // The plain renderers drop annotations unchecked.
        EXPECT_EQ(utf8(renderString(open)), utf8(renderString(s)));
    }
}

TEST(Tree, MillionDeepAndLongInSmallStack) {
    // Building, comparing, showing and also destroying the values take place on the small stack,
    // since they are locals of this function. One call per level in any of these steps,
    // destructors included, could overflow it.
    onSmallStack([] {
        const int n = static_cast<int>(qz_test::deepSize(1000000, 20000));
        S deep = S::SEmpty();
        // Built from the end: first the n pops, then the character, then the n pushes in front.
        for (int i = 0; i < n; ++i) deep = S::SAnnPop(std::move(deep));
        deep = S::SChar('x', std::move(deep));
        for (int i = 0; i < n; ++i) deep = S::SAnnPush(i % 7, std::move(deep));
        T t = treeForm(deep);
        EXPECT_EQ(qz::length(t), n);
        EXPECT_EQ(compare(t, t), qz::EQ);
        // The tree is compared with a second conversion, so the two do not share a root as they do
        // in compare(t, t), and equality has to go down all levels.
        EXPECT_TRUE(t == treeForm(deep));
        T u = unAnnotateST<Int>(t);
        EXPECT_EQ(shown(u), "STChar 'x'");
        EXPECT_EQ(renderSimplyDecorated([](const StrictText& x) { return std::string(x.view()); }, [](Int, std::string in) { return in; }, t), "x");
        // Each level adds ten characters, "STAnn d (" and the closing bracket, and the leaf STChar
        // 'x' has ten itself. The i % 7 above keeps each annotation to one digit, without which
        // this count would be off.
        EXPECT_EQ(shown(t).size(), std::size_t(n) * 10 + 9 + 1);
        auto tr = qz::traverse([](Int a) { return std::optional<Int>(a); }, t);
        EXPECT_TRUE(tr.has_value());
        S longS = S::SEmpty();
        for (int i = 0; i < n; ++i) longS = S::SLine(1, std::move(longS));
        T l = treeForm(longS);
        // The long case tests width instead of depth: n lines become n direct children of a single
        // STConcat, not a nest of pairs.
        EXPECT_EQ(l.children().size(), std::size_t(n));
    });
}

} // namespace tree_test_cpp
