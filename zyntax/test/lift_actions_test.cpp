// Lifting a list or a pair builds an action: the elements' own lift actions run when the
// caller runs the result, against the caller's environment, once per run and in element
// order (first before second), and never inside lift itself.
#include "Language/Lomen/Zyntax/QuasiEnv.hpp"
#include "Language/Lomen/Zyntax/Syntax.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace lift_actions_test_cpp {

namespace S = qz::Language::Lomen::Zyntax::Syntax;
using qz::Int;

// An element whose lift is an action recording its id and the environment it ran against;
// a negative id fails.
struct Noted {
    Int id = 0;
};
struct Ran {
    Int id;
    // Held only to compare addresses, never followed. An equal pointer shows that the action
    // received the caller's own environment and not a copy.
    const S::Quasi* env;
    friend bool operator==(const Ran&, const Ran&) = default;
};
// One list serves all tests in this file and lives as long as the program, so a test must clear it
// before it counts on the contents.
inline std::vector<Ran>& runs() {
    static std::vector<Ran> r;
    return r;
}

} // namespace lift_actions_test_cpp

// The specialization has to stand in a namespace that encloses the template, hence the closed and
// reopened test namespace, and it must come before the first lift of a Noted.
template <>
struct qz::Language::Lomen::Zyntax::Syntax::LiftInstance<lift_actions_test_cpp::Noted>
    : LiftDefaults<lift_actions_test_cpp::Noted> {
    static Q<Exp> lift(const lift_actions_test_cpp::Noted& n) {
        // The id is copied out so that the action does not refer to the element, which may be gone
        // by the time the action runs.
        const Int id = n.id;
        // The failure is returned as an action, so lift itself does not throw; the error appears
        // when the result is run.
        if (id < 0) return fail<Exp>("a noted failure");
        return Q<Exp>::action([id](Quasi& env) {
            lift_actions_test_cpp::runs().push_back({id, &env});
            return integerLitE(Integer(id));
        });
    }
};

namespace lift_actions_test_cpp {

// The lift is wrapped in a function so that it happens inside the loop, after the run list is
// cleared. A lift done while building the table could not be checked for early runs.
struct Case {
    const char* name;
    std::function<S::Q<S::Exp>()> lifted;
    std::vector<Int> ids; // the runs of one execution, in order
    S::Exp tree;
};

S::Exp lit(Int n) { return S::integerLitE(S::Integer(n)); }

TEST(LiftActions, ElementActionsRunWhenTheCallerRunsTheResult) {
    const std::vector<Noted> xs{{1}, {2}, {3}};
    const std::pair<Noted, Noted> p{{4}, {5}};
    // Only the Noted half records a run, so the expected ids for this pair are just 7. Likewise
    // the pairs below give 8 and 9, not 80 or 90.
    const std::pair<Int, Noted> mixed{6, {7}};
    const std::vector<std::pair<Noted, Int>> ps{{{8}, 80}, {{9}, 90}};
    const Case cases[] = {
        {"list", [&] { return S::lift(xs); }, {1, 2, 3}, S::ListE{{lit(1), lit(2), lit(3)}}},
        {"list, typed",
         [&] {
             // Unwrapping the typed expression gives this case the same result type as the others,
             // so it fits the same table.
             return S::QM::fmap([](S::TExp<std::vector<Noted>> t) { return t.unType; },
                                S::liftTyped(xs));
         },
         {1, 2, 3},
         S::ListE{{lit(1), lit(2), lit(3)}}},
        {"pair", [&] { return S::lift(p); }, {4, 5}, S::TupE{{lit(4), lit(5)}}},
        {"pair with a plain first", [&] { return S::lift(mixed); }, {7}, S::TupE{{lit(6), lit(7)}}},
        {"list of pairs",
         [&] { return S::lift(ps); },
         {8, 9},
         S::ListE{{S::Exp(S::TupE{{lit(8), lit(80)}}), S::Exp(S::TupE{{lit(9), lit(90)}})}}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        runs().clear();
        S::Q<S::Exp> q = t.lifted();
        EXPECT_TRUE(runs().empty()) << "an element's action ran inside lift";
        S::QuasiEnv env;
        // The same action is run twice on purpose: a result remembered from the first run would
        // give the right tree but leave the second set of entries out.
        EXPECT_TRUE(S::runQ(env, q) == t.tree);
        EXPECT_TRUE(S::runQ(env, q) == t.tree);
        // For ids 1, 2, 3 the list becomes 1, 2, 3, 1, 2, 3, each entry paired with the address of
        // this environment.
        std::vector<Ran> expected;
        for (int pass = 0; pass < 2; ++pass)
            for (Int id : t.ids) expected.push_back({id, &env});
        EXPECT_EQ(runs(), expected);
    }
}

TEST(LiftActions, AFailingElementFailsWhenRun) {
    const std::vector<Noted> xs{{1}, {-2}, {3}};
    runs().clear();
    S::Q<S::Exp> q = S::lift(xs);
    EXPECT_TRUE(runs().empty());
    S::QuasiEnv env;
    EXPECT_THROW((void)S::runQ(env, q), S::QuoteFailure);
    // Element 1 ran and was recorded, -2 failed before recording anything, and 3 was never
    // reached.
    EXPECT_EQ(runs(), (std::vector<Ran>{{1, &env}}));
    EXPECT_THROW((void)S::runQ(env, S::lift(std::pair<Noted, Noted>{{-1}, {2}})), S::QuoteFailure);
}

// When no element needs an environment the result is already a value, with no action left to run.
// This holds for nested pairs and for the typed form too.
TEST(LiftActions, PlainElementsGiveAPlainValue) {
    EXPECT_TRUE(S::lift(std::vector<Int>{1, 2}).isPure());
    EXPECT_TRUE(S::lift(std::pair<Int, qz::Char>{1, U'x'}).isPure());
    EXPECT_TRUE(S::liftTyped(std::vector<std::pair<Int, Int>>{{1, 2}}).isPure());
}

TEST(LiftActions, ALongListRunsInConstantStack) {
    std::vector<Noted> xs(200000);
    // The ids count up from 0, so none is negative and no element fails.
    for (std::size_t i = 0; i < xs.size(); ++i) xs[i].id = static_cast<Int>(i);
    runs().clear();
    S::QuasiEnv env;
    const S::Exp e = S::runQ(env, S::lift(xs));
    EXPECT_EQ(std::get<S::ListE>(e.node().v).items.size(), xs.size());
    EXPECT_EQ(runs().size(), xs.size());
}

} // namespace lift_actions_test_cpp
