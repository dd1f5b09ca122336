#pragma once
// Deriving Invariant and Invariant2 instances from a data type declaration. C++ cannot splice
// code into a program nor reify its own types, so the entry points are quotation actions that
// reify declarations registered in the environment they run against (QuasiEnv) and return the
// instance declaration, or the invmap/invmap2 expression, as syntax trees:
//
//     QuasiEnv env;
//     env.addDec(pairDeclaration);
//     std::vector<Dec> ds = runQ(env, deriveInvariant(mkName(U"Pair")));
//
// Every failure is a quotation failure (`fail`) with a fixed text. Generated code names the
// classes, methods and helpers through global names, never through names in scope.
#include "Data/Functor/Invariant/Zyntax/Internal.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"
#include "qz/Stack.hpp"

#include <algorithm>
#include <compare>
#include <functional>
#include <map>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace qz::Data::Functor::Invariant::Zyntax {

// The helpers of the internal module are this module's too.
using Internal::Cxt, Internal::Exp, Internal::InvariantClass, Internal::IsKindVar, Internal::Kind,
      Internal::KindStar, Internal::Name, Internal::NotKindStar, Internal::Pred, Internal::Q,
      Internal::Quasi, Internal::StarKindStatus, Internal::Type, Internal::allDistinct,
      Internal::applyClass, Internal::applySubstitutionKind, Internal::applyTy,
      Internal::applyTyCon, Internal::canEtaReduce, Internal::canRealizeKindStar,
      Internal::catKindVarNames, Internal::coerceValName, Internal::createKindChain,
      Internal::errorValName, Internal::fromEnum,
      Internal::fst3, Internal::hasKindStar, Internal::hasKindVarChain,
      Internal::invariant2TypeName, Internal::invariantClassName, Internal::invariantTypeName,
      Internal::invmap2Const, Internal::invmap2ConstValName, Internal::invmap2ValName,
      Internal::invmapConst, Internal::invmapConstName, Internal::invmapConstValName,
      Internal::invmapName, Internal::invmapValName, Internal::isInTypeFamilyApp,
      Internal::isInTypeFamilyAppIn, Internal::isStarOrVar, Internal::isTyVar, Internal::lookup2,
      Internal::mentionsName, Internal::newNameList, Internal::predMentionsName,
      Internal::seqValName, Internal::starKindStatusToName, Internal::substNameWithKind,
      Internal::substNamesWithKindStar, Internal::thd3, Internal::toEnum,
      Internal::tyKind, Internal::unSigT, Internal::unapplyTy, Internal::uncurryKind,
      Internal::uncurryTy, Internal::varTToName, Internal::varTToName_maybe;
namespace Syn = Internal::Syn;
namespace D = qz::Language::Lomen::Zyntax::Datatype;
using D::ConstructorInfo;
using D::DatatypeVariant;
using Syn::Dec;
using Syn::Match;
using Syn::Specificity;
using Syn::TyVarBndr;

// ---- options ----

struct Options {
    // For a type without constructors: true gives an empty case over the value, false forces
    // the value and then raises an error.
    bool emptyCaseBehavior;
    friend bool operator==(const Options&, const Options&) = default;
    friend auto operator<=>(const Options&, const Options&) = default;
};
inline constexpr Options defaultOptions{false};

// ---- the field-type fold ----

struct Boxed {
    Int arity;
    friend bool operator==(const Boxed&, const Boxed&) = default;
};
struct Unboxed {
    Int arity;
    friend bool operator==(const Unboxed&, const Unboxed&) = default;
};
using TupleSort = std::variant<Boxed, Unboxed>;

// The cases of the fold, R its result.
template <class R>
struct FFoldType {
    R ft_triv;
    std::function<R(const Name&)> ft_var;
    std::function<R(const Name&)> ft_co_var;
    std::function<R(R, R)> ft_fun;
    std::function<R(TupleSort, std::vector<R>)> ft_tup;
    std::function<R(bool, std::vector<std::tuple<Type, R, R>>)> ft_ty_app;
    R ft_bad_app;
    std::function<R(std::vector<TyVarBndr<Specificity>>, R)> ft_forall;
};

// The last type variables of the data type, each with its (covariant, contravariant) maps.
using MapperTable = std::map<Name, std::pair<Name, Name>>;

namespace detail {
template <class R>
struct Folder {
    Quasi& env;
    const FFoldType<R>& ft;
    Int arity;
    std::vector<Name> names;
    using Res = std::pair<R, bool>;

    Res trivial() const { return {ft.ft_triv, false}; }
    Res bad() const { return {ft.ft_bad_app, true}; }
    bool isLast(const Name& n) const { return std::find(names.begin(), names.end(), n) != names.end(); }

    // Field types nest as deep as a user writes them: each level runs under the stack guard.
    Res go(bool co, const Type& t) const {
        return Stack::deep([&] { return here(co, t); });
    }
    Res here(bool co, const Type& t) const {
        const auto& v = t.node().v;
        if (const auto* fa = std::get_if<Syn::ForallT>(&v)) {
            Res body = go(co, fa->body);
            if (!body.second) return trivial();
            for (const auto& b : fa->binders)
                if (isLast(D::TyVarBndr_::tvName(b))) return trivial();
            return {ft.ft_forall(fa->binders, std::move(body.first)), true};
        }
        if (std::holds_alternative<Syn::AppT>(v)) {
            auto [h, args] = unapplyTy(t);
            if (std::holds_alternative<Syn::ArrowT>(h.node().v) && args.size() == 2) {
                Res a = go(!co, args[0]);
                Res r = go(co, args[1]);
                if (a.second || r.second) return {ft.ft_fun(std::move(a.first), std::move(r.first)), true};
                return trivial();
            }
            const bool headFlag = go(co, h).second;
            std::vector<Res> same, flipped;
            for (const Type& a : args) {
                same.push_back(go(co, a));
                flipped.push_back(go(!co, a));
            }
            const size_t m = args.size(), last = std::min<size_t>(size_t(arity), m), first = m - last;
            if (std::none_of(same.begin(), same.end(), [](const Res& x) { return x.second; })) return trivial();
            auto results = [&] {
                std::vector<R> rs;
                for (auto& x : same) rs.push_back(std::move(x.first));
                return rs;
            };
            if (const auto* tu = std::get_if<Syn::TupleT>(&h.node().v)) return {ft.ft_tup(Boxed{tu->arity}, results()), true};
            if (const auto* ut = std::get_if<Syn::UnboxedTupleT>(&h.node().v)) return {ft.ft_tup(Unboxed{ut->arity}, results()), true};
            if (headFlag || std::any_of(same.begin(), same.begin() + std::ptrdiff_t(first), [](const Res& x) { return x.second; }))
                return bad();
            if (isInTypeFamilyAppIn(env, names, h, args)) return bad();
            std::vector<std::tuple<Type, R, R>> triples;
            for (size_t i = first; i < m; ++i) triples.emplace_back(args[i], std::move(same[i].first), std::move(flipped[i].first));
            return {ft.ft_ty_app(co, std::move(triples)), true};
        }
        if (const auto* s = std::get_if<Syn::SigT>(&v)) {
            if (go(co, s->kind).second) return bad();
            return go(co, s->type);
        }
        if (const auto* var = std::get_if<Syn::VarT>(&v)) {
            if (!isLast(var->name)) return trivial();
            return {co ? ft.ft_co_var(var->name) : ft.ft_var(var->name), true};
        }
        return trivial();
    }
};
Type resolveTypeSynonymsIn(Quasi& env, const Type& t);
} // namespace detail

// The fold of a field type, run against an environment: synonyms expanded, then folded in
// the covariant position.
template <class R>
R foldFieldTypeIn(Quasi& env, const FFoldType<R>& ft, InvariantClass c, const MapperTable& table, const Type& t) {
    std::vector<Name> names;
    for (const auto& [k, v] : table) names.push_back(k);
    detail::Folder<R> f{env, ft, fromEnum(c), std::move(names)};
    return f.go(false, detail::resolveTypeSynonymsIn(env, t)).first;
}
template <class R>
Q<R> foldFieldType(FFoldType<R> ft, InvariantClass c, MapperTable table, Type t) {
    return Q<R>::action([ft = std::move(ft), c, table = std::move(table), t = std::move(t)](Quasi& env) {
        return foldFieldTypeIn(env, ft, c, table, t);
    });
}

// ---- method bodies and instance heads ----

Q<Exp> makeInvmapForCons(InvariantClass c, Options opts, Name parent, std::vector<Type> instTypes, std::vector<ConstructorInfo> cons);
Q<Match> matchForConstructor(InvariantClass c, MapperTable table, ConstructorInfo con);
// The instance context and the instance type.
Q<std::pair<Cxt, Type>> instanceHeadFor(InvariantClass c, Name parent, Cxt dataCxt, std::vector<Type> instTypes, DatatypeVariant variant);
std::pair<std::optional<Pred>, std::vector<Name>> constraintForParameter(InvariantClass c, const Type& t);

// ---- entry points ----

Q<std::vector<Dec>> deriveInstanceFor(InvariantClass c, Options opts, Name n);
Q<Exp> makeInvmapFor(InvariantClass c, Options opts, Name n);

Q<std::vector<Dec>> deriveInvariant(Name n);
Q<std::vector<Dec>> deriveInvariantOptions(Options opts, Name n);
Q<std::vector<Dec>> deriveInvariant2(Name n);
Q<std::vector<Dec>> deriveInvariant2Options(Options opts, Name n);
Q<Exp> makeInvmap(Name n);
Q<Exp> makeInvmapOptions(Options opts, Name n);
Q<Exp> makeInvmap2(Name n);
Q<Exp> makeInvmap2Options(Options opts, Name n);

} // namespace qz::Data::Functor::Invariant::Zyntax

namespace qz {
// "Options {emptyCaseBehavior = False}", parenthesised at precedence 11 and above.
template <>
struct ShowInstance<Data::Functor::Invariant::Zyntax::Options> : ShowDefaults<Data::Functor::Invariant::Zyntax::Options> {
    static void showsPrec(Int d, const Data::Functor::Invariant::Zyntax::Options& x, String& out);
};
template <>
struct ReadInstance<Data::Functor::Invariant::Zyntax::Options> : ReadDefaults<Data::Functor::Invariant::Zyntax::Options> {
    static ReadS<Data::Functor::Invariant::Zyntax::Options> readsPrec(Int d, std::u32string_view s);
};
} // namespace qz
