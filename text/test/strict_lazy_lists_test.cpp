/*
 * Proves that functions returning lists of texts work on demand and still give complete results.
 * Predicates that count calls, record their arguments or throw show how far a scan has gone after
 * each take. Long generated inputs are then compared with the pieces they were built from. joined
 * makes the text and pieces the expected list, so both must follow the same rule for a piece. The
 * last test covers a check that does not wait for demand: an empty needle fails at the call.
 */
#include "Data/Text.hpp"
#include "qz/Exception.hpp"
#include "qz/List.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace strict_lazy_lists_test_cpp {

namespace T = qz::Data::Text;
using qz::Char;
using qz::Int;
using qz::List;
using T::Text;

// A type of its own, so EXPECT_THROW cannot mistake another failure for the predicate's throw.
struct Boom : std::runtime_error {
    Boom() : std::runtime_error("reached") {}
};

std::vector<std::string> strs(const List<Text>& l) {
    std::vector<std::string> out;
    for (const Text& t : l) out.emplace_back(t.view());
    return out;
}

// Demands no more than n pieces, which lets the tests look at the front of a list whose later part
// would throw.
std::vector<std::string> firstStrs(const List<Text>& l, std::size_t n) {
    std::vector<std::string> out;
    for (const Text& t : l.take(n)) out.emplace_back(t.view());
    return out;
}

// A text of n pieces "p<i>" joined by sep, with sep at both ends when `around`.
std::string joined(int n, std::string_view sep, bool around = false) {
    std::string s(around ? sep : "");
    for (int i = 0; i < n; ++i) {
        // The separator goes before each piece except the first: joined(3, ",") gives "p0é,p1,p2".
        // Every seventh piece ends in a two-byte character, so byte and character positions drift
        // apart.
        if (i) s += sep;
        s += "p" + std::to_string(i) + (i % 7 == 0 ? "\u00e9" : "");
    }
    if (around) s += sep;
    return s;
}

// Must build its strings exactly as joined does; a change to one needs the same change to the
// other.
std::vector<std::string> pieces(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("p" + std::to_string(i) + (i % 7 == 0 ? "\u00e9" : ""));
    return out;
}

// ---- a predicate or relation meets a character only when its piece is demanded ----

TEST(TextLazyLists, SplitReachesALaterSeparatorOnlyWhenItsPieceIsDemanded) {
    int calls = 0;
    const List<Text> l = T::split(
        [&](Char c) {
            ++calls;
            if (c == U'!') throw Boom();
            return c == U',';
        },
        Text(std::string_view("ab,c,!d")));
    EXPECT_EQ(calls, 0); // nothing is scanned before the list is looked at
    EXPECT_EQ(firstStrs(l, 1), (std::vector<std::string>{"ab"}));
    EXPECT_EQ(calls, 3); // a, b and the comma that ends the piece
    EXPECT_EQ(firstStrs(l, 2), (std::vector<std::string>{"ab", "c"}));
    // Two more calls, for c and its comma; the scan resumes where the first piece ended.
    EXPECT_EQ(calls, 5);
    // The third piece begins with '!', so demanding it makes the predicate throw.
    EXPECT_THROW(l.take(3), Boom);
    // The cells demanded before stay valid, and are not computed again.
    const int seen = calls;
    EXPECT_EQ(firstStrs(l, 2), (std::vector<std::string>{"ab", "c"}));
    EXPECT_EQ(calls, seen);
}

TEST(TextLazyLists, GroupByReachesALaterCharacterOnlyWhenItsGroupIsDemanded) {
    std::vector<std::pair<Char, Char>> asked;
    const List<Text> l = T::groupBy(
        [&](Char a, Char b) {
            asked.emplace_back(a, b);
            if (b == U'!') throw Boom();
            return a == b;
        },
        Text(std::string_view("aab!")));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(firstStrs(l, 1), (std::vector<std::string>{"aa"}));
    // Each character is compared with its group's first, the first of the next group once.
    EXPECT_EQ(asked, (std::vector<std::pair<Char, Char>>{{U'a', U'a'}, {U'a', U'b'}}));
    // The second group starts at b, and finding its end means comparing b with '!'.
    EXPECT_THROW(l.take(2), Boom);
    EXPECT_EQ(firstStrs(l, 1), (std::vector<std::string>{"aa"}));
}

// ---- lists found in batches give the same elements across every batch boundary ----

TEST(TextLazyLists, LongListsMatchTheirPiecesAcrossBatches) {
    const int n = static_cast<int>(qz_test::deepSize(1000, 300));
    const std::vector<std::string> want = pieces(n);
    // A separator at each end of the text leaves an empty piece before the first and after the
    // last.
    std::vector<std::string> withEmpty{""};
    withEmpty.insert(withEmpty.end(), want.begin(), want.end());
    withEmpty.push_back("");

    EXPECT_EQ(strs(T::lines(Text(joined(n, "\n")))), want);
    // A final newline ends the last line and does not open an empty one.
    EXPECT_EQ(strs(T::lines(Text(joined(n, "\n") + "\n"))), want);
    EXPECT_EQ(strs(T::words(Text(joined(n, " \t")))), want);
    // Unlike splitOn and split below, words drops the empty pieces at the ends.
    EXPECT_EQ(strs(T::words(Text(joined(n, "\u3000", true)))), want);
    EXPECT_EQ(strs(T::splitOn(Text(std::string_view("<>")), Text(joined(n, "<>")))), want);
    EXPECT_EQ(strs(T::splitOn(Text(std::string_view("<>")), Text(joined(n, "<>", true)))), withEmpty);
    EXPECT_EQ(strs(T::split([](Char c) { return c == U';'; }, Text(joined(n, ";", true)))), withEmpty);

    const std::string s = joined(n, "|");
    const Text t(s);
    const auto all = T::breakOnAll(Text(std::string_view("|")), t).toVector();
    // n pieces have n - 1 separators between them, and each separator gives one pair.
    ASSERT_EQ(all.size(), static_cast<std::size_t>(n - 1));
    std::size_t at = 0;
    for (const auto& [before, from] : all) {
        at = s.find('|', at);
        EXPECT_EQ(before.view(), s.substr(0, at));
        EXPECT_EQ(from.view(), s.substr(at));
        // Steps past the separator just checked, or find would return it again.
        ++at;
    }

    // One character per piece: group, chunksOf, inits, tails, unpack and zip.
    std::string run;
    // Alternating letters make each group exactly one character long.
    for (int i = 0; i < n; ++i) run += static_cast<char>('a' + i % 2);
    const Text r(run);
    EXPECT_EQ(strs(T::group(r)).size(), run.size());
    EXPECT_EQ(strs(T::chunksOf(1, r)).size(), run.size());
    // The last chunk starts at the largest multiple of 3 below the size: for 1000 characters that
    // is 999, leaving one character.
    EXPECT_EQ(strs(T::chunksOf(3, r)).back(), run.substr((run.size() - 1) / 3 * 3));
    const auto is = strs(T::inits(r)), ts = strs(T::tails(r));
    ASSERT_EQ(is.size(), run.size() + 1);
    ASSERT_EQ(ts.size(), run.size() + 1);
    for (std::size_t i = 0; i <= run.size(); ++i) {
        EXPECT_EQ(is[i], run.substr(0, i));
        EXPECT_EQ(ts[i], run.substr(i));
    }
    const std::vector<Char> cs = T::unpack(r).toVector();
    EXPECT_EQ(std::u32string(cs.begin(), cs.end()), T::toList(r));
    // Pairs each character with the next one; zip stops at the shorter text, so there is one pair
    // fewer than characters.
    const auto zs = T::zip(r, T::drop(1, r)).toVector();
    ASSERT_EQ(zs.size(), run.size() - 1);
    for (std::size_t i = 0; i < zs.size(); ++i)
        EXPECT_EQ(zs[i], (std::pair<Char, Char>(Char(run[i]), Char(run[i + 1]))));
    // The second text has only two characters, so from the third row on just the first text
    // contributes.
    const auto rows = strs(T::transpose({r, T::take(2, r)}));
    ASSERT_EQ(rows.size(), run.size());
    EXPECT_EQ(rows[0], "aa");
    EXPECT_EQ(rows[2], "a");
}

TEST(TextLazyLists, TheFirstElementsOfAVeryLongTextComeFirst) {
    // The separators all stand at the front, so the long run is reached only by work that the
    // first elements do not need.
    const std::string big(static_cast<std::size_t>(qz_test::deepSize(1 << 22, 1 << 18)), 'x');
    const Text t(std::string("a b\nc,") + big);
    EXPECT_EQ(firstStrs(T::words(t), 1), (std::vector<std::string>{"a"}));
    EXPECT_EQ(firstStrs(T::lines(t), 1), (std::vector<std::string>{"a b"}));
    EXPECT_EQ(firstStrs(T::split([](Char c) { return c == U','; }, t), 1), (std::vector<std::string>{"a b\nc"}));
    EXPECT_EQ(firstStrs(T::chunksOf(2, t), 2), (std::vector<std::string>{"a ", "b\n"}));
    EXPECT_EQ(T::unpack(t).take(3), (std::vector<Char>{U'a', U' ', U'b'}));
    EXPECT_EQ(T::tails(t).tail().head().length, t.length - 1);
    // inits puts the shared empty text first, without a look at the text.
    const auto [first, rest] = T::initsNE(t);
    EXPECT_TRUE(first.array.sameArray(T::empty().array));
    EXPECT_EQ(rest.head().view(), "a");
}

TEST(TextLazyLists, EmptyNeedlesFailAtTheCall) {
    // The list is not demanded here, so the error must come from the call itself.
    EXPECT_THROW(T::splitOn(T::empty(), Text(std::string_view("a"))), qz::ErrorCall);
    EXPECT_THROW(T::breakOnAll(T::empty(), Text(std::string_view("a"))), qz::ErrorCall);
}

} // namespace strict_lazy_lists_test_cpp
