// alterF with a function that takes the old value unevaluated: the lookup runs only when the
// function or a deletion needs it.
#include "fixtures.hpp"

#include <string>

namespace alterf_lazy_test_cpp {

using namespace qz;
using namespace qz::Data::HashMap::Internal;
using kt::LogKey;
using LM = HashMap<LogKey, Int>;
using Log = std::vector<std::pair<Int, Int>>;
using Old = qz::Lazy<std::optional<Int>>;

TEST(AlterFLazy, TheLookupRunsOnlyWhenDemanded) {
    const LM m = insert(LogKey{1, 5}, Int{10}, LM());
    const LogKey key{1, 5, 7};

    // Just, without looking at the old value: the insertion's own comparison is the only one
    // (a Leaf's stored key on the left), and no lookup ran before it.
    kt::eqLog().clear();
    auto ins = alterF<kt::OptA>([](const Old&) { return std::optional<std::optional<Int>>(std::optional<Int>(9)); }, key, m);
    EXPECT_EQ(kt::eqLog(), (Log{{1, 1}}));
    ASSERT_TRUE(ins);
    EXPECT_EQ(lookup(LogKey{1, 5}, *ins), 9);
    EXPECT_EQ(lookupKey(LogKey{1, 5}, *ins)->tag, 7);

    // The function that forces the old value sees it; the lookup compares searched key left.
    kt::eqLog().clear();
    std::optional<Int> seen;
    auto plus = alterF<kt::OptA>(
        [&seen](const Old& o) {
            seen = *o;
            return std::optional<std::optional<Int>>(std::optional<Int>(**o + 1));
        },
        key, m);
    EXPECT_EQ(seen, 10);
    EXPECT_EQ(kt::eqLog(), (Log{{1, 1}, {1, 1}}));
    EXPECT_EQ(lookup(LogKey{1, 5}, *plus), 11);

    // Nothing demands it to tell a deletion from no change.
    struct Case {
        const char* what;
        LogKey key;
        bool removed;
    };
    for (const Case& c : {Case{"present", LogKey{1, 5}, true}, Case{"absent, same hash", LogKey{2, 5}, false},
                          Case{"absent, other hash", LogKey{3, 6}, false}}) {
        Int forcedBefore = 0;
        auto r = alterF<kt::OptA>(
            [&forcedBefore](const Old& o) {
                forcedBefore = o.isEvaluated();
                return std::optional<std::optional<Int>>(std::optional<Int>());
            },
            c.key, m);
        EXPECT_EQ(forcedBefore, 0) << c.what;
        ASSERT_TRUE(r) << c.what;
        if (c.removed) EXPECT_TRUE(r->isEmpty()) << c.what;
        else EXPECT_TRUE(ptrEq(*r, m)) << c.what;
    }

    // The optional functor's Nothing from f: no map at all, and no lookup.
    kt::eqLog().clear();
    auto none = alterF<kt::OptA>([](const Old&) -> std::optional<std::optional<Int>> { return std::nullopt; }, key, m);
    EXPECT_FALSE(none);
    EXPECT_TRUE(kt::eqLog().empty());

    // Another functor: the writer's log comes through the lazy form too.
    auto logged = alterF<kt::LogA>([](const Old&) { return kt::Logged<std::optional<Int>>{{"f"}, 4}; }, LogKey{8, 9}, m);
    EXPECT_EQ(logged.log, std::vector<std::string>{"f"});
    EXPECT_EQ(size(logged.value), 2);
}

} // namespace alterf_lazy_test_cpp
