// The monadic operations of lazy text in monads that call their continuation many times or
// stop with a value (lists, Either), where the chunk splits show; its generic traversal and
// queries, the reading of lists of texts, and the order in which trimming asks its predicate.
#include "Control/Monad/Trans/Class.hpp"
#include "Data/Text/Lazy.hpp"
#include "lazy_text_util.hpp"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace lazy_text_monads_test_cpp {

using namespace lazy_text_test;
namespace Tr = qz::Control::Monad::Trans;
namespace DD = qz::Data::Data_;
using Split = std::pair<std::vector<std::string>, std::vector<std::string>>;

namespace {

Split chunkSplit(const std::pair<Text, Text>& p) { return {chunkBytes(p.first), chunkBytes(p.second)}; }

std::vector<Split> splits(const std::vector<std::pair<Text, Text>>& ps) {
    std::vector<Split> out;
    for (const auto& p : ps) out.push_back(chunkSplit(p));
    return out;
}

// Both answers for every character: each way of stopping, in the list monad's order.
auto both = [](Char) { return std::vector<bool>{true, false}; };

} // namespace

TEST(LazyTextMonads, SpansInTheListMonad) {
    const Text t = chunks({"ab", "c"});
    EXPECT_EQ(splits(L::spanM<qz::ListF>(both, t)),
              (std::vector<Split>{{{"ab", "c"}, {}}, {{"ab"}, {"c"}}, {{"a"}, {"b", "c"}}, {{}, {"ab", "c"}}}));
    EXPECT_EQ(splits(L::spanEndM<qz::ListF>(both, t)),
              (std::vector<Split>{{{}, {"ab", "c"}}, {{"a"}, {"b", "c"}}, {{"ab"}, {"c"}}, {{"ab", "c"}, {}}}));
    // No answer for a character: no split at all; the empty text: one, without a question.
    auto none = [](Char) { return std::vector<bool>{}; };
    EXPECT_TRUE(L::spanM<qz::ListF>(none, t).empty());
    EXPECT_TRUE(L::spanEndM<qz::ListF>(none, t).empty());
    EXPECT_EQ(splits(L::spanM<qz::ListF>(none, Text())), (std::vector<Split>{{{}, {}}}));
    EXPECT_EQ(splits(L::spanEndM<qz::ListF>(none, Text())), (std::vector<Split>{{{}, {}}}));
}

TEST(LazyTextMonads, SpansStoppedByEither) {
    using M = Tr::EitherM<std::string>;
    std::u32string seen;
    auto pred = [&seen](Char c) -> qz::Either<std::string, bool> {
        seen.push_back(c);
        if (c == U'!') return qz::Left<std::string>{"bang"};
        return qz::Right<bool>{c != U'x'};
    };
    auto stopped = L::spanM<M>(pred, chunks({"ab", "!c"}, failing()));
    ASSERT_TRUE(stopped.isLeft());
    EXPECT_EQ(stopped.left(), "bang");
    EXPECT_EQ(seen, U"ab!");
    seen.clear();
    auto fromEnd = L::spanEndM<M>(pred, chunks({"a!", "bc"}));
    ASSERT_TRUE(fromEnd.isLeft());
    EXPECT_EQ(seen, U"cb!");
    seen.clear();
    // A character that fails the predicate and begins a later chunk: the prefix ends with the
    // chunk before it, the rest is that chunk and the input behind it, not yet demanded.
    const Text in = chunks({"ab", "xc"}, failing());
    auto cut = L::spanM<M>(pred, in);
    ASSERT_TRUE(cut.isRight());
    EXPECT_EQ(chunkBytes(cut.right().first), (std::vector<std::string>{"ab"}));
    EXPECT_EQ(cut.right().second.chunk().view(), "xc");
    EXPECT_EQ(cut.right().second.chunk().array.data(), in.rest().chunk().array.data());
    EXPECT_THROW(cut.right().second.rest(), RestDemanded);
    EXPECT_EQ(seen, U"abx");
    seen.clear();
    // From the end, a failing character that ends an earlier chunk: the suffix is the whole
    // later chunk, the prefix the earlier chunk, and nothing before the failure is asked.
    const Text two = chunks({"ax", "bc"});
    auto end = L::spanEndM<M>(pred, two);
    ASSERT_TRUE(end.isRight());
    EXPECT_EQ(chunkBytes(end.right().first), (std::vector<std::string>{"ax"}));
    EXPECT_EQ(chunkBytes(end.right().second), (std::vector<std::string>{"bc"}));
    EXPECT_EQ(end.right().second.chunk().array.data(), two.rest().chunk().array.data());
    EXPECT_EQ(seen, U"cbx");
}

TEST(LazyTextMonads, MonadicFoldInListAndEither) {
    // Every continuation result in order: each character either counted or not.
    auto count = [](Int n, Char) { return std::vector<Int>{n + 1, n}; };
    EXPECT_EQ(L::foldlM_<qz::ListF>(count, Int(0), chunks({"a", "b"})), (std::vector<Int>{2, 1, 1, 0}));
    EXPECT_EQ(L::foldlM_<qz::ListF>(count, Int(5), Text()), (std::vector<Int>{5}));
    // Either: the first Left ends the fold, the rest of the text is never demanded.
    using M = Tr::EitherM<Char>;
    auto sum = [](Int n, Char c) -> qz::Either<Char, Int> {
        if (c < U'0' || c > U'9') return qz::Left<Char>{c};
        return qz::Right<Int>{n * 10 + Int(c - U'0')};
    };
    auto ok = L::foldlM_<M>(sum, Int(0), chunks({"12", "\xD9\xA0", "3"}));
    ASSERT_TRUE(ok.isLeft());
    EXPECT_EQ(ok.left(), U'\u0660');
    auto digits = L::foldlM_<M>(sum, Int(0), chunks({"12", "34"}));
    ASSERT_TRUE(digits.isRight());
    EXPECT_EQ(digits.right(), 1234);
    auto early = L::foldlM_<M>(sum, Int(0), chunks({"1z"}, failing()));
    ASSERT_TRUE(early.isLeft());
    EXPECT_EQ(early.left(), U'z');
}

// The generic fold of the description: the constructor pack applied to the String of the
// characters, never the chunks.
TEST(LazyTextMonads, GenericFoldSeesPackOfTheString) {
    namespace I = qz::Data::Functor::Identity;
    std::u32string field;
    Text rebuilt = DD::gfoldl<I::IdentityF>(
                       [&field](auto cf, const auto& d) {
                           if constexpr (std::is_same_v<std::decay_t<decltype(d)>, std::u32string>) field = d;
                           return I::Identity<decltype(cf.runIdentity(d))>{cf.runIdentity(d)};
                       },
                       [](auto g) { return I::Identity<decltype(g)>{g}; }, chunks({"a\xC3\xA9", "b"}))
                       .runIdentity;
    EXPECT_EQ(field, U"a\u00e9b");
    EXPECT_EQ(chunkBytes(rebuilt), (std::vector<std::string>{"a\xC3\xA9" "b"}));
}

// The queries of the description see the String; gmapQl puts the start value left of it,
// gmapQr right of it.
TEST(LazyTextMonads, GenericQueriesAndListReading) {
    auto size = [](const auto& d) { return std::to_string(d.size()); };
    auto join = [](std::string a, std::string b) { return a + "|" + b; };
    const Text t = chunks({"ab", "c"});
    EXPECT_EQ(DD::gmapQl(join, std::string("r"), size, t), "r|3");
    EXPECT_EQ(DD::gmapQr(join, std::string("r"), size, t), "3|r");
    EXPECT_EQ(DD::gmapQl(join, std::string("r"), size, Text()), "r|0");

    // Lists of texts read as lists of strings; what follows the list is left over.
    auto r = qz::readList<Text>(U" [\"a\", \"\\233x\"] tail");
    ASSERT_EQ(r.size(), 1u);
    ASSERT_EQ(r[0].first.size(), 2u);
    EXPECT_EQ(L::unpack(r[0].first[0]), U"a");
    EXPECT_EQ(L::unpack(r[0].first[1]), U"\u00e9x");
    EXPECT_EQ(r[0].second, U" tail");
    EXPECT_TRUE(qz::readList<Text>(U"[a]").empty());
}

// Trimming from the end asks the predicate from the last character back, up to the first that
// fails; trimming both ends trims the end first.
TEST(LazyTextMonads, TrimmingOrder) {
    std::u32string asked;
    auto spaceSeen = [&asked](Char c) {
        asked.push_back(c);
        return c == U' ';
    };
    EXPECT_EQ(chunkBytes(L::dropWhileEnd(spaceSeen, chunks({"a b", " ", "  "}))), (std::vector<std::string>{"a b"}));
    EXPECT_EQ(asked, U"   b");
    asked.clear();
    EXPECT_EQ(utf8(L::dropAround(spaceSeen, chunks({" x", "y "}))), "xy");
    EXPECT_EQ(asked, U" y x");
    asked.clear();
    EXPECT_TRUE(L::dropAround(spaceSeen, chunks({"  "})).isEmpty());
    EXPECT_EQ(asked, U"  ");
}

// The monadic traversals of the description in the list monad: pack of every string the
// function gives, in its order, and nothing when it gives none.
TEST(LazyTextMonads, GenericMonadicTraversalsInTheListMonad) {
    const Text t = chunks({"ab", "c"});
    auto variants = [](const auto& d) {
        using D = std::decay_t<decltype(d)>;
        if constexpr (std::is_same_v<D, std::u32string>)
            return std::vector<D>{d + U"!", D(), D(1, Char(0xD800))};
        else
            return std::vector<D>{d};
    };
    auto none = [](const auto& d) { return std::vector<std::decay_t<decltype(d)>>{}; };
    const std::vector<std::string> want{"abc!", "", "\xEF\xBF\xBD"};
    auto all = [](const std::vector<Text>& ts) {
        std::vector<std::string> out;
        for (const Text& x : ts) out.push_back(utf8(x));
        return out;
    };
    EXPECT_EQ(all(DD::gmapM<qz::ListF>(variants, t)), want);
    EXPECT_EQ(all(DD::gmapMp<qz::ListF>(variants, t)), want);
    EXPECT_EQ(all(DD::gmapMo<qz::ListF>(variants, t)), want);
    EXPECT_TRUE(DD::gmapM<qz::ListF>(none, t).empty());
    EXPECT_TRUE(DD::gmapMp<qz::ListF>(none, t).empty());
    EXPECT_TRUE(DD::gmapMo<qz::ListF>(none, Text()).empty());
    // An empty result string packs to the empty text.
    EXPECT_TRUE(DD::gmapMp<qz::ListF>(variants, t)[1].isEmpty());
}

} // namespace lazy_text_monads_test_cpp
