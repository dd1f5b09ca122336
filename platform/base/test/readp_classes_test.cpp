// The parser tags are their own Functor, Applicative, Monad, Alternative and MonadFail
// instances, with no table written for them.
#include "Text/ParserCombinators/ReadP.hpp"
#include "Text/ParserCombinators/ReadPrec.hpp"
#include "qz/Foldable.hpp"
#include "qz/Functor.hpp"
#include "qz/Traversable.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace readp_classes_test_cpp {

namespace RP = qz::Text::ParserCombinators::ReadP;
namespace RPrec = qz::Text::ParserCombinators::ReadPrec;
using qz::Char;
using qz::Int;

// Runs the parser and copies each rest into an owned string, so the results don't depend on the
// lifetime of the input.
template <class A>
std::vector<std::pair<A, std::u32string>> parses(const RP::ReadP<A>& p, std::u32string_view s) {
    std::vector<std::pair<A, std::u32string>> out;
    for (auto& [a, rest] : RP::readP_to_S(p, s)) out.emplace_back(a, std::u32string(rest));
    return out;
}
// Reads one digit and no more, turning '7' into 7 by subtracting '0'.
RP::ReadP<Int> digit() {
    return qz::fmap([](Char c) { return static_cast<Int>(c - U'0'); }, RP::satisfy([](Char c) { return c >= U'0' && c <= U'9'; }));
}

TEST(ParserTags, ThroughTheClassFunctions) {
    static_assert(qz::MonadPlus<RP::ReadPm> && qz::MonadFail<RP::ReadPm> && qz::Monad<RPrec::ReadPrecm>);
    using Ps = std::vector<std::pair<Int, std::u32string>>;
    // The effects run from left to right: 4 is read first, then 2, giving 4 * 10 + 2 = 42 with "x"
    // left over.
    EXPECT_EQ(parses(qz::liftA2([](Int a, Int b) { return a * 10 + b; }, digit(), digit()), U"42x"), (Ps{{42, U"x"}}));
    EXPECT_EQ(parses(qz::then_(RP::char_(U'-'), digit()), U"-7"), (Ps{{7, U""}}));
    EXPECT_EQ(parses(qz::alt(qz::empty<RP::ReadPm, Int>(), digit()), U"3"), (Ps{{3, U""}}));
    // The message given to fail doesn't appear in the result, which is simply no parse.
    EXPECT_EQ(parses(qz::fail<RP::ReadPm, Int>(std::string("no")), U"3"), Ps{});
    // The zeros are ignored and just set the length: three elements give three digit parsers in
    // sequence, and their values are collected in order.
    auto ds = qz::traverse<RP::ReadPm>([](Int) { return digit(); }, std::vector<Int>{0, 0, 0});
    auto got = parses(ds, U"123!");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, (std::vector<Int>{1, 2, 3}));
    EXPECT_EQ(got[0].second, U"!");
}

} // namespace readp_classes_test_cpp
