// The capability classes through transformers that lower their structure, and the store
// class's defaults over a store defining only pos and peek.
#include "Control/Comonad/Env/Class.hpp"
#include "Control/Comonad/Store/Class.hpp"
#include "Control/Comonad/Traced/Class.hpp"

#include "qz/Exception.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace capabilities_lifted_test_cpp {

using qz::Closure;
using qz::Int;
namespace C = qz::Control::Comonad;
namespace EC = qz::Control::Comonad::Env::Class;
namespace SC = qz::Control::Comonad::Store::Class;
namespace Env = qz::Control::Comonad::Trans::Env;
namespace Store = qz::Control::Comonad::Trans::Store;
namespace Traced = qz::Control::Comonad::Trans::Traced;
using qz::Data::Functor::Identity::Identity;
using qz::Data::Functor::Identity::IdentityF;
using L = std::vector<Int>;
using qz_test::errorOf;

// The environment needs only the shape of the lowered structure: no traced function is read
// at mempty and no accessor at the position for it.
TEST(CapabilitiesLifted, AskReadsNoValueOfTheLowering) {
    const Closure<Int(const L&)> unread = [](const L&) -> Int { qz::error("read"); };
    using TE = Traced::TracedT<L, Env::EnvTF<std::string, IdentityF>, Int>;
    const TE te{Env::EnvT<std::string, IdentityF, Closure<Int(const L&)>>{"deep", Identity<Closure<Int(const L&)>>{unread}}};
    EXPECT_EQ(errorOf([&] { EXPECT_EQ(EC::ask(te), "deep"); }), "no error");
    using TP = Traced::TracedT<L, qz::Partial<qz::PairF, char>, Int>;
    const TP tp{std::pair<char, Closure<Int(const L&)>>{'p', unread}};
    EXPECT_EQ(errorOf([&] { EXPECT_EQ(EC::ask(tp), 'p'); }), "no error");
    EXPECT_EQ(EC::asks([](char c) { return c == 'p'; }, tp), true);

    const Closure<Int(const Int&)> accessor = [](const Int&) -> Int { qz::error("read"); };
    using SP = Store::StoreT<Int, qz::Partial<qz::PairF, char>, Int>;
    const SP sp{std::pair<char, Closure<Int(const Int&)>>{'s', accessor}, Int{3}};
    EXPECT_EQ(errorOf([&] { EXPECT_EQ(EC::ask(sp), 's'); }), "no error");
    // Through both: a store over a traced value over a pair.
    using ST = Store::StoreT<Int, Traced::TracedTF<L, qz::Partial<qz::PairF, char>>, Int>;
    const ST st{Traced::TracedT<L, qz::Partial<qz::PairF, char>, Closure<Int(const Int&)>>{
                    std::pair<char, Closure<Closure<Int(const Int&)>(const L&)>>{
                        't', [](const L&) -> Closure<Int(const Int&)> { qz::error("read"); }}},
                Int{0}};
    EXPECT_EQ(errorOf([&] { EXPECT_EQ(EC::ask(st), 't'); }), "no error");
    // The values are still there for those who read them.
    EXPECT_EQ(errorOf([&] { C::extract(te); }), "read");
}

// A store defining only pos and peek: peeks, seek, seeks and experiment are the defaults.
template <class A>
struct Grid {
    Closure<A(const Int&)> at;
    Int here;
};
struct GridF {
    template <class A>
    using apply = Grid<A>;
};

} // namespace capabilities_lifted_test_cpp

namespace clt = capabilities_lifted_test_cpp;

template <class A>
struct qz::TagOfTrait<clt::Grid<A>> {
    using type = clt::GridF;
};
template <>
struct qz::FunctorInstance<clt::GridF> {
    template <class F, class A>
    static auto fmap(F f, const clt::Grid<A>& g) {
        using B = std::decay_t<std::invoke_result_t<F&, const A&>>;
        return clt::Grid<B>{[f, at = g.at](const qz::Int& i) { return f(at(i)); }, g.here};
    }
};
template <>
struct qz::Control::Comonad::ComonadInstance<clt::GridF> : ComonadDefaults<clt::GridF> {
    template <class A>
    static A extract(const clt::Grid<A>& g) {
        return g.at(g.here);
    }
    template <class A>
    static clt::Grid<clt::Grid<A>> duplicate(const clt::Grid<A>& g) {
        return {[at = g.at](const qz::Int& i) { return clt::Grid<A>{at, i}; }, g.here};
    }
};
template <>
struct qz::Control::Comonad::Store::Class::ComonadStoreInstance<clt::GridF> : ComonadStoreDefaults<clt::GridF> {
    template <class A>
    static qz::Int pos(const clt::Grid<A>& g) {
        return g.here;
    }
    template <class A>
    static A peek(const qz::Int& s, const clt::Grid<A>& g) {
        return g.at(s);
    }
};

namespace capabilities_lifted_test_cpp {

TEST(CapabilitiesLifted, StoreDefaultsFromPosAndPeek) {
    static_assert(SC::ComonadStore<GridF>);
    const Grid<Int> g{[](const Int& i) { return i * i; }, 3};
    EXPECT_EQ(SC::peeks([](const Int& p) { return p + 1; }, g), 16);
    const Grid<Int> moved = SC::seek(Int{5}, g);
    EXPECT_EQ(SC::pos(moved), 5);
    EXPECT_EQ(C::extract(moved), 25);
    EXPECT_EQ(SC::pos(SC::seeks([](const Int& p) { return p * 2; }, g)), 6);
    // The neighbours in the order the function lists them, through the list functor.
    EXPECT_EQ(SC::experiment([](const Int& s) { return L{s - 1, s + 1}; }, g), (L{4, 16}));
    EXPECT_EQ(SC::experiment([](const Int& s) { return std::optional<Int>(s + 2); }, g), std::optional<Int>(25));
    // Through IdentityT and EnvT the defaults keep every layer.
    using IG = qz::Control::Monad::Trans::Identity::IdentityT<GridF, Int>;
    const IG ig{g};
    EXPECT_EQ(SC::pos(SC::seek(Int{7}, ig)), 7);
    using EG = Env::EnvT<std::string, GridF, Int>;
    const EG eg{"env", g};
    const EG egMoved = SC::seeks([](const Int& p) { return p - 1; }, eg);
    EXPECT_EQ(egMoved.environment, "env");
    EXPECT_EQ(C::extract(egMoved), 4);
}

} // namespace capabilities_lifted_test_cpp
