// The mixed compositions as covariant functors when both layers are, their replacing forms,
// which consumer tables the structural types get, and the type representations of the generic
// deciding module.
#include "Data/Functor/Contravariant/Compose.hpp"
#include "Data/Functor/Contravariant/Generic.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <type_traits>
#include <utility>
#include <string>
#include <vector>

// An applicative that counts its <*>s, with a liftA2 of its own that a composition must not use.
template <class A>
struct ComposeCnt {
    A v;
    // Goes up by one at each ap. fmap carries it along and pure starts it at 0, so after a
    // composition it tells how many times ap ran.
    int n = 0;
};
struct ComposeCntF {
    template <class A>
    using apply = ComposeCnt<A>;
};
template <class A>
struct qz::TagOfTrait<ComposeCnt<A>> {
    using type = ComposeCntF;
};
template <>
struct qz::FunctorInstance<ComposeCntF> : qz::FunctorDefaults<ComposeCntF> {
    template <class Fn, class A>
    static auto fmap(Fn&& f, const ComposeCnt<A>& x) {
        // The count is copied unchanged, so mapping can't be mistaken for an application.
        return ComposeCnt<std::decay_t<std::invoke_result_t<Fn&, const A&>>>{f(x.v), x.n};
    }
};
template <>
struct qz::ApplicativeInstance<ComposeCntF> : qz::ApplicativeDefaults<ComposeCntF> {
    template <class A>
    static ComposeCnt<std::decay_t<A>> pure(A&& x) {
        return {std::forward<A>(x), 0};
    }
    template <class Fn, class A>
    static auto ap(const ComposeCnt<Fn>& f, const ComposeCnt<A>& x) {
        // Both operands bring their own history: counts 0 and 0 give 1, while 1 and 2 would give
        // 4.
        return ComposeCnt<std::decay_t<std::invoke_result_t<const Fn&, const A&>>>{f.v(x.v), f.n + x.n + 1};
    }
    template <class Fn, class A, class B>
    static auto liftA2(Fn&& f, const ComposeCnt<A>& x, const ComposeCnt<B>& y) {
        // 999 is a marker that the few ap steps in these tests don't reach. A composition that
        // took this shortcut would still hold the right value, but its count would fail the
        // comparison with 1.
        return ComposeCnt<std::decay_t<std::invoke_result_t<Fn&, const A&, const B&>>>{f(x.v, y.v), 999};
    }
};

namespace compose_functor_test_cpp {

namespace D = qz::Data::Functor::Contravariant::Divisible;
namespace C = qz::Data::Functor::Contravariant;
namespace K = qz::Data::Functor::Contravariant::Compose;
namespace G = qz::Data::Functor::Contravariant::Generic;
namespace Ty = qz::Data::Typeable;
using C::Predicate;

std::string shown(const Ty::SomeTypeRep& r) { return qz::toUtf8(Ty::showTypeRep(r)); }

TEST(ComposeFunctor, BothLayersCovariantMapTheInnerValues) {
    using Opt = std::optional<int>;
    K::ComposeFC<qz::ListF, qz::MaybeF, int> fc{{Opt(1), std::nullopt, Opt(3)}};
    // The function reaches through both layers, so the list keeps its length and the empty slot
    // stays empty: 1 and 3 become "2" and "6", and the element type changes from int to
    // std::string.
    auto m = qz::fmap([](const int& v) { return std::to_string(v * 2); }, fc);
    EXPECT_EQ(m.getComposeFC, (std::vector<std::optional<std::string>>{"2", std::nullopt, "6"}));
    // The constant lands just where a value was; the empty slot isn't filled.
    auto r = qz::replace(std::string("k"), fc);
    EXPECT_EQ(r.getComposeFC, (std::vector<std::optional<std::string>>{"k", std::nullopt, "k"}));

    K::ComposeCF<qz::MaybeF, qz::ListF, int> cf{{std::vector<int>{4, 5}}};
    auto n = qz::fmap([](const int& v) { return v - 1; }, cf);
    EXPECT_EQ(n.getComposeCF, (std::optional<std::vector<int>>(std::vector<int>{3, 4})));
    // With an empty outer layer there is no list to put the constant in, so the result is empty
    // too.
    EXPECT_EQ(qz::replace(0, K::ComposeCF<qz::MaybeF, qz::ListF, int>{std::nullopt}).getComposeCF, std::nullopt);
}

TEST(ComposeFunctor, ReplacingFormsIgnoreTheValue) {
    // Compose over two predicates: <$ v answers the outer predicate about the inner one at v.
    K::Compose<C::PredicateF, C::PredicateF, int> x{{[](const Predicate<int>& q) { return q(10); }}};
    // x asks its inner predicate about 10, but after the replacement that question becomes one
    // about "seven", so the 10 no longer matters.
    auto y = qz::replace(std::string("seven"), x);
    EXPECT_TRUE(y.getCompose(Predicate<std::string>{[](const std::string& s) { return s == "seven"; }}));
    EXPECT_FALSE(y.getCompose(Predicate<std::string>{[](const std::string& s) { return s.empty(); }}));

    // >$ over ComposeFC: every inner consumer is handed the constant instead.
    K::ComposeFC<qz::ListF, C::PredicateF, int> fc{{Predicate<int>{[](const int& v) { return v > 0; }},
                                                   Predicate<int>{[](const int& v) { return v % 2 == 0; }}}};
    // The constant 3 tells the two consumers apart: 3 > 0 holds and 3 % 2 == 0 does not. The
    // strings passed below can't influence either answer.
    auto c = qz::contraReplace<std::string>(3, fc);
    ASSERT_EQ(c.getComposeFC.size(), 2u);
    EXPECT_TRUE(c.getComposeFC[0](std::string("ignored")));
    EXPECT_FALSE(c.getComposeFC[1](std::string("ignored")));

    // >$ over ComposeCF: the inner functor's values are all replaced before f consumes them.
    std::vector<std::vector<int>> seen;
    // The comma expression records the list and then returns its size. seen is captured by
    // reference, so it must outlive cf and d, and what the consumer records is visible to the
    // check at the end.
    K::ComposeCF<C::OpF<int>, qz::ListF, int> cf{{[&seen](const std::vector<int>& xs) { return seen.push_back(xs), int(xs.size()); }}};
    auto d = qz::contraReplace<char>(9, cf);
    // The two characters become two 9s: the length survives as the result 2, and the single entry
    // {9, 9} in seen also shows that the consumer ran once.
    EXPECT_EQ(d.getComposeCF(std::vector<char>{'a', 'b'}), 2);
    EXPECT_EQ(seen, (std::vector<std::vector<int>>{{9, 9}}));
}

// Which structural types get which consumer tables.
using qz::Generics::M1F;
using qz::Generics::Comp1F;
using qz::Generics::Rec1F;
using qz::Generics::U1F;
struct Meta {};
using Pr = C::PredicateF;
// These are checked while compiling, so a lost or unintended table stops the build rather than a
// test run.
static_assert(D::Decidable<U1F> && D::Decidable<qz::Data::Proxy::ProxyF>);
static_assert(D::Decidable<Rec1F<Pr>> && D::Decidable<M1F<qz::Generics::S, Meta, Pr>>);
static_assert(D::Decidable<qz::Generics::ProductF<Pr, C::ComparisonF>> && D::Decidable<Comp1F<qz::MaybeF, Pr>>);
static_assert(D::Decidable<qz::Data::Functor::Product::ProductF<Pr, C::EquivalenceF>>);
static_assert(D::Decidable<qz::Data::Functor::Compose::ComposeF<qz::ListF, Pr>>);
static_assert(D::Decidable<qz::Control::Applicative::Backwards::BackwardsF<Pr>> && D::Decidable<qz::Data::Functor::Reverse::ReverseF<Pr>>);
// A constant layer over strings can be divided but not chosen; the negated half keeps an overly
// general table from accepting it as decidable.
static_assert(D::Divisible<qz::Partial<qz::Data::Functor::Const::ConstF, std::string>> &&
              !D::Decidable<qz::Partial<qz::Data::Functor::Const::ConstF, std::string>>);
static_assert(D::Divisible<qz::Partial<qz::Data::Functor::Constant::ConstantF, std::string>> &&
              !D::Decidable<qz::Partial<qz::Data::Functor::Constant::ConstantF, std::string>>);
// A composition needs an applicative outside: Comparison is no functor.
static_assert(!D::Divisible<K::ComposeFCF<C::ComparisonF, Pr>>);
// Mapping forward needs both layers covariant. With a predicate inside, the composition consumes
// its values, so it must not pass as a Functor.
static_assert(qz::Functor<K::ComposeFCF<qz::ListF, qz::MaybeF>> && qz::Functor<K::ComposeCFF<qz::ListF, qz::MaybeF>> &&
              !qz::Functor<K::ComposeFCF<qz::ListF, Pr>>);

// divide and choose of a composition are fmap, then <*>, of the outer applicative.
TEST(ComposeFunctor, DivideAndChooseGoThroughFmapThenAp) {
    using CC = K::ComposeFC<ComposeCntF, C::PredicateF, int>;
    // a accepts values above 0 and b values below 5. Both start with a count of 0, so the count
    // seen later comes from the combination alone.
    CC a{{Predicate<int>{[](const int& v) { return v > 0; }}, 0}}, b{{Predicate<int>{[](const int& v) { return v < 5; }}, 0}};
    // Each input goes to both predicates: 3 passes both, 7 passes a but fails b. One ap gives the
    // count 0 + 0 + 1 = 1.
    auto d = D::divide<int>([](const int& x) { return std::pair<int, int>(x, x); }, a, b);
    EXPECT_EQ(d.getComposeFC.n, 1);
    EXPECT_TRUE(d.getComposeFC.v(3));
    EXPECT_FALSE(d.getComposeFC.v(7));
    // Negative inputs go left to a, the rest go right to b. -1 fails a although b would accept it,
    // so the check on -1 would turn out differently if the sides were swapped.
    auto c = D::choose<int>([](const int& x) { return x < 0 ? qz::Either<int, int>(qz::Left<int>{x}) : qz::Either<int, int>(qz::Right<int>{x}); }, a, b);
    EXPECT_EQ(c.getComposeFC.n, 1);
    EXPECT_FALSE(c.getComposeFC.v(-1));
    EXPECT_TRUE(c.getComposeFC.v(2));
}

TEST(GenericDecidingTypes, NodesConstructorsAndClasses) {
    EXPECT_EQ(shown(Ty::someTypeRep<G::Prod<qz::MaybeF, qz::ListF, qz::Int>>()), "(::*:) Maybe [] Int");
    EXPECT_EQ(shown(Ty::someTypeRep<G::Sum<qz::MaybeF, qz::ListF, qz::Int>>()), "(::+:) Maybe [] Int");
    // The kinds of the constructors used as types mention their parameters, and these three fill
    // them in, in parameter order: Maybe, [] and Int give Maybe Int and [Int].
    const std::vector<Ty::SomeTypeRep> args{Ty::someTypeRep<qz::MaybeF>(), Ty::someTypeRep<qz::ListF>(), Ty::someTypeRep<qz::Int>()};
    struct Case {
        const Ty::TyCon& con;
        const char* name;
        // Left empty for the rows whose kind doesn't depend on a parameter.
        std::vector<Ty::SomeTypeRep> kindArgs;
        const char* kind;
    } cases[] = {
        {G::prodTyCon(), "::*:", {}, "(Type -> Type) -> (Type -> Type) -> Type -> Type"},
        {G::sumTyCon(), "::+:", {}, "(Type -> Type) -> (Type -> Type) -> Type -> Type"},
        {G::prodConTyCon(), "'Prod", args, "(Maybe Int,[Int]) -> (::*:) Maybe [] Int"},
        {G::sumConTyCon(), "'Sum", args, "Either (Maybe Int) [Int] -> (::+:) Maybe [] Int"},
        {G::ggTyCon(), "GG", {}, "(Type -> Type) -> Constraint"},
        {G::gDecidingTyCon(), "GDeciding", {}, "(Type -> Constraint) -> (Type -> Type) -> Constraint"},
        {G::gDeciding1TyCon(), "GDeciding1", {}, "(Type -> Constraint) -> (Type -> Type) -> Constraint"},
        {G::decidingTyCon(), "Deciding", {}, "(Type -> Constraint) -> Type -> Constraint"},
        {G::deciding1TyCon(), "Deciding1", {}, "(Type -> Constraint) -> (Type -> Type) -> Constraint"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qz::toUtf8(Ty::tyConPackage(c.con)), "contravariant");
        EXPECT_EQ(qz::toUtf8(Ty::tyConModule(c.con)), "Data.Functor.Contravariant.Generic");
        EXPECT_EQ(qz::toUtf8(Ty::tyConName(c.con)), c.name);
        // The kind arguments are supplied when the representation is built, so the kind comes back
        // already instantiated.
        EXPECT_EQ(shown(Ty::typeRepKind(Ty::mkTrCon(c.con, c.kindArgs))), c.kind);
    }
}

} // namespace compose_functor_test_cpp
