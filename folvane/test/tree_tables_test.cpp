// The tree's and the tree parser's class tables, reached with the tree module's header alone:
// folds in their fixed order, traversals over the project's effects, the parser's committed
// choice, and the edges of the conversion and of the two tree renderers.
#include "Folvane/Render/Util/SimpleDocTree.hpp"

#include "qz/IO.hpp"
#include "qz/Utf8.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tree_tables_test_cpp {
using namespace qz::Folvane::Render::Util::SimpleDocTree;
using qz::Int;
using T = SimpleDocTree<Int>;
using S = SimpleDocStream<Int>;
using PM = UniqueParserM<std::string>;
using qz_test::errorOf;

// These checks run at compile time, so a missing class instance stops the build instead of failing
// a test. The tags leave out one type argument: SimpleDocTreeF stands for the tree without its
// annotation type.
static_assert(qz::Functor<SimpleDocTreeF> && qz::Foldable<SimpleDocTreeF> && qz::Traversable<SimpleDocTreeF>);
static_assert(std::is_same_v<qz::TagOf<T>, SimpleDocTreeF>);
static_assert(qz::Show<T> && qz::Show<SimpleDocTok<Int>> && qz::Generic<T>);
static_assert(std::totally_ordered<T> && std::totally_ordered<SimpleDocTok<Int>>);
static_assert(qz::Monad<PM> && qz::Alternative<PM> && qz::MonadFail<PM>);
// The parser's tag keeps the input type and drops the result type, so a parser of char over
// std::string maps to PM. That is why pure, empty and fail below name PM explicitly.
static_assert(std::is_same_v<qz::TagOf<UniqueParser<std::string, char>>, PM>);

const std::string notConsumed = "Conversion from SimpleDocStream to SimpleDocTree left unconsumed input! Please report this as a bug";
// The quotation marks are spelled as UTF-8 bytes. A hex escape runs on while hex digits follow, so
// the S and the space after these escapes are what end them.
const std::string uncaughtFail =
    "\xC2\xBBSFail\xC2\xAB must not appear in a rendered \xC2\xBBSimpleDocStream\xC2\xAB. This is a bug in the layout algorithm! Please report this as a bug";

std::string utf8(const qz::String& s) { return qz::toUtf8(s); }
template <class X>
std::string shown(const X& x) {
    return utf8(qz::show(x));
}
StrictText tx(const char* s) { return StrictText(std::string_view(s)); }

// STAnn 1 over STAnn 2 over a character, then STAnn 3 over a line: elements 1, 2, 3.
T sample() { return T::STConcat({T::STAnn(1, T::STAnn(2, T::STChar('x'))), T::STAnn(3, T::STLine(1))}); }

// Subtraction is not associative, so each result shows how the fold nests. Over 1, 2, 3 foldr1
// gives 2 and foldl1 gives -4; starting from 0, foldr_ gives 2 and foldl_ gives -6.
TEST(TreeFoldableTable, OrderAndEmptyStructures) {
    const T t = sample();
    int calls = 0;
    auto minus = [&calls](Int a, Int b) {
        ++calls;
        return a - b;
    };
    EXPECT_EQ(qz::foldr1(minus, t), 1 - (2 - 3));
    EXPECT_EQ(qz::foldl1(minus, t), (1 - 2) - 3);
    EXPECT_EQ(qz::foldr_(minus, Int(0), t), 1 - (2 - (3 - 0)));
    EXPECT_EQ(qz::foldl_(minus, Int(0), t), ((0 - 1) - 2) - 3);
    // The four folds above have already counted their calls, so the counter starts again for the
    // single-element folds checked here.
    calls = 0;
    // One element is the result itself, without a call.
    EXPECT_EQ(qz::foldr1(minus, T::STAnn(5, T::STText(1, tx("q")))), 5);
    EXPECT_EQ(qz::foldl1(minus, T::STConcat({T::STEmpty(), T::STAnn(6, T::STEmpty())})), 6);
    EXPECT_EQ(calls, 0);
    // sum is a left fold from 0: 1 + 1e16 loses the 1 before -1e16 comes.
    SimpleDocTree<double> ds = SimpleDocTree<double>::STConcat(
        {SimpleDocTree<double>::STAnn(1.0, SimpleDocTree<double>::STEmpty()),
         SimpleDocTree<double>::STAnn(1e16, SimpleDocTree<double>::STAnn(-1e16, SimpleDocTree<double>::STEmpty()))});
    // The direction is visible in the result: a right fold would first cancel 1e16 against -1e16
    // and end at 1.0 instead of 0.0.
    EXPECT_EQ(qz::sum(ds), 0.0);
    EXPECT_EQ(qz::product(t), 6);
    // Length counts annotations, not nodes or characters, and equal annotations count separately.
    EXPECT_EQ(qz::length(T::STAnn(1, T::STAnn(1, T::STAnn(1, T::STEmpty())))), 3);
    SimpleDocTree<std::string> strs = SimpleDocTree<std::string>::STConcat(
        {SimpleDocTree<std::string>::STAnn("ab", SimpleDocTree<std::string>::STAnn("c", SimpleDocTree<std::string>::STEmpty())),
         SimpleDocTree<std::string>::STAnn("d", SimpleDocTree<std::string>::STEmpty())});
    // String concatenation keeps the order: an annotation comes before those nested in it, and a
    // subtree is finished before its next sibling, hence ab, c, d.
    EXPECT_EQ(qz::fold(strs), "abcd");
    // <$ on a tree without annotations gives an equal tree.
    const T bare = T::STConcat({T::STText(2, tx("ab")), T::STConcat({}), T::STLine(-1)});
    // The empty STConcat and the negative line must survive as they are, since a mapping that
    // tidied the tree would make it unequal to bare.
    EXPECT_TRUE(qz::replace(Int(7), bare) == bare);
    EXPECT_TRUE(qz::fmap([](Int a) { return a; }, bare) == bare);
    EXPECT_EQ(qz::toList(bare), std::vector<Int>{});
    // Both folds raise an error on a tree without annotations, and the message begins with the
    // name of the fold that was called.
    for (auto* name : {"foldr1", "foldl1"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(errorOf([&] {
                      if (std::string(name) == "foldr1") (void)qz::foldr1(minus, bare);
                      else (void)qz::foldl1(minus, bare);
                  }),
                  std::string(name) + ": empty structure");
    }
}

// Equality that records which side the element searched for stood on.
struct Probe {
    Int v;
    bool needle;
};
// The log is shared by the whole file and operator== only appends to it, so a test has to clear it
// before searching.
std::vector<std::string> probes;
// Only v decides equality. The entry records the role of the left operand and the value of the
// right one, so "needle==1" means the searched value stood on the left and was compared with
// element 1.
bool operator==(const Probe& a, const Probe& b) {
    probes.push_back(std::string(a.needle ? "needle" : "elem") + "==" + std::to_string(b.v));
    return a.v == b.v;
}

// The tree holds 1, 2, 3 in visiting order and the search is for 2. A search that went on after
// the match would also log "needle==3", and one with swapped operands would log entries starting
// with "elem".
TEST(TreeFoldableTable, ElemTestsLeftToRightAndStops) {
    using PT = SimpleDocTree<Probe>;
    PT t = PT::STConcat({PT::STAnn({1, false}, PT::STEmpty()), PT::STAnn({2, false}, PT::STAnn({3, false}, PT::STEmpty()))});
    probes.clear();
    EXPECT_TRUE(qz::elem(Probe{2, true}, t));
    EXPECT_EQ(probes, (std::vector<std::string>{"needle==1", "needle==2"}));
}

TEST(TreeTraversableTable, OverTheProjectsEffects) {
    const T t = sample();
    // The list applicative: every choice, the first annotation varying slowest.
    auto all = qz::traverse([](Int a) { return std::vector<Int>{a, -a}; }, T::STConcat({T::STAnn(1, T::STEmpty()), T::STAnn(2, T::STChar('c'))}));
    std::vector<std::string> got;
    for (auto& x : all) got.push_back(shown(x));
    // Two annotations with two choices each give four trees. The leaf 'c' is no annotation and is
    // carried into each of them unchanged.
    EXPECT_EQ(got, (std::vector<std::string>{"STConcat [STAnn 1 STEmpty,STAnn 2 (STChar 'c')]", "STConcat [STAnn 1 STEmpty,STAnn (-2) (STChar 'c')]",
                                             "STConcat [STAnn (-1) STEmpty,STAnn 2 (STChar 'c')]",
                                             "STConcat [STAnn (-1) STEmpty,STAnn (-2) (STChar 'c')]"}));
    // Either stops at the first Left in visiting order.
    std::vector<Int> seen;
    // Element 1 gives a Right, and 2 gives the Left that ends the traversal. Element 3 would also
    // give a Left, so seen is what proves that the function was not called on it.
    auto left = qz::mapM(
        [&seen](Int a) {
            seen.push_back(a);
            using E = qz::Either<std::string, Int>;
            return a >= 2 ? E(qz::Left{"at " + std::to_string(a)}) : E(qz::Right{a});
        },
        t);
    ASSERT_TRUE(left.isLeft());
    EXPECT_EQ(left.left(), "at 2");
    EXPECT_EQ(seen, (std::vector<Int>{1, 2}));
    // sequenceA and sequence: annotations that are effects.
    using TM = SimpleDocTree<std::optional<Int>>;
    TM ms = TM::STConcat({TM::STAnn(4, TM::STEmpty()), TM::STAnn(5, TM::STLine(0))});
    auto seq = qz::sequenceA(ms);
    ASSERT_TRUE(seq.has_value());
    EXPECT_EQ(shown(*seq), "STConcat [STAnn 4 STEmpty,STAnn 5 (STLine 0)]");
    // One empty annotation makes the whole result empty; no partial tree comes back.
    EXPECT_FALSE(qz::sequenceA(TM::STAnn(std::nullopt, TM::STEmpty())).has_value());
    std::vector<Int> ran;
    using TI = SimpleDocTree<qz::IO<Int>>;
    // The action holds ran by reference and a by value, so ran must outlive every run of it.
    // Creating the action appends nothing; the append happens when it runs.
    auto io = [&ran](Int a) { return qz::IO<Int>([&ran, a] { ran.push_back(a); return a * 10; }); };
    TI acts = TI::STConcat({TI::STAnn(io(1), TI::STAnn(io(2), TI::STEmpty())), TI::STAnn(io(3), TI::STEmpty())});
    // Sequencing only builds the combined action, which is why ran is still empty on the next
    // line. Calling act() then runs the annotations' actions in visiting order, 1, 2, 3, and puts
    // their results into the tree.
    auto act = qz::sequence(acts);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(shown(act()), "STConcat [STAnn 10 (STAnn 20 STEmpty),STAnn 30 STEmpty]");
    EXPECT_EQ(ran, (std::vector<Int>{1, 2, 3}));
}

TEST(TreeOrdTable, TextsByBytesCharactersByCodePoint) {
    using Tok = SimpleDocTok<Int>;
    // Both text rows carry the same length, 1, even for "ab", so that the bytes decide and not the
    // length. In the character row U+1F600 exceeds U+FFFF as a code point, whereas comparing
    // UTF-16 units would reverse the answer, because its first unit is 0xD83D.
    struct Case {
        T x, y;
        qz::Ordering o;
    } cases[] = {
        {T::STText(1, tx("\xC3\xA9")), T::STText(1, tx("z")), qz::GT}, // é's lead byte 0xC3 after z
        {T::STText(1, tx("a")), T::STText(1, tx("ab")), qz::LT},          // a proper prefix first
        {T::STChar(U'\U0001F600'), T::STChar(U'\uFFFF'), qz::GT},
        {T::STLine(-1), T::STLine(0), qz::LT},
        {T::STAnn(1, T::STConcat({})), T::STAnn(1, T::STEmpty()), qz::GT},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(shown(c.x) + " vs " + shown(c.y));
        EXPECT_EQ(compare(c.x, c.y), c.o);
        EXPECT_EQ(c.x < c.y, c.o == qz::LT);
        EXPECT_EQ(c.x >= c.y, c.o != qz::LT);
    }
    EXPECT_EQ(compare(Tok::TokChar(U'\u00E9'), Tok::TokChar('z')), qz::GT);
    EXPECT_EQ(compare(Tok::TokAnnPush(5), Tok::TokAnnPush(-5)), qz::GT);
    // The constructor decides before the contents do: a line of 9 is still less than a push of 0.
    EXPECT_EQ(compare(Tok::TokLine(9), Tok::TokAnnPush(0)), qz::LT);
    // The stored length takes part in equality, so the same text with lengths 1 and 2 is unequal.
    EXPECT_FALSE(Tok::TokText(1, tx("a")) == Tok::TokText(2, tx("a")));
    EXPECT_TRUE(Tok::TokAnnPop() == Tok::TokAnnPop());
}

using P = UniqueParser<std::string, char>;
using R = std::optional<std::pair<char, std::string>>;
// One character equal to c (any character for 0).
P charP(char c) {
    // Empty input fails even when c is 0. On success exactly one byte is taken, so a multi-byte
    // UTF-8 character would be split.
    return P{[c](std::string s) -> R {
        if (s.empty() || (c != 0 && s[0] != c)) return std::nullopt;
        return R(std::in_place, s[0], s.substr(1));
    }};
}

TEST(UniqueParserTables, GenericCombinators) {
    // In the "<|> commits" row the choice yields 'a' and leaves "b", on which the second parser
    // fails. Going back to pure('-') would have left "ab" and succeeded, so the expected nullopt
    // rules out backtracking.
    struct Case {
        const char* name;
        P p;
        const char* in;
        std::optional<std::pair<char, std::string>> out;
    } cases[] = {
        {"<$ keeps the input left", qz::replace('z', charP(0)), "ab", R(std::in_place, 'z', "b")},
        {"<$ fails with its parser", qz::replace('z', charP('x')), "ab", std::nullopt},
        {"*> gives the second value", qz::then_(charP('a'), charP('b')), "abc", R(std::in_place, 'b', "c")},
        {"<* gives the first value and the second's rest", qz::before(charP('a'), charP('b')), "abc", R(std::in_place, 'a', "c")},
        {"<* fails when the second does", qz::before(charP('a'), charP('x')), "abc", std::nullopt},
        {">> as *>", qz::bind(charP('a'), [](char) { return charP('b'); }), "ab", R(std::in_place, 'b', "")},
        {"pure leaves the input", qz::pure<PM>('p'), "ab", R(std::in_place, 'p', "ab")},
        {"empty fails", qz::empty<PM, char>(), "ab", std::nullopt},
        {"fail drops the message", qz::fail<PM, char>(std::string("no")), "ab", std::nullopt},
        {"<|> tries the second on the same input", qz::alt(charP('x'), charP('a')), "ab", R(std::in_place, 'a', "b")},
        // The choice is final: once the first alternative has a result, a later failure does
        // not go back to the second.
        {"<|> commits", qz::then_(qz::alt(charP('a'), qz::pure<PM>('-')), charP('a')), "ab", std::nullopt},
        {"<|> second alone", qz::then_(qz::alt(charP('x'), qz::pure<PM>('-')), charP('a')), "ab", R(std::in_place, 'a', "b")},
        {"ap", qz::ap(qz::pure<PM>(std::function<char(char)>([](char c) { return char(c + 1); })), charP(0)), "ab",
         R(std::in_place, 'b', "b")},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison covers the remaining input as well as the value, so a combinator that
        // returns the right character but consumes too much or too little fails here.
        EXPECT_EQ(c.p.runParser(c.in), c.out);
    }
    // The repetition takes as many as it can: both letters of "aab" are collected, and the failed
    // attempt on 'b' consumes nothing.
    auto some = qz::some(charP('a')).runParser("aab");
    ASSERT_TRUE(some);
    EXPECT_EQ(some->first, (std::vector<char>{'a', 'a'}));
    EXPECT_EQ(some->second, "b");
}

TEST(TreeForm, MoreEdges) {
    // Which error is raised depends on how far the stream is read. A pop with no open region ends
    // the conversion, so an SFail behind it is not reached and the unconsumed input is reported.
    // Inside an open region reading goes on, so an SFail there is raised even if the region never
    // closes.
    struct Case {
        const char* name;
        S s;
        std::string tree;  // or
        std::string error; // when the tree is empty
    } cases[] = {
        {"pieces after a closed region, then a stray pop", S::SAnnPush(1, S::SAnnPop(S::SAnnPop(S::SEmpty()))), "", notConsumed},
        {"fail inside a nested region", S::SAnnPush(1, S::SAnnPush(2, S::SChar('a', S::SFail()))), "", uncaughtFail},
        {"fail after a region that never closes is still read", S::SAnnPush(1, S::SChar('a', S::SFail())), "", uncaughtFail},
        {"fail after an inner region closed", S::SAnnPush(1, S::SAnnPush(2, S::SAnnPop(S::SFail()))), "", uncaughtFail},
        {"stray pop after pieces, a fail beyond", S::SChar('a', S::SChar('b', S::SAnnPop(S::SFail()))), "", notConsumed},
        {"sibling regions", S::SAnnPush(1, S::SAnnPop(S::SAnnPush(2, S::SLine(0, S::SAnnPop(S::SEmpty()))))),
         "STConcat [STAnn 1 STEmpty,STAnn 2 (STLine 0)]", ""},
        {"length kept as given", S::SText(-4, tx("abc"), S::SEmpty()), "STText (-4) \"abc\"", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The error field selects the check, so a row must leave it empty to have its tree
        // compared.
        if (c.error.empty()) {
            EXPECT_EQ(shown(treeForm(c.s)), c.tree);
        } else {
            EXPECT_EQ(errorOf([&] { (void)treeForm(c.s); }), c.error);
        }
    }
}

TEST(TreeRenderers, LineBreaksAndApplicativeOrder) {
    std::vector<std::string> calls;
    // The callback logs each piece it receives and returns it unchanged, so the output shows the
    // text and calls shows how it was cut up.
    auto text = [&calls](const StrictText& s) {
        calls.push_back(std::string(s.view()));
        return std::string(s.view());
    };
    auto keep = [](Int, std::string s) { return s; };
    // For a line, the plain renderer passes the newline and the indentation separately, even when
    // the indentation is empty, and the newline is passed once however many lines there are. The
    // applicative one passes each line as a single piece: two lines of 2 make three calls in the
    // first and two in the second.
    struct Case {
        const char* name;
        T t;
        std::string out;
        std::vector<std::string> plainCalls, applicativeCalls;
    } cases[] = {
        {"line 0", T::STLine(0), "\n", {"\n", ""}, {"\n"}},
        {"negative", T::STLine(-2), "\n", {"\n", ""}, {"\n"}},
        {"line 3", T::STLine(3), "\n   ", {"\n", "   "}, {"\n   "}},
        {"two lines share the newline", T::STConcat({T::STLine(2), T::STLine(2)}), "\n  \n  ", {"\n", "  ", "  "}, {"\n  ", "\n  "}},
        {"surrogate", T::STChar(0xDC00), "\xEF\xBF\xBD", {"\xEF\xBF\xBD"}, {"\xEF\xBF\xBD"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        EXPECT_EQ(renderSimplyDecorated(text, keep, c.t), c.out);
        EXPECT_EQ(calls, c.plainCalls);
        // Both renderers write to the same log, so it is emptied between them; otherwise the
        // second comparison would include the first renderer's pieces.
        calls.clear();
        auto a = renderSimplyDecoratedA([&](const StrictText& s) { return std::optional<std::string>(text(s)); },
                                        [](Int, std::optional<std::string> s) { return s; }, c.t);
        EXPECT_EQ(a, std::optional<std::string>(c.out));
        EXPECT_EQ(calls, c.applicativeCalls);
    }
    // Children combined left to right: in the list applicative the first child varies slowest.
    auto both = renderSimplyDecoratedA<qz::ListF>(
        [](const StrictText& s) {
            std::string x(s.view());
            return std::vector<std::string>{x, x + x};
        },
        [](Int, std::vector<std::string> in) { return in; }, T::STConcat({T::STChar('a'), T::STAnn(1, T::STChar('b'))}));
    // Each character offers itself or itself doubled, so a or aa is combined with b or bb, with
    // the second child's choices running through first.
    EXPECT_EQ(both, (std::vector<std::string>{"ab", "abb", "aab", "aabb"}));
}

} // namespace tree_tables_test_cpp
