// The environment, store and traced transformers through their own modules: each is a
// ComonadTrans and a ComonadHoist, lower gives the lower comonad at the current focus, and
// cohoist swaps the lower comonad leaving the rest as it was.
#include "Control/Comonad/Trans/Env.hpp"
#include "Control/Comonad/Trans/Store.hpp"
#include "Control/Comonad/Trans/Traced.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace transformer_tables_test_cpp {

namespace TC = qz::Control::Comonad::Trans::Class;
namespace HC = qz::Control::Comonad::Hoist::Class;
namespace E = qz::Control::Comonad::Trans::Env;
namespace S = qz::Control::Comonad::Trans::Store;
namespace T = qz::Control::Comonad::Trans::Traced;
using qz::Closure;
using qz::Int;
using qz::NonEmpty;
using L = std::vector<Int>;
using Str = std::string;

static_assert(TC::ComonadTrans<E::EnvTT<Str>> && HC::ComonadHoist<E::EnvTT<Str>>);
static_assert(TC::ComonadTrans<S::StoreTT<Int>> && HC::ComonadHoist<S::StoreTT<Int>>);
static_assert(TC::ComonadTrans<T::TracedTT<L>> && HC::ComonadHoist<T::TracedTT<L>>);
static_assert(TC::ComonadTrans<TC::TransTagOf<E::EnvT<Str, qz::NonEmptyF, Int>>>);

// The first element of a non-empty list, as a one-value comonad.
struct ToFocus {
    template <class A>
    auto operator()(const NonEmpty<A>& w) const {
        return qz::Data::Functor::Identity::Identity<A>{w.head};
    }
};

TEST(TransformerTables, LowerAndCohoist) {
    const E::EnvT<Str, qz::NonEmptyF, Int> e{"env", NonEmpty<Int>{1, {2}}};
    EXPECT_EQ(TC::lower(e), (NonEmpty<Int>{1, {2}}));
    const auto eh = HC::cohoist(ToFocus{}, e);
    EXPECT_EQ(eh.environment, "env");
    EXPECT_EQ(eh.lowerValue.runIdentity, 1);

    using Acc = Closure<Int(const Int&)>;
    const S::StoreT<Int, qz::NonEmptyF, Int> s{NonEmpty<Acc>{Acc([](const Int& p) { return p * 10; }), {Acc([](const Int& p) { return p + 1; })}}, 4};
    EXPECT_EQ(TC::lower(s), (NonEmpty<Int>{40, {5}}));
    const auto sh = HC::cohoist(ToFocus{}, s);
    EXPECT_EQ(sh.position, 4);
    EXPECT_EQ(qz::Control::Comonad::extract(sh), 40);

    using Rd = Closure<Int(const L&)>;
    const T::TracedT<L, qz::NonEmptyF, Int> t{NonEmpty<Rd>{Rd([](const L& m) { return Int(m.size()) + 7; }), {Rd([](const L&) { return Int{3}; })}}};
    EXPECT_EQ(TC::lower(t), (NonEmpty<Int>{7, {3}}));
    const auto th = HC::cohoist(ToFocus{}, t);
    EXPECT_EQ(T::trace(L{1, 2}, th), 9);
}

} // namespace transformer_tables_test_cpp
