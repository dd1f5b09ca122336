// The walks stop where their answer is known: a predicate sees the characters up to and
// including the one that ends the walk, in walk order, and never one after it.
#include "Data/Text/Short.hpp"

#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace walks_test_cpp {

using namespace qz::Data::Text::Short;
using qz::Char;
using qz::String;
using namespace brevin_fixtures;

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
