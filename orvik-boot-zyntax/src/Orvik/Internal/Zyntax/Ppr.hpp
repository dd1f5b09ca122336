#pragma once
// The printer of syntax trees: every tree renders as Lomen source text, parenthesised by
// precedence, with blocks in explicit layout (braces and semicolons) and compiler-generated
// names renumbered from 0 on every rendering.
#include "Data/Typeable.hpp"
#include "Orvik/Internal/Zyntax/PprLib.hpp"
#include "Orvik/Internal/Zyntax/Syntax.hpp"

#include <optional>
#include <string>
#include <vector>

namespace qz::Orvik::Internal::Zyntax::Ppr {

using Syntax::Bang, Syntax::BangType, Syntax::BndrVis, Syntax::Body, Syntax::Clause, Syntax::Con,
      Syntax::Cxt, Syntax::Dec, Syntax::DecidedStrictness, Syntax::DerivClause,
      Syntax::DerivStrategy, Syntax::Exp, Syntax::FamilyResultSig, Syntax::FieldExp, Syntax::Fixity,
      Syntax::Foreign, Syntax::FunDep, Syntax::Guard, Syntax::Info, Syntax::InjectivityAnn,
      Syntax::Inline, Syntax::Kind, Syntax::Lit, Syntax::Loc, Syntax::Match, Syntax::Module,
      Syntax::ModuleInfo, Syntax::Name, Syntax::NamespaceSpecifier, Syntax::Overlap, Syntax::Pat,
      Syntax::PatSynArgs, Syntax::PatSynDir, Syntax::PatSynType, Syntax::Phases, Syntax::Pragma,
      Syntax::Range, Syntax::Role, Syntax::RuleBndr, Syntax::RuleMatch, Syntax::SourceStrictness,
      Syntax::SourceUnpackedness, Syntax::Specificity, Syntax::Stmt, Syntax::TyLit,
      Syntax::TySynEqn, Syntax::TyVarBndr, Syntax::Type, Syntax::TypeFamilyHead,
      Syntax::VarBangType;
using PprLib::Doc;
using String = std::u32string;

// ---- the class of printable values ------------------------------------------------------------

template <class T>
struct PprInstance;
template <class T>
concept Ppr = requires(const T& x) { PprInstance<T>::ppr(x); };

template <class T>
Doc ppr(const T& x) {
    return PprInstance<T>::ppr(x);
}
template <class T>
Doc ppr_list(const std::vector<T>& xs) {
    return PprInstance<T>::ppr_list(xs);
}
// The default ppr_list: one element per line.
template <class T>
struct PprDefaults {
    static Doc ppr_list(const std::vector<T>& xs) {
        // From the last to the first, as the printer composes everything (see Ppr.cpp).
        std::vector<Doc> ds(xs.size());
        for (std::size_t i = xs.size(); i-- > 0;) ds[i] = PprInstance<T>::ppr(xs[i]);
        return PprLib::vcat(std::move(ds));
    }
};
template <Ppr T>
struct PprInstance<std::vector<T>> : PprDefaults<std::vector<T>> {
    static Doc ppr(const std::vector<T>& xs) { return PprInstance<T>::ppr_list(xs); }
};

// A visible type argument or a visible kind argument of a type application.
struct TANormal {
    Type type;
};
struct TyArg {
    Type kind;
};
using TypeArg = std::variant<TANormal, TyArg>;

// A forall's kind: visible (its binders followed by an arrow) or not (followed by a dot).
enum class ForallVisFlag { ForallVis, ForallInvis };

// The class of binder flags (`PprFlag`): how a binder carrying flag F prints. Instances for the
// unit flag, Specificity and BndrVis.
template <class F>
struct PprFlagInstance;
template <class F>
concept PprFlag = requires(const TyVarBndr<F>& b) {
    { PprFlagInstance<F>::pprTyVarBndr(b) } -> std::convertible_to<Doc>;
};
template <>
struct PprFlagInstance<Unit> {
    static Doc pprTyVarBndr(const TyVarBndr<Unit>& b);
};
template <>
struct PprFlagInstance<Specificity> {
    static Doc pprTyVarBndr(const TyVarBndr<Specificity>& b);
};
template <>
struct PprFlagInstance<BndrVis> {
    static Doc pprTyVarBndr(const TyVarBndr<BndrVis>& b);
};
template <PprFlag F>
Doc pprTyVarBndr(const TyVarBndr<F>& b) {
    return PprFlagInstance<F>::pprTyVarBndr(b);
}
// A binder prints as its flag says.
template <PprFlag F>
struct PprInstance<TyVarBndr<F>> : PprDefaults<TyVarBndr<F>> {
    static Doc ppr(const TyVarBndr<F>& b) { return PprFlagInstance<F>::pprTyVarBndr(b); }
};

#define QZ_PPR_INSTANCE(T)                                                                                           \
    template <>                                                                                                      \
    struct PprInstance<T> : PprDefaults<T> {                                                                         \
        static Doc ppr(const T& x);                                                                                  \
    };
#define QZ_PPR_INSTANCE_LIST(T)                                                                                      \
    template <>                                                                                                      \
    struct PprInstance<T> {                                                                                          \
        static Doc ppr(const T& x);                                                                                  \
        static Doc ppr_list(const std::vector<T>& xs);                                                               \
    };
QZ_PPR_INSTANCE(Exp)
QZ_PPR_INSTANCE(Pat)
QZ_PPR_INSTANCE(Type)
QZ_PPR_INSTANCE(Dec)
QZ_PPR_INSTANCE(Lit)
QZ_PPR_INSTANCE_LIST(Name)
QZ_PPR_INSTANCE(Clause)
QZ_PPR_INSTANCE(Match)
QZ_PPR_INSTANCE(Stmt)
QZ_PPR_INSTANCE(Range)
QZ_PPR_INSTANCE(Con)
QZ_PPR_INSTANCE(Bang)
QZ_PPR_INSTANCE(Foreign)
QZ_PPR_INSTANCE(Pragma)
QZ_PPR_INSTANCE(Info)
QZ_PPR_INSTANCE(Loc)
QZ_PPR_INSTANCE(Module)
QZ_PPR_INSTANCE(ModuleInfo)
QZ_PPR_INSTANCE_LIST(FunDep)
QZ_PPR_INSTANCE(PatSynArgs)
QZ_PPR_INSTANCE(PatSynDir)
QZ_PPR_INSTANCE(InjectivityAnn)
QZ_PPR_INSTANCE(FamilyResultSig)
QZ_PPR_INSTANCE(Inline)
QZ_PPR_INSTANCE(RuleMatch)
QZ_PPR_INSTANCE(RuleBndr)
QZ_PPR_INSTANCE(Phases)
QZ_PPR_INSTANCE(Role)
QZ_PPR_INSTANCE(TyLit)
QZ_PPR_INSTANCE(SourceUnpackedness)
QZ_PPR_INSTANCE(SourceStrictness)
QZ_PPR_INSTANCE(DecidedStrictness)
QZ_PPR_INSTANCE(TypeArg)
#undef QZ_PPR_INSTANCE
#undef QZ_PPR_INSTANCE_LIST

// The source text of a printable value: rendered in page mode in the default style, with
// generated names numbered from 0.
template <Ppr T>
String pprint(const T& x) {
    return show(ppr(x));
}

// ---- precedences and small helpers --------------------------------------------------------------

using Precedence = Int;
inline constexpr Precedence noPrec = 0, sigPrec = 1, qualPrec = 2, funPrec = 3, unopPrec = 4, opPrec = 5, appPrec = 6;
inline constexpr Int nestDepth = 4;

Doc parensIf(bool b, Doc d);
Doc bar();
Doc quoteParens(Doc d);
Doc hashParens(Doc d);
Doc unboxedSumBars(Doc d, Int alt, Int arity);
Doc pprBndrVis(BndrVis v, Doc d);
std::optional<Type> fromTANormal(const TypeArg& a);
Doc pprTyLit(const TyLit& l);

// ---- names, operators, fixity -------------------------------------------------------------------

bool isSymOcc(const Name& n);
Doc pprPrefixOcc(const Name& n);
Doc pprInfixName(const Name& n);
Doc pprFixity(const Name& n, const Fixity& f, NamespaceSpecifier ns);
Doc pprNamespaceSpecifier(NamespaceSpecifier ns);
const Fixity& defaultFixity();

// ---- literals and strings -------------------------------------------------------------------------

Doc pprLit(Precedence p, const Lit& l);
Doc pprString(const String& s);
String bytesToString(const std::vector<Word8>& bytes);

// ---- contexts, separators, deriving --------------------------------------------------------------

// sep of the elements printed by p, each but the last followed directly by s. The elements are
// printed from the last to the first, as everything here is (see Ppr.cpp).
template <class T, class P>
Doc sepWith(Doc s, P&& p, const std::vector<T>& xs) {
    std::vector<Doc> ds(xs.size());
    for (std::size_t i = xs.size(); i-- > 0;) ds[i] = p(xs[i]);
    return PprLib::sep(PprLib::punctuate(std::move(s), std::move(ds)));
}
template <class T, class P>
Doc commaSepWith(P&& p, const std::vector<T>& xs) {
    return sepWith(PprLib::comma(), std::forward<P>(p), xs);
}
template <Ppr T>
Doc commaSep(const std::vector<T>& xs) {
    return commaSepWith([](const T& x) { return PprInstance<T>::ppr(x); }, xs);
}
// Types, the common case, also from a braced list.
inline Doc commaSep(const std::vector<Type>& xs) { return commaSep<Type>(xs); }
Doc commaSepApplied(const std::vector<Name>& names);
template <class T, class P>
Doc semiSepWith(P&& p, const std::vector<T>& xs) {
    return sepWith(PprLib::semi(), std::forward<P>(p), xs);
}
template <Ppr T>
Doc semiSep(const std::vector<T>& xs) {
    return semiSepWith([](const T& x) { return PprInstance<T>::ppr(x); }, xs);
}

// The predicates alone: "()" for none, f k of a single one, and several in parentheses, each
// printed by its own ppr (f and k do not apply to them).
template <Ppr T, class F>
Doc ppr_ctx_preds_with(F&& f, Precedence k, const std::vector<T>& preds) {
    if (preds.empty()) return PprLib::text(U"()");
    if (preds.size() == 1) return f(k, preds[0]);
    return PprLib::parens(commaSep(preds));
}
// The context and "=>", or nothing without predicates.
template <Ppr T, class F>
Doc pprCtxWith(F&& f, const std::vector<T>& preds) {
    if (preds.empty()) return PprLib::empty();
    return PprLib::appendSpace(ppr_ctx_preds_with(std::forward<F>(f), funPrec, preds), PprLib::text(U"=>"));
}
Doc ppr_cxt_preds(Precedence k, const Cxt& preds);
Doc pprCxt(const Cxt& preds);
Doc ppr_deriv_strategy(const DerivStrategy& s);
Doc ppr_deriv_clause(const DerivClause& c);
Doc ppr_overlap(Overlap o);
bool isStarT(const Type& t);
// A rule's "forall" prefix over binders of any printable flag, or nothing without a list.
template <PprFlag F>
Doc ppr_bndrs(const std::optional<std::vector<TyVarBndr<F>>>& bs) {
    if (!bs) return PprLib::empty();
    std::vector<Doc> ds(bs->size());
    for (std::size_t i = bs->size(); i-- > 0;) ds[i] = PprFlagInstance<F>::pprTyVarBndr((*bs)[i]);
    return PprLib::append(PprLib::appendSpace(PprLib::text(U"forall"), PprLib::sep(std::move(ds))), PprLib::text(U"."));
}
// Unflagged binders, also from nothing or a braced list.
inline Doc ppr_bndrs(const std::optional<std::vector<TyVarBndr<Unit>>>& bs) { return ppr_bndrs<Unit>(bs); }

// ---- types, binders, constructors --------------------------------------------------------------------

Doc pprType(Precedence p, const Type& t);
Doc pprParendType(const Type& t);
Doc pprFunArgType(const Type& t);
Doc pprInfixT(Precedence p, const Type& t);
std::pair<Type, std::vector<TypeArg>> split(const Type& t);
Doc pprTyApp(Precedence p, const Type& head, const std::vector<TypeArg>& args);
// The same on the pair that split gives.
inline Doc pprTyApp(Precedence p, const std::pair<Type, std::vector<TypeArg>>& app) { return pprTyApp(p, app.first, app.second); }
Doc pprParendTypeArg(const TypeArg& a);
Doc ppr_sig(const Name& n, const Type& t);

namespace detail {
// The forall prefix of binders already printed.
Doc pprForallDocs(ForallVisFlag f, std::vector<Doc> binders, const Cxt& ctx);
} // namespace detail
// pprForall_(f, tvs, ctx): "forall", the binders, then "->" (visible) or "." (not), then the
// context; with no binders the context alone.
template <PprFlag F>
Doc pprForall_(ForallVisFlag f, const std::vector<TyVarBndr<F>>& tvs, const Cxt& ctx) {
    // From the last to the first, as the printer composes everything (see Ppr.cpp).
    std::vector<Doc> ds(tvs.size());
    for (std::size_t i = tvs.size(); i-- > 0;) ds[i] = PprFlagInstance<F>::pprTyVarBndr(tvs[i]);
    return detail::pprForallDocs(f, std::move(ds), ctx);
}
Doc pprForall(const std::vector<TyVarBndr<Specificity>>& tvs, const Cxt& ctx);
Doc pprForallVis(const std::vector<TyVarBndr<Unit>>& tvs, const Cxt& ctx);
Doc pprBangType(const BangType& bt);
Doc pprVarBangType(const VarBangType& vbt);
inline Doc pprStrictType(const BangType& bt) { return pprBangType(bt); }
inline Doc pprVarStrictType(const VarBangType& vbt) { return pprVarBangType(vbt); }
Doc pprRecFields(const std::vector<VarBangType>& fields, const Type& result);
Doc pprGadtRHS(const std::vector<BangType>& fields, const Type& result);

// ---- type-level declarations -------------------------------------------------------------------------

Doc ppr_typedef(const String& keyword, bool topLevel, Doc prefix, const Cxt& ctx, const std::optional<Name>& name,
                Doc args, const std::optional<Kind>& kind, const std::vector<Con>& cons,
                const std::vector<DerivClause>& derivs);
inline Doc ppr_data(bool topLevel, Doc prefix, const Cxt& ctx, const std::optional<Name>& name, Doc args,
                    const std::optional<Kind>& kind, const std::vector<Con>& cons, const std::vector<DerivClause>& derivs) {
    return ppr_typedef(U"data", topLevel, std::move(prefix), ctx, name, std::move(args), kind, cons, derivs);
}
inline Doc ppr_type_data(bool topLevel, Doc prefix, const Cxt& ctx, const std::optional<Name>& name, Doc args,
                         const std::optional<Kind>& kind, const std::vector<Con>& cons, const std::vector<DerivClause>& derivs) {
    return ppr_typedef(U"type data", topLevel, std::move(prefix), ctx, name, std::move(args), kind, cons, derivs);
}
inline Doc ppr_newtype(bool topLevel, Doc prefix, const Cxt& ctx, const std::optional<Name>& name, Doc args,
                       const std::optional<Kind>& kind, const Con& con, const std::vector<DerivClause>& derivs) {
    return ppr_typedef(U"newtype", topLevel, std::move(prefix), ctx, name, std::move(args), kind, {con}, derivs);
}
Doc ppr_tySyn(Doc prefix, const std::optional<Name>& name, Doc args, const Type& rhs);
// The value's rendering in lower case (the simple one-to-one mapping).
Doc showtextlOf(const String& shown);
template <class T>
    requires requires(const T& x) { qz::show(x); }
Doc showtextl(const T& x) {
    return showtextlOf(qz::show(x));
}
Doc ppr_tf_head(const TypeFamilyHead& h);
Doc ppr_tf_equation(const TySynEqn& e);
Doc pprPatSynType(const PatSynType& t);
Doc pprPatSynSig(const Name& n, const PatSynType& t);

// ---- expressions, patterns, declarations ----------------------------------------------------------

Doc pprExp(Precedence p, const Exp& e);
Doc pprInfixExp(const Exp& e);
Doc pprMaybeExp(Precedence p, const std::optional<Exp>& e);
Doc pprFields(const std::vector<FieldExp>& fields);
Doc pprPat(Precedence p, const Pat& q);
Doc pprMatchPat(const Pat& q);
Doc pprGuarded(Doc separator, const std::pair<Guard, Exp>& g);
Doc pprBody(bool equals, const Body& b);
Doc pprClause(bool equals, const Clause& c);
Doc ppr_dec(bool topLevel, const Dec& d);
Doc where_clause(const std::vector<Dec>& ds);

} // namespace qz::Orvik::Internal::Zyntax::Ppr

// The rendering of the forall kind is its constructor's name; its type representation, and that
// of a type argument, name this module.
template <>
struct qz::ShowInstance<qz::Orvik::Internal::Zyntax::Ppr::ForallVisFlag>
    : qz::ShowDefaults<qz::Orvik::Internal::Zyntax::Ppr::ForallVisFlag> {
    static void showsPrec(qz::Int, qz::Orvik::Internal::Zyntax::Ppr::ForallVisFlag f, qz::String& out) {
        out.append(f == qz::Orvik::Internal::Zyntax::Ppr::ForallVisFlag::ForallVis ? U"ForallVis" : U"ForallInvis");
    }
};
QZ_TYPEABLE(qz::Orvik::Internal::Zyntax::Ppr::ForallVisFlag, "orvik-boot-zyntax", "Orvik.Internal.Zyntax.Ppr", "ForallVisFlag")
QZ_TYPEABLE(qz::Orvik::Internal::Zyntax::Ppr::TypeArg, "orvik-boot-zyntax", "Orvik.Internal.Zyntax.Ppr", "TypeArg")

namespace qz::Orvik::Internal::Zyntax::Ppr {
// The type constructors of TypeArg's constructors used as types: 'TANormal, 'TyArg :: Type -> TypeArg.
const Data::Typeable::TyCon& tANormalConTyCon();
const Data::Typeable::TyCon& tyArgConTyCon();
} // namespace qz::Orvik::Internal::Zyntax::Ppr
