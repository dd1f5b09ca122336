// Application spines, synonym expansion, the compatibility builders and predicates, fixity,
// infix resolution, argument telescopes and the matching of type arguments.
#include "Language/Lomen/Zyntax/Datatype/Internal.hpp"
#include "Language/Lomen/Zyntax/Lib.hpp"

#include <algorithm>

namespace qz::Language::Lomen::Zyntax::Datatype {

using namespace detail;
using TyVarBndr_::tvKind;
using TyVarBndr_::tvName;

namespace detail {

// Gives just the base part of the name, as used for operators in the fixity error text; shown
// gives the whole rendering of the name.
std::string baseOf(const Name& n) { return toUtf8(nameBase(n)); }
std::string shown(const Name& n) { return toUtf8(qz::show(n)); }

[[noreturn]] void errorAt(std::string message, int line, int startCol, int endCol) {
#ifndef QZ_DATRIX_UNIT_ID
// The fallback applies when the build has not already defined the macro, so a build can supply its
// own unit id in error locations.
#define QZ_DATRIX_UNIT_ID "datrix"
#endif
    // The one line number fills both the start and the end of the location, so a span reported
    // here lies within a single source line.
    SrcLoc loc{QZ_DATRIX_UNIT_ID, "Language.Lomen.Zyntax.Datatype", "src/Language/Lomen/Zyntax/Datatype", line, startCol, line, endCol};
    throw ErrorCall(std::move(message), CallStack().push("error", std::move(loc)));
}

// The environment's failure-tolerant lookup: a name it cannot reify is absent, and a miss
// raises nothing (synonym heads miss often).
std::optional<Info> reifyOrNothing(Quasi& env, const Name& n) { return env.qLookupInfo(n); }
// A failed lookup and a name without a declared fixity both come back as nullopt. Callers that
// must tell the two apart use reifyFixityCompat instead.
std::optional<Fixity> reifyFixityOrNothing(Quasi& env, const Name& n) {
    std::optional<Fixity> out;
    // The first callback is the recovery path and the second the attempt. The recovery clears out,
    // so nothing from a failed attempt can reach the caller.
    env.qRecover([&] { out.reset(); }, [&] { out = env.qReifyFixity(n); });
    return out;
}

} // namespace detail

// ---- spines ----

std::pair<Type, std::vector<TypeArg>> splitTypeSpine(const Type& t) {
    // The walk goes from the outermost application inwards and so meets the last argument first.
    // For f applied to a, then to the kind k, then to b, it collects b, k, a, and the final
    // reverse gives a, k, b.
    std::vector<TypeArg> args;
    const Type* cur = &t;
    for (;;) {
        if (const auto* a = as<AppT>(*cur)) {
            args.push_back(TANormal{a->arg});
            cur = &a->fun;
        } else if (const auto* k = as<AppKindT>(*cur)) {
            args.push_back(TyArg{k->kind});
            cur = &k->type;
        } else if (const auto* p = as<ParensT>(*cur)) {
            // Parentheses on the spine are dropped, so (f a) b and f a b split alike. Reapplying
            // the arguments therefore does not restore them, which is why rebuildSame checks for
            // them separately.
            cur = &p->type;
        } else {
            break;
        }
    }
    std::reverse(args.begin(), args.end());
    // cur points into t, so the head is copied out here and the result does not depend on t
    // staying alive.
    return {*cur, std::move(args)};
}

// Kind arguments are left out and the order of the rest is kept. The result can be shorter than
// args, so an index into one is not an index into the other.
std::vector<Type> ordinaryTypeArgs(const std::vector<TypeArg>& args) {
    std::vector<Type> out;
    for (const TypeArg& a : args)
        if (const auto* n = std::get_if<TANormal>(&a)) out.push_back(n->type);
    return out;
}

// Puts back one layer that splitTypeSpine took off: folding it over the split arguments from left
// to right rebuilds the application without its parentheses.
Type applyOneTypeArg(Type f, const TypeArg& a) {
    if (const auto* n = std::get_if<TANormal>(&a)) return AppT{std::move(f), n->type};
    return AppKindT{std::move(f), std::get<TyArg>(a).kind};
}

// ---- synonyms ----

namespace detail {

namespace {

// Names, flags and the number of binders stay the same; only written kinds are expanded. A binder
// without a kind is passed through and gains none.
template <class Flag>
std::vector<TyVarBndr<Flag>> resolveBinderKinds(Quasi& env, const std::vector<TyVarBndr<Flag>>& bs) {
    std::vector<TyVarBndr<Flag>> out;
    out.reserve(bs.size());
    for (const auto& b : bs) {
        if (const auto* k = std::get_if<KindedTV<Flag>>(&b)) out.push_back(KindedTV<Flag>{k->name, k->flag, resolveSynonyms(env, k->kind)});
        else out.push_back(b);
    }
    return out;
}

// Takes args unresolved and resolves each one as it is applied, left to right. The head is used as
// given, so a caller must already have resolved whatever is nested inside it.
Type rebuild(Quasi& env, Type head, const std::vector<TypeArg>& args) {
    for (const TypeArg& a : args) {
        if (const auto* n = std::get_if<TANormal>(&a)) head = AppT{std::move(head), resolveSynonyms(env, n->type)};
        else head = AppKindT{std::move(head), resolveSynonyms(env, std::get<TyArg>(a).kind)};
    }
    return head;
}
// The rebuild of t's own head: t itself when no argument changed and the spine had no
// parentheses to drop, so unchanged trees are shared rather than copied.
Type rebuildSame(Quasi& env, const Type& t, const Type& head, const std::vector<TypeArg>& args) {
    // Resolved arguments are kept aside so that the final loop can reuse them instead of resolving
    // each one a second time.
    std::vector<Type> resolved;
    resolved.reserve(args.size());
    bool changed = false;
    for (const TypeArg& a : args) {
        const Type& x = std::holds_alternative<TANormal>(a) ? std::get<TANormal>(a).type : std::get<TyArg>(a).kind;
        resolved.push_back(resolveSynonyms(env, x));
        // The comparison is by node address, not by structure. It works because resolveSynonyms
        // hands back the same node for an argument in which nothing changed; an equal but newly
        // built node counts as a change and costs a rebuild.
        changed = changed || &resolved.back().node() != &x.node();
    }
    if (!changed) {
        // Same arguments: t is the rebuild unless its spine holds parentheses.
        const Type* cur = &t;
        // With unchanged arguments, a spine such as (f) a must still be rebuilt, since callers
        // expect the parentheses gone. A single ParensT settles that, so the scan stops at the
        // first one.
        bool parens = false;
        for (;;) {
            if (const auto* ap = as<AppT>(*cur)) cur = &ap->fun;
            else if (const auto* ak = as<AppKindT>(*cur)) cur = &ak->type;
            else if (as<ParensT>(*cur)) {
                parens = true;
                break;
            } else
                break;
        }
        if (!parens) return t;
    }
    // resolved runs parallel to args, so entry i takes its kind of application, ordinary or kind,
    // from args[i].
    Type out = head;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (std::holds_alternative<TANormal>(args[i])) out = AppT{std::move(out), std::move(resolved[i])};
        else out = AppKindT{std::move(out), std::move(resolved[i])};
    }
    return out;
}

// The expansion of n applied to the visible arguments vis; the rebuild of fallback when n is
// no synonym (or cannot be reified) or has more required binders than vis has entries.
// Invisible binders of the synonym are skipped, as kind arguments are.
Type expand(Quasi& env, const Name& n, const std::vector<Type>& vis, Type fallback, const std::vector<TypeArg>& args,
            std::optional<std::optional<Info>> known = std::nullopt) {
    // known has two levels: nullopt outside means no lookup was made yet, while an engaged outer
    // value is the result of an earlier lookup, even if that result is empty. This spares
    // expandHead a second reification of the same name.
    if (std::optional<Info> i = known ? std::move(*known) : reifyOrNothing(env, n)) {
        if (const auto* tc = std::get_if<TyConI>(&*i)) {
            if (const auto* syn = std::get_if<TySynD>(&tc->dec.node().v)) {
                std::vector<Name> ps;
                // Only required binders consume visible arguments. Counting the invisible ones
                // would pair the later parameters with the wrong arguments.
                for (const auto& b : syn->binders)
                    if (TyVarBndr_::tvFlag(b) == BndrVis::BndrReq) ps.push_back(tvName(b));
                // A synonym with too few arguments is left unexpanded and falls through to the
                // rebuild below, where its arguments are still resolved.
                if (vis.size() >= ps.size()) {
                    std::vector<std::pair<Name, Type>> pairs;
                    // Parameters pair with the leading arguments by position. With one parameter p
                    // and vis holding X and Y, p maps to X here, and the loop after the
                    // substitution applies the expanded body to Y.
                    for (std::size_t k = 0; k < ps.size(); ++k) pairs.emplace_back(ps[k], vis[k]);
                    Type t = Datatype::applySubstitution(DM::fromList(std::move(pairs)), syn->type);
                    for (std::size_t k = ps.size(); k < vis.size(); ++k) t = AppT{std::move(t), vis[k]};
                    // The result is resolved again because the synonym's body may name further
                    // synonyms, and the substituted arguments may bring in more or complete an
                    // application that now expands.
                    return resolveSynonyms(env, t);
                }
            }
        }
    }
    return rebuild(env, std::move(fallback), args);
}
// Decides between expansion and plain rebuilding for a constructor head. Heads that are not
// synonyms go to rebuildSame, which can return t itself; expand would always build a new spine for
// them.
Type expandHead(Quasi& env, const Type& t, const Name& n, const std::vector<Type>& vis, const Type& head, const std::vector<TypeArg>& args) {
    if (std::optional<Info> i = reifyOrNothing(env, n)) {
        // tc points into i, and i is moved into the call to expand, so tc must not be read once
        // that call is formed.
        if (const auto* tc = std::get_if<TyConI>(&*i); tc && std::holds_alternative<TySynD>(tc->dec.node().v))
            return expand(env, n, vis, head, args, std::move(i));
    }
    return rebuildSame(env, t, head, args);
}

} // namespace

// Splits the whole spine before looking at the head, so that a synonym sees all its arguments at
// once. Recursing through each AppT separately would reach the constructor with no arguments and
// find it undersaturated.
Type resolveSynonyms(Quasi& env, const Type& t) {
    return deep([&]() -> Type {
        // args are still unresolved here. The rebuild helpers resolve them, so the branches below
        // resolve only what is nested in the head itself.
        auto [h, args] = splitTypeSpine(t);
        return std::visit(
            [&](const auto& n) -> Type {
                using N = std::decay_t<decltype(n)>;
                // Binder kinds, context and body are resolved in that order, then any arguments on
                // the spine are applied to the new forall by rebuild.
                if constexpr (std::is_same_v<N, ForallT>) {
                    auto bs = resolveBinderKinds(env, n.binders);
                    Cxt cx;
                    for (const Type& p : n.context) cx.push_back(resolveSynonyms(env, p));
                    Type body = resolveSynonyms(env, n.body);
                    return rebuild(env, ForallT{std::move(bs), std::move(cx), std::move(body)}, args);
                } else if constexpr (std::is_same_v<N, ForallVisT>) {
                    auto bs = resolveBinderKinds(env, n.binders);
                    Type body = resolveSynonyms(env, n.body);
                    return rebuild(env, ForallVisT{std::move(bs), std::move(body)}, args);
                } else if constexpr (std::is_same_v<N, SigT>) {
                    Type ty = resolveSynonyms(env, n.type);
                    Type ki = resolveSynonyms(env, n.kind);
                    return rebuild(env, SigT{std::move(ty), std::move(ki)}, args);
                } else if constexpr (std::is_same_v<N, ConT>) {
                    // Only the ordinary arguments count towards the synonym's parameters, but the
                    // full args go along too, so a head that does not expand keeps its kind
                    // arguments.
                    return expandHead(env, t, n.name, ordinaryTypeArgs(args), h, args);
                } else if constexpr (std::is_same_v<N, InfixT> || std::is_same_v<N, UInfixT>) {
                    // The operands are the synonym's first two visible arguments.
                    Type l = resolveSynonyms(env, n.left);
                    Type r = resolveSynonyms(env, n.right);
                    // vis takes copies of l and r, because both are moved into the fallback node
                    // below. With X op Y applied to Z, vis is X, Y, Z. If op is no synonym, the
                    // fallback keeps the infix form.
                    std::vector<Type> vis{l, r};
                    for (Type& x : ordinaryTypeArgs(args)) vis.push_back(std::move(x));
                    return expand(env, n.op, vis, N{std::move(l), n.op, std::move(r)}, args);
                } else if constexpr (std::is_same_v<N, PromotedInfixT> || std::is_same_v<N, PromotedUInfixT>) {
                    // A promoted operator names a data constructor, which cannot be a type
                    // synonym, so it is not looked up and just the operands are resolved.
                    Type l = resolveSynonyms(env, n.left);
                    Type r = resolveSynonyms(env, n.right);
                    return rebuild(env, N{std::move(l), n.op, std::move(r)}, args);
                } else if constexpr (std::is_same_v<N, ImplicitParamT>) {
                    return rebuild(env, ImplicitParamT{n.param, resolveSynonyms(env, n.type)}, args);
                } else {
                    // Other heads are kept as they are and only their arguments are resolved. A
                    // type without any synonym can then come back as the same node.
                    return rebuildSame(env, t, h, args);
                }
            },
            h.node().v);
    });
}

// Keeps order and length, so entry i of the result belongs to entry i of ts.
std::vector<Type> resolveAll(Quasi& env, const std::vector<Type>& ts) {
    std::vector<Type> out;
    out.reserve(ts.size());
    for (const Type& t : ts) out.push_back(resolveSynonyms(env, t));
    return out;
}

} // namespace detail

// Nothing is resolved until the action runs in an environment. The closure owns t, so the caller's
// value need not live that long.
Q<Type> resolveTypeSynonyms(Type t) {
    return Q<Type>::action([t = std::move(t)](Quasi& env) { return resolveSynonyms(env, t); });
}
// Kinds go through the same walk as types, so their synonyms expand by the same rules on
// saturation and invisible binders.
Q<Kind> resolveKindSynonyms(Kind k) { return resolveTypeSynonyms(std::move(k)); }
Q<Pred> resolvePredSynonyms(Pred p) { return resolveTypeSynonyms(std::move(p)); }

// ---- compatibility builders ----

namespace {
std::vector<Q<DerivClause>> derivingOf(const std::vector<Name>& names) {
    // No names must give no clause at all, not one clause with an empty list. Otherwise all names
    // share a single clause without a strategy, so two names still give one entry.
    if (names.empty()) return {};
    std::vector<Q<Type>> types;
    for (const Name& n : names) types.emplace_back(Type(ConT{n}));
    return {Syntax::QM::fmap([](Cxt c) { return DerivClause{std::nullopt, std::move(c)}; }, Lib::cxt(std::move(types)))};
}
} // namespace

// The constructor list may be empty. The nullopt leaves the optional argument after the binders
// unset, and the derived names are turned into clauses by derivingOf.
Q<Dec> dataDCompat(Q<Cxt> context, Name name, std::vector<TyVarBndr<BndrVis>> binders, std::vector<Q<Con>> cons, std::vector<Name> derive) {
    return Lib::dataD(std::move(context), std::move(name), std::move(binders), std::nullopt, std::move(cons), derivingOf(derive));
}
Q<Dec> newtypeDCompat(Q<Cxt> context, Name name, std::vector<TyVarBndr<BndrVis>> binders, Q<Con> con, std::vector<Name> derive) {
    return Lib::newtypeD(std::move(context), std::move(name), std::move(binders), std::nullopt, std::move(con), derivingOf(derive));
}
Q<Dec> tySynInstDCompat(Name family, std::optional<std::vector<Q<TyVarBndrUnit>>> binders, std::vector<Q<Type>> args, Q<Type> rhs) {
    using QM = Syntax::QM;
    // Absent binders stay nullopt, while a present but empty list becomes an engaged empty vector,
    // so the two remain distinct in the equation.
    Q<std::optional<std::vector<TyVarBndrUnit>>> bs = std::optional<std::vector<TyVarBndrUnit>>{};
    if (binders)
        bs = QM::fmap([](std::vector<TyVarBndrUnit> v) { return std::optional(std::move(v)); },
                      Syntax::sequenceActs<QM>(std::move(*binders)));
    Q<Type> lhs = Type(ConT{std::move(family)});
    // Builds the left side as nested applications: family F with arguments a and b gives (F a) b.
    // With no arguments it stays the bare constructor.
    for (Q<Type>& a : args) lhs = QM::liftA2([](Type f, Type x) { return Type(AppT{std::move(f), std::move(x)}); }, std::move(lhs), std::move(a));
    // The binds fix the order of effects: the binder actions run first, then the left side, then
    // the right side.
    return QM::bind(std::move(bs), [lhs = std::move(lhs), rhs = std::move(rhs)](std::optional<std::vector<TyVarBndrUnit>> b) {
        return QM::bind(lhs, [b = std::move(b), rhs](Type l) {
            return QM::fmap([b, l](Type r) { return Dec(TySynInstD{TySynEqn{b, l, std::move(r)}}); }, rhs);
        });
    });
}
// The result is always engaged, and the declaration is built directly without asking the
// environment for anything.
std::optional<Q<Dec>> pragLineDCompat(Int line, String file) { return Q<Dec>(Dec(PragmaD{Pragma(LineP{line, std::move(file)})})); }

// Has three outcomes: nullopt when the name cannot be reified, the default fixity when it is known
// but declares none, and otherwise the declared fixity.
Q<std::optional<Fixity>> reifyFixityCompat(Name n) {
    return Q<std::optional<Fixity>>::action([n = std::move(n)](Quasi& env) -> std::optional<Fixity> {
        // known records that the attempt ran to its end. declared alone cannot show this, since it
        // is empty both after a failure and for a name with no fixity declaration.
        bool known = false;
        std::optional<Fixity> declared;
        env.qRecover([&] { known = false; }, [&] {
            declared = env.qReifyFixity(n);
            known = true;
        });
        if (!known) return std::nullopt;
        return declared ? *declared : defaultFixity();
    });
}

std::string showFixityDirection(FixityDirection d) {
    switch (d) {
    case FixityDirection::InfixL: return "infixl";
    case FixityDirection::InfixR: return "infixr";
    // InfixN leaves the switch and shares the final return, which also gives the function a value
    // on every path.
    case FixityDirection::InfixN: break;
    }
    return "infix";
}
// Left-associative precedence 6 prints as "infixl 6"; the mixing error in resolveChain quotes
// fixities in this form.
std::string showFixity(const Fixity& f) { return showFixityDirection(f.direction) + " " + std::to_string(f.precedence); }

// Applies the class to its arguments from left to right; with no arguments the predicate is the
// bare constructor.
Pred classPred(Name n, const std::vector<Type>& args) {
    Type t = ConT{std::move(n)};
    for (const Type& a : args) t = AppT{std::move(t), a};
    return t;
}
// Built with EqualityT at the head, a shape asEqualPred takes apart again into the same x and y.
Pred equalPred(Type x, Type y) { return AppT{AppT{EqualityT{}, std::move(x)}, std::move(y)}; }
Kind arrowKCompat(Kind x, Kind y) { return arrowT(std::move(x), std::move(y)); }

// The name is built once, on first use, and lives for the rest of the program, so callers may hold
// the reference.
const Name& eqTypeName() {
    static const Name n = mkNameG_tc(U"orvik-prim", U"Orvik.Types", U"~");
    return n;
}

// Matches exactly two nested ordinary applications. The outer one holds the right operand and the
// inner one the left, hence the order of the pair. The head may be EqualityT or the constructor
// named by eqTypeName.
std::optional<std::pair<Type, Type>> asEqualPred(const Pred& p) {
    const auto* outer = as<AppT>(p);
    if (!outer) return std::nullopt;
    const auto* inner = as<AppT>(outer->fun);
    if (!inner) return std::nullopt;
    const auto* c = as<ConT>(inner->fun);
    if (as<EqualityT>(inner->fun) || (c && c->name == eqTypeName())) return std::pair(inner->arg, outer->arg);
    return std::nullopt;
}
std::optional<std::pair<Name, std::vector<Type>>> asClassPred(const Pred& p) {
    auto [h, args] = splitTypeSpine(p);
    const auto* c = as<ConT>(h);
    // An equality is not reported as a class: EqualityT is no ConT, and the named form is excluded
    // here whatever its number of arguments.
    if (!c || c->name == eqTypeName()) return std::nullopt;
    return std::pair(c->name, ordinaryTypeArgs(args));
}

// ---- infix types ----

namespace {

Type resolveInfix(Quasi& env, const Type& t);

// An operand and the operator to its right, waiting for the right operand. The fixity is kept so
// that it is looked up just once per operator occurrence.
struct Pending {
    Type left;
    Name op;
    bool promoted;
    Fixity fixity;
};

// The promoted flag must travel with the operator, because a type and a data constructor of the
// same name need different nodes.
Type opType(const Name& op, bool promoted) { return promoted ? Type(PromotedT{op}) : Type(ConT{op}); }

// Operands and operators of one unresolved chain, left to right; the tree's shape is ignored.
// An explicit work list keeps long chains off the C++ stack.
void flatten(const Type& t, std::vector<Type>& operands, std::vector<std::pair<Name, bool>>& ops) {
    // The work list holds pointers into t, so t must outlive the call. Operators are queued as
    // values between their operands.
    std::vector<std::variant<const Type*, std::pair<Name, bool>>> work{&t};
    while (!work.empty()) {
        auto item = std::move(work.back());
        work.pop_back();
        if (auto* op = std::get_if<std::pair<Name, bool>>(&item)) {
            ops.push_back(std::move(*op));
            continue;
        }
        const Type* cur = std::get<const Type*>(item);
        if (const auto* u = as<UInfixT>(*cur)) {
            // Pushed in reverse, since the list is popped from the back: left comes out first,
            // then the operator, then right. A chain a + b * c gives operands a, b, c and
            // operators +, *, whichever way the tree was nested.
            work.emplace_back(&u->right);
            work.emplace_back(std::pair(u->op, false));
            work.emplace_back(&u->left);
        } else if (const auto* p = as<PromotedUInfixT>(*cur)) {
            work.emplace_back(&p->right);
            work.emplace_back(std::pair(p->op, true));
            work.emplace_back(&p->left);
        } else {
            // Anything but an unresolved infix node is one operand, including a ParensT, so
            // explicit grouping is never flattened away.
            operands.push_back(*cur);
        }
    }
}

// Regroups one chain by fixity with a stack of pending left operands. Operands are moved about
// unresolved; resolveInfix descends into them afterwards.
Type resolveChain(Quasi& env, const Type& t) {
    std::vector<Type> operands;
    std::vector<std::pair<Name, bool>> ops;
    flatten(t, operands, ops);
    std::vector<Pending> stack;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        // There is one more operand than there are operators, so operands[i] stands to the left of
        // ops[i] and the last one is left over for the end.
        Type operand = operands[i];
        const auto& [op, promoted] = ops[i];
        // Both a failed lookup and an undeclared fixity fall back to the default, so an unknown
        // operator does not stop the parse.
        Fixity fixity = reifyFixityOrNothing(env, op).value_or(defaultFixity());
        // One reduction at most per incoming operator: the reduced operand is pushed with the
        // incoming operator at once, never compared again with the entry below it.
        if (!stack.empty()) {
            const Pending& top = stack.back();
            const Int p1 = top.fixity.precedence, p2 = fixity.precedence;
            const FixityDirection d1 = top.fixity.direction, d2 = fixity.direction;
            bool reduce;
            // With * binding tighter than +, a * b + c reduces a * b when + arrives, while a + b *
            // c leaves a + waiting. At equal precedence two infixl operators group left and two
            // infixr group right; any other pair, including two infix ones, is an error.
            if (p1 < p2) reduce = false;
            else if (p1 > p2) reduce = true;
            else if (d1 == FixityDirection::InfixL && d2 == FixityDirection::InfixL) reduce = true;
            else if (d1 == FixityDirection::InfixR && d2 == FixityDirection::InfixR) reduce = false;
            else
                throwQuoteFailure("Precedence parsing error: cannot mix \u2018" + baseOf(top.op) + "\u2019 [" + showFixity(top.fixity) +
                                  "] and \u2018" + baseOf(op) + "\u2019 [" + showFixity(fixity) + "] in the same infix type expression");
            if (reduce) {
                operand = appT(appT(opType(top.op, top.promoted), top.left), std::move(operand));
                // top refers to this entry, so it is popped only after its operator and left
                // operand have gone into the new application.
                stack.pop_back();
            }
        }
        stack.push_back(Pending{std::move(operand), op, promoted, fixity});
    }
    // flatten always yields at least one operand, so back() is valid. The remaining entries close
    // from the top down: for an infixr chain a : b : c, c first joins b and the result then joins
    // a.
    Type result = operands.back();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) result = appT(appT(opType(it->op, it->promoted), it->left), std::move(result));
    return result;
}

// Like resolveBinderKinds, but for infix operators inside binder kinds: names and flags are kept
// and plain binders pass through.
template <class Flag>
std::vector<TyVarBndr<Flag>> resolveInfixBinders(Quasi& env, const std::vector<TyVarBndr<Flag>>& bs) {
    std::vector<TyVarBndr<Flag>> out;
    for (const auto& b : bs) {
        if (const auto* k = std::get_if<KindedTV<Flag>>(&b)) out.push_back(KindedTV<Flag>{k->name, k->flag, resolveInfix(env, k->kind)});
        else out.push_back(b);
    }
    return out;
}

// Returns a tree with prefix applications in place of infix nodes and with parentheses removed.
// Unlike resolveSynonyms it does not split spines, since an operator's meaning here does not
// depend on surrounding arguments.
Type resolveInfix(Quasi& env, const Type& t) {
    return deep([&]() -> Type {
        return std::visit(
            [&](const auto& n) -> Type {
                using N = std::decay_t<decltype(n)>;
                if constexpr (std::is_same_v<N, ForallT>) {
                    auto bs = resolveInfixBinders(env, n.binders);
                    Cxt cx;
                    for (const Type& p : n.context) cx.push_back(resolveInfix(env, p));
                    Type body = resolveInfix(env, n.body);
                    return ForallT{std::move(bs), std::move(cx), std::move(body)};
                } else if constexpr (std::is_same_v<N, ForallVisT>) {
                    auto bs = resolveInfixBinders(env, n.binders);
                    return ForallVisT{std::move(bs), resolveInfix(env, n.body)};
                } else if constexpr (std::is_same_v<N, AppT>) {
                    // The function part is resolved before the argument, so fixity lookups and any
                    // mixing error come in left-to-right order.
                    Type f = resolveInfix(env, n.fun);
                    return AppT{std::move(f), resolveInfix(env, n.arg)};
                } else if constexpr (std::is_same_v<N, AppKindT> || std::is_same_v<N, SigT>) {
                    Type x = resolveInfix(env, n.type);
                    return N{std::move(x), resolveInfix(env, n.kind)};
                } else if constexpr (std::is_same_v<N, InfixT> || std::is_same_v<N, PromotedInfixT>) {
                    // The grouping of these nodes is already settled, so no fixity is looked up: l
                    // op r becomes op applied to l and then to r.
                    Type l = resolveInfix(env, n.left);
                    Type r = resolveInfix(env, n.right);
                    return appT(appT(opType(n.op, std::is_same_v<N, PromotedInfixT>), std::move(l)), std::move(r));
                } else if constexpr (std::is_same_v<N, UInfixT> || std::is_same_v<N, PromotedUInfixT>) {
                    // Regrouping comes first, while parenthesised operands are still marked. The
                    // result is headed by a prefix application, so the second call cannot meet
                    // this same chain again; it resolves the operands and any chains inside them.
                    return resolveInfix(env, resolveChain(env, t));
                } else if constexpr (std::is_same_v<N, ParensT>) {
                    // Parentheses can go once the recursion reaches them, because the tree's shape
                    // now carries the grouping.
                    return resolveInfix(env, n.type);
                } else if constexpr (std::is_same_v<N, ImplicitParamT>) {
                    return ImplicitParamT{n.param, resolveInfix(env, n.type)};
                } else {
                    return t;
                }
            },
            t.node().v);
    });
}

} // namespace

// Fixities are read from the environment in which the action runs, not when this function is
// called.
Q<Type> resolveInfixT(Type t) {
    return Q<Type>::action([t = std::move(t)](Quasi& env) { return resolveInfix(env, t); });
}

} // namespace qz::Language::Lomen::Zyntax::Datatype
