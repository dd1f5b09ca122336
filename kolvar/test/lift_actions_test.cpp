// Lifting a map, a pair, a node array or a set builds an action: the keys' and values' own lift
// actions run when the caller runs the result, against the caller's environment, once per
// run, in traversal order (key before value), and never inside lift itself.
#include "Data/HashSet/Internal.hpp"
#include "fixtures.hpp"

#include "Language/Lomen/Zyntax/QuasiEnv.hpp"
#include "Language/Lomen/Zyntax/Syntax.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace S = qz::Language::Lomen::Zyntax::Syntax;

namespace lift_actions_test_cpp {

// An element whose lift is an action: each run records the element's id and the environment
// it ran against.
struct Noted {
    qz::Int id = 0;
    friend bool operator==(const Noted&, const Noted&) = default;
};
struct Ran {
    qz::Int id;
    const S::Quasi* env;
    friend bool operator==(const Ran&, const Ran&) = default;
};
inline std::vector<Ran>& runs() {
    static std::vector<Ran> r;
    return r;
}

} // namespace lift_actions_test_cpp

template <>
struct qz::Data::Hashable::Class::HashableInstance<lift_actions_test_cpp::Noted> {
    static qz::Int hash(const lift_actions_test_cpp::Noted& n) {
        return n.id % 5;
    } // collisions too
    static qz::Int hashWithSalt(qz::Int s, const lift_actions_test_cpp::Noted& n) {
        return static_cast<qz::Int>(qz::Data::Hashable::Mix::mixHash(static_cast<qz::Word>(s),
                                                                     static_cast<qz::Word>(n.id)));
    }
};
template <>
struct S::LiftInstance<lift_actions_test_cpp::Noted>
    : S::LiftDefaults<lift_actions_test_cpp::Noted> {
    static Q<Exp> lift(const lift_actions_test_cpp::Noted& n) {
        const qz::Int id = n.id;
        if (id < 0) return fail<Exp>("a noted failure");
        return Q<Exp>::action([id](Quasi& env) {
            lift_actions_test_cpp::runs().push_back({id, &env});
            return integerLitE(Integer(id));
        });
    }
};

namespace lift_actions_test_cpp {

namespace HM = qz::Data::HashMap::Internal;
namespace HS = qz::Data::HashSet::Internal;
namespace A = qz::Data::HashMap::Internal::Array;
using qz::Int;

// The ids of a map's noted keys and values, in the order the lift must run them.
std::vector<Int> expectedIds(const HM::HashMap<Noted, Noted>& m) {
    std::vector<Int> ids;
    for (const auto& p : m) ids.push_back(p.key.id), ids.push_back(p.value.id);
    return ids;
}

struct Case {
    const char* name;
    std::function<S::Q<S::Exp>()> lifted;
    std::vector<Int> ids; // the runs of one execution, in order
};

TEST(LiftActions, ElementActionsRunWhenTheCallerRunsTheResult) {
    HM::HashMap<Noted, Noted> big;
    for (Int i = 0; i < 40; ++i) big = HM::insert(Noted{i}, Noted{1000 + i}, big);
    const auto one = HM::insert(Noted{3}, Noted{4}, HM::HashMap<Noted, Noted>());
    const HM::L<Noted, Noted> pair{Noted{7}, Noted{8}};
    const auto arr = A::fromList(3, std::vector<Noted>{Noted{1}, Noted{2}, Noted{3}});
    const auto set = HS::fromList(std::vector<Noted>{Noted{10}, Noted{15}, Noted{11}});
    std::vector<Int> setIds;
    for (const Noted& x : HS::toList(set)) setIds.push_back(x.id);
    HM::HashMap<Int, Noted> byValue = HM::insert(Int{1}, Noted{9}, HM::HashMap<Int, Noted>());
    const Case cases[] = {
        {"map of one pair", [&] { return S::lift(one); }, {3, 4}},
        {"map with branches and buckets", [&] { return S::lift(big); }, expectedIds(big)},
        {"map, typed",
         [&] {
             return S::QM::fmap([](S::TExp<HM::HashMap<Noted, Noted>> t) { return t.unType; },
                                S::liftTyped(big));
         },
         expectedIds(big)},
        {"noted values only", [&] { return S::lift(byValue); }, {9}},
        {"pair", [&] { return S::lift(pair); }, {7, 8}},
        {"pair, typed",
         [&] {
             return S::QM::fmap([](S::TExp<HM::L<Noted, Noted>> t) { return t.unType; },
                                S::liftTyped(pair));
         },
         {7, 8}},
        {"array", [&] { return S::lift(arr); }, {1, 2, 3}},
        {"array, typed",
         [&] {
             return S::QM::fmap([](S::TExp<A::Array<Noted>> t) { return t.unType; },
                                S::liftTyped(arr));
         },
         {1, 2, 3}},
        {"set", [&] { return S::lift(set); }, setIds},
        {"set, typed",
         [&] {
             return S::QM::fmap([](S::TExp<HS::HashSet<Noted>> t) { return t.unType; },
                                S::liftTyped(set));
         },
         setIds},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        runs().clear();
        S::Q<S::Exp> q = t.lifted();
        EXPECT_TRUE(runs().empty()) << "an element's action ran inside lift";
        S::QuasiEnv env;
        const S::Exp first = S::runQ(env, q);
        const S::Exp second = S::runQ(env, q);
        EXPECT_TRUE(first == second);
        std::vector<Ran> expected;
        for (int pass = 0; pass < 2; ++pass)
            for (Int id : t.ids) expected.push_back({id, &env});
        EXPECT_EQ(runs(), expected);
    }
}

TEST(LiftActions, AFailingElementFailsWhenRunNotWhenLifted) {
    // A key whose lift fails (a negative id): lift returns, and the failure surfaces from the
    // run, after the elements before it in traversal order have run.
    HM::HashMap<Noted, Noted> m;
    for (Int i = 0; i < 6; ++i) m = HM::insert(Noted{i == 4 ? -4 : i}, Noted{100 + i}, m);
    std::vector<Ran> before;
    S::QuasiEnv env;
    for (const auto& p : m) {
        if (p.key.id < 0) break;
        before.push_back({p.key.id, &env});
        before.push_back({p.value.id, &env});
    }
    runs().clear();
    S::Q<S::Exp> q = S::lift(m);
    EXPECT_TRUE(runs().empty());
    EXPECT_THROW((void)S::runQ(env, q), S::QuoteFailure);
    EXPECT_EQ(runs(), before);
}

TEST(LiftActions, PureElementsStayPure) {
    // Keys and values whose lifts are plain values give a plain value: nothing to run.
    HM::HashMap<Int, Int> m;
    for (Int i = 0; i < 100; ++i) m = HM::insert(i, i * 2, m);
    EXPECT_TRUE(S::lift(m).isPure());
    EXPECT_TRUE(S::liftTyped(m).isPure());
    EXPECT_TRUE(S::lift(HS::fromList(std::vector<Int>{1, 2, 3})).isPure());
    EXPECT_TRUE(S::lift(A::fromList(2, std::vector<Int>{1, 2})).isPure());
}

} // namespace lift_actions_test_cpp
