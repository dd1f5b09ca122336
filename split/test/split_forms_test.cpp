// Element types the engine must not compare, which side of `==` a delimiter element takes, chunk
// equality over lazy chunks, and the forms callers reach for: String everywhere a list goes, the
// element type read from the predicate or the input, and splitting functions made once.
#include "Data/List/Split.hpp"

#include "qz/Exception.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace split_forms_test_cpp {

namespace S = qz::Data::ListSplit;
using qz::Char;
using qz::Int;
using qz::String;
using Fields = std::vector<String>;

// Goes through a vector of characters, so a test can hand the same text to the lazy driver that it
// hands to the eager one as a String.
qz::List<Char> lazyOf(const String& s) { return qz::List<Char>::fromVector(std::vector<Char>(s.begin(), s.end())); }
template <class A>
std::vector<A> vecOf(const qz::List<A>& l) {
    // Walks the list to its end, so it must be given a finite one; an unending list would never
    // return.
    return std::vector<A>(l.begin(), l.end());
}
// Forces the outer list and each field in it. With the overload for vectors below, it brings both
// result shapes to one type, so a single expected value serves the two drivers.
Fields fieldsOf(const qz::List<qz::List<Char>>& l) {
    Fields f;
    for (const auto& x : l) f.emplace_back(x.begin(), x.end());
    return f;
}
Fields fieldsOf(const std::vector<std::vector<Char>>& v) {
    Fields f;
    for (const auto& x : v) f.emplace_back(x.begin(), x.end());
    return f;
}
// A plain function rather than a lambda, so the deduction tests can also pass a function name as a
// predicate.
bool isDigit(Char c) { return c >= U'0' && c <= U'9'; }

// ---- elements without equality -----------------------------------------------------------------

struct NoEq {
    // The struct declares no `==`, so a comparison of two elements anywhere in the instantiated
    // engine fails to compile. Building the tests that use it is therefore already half of the
    // check.
    int v;
};
// The test macros compare with `==`, which NoEq lacks, so results are unwrapped to their int
// values first.
std::vector<int> valuesOf(const std::vector<NoEq>& xs) {
    std::vector<int> o;
    for (const NoEq& x : xs) o.push_back(x.v);
    return o;
}
// Accepts any range of ranges, so the vectors of the eager driver and the lists of the lazy one
// both fit; each field is copied into a vector through its iterators before it is unwrapped.
template <class R>
std::vector<std::vector<int>> valuesOfAll(const R& fields) {
    std::vector<std::vector<int>> o;
    for (const auto& f : fields) o.push_back(valuesOf(std::vector<NoEq>(f.begin(), f.end())));
    return o;
}

TEST(Split, PredicateDelimitersNeedNoElementEquality) {
    // The zeros stand at indexes 1, 3 and 4. The two neighbours enclose nothing, which is where
    // the blank third field in `dropped` comes from.
    const std::vector<NoEq> in{{1}, {0}, {2}, {0}, {0}, {3}};
    auto zero = [](const NoEq& x) { return x.v == 0; };
    using VV = std::vector<std::vector<int>>;
    const VV dropped{{1}, {2}, {}, {3}};
    // The whole engine, eagerly and lazily, through every policy step.
    EXPECT_EQ(valuesOfAll(S::split(S::dropDelims(S::whenElt<NoEq>(zero)), in)), dropped);
    EXPECT_EQ(valuesOfAll(S::split(S::dropDelims(S::whenElt<NoEq>(zero)), qz::List<NoEq>::fromVector(in))), dropped);
    // This loop holds the two drivers against each other, not against fixed values, so a mistake
    // made alike by both would pass here; the fixed expectations above cover that for the dropping
    // case.
    for (const auto& s : {S::whenElt<NoEq>(zero), S::keepDelimsL(S::whenElt<NoEq>(zero)), S::keepDelimsR(S::whenElt<NoEq>(zero)),
                          S::dropBlanks(S::whenElt<NoEq>(zero)), S::dropInnerBlanks(S::whenElt<NoEq>(zero))})
        EXPECT_EQ(valuesOfAll(S::split(s, in)), valuesOfAll(S::split(s, qz::List<NoEq>::fromVector(in))));
    // The convenience splitters and the engine's pieces.
    EXPECT_EQ(valuesOfAll(S::splitWhen<NoEq>(zero, in)), dropped);
    // linesBy leaves out a blank last field. The input ends in 3, so there is none to leave out
    // and the result equals that of splitWhen.
    EXPECT_EQ(valuesOfAll(S::linesBy<NoEq>(zero, in)), dropped);
    // Here the blank between the neighbouring zeros goes as well, leaving three fields instead of
    // four.
    EXPECT_EQ(valuesOfAll(S::wordsBy<NoEq>(zero, qz::List<NoEq>::fromVector(in))), (VV{{1}, {2}, {3}}));
    const S::Delimiter<NoEq> d = S::whenElt<NoEq>(zero).delimiter;
    // The first part holds the elements before the first match, here just 1. The second is empty
    // when nothing matches; otherwise it pairs the matched delimiter with what follows it.
    auto [before, match] = S::breakDelim(d, qz::List<NoEq>::fromVector(in));
    EXPECT_EQ(valuesOf(vecOf(before)), std::vector<int>{1});
    // A fatal check, because the next line dereferences the match.
    ASSERT_TRUE(match);
    EXPECT_EQ(valuesOf(vecOf(match->first)), std::vector<int>{0});
    EXPECT_TRUE(S::matchDelim(d, qz::List<NoEq>::fromVector({{0}})));
    // One chunk each for 1, 0, 2, 0, 0 and 3. No blank text appears between the two neighbouring
    // zeros at this stage, or the count would be 7.
    EXPECT_EQ(vecOf(S::splitInternal(d, qz::List<NoEq>::fromVector(in))).size(), 6u);
    // A splitter moved onto a type without equality from one built by comparison.
    auto moved = S::mapSplitter<NoEq>([](const NoEq& x) { return x.v; }, S::onSublist(std::vector<int>{0, 0}));
    // The pattern is two zeros in a row, compared as ints after the conversion. The lone zero at
    // index 1 therefore stays inside the first field, and the split falls at indexes 3 and 4.
    EXPECT_EQ(valuesOfAll(S::split(S::dropDelims(moved), in)), (VV{{1, 0, 2}, {3}}));
    EXPECT_EQ(valuesOfAll(S::split(S::dropDelims(moved), qz::List<NoEq>::fromVector(in))), (VV{{1, 0, 2}, {3}}));
    // Elements whose `==` is declared but cannot be instantiated.
    using Row = std::vector<NoEq>;
    // A vector declares `==` for any element type, but its body needs the element's own. Code that
    // merely asks whether `==` is declared would take Row for comparable and then fail to compile.
    const std::vector<Row> rows{{{1}}, {}, {{2}, {3}}};
    auto blank = [](const Row& r) { return r.empty(); };
    // The empty middle row is the delimiter, so the rows on either side become one field each.
    EXPECT_EQ(S::split(S::dropDelims(S::whenElt<Row>(blank)), rows).size(), 2u);
    EXPECT_EQ(vecOf(S::split(S::dropDelims(S::whenElt<Row>(blank)), qz::List<Row>::fromVector(rows))).size(), 2u);
}

// ---- operand order -----------------------------------------------------------------------------

// A wildcard equals everything when it stands on the left of `==`, and only itself on the right.
struct W {
    char c;
    bool wild;
    // The flag of the right operand is ignored, which makes the operator lopsided on purpose: `?`
    // == `a` holds, `a` == `?` does not. Swapped operands in the engine thus change the fields
    // found.
    bool operator==(const W& o) const { return wild || c == o.c; }
};
// Reads a zero-terminated string; each `?` in it becomes a wildcard, and any other character
// matches by its own value.
std::vector<W> ws(const char* s) {
    std::vector<W> o;
    for (; *s; ++s) o.push_back(W{*s == '?' ? '?' : *s, *s == '?'});
    return o;
}
// Fields are compared as text because W's own `==` would let a wildcard on the left equal any
// element and hide a wrong result.
std::vector<std::string> textOf(const std::vector<std::vector<W>>& fs) {
    std::vector<std::string> o;
    for (const auto& f : fs) {
        o.emplace_back();
        for (const W& w : f) o.back().push_back(w.c);
    }
    return o;
}

TEST(Split, DelimiterElementIsTheLeftOperand) {
    struct Case {
        const char* sub;
        const char* in;
        bool oneOf;
        std::vector<std::string> want;
    };
    // Traced for `ab` in `?b?bab`: at index 0 the test is `a` == `?`, which fails, and so it does
    // at index 2. The first match is at index 4, leaving `?b?b` and a blank. With the operands
    // swapped, each pair would match and four blanks would come out.
    const Case cases[] = {
        // The sublist's element is on the left: ? matches whatever it meets ...
        {"?", "ab", false, {"", "", ""}},
        {"?b", "xbyb", false, {"", "", ""}},
        {"a?", "abac", false, {"", "", ""}},
        // ... and an input ? is matched only by a ?.
        {"a", "?a", false, {"?", ""}},
        {"ab", "?b?bab", false, {"?b?b", ""}},
        // The list of oneOf stands on the left too, in both forms alike.
        {"?", "ab", true, {"", "", ""}},
        {"a", "?a?", true, {"?", "?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sub) + " / " + c.in);
        // Both branches give the same splitter type, so one table can drive the two kinds of
        // delimiter through the same checks.
        const S::Splitter<W> s = S::dropDelims(c.oneOf ? S::oneOf(ws(c.sub)) : S::onSublist(ws(c.sub)));
        EXPECT_EQ(textOf(S::split(s, ws(c.in))), c.want);
        std::vector<std::vector<W>> lazy;
        for (const auto& f : S::split(s, qz::List<W>::fromVector(ws(c.in)))) lazy.emplace_back(f.begin(), f.end());
        EXPECT_EQ(textOf(lazy), c.want);
    }
    // The convenience form has to keep the operand order too: `?` matches both letters, giving
    // three blanks.
    EXPECT_EQ(S::splitOn(ws("?"), ws("ab")).size(), 3u);
}

// ---- chunk equality ----------------------------------------------------------------------------

TEST(Split, ChunkEqualityComparesElementsInOrder) {
    using L = qz::List<Char>;
    using C = S::Chunk<L>;
    using CV = S::Chunk<String>;
    struct Case {
        bool delimA;
        String a;
        bool delimB;
        String b;
        bool equal;
    };
    // The pairs `ab`/`abc` and `abc`/`ab` show that a comparison may not stop where the shorter
    // side ends, whichever side that is. `ab`/`ba` has equal length and letters but another order,
    // and the last row differs in nothing but the kind of chunk.
    const Case cases[] = {
        {false, U"a", false, U"a", true},   {true, U"//", true, U"//", true}, {false, U"", false, U"", true},
        {true, U"ab", false, U"ab", false}, {false, U"ab", false, U"abc", false}, {false, U"abc", false, U"ab", false},
        {false, U"ab", false, U"ba", false}, {true, U"", false, U"", false},
    };
    // Each call builds a new list, so two equal chunks share no storage and equality has to come
    // from the elements.
    auto lazy = [](bool d, const String& s) { return d ? C::Delim(lazyOf(s)) : C::Text(lazyOf(s)); };
    auto eager = [](bool d, const String& s) { return d ? CV::Delim(s) : CV::Text(s); };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.delimA << c.delimB << " " << c.a.size() << " " << c.b.size());
        EXPECT_EQ(lazy(c.delimA, c.a) == lazy(c.delimB, c.b), c.equal);
        EXPECT_EQ(lazy(c.delimA, c.a) != lazy(c.delimB, c.b), !c.equal);
        EXPECT_EQ(eager(c.delimA, c.a) == eager(c.delimB, c.b), c.equal);
    }
    // The chunks the lazy engine returns compare with expected ones.
    const std::vector<C> got = vecOf(S::splitInternal(S::oneOf(String(U"/.")).delimiter, lazyOf(U"/a//b.c")));
    // The leading slash has no blank text before it, and the double slash gives two delimiters
    // with nothing between them. Seven chunks are therefore expected from eight characters, one of
    // which is... the `//` counted twice.
    const std::vector<C> want{C::Delim(lazyOf(U"/")), C::Text(lazyOf(U"a")), C::Delim(lazyOf(U"/")), C::Delim(lazyOf(U"/")),
                              C::Text(lazyOf(U"b")), C::Delim(lazyOf(U".")), C::Text(lazyOf(U"c"))};
    EXPECT_EQ(got, want);
    EXPECT_TRUE(C::Text(L::fromVector({U'a'})) == C::Text(L::fromVector({U'a'})));
}

// ---- String wherever a list goes -------------------------------------------------------------

TEST(Split, StringInputsAndArguments) {
    const String abcdefgh = U"abcdefgh";
    // A String input must give String pieces, not vectors of characters; the comparisons with
    // Fields below would not compile otherwise.
    static_assert(std::is_same_v<decltype(S::chunksOf(3, abcdefgh)), std::vector<String>>);
    EXPECT_EQ(S::chunksOf(3, abcdefgh), (Fields{U"abc", U"def", U"gh"}));
    EXPECT_EQ(S::chunk(4, abcdefgh), (Fields{U"abcd", U"efgh"}));
    EXPECT_EQ(S::splitEvery(5, abcdefgh), (Fields{U"abcde", U"fgh"}));
    // With no input there are no pieces, so a size of 0 is accepted; the next line shows it
    // rejected once there is something to cut.
    EXPECT_TRUE(S::chunksOf(0, String()).empty());
    EXPECT_THROW(S::chunksOf(0, String(U"ab")), qz::ErrorCall);
    // The counts add up to 9, so the letters from `j` onwards belong to no piece and are left out.
    EXPECT_EQ(S::splitPlaces(std::vector<Int>{2, 3, 4}, String(U"abcdefghijklmnopqrst")), (Fields{U"ab", U"cde", U"fghi"}));
    // The 4 takes `abcd` and the 9 takes the six letters that remain. Nothing is left for the 3,
    // so it yields no piece here, while the blank-keeping form on the next line gives it an empty
    // one.
    EXPECT_EQ(S::splitPlaces(std::vector<Int>{4, 9, 3}, String(U"abcdefghij")), (Fields{U"abcd", U"efghij"}));
    EXPECT_EQ(S::splitPlacesBlanks(std::vector<Int>{4, 9, 3}, String(U"abcdefghij")), (Fields{U"abcd", U"efghij", U""}));
    EXPECT_EQ(S::splitPlacesBlanks(std::vector<int>{2, 3}, String()), (Fields{U"", U""}));
    // Windows start at 0, 2 and 4. At 6 only `gh` remains, too short for a window of 3, so it is
    // left out.
    EXPECT_EQ(S::divvy(3, 2, abcdefgh), (Fields{U"abc", U"cde", U"efg"}));
    // A window of 0 still steps by 2 through the five letters, from 0, 2 and 4, giving one blank
    // for each start.
    EXPECT_EQ(S::divvy(0, 2, String(U"abcde")), (Fields{U"", U"", U""}));
    EXPECT_TRUE(S::divvy(3, 1, String(U"ab")).empty());

    // Sublists and element lists given as String, over every input kind.
    struct Case {
        const char* name;
        // Both functions are checked against the same `want`. The order eager, lazy has to agree
        // with the two initializers that the macro below expands to.
        std::function<Fields(const String&)> eager, lazy;
        String in;
        Fields want;
    };
// The generic lambda passed in is instantiated twice, with a String and with a lazy list. A comma
// in it must stand inside parentheses, since braces do not stop the preprocessor from splitting
// the argument there.
#define QZ_STRING_ARG(expr) [](const String& x) { return Fields(expr(x)); }, [](const String& x) { return fieldsOf(expr(lazyOf(x))); }
    // An empty sublist matches before each element, hence the leading blank ahead of `a`, `b`,
    // `c`. For startsWith, `ap` is found at 0, 2, 7 and 9 of `apappleapapricot`, and each match
    // opens a field with no blank in front of the first.
    const Case cases[] = {
        {"splitOn", QZ_STRING_ARG([](auto x) { return S::splitOn(String(U","), x); }), U"a,b,,c,", {U"a", U"b", U"", U"c", U""}},
        {"splitOn empty", QZ_STRING_ARG([](auto x) { return S::splitOn(String(), x); }), U"abc", {U"", U"a", U"b", U"c"}},
        {"splitOneOf", QZ_STRING_ARG([](auto x) { return S::splitOneOf(String(U";.-"), x); }), U"a;b.c--d", {U"a", U"b", U"c", U"", U"d"}},
        {"endBy", QZ_STRING_ARG([](auto x) { return S::endBy(String(U";"), x); }), U"foo;bar;;baz;", {U"foo", U"bar", U"", U"baz"}},
        {"endByOneOf", QZ_STRING_ARG([](auto x) { return S::endByOneOf(String(U";,"), x); }), U"a;b,", {U"a", U"b"}},
        {"sepBy", QZ_STRING_ARG([](auto x) { return S::sepBy(String(U", "), x); }), U"a, b", {U"a", U"b"}},
        {"unintercalate", QZ_STRING_ARG([](auto x) { return S::unintercalate(String(U"--"), x); }), U"a--b", {U"a", U"b"}},
        {"sepByOneOf", QZ_STRING_ARG([](auto x) { return S::sepByOneOf(String(U" "), x); }), U"a b", {U"a", U"b"}},
        {"startsWith", QZ_STRING_ARG([](auto x) { return S::split(S::startsWith(String(U"ap")), x); }), U"apappleapapricot",
         {U"ap", U"apple", U"ap", U"apricot"}},
        {"startsWithOneOf", QZ_STRING_ARG([](auto x) { return S::split(S::startsWithOneOf(String(U"AB")), x); }), U"AbcBdeAf",
         {U"Abc", U"Bde", U"Af"}},
        {"endsWith", QZ_STRING_ARG([](auto x) { return S::split(S::endsWith(String(U";")), x); }), U"a;b;", {U"a;", U"b;"}},
        {"endsWithOneOf", QZ_STRING_ARG([](auto x) { return S::split(S::endsWithOneOf(String(U";.")), x); }), U"a;b.c",
         {U"a;", U"b.", U"c"}},
    };
#undef QZ_STRING_ARG
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.eager(c.in), c.want);
        EXPECT_EQ(c.lazy(c.in), c.want);
    }
}

// ---- the element type read from the predicate or the input -----------------------------------

TEST(Split, ElementTypeIsDeduced) {
    static_assert(std::is_same_v<decltype(S::whenElt(isDigit)), S::Splitter<Char>>);
    // The parameter is a const reference, yet the element type must come out as plain NoEq.
    static_assert(std::is_same_v<decltype(S::whenElt([](const NoEq&) { return true; })), S::Splitter<NoEq>>);
    // Since C++17 noexcept is part of a function's type, so deduction has to accept this call
    // operator as well as the ordinary one.
    static_assert(std::is_same_v<decltype(S::whenElt([](int x) noexcept { return x == 0; })), S::Splitter<int>>);
    // The operand of decltype is not evaluated, so the empty std::function is never called.
    static_assert(std::is_same_v<decltype(S::whenElt(std::function<bool(const char&)>())), S::Splitter<char>>);
    // Named, the element type still wins over the predicate's argument.
    static_assert(std::is_same_v<decltype(S::whenElt<long>([](int x) { return x == 0; })), S::Splitter<long>>);
    EXPECT_EQ(S::split(S::dropDelims(S::whenElt(isDigit)), String(U"a1b22c")), (Fields{U"a", U"b", U"", U"c"}));
    // A moved splitter's element type is the conversion's argument type.
    auto lower = [](Char c) { return c >= U'A' && c <= U'Z' ? Char(c + 32) : c; };
    // The pattern holds ints while the input holds NoEq; the splitter takes its element type from
    // what the conversion accepts, not from what it returns.
    static_assert(std::is_same_v<decltype(S::mapSplitter([](const NoEq& x) { return x.v; }, S::onSublist(std::vector<int>{0}))),
                                 S::Splitter<NoEq>>);
    static_assert(std::is_same_v<decltype(S::mapSplitter<long>([](int x) { return x; }, S::onSublist(std::vector<int>{0}))),
                                 S::Splitter<long>>);
    // The conversion serves the comparison alone: `AB` and `aB` both match `ab`, and the kept
    // delimiters come out in the input's own spelling.
    EXPECT_EQ(S::split(S::mapSplitter(lower, S::onSublist(String(U"ab"))), String(U"xAByaBz")),
              (Fields{U"x", U"AB", U"y", U"aB", U"z"}));

    // From the input, so generic predicates work too.
    auto isX = [](auto c) { return c == U'x'; };
    // The leading, doubled and trailing `x` give each function a blank to treat its own way:
    // splitWhen keeps all three, linesBy loses the last, and wordsBy loses them all.
    const String in = U"xaxxbx";
    EXPECT_EQ(S::splitWhen(isDigit, String(U"a1b22c")), (Fields{U"a", U"b", U"", U"c"}));
    EXPECT_EQ(fieldsOf(S::splitWhen(isDigit, lazyOf(U"a1b22c"))), (Fields{U"a", U"b", U"", U"c"}));
    EXPECT_EQ(S::splitWhen(isX, in), (Fields{U"", U"a", U"", U"b", U""}));
    EXPECT_EQ(S::linesBy(isX, in), (Fields{U"", U"a", U"", U"b"}));
    EXPECT_EQ(fieldsOf(S::linesBy(isX, lazyOf(in))), (Fields{U"", U"a", U"", U"b"}));
    EXPECT_EQ(S::wordsBy(isX, in), (Fields{U"a", U"b"}));
    EXPECT_EQ(fieldsOf(S::wordsBy(isX, lazyOf(in))), (Fields{U"a", U"b"}));
    EXPECT_EQ(fieldsOf(S::wordsBy(isX, std::vector<Char>(in.begin(), in.end()))), (Fields{U"a", U"b"}));
    const std::vector<char> bytes{'a', ',', 'b'};
    EXPECT_EQ(S::wordsBy([](char c) { return c == ','; }, bytes).size(), 2u);
    // A span over const elements checks that a borrowed, read-only view is accepted as input too.
    EXPECT_EQ(S::wordsBy([](char c) { return c == ','; }, std::span<const char>(bytes)).size(), 2u);
}

// ---- splitting functions made once -------------------------------------------------------------

// Counts copies of the elements that were made as a sublist, and only those.
struct Counted {
    char c;
    bool sub = false;
    // Shared by all instances and never reset by the class, so a test has to zero it just before
    // the stretch it measures.
    static inline int subCopies = 0;
    // Not explicit, so a plain character in a braced list becomes an unmarked element.
    Counted(char c_, bool s = false) : c(c_), sub(s) {}
    // Declaring a copy constructor suppresses the implicit move, so moving a single element lands
    // here and is counted too. Moving a whole vector touches no element and adds nothing.
    Counted(const Counted& o) : c(o.c), sub(o.sub) { subCopies += o.sub; }
    Counted& operator=(const Counted& o) {
        c = o.c;
        sub = o.sub;
        subCopies += o.sub;
        return *this;
    }
    // The mark is left out of the comparison; otherwise a marked comma in the sublist would not
    // match an unmarked comma in the input.
    bool operator==(const Counted& o) const { return c == o.c; }
};

TEST(Split, SplittingFunctionFromSublistAlone) {
    // Given the sublist alone, splitOn returns a function, and that one object then accepts a
    // String, a lazy list and a vector.
    auto onComma = S::splitOn(std::vector<Char>{U','});
    EXPECT_EQ(onComma(String(U"a,b,,c,")), (Fields{U"a", U"b", U"", U"c", U""}));
    EXPECT_EQ(fieldsOf(onComma(lazyOf(U"x,y"))), (Fields{U"x", U"y"}));
    EXPECT_EQ(fieldsOf(onComma(std::vector<Char>{U'p'})), Fields{U"p"});
    // Empty input gives one blank field here, whereas the endBy function below gives none, because
    // its blank last field is dropped.
    EXPECT_EQ(onComma(String()), Fields{U""});
    auto terminated = S::endBy(String(U";"));
    EXPECT_EQ(terminated(String(U"foo;bar;baz;")), (Fields{U"foo", U"bar", U"baz"}));
    EXPECT_EQ(fieldsOf(terminated(lazyOf(U"foo;bar;;baz"))), (Fields{U"foo", U"bar", U"", U"baz"}));
    EXPECT_TRUE(terminated(String()).empty());
    EXPECT_EQ(S::splitOn(String())(String(U"ab")), (Fields{U"", U"a", U"b"}));
    EXPECT_EQ(S::sepBy(String(U", "))(String(U"a, b")), (Fields{U"a", U"b"}));
    EXPECT_EQ(fieldsOf(S::unintercalate(std::vector<Char>{U'-', U'-'})(lazyOf(U"a--b"))), (Fields{U"a", U"b"}));

    // The delimiter is built once: applying the function copies no element of the sublist.
    std::vector<Counted> sub{Counted(',', true), Counted('-', true)};
    // Moving the vector hands over its storage. Any copies made while the two functions are built
    // fall before the reset below and do not count.
    auto f = S::splitOn(std::move(sub));
    auto g = S::endBy(std::vector<Counted>{Counted(';', true)});
    Counted::subCopies = 0;
    // For `f` the sublist `,-` matches once and leaves `a` and `b;`. For `g` the final `;` ends
    // the only field, `a,-b`.
    const std::vector<Counted> in{'a', ',', '-', 'b', ';'};
    // Repeated so that a copy made on a later call would show up as well as one made on the first.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f(in).size(), 2u);
        EXPECT_EQ(vecOf(f(qz::List<Counted>::fromVector(in))).size(), 2u);
        EXPECT_EQ(g(in).size(), 1u);
    }
    // Elements of `in` are unmarked, so the fields may copy them freely without disturbing this
    // count.
    EXPECT_EQ(Counted::subCopies, 0);
}

// ---- divvy's rejected steps ------------------------------------------------------------------

TEST(Split, DivvyStepBelowOneIsRejectedWhenDemanded) {
    // Lazily nothing is looked at before the first window is demanded, the input included.
    int forced = 0;
    // Each call makes a separate deferred list, and all of them add to the one counter, which must
    // outlive them because it is captured by reference.
    auto input = [&forced] {
        return qz::List<Char>::defer([&forced] {
            ++forced;
            return lazyOf(U"abc");
        });
    };
    auto windows = S::divvy(2, 1, input());
    auto stuck = S::divvy(2, 0, input());
    // Both calls have returned by now, the one with a step of 0 included, without raising anything
    // or touching the input.
    EXPECT_EQ(forced, 0);
    EXPECT_EQ(fieldsOf(windows), (Fields{U"ab", U"bc"}));
    // Asking whether the list is empty demands the first window, and that is when the step is
    // rejected.
    EXPECT_EQ(qz_test::errorOf([&] { (void)stuck.null(); }), "divvy: a step of 0 or less never advances the window");
    EXPECT_EQ(qz_test::errorOf([] { (void)S::divvy(2, -1, lazyOf(U"abc")).null(); }),
              "divvy: a step of 0 or less never advances the window");
    // Empty input has no window to advance, so even a step of 0 passes.
    EXPECT_TRUE(S::divvy(2, 0, qz::List<Char>()).null());
    // Eagerly the whole result would have to be held.
    EXPECT_EQ(qz_test::errorOf([] { (void)S::divvy(2, 0, String(U"abc")); }),
              "divvy: a step of 0 or less gives an unending result, which a vector cannot hold");
    // The eager chunksOf raises during the call itself, as the eager divvy does above, since no
    // result exists to be demanded later.
    EXPECT_EQ(qz_test::errorOf([] { (void)S::chunksOf(0, std::vector<Char>{U'a'}); }),
              "chunksOf: a size of 0 or less gives an unending result, which a vector cannot hold");
}

} // namespace split_forms_test_cpp
