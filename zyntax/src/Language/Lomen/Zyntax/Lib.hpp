/*
 * Builds declaration, type, constructor, clause, expression and pattern nodes, each as one action
 * that yields the finished node. Lists of actions are joined with sequenceActs, pairs are run with
 * bind2, and the nesting of the binds fixes which effects come first. Plain values travel beside
 * them inside the lambdas and meet the results in the last step, where the node is assembled.
 * Those lambdas are not mutable, so what they capture is copied into the node, while results
 * received as parameters are moved. Builders with nothing to run just wrap the node in pure, and
 * no state is shared between calls.
 */
#pragma once
// Builders of declarations, types, binders and expressions that keep one form across the
// trees' versions. Names, binder lists, kinds, strategies and phases are plain values;
// contexts, types, constructors, clauses and expressions are actions of the monad tag M (QM
// unless given), run in the order each builder documents, with bind and pure only.
#include "Language/Lomen/Zyntax/Syntax/Builders.hpp"
#include "qz/Functor.hpp"

#include <optional>
#include <utility>
#include <vector>

namespace qz::Language::Lomen::Zyntax::Lib {

// The trees built here, and the facility's own builders (those this module does not redefine).
using Syntax::BndrVis, Syntax::ClassD, Syntax::ClosedTypeFamilyD, Syntax::Con, Syntax::Cxt,
      Syntax::DataD, Syntax::DataFamilyD, Syntax::DataInstD, Syntax::Dec, Syntax::DerivClause,
      Syntax::DerivStrategy, Syntax::Exp, Syntax::FamilyResultSig, Syntax::ForallC, Syntax::ForallT,
      Syntax::FunDep, Syntax::InjectivityAnn, Syntax::Kind, Syntax::KindSig, Syntax::KindedTV,
      Syntax::Name, Syntax::NewtypeD, Syntax::NewtypeInstD, Syntax::OpenTypeFamilyD, Syntax::Pat,
      Syntax::Phases, Syntax::PlainTV, Syntax::PragmaD, Syntax::Pred, Syntax::QM, Syntax::RuleBndr,
      Syntax::RuleP, Syntax::SigT, Syntax::Specificity, Syntax::StandaloneDerivD, Syntax::Stmt,
      Syntax::String, Syntax::TupE, Syntax::TySynD, Syntax::TySynEqn, Syntax::TyVarBndr,
      Syntax::TyVarSig, Syntax::Type, Syntax::TypeDataD, Syntax::TypeFamilyHead,
      Syntax::UnboxedTupE;
using Syntax::Act, Syntax::appKindT, Syntax::appT, Syntax::bind2, Syntax::conT, Syntax::cxt,
      Syntax::sequenceActs;

// ---- the flag of a binder built without one ----

template <class Flag>
struct DefaultBndrFlagInstance;
// Unit has a single value, so a binder with this flag carries no extra information.
template <>
struct DefaultBndrFlagInstance<Unit> {
    static Unit defaultBndrFlag() { return {}; }
};
// A plainTV or kindedTV binder passed to forallT or forallC gets SpecifiedSpec; any other
// specificity has to be set by building the PlainTV or KindedTV node directly.
template <>
struct DefaultBndrFlagInstance<Specificity> {
    static Specificity defaultBndrFlag() { return Specificity::SpecifiedSpec; }
};
// This is the flag type inside DataBinders, so binders made by plainTV or kindedTV for the
// declaration heads below are BndrReq.
template <>
struct DefaultBndrFlagInstance<BndrVis> {
    static BndrVis defaultBndrFlag() { return BndrVis::BndrReq; }
};
// The primary template is declared but never defined, so for a flag type without a specialization
// the expression is invalid and the concept is false, not a hard error. A new flag type needs its
// specialization visible before the concept is first checked for it.
template <class Flag>
concept DefaultBndrFlag = requires { DefaultBndrFlagInstance<Flag>::defaultBndrFlag(); };
// Flag occurs only in the return type, so callers have to spell it out.
template <DefaultBndrFlag Flag>
Flag defaultBndrFlag() {
    return DefaultBndrFlagInstance<Flag>::defaultBndrFlag();
}

// Flag can't be deduced from the name, so a call states it: plainTV<BndrVis>(n) gives
// PlainTV<BndrVis>{n, BndrReq}, ready for a DataBinders list.
template <DefaultBndrFlag Flag>
TyVarBndr<Flag> plainTV(Name n) {
    return PlainTV<Flag>{std::move(n), defaultBndrFlag<Flag>()};
}
// As with plainTV, the flag is named at the call. It sits between the name and the kind in the
// node, which is why the kind comes last in the braces.
template <DefaultBndrFlag Flag>
TyVarBndr<Flag> kindedTV(Name n, Kind k) {
    return KindedTV<Flag>{std::move(n), defaultBndrFlag<Flag>(), std::move(k)};
}
inline FamilyResultSig kindSig(Kind k) { return KindSig{std::move(k)}; }
// Takes only a Unit binder, so a binder made for a declaration head or a forall doesn't fit here.
inline FamilyResultSig tyVarSig(TyVarBndr<Unit> b) { return TyVarSig{std::move(b)}; }
using Syntax::mkBytes;

using DataBinders = std::vector<TyVarBndr<BndrVis>>;

// ---- declarations ----

template <class M = QM>
Act<M, Dec> tySynD(Name name, DataBinders binders, Act<M, Type> rhs) {
    // The right-hand side is the only action; name and binders are copied from the closure when
    // its result arrives.
    return qz::MonadInstance<M>::bind(std::move(rhs), [name = std::move(name), binders = std::move(binders)](Type t) {
        return qz::pure<M>(Dec(TySynD{name, binders, std::move(t)}));
    });
}

// Runs the context, then the constructors in list order, then the clauses. With constructors k1
// and k2 and one clause d, the effects come as context, k1, k2, d.
template <class M = QM>
Act<M, Dec> dataD(Act<M, Cxt> context, Name name, DataBinders binders, std::optional<Kind> kind, std::vector<Act<M, Con>> cons,
                  std::vector<Act<M, DerivClause>> derivs) {
    // Both lists are joined into one action each while the closure is being made, but they are
    // bound only inside it, after the context has given its result.
    return qz::MonadInstance<M>::bind(std::move(context), [name = std::move(name), binders = std::move(binders), kind = std::move(kind),
                                        cons = sequenceActs<M, Con>(std::move(cons)),
                                        derivs = sequenceActs<M, DerivClause>(std::move(derivs))](Cxt c) {
        // The context is a parameter of the outer lambda and can be moved in; name, binders and
        // kind belong to the const outer closure and are copied.
        return bind2<M, std::vector<Con>, std::vector<DerivClause>>(cons, derivs, [c = std::move(c), name, binders, kind](auto cs, auto ds) {
            return Dec(DataD{c, name, binders, kind, std::move(cs), std::move(ds)});
        });
    });
}

// Same order as dataD: context, constructor, clauses. There is exactly one constructor action by
// type, so it is captured as it is and needs no sequencing.
template <class M = QM>
Act<M, Dec> newtypeD(Act<M, Cxt> context, Name name, DataBinders binders, std::optional<Kind> kind, Act<M, Con> con,
                     std::vector<Act<M, DerivClause>> derivs) {
    return qz::MonadInstance<M>::bind(std::move(context), [name = std::move(name), binders = std::move(binders), kind = std::move(kind),
                                        con = std::move(con), derivs = sequenceActs<M, DerivClause>(std::move(derivs))](Cxt c) {
        return bind2<M, Con, std::vector<DerivClause>>(con, derivs, [c = std::move(c), name, binders, kind](Con k, auto ds) {
            return Dec(NewtypeD{c, name, binders, kind, std::move(k), std::move(ds)});
        });
    });
}

// With no context and no deriving clauses to run, the constructor list is the only source of
// effects and a single bind is enough.
template <class M = QM>
Act<M, Dec> typeDataD(Name name, DataBinders binders, std::optional<Kind> kind, std::vector<Act<M, Con>> cons) {
    return qz::MonadInstance<M>::bind(sequenceActs<M, Con>(std::move(cons)), [name = std::move(name), binders = std::move(binders), kind = std::move(kind)](auto cs) {
        return qz::pure<M>(Dec(TypeDataD{name, binders, kind, std::move(cs)}));
    });
}

// The body runs before the context.
template <class M = QM>
Act<M, Dec> classD(Act<M, Cxt> context, Name name, DataBinders binders, std::vector<FunDep> deps, std::vector<Act<M, Dec>> body) {
    // bind2 runs its first argument first, so the order here is what puts the body ahead of the
    // context. Swapping the two would leave the node's shape alone but change the order of
    // effects.
    return bind2<M, std::vector<Dec>, Cxt>(sequenceActs<M, Dec>(std::move(body)), std::move(context),
                                           [name = std::move(name), binders = std::move(binders), deps = std::move(deps)](auto ds, Cxt c) {
                                               return Dec(ClassD{std::move(c), name, binders, deps, std::move(ds)});
                                           });
}

namespace detail {
// The family applied to its argument types, from the left. The argument actions run as one
// list traversal (a loop for Q) and the applications are built from their results: a chain of
// one bind per argument would run them nested, one stack frame deeper per argument.
template <class M>
Act<M, Type> familyApplied(Name family, std::vector<Act<M, Type>> args) {
    // For family F and arguments a, b the result is AppT{AppT{ConT{F}, a}, b}. An empty argument
    // list skips the loop and leaves the bare ConT{F}.
    return qz::MonadInstance<M>::bind(sequenceActs<M, Type>(std::move(args)), [family = std::move(family)](std::vector<Type> ts) {
        Type lhs(Syntax::ConT{family});
        // The old lhs is moved into the new node before the assignment replaces it, so each step
        // wraps the previous tree without copying it.
        for (Type& t : ts) lhs = Type(Syntax::AppT{std::move(lhs), std::move(t)});
        return qz::pure<M>(std::move(lhs));
    });
}
} // namespace detail

// Context, then the left-hand side's argument types, then the constructors, then the clauses.
template <class M = QM>
Act<M, Dec> dataInstD(Act<M, Cxt> context, Name family, std::vector<Act<M, Type>> args, std::optional<Kind> kind,
                      std::vector<Act<M, Con>> cons, std::vector<Act<M, DerivClause>> derivs) {
    // bind hands its continuation a single value, so the context and the applied family type are
    // packed into a pair first. The constructors and clauses are bound only after both are known.
    return qz::MonadInstance<M>::bind(bind2<M, Cxt, Type>(std::move(context), detail::familyApplied<M>(std::move(family), std::move(args)),
                                       [](Cxt c, Type t) { return std::pair<Cxt, Type>{std::move(c), std::move(t)}; }),
                   [kind = std::move(kind), cons = sequenceActs<M, Con>(std::move(cons)),
                    derivs = sequenceActs<M, DerivClause>(std::move(derivs))](std::pair<Cxt, Type> head) {
                       return bind2<M, std::vector<Con>, std::vector<DerivClause>>(cons, derivs, [head = std::move(head), kind](auto cs, auto ds) {
                           // The second field stays nullopt, as this builder has no parameter for
                           // it; a caller who needs it filled has to build DataInstD directly.
                           return Dec(DataInstD{head.first, std::nullopt, head.second, kind, std::move(cs), std::move(ds)});
                       });
                   });
}

template <class M = QM>
Act<M, Dec> newtypeInstD(Act<M, Cxt> context, Name family, std::vector<Act<M, Type>> args, std::optional<Kind> kind, Act<M, Con> con,
                         std::vector<Act<M, DerivClause>> derivs) {
    // The head is run and paired as in dataInstD; what differs is the single constructor action,
    // bound ahead of the clauses.
    return qz::MonadInstance<M>::bind(bind2<M, Cxt, Type>(std::move(context), detail::familyApplied<M>(std::move(family), std::move(args)),
                                       [](Cxt c, Type t) { return std::pair<Cxt, Type>{std::move(c), std::move(t)}; }),
                   [kind = std::move(kind), con = std::move(con), derivs = sequenceActs<M, DerivClause>(std::move(derivs))](std::pair<Cxt, Type> head) {
                       return bind2<M, Con, std::vector<DerivClause>>(con, derivs, [head = std::move(head), kind](Con k, auto ds) {
                           return Dec(NewtypeInstD{head.first, std::nullopt, head.second, kind, std::move(k), std::move(ds)});
                       });
                   });
}

// Nothing here is an action, so the node is built at the call and wrapped in pure. M appears only
// in the return type, so a monad other than QM has to be named explicitly.
template <class M = QM>
Act<M, Dec> dataFamilyD(Name name, DataBinders binders, std::optional<Kind> kind) {
    return qz::pure<M>(Dec(DataFamilyD{std::move(name), std::move(binders), std::move(kind)}));
}
template <class M = QM>
Act<M, Dec> openTypeFamilyD(Name name, DataBinders binders, FamilyResultSig result, std::optional<InjectivityAnn> injectivity) {
    // The four parts are grouped in a TypeFamilyHead, the same head type closedTypeFamilyD uses.
    return qz::pure<M>(Dec(OpenTypeFamilyD{TypeFamilyHead{std::move(name), std::move(binders), std::move(result), std::move(injectivity)}}));
}
template <class M = QM>
Act<M, Dec> closedTypeFamilyD(Name name, DataBinders binders, FamilyResultSig result, std::optional<InjectivityAnn> injectivity,
                              std::vector<Act<M, TySynEqn>> equations) {
    // The head is assembled from plain values when the builder is called; only the equations run
    // as actions, and the head is copied in beside their results.
    return qz::MonadInstance<M>::bind(sequenceActs<M, TySynEqn>(std::move(equations)),
                   [head = TypeFamilyHead{std::move(name), std::move(binders), std::move(result), std::move(injectivity)}](auto eqs) {
                       return qz::pure<M>(Dec(ClosedTypeFamilyD{head, std::move(eqs)}));
                   });
}

// Runs the binders, then the left side, then the right side. Both sides are Act<M, Exp>, so the
// compiler won't notice if they are swapped.
template <class M = QM>
Act<M, Dec> pragRuleD(String ruleName, std::vector<Act<M, RuleBndr>> binders, Act<M, Exp> lhs, Act<M, Exp> rhs, Phases phases) {
    return qz::MonadInstance<M>::bind(sequenceActs<M, RuleBndr>(std::move(binders)),
                   [ruleName = std::move(ruleName), lhs = std::move(lhs), rhs = std::move(rhs), phases = std::move(phases)](auto bs) {
                       return bind2<M, Exp, Exp>(lhs, rhs, [ruleName, phases, bs = std::move(bs)](Exp l, Exp r) {
                           // The nullopt field has no matching parameter here, so rules built this
                           // way always leave it unset.
                           return Dec(PragmaD{RuleP{ruleName, std::nullopt, bs, std::move(l), std::move(r), phases}});
                       });
                   });
}

// The context runs before the type. The strategy is plain data and goes into the node unchanged,
// nullopt included.
template <class M = QM>
Act<M, Dec> standaloneDerivWithStrategyD(std::optional<DerivStrategy> strategy, Act<M, Cxt> context, Act<M, Type> type) {
    return bind2<M, Cxt, Type>(std::move(context), std::move(type), [strategy = std::move(strategy)](Cxt c, Type t) {
        return Dec(StandaloneDerivD{strategy, std::move(c), std::move(t)});
    });
}

// ---- equations, clauses, types ----

template <class M = QM>
Act<M, TySynEqn> tySynEqn(std::optional<std::vector<TyVarBndr<Unit>>> binders, Act<M, Type> lhs, Act<M, Type> rhs) {
    // The left side runs before the right. The binders pass through untouched, so nullopt and an
    // empty list stay distinct in the equation.
    return bind2<M, Type, Type>(std::move(lhs), std::move(rhs), [binders = std::move(binders)](Type l, Type r) {
        return TySynEqn{binders, std::move(l), std::move(r)};
    });
}
template <class M = QM>
Act<M, DerivClause> derivClause(std::optional<DerivStrategy> strategy, std::vector<Act<M, Pred>> preds) {
    // cxt turns the list of predicate actions into one action yielding a Cxt, which the clause
    // stores next to the strategy.
    return qz::MonadInstance<M>::bind(cxt<M>(std::move(preds)), [strategy = std::move(strategy)](Cxt c) { return qz::pure<M>(DerivClause{strategy, std::move(c)}); });
}
// The binders are plain values and run nothing; the context's effects come before the body's.
template <class M = QM>
Act<M, Type> forallT(std::vector<TyVarBndr<Specificity>> binders, Act<M, Cxt> context, Act<M, Type> body) {
    return bind2<M, Cxt, Type>(std::move(context), std::move(body), [binders = std::move(binders)](Cxt c, Type t) {
        return Type(ForallT{binders, std::move(c), std::move(t)});
    });
}
// The constructor counterpart of forallT, with the context run before the constructor it wraps.
template <class M = QM>
Act<M, Con> forallC(std::vector<TyVarBndr<Specificity>> binders, Act<M, Cxt> context, Act<M, Con> con) {
    return bind2<M, Cxt, Con>(std::move(context), std::move(con), [binders = std::move(binders)](Cxt c, Con k) {
        return Con(ForallC{binders, std::move(c), std::move(k)});
    });
}
template <class M = QM>
Act<M, Type> sigT(Act<M, Type> type, Kind kind) {
    return qz::MonadInstance<M>::bind(std::move(type), [kind = std::move(kind)](Type t) { return qz::pure<M>(Type(SigT{std::move(t), kind})); });
}

// ---- expressions and patterns ----

namespace detail {
// The tuple nodes hold an optional expression per position. Each element is wrapped here, so [a,
// b] becomes two filled optionals and no position is ever empty; an empty list stays empty.
inline std::vector<std::optional<Exp>> present(std::vector<Exp> es) {
    std::vector<std::optional<Exp>> out;
    out.reserve(es.size());
    for (Exp& e : es) out.emplace_back(std::move(e));
    return out;
}
} // namespace detail

// A one-element list is not special: it gives a TupE with one entry, not the bare expression.
template <class M = QM>
Act<M, Exp> tupE(std::vector<Act<M, Exp>> items) {
    return qz::MonadInstance<M>::bind(sequenceActs<M, Exp>(std::move(items)), [](std::vector<Exp> es) { return qz::pure<M>(Exp(TupE{detail::present(std::move(es))})); });
}
// Runs and wraps its items just as tupE does; only the node type differs.
template <class M = QM>
Act<M, Exp> unboxedTupE(std::vector<Act<M, Exp>> items) {
    return qz::MonadInstance<M>::bind(sequenceActs<M, Exp>(std::move(items)),
                   [](std::vector<Exp> es) { return qz::pure<M>(Exp(UnboxedTupE{detail::present(std::move(es))})); });
}
template <class M = QM>
Act<M, Exp> doE(std::vector<Act<M, Stmt>> stmts) {
    // The Syntax:: prefix picks the facility's two-argument doE, not this one; its leading
    // optional is always passed as nullopt.
    return Syntax::doE<M>(std::nullopt, std::move(stmts));
}
template <class M = QM>
Act<M, Exp> mdoE(std::vector<Act<M, Stmt>> stmts) {
    return Syntax::mdoE<M>(std::nullopt, std::move(stmts));
}
template <class M = QM>
Act<M, Pat> conP(Name n, std::vector<Act<M, Pat>> pats) {
    // The empty braces fill the facility's middle parameter, so a pattern built here has only a
    // name and its sub-patterns.
    return Syntax::conP<M>(std::move(n), {}, std::move(pats));
}

} // namespace qz::Language::Lomen::Zyntax::Lib
