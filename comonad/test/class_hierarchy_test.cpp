// The class hierarchy as a user meets it: Comonad needs its Functor, ComonadApply's `<@>`
// defaults to an Applicative's `<*>`, and kfix takes every ComonadApply instance, including
// those whose shape is built eagerly (there it reports the loop instead of hanging).
#include "Control/Comonad.hpp"
#include "Control/Comonad/Env.hpp"
#include "Control/Comonad/Store.hpp"
#include "Control/Comonad/Traced.hpp"

#include "qz_test/Support.hpp"
#if QZ_TEST_SANITIZED && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#endif

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace class_hierarchy_test_cpp {

using qz::Int;

std::vector<std::string>& calls() {
    static std::vector<std::string> log;
    return log;
}

// A comonad table without a Functor table: not a comonad.
template <class A>
struct Bare {
    A value;
};
struct BareF {
    template <class A>
    using apply = Bare<A>;
};

// A one-value comonad that is also an applicative, whose ComonadApply table defines nothing:
// `<@>` comes from `<*>`.
template <class A>
struct Pt {
    A value;
    friend bool operator==(const Pt&, const Pt&) = default;
};
struct PtF {
    template <class A>
    using apply = Pt<A>;
};

} // namespace class_hierarchy_test_cpp

namespace cht = class_hierarchy_test_cpp;

template <class A>
struct qz::TagOfTrait<cht::Bare<A>> {
    using type = cht::BareF;
};
template <class A>
struct qz::TagOfTrait<cht::Pt<A>> {
    using type = cht::PtF;
};
template <>
struct qz::Control::Comonad::ComonadInstance<cht::BareF> : ComonadDefaults<cht::BareF> {
    template <class A>
    static A extract(const cht::Bare<A>& b) {
        return b.value;
    }
    template <class A>
    static cht::Bare<cht::Bare<A>> duplicate(const cht::Bare<A>& b) {
        return {b};
    }
};
template <>
struct qz::FunctorInstance<cht::PtF> {
    template <class F, class A>
    static auto fmap(F&& f, const cht::Pt<A>& p) {
        cht::calls().push_back("fmap");
        return cht::Pt<std::decay_t<std::invoke_result_t<F&, const A&>>>{f(p.value)};
    }
};
template <>
struct qz::ApplicativeInstance<cht::PtF> {
    template <class A>
    static cht::Pt<std::decay_t<A>> pure(A&& a) {
        return {std::forward<A>(a)};
    }
    template <class F, class A>
    static auto ap(const cht::Pt<F>& f, const cht::Pt<A>& x) {
        cht::calls().push_back("<*>");
        return cht::Pt<std::decay_t<std::invoke_result_t<const F&, const A&>>>{f.value(x.value)};
    }
};
template <>
struct qz::Control::Comonad::ComonadInstance<cht::PtF> : ComonadDefaults<cht::PtF> {
    template <class A>
    static A extract(const cht::Pt<A>& p) {
        return p.value;
    }
    template <class F, class A>
    static auto extend(F&& f, const cht::Pt<A>& p) {
        return cht::Pt<std::decay_t<std::invoke_result_t<F&, const cht::Pt<A>&>>>{f(p)};
    }
};
template <>
struct qz::Control::Comonad::ComonadApplyInstance<cht::PtF> : ComonadApplyDefaults<cht::PtF> {};

namespace class_hierarchy_test_cpp {

namespace C = qz::Control::Comonad;
using qz::Closure;
using qz::Lazy;
using qz::NonEmpty;
using Log = std::vector<std::string>;
using Str = std::string;

static_assert(!C::Comonad<BareF> && !C::ComonadApply<BareF>);
static_assert(C::Comonad<PtF> && C::ComonadApply<PtF>);
// Every instance of the module is a functor too.
static_assert(C::Comonad<qz::NonEmptyF> && C::Comonad<qz::Data::Tree::TreeF> && C::Comonad<qz::Partial<qz::PairF, Str>> &&
              C::Comonad<qz::Partial<qz::FunctionF, Str>> && C::Comonad<qz::Data::Functor::Identity::IdentityF> &&
              C::Comonad<qz::Control::Monad::Trans::Identity::IdentityTm<qz::NonEmptyF>> &&
              C::Comonad<qz::Data::Functor::Sum::SumF<qz::NonEmptyF, qz::Data::Tree::TreeF>> && C::Comonad<qz::Data::Tagged::TaggedS<char>> &&
              C::Comonad<qz::Partial<qz::Data::Semigroup::ArgF, Int>>);

// A knot that no read ever forces keeps its reference cycle (the fixed points' known cost):
// the leak checker is told to pass over what these cases allocate.
struct KnotsKept {
#if QZ_TEST_SANITIZED && __has_include(<sanitizer/lsan_interface.h>)
    KnotsKept() { __lsan_disable(); }
    ~KnotsKept() { __lsan_enable(); }
#endif
};

TEST(ComonadApplyDefaults, ApFromApplicative) {
    calls().clear();
    auto r = C::apW(Pt<Closure<Int(const Int&)>>{[](const Int& x) { return x * 10; }}, Pt<Int>{4});
    EXPECT_EQ(r, (Pt<Int>{40}));
    EXPECT_EQ(calls(), (Log{"<*>"}));
    // The other defaults go through it: fmap of the left, then `<*>`.
    calls().clear();
    EXPECT_EQ(C::thenW(Pt<Int>{1}, Pt<Str>{"b"}), (Pt<Str>{"b"}));
    EXPECT_EQ(C::beforeW(Pt<Int>{1}, Pt<Str>{"b"}), (Pt<Int>{1}));
    EXPECT_EQ(C::liftW2([](Int a, const Str& b) { return std::to_string(a) + b; }, Pt<Int>{7}, Pt<Str>{"x"}), (Pt<Str>{"7x"}));
    EXPECT_EQ(calls(), (Log{"fmap", "<*>", "fmap", "<*>", "fmap", "<*>"}));
}

// kfix over comonads whose shape (or environment) is computed eagerly: the result's shape is
// part of the knot, so even a function that ignores what it sees reports <<loop>>.
TEST(ComonadApplyFixedPoints, KfixOverEagerShapesReportsTheLoop) {
    using P = std::pair<Str, Int>;
    using PF = Closure<Int(const Lazy<P>&)>;
    EXPECT_THROW((C::kfix<Int>(std::pair<Str, PF>{"e", PF([](const Lazy<P>&) { return Int{1}; })})), qz::NonTermination);

    namespace E = qz::Control::Comonad::Trans::Env;
    using EW = E::Env<Str, Int>;
    using EF = Closure<Int(const Lazy<EW>&)>;
    EXPECT_THROW((C::kfix<Int>(E::env(Str("e"), EF([](const Lazy<EW>&) { return Int{1}; })))), qz::NonTermination);

    namespace S = qz::Control::Comonad::Trans::Store;
    using SW = S::Store<Str, Int>;
    using SF = Closure<Int(const Lazy<SW>&)>;
    EXPECT_THROW((C::kfix<Int>(S::store([](const Str&) { return SF([](const Lazy<SW>&) { return Int{1}; }); }, Str("s")))), qz::NonTermination);

    using NF = Closure<Int(const Lazy<NonEmpty<Int>>&)>;
    EXPECT_THROW((C::kfix<Int>(NonEmpty<NF>{NF([](const Lazy<NonEmpty<Int>>&) { return Int{1}; }), {}})), qz::NonTermination);
}

// Traced values are functions all the way down: the knot is read, not built, so kfix gives a
// result wherever a function does not demand its own position's result.
TEST(ComonadApplyFixedPoints, KfixOverTraced) {
    [[maybe_unused]] const KnotsKept kept;
    namespace T = qz::Control::Comonad::Trans::Traced;
    using L = std::vector<Int>;
    using TW = T::Traced<L, Int>;
    using TF = Closure<Int(const Lazy<TW>&)>;
    // At offset m, the function reads the result one step further on, up to a length of 3.
    auto w = T::traced<L>([](const L& m) {
        return TF([n = static_cast<Int>(m.size())](const Lazy<TW>& u) { return n >= 3 ? n : T::trace(L{0}, *u) + 1; });
    });
    auto u = C::kfix<Int>(w);
    EXPECT_EQ(C::extract(u), 6);
    EXPECT_EQ(T::trace(L{9, 9}, u), 4);
}

// cfix and kfix take every instance, whatever base its table has: IdentityT defers to the
// comonad it wraps, a traced value is read rather than built, and the eagerly built
// environment of EnvT reports the loop.
TEST(ComonadFixedPoints, ThroughTransformers) {
    [[maybe_unused]] const KnotsKept kept;
    namespace I = qz::Control::Monad::Trans::Identity;
    using qz::Data::Functor::Identity::Identity;
    using qz::Data::Functor::Identity::IdentityF;
    using IT = I::IdentityT<IdentityF, Int>;
    auto c = C::cfix<I::IdentityTm<IdentityF>, Int>([](const Lazy<IT>&) { return Int{42}; });
    EXPECT_EQ(c.runIdentityT.runIdentity, 42);
    using IF = Closure<Int(const Lazy<IT>&)>;
    auto k = C::kfix<Int>(I::IdentityT<IdentityF, IF>{Identity<IF>{IF([](const Lazy<IT>&) { return Int{11}; })}});
    EXPECT_EQ(k.runIdentityT.runIdentity, 11);
    EXPECT_THROW((C::cfix<I::IdentityTm<IdentityF>, Int>([](const Lazy<IT>& self) { return C::extract(*self); })), qz::NonTermination);

    namespace T = qz::Control::Comonad::Trans::Traced;
    using L = std::vector<Int>;
    using TW = T::Traced<L, Int>;
    auto t = C::cfix<T::TracedTF<L, IdentityF>, Int>([](const Lazy<TW>&) { return Int{5}; });
    EXPECT_EQ(T::trace(L{1, 2}, t), 5);

    namespace E = qz::Control::Comonad::Trans::Env;
    using EW = E::Env<Str, Int>;
    EXPECT_THROW((C::cfix<E::EnvTF<Str, IdentityF>, Int>([](const Lazy<EW>&) { return Int{1}; })), qz::NonTermination);
}

} // namespace class_hierarchy_test_cpp
