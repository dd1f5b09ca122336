// The environment, store and traced transformers and the capability classes reached through
// stacks of them: offsets and positions combine left first, folds see the lower structure,
// the empty-structure errors are exact.
#include "Control/Comonad/Env.hpp"
#include "Control/Comonad/Store.hpp"
#include "Control/Comonad/Traced.hpp"
#include "Data/Functor/Composition.hpp"
#include "WithIndex/Instances.hpp"
#include "qz/Exception.hpp"
#include "qz_test/Support.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace transformers_test_cpp {

using qz::Closure;
using qz::Int;
using qz::NonEmpty;
namespace C = qz::Control::Comonad;
namespace Env = qz::Control::Comonad::Trans::Env;
namespace Store = qz::Control::Comonad::Trans::Store;
namespace Traced = qz::Control::Comonad::Trans::Traced;
using qz::Data::Functor::Identity::Identity;
using qz::Data::Functor::Identity::IdentityF;
using L = std::vector<Int>;

using qz_test::errorOf;

TEST(EnvT, EnvironmentRidesAlong) {
    auto e = Env::env(std::string("cfg"), Int{4});
    EXPECT_EQ(C::extract(e), 4);
    EXPECT_EQ(Env::ask(e), "cfg");
    EXPECT_EQ(Env::asks([](const std::string& s) { return s.size(); }, e), 3u);
    auto l = Env::local([](const std::string& s) { return s + "!"; }, e);
    EXPECT_EQ(Env::ask(l), "cfg!");
    EXPECT_EQ(Env::runEnv(l), (std::pair<std::string, Int>{"cfg!", 4}));
    using W = Env::EnvT<std::string, qz::NonEmptyF, Int>;
    W w{"env", NonEmpty<Int>{1, {2, 3}}};
    // Duplicating puts the whole EnvT focused at each suffix into that suffix's place: the
    // positions hold [1, 2, 3], [2, 3] and [3], so tail[1] is the last one, whose lower value is a
    // lone 3.
    auto d = C::duplicate(w);
    EXPECT_EQ(d.environment, "env");
    EXPECT_EQ(d.lowerValue.tail[1].environment, "env"); // every inner position carries it
    EXPECT_EQ(d.lowerValue.tail[1].lowerValue, (NonEmpty<Int>{3, {}}));
    // The function sees a whole EnvT at each suffix and folds its lower list, giving 1+2+3 = 6,
    // 2+3 = 5 and 3. The environment plays no part in the sums.
    auto sums = C::extend([](const W& x) { Int s = 0; for (Int v : qz::toList(x)) s += v; return s; }, w);
    EXPECT_EQ(sums.lowerValue, (NonEmpty<Int>{6, {5, 3}}));
    EXPECT_EQ(qz::Control::Comonad::Trans::Class::lower(w), w.lowerValue);
}

TEST(EnvT, CombinesEnvironmentsLeftFirst) {
    using E = Env::EnvT<L, qz::ListF, Int>;
    using EF = Env::EnvTF<L, qz::ListF>;
    // With no environment supplied, pure takes the empty one of the environment's monoid, here the
    // empty list. That is what lets pure leave the other operand's environment unchanged when the
    // two are combined.
    auto p = qz::pure<EF>(Int{1});
    EXPECT_TRUE(p.environment.empty());
    Env::EnvT<L, qz::ListF, Closure<Int(const Int&)>> f{L{1}, {[](const Int& v) { return v * 10; }}};
    E x{L{2}, L{3, 4}};
    // Two things are combined separately: the environments are appended, [1] before [2], while the
    // lower lists do their own application, one function over 3 and 4. Appending in the other
    // order would give [2, 1] and fail.
    auto r = qz::ap(f, x);
    EXPECT_EQ(r.environment, (L{1, 2}));
    EXPECT_EQ(r.lowerValue, (L{30, 40}));
    // then_ drops the left operand's values but not its environment, so [2] still comes before
    // [5].
    EXPECT_EQ(qz::then_(x, E{L{5}, L{7}}).environment, (L{2, 5}));
    using NE = Env::EnvT<L, qz::NonEmptyF, Int>;
    // beforeW keeps the left operand's value, 8, yet the right operand's environment is still
    // appended. Discarding the value of 9 does not discard its [2].
    auto c = C::beforeW(NE{L{1}, NonEmpty<Int>{8, {}}}, NE{L{2}, NonEmpty<Int>{9, {}}});
    EXPECT_EQ(c.environment, (L{1, 2}));
    EXPECT_EQ(c.lowerValue, (NonEmpty<Int>{8, {}}));
}

TEST(EnvT, FoldsSeeTheLowerStructure) {
    using E = Env::EnvT<std::string, qz::ListF, Int>;
    // The environment is a string while the elements are integers, so a fold that took the
    // environment for an element could not give these results: length 3 and sum 3+1+4 = 8.
    E x{"ignored", L{3, 1, 4}};
    EXPECT_EQ(qz::length(x), 3);
    EXPECT_EQ(qz::sum(x), 8);
    EXPECT_FALSE(qz::null(x));
    EXPECT_EQ(qz::toList(x), (L{3, 1, 4}));
    E empty{"e", L{}};
    // The lambdas capture nothing, which is what allows them to convert to the plain function
    // pointer in run. A new row that needs a capture would require another member type.
    struct Case {
        const char* method;
        std::string (*run)(const E&);
        const char* message;
    } cases[] = {
        {"maximum", [](const E& v) { return errorOf([&] { qz::maximum(v); }); }, "maximum: empty structure"},
        {"minimum", [](const E& v) { return errorOf([&] { qz::minimum(v); }); }, "minimum: empty structure"},
        {"foldr1", [](const E& v) { return errorOf([&] { qz::foldr1([](Int a, Int b) { return a + b; }, v); }); }, "foldr1: empty structure"},
        {"foldl1", [](const E& v) { return errorOf([&] { qz::foldl1([](Int a, Int b) { return a + b; }, v); }); }, "foldl1: empty structure"},
    };
    // The texts are compared whole, so each partial fold must name itself in its message; one
    // shared message for the four would fail here. SCOPED_TRACE tells which row failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        EXPECT_EQ(c.run(empty), c.message);
    }
    // All three elements are positive, so every step yields a value and the result is present,
    // with 3, 1, 4 doubled in order. A single zero or negative element would make the whole result
    // empty.
    auto t = qz::traverse<qz::MaybeM>([](Int v) { return v > 0 ? std::optional<Int>(v * 2) : std::nullopt; }, x);
    // This must be an ASSERT and not an EXPECT, because the lines after it dereference the
    // optional, which is undefined when it is empty.
    ASSERT_TRUE(t);
    EXPECT_EQ(t->environment, "ignored");
    EXPECT_EQ(t->lowerValue, (L{6, 2, 8}));
}

TEST(StoreT, ReadAndRefocus) {
    auto s = Store::store([](const Int& x) { return x * x; }, Int{3});
    EXPECT_EQ(C::extract(s), 9);
    EXPECT_EQ(Store::pos(s), 3);
    EXPECT_EQ(Store::peek(Int{5}, s), 25);
    // seeks moves the position by a function of the current one, 3 to 4, and the value is then
    // read there, 4*4 = 16. The store s itself stays at 3, as the later lines rely on.
    EXPECT_EQ(C::extract(Store::seeks([](const Int& p) { return p + 1; }, s)), 16);
    // peeks reads at a derived position without building a moved store: -3 squared is 9. That
    // equals the value at 3, so this line alone does not tell the two positions apart.
    EXPECT_EQ(Store::peeks([](const Int& p) { return -p; }, s), 9);
    // The function offers several positions in a container, 2 and 4, and the result keeps that
    // container's shape with the value read at each, 4 and 16.
    EXPECT_EQ(Store::experiment([](const Int& p) { return L{p - 1, p + 1}; }, s), (L{4, 16}));
    auto d = C::duplicate(s);
    // The inner store of a duplicate sits where the outer one does, so extracting once gives a
    // store at 3 and extracting twice gives the original value, 9.
    EXPECT_EQ(Store::pos(C::extract(d)), 3);
    EXPECT_EQ(C::extract(C::extract(d)), 9);
    EXPECT_EQ(Store::pos(Store::peek(Int{7}, d)), 7); // the store moved to 7
    // Lowering applies the accessor at the current position, so what remains is the Identity
    // holding 9, with no position left to move.
    auto lowered = qz::Control::Comonad::Trans::Class::lower(s);
    EXPECT_EQ(lowered.runIdentity, 9);
}

TEST(StoreT, CombinesPositionsLeftFirst) {
    using SF = Store::StoreTF<L, IdentityF>;
    auto p = qz::pure<SF>(Int{1});
    // Position types need a monoid for pure, since it has no position to start from and takes the
    // empty one.
    EXPECT_TRUE(Store::pos(p).empty());
    auto a = Store::store([](const L& xs) { return Int(xs.size()); }, L{1});
    auto b = Store::store([](const L& xs) { return xs.empty() ? Int{0} : xs.back(); }, L{2});
    // The numbers tell the possible readings apart. At [1, 2] the first accessor gives size 2 and
    // the second gives last element 2, hence 202. Reading each store at its own position would
    // give 102, and appending the positions the other way round would give 201.
    auto c = qz::liftA2([](Int x, Int y) { return x * 100 + y; }, a, b);
    EXPECT_EQ(Store::pos(c), (L{1, 2}));
    EXPECT_EQ(C::extract(c), 2 * 100 + 2); // both accessors read at [1, 2]
}

TEST(TracedT, OffsetsAccumulateLeftFirst) {
    // The value spells out the offset it was read at, so both the contents and the order of an
    // accumulated offset can be seen in the results below.
    auto t = Traced::traced<L>([](const L& m) {
        std::string s;
        for (Int x : m) s += std::to_string(x);
        return s;
    });
    // extract reads at the monoid's empty offset, so no digits are written.
    EXPECT_EQ(C::extract(t), "");
    EXPECT_EQ(Traced::trace(L{4, 5}, t), "45");
    EXPECT_EQ(Traced::runTraced(t)(L{9}), "9");
    // The extended function reads its argument at [1]. Extracting the result adds the empty offset
    // in front, and an empty list followed by [1] reads "1".
    auto e = C::extend([](const decltype(t)& u) { return Traced::trace(L{1}, u); }, t);
    EXPECT_EQ(C::extract(e), "1");
    auto d = C::duplicate(t);
    EXPECT_EQ(Traced::trace(L{2}, Traced::trace(L{1}, d)), "12"); // [1] then [2] reads [1, 2]
    // listen leaves the value as it was and pairs it with the offset used for the read, which for
    // extract is the empty list.
    auto heard = Traced::listen(t);
    EXPECT_EQ(C::extract(heard), (std::pair<std::string, L>{"", L{}}));
    // censor changes the offset before the original function sees it: [7] becomes [7, 0], which
    // reads "70". The value itself is not altered.
    auto cen = Traced::censor([](const L& m) { L r = m; r.push_back(0); return r; }, t);
    EXPECT_EQ(Traced::trace(L{7}, cen), "70");
    auto both = qz::liftA2([](const std::string& a, const std::string& b) { return a + "|" + b; }, t, t);
    EXPECT_EQ(Traced::trace(L{3}, both), "3|3"); // both operands read at one offset
}

// The transformers and the classes as type constructors: name, module, kind, and for the
// transformers their constructors used as types.
TEST(Transformers, TypeRepresentations) {
    namespace Ty = qz::Data::Typeable;
    const auto shown = [](const Ty::SomeTypeRep& r) { return qz::toUtf8(Ty::showTypeRep(r)); };
    EXPECT_EQ(shown(Ty::someTypeRep<Traced::TracedT<L, qz::MaybeF, bool>>()), "TracedT [Int] Maybe Bool");
    EXPECT_EQ(shown(Ty::someTypeRep<Store::StoreT<Int, qz::MaybeF, bool>>()), "StoreT Int Maybe Bool");
    EXPECT_EQ(shown(Ty::someTypeRep<Env::EnvT<Int, qz::MaybeF, bool>>()), "EnvT Int Maybe Bool");
    // These are the arguments for the kind variables of the constructors used as types, in the
    // order environment or offset type, lower constructor, element type. The StoreT row shares
    // them, so its position type is [Int] and not the Int used above.
    const std::vector<Ty::SomeTypeRep> args{Ty::someTypeRep<L>(), Ty::someTypeRep<qz::MaybeF>(), Ty::someTypeRep<bool>()};
    struct Case {
        const Ty::TyCon& con;
        const char* module;
        const char* name;
        std::vector<Ty::SomeTypeRep> kindArgs;
        const char* kind;
    } cases[] = {
        {Traced::tracedTTyCon(), "Control.Comonad.Trans.Traced", "TracedT", {}, "Type -> (Type -> Type) -> Type -> Type"},
        {Traced::tracedTConTyCon(), "Control.Comonad.Trans.Traced", "'TracedT", args, "Maybe ([Int] -> Bool) -> TracedT [Int] Maybe Bool"},
        {Store::storeTTyCon(), "Control.Comonad.Trans.Store", "StoreT", {}, "Type -> (Type -> Type) -> Type -> Type"},
        {Store::storeTConTyCon(), "Control.Comonad.Trans.Store", "'StoreT", args,
         "Maybe ([Int] -> Bool) -> [Int] -> StoreT [Int] Maybe Bool"},
        {Env::envTTyCon(), "Control.Comonad.Trans.Env", "EnvT", {}, "Type -> (Type -> Type) -> Type -> Type"},
        {Env::envTConTyCon(), "Control.Comonad.Trans.Env", "'EnvT", args, "[Int] -> Maybe Bool -> EnvT [Int] Maybe Bool"},
        {C::comonadTyCon(), "Control.Comonad", "Comonad", {}, "(Type -> Type) -> Constraint"},
        {C::comonadApplyTyCon(), "Control.Comonad", "ComonadApply", {}, "(Type -> Type) -> Constraint"},
        {qz::Control::Comonad::Trans::Class::comonadTransTyCon(), "Control.Comonad.Trans.Class", "ComonadTrans", {},
         "((Type -> Type) -> Type -> Type) -> Constraint"},
        {qz::Control::Comonad::Hoist::Class::comonadHoistTyCon(), "Control.Comonad.Hoist.Class", "ComonadHoist", {},
         "((Type -> Type) -> Type -> Type) -> Constraint"},
        {qz::Control::Comonad::Env::Class::comonadEnvTyCon(), "Control.Comonad.Env.Class", "ComonadEnv", {},
         "Type -> (Type -> Type) -> Constraint"},
        {qz::Control::Comonad::Store::Class::comonadStoreTyCon(), "Control.Comonad.Store.Class", "ComonadStore", {},
         "Type -> (Type -> Type) -> Constraint"},
        {qz::Control::Comonad::Traced::Class::comonadTracedTyCon(), "Control.Comonad.Traced.Class", "ComonadTraced", {},
         "Type -> (Type -> Type) -> Constraint"},
        {qz::Data::Functor::Composition::compositionTyCon(), "Data.Functor.Composition", "Composition", {},
         "((Type -> Type) -> (Type -> Type) -> Type -> Type) -> Constraint"},
    };
    // mkTrCon fills the constructor's kind variables from kindArgs before the kind is shown. The
    // rows with an empty list have kinds without variables, while the quoted constructors could
    // not be given a concrete kind without the three arguments.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qz::toUtf8(Ty::tyConPackage(c.con)), "comonad");
        EXPECT_EQ(qz::toUtf8(Ty::tyConModule(c.con)), c.module);
        EXPECT_EQ(qz::toUtf8(Ty::tyConName(c.con)), c.name);
        EXPECT_EQ(shown(Ty::typeRepKind(Ty::mkTrCon(c.con, c.kindArgs))), c.kind);
    }
}

TEST(TracedT, DistributesAndIndexes) {
    using TL = Traced::TracedT<L, qz::Partial<qz::FunctionF, Int>, Int>;
    using TLF = Traced::TracedTF<L, qz::Partial<qz::FunctionF, Int>>;
    using Inner = Closure<Int(const L&)>;
    // Each value takes the lower function's argument first and the offset second, and returns k
    // times the first plus the offset's length, so both inputs and the source element remain
    // visible in the result.
    auto mk = [](Int k) {
        return TL{Closure<Inner(const Int&)>([k](const Int& e) { return Inner([k, e](const L& m) { return k * e + Int(m.size()); }); })};
    };
    // distribute turns a list of readers into one reader of a list. Both inputs go to each
    // element: with 3 and an offset of length 2, k = 1 gives 3+2 = 5 and k = 10 gives 30+2 = 32.
    auto d = qz::Data::Distributive::distribute<TLF, qz::ListF>(std::vector<TL>{mk(1), mk(10)});
    EXPECT_EQ(d.runTracedT(3)(L{0, 0}), (L{5, 32}));
    using TV = Traced::TracedT<L, qz::ListF, Int>;
    TV v{std::vector<Closure<Int(const L&)>>{[](const L&) { return Int{0}; }, [](const L&) { return Int{1}; }, [](const L&) { return Int{2}; },
                                              [](const L&) { return Int{3}; }}};
    // The index passed to the function is a pair, the offset being read and the position in the
    // lower list. Returning the index and ignoring the value shows both parts: entry 3 read at [8]
    // gives ([8], 3).
    auto ix = qz::WithIndex::FunctorWithIndexInstance<Traced::TracedTF<L, qz::ListF>>::imap(
        [](const std::pair<L, Int>& i, Int) { return i; }, v);
    EXPECT_EQ(ix.runTracedT[3](L{8}), (std::pair<L, Int>(L{8}, 3)));
}

// Every capability instance of the tables, reached through the class concepts.
TEST(Capabilities, EveryInstanceOfTheTables) {
    namespace EC = qz::Control::Comonad::Env::Class;
    namespace SC = qz::Control::Comonad::Store::Class;
    namespace TC = qz::Control::Comonad::Traced::Class;
    using qz::Partial;
    using IT = qz::Control::Monad::Trans::Identity::IdentityTm<Partial<qz::PairF, char>>;
    using PC = Partial<qz::PairF, char>;
    using ST = Store::StoreTF<Int, IdentityF>;
    using FL = Partial<qz::FunctionF, L>;
    // A pair and an Arg count as environments because their first component can be asked for, so
    // ask on Arg 'k', 1 below gives 'k'.
    static_assert(EC::ComonadEnv<PC> && EC::ComonadEnv<Partial<qz::Data::Semigroup::ArgF, char>>);
    static_assert(EC::ComonadEnv<Env::EnvTF<char, IdentityF>> && EC::ComonadEnv<IT>);
    // A capability of the lower comonad must stay available through the other transformers. These
    // assertions check that when compiling, so a missing table for one of these stacks stops the
    // build before a test runs.
    static_assert(EC::ComonadEnv<Store::StoreTF<Int, PC>> && EC::ComonadEnv<Traced::TracedTF<L, PC>>);
    static_assert(SC::ComonadStore<ST> && SC::ComonadStore<qz::Control::Monad::Trans::Identity::IdentityTm<ST>>);
    static_assert(SC::ComonadStore<Env::EnvTF<char, ST>> && SC::ComonadStore<Traced::TracedTF<L, ST>>);
    static_assert(TC::ComonadTraced<Traced::TracedTF<L, IdentityF>> && TC::ComonadTraced<FL>);
    static_assert(TC::ComonadTraced<qz::Control::Monad::Trans::Identity::IdentityTm<FL>>);
    static_assert(TC::ComonadTraced<Env::EnvTF<char, FL>> && TC::ComonadTraced<Store::StoreTF<Int, FL>>);
    EXPECT_EQ(EC::ask(qz::Data::Semigroup::Arg<char, Int>{'k', 1}), 'k');
    EXPECT_EQ(EC::ask(qz::Control::Monad::Trans::Identity::IdentityT<PC, Int>{{'i', 2}}), 'i');
    // seek through IdentityT is the class default over IdentityT's own duplicate.
    using IS = qz::Control::Monad::Trans::Identity::IdentityT<ST, Int>;
    // The accessor triples, so seeking to 5 reads 15. seeks starts again from the original
    // position 1, not from 5, because is was not changed, and so arrives at 7.
    IS is{Store::store([](const Int& x) { return x * 3; }, Int{1})};
    EXPECT_EQ(C::extract(SC::seek(Int{5}, is)), 15);
    EXPECT_EQ(SC::pos(SC::seeks([](const Int& p) { return p + 6; }, is)), 7);
    // trace through a StoreT over functions reads the lowered structure.
    Store::StoreT<Int, FL, Int> sf{Closure<Closure<Int(const Int&)>(const L&)>(
                                       [](const L& m) { return Closure<Int(const Int&)>([n = Int(m.size())](const Int& p) { return n * 10 + p; }); }),
                                   Int{4}};
    // Lowering first fixes the position at 4, which leaves a function of the offset alone. The
    // offset [1, 2] has length 2, so the result is 2*10 + 4 = 24.
    EXPECT_EQ(TC::trace(L{1, 2}, sf), 24);
}

TEST(Capabilities, ReachedThroughStacks) {
    namespace EC = qz::Control::Comonad::Env::Class;
    namespace SC = qz::Control::Comonad::Store::Class;
    namespace TC = qz::Control::Comonad::Traced::Class;
    // pos through an EnvT over a StoreT; seek keeps the environment and moves the inner store.
    using S = Store::Store<Int, Int>;
    using ES = Env::EnvT<std::string, Store::StoreTF<Int, IdentityF>, Int>;
    ES es{"env", Store::store([](const Int& x) { return x + 100; }, Int{1})};
    // Neither pos nor peek needs to touch the environment: both lower to the store, which sits at
    // 1 and adds 100 to the position it reads.
    EXPECT_EQ(SC::pos(es), 1);
    EXPECT_EQ(SC::peek(Int{5}, es), 105);
    ES moved = SC::seek(Int{9}, es);
    EXPECT_EQ(moved.environment, "env");
    EXPECT_EQ(C::extract(moved), 109);
    // es is still at position 1 after the seek above, so the positions tried are 0 and 2, not 8
    // and 10.
    EXPECT_EQ(SC::experiment([](const Int& p) { return L{p - 1, p + 1}; }, es), (L{100, 102}));
    EXPECT_EQ(SC::lowerPos(es), 1);
    EXPECT_EQ(SC::lowerPeek(Int{2}, es), 102);
    // cohoist with the identity transformation changes nothing; with a lowering it swaps the
    // comonad under the environment.
    auto same = qz::Control::Comonad::Hoist::Class::cohoist([](const auto& w) { return w; }, es);
    EXPECT_EQ(same.environment, "env");
    EXPECT_EQ(C::extract(same), 101);
    auto flat = qz::Control::Comonad::Hoist::Class::cohoist(
        [](const auto& w) { return qz::Control::Comonad::Trans::Class::lower(w); }, es);
    // The type check shows that only the lower comonad was replaced. The store was read at its
    // position 1 when it was lowered, so 101 is now a fixed value and can no longer be moved.
    static_assert(std::is_same_v<decltype(flat), Env::EnvT<std::string, IdentityF, Int>>);
    EXPECT_EQ(C::extract(flat), 101);
    // ask through a TracedT over an EnvT; trace through an EnvT.
    using TE = Traced::TracedT<L, Env::EnvTF<std::string, IdentityF>, Int>;
    TE te{Env::EnvT<std::string, IdentityF, Closure<Int(const L&)>>{"deep", Identity<Closure<Int(const L&)>>{[](const L& m) { return Int(m.size()); }}}};
    EXPECT_EQ(EC::ask(te), "deep");
    EXPECT_EQ(TC::trace(L{1, 2}, te), 2);
    // traces derives the offset from the current value. The value at the empty offset is 0, so the
    // function builds a list of 0+3 zeros, and reading at it gives its length, 3.
    EXPECT_EQ(TC::traces([](Int v) { return L(static_cast<std::size_t>(v + 3), 0); }, te), 3);
    // peeks through IdentityT over a store.
    using IS = qz::Control::Monad::Trans::Identity::IdentityT<Store::StoreTF<Int, IdentityF>, Int>;
    IS is{S(Store::store([](const Int& x) { return x * 2; }, Int{4}))};
    // The position 4 becomes 5 for this read, and doubling it gives 10.
    EXPECT_EQ(SC::peeks([](const Int& p) { return p + 1; }, is), 10);
    EXPECT_EQ(EC::ask(std::pair<char, Int>{'e', 1}), 'e');
    // A function from a monoid is itself a traced comonad, so trace works on the plain closure and
    // simply applies it to the offset.
    Closure<Int(const L&)> f = [](const L& m) { return Int(m.size()); };
    EXPECT_EQ(TC::trace(L{1, 1, 1}, f), 3);
}

// gunfold wraps its intermediate results in a type constructor given by the caller. This one
// returns its argument unchanged, so the finished result is a plain EnvT that can be inspected
// directly.
struct IdT {
    template <class A>
    using apply = A;
};

TEST(EnvT, DataDescription) {
    namespace DD = qz::Data::Data_;
    using E = Env::EnvT<Int, qz::ListF, Int>;
    E x{7, L{1, 2}};
    EXPECT_EQ(DD::showConstr(DD::toConstr(x)), U"EnvT");
    EXPECT_TRUE(DD::constrFields(DD::toConstr(x)).empty());
    EXPECT_EQ(DD::dataTypeName(DD::dataTypeOf(x)), U"Control.Comonad.Trans.Env.EnvT");
    EXPECT_EQ(qz::show(qz::Data::Typeable::someTypeRep<E>()), U"EnvT Int [] Int");
    // The callback is instantiated for each child's own type, so the branch must be if constexpr:
    // an ordinary if would also compile f.size() for the Int child and fail.
    EXPECT_EQ(DD::gmapQ<Int>([](const auto& f) {
                  if constexpr (std::is_same_v<std::decay_t<decltype(f)>, Int>) return f;
                  else return Int(f.size());
              }, x),
              (std::vector<Int>{7, 2})); // the environment first
    // Children are counted from zero and an EnvT has two, the environment and the lower value, so
    // index 2 is the first one out of range.
    EXPECT_ANY_THROW(DD::gmapQi<Int>(2, [](const auto&) { return Int{0}; }, x));
    // The first callback runs once per field: it receives the field's type and the constructor
    // applied so far, and must pass a value of that type on to cf. The second callback supplies
    // the starting constructor function. Choosing by type gives environment 3 and lower value [9].
    auto built = DD::gunfold<IdT, E>(
        [](auto type, auto cf) {
            using B = typename decltype(type)::type;
            if constexpr (std::is_same_v<B, Int>) return cf(Int{3});
            else return cf(L{9});
        },
        [](auto g) { return g; }, DD::toConstr(x));
    EXPECT_EQ(built.environment, 3);
    EXPECT_EQ(built.lowerValue, (L{9}));
    // The lambda names the very object being initialised, since each constructor refers back to
    // its data type. Static storage makes this possible without a capture, and keeps the type
    // alive for the constructors that refer to it.
    static const DD::DataType two = DD::mkDataType(U"Two", [] {
        return std::vector<DD::Constr>{DD::mkConstr(two, U"A", {}, DD::Fixity::Prefix), DD::mkConstr(two, U"B", {}, DD::Fixity::Prefix)};
    });
    try {
        // Constructors are counted from one, so index 2 selects B. EnvT has a single constructor,
        // so gunfold cannot match the second one and raises an error instead of building a value.
        DD::gunfold<IdT, E>([](auto type, auto cf) { return cf(typename decltype(type)::type{}); }, [](auto g) { return g; },
                            DD::indexConstr(two, 2));
        // FAIL returns from the test at once, so a call that raises nothing is reported instead of
        // passing by without reaching the checks in the handler.
        FAIL() << "no error";
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(), "gunfold");
        auto frames = e.callStack().getCallStack();
        // The frame count is asserted before frames[0] is read, since indexing an empty vector is
        // undefined.
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].first, "error");
        const qz::SrcLoc& at = frames[0].second;
        // The reported location is compared field by field, so it is part of the behaviour that
        // callers can observe. Columns 14 to 19 span the five letters of "error", with the end
        // column just past the last one.
        EXPECT_EQ(at.srcLocModule, "Control.Comonad.Trans.Env");
        EXPECT_EQ(at.srcLocFile, "src/Control/Comonad/Trans/Env");
        EXPECT_EQ(at.srcLocStartLine, 85);
        EXPECT_EQ(at.srcLocStartCol, 14);
        EXPECT_EQ(at.srcLocEndCol, 19);
    }
}

} // namespace transformers_test_cpp
