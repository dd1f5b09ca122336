// The splitting engine and its combinators, each case through both drivers: lazily over
// qz::List and eagerly over String.
#include "Data/List/Split.hpp"

#include "Orvik/Num/Integer.hpp"
#include "qz/Exception.hpp"
#include "qz/Utf8.hpp"
#include "qz_test/Support.hpp"


#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace split_test_cpp {

using namespace qz::Data::ListSplit;
using qz::Char;
using qz::Int;
using qz::String;
using Integer = qz::Orvik::Num::Integer::Integer;
using Natural = qz::Orvik::Num::Natural::Natural;
using Fields = std::vector<String>;

// Goes by way of a vector of characters; the lists made here are finite, so the helpers below can
// walk them to the end.
qz::List<Char> lazyOf(const String& s) { return qz::List<Char>::fromVector(std::vector<Char>(s.begin(), s.end())); }
// Forces the whole list, so tests on unending input must cut off a finite part before calling it.
String strOf(const qz::List<Char>& l) {
    String s;
    for (Char c : l) s.push_back(c);
    return s;
}
// Forces every field completely. The overload for vectors gives the same type, which lets lazy and
// eager results meet one expected value.
Fields fieldsOf(const qz::List<qz::List<Char>>& l) {
    Fields f;
    for (const auto& x : l) f.push_back(strOf(x));
    return f;
}
Fields fieldsOf(const std::vector<std::vector<Char>>& v) {
    Fields f;
    for (const auto& x : v) f.emplace_back(x.begin(), x.end());
    return f;
}
// Both drivers, which must agree.
Fields both(const Splitter<Char>& s, const String& in) {
    // The lazy result is built first and compared below with the eager one, so a caller that
    // checks the returned value against its expectation has checked both drivers.
    Fields lazy = fieldsOf(split(s, lazyOf(in)));
    Fields eager = split(s, in);
    // A non-fatal check: on disagreement the eager fields are still returned and the caller's own
    // comparison runs as well.
    EXPECT_EQ(lazy, eager) << "drivers disagree";
    return eager;
}
template <class T>
String sp(Int d, const T& x) {
    // The rendering is appended to `o` at precedence `d`, which decides whether a constructor with
    // an argument is put in parentheses.
    String o;
    qz::ShowInstance<T>::showsPrec(d, x, o);
    return o;
}
// Returns a new splitter on each call, so a test may overwrite its policies without affecting
// another case.
Splitter<Char> slashOrDot() { return oneOf(String(U"/.")); }

// One combination of the four policies with the fields it must give for the fixed input
// `/a//b.c/`. `ip` governs a blank at the start and `fp` one at the end.
struct PolicyCase {
    DelimPolicy dp;
    CondensePolicy cp;
    EndPolicy ip, fp;
    Fields want;
};

TEST(Split, WorkedExample) {
    using DP = DelimPolicy;
    using CP = CondensePolicy;
    using EP = EndPolicy;
    const auto K = EP::KeepBlank, D = EP::DropBlank;
    // The input has a blank at each end and one inside `//`. Condense joins that pair into a
    // single `//`; DropBlankFields removes the blank but leaves two separate slashes. KeepLeft
    // glues a delimiter to the text after it, so the last slash absorbs the final blank and comes
    // out as `/`; KeepRight does the same with the first slash and the initial blank.
    const PolicyCase cases[] = {
        {DP::Drop, CP::KeepBlankFields, K, K, {U"", U"a", U"", U"b", U"c", U""}},
        {DP::Keep, CP::KeepBlankFields, K, K, {U"", U"/", U"a", U"/", U"", U"/", U"b", U".", U"c", U"/", U""}},
        {DP::KeepLeft, CP::KeepBlankFields, K, K, {U"", U"/a", U"/", U"/b", U".c", U"/"}},
        {DP::KeepRight, CP::KeepBlankFields, K, K, {U"/", U"a/", U"/", U"b.", U"c/", U""}},
        {DP::Keep, CP::Condense, K, K, {U"", U"/", U"a", U"//", U"b", U".", U"c", U"/", U""}},
        {DP::Keep, CP::DropBlankFields, K, K, {U"", U"/", U"a", U"/", U"/", U"b", U".", U"c", U"/", U""}},
        {DP::Drop, CP::Condense, K, K, {U"", U"a", U"b", U"c", U""}},
        {DP::Drop, CP::DropBlankFields, K, K, {U"", U"a", U"b", U"c", U""}},
        {DP::Drop, CP::KeepBlankFields, D, D, {U"a", U"", U"b", U"c"}},
        {DP::Drop, CP::Condense, D, D, {U"a", U"b", U"c"}},
        {DP::KeepLeft, CP::Condense, K, K, {U"", U"/a", U"//b", U".c", U"/"}},
        {DP::KeepRight, CP::Condense, K, K, {U"/", U"a//", U"b.", U"c/", U""}},
        {DP::KeepLeft, CP::DropBlankFields, K, K, {U"", U"/a", U"/", U"/b", U".c", U"/"}},
        {DP::KeepRight, CP::DropBlankFields, K, K, {U"/", U"a/", U"/", U"b.", U"c/", U""}},
        {DP::KeepLeft, CP::KeepBlankFields, D, K, {U"/a", U"/", U"/b", U".c", U"/"}},
        {DP::KeepRight, CP::KeepBlankFields, K, D, {U"/", U"a/", U"/", U"b.", U"c/"}},
    };
    for (const auto& c : cases) {
        // Names the four policies in a failure message, since the rows have no names of their own.
        SCOPED_TRACE(qz::toUtf8(qz::show(c.dp) + U" " + qz::show(c.cp) + U" " + qz::show(c.ip) + U" " + qz::show(c.fp)));
        // The policies are set directly on a new splitter, which reaches combinations without
        // depending on the combinators that set them.
        Splitter<Char> s = slashOrDot();
        s.delimPolicy = c.dp;
        s.condensePolicy = c.cp;
        s.initBlankPolicy = c.ip;
        s.finalBlankPolicy = c.fp;
        EXPECT_EQ(both(s, U"/a//b.c/"), c.want);
        // No match anywhere: one field, the input, whatever the policies.
        EXPECT_EQ(both(s, U"abc"), Fields{U"abc"});
        // The single blank field of empty input is the first and the last one at once, so either
        // end policy is enough to remove it.
        Fields empty = both(s, U"");
        if (c.ip == EP::DropBlank || c.fp == EP::DropBlank) EXPECT_TRUE(empty.empty());
        else EXPECT_EQ(empty, Fields{U""});
    }
}

TEST(Split, Internals) {
    using C = Chunk<qz::List<Char>>;
    // Expected chunks are `/`, `a`, `/`, `/`, `b`. The raw split puts no blank before the first
    // slash or between the middle two; those belong to a later step.
    auto chunks = splitInternal(slashOrDot().delimiter, lazyOf(U"/a//b"));
    std::vector<C> v(chunks.begin(), chunks.end());
    // Fatal, because the checks below index the vector up to 4.
    ASSERT_EQ(v.size(), 5u);
    EXPECT_TRUE(isDelim(v[0]) && isText(v[1]) && isDelim(v[2]) && isDelim(v[3]) && isText(v[4]));
    EXPECT_EQ(strOf(fromElem(v[1])), U"a");
    // Empty input gives no chunks at all, yet the full split of it further down gives one blank
    // field, so that blank is also added after this stage.
    EXPECT_TRUE(splitInternal(slashOrDot().delimiter, qz::List<Char>()).null());
    // Only the front of the list is tested. On success the pair holds the matched elements and the
    // remaining input, here `ab` and `c`.
    auto m = matchDelim(onSublist(String(U"ab")).delimiter, lazyOf(U"abc"));
    ASSERT_TRUE(m);
    EXPECT_EQ(strOf(m->first), U"ab");
    EXPECT_EQ(strOf(m->second), U"c");
    // The input ends in the middle of the sublist, which must count as no match and not as a
    // partial one.
    EXPECT_FALSE(matchDelim(onSublist(String(U"ab")).delimiter, lazyOf(U"a")));
    // Unlike matchDelim this searches forward: `x` is passed over and handed back as the part
    // before the match.
    auto [before, match] = breakDelim(onSublist(String(U"..")).delimiter, lazyOf(U"x..y"));
    EXPECT_EQ(strOf(before), U"x");
    ASSERT_TRUE(match);
    EXPECT_EQ(strOf(match->second), U"y");
    // The default splitter finds no delimiter, so the input comes back as its one field.
    EXPECT_EQ(both(defaultSplitter<Char>(), U"abc"), Fields{U"abc"});
    EXPECT_EQ(both(defaultSplitter<Char>(), U""), Fields{U""});
}

struct ConvCase {
    const char* name;
    // The lazy function comes first and the eager one second, the order in which the macro below
    // writes its two lambdas.
    std::function<Fields(const String&)> lazyF;
    std::function<Fields(const String&)> eagerF;
    String in;
    Fields want;
};

// The generic lambda passed in is compiled once for a lazy list and once for a String. Commas in
// it have to sit inside parentheses, as the preprocessor would otherwise read them as separating
// macro arguments.
#define QZ_BOTH(expr)                                                                                                  \
    [=](const String& s) { return fieldsOf(expr(lazyOf(s))); }, [=](const String& s) { return Fields(expr(s)); }

// Keeps the delimiter arguments short to write and passes them as vectors, so the table mixes a
// vector sublist with String input.
std::vector<Char> v(const String& s) { return std::vector<Char>(s.begin(), s.end()); }
bool isDigit(Char c) { return c >= U'0' && c <= U'9'; }

TEST(Split, Convenience) {
    // In `a..b...c` the search takes the leftmost match, so the three dots lose their first two
    // and the last stays in `.c`. For endBy, a lone `;` has a blank on either side and only the
    // last is dropped, leaving one, while empty input leaves none. With dropBlanks the delimiters
    // are kept and neighbouring ones joined, so `xaxxbx` gives `x`, `a`, `xx`, `b`, `x`.
    const ConvCase cases[] = {
        {"splitOn ,", QZ_BOTH([](auto x) { return splitOn(v(U","), x); }), U"a,b,,c,", {U"a", U"b", U"", U"c", U""}},
        {"splitOn , empty", QZ_BOTH([](auto x) { return splitOn(v(U","), x); }), U"", {U""}},
        {"splitOn empty", QZ_BOTH([](auto x) { return splitOn(v(U""), x); }), U"abc", {U"", U"a", U"b", U"c"}},
        {"splitOn empty on empty", QZ_BOTH([](auto x) { return splitOn(v(U""), x); }), U"", {U""}},
        {"splitOn ..", QZ_BOTH([](auto x) { return splitOn(v(U".."), x); }), U"a..b...c", {U"a", U"b", U".c"}},
        {"splitOneOf", QZ_BOTH([](auto x) { return splitOneOf(v(U";.-"), x); }), U"a;b.c--d", {U"a", U"b", U"c", U"", U"d"}},
        {"splitOneOf none", QZ_BOTH([](auto x) { return splitOneOf(v(U""), x); }), U"abc", {U"abc"}},
        {"splitWhen", QZ_BOTH([](auto x) { return splitWhen<Char>(isDigit, x); }), U"a1b22c", {U"a", U"b", U"", U"c"}},
        {"endBy", QZ_BOTH([](auto x) { return endBy(v(U";"), x); }), U"foo;bar;baz;", {U"foo", U"bar", U"baz"}},
        {"endBy inner", QZ_BOTH([](auto x) { return endBy(v(U";"), x); }), U"foo;bar;;baz", {U"foo", U"bar", U"", U"baz"}},
        {"endBy ;", QZ_BOTH([](auto x) { return endBy(v(U";"), x); }), U";", {U""}},
        {"endBy empty", QZ_BOTH([](auto x) { return endBy(v(U";"), x); }), U"", {}},
        {"linesBy", QZ_BOTH([](auto x) { return linesBy<Char>([](Char c) { return c == U';'; }, x); }), U"foo;bar;;baz;",
         {U"foo", U"bar", U"", U"baz"}},
        {"linesBy lead", QZ_BOTH([](auto x) { return linesBy<Char>([](Char c) { return c == U';'; }, x); }), U";foo",
         {U"", U"foo"}},
        {"linesBy empty", QZ_BOTH([](auto x) { return linesBy<Char>([](Char c) { return c == U';'; }, x); }), U"", {}},
        {"wordsBy", QZ_BOTH([](auto x) { return wordsBy<Char>([](Char c) { return c == U'x'; }, x); }), U"dogxxxcatxbirdxx",
         {U"dog", U"cat", U"bird"}},
        {"wordsBy xx", QZ_BOTH([](auto x) { return wordsBy<Char>([](Char c) { return c == U'x'; }, x); }), U"xx", {}},
        {"startsWith", QZ_BOTH([](auto x) { return split(startsWith(v(U"ap")), x); }), U"apappleapapricot",
         {U"ap", U"apple", U"ap", U"apricot"}},
        {"startsWith x", QZ_BOTH([](auto x) { return split(startsWith(v(U"ap")), x); }), U"xapy", {U"x", U"apy"}},
        {"startsWithOneOf", QZ_BOTH([](auto x) { return split(startsWithOneOf(v(U"AB")), x); }), U"AbcBdeAf",
         {U"Abc", U"Bde", U"Af"}},
        {"endsWith", QZ_BOTH([](auto x) { return split(endsWith(v(U";")), x); }), U"a;b;c", {U"a;", U"b;", U"c"}},
        {"endsWith end", QZ_BOTH([](auto x) { return split(endsWith(v(U";")), x); }), U"a;b;", {U"a;", U"b;"}},
        {"endsWithOneOf", QZ_BOTH([](auto x) { return split(endsWithOneOf(v(U";.")), x); }), U"a;b.c", {U"a;", U"b.", U"c"}},
        {"dropBlanks", QZ_BOTH([](auto x) { return split(dropBlanks(whenElt<Char>([](Char c) { return c == U'x'; })), x); }),
         U"xaxxbx", {U"x", U"a", U"xx", U"b", U"x"}},
        {"dropInnerBlanks", QZ_BOTH([](auto x) { return split(dropInnerBlanks(dropDelims(oneOf(v(U",")))), x); }), U"a,,b",
         {U"a", U"b"}},
        {"sepBy", QZ_BOTH([](auto x) { return sepBy(v(U", "), x); }), U"a, b", {U"a", U"b"}},
        {"unintercalate", QZ_BOTH([](auto x) { return unintercalate(v(U"--"), x); }), U"a--b", {U"a", U"b"}},
        {"sepByOneOf", QZ_BOTH([](auto x) { return sepByOneOf(v(U" "), x); }), U"a b", {U"a", U"b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each form is checked against the expectation separately, so a failure shows which driver
        // is wrong.
        EXPECT_EQ(c.lazyF(c.in), c.want);
        EXPECT_EQ(c.eagerF(c.in), c.want);
    }
}
#undef QZ_BOTH

TEST(Split, SublistSearchFindsWhatTestingEveryPositionFinds) {
    // Random inputs over a small alphabet against sublists with repeats, through each eager
    // element kind (bytes, searched by memchr, and characters) and each delimiter policy; the
    // lazy driver tests every position and is the reference.
    std::uint64_t x = 88172645463325252u;
    // A xorshift step on a fixed starting value, so each run sees the same inputs. The state must
    // not be zero, since shifts and xors would keep it zero for good.
    auto next = [&x] { return x ^= x << 13, x ^= x >> 7, x ^= x << 17; };
    // The repeats matter because a search that skips too far after a partial match loses a real
    // one. Looking for `aab` in `aaab`, the try at 0 fails on its third letter, and the match
    // starts at 1, inside the part already compared.
    const String subs[] = {U"a", U"aa", U"ab", U"aba", U"bab", U"aab"};
    for (int round = 0; round < 200; ++round) {
        String in;
        // Letters run from `a` to `c`, and `c` occurs in none of the sublists, so it breaks up
        // partial matches. Lengths run from 0 to 39, which includes empty input.
        for (std::uint64_t n = next() % 40; n > 0; --n) in.push_back(Char(U'a' + next() % 3));
        const String& sub = subs[round % 6];
        // Dropped, kept and condensed delimiters: the kept form also shows where each match was
        // found, and condensing tests runs of neighbouring matches.
        for (const Splitter<Char>& sp : {dropDelims(onSublist(sub)), onSublist(sub), condense(dropDelims(onSublist(sub)))}) {
            SCOPED_TRACE(qz::toUtf8(in) + " / " + qz::toUtf8(sub));
            // Here the eager search over characters is checked against the lazy driver; the agreed
            // result then becomes the reference for the byte search below.
            const Fields want = both(sp, in);
            // A splitter is tied to its element type, so the byte version is built anew from the
            // same sublist. The letters are all ASCII, so narrowing them to char loses nothing.
            Splitter<char> bytes = sp.delimPolicy == DelimPolicy::Drop ? dropDelims(onSublist(std::vector<char>(sub.begin(), sub.end())))
                                                                         : onSublist(std::vector<char>(sub.begin(), sub.end()));
            // Carries over the condensing of the third variant. A further variant that changed the
            // end policies would need those copied here too.
            bytes.condensePolicy = sp.condensePolicy;
            Fields got;
            for (const auto& f : split(bytes, std::vector<char>(in.begin(), in.end()))) got.emplace_back(f.begin(), f.end());
            EXPECT_EQ(got, want);
        }
    }
}

TEST(Split, MapSplitter) {
    auto lower = [](Char c) { return c >= U'A' && c <= U'Z' ? Char(c + 32) : c; };
    // Elements are converted just for matching, so `AB` and `aB` are both found by `ab` and still
    // appear unchanged among the fields.
    auto s = mapSplitter<Char>(lower, onSublist(String(U"ab")));
    EXPECT_EQ(both(s, U"xAByaBz"), (Fields{U"x", U"AB", U"y", U"aB", U"z"}));
    // Converting the elements must not make the default splitter start to match anything.
    EXPECT_EQ(both(mapSplitter<Char>(lower, defaultSplitter<Char>()), U"abc"), Fields{U"abc"});
}

TEST(Split, CountingSplitters) {
    // Copies each piece through its iterators, so it serves any eager result, whether the pieces
    // are vectors or some other range.
    auto pieces = [](auto&& r) {
        Fields f;
        for (const auto& x : r) f.emplace_back(x.begin(), x.end());
        return f;
    };
    std::vector<Char> abcdefgh = v(U"abcdefgh");
    EXPECT_EQ(pieces(chunksOf(3, abcdefgh)), (Fields{U"abc", U"def", U"gh"}));
    EXPECT_EQ(fieldsOf(chunksOf(3, lazyOf(U"abcdefgh"))), (Fields{U"abc", U"def", U"gh"}));
    // Six letters divide evenly by 3, and no blank piece may follow the last full one.
    EXPECT_EQ(pieces(chunksOf(3, v(U"abcdef"))), (Fields{U"abc", U"def"}));
    EXPECT_TRUE(chunksOf(3, std::vector<Char>{}).empty());
    // A size of 0 or less is harmless on empty input in both forms, because no piece is ever cut.
    EXPECT_TRUE(chunksOf(0, std::vector<Char>{}).empty());
    EXPECT_TRUE(chunksOf(-2, qz::List<Char>()).null());
    // Over non-empty input a size of 0 never uses anything up, so the lazy form yields empty
    // pieces without end. Only four are read; the eager form below raises an error instead.
    auto endless = chunksOf(0, lazyOf(U"ab"));
    for (int i = 0; i < 4; ++i, endless.advance()) EXPECT_TRUE(endless.head().null());
    EXPECT_THROW(chunksOf(0, v(U"ab")), qz::ErrorCall);
    EXPECT_EQ(pieces(chunk(4, abcdefgh)), (Fields{U"abcd", U"efgh"}));
    EXPECT_EQ(pieces(splitEvery(4, abcdefgh)), (Fields{U"abcd", U"efgh"}));

    // Each row holds the counts, the input, the pieces of splitPlaces and those of
    // splitPlacesBlanks. The first stops once the input is used up, the second gives one piece per
    // count. A count of 0 still gives a blank while input remains, and a negative count acts like
    // 0: -1 and 2 over `abc` give a blank and `ab`.
    const std::vector<std::tuple<std::vector<Int>, String, Fields, Fields>> places = {
        {{2, 3, 4}, U"abcdefghijklmnopqrst", {U"ab", U"cde", U"fghi"}, {U"ab", U"cde", U"fghi"}},
        {{4, 9}, U"abcdefghij", {U"abcd", U"efghij"}, {U"abcd", U"efghij"}},
        {{4, 9, 3}, U"abcdefghij", {U"abcd", U"efghij"}, {U"abcd", U"efghij", U""}},
        {{0, 2}, U"abc", {U"", U"ab"}, {U"", U"ab"}},
        {{-1, 2}, U"abc", {U"", U"ab"}, {U"", U"ab"}},
        {{}, U"abc", {}, {}},
        {{2}, U"", {}, {U""}},
        {{2, 3}, U"", {}, {U"", U""}},
    };
    // Both forms, eager and lazy, over counts of type N.
    auto placed = [&pieces](const auto& counts, const String& in, const Fields& want, const Fields& wantBlanks) {
        using N = typename std::decay_t<decltype(counts)>::value_type;
        EXPECT_EQ(pieces(splitPlaces(counts, v(in))), want);
        EXPECT_EQ(pieces(splitPlacesBlanks(counts, v(in))), wantBlanks);
        // Here the counts are a lazy list as well, while the next call passes them as a vector
        // beside a lazy input, so both ways of giving counts are covered.
        EXPECT_EQ(fieldsOf(splitPlaces(qz::List<N>::fromVector(counts), lazyOf(in))), want);
        EXPECT_EQ(fieldsOf(splitPlacesBlanks(counts, lazyOf(in))), wantBlanks);
    };
    for (const auto& [counts, in, want, wantBlanks] : places) {
        SCOPED_TRACE(::testing::PrintToString(counts));
        placed(counts, in, want, wantBlanks);
        // The same rows again with arbitrary-precision counts, which must give the same pieces as
        // machine integers.
        placed(std::vector<Integer>(counts.begin(), counts.end()), in, want, wantBlanks);
        // A natural number cannot hold a negative count, so rows that contain one are skipped for
        // this type.
        if (std::all_of(counts.begin(), counts.end(), [](Int c) { return c >= 0; }))
            placed(std::vector<Natural>(counts.begin(), counts.end()), in, want, wantBlanks);
    }
    // Arbitrary-precision counts beyond a machine integer: a larger one takes the rest, a
    // smaller one takes nothing.
    const Integer huge("1267650600228229401496703205376"); // 2^100
    const Integer below("-1267650600228229401496703205376");
    // One more than the largest signed 64-bit value, the first count that no longer fits one.
    const Integer pastInt("9223372036854775808"); // 2^63
    // The 2 takes `ab`, the huge count takes the remaining `cdef`, and the final 1 finds nothing:
    // no piece in one form, a blank in the other.
    placed(std::vector<Integer>{2, huge, 1}, U"abcdef", {U"ab", U"cdef"}, {U"ab", U"cdef", U""});
    placed(std::vector<Integer>{below, 2, pastInt}, U"abcdef", {U"", U"ab", U"cdef"}, {U"", U"ab", U"cdef"});
    // The negation of the smallest 64-bit value does not fit in 64 bits, so handling it by
    // changing its sign would go wrong; it has to count as taking nothing.
    placed(std::vector<Integer>{Integer(INT64_MIN), 1}, U"ab", {U"", U"a"}, {U"", U"a"});
    placed(std::vector<Natural>{Natural("1267650600228229401496703205376"), 1}, U"abc", {U"abc"}, {U"abc", U""});
    // The last two counts lie above the signed 64-bit range, the second being the largest unsigned
    // value. Read as signed they would turn negative and take nothing, and `bc` would be lost.
    placed(std::vector<Natural>{1, Natural("9223372036854775808"), Natural(UINT64_MAX)}, U"abc", {U"a", U"bc"}, {U"a", U"bc", U""});
    // Lazily over an unending input, a huge count's piece is only as long as what is read of it.
    qz::List<Char> as = qz::repeat<Char>(U'a');
    // The second piece is as unending in practice as the input, so it has to be produced while it
    // is read, not gathered first.
    auto hugePiece = splitPlaces(std::vector<Integer>{1, huge}, as);
    EXPECT_EQ(strOf(hugePiece.head()), U"a");
    std::size_t n = 0;
    // Stops after 1000 elements; without that bound the walk would go on for 2^100 steps.
    for (qz::List<Char> rest = hugePiece.tail().head(); n < 1000 && !rest.null(); rest.advance()) ++n;
    EXPECT_EQ(n, 1000u);
    EXPECT_EQ(fieldsOf(splitPlaces(std::vector<std::int16_t>{1, 2}, lazyOf(U"abc"))), (Fields{U"a", U"bc"}));
    // Cut down to 64 bits, the first count would be 2 and the pieces `ab` and `c`; kept whole, it
    // takes all four letters.
    EXPECT_EQ(fieldsOf(splitPlaces(std::vector<unsigned __int128>{(static_cast<unsigned __int128>(1) << 64) + 2, 1}, lazyOf(U"abcd"))),
              Fields{U"abcd"});
    // Counts compared in their own type: 2^64 + 2 is not 2.
    EXPECT_EQ(pieces(splitPlaces(std::vector<unsigned __int128>{(static_cast<unsigned __int128>(1) << 64) + 2, 1}, v(U"abcd"))),
              Fields{U"abcd"});
    // In eight bits, 255 read as signed would be -1 and take nothing, whereas here it takes the
    // remaining `bc`.
    EXPECT_EQ(pieces(splitPlaces(std::vector<qz::Word8>{1, 255}, v(U"abc"))), (Fields{U"a", U"bc"}));

    // Returns up to two elements together with the rest of the list. It takes at least one
    // whenever the input is not empty, which is what lets the repeated calls made by chop come to
    // an end.
    auto two = [](const qz::List<Char>& l) {
        qz::List<Char> rest = l;
        std::vector<Char> p;
        for (int i = 0; i < 2 && !rest.null(); ++i, rest.advance()) p.push_back(rest.head());
        return std::pair{qz::List<Char>::fromVector(p), rest};
    };
    // The third call finds a single element, so the last piece is shorter than the others.
    EXPECT_EQ(fieldsOf(chop<Char>(two, lazyOf(U"abcde"))), (Fields{U"ab", U"cd", U"e"}));

    // Rows hold window size, step, input and expected windows. With size 3 and step 5 the starts
    // are 0 and 5, so `d` and `e` fall in no window. A size of 0 gives a blank at each start, but
    // a size of -1 gives no windows at all.
    const std::vector<std::tuple<Int, Int, String, Fields>> windows = {
        {3, 3, U"abcdefgh", {U"abc", U"def"}}, {3, 2, U"abcdefgh", {U"abc", U"cde", U"efg"}},
        {2, 1, U"abc", {U"ab", U"bc"}},        {3, 1, U"ab", {}},
        {3, 5, U"abcdefghij", {U"abc", U"fgh"}}, {0, 2, U"abcde", {U"", U"", U""}},
        {-1, 1, U"abc", {}},                   {2, 2, U"", {}},
    };
    for (const auto& [n, m, in, want] : windows) {
        SCOPED_TRACE(::testing::Message() << n << " " << m);
        EXPECT_EQ(pieces(divvy(n, m, v(in))), want);
        EXPECT_EQ(fieldsOf(divvy(n, m, lazyOf(in))), want);
    }
    EXPECT_THROW(divvy(2, 0, v(U"abc")), qz::ErrorCall);
    EXPECT_THROW((void)divvy(2, -1, lazyOf(U"abc")).null(), qz::ErrorCall); // raised when the first window is demanded
    // With empty input the step of 0 is not rejected even eagerly.
    EXPECT_TRUE(divvy(2, 0, std::vector<Char>{}).empty());

    // The callback describes the list through the `cons` and `nil` it is handed: the inner call
    // puts `b` before the end and the outer one puts `a` before that.
    auto built = build<Char>([](auto cons, qz::List<Char> nil) { return cons(U'a', cons(U'b', nil)); });
    EXPECT_EQ(strOf(built), U"ab");
}

TEST(Split, Laziness) {
    // An unending input of a,a,a,...: the first three fields read six elements deep.
    int examined = 0;
    // The step function runs to produce further elements, so the counter records how far into the
    // list the splitter has read.
    qz::List<Char> endless = qz::iterate<Char>([&examined](Char c) {
        ++examined;
        return c;
    }, U'a');
    auto fields = split(dropDelims(onSublist(String(U"a"))), endless);
    // Fields of "aaaa...": blank, blank, ...
    auto f = fields;
    // Every element is a delimiter, so each field read here is blank; advancing three times is
    // what drives the reading.
    for (int i = 0; i < 3; ++i, f.advance()) EXPECT_TRUE(f.head().null());
    // An upper bound and not an exact figure, so an engine that reads less ahead still passes.
    EXPECT_LE(examined, 6);
    // A field whose delimiter never comes can still be read.
    qz::List<Char> bs = qz::repeat<Char>(U'b');
    // There is no comma to find, so the call and the reading of its first field must both manage
    // without knowing where that field ends.
    auto g = splitOn(v(U","), bs);
    qz::List<Char> first = g.head();
    String got;
    for (int i = 0; i < 5; ++i, first.advance()) got.push_back(first.head());
    EXPECT_EQ(got, U"bbbbb");
    // Under KeepRight too, the field comes before its delimiter is looked for.
    auto h = split(keepDelimsR(onSublist(v(U","))), bs);
    // KeepRight joins the delimiter to the end of the field, which would tempt an implementation
    // to find it first; on this input that search would never finish.
    EXPECT_EQ(h.head().head(), U'b');
}

TEST(Split, PlacesOverUnendingLists) {
    // An unending input: one piece per count, however many counts.
    qz::List<Char> letters = qz::iterate<Char>([](Char c) { return c == U'z' ? U'a' : Char(c + 1); }, U'a');
    // Three counts give three pieces and then the list ends, though the input does not. The 0 in
    // the middle takes no letter, so the next piece carries on at `c`.
    EXPECT_EQ(fieldsOf(splitPlaces(std::vector<Int>{2, 0, 3}, letters)), (Fields{U"ab", U"", U"cde"}));
    EXPECT_EQ(fieldsOf(splitPlacesBlanks(std::vector<Int>{1, 4}, letters)), (Fields{U"a", U"bcde"}));
    // Unending counts: pieces as far as they are demanded; splitPlaces ends with the input,
    // splitPlacesBlanks goes on with empty pieces.
    qz::List<Int> ones = qz::repeat<Int>(1);
    // The counts never run out, so it is the end of the input after `z` that stops the pieces and
    // lets this walk finish.
    EXPECT_EQ(fieldsOf(splitPlaces(ones, lazyOf(U"xyz"))), (Fields{U"x", U"y", U"z"}));
    auto blanks = splitPlacesBlanks(ones, lazyOf(U"xy"));
    Fields first;
    // The loop has to be bounded, since blanks follow `x` and `y` for as long as they are asked
    // for.
    for (int i = 0; i < 5; ++i, blanks.advance()) first.push_back(strOf(blanks.head()));
    EXPECT_EQ(first, (Fields{U"x", U"y", U"", U"", U""}));
    // Both unending: the counts 1, 2, 3, ... over the letters.
    auto growing = splitPlaces(qz::iterate<Int>([](Int n) { return n + 1; }, 1), letters);
    Fields got;
    for (int i = 0; i < 4; ++i, growing.advance()) got.push_back(strOf(growing.head()));
    // The counts 1 to 4 use up ten letters, `a` to `j`, each piece starting where the one before
    // it stopped.
    EXPECT_EQ(got, (Fields{U"a", U"bc", U"def", U"ghij"}));
}

TEST(Split, LongInputsOnSmallStack) {
    // A million-element field and a hundred thousand fields, split on a 256 KB stack.
    const auto n = static_cast<std::size_t>(qz_test::deepSize(1000000, 20000));
    // The expectations at the end are written in terms of these sizes and not of literals, so they
    // hold for whichever size the helper returns.
    const auto fields = static_cast<std::size_t>(qz_test::deepSize(100000, 10000));
    // Holds no comma, so the whole text is one field; `many` below is the opposite, a great number
    // of short ones.
    String big(n, U'x');
    String many;
    for (std::size_t i = 0; i < fields; ++i) many += U"ab,";
    // Declared outside so that the lambda can fill them on the small stack and the checks can run
    // after it returns.
    std::size_t lazyLen = 0, lazyFields = 0, eagerFields = 0;
    // The inner blocks end the life of each list before the next is made, and still on the small
    // stack. Releasing a long list therefore has to work without deep recursion, just as reading
    // it does.
    qz_test::onSmallStack([&] {
        {
            auto fs = splitOn(v(U","), lazyOf(big));
            for (Char c : fs.head()) {
                (void)c;
                ++lazyLen;
            }
        }
        {
            auto fs = splitOn(v(U","), lazyOf(many));
            for (const auto& x : fs) {
                (void)x;
                ++lazyFields;
            }
        }
        eagerFields = splitOn(v(U","), many).size();
    });
    EXPECT_EQ(lazyLen, n);
    // Each `ab,` ends in a comma, so splitOn finds one more field than there are commas: the blank
    // after the last.
    EXPECT_EQ(lazyFields, fields + 1);
    EXPECT_EQ(eagerFields, fields + 1);
}

TEST(Split, InstancesAndRendering) {
    EXPECT_EQ(qz::show(DelimPolicy::KeepLeft), U"KeepLeft");
    // A constructor without arguments gets no parentheses even at precedence 11.
    EXPECT_EQ(sp(11, CondensePolicy::Condense), U"Condense");
    EXPECT_EQ(qz::show(std::vector{EndPolicy::DropBlank, EndPolicy::KeepBlank}), U"[DropBlank,KeepBlank]");
    using C = Chunk<std::vector<Char>>;
    // Precedence 11 stands for the argument position of another constructor, where `Text` with its
    // own argument needs parentheses; at 10, on the next line, it does not.
    EXPECT_EQ(sp(11, C::Text(v(U"ab"))), U"(Text \"ab\")");
    EXPECT_EQ(sp(10, C::Text(v(U"ab"))), U"Text \"ab\"");
    // Numbers are shown as a bracketed list, while the character chunks above are shown as a
    // quoted string.
    EXPECT_EQ(qz::show(Chunk<std::vector<Int>>::Delim({1, 2})), U"Delim [1,2]");
    // Elements of a list are already set apart by commas, so the chunks in it carry no
    // parentheses.
    EXPECT_EQ(qz::show(std::vector{C::Delim(v(U"x")), C::Text({})}), U"[Delim \"x\",Text \"\"]");
    // Equal contents are not enough: a delimiter and a text with the same characters are different
    // chunks.
    EXPECT_NE(C::Delim(v(U"ab")), C::Text(v(U"ab")));
    EXPECT_NE(C::Text(v(U"ab")), C::Text(v(U"abc")));
    EXPECT_EQ(C::Text(v(U"ab")), C::Text(v(U"ab")));
    EXPECT_NE(DelimPolicy::Drop, DelimPolicy::Keep);
}

} // namespace split_test_cpp
