/*
 * Checks the ReadP parser combinators and their precedence-aware layer ReadPrec by running small
 * parsers and comparing complete lists of parses, order included. The helper parses runs a parser
 * and pairs each value with an owned copy of the unread input. Later tests compare lifted ReadS
 * readers with the readers themselves, run long repetitions on a small stack, and count element
 * copies. The ReadPrec tests use a parser that returns the precedence it sees, so each wrapper's
 * effect shows up as a number.
 */
#include "Text/ParserCombinators/ReadP.hpp"
#include "Text/ParserCombinators/ReadPrec.hpp"

#include "qz/Read.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>


#include <optional>
#include <string>
#include <vector>

namespace readp_test_cpp {

using namespace qz::Text::ParserCombinators::ReadP;
namespace RPrec = qz::Text::ParserCombinators::ReadPrec;
using qz::Char;
using qz::Int;
using qz::String;
using qz::Unit;

// Each parse as (value, rest).
template <class A>
using Parses = std::vector<std::pair<A, String>>;
// The results keep their order and their duplicates, so a comparison also checks how many parses
// there are and in which sequence they come.
template <class A>
Parses<A> parses(const ReadP<A>& p, std::u32string_view s) {
    Parses<A> out;
    for (auto& [a, rest] : readP_to_S(p, s)) out.emplace_back(a, String(rest));
    return out;
}
String str(const std::vector<Char>& cs) { return String(cs.begin(), cs.end()); }
template <class A>
Parses<String> asStrings(const Parses<std::vector<A>>& ps) {
    Parses<String> out;
    for (auto& [a, rest] : ps) out.emplace_back(str(a), rest);
    return out;
}
bool isDigit(Char c) { return c >= U'0' && c <= U'9'; }
// munch1 takes the longest run of digits, so a number has one parse: "12" gives 12 and never 1
// with a rest of "2". It also guarantees at least one digit, without which stoll would throw.
// Values must fit a long long.
ReadP<Int> number() {
    return fmap(
        [](const String& ds) {
            return static_cast<Int>(std::stoll(std::string(ds.begin(), ds.end())));
        },
        munch1(isDigit));
}

TEST(ReadP, PrimitivesConsumeOneCharacterOrLook) {
    EXPECT_EQ(parses(get(), U"ab"), (Parses<Char>{{U'a', U"b"}}));
    EXPECT_EQ(parses(get(), U""), Parses<Char>{});
    // look returns the remaining input without consuming it, so "ab" appears both as the value and
    // as the rest.
    EXPECT_EQ(parses(fmap([](std::u32string_view s) { return String(s); }, look()), U"ab"),
              (Parses<String>{{U"ab", U"ab"}}));
    EXPECT_EQ(parses(pfail<Int>(), U"ab"), Parses<Int>{});
    EXPECT_EQ(parses(char_(U'a'), U"ab"), (Parses<Char>{{U'a', U"b"}}));
    EXPECT_EQ(parses(char_(U'b'), U"ab"), Parses<Char>{});
    EXPECT_EQ(parses(satisfy(isDigit), U"7x"), (Parses<Char>{{U'7', U"x"}}));
    EXPECT_EQ(parses(string(U"ab"), U"abc"), (Parses<String>{{U"ab", U"c"}}));
    EXPECT_EQ(parses(string(U"ab"), U"a"), Parses<String>{});
    // The empty string matches anywhere and consumes nothing.
    EXPECT_EQ(parses(string(U""), U"a"), (Parses<String>{{U"", U"a"}}));
    EXPECT_EQ(parses(munch(isDigit), U"123x"), (Parses<String>{{U"123", U"x"}}));
    // munch accepts an empty run, whereas munch1 on the next line fails on the same input.
    EXPECT_EQ(parses(munch(isDigit), U"x"), (Parses<String>{{U"", U"x"}}));
    EXPECT_EQ(parses(munch1(isDigit), U"x"), Parses<String>{});
    EXPECT_EQ(parses(munch1(isDigit), U"42"), (Parses<String>{{U"42", U""}}));
    EXPECT_EQ(parses(skipSpaces(), U" \t\n x "), (Parses<Unit>{{qz::unit, U"x "}}));
    EXPECT_EQ(parses(eof(), U""), (Parses<Unit>{{qz::unit, U""}}));
    EXPECT_EQ(parses(eof(), U"x"), Parses<Unit>{});
    EXPECT_EQ(parses(pure(Int{5}), U"x"), (Parses<Int>{{5, U"x"}}));
}

TEST(ReadP, ChoicesYieldEveryParseShortestFirst) {
    // Symmetric choice runs both sides; results come in order of the input they consume.
    EXPECT_EQ(parses(alt(string(U"ab"), string(U"a")), U"abc"),
              (Parses<String>{{U"a", U"bc"}, {U"ab", U"c"}}));
    EXPECT_EQ(parses(string(U"a") | string(U"ab"), U"abc"),
              (Parses<String>{{U"a", U"bc"}, {U"ab", U"c"}}));
    // Two alternatives that give the same parse are both reported; nothing removes duplicates.
    EXPECT_EQ(parses(string(U"a") | string(U"a"), U"a"),
              (Parses<String>{{U"a", U""}, {U"a", U""}}));
    // Left-biased: the right side only when the left has no parse at all.
    EXPECT_EQ(parses(altLeft(string(U"ab"), string(U"a")), U"abc"),
              (Parses<String>{{U"ab", U"c"}}));
    EXPECT_EQ(parses(altLeft(string(U"x"), string(U"a")), U"abc"), (Parses<String>{{U"a", U"bc"}}));
    // When the left side succeeds, each of its parses is kept, here "a" and "abc", and the right
    // side's "ab" is dropped.
    EXPECT_EQ(parses(altLeft(alt(string(U"a"), string(U"abc")), string(U"ab")), U"abc"),
              (Parses<String>{{U"a", U"bc"}, {U"abc", U""}}));
    // The left side matches "a", so "ab" is never tried, and eof then fails on the remaining "b".
    EXPECT_EQ(parses(then(altLeft(string(U"a"), string(U"ab")), eof()), U"ab"),
              Parses<Unit>{}); // no backtracking into the right
    EXPECT_EQ(parses(choice<String>({string(U"abc"), string(U"a"), string(U"ab")}), U"abcd"),
              (Parses<String>{{U"a", U"bcd"}, {U"ab", U"cd"}, {U"abc", U"d"}}));
    EXPECT_EQ(parses(choice<String>({}), U"a"), Parses<String>{});
    // The default is a parse of its own beside the real one, so 0 with nothing consumed comes
    // before 12.
    EXPECT_EQ(parses(option(Int{0}, number()), U"12"), (Parses<Int>{{0, U"12"}, {12, U""}}));
    EXPECT_EQ(parses(optional(char_(U'-')), U"-1"),
              (Parses<Unit>{{qz::unit, U"-1"}, {qz::unit, U"1"}}));
    EXPECT_EQ(parses(between(char_(U'('), char_(U')'), number()), U"(7)!"),
              (Parses<Int>{{7, U"!"}}));
    // before keeps the value of its first parser and requires the second to succeed after it.
    EXPECT_EQ(parses(before(number(), eof()), U"12"), (Parses<Int>{{12, U""}}));
}

TEST(ReadP, RepetitionsYieldEveryCount) {
    // Repetition isn't greedy: each count from zero to the longest is a separate parse, and
    // whatever follows decides which of them survive.
    EXPECT_EQ(asStrings(parses(many(char_(U'a')), U"aab")),
              (Parses<String>{{U"", U"aab"}, {U"a", U"ab"}, {U"aa", U"b"}}));
    EXPECT_EQ(asStrings(parses(many1(char_(U'a')), U"aab")),
              (Parses<String>{{U"a", U"ab"}, {U"aa", U"b"}}));
    EXPECT_EQ(asStrings(parses(many1(char_(U'a')), U"b")), Parses<String>{});
    EXPECT_EQ(parses(skipMany(char_(U'a')), U"aa"),
              (Parses<Unit>{{qz::unit, U"aa"}, {qz::unit, U"a"}, {qz::unit, U""}}));
    EXPECT_EQ(parses(skipMany1(char_(U'a')), U"ab"), (Parses<Unit>{{qz::unit, U"b"}}));
    EXPECT_EQ(asStrings(parses(count(3, get()), U"abcd")), (Parses<String>{{U"abc", U"d"}}));
    EXPECT_EQ(asStrings(parses(count(0, get()), U"ab")), (Parses<String>{{U"", U"ab"}}));
    // count needs exactly that many elements, so two characters can't satisfy three.
    EXPECT_EQ(asStrings(parses(count(3, get()), U"ab")), Parses<String>{});

    using V = std::vector<Int>;
    // A separator is consumed only together with the element after it, so the rest of each shorter
    // parse starts with the comma.
    EXPECT_EQ(parses(sepBy(number(), char_(U',')), U"1,2,3"),
              (Parses<V>{{V{}, U"1,2,3"}, {V{1}, U",2,3"}, {V{1, 2}, U",3"}, {V{1, 2, 3}, U""}}));
    EXPECT_EQ(parses(before(sepBy1(number(), char_(U',')), eof()), U"10,20"),
              (Parses<V>{{V{10, 20}, U""}}));
    EXPECT_EQ(parses(sepBy1(number(), char_(U',')), U",1"), Parses<V>{});
    // Here each element must be followed by its terminator, so the final 3 stays in the rest.
    EXPECT_EQ(parses(endBy(number(), char_(U';')), U"1;2;3"),
              (Parses<V>{{V{}, U"1;2;3"}, {V{1}, U"2;3"}, {V{1, 2}, U"3"}}));
    EXPECT_EQ(parses(endBy1(number(), char_(U';')), U"1;"), (Parses<V>{{V{1}, U""}}));
    // manyTill stops at the first terminator and gives one parse; it doesn't run on to the second
    // arrow.
    EXPECT_EQ(asStrings(parses(manyTill(get(), string(U"-->")), U"ab-->c-->")),
              (Parses<String>{{U"ab", U"c-->"}}));
    // Without a terminator there is no parse at all, not even a partial one.
    EXPECT_EQ(asStrings(parses(manyTill(get(), string(U"-->")), U"ab")), Parses<String>{});
}

TEST(ReadP, ChainsAssociateToTheirSide) {
    auto minus =
        fmap([](Char) { return std::function<Int(Int, Int)>([](Int a, Int b) { return a - b; }); },
             char_(U'-'));
    // Grouping to the left gives (9 - 3) - 2 = 4, and the chainr1 line below gives 9 - (3 - 2) =
    // 8. Subtraction is used because the two results differ.
    EXPECT_EQ(parses(before(chainl1(number(), minus), eof()), U"9-3-2"), (Parses<Int>{{4, U""}}));
    EXPECT_EQ(parses(before(chainr1(number(), minus), eof()), U"9-3-2"), (Parses<Int>{{8, U""}}));
    // Without eof each shorter chain is a parse too: 9 alone, then 9 - 3 = 6.
    EXPECT_EQ(parses(chainl1(number(), minus), U"9-3"), (Parses<Int>{{9, U"-3"}, {6, U""}}));
    EXPECT_EQ(parses(chainl(number(), minus, Int{-1}), U"x"), (Parses<Int>{{-1, U"x"}}));
    // The default -1 is offered without consuming anything, even though a number is present.
    EXPECT_EQ(parses(chainr(number(), minus, Int{-1}), U"5"), (Parses<Int>{{-1, U"5"}, {5, U""}}));
}

TEST(ReadP, AgreesWithTheReadSReaders) {
    // A ReadS reader lifted into ReadP and run again gives the reader's own parses.
    const std::u32string_view inputs[] = {U" 42 rest", U"-7", U"(3)", U"x", U"", U"  12)"};
    for (std::u32string_view in : inputs) {
        SCOPED_TRACE(std::string(in.begin(), in.end()));
        auto lifted = readS_to_P([](std::u32string_view s) { return qz::readsPrec<Int>(0, s); });
        // The lifted parser must return the same values, rests and order as the reader, including
        // an empty list for "x" and "".
        EXPECT_EQ(readP_to_S(lifted, in), qz::reads<Int>(in));
        // A number read by hand: white space, an optional sign, digits.
        auto byHand =
            bind(then(skipSpaces(), option(Char{U'+'}, char_(U'-'))), [](const Char& sign) {
                // For "-7" the option gives two paths. With '+' the minus is still unread and
                // number fails; with '-' the 7 is read and negated, which leaves one parse, -7.
                return fmap([sign](Int n) { return sign == U'-' ? -n : n; }, number());
            });
        auto expected = qz::reads<Int>(in);
        auto got = readP_to_S(byHand, in);
        // Only the comparison with the hand-written parser is skipped. The lifted reader has
        // already been checked for these inputs.
        if (in == U"(3)" || in == U"  12)") continue; // the reader also opens parentheses
        EXPECT_EQ(got, expected);
    }
    // The last two inputs aren't lists at their start, or end too early, so both sides must come
    // out empty.
    const std::u32string_view lists[] = {U"[1,2, 3] tail", U"[]", U"[1,", U"Just [4]"};
    for (std::u32string_view in : lists) {
        SCOPED_TRACE(std::string(in.begin(), in.end()));
        auto lifted =
            readS_to_P([](std::u32string_view s) { return qz::reads<std::vector<Int>>(s); });
        EXPECT_EQ(readP_to_S(lifted, in), qz::reads<std::vector<Int>>(in));
    }
    // The lifted reader's rest feeds the next parser.
    auto pair =
        bind(readS_to_P([](std::u32string_view s) { return qz::reads<Int>(s); }), [](const Int& a) {
            return fmap([a](Int b) { return std::pair<Int, Int>(a, b); },
                        then(char_(U'/'), number()));
        });
    // The reader takes " 3" and leaves "/4!", from which the next parser takes the slash and the
    // 4.
    EXPECT_EQ(parses(pair, U" 3/4!"), (Parses<std::pair<Int, Int>>{{{3, 4}, U"!"}}));
}

// Runs f on a thread with a small stack: a depth that grows with the input would overflow it.
template <class F>
void onSmallStack(F f) {
#if defined(__NO_INLINE__) || defined(__SANITIZE_ADDRESS__)
    // Without inlining, or with AddressSanitizer, nested calls take more stack, so the limit here
    // is four times that of the other branch.
    constexpr std::size_t stackBytes = 1024 * 1024;
#else
    constexpr std::size_t stackBytes = 256 * 1024;
#endif
    // The name is qualified because the unqualified one would refer to this wrapper.
    qz_test::onSmallStack(f, stackBytes);
}

TEST(ReadP, LongRepetitionsKeepTheStackFlat) {
    onSmallStack([] {
        const String as(static_cast<std::size_t>(qz_test::deepSize(100'000, 30'000)), U'a');
        // many offers a parse after each count, and eof refuses each one but the last, so the
        // whole chain of continuations is exercised and one result remains.
        auto all = readP_to_S(before(many(char_(U'a')), eof()), as);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].first.size(), as.size());
        String digits;
        constexpr int listed = static_cast<int>(qz_test::deepSize(50'000, 20'000));
        // Puts a comma before each element but the first, which yields "7,7,7" and so on with no
        // trailing separator.
        for (int i = 0; i < listed; ++i) digits += i ? U",7" : U"7";
        auto list = readP_to_S(before(sepBy1(number(), char_(U',')), eof()), digits);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].first.size(), std::size_t(listed));

        // Under a sanitizer 1 MB of stack holds fewer than 10,000 nested calls of even the
        // smallest frame.
        const String longer(static_cast<std::size_t>(qz_test::deepSize(100'000, 30'000)), U'a');
        // These parsers build no list of elements, so they test the depth of the repetition
        // itself.
        EXPECT_EQ(readP_to_S(before(skipMany(char_(U'a')), eof()), longer).size(), 1u);
        auto isA = [](Char c) { return c == U'a'; };
        EXPECT_EQ(readP_to_S(before(munch(isA), eof()), longer).size(), 1u);
        // At each position eof is tried as the terminator and fails until the input is used up, so
        // get collects each character.
        auto till = readP_to_S(manyTill(get(), eof()), longer);
        ASSERT_EQ(till.size(), 1u);
        EXPECT_EQ(till[0].first.size(), longer.size());
        constexpr int terms = static_cast<int>(qz_test::deepSize(50'000, 20'000));
        digits.clear();
        for (int i = 0; i < terms; ++i) digits += i ? U",7" : U"7";
        using Op = std::function<Int(Int, Int)>;
        // The comma serves as a plus sign, so the input built above is summed.
        auto plus = fmap([](Char) { return Op([](Int a, Int b) { return a + b; }); }, char_(U','));
        auto sum = readP_to_S(before(chainl1(number(), plus), eof()), digits);
        ASSERT_EQ(sum.size(), 1u);
        // The sum must be 7 for each term, for example 350,000 for 50,000 terms.
        EXPECT_EQ(sum[0].first, 7 * terms);
    });
}

// An element that counts its copies (moves are free), to see what a repetition does per count.
struct Counted {
    // The counter is shared by all instances, so a test must set it to zero before the part it
    // measures.
    static inline std::size_t copies = 0;
    Char c;
    explicit Counted(Char x) : c(x) {}
    Counted(const Counted& o) : c(o.c) { ++copies; }
    // The move has to be noexcept: a growing std::vector copies its elements when their move
    // constructor may throw, and those copies would be counted.
    Counted(Counted&& o) noexcept = default;
    Counted& operator=(const Counted& o) {
        c = o.c;
        ++copies;
        return *this;
    }
    Counted& operator=(Counted&&) noexcept = default;
};

TEST(ReadP, RepetitionsCopyTheirElementsAFewTimesNotOncePerCount) {
    // Every count of a repetition is a parse handed to what follows; here the end of the input
    // refuses all but the last, and a prefix copied out for each count would cost n^2 / 2.
    const std::size_t n = 2000;
    const auto elem = fmap([](Char c) { return Counted(c); }, get());
    const auto comma = char_(U',');
    String plain;
    // The letters repeat every 26 elements, so a lost or reordered element shows up when the
    // result is compared.
    for (std::size_t i = 0; i < n; ++i) plain += static_cast<Char>(U'a' + i % 26);
    String listed;
    for (std::size_t i = 0; i < n; ++i) {
        if (i) listed += U',';
        listed += static_cast<Char>(U'a' + i % 26);
    }
    // Each case pairs a parser with the input it must consume completely; the endBy case adds a
    // comma because its last element needs a terminator too.
    struct Case {
        const char* name;
        ReadP<std::vector<Counted>> p;
        String input;
    };
    const std::vector<Case> cases = {
        {"many <* eof", before(many(elem), eof()), plain},
        {"many1 <* eof", before(many1(elem), eof()), plain},
        {"sepBy1 <* eof", before(sepBy1(elem, comma), eof()), listed},
        {"sepBy <* eof", before(sepBy(elem, comma), eof()), listed},
        {"endBy <* eof", before(endBy(elem, comma), eof()), listed + U","},
        {"many <* eof, then pure", then(pure(Unit{}), before(many(elem), eof())), plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset comes after the parsers and inputs have been built, so just the run below is
        // counted.
        Counted::copies = 0;
        auto r = readP_to_S(c.p, c.input);
        ASSERT_EQ(r.size(), 1u);
        ASSERT_EQ(r[0].first.size(), n);
        for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(r[0].first[i].c, static_cast<Char>(U'a' + i % 26)) << i;
        EXPECT_TRUE(r[0].second.empty());
        // With n = 2000 the limit is 16,000 copies. Copying the prefix at each count would need
        // about n^2 / 2 = 2,000,000, so the bound catches that while leaving room for a few copies
        // per element.
        EXPECT_LE(Counted::copies, 8 * n);
    }
    // The value is still made for a continuation that looks at it at every count.
    Counted::copies = 0;
    // On "abc" many gives the counts 0, 1, 2 and 3, and the function sees a vector of the right
    // size each time, so there are four results.
    auto sizes = readP_to_S(fmap([](const std::vector<Counted>& xs) { return xs.size(); }, many(elem)), String(U"abc"));
    ASSERT_EQ(sizes.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(sizes[i].first, i);
}

TEST(ReadP, AsAMonadTag) {
    using M = ReadPm;
    static_assert(std::is_same_v<qz::TagOf<ReadP<Int>>, M>);
    // The value of the first parser is captured for the second: 6 is read, then "*7", and the
    // product is 42.
    auto p = M::bind(number(), [](const Int& a) {
        return M::fmap([a](Int b) { return a * b; }, then(char_(U'*'), number()));
    });
    EXPECT_EQ(parses(p, U"6*7"), (Parses<Int>{{42, U""}}));
    EXPECT_EQ(parses(M::pure(Int{1}), U""), (Parses<Int>{{1, U""}}));
    // An alternative between two failing parsers also fails, and the message given to fail isn't
    // reported.
    EXPECT_EQ(parses(M::alt(M::empty<Int>(), M::fail<Int>("no")), U"1"), Parses<Int>{});
}

// ---- ReadPrec -----------------------------------------------------------------------------------

TEST(ReadPrec, PrecedenceGatesStepsAndResets) {
    using RPrec::ReadPrec;
    // A lifted ReadP parser ignores the precedence, so it still reads 5 at precedence 11 below.
    auto atom = RPrec::lift(number());
    // The precedence a parser sees, as its value.
    auto seen = RPrec::readP_to_Prec([](Int n) { return pure(n); });
    EXPECT_EQ(RPrec::readPrec_to_S(seen, 3, U""), (qz::ReadS<Int>{{3, U""}}));
    // step raises the precedence by one for the parser inside it, from 3 to 4.
    EXPECT_EQ(RPrec::readPrec_to_S(RPrec::step(seen), 3, U""), (qz::ReadS<Int>{{4, U""}}));
    EXPECT_EQ(RPrec::readPrec_to_S(RPrec::reset(seen), 3, U""),
              (qz::ReadS<Int>{{RPrec::minPrec, U""}}));
    // The outer wrapper acts first: reset replaces 3 with the minimum, and step then makes it 1.
    // In the opposite nesting below, reset comes last and discards the step.
    EXPECT_EQ(RPrec::readPrec_to_S(RPrec::reset(RPrec::step(seen)), 3, U""),
              (qz::ReadS<Int>{{1, U""}}));
    EXPECT_EQ(RPrec::readPrec_to_S(RPrec::step(RPrec::reset(seen)), 3, U""),
              (qz::ReadS<Int>{{RPrec::minPrec, U""}}));
    // prec(10, p) fails if the surrounding precedence is above 10, and otherwise runs p at exactly
    // 10. That is why starting from 0 also gives 10 below.
    EXPECT_EQ(RPrec::readPrec_to_S(RPrec::prec(10, seen), 10, U""), (qz::ReadS<Int>{{10, U""}}));
    EXPECT_EQ(RPrec::readPrec_to_S(RPrec::prec(10, seen), 11, U""), qz::ReadS<Int>{});
    EXPECT_EQ(RPrec::readPrec_to_S(RPrec::prec(10, seen), 0, U""), (qz::ReadS<Int>{{10, U""}}));
    EXPECT_EQ(RPrec::readPrec_to_S(atom, 11, U"5x"), (qz::ReadS<Int>{{5, U"x"}}));
    EXPECT_EQ(RPrec::readPrec_to_S(RPrec::get(), 0, U"ab"), (qz::ReadS<Char>{{U'a', U"b"}}));
    EXPECT_EQ(
        RPrec::readPrec_to_S(
            RPrec::fmap([](std::u32string_view s) { return s.size(); }, RPrec::look()), 0, U"ab"),
        (qz::ReadS<std::size_t>{{2, U"ab"}}));
    EXPECT_EQ(RPrec::readPrec_to_S(RPrec::pfail<Int>(), 0, U"1"), qz::ReadS<Int>{});
    auto two = RPrec::choice<Int>({RPrec::prec(5, seen), RPrec::prec(9, seen)});
    // At 7 the alternative limited to 5 is refused, and the one limited to 9 remains.
    EXPECT_EQ(RPrec::readPrec_to_S(two, 7, U""), (qz::ReadS<Int>{{9, U""}}));
    // At 2 both alternatives pass. They consume the same amount of input, and their results come
    // in the order listed.
    EXPECT_EQ(RPrec::readPrec_to_S(two, 2, U""), (qz::ReadS<Int>{{5, U""}, {9, U""}}));
    EXPECT_EQ(
        RPrec::readPrec_to_S(RPrec::altLeft(RPrec::prec(5, seen), RPrec::prec(9, seen)), 2, U""),
        (qz::ReadS<Int>{{5, U""}}));
    EXPECT_EQ(RPrec::readPrec_to_S(RPrec::prec(5, seen) | RPrec::prec(9, seen), 6, U""),
              (qz::ReadS<Int>{{9, U""}}));
    // Turning the parser back into a ReadP fixes the precedence at 1, which step raises to 2.
    EXPECT_EQ(readP_to_S(RPrec::readPrec_to_P(RPrec::step(seen), 1), U""),
              (qz::ReadS<Int>{{2, U""}}));
    // bind passes the same precedence to the first parser and hands its value on: 2 * 100 = 200.
    auto m =
        RPrec::ReadPrecm::bind(seen, [](const Int& n) { return RPrec::ReadPrecm::pure(n * 100); });
    EXPECT_EQ(RPrec::readPrec_to_S(m, 2, U""), (qz::ReadS<Int>{{200, U""}}));
}

TEST(ReadPrec, WrapsPrecedenceAwareReaders) {
    // "Just 5" is an application: read at precedence 11 it needs parentheses.
    auto maybe = RPrec::readS_to_Prec(
        [](Int d, std::u32string_view s) { return qz::readsPrec<std::optional<Int>>(d, s); });
    struct Case {
        Int d;
        std::u32string_view in;
    };
    // The cases cover an unread rest, a refusal at 11, parentheses that lift the refusal, a
    // constructor without an argument, and the highest precedence at which a bare Just still
    // reads.
    const Case cases[] = {{0, U"Just 5 z"},
                          {11, U"Just 5"},
                          {11, U"(Just 5)"},
                          {11, U"Nothing"},
                          {10, U" Just (-3)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.in.begin(), c.in.end()) + " at " + std::to_string(c.d));
        // The wrapped reader is compared with a direct call at the same precedence, so it must
        // pass that number on unchanged.
        EXPECT_EQ(RPrec::readPrec_to_S(maybe, c.d, c.in),
                  (qz::readsPrec<std::optional<Int>>(c.d, c.in)));
    }
    // The loop would also accept two wrong but equal answers, so the refusal at 11 is stated here
    // as an explicit empty result.
    EXPECT_EQ(RPrec::readPrec_to_S(maybe, 11, U"Just 5"), qz::ReadS<std::optional<Int>>{});
}

} // namespace readp_test_cpp
