// Lifting a boxed or small array builds an action: the elements' own lift actions run when
// the caller runs the result, against the caller's environment, once per run and in index
// order, and never inside lift itself.
#include "Data/Primitive/Array.hpp"
#include "Data/Primitive/SmallArray.hpp"
#include "Language/Lomen/Zyntax/QuasiEnv.hpp"
#include "Language/Lomen/Zyntax/Syntax.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace lift_actions_test_cpp {

namespace S = qz::Language::Lomen::Zyntax::Syntax;
namespace PA = qz::Data::Primitive::Array;
namespace PS = qz::Data::Primitive::SmallArray;
using qz::Int;

// An element whose lift is an action recording its id and the environment it ran against.
struct Noted {
    Int id = 0;
};
struct Ran {
    Int id;
    const S::Quasi* env;
    friend bool operator==(const Ran&, const Ran&) = default;
};
inline std::vector<Ran>& runs() {
    static std::vector<Ran> r;
    return r;
}

} // namespace lift_actions_test_cpp

template <>
struct qz::Language::Lomen::Zyntax::Syntax::LiftInstance<lift_actions_test_cpp::Noted>
    : LiftDefaults<lift_actions_test_cpp::Noted> {
    static Q<Exp> lift(const lift_actions_test_cpp::Noted& n) {
        const Int id = n.id;
        return Q<Exp>::action([id](Quasi& env) {
            lift_actions_test_cpp::runs().push_back({id, &env});
            return integerLitE(Integer(id));
        });
    }
};

namespace lift_actions_test_cpp {

TEST(LiftActions, ElementActionsRunWhenTheCallerRunsTheResult) {
    struct Case {
        const char* name;
        std::function<S::Q<S::Exp>()> lifted;
        std::vector<Int> ids;
    };
    const auto one = PA::arrayFromList<Noted>({{1}});
    const auto three = PA::arrayFromList<Noted>({{1}, {2}, {3}});
    const auto small = PS::smallArrayFromList<Noted>({{4}, {5}});
    const Case cases[] = {
        {"one element", [&] { return S::lift(one); }, {1}},
        {"three elements", [&] { return S::lift(three); }, {1, 2, 3}},
        {"three elements, typed",
         [&] {
             return S::QM::fmap([](S::TExp<PA::Array<Noted>> t) { return t.unType; },
                                S::liftTyped(three));
         },
         {1, 2, 3}},
        {"small array", [&] { return S::lift(small); }, {4, 5}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        runs().clear();
        S::Q<S::Exp> q = t.lifted();
        EXPECT_TRUE(runs().empty()) << "an element's action ran inside lift";
        S::QuasiEnv env;
        EXPECT_TRUE(S::runQ(env, q) == S::runQ(env, q));
        std::vector<Ran> expected;
        for (int pass = 0; pass < 2; ++pass)
            for (Int id : t.ids) expected.push_back({id, &env});
        EXPECT_EQ(runs(), expected);
    }
    EXPECT_TRUE(S::lift(PA::arrayFromList<Int>({1, 2, 3})).isPure());
}

} // namespace lift_actions_test_cpp
