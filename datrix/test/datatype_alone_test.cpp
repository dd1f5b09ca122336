// What the module's header alone brings: telescopes as their constructors are written and
// matched (FANil ends every telescope, each layer holds the rest, and the brace list of layers
// that earlier callers wrote still means the same telescope), non-empty lists from either end,
// and the facility's default fixity.
#include "Language/Lomen/Zyntax/Datatype.hpp"

#include <gtest/gtest.h>

#include <functional>

#include <type_traits>

namespace datatype_alone_test_cpp {

namespace DT = qz::Language::Lomen::Zyntax::Datatype;
namespace S = qz::Orvik::Internal::Zyntax::Syntax;
using DT::FAAnon;
using DT::FACxt;
using DT::FAForalls;
using DT::FANil;
using DT::FunArgs;
using DT::Type;

Type V(const char32_t* n) { return S::VarT{S::mkName(n)}; }
Type arrow(Type a, Type b) { return S::AppT{S::AppT{S::ArrowT{}, std::move(a)}, std::move(b)}; }
DT::TyVarBndr<S::Specificity> sv(const char32_t* n) { return S::PlainTV<S::Specificity>{S::mkName(n), S::Specificity::SpecifiedSpec}; }
DT::TyVarBndrUnit pv(const char32_t* n) { return S::PlainTV<qz::Unit>{S::mkName(n), qz::Unit{}}; }

TEST(DatatypeAlone, ConstructorsBuildAndMatchTheSplit) {
    const Type t = S::ForallT{{sv(U"a")}, {}, arrow(V(U"a"), V(U"a"))};
    auto [args, r] = DT::splitFunArgs(t);
    EXPECT_EQ(args, FunArgs(FAForalls(DT::ForallInvis{{sv(U"a")}}, FACxt(S::Cxt{}, FAAnon(V(U"a"), FANil{})))));
    EXPECT_EQ(r, V(U"a"));
    EXPECT_EQ(DT::joinFunArgs(args, r), t);
    // Taken apart layer by layer, down to FANil.
    const auto* f = std::get_if<FAForalls>(&args.node().v);
    ASSERT_TRUE(f);
    EXPECT_EQ(std::get<DT::ForallInvis>(f->telescope).binders, std::vector{sv(U"a")});
    const auto* c = std::get_if<FACxt>(&f->rest.node().v);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->context.empty());
    const auto* x = std::get_if<FAAnon>(&c->rest.node().v);
    ASSERT_TRUE(x);
    EXPECT_EQ(x->kind, V(U"a"));
    EXPECT_TRUE(std::holds_alternative<FANil>(x->rest.node().v));
    EXPECT_TRUE(std::holds_alternative<FANil>(FunArgs{}.node().v));
    // A context alone is a forall without binders.
    const S::Cxt cx{S::AppT{S::ConT{S::mkName(U"Show")}, V(U"a")}};
    EXPECT_EQ(DT::joinFunArgs(FACxt(cx, FANil{}), V(U"r")), Type(S::ForallT{{}, cx, V(U"r")}));
    // The layer list form: each layer followed by its own rest, outermost first.
    EXPECT_EQ((FunArgs{FAForalls{DT::ForallInvis{{sv(U"a")}}}, FACxt{{}}, FAAnon{V(U"a")}}), args);
    EXPECT_EQ((FunArgs{FAForalls{DT::ForallInvis{{sv(U"a")}}}, FACxt({}, FAAnon(V(U"a"), FANil{}))}), args);
    EXPECT_NE(args, FunArgs(FAForalls(DT::ForallInvis{{sv(U"a")}}, FACxt(S::Cxt{}, FANil{}))));
}

TEST(DatatypeAlone, PairingVisibleArguments) {
    const Type k = S::StarT{};
    // No values: the arguments come back untouched, FANil included.
    auto [none, nil] = DT::filterVisFunArgsUpTo(FANil{}, {});
    EXPECT_TRUE(none.null());
    EXPECT_EQ(*nil, FunArgs(FANil{}));
    // One value for a visible forall of two binders: the second binder stays in front.
    const FunArgs vis = FAForalls(DT::ForallVis{{pv(U"a"), pv(U"b")}}, FAAnon(k, FANil{}));
    auto [pairs, rest] = DT::filterVisFunArgsUpTo(vis, {V(U"x")});
    const auto got = pairs.toVector();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (std::pair<Type, DT::VisFunArg>{V(U"x"), DT::VisFADep{pv(U"a")}}));
    EXPECT_EQ(*rest, FunArgs(FAForalls(DT::ForallVis{{pv(U"b")}}, FAAnon(k, FANil{}))));
    // More values than arguments: the pairs before the shortfall are had; reading past them, or
    // the arguments left, raises.
    auto [few, none2] = DT::filterVisFunArgsUpTo(FAAnon(k, FANil{}), {V(U"x"), V(U"y")});
    EXPECT_EQ(few.head(), (std::pair<Type, DT::VisFunArg>{V(U"x"), DT::VisFAAnon{k}}));
    for (const std::function<void()>& past : std::vector<std::function<void()>>{[&] { (void)few.tail().null(); }, [&] { (void)*none2; }}) {
        try {
            past();
            ADD_FAILURE() << "no error";
        } catch (const qz::ErrorCall& e) {
            EXPECT_EQ(e.message(), "filterVisFunArgsUpTo.go_fun_args: Too few FunArgs");
        }
    }
}

TEST(DatatypeAlone, NonEmptyFromEitherEnd) {
    static_assert(std::is_same_v<DT::NonEmpty<int>, qz::NonEmpty<int>>);
    const DT::NonEmpty<Type> xs{V(U"a"), {V(U"b"), V(U"c")}}; // a :| [b, c]
    EXPECT_EQ(xs.head, V(U"a"));
    EXPECT_EQ(xs.tail, (std::vector<Type>{V(U"b"), V(U"c")}));
    const DT::NonEmptySnoc<Type> ys{{V(U"a"), V(U"b")}, V(U"c")}; // [a, b] :|- c
    EXPECT_EQ(ys.init, (std::vector<Type>{V(U"a"), V(U"b")}));
    EXPECT_EQ(ys.last, V(U"c"));
    EXPECT_EQ(DT::NonEmptySnoc(std::vector<int>{1, 2}, 3), (DT::NonEmptySnoc<int>{{1, 2}, 3}));
    EXPECT_LT((DT::NonEmptySnoc<int>{{1}, 9}), (DT::NonEmptySnoc<int>{{2}, 0}));
    EXPECT_NE((DT::NonEmptySnoc<int>{{}, 1}), (DT::NonEmptySnoc<int>{{1}, 1}));
}

// reifyFixityCompat's answer for an operator declared without a fixity, named where it is.
TEST(DatatypeAlone, DefaultFixityBesideReifyFixityCompat) {
    EXPECT_EQ(DT::defaultFixity(), (S::Fixity{9, S::FixityDirection::InfixL}));
}

} // namespace datatype_alone_test_cpp
