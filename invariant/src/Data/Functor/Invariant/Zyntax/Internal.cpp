/*
 * Inspects, rewrites and builds type syntax trees on top of one primitive, `as`, which looks only
 * at the outermost node; each helper decides for itself which wrappers to see through. A shape
 * that does not match gives null, nullopt or false, while `toEnum` and `varTToName` raise an error
 * instead. Kind tests read the outer signature with `tyKind`, split it with `uncurryKind` and then
 * check the pieces. Applications go through `unapplyTy`, whose head and arguments are the form
 * `isInTypeFamilyAppIn` expects. The only lasting state is the constant global names.
 */
#include "Data/Functor/Invariant/Zyntax/Internal.hpp"

#include "Language/Lomen/Zyntax/Quasi.hpp"
#include "qz/Exception.hpp"

#include <algorithm>

namespace qz::Data::Functor::Invariant::Zyntax::Internal {

namespace D = qz::Language::Lomen::Zyntax::Datatype;
using namespace Syn;

namespace {
[[noreturn]] void noClass(Int n) { qz::error("No Invariant class for number " + std::to_string(n)); }
// The result points into the tree held by `t`, so it must not be used after `t` is destroyed or
// overwritten.
template <class N>
const N* as(const Type& t) {
    return std::get_if<N>(&t.node().v);
}
// Peels every nested outer signature, so ((a :: k) :: *) comes out as a. The reference points into
// `t` or is `t` itself, so a caller must keep `t` alive while using it.
const Type& stripSigs(const Type& t) {
    const Type* p = &t;
    while (const auto* s = as<SigT>(*p)) p = &s->type;
    return *p;
}
bool isStar(const Type& t) { return as<StarT>(t) != nullptr; }
} // namespace

Int fromEnum(InvariantClass c) { return c == InvariantClass::Invariant ? 1 : 2; }
InvariantClass toEnum(Int n) {
    if (n == 1) return InvariantClass::Invariant;
    if (n == 2) return InvariantClass::Invariant2;
    // `noClass` is declared noreturn, which is why this function can end without a return value.
    noClass(n);
}

// ---- global names ----

namespace {
// The macro has to expand to a string literal: it is joined to the empty U"" literal by
// adjacent-literal concatenation, which makes the whole literal UTF-32.
const String invariantUnit = U"" QZ_INVARIANT_UNIT_ID;
}
// The name is built on the first call and lives until the program ends, so callers may hold the
// reference. The `_tc` maker puts a name among types and classes and the `_v` maker among values;
// the two must not be swapped, or generated code would look the name up in the wrong namespace.
const Name& invariantTypeName() {
    static const Name n = mkNameG_tc(invariantUnit, U"Data.Functor.Invariant", U"Invariant");
    return n;
}
const Name& invariant2TypeName() {
    static const Name n = mkNameG_tc(invariantUnit, U"Data.Functor.Invariant", U"Invariant2");
    return n;
}
const Name& invmapValName() {
    static const Name n = mkNameG_v(invariantUnit, U"Data.Functor.Invariant", U"invmap");
    return n;
}
const Name& invmap2ValName() {
    static const Name n = mkNameG_v(invariantUnit, U"Data.Functor.Invariant", U"invmap2");
    return n;
}
const Name& invmapConstValName() {
    static const Name n = mkNameG_v(invariantUnit, U"Data.Functor.Invariant.Zyntax.Internal", U"invmapConst");
    return n;
}
const Name& invmap2ConstValName() {
    static const Name n = mkNameG_v(invariantUnit, U"Data.Functor.Invariant.Zyntax.Internal", U"invmap2Const");
    return n;
}
const Name& coerceValName() {
    static const Name n = mkNameG_v(U"orvik-prim", U"Orvik.Prim", U"coerce");
    return n;
}
const Name& seqValName() {
    static const Name n = mkNameG_v(U"orvik-prim", U"Orvik.Prim", U"seq");
    return n;
}
const Name& errorValName() {
    static const Name n = mkNameG_v(U"orvik-internal", U"Orvik.Internal.Err", U"error");
    return n;
}
const Name& invariantClassName(InvariantClass c) {
    return c == InvariantClass::Invariant ? invariantTypeName() : invariant2TypeName();
}
const Name& invmapName(InvariantClass c) { return c == InvariantClass::Invariant ? invmapValName() : invmap2ValName(); }
const Name& invmapConstName(InvariantClass c) {
    return c == InvariantClass::Invariant ? invmapConstValName() : invmap2ConstValName();
}

// ---- kinds ----

// Only the signature is looked at: whether the annotated type is a variable is canEtaReduce's
// question, so a dropped (Int :: *) fails the eta-reduction and not the kind test.
bool hasKindStar(const Type& t) {
    // A variable without a signature is taken to have kind *.
    if (as<VarT>(t)) return true;
    if (const auto* s = as<SigT>(t)) return isStar(s->kind);
    return false;
}
// The star test comes first, so only other signatures reach the variable test: a and (a :: *) give
// KindStar, (a :: k) gives IsKindVar k, and (a :: * -> *) gives NotKindStar.
StarKindStatus canRealizeKindStar(const Type& t) {
    if (hasKindStar(t)) return KindStar{};
    if (const auto* s = as<SigT>(t))
        if (const auto* k = as<VarT>(s->kind)) return IsKindVar{k->name};
    return NotKindStar{};
}
std::optional<Name> starKindStatusToName(const StarKindStatus& s) {
    if (const auto* k = std::get_if<IsKindVar>(&s)) return k->name;
    return std::nullopt;
}
// Keeps the input order and any repeats: two parameters of kind k yield k twice.
std::vector<Name> catKindVarNames(const std::vector<StarKindStatus>& ss) {
    std::vector<Name> out;
    for (const auto& s : ss)
        if (auto n = starKindStatusToName(s)) out.push_back(*n);
    return out;
}
bool isStarOrVar(const Kind& k) { return isStar(k) || as<VarT>(k); }
// Reads the outermost signature only; a type without one is assumed to have kind *.
Kind tyKind(const Type& t) {
    if (const auto* s = as<SigT>(t)) return s->kind;
    return StarT{};
}
// Builds from the right, wrapping the chain so far as the result of one more arrow: n = 2 goes
// from * to * -> *, then to * -> (* -> *). Zero or a negative n leaves plain *.
Kind createKindChain(Int n) {
    Kind k = StarT{};
    for (Int i = 0; i < n; ++i) k = AppT{AppT{ArrowT{}, StarT{}}, k};
    return k;
}
std::optional<std::vector<Name>> hasKindVarChain(Int arity, const Type& t) {
    std::vector<Kind> ks = uncurryKind(tyKind(t));
    // The split kind includes its result, hence arity + 1 pieces: for arity 1, k -> * splits into
    // [k, *] and yields [k]. A chain without variables, such as * -> *, yields an empty list,
    // which callers must tell apart from nullopt, meaning the kind does not fit.
    if (Int(ks.size()) != arity + 1 || !std::all_of(ks.begin(), ks.end(), isStarOrVar)) return std::nullopt;
    return D::freeVariables(ks);
}
Type substNameWithKind(const Name& n, const Kind& k, const Type& t) {
    return D::applySubstitution(qz::Data::Map::singleton(n, k), t);
}
Type applySubstitutionKind(const qz::Data::Map::Map<Name, Kind>& m, const Type& t) { return D::applySubstitution(m, t); }
Type substNamesWithKindStar(const std::vector<Name>& ns, const Type& t) {
    Type out = t;
    for (auto i = ns.rbegin(); i != ns.rend(); ++i) out = substNameWithKind(*i, StarT{}, out);
    return out;
}

// ---- type variables ----

std::optional<Name> varTToName_maybe(const Type& t) {
    if (const auto* v = as<VarT>(stripSigs(t))) return v->name;
    return std::nullopt;
}
// Callers that cannot rule out other types should test with `isTyVar` first, as `canEtaReduce`
// does; both look through the same signatures.
Name varTToName(const Type& t) {
    if (auto n = varTToName_maybe(t)) return *n;
    qz::error("Not a type variable!");
}
bool isTyVar(const Type& t) { return as<VarT>(stripSigs(t)) != nullptr; }
// Removes one signature layer only, unlike `stripSigs`.
Type unSigT(const Type& t) {
    if (const auto* s = as<SigT>(t)) return s->type;
    return t;
}
bool mentionsName(const Type& t, const std::vector<Name>& ns) {
    if (const auto* a = as<AppT>(t)) return mentionsName(a->fun, ns) || mentionsName(a->arg, ns);
    // The kind counts as well: (a :: k) mentions k, so a dropped variable used only in a remaining
    // argument's kind still blocks the eta-reduction.
    if (const auto* s = as<SigT>(t)) return mentionsName(s->type, ns) || mentionsName(s->kind, ns);
    if (const auto* v = as<VarT>(t)) return std::find(ns.begin(), ns.end(), v->name) != ns.end();
    return false;
}
bool predMentionsName(const Pred& p, const std::vector<Name>& ns) { return mentionsName(p, ns); }

// ---- building and taking apart ----

Pred applyClass(const Name& cls, const Name& var) { return AppT{ConT{cls}, VarT{var}}; }
// Application nests to the left: f with [a, b] becomes (f a) b, and an empty list returns `f`
// unchanged. `unapplyTy` undoes this.
Type applyTy(Type f, const std::vector<Type>& args) {
    for (const Type& a : args) f = AppT{std::move(f), a};
    return f;
}
Type applyTyCon(const Name& con, const std::vector<Type>& args) { return applyTy(ConT{con}, args); }
std::pair<Type, std::vector<Type>> unapplyTy(const Type& t) {
    // `cur` walks down through signatures, parentheses and infix nodes, but `head` moves only when
    // an argument is peeled off. A wrapper with no application beneath it therefore stays on the
    // returned head: (T :: k) a gives the head (T :: k) and the arguments [a].
    Type head = t, cur = t;
    std::vector<Type> rev; // the arguments, last first
    for (;;) {
        if (const auto* a = as<AppT>(cur)) {
            rev.push_back(a->arg);
            // `a` points into the tree held by `cur`, so the function part is copied out before
            // `cur` is overwritten. The other branches copy first for the same reason.
            Type f = a->fun;
            head = f;
            cur = std::move(f);
        } else if (const auto* s = as<SigT>(cur)) {
            Type inner = s->type;
            cur = std::move(inner);
        } else if (const auto* i = as<InfixT>(cur)) {
            // An infix use is rewritten as a prefix application and peeled by the next rounds: l
            // `op` r ends with the head op and the arguments [l, r].
            Type app = AppT{AppT{ConT{i->op}, i->left}, i->right};
            cur = std::move(app);
        } else if (const auto* p = as<ParensT>(cur)) {
            Type inner = p->type;
            cur = std::move(inner);
        } else {
            return {head, std::vector<Type>(rev.rbegin(), rev.rend())};
        }
    }
}
// The result type comes last, so a -> b -> c gives [a, b, c], and a type without arrows gives a
// list of just itself. The list is never empty.
std::pair<Cxt, std::vector<Type>> uncurryTy(const Type& t) {
    Cxt cxt;
    std::vector<Type> tys;
    const Type* cur = &t;
    for (;;) {
        if (const auto* a = as<AppT>(*cur)) {
            // Matches only an arrow applied to both sides. Any other application, such as Maybe a,
            // leaves the branch and ends the walk as the final piece.
            if (const auto* f = as<AppT>(a->fun); f && as<ArrowT>(f->fun)) {
                tys.push_back(f->arg);
                cur = &a->arg;
                continue;
            }
        } else if (const auto* s = as<SigT>(*cur)) {
            cur = &s->type;
            continue;
        } else if (const auto* fa = as<ForallT>(*cur)) {
            // Contexts of nested foralls are gathered from the outside in; the binders are
            // dropped, so their variables appear free in the returned types.
            cxt.insert(cxt.end(), fa->context.begin(), fa->context.end());
            cur = &fa->body;
            continue;
        }
        tys.push_back(*cur);
        return {std::move(cxt), std::move(tys)};
    }
}
// Kinds use the same arrow nodes as types, so * -> k splits into [*, k]; a context found on the
// way is discarded.
std::vector<Kind> uncurryKind(const Kind& k) { return uncurryTy(k).second; }

// ---- instance-head checks ----

bool canEtaReduce(const std::vector<Type>& remaining, const std::vector<Type>& dropped) {
    // This test must precede the name extraction, because `varTToName` raises an error on anything
    // but a variable. With [Either a] remaining, dropping [b, c] passes, dropping [b, b] fails on
    // the repeat, and dropping [a] fails because a is still mentioned.
    if (!std::all_of(dropped.begin(), dropped.end(), isTyVar)) return false;
    std::vector<Name> names;
    for (const Type& t : dropped) names.push_back(varTToName(t));
    if (!allDistinct(names)) return false;
    return std::none_of(remaining.begin(), remaining.end(), [&](const Type& t) { return mentionsName(t, names); });
}

bool isInTypeFamilyAppIn(Quasi& env, const std::vector<Name>& names, const Type& head, const std::vector<Type>& args) {
    const auto* c = as<ConT>(head);
    if (!c) return false;
    // `dec` and `fh` below point into `info`, so it has to stay a local that outlives them.
    Info info = env.qReify(c->name);
    // A family's declaration comes back with its instances; a plain type constructor alone.
    const Dec* dec = nullptr;
    if (const auto* f = std::get_if<FamilyI>(&info)) dec = &f->dec;
    else if (const auto* tc = std::get_if<TyConI>(&info)) dec = &tc->dec;
    if (!dec) return false;
    const TypeFamilyHead* fh = nullptr;
    if (const auto* o = std::get_if<OpenTypeFamilyD>(&dec->node().v)) fh = &o->head;
    else if (const auto* cl = std::get_if<ClosedTypeFamilyD>(&dec->node().v)) fh = &cl->head;
    if (!fh) return false;
    // Only arguments that fill the family's own binders count. For a family F with one binder, F a
    // Int mentions a, but in F Int a the a is an extra argument and the answer is false. The
    // minimum keeps the range valid when fewer arguments than binders are given.
    const size_t k = std::min(fh->binders.size(), args.size());
    const std::vector<Name> fvs = D::freeVariables(std::vector<Type>(args.begin(), args.begin() + std::ptrdiff_t(k)));
    return std::any_of(names.begin(), names.end(), [&](const Name& n) { return std::find(fvs.begin(), fvs.end(), n) != fvs.end(); });
}
Q<bool> isInTypeFamilyApp(std::vector<Name> names, Type head, std::vector<Type> args) {
    // The action owns its names and types, so it does not depend on the caller's objects when it
    // is run.
    return Q<bool>::action([names = std::move(names), head = std::move(head), args = std::move(args)](Quasi& env) {
        return isInTypeFamilyAppIn(env, names, head, args);
    });
}

Q<std::vector<Name>> newNameList(String prefix, Int n) {
    // Nothing is asked of the environment for an empty list.
    if (n <= 0) return std::vector<Name>{};
    return Q<std::vector<Name>>::action([prefix = std::move(prefix), n](Quasi& env) {
        std::vector<Name> out;
        for (Int i = 1; i <= n; ++i) {
            const std::string digits = std::to_string(i);
            // Numbering starts at 1: prefix f with n = 3 requests f1, f2 and f3, in that order.
            // The digits are ASCII, so copying them character by character into the wide string
            // keeps their values.
            out.push_back(env.qNewName(prefix + String(digits.begin(), digits.end())));
        }
        return out;
    });
}

} // namespace qz::Data::Functor::Invariant::Zyntax::Internal
