// The walks stop where their answer is known: a predicate sees the characters up to and
// including the one that ends the walk, in walk order, and never one after it. A cut walks
// before it returns; demanding its deferred pieces copies bytes and walks nothing again.
#include "Data/Text/Short.hpp"

#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace walks_test_cpp {

using namespace qz::Data::Text::Short;
using qz::Char;
using qz::String;
using namespace brevin_fixtures;

void demandBoth(const std::pair<qz::Lazy<ShortText>, qz::Lazy<ShortText>>& cut) {
    EXPECT_FALSE(cut.first.isEvaluated() || cut.second.isEvaluated());
    EXPECT_EQ(cut.first->size() + cut.second->size(), st("aabéa").size());
}

TEST(ShortTextWalks, PredicatesSeeOnlyWhatTheWalkReads) {
    const ShortText t = st("aabéa");
    struct Case {
        const char* name;
        std::function<void(const std::function<bool(Char)>&)> run;
        bool (*pred)(Char);
        const char32_t* seen;
    } cases[] = {
        {"span", [&](const auto& p) { span(p, t); }, [](Char c) { return c == U'a'; }, U"aab"},
        {"spanEnd", [&](const auto& p) { spanEnd(p, t); }, [](Char c) { return c == U'a'; }, U"aé"},
        {"span, pieces demanded", [&](const auto& p) { demandBoth(span(p, t)); }, [](Char c) { return c == U'a'; },
         U"aab"},
        {"spanEnd, pieces demanded", [&](const auto& p) { demandBoth(spanEnd(p, t)); },
         [](Char c) { return c == U'a'; }, U"aé"},
        {"break_, pieces demanded", [&](const auto& p) { demandBoth(break_(p, t)); }, [](Char c) { return c == U'b'; },
         U"aab"},
        {"breakEnd, pieces demanded", [&](const auto& p) { demandBoth(breakEnd(p, t)); },
         [](Char c) { return c == U'b'; }, U"aéb"},
        {"find", [&](const auto& p) { find(p, t); }, [](Char c) { return c == U'b'; }, U"aab"},
        {"findIndex", [&](const auto& p) { findIndex(p, t); }, [](Char c) { return c > 0x7F; }, U"aabé"},
        {"all", [&](const auto& p) { all(p, t); }, [](Char c) { return c == U'a'; }, U"aab"},
        {"any", [&](const auto& p) { any(p, t); }, [](Char c) { return c == U'a'; }, U"a"},
        {"dropAround", [&](const auto& p) { dropAround(p, t); }, [](Char c) { return c == U'a'; }, U"aabaé"},
        {"filter", [&](const auto& p) { filter(p, t); }, [](Char c) { return c == U'a'; }, U"aabéa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        String seen;
        c.run([&](Char ch) {
            seen += ch;
            return c.pred(ch);
        });
        EXPECT_EQ(seen, c.seen);
    }
}

} // namespace walks_test_cpp
