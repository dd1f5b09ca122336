// Substitution without capture, free variables, well-scoped ordering, quantification and
// unification.
#include "Data/Set.hpp"
#include "Language/Lomen/Zyntax/Datatype/Internal.hpp"

#include <algorithm>
#include <unordered_map>

namespace qz::Language::Lomen::Zyntax::Datatype {

using namespace detail;
namespace DS = qz::Data::Set;
using TyVarBndr_::tvKind;
using TyVarBndr_::tvName;

namespace detail {

// Keeps the order of x and appends what is new in the order of y. That order matters later:
// scopedSort leaves names in it wherever kinds do not force a change, so it shows in the binders
// of quantified types.
void unionInto(std::vector<Name>& x, const std::vector<Name>& y) {
    for (const Name& n : y)
        if (std::find(x.begin(), x.end(), n) == x.end()) x.push_back(n);
}

namespace {

void addName(std::vector<Name>& acc, const Name& n) {
    if (std::find(acc.begin(), acc.end(), n) == acc.end()) acc.push_back(n);
}
// Erases one occurrence, which is enough because the lists passed here are built by addName and
// unionInto and hold no duplicates.
void removeNames(std::vector<Name>& xs, const Name& n) {
    auto it = std::find(xs.begin(), xs.end(), n);
    if (it != xs.end()) xs.erase(it);
}

void freeInto(const Type& t, std::vector<Name>& acc);

// K ∪ (C ∪ B) without the binders' names, merged into acc.
template <class Flag>
void forallInto(const std::vector<TyVarBndr<Flag>>& bs, const Cxt* cx, const Type& body, std::vector<Name>& acc) {
    // The binders' names are removed from a separate list, as removing them from acc would also
    // drop names that are free outside the forall. For a applied to forall a. a b, acc holds a,
    // local goes from a, b to b, and the result is a, b.
    std::vector<Name> local;
    for (const auto& b : bs) freeInto(tvKind(b), local);
    if (cx)
        for (const Type& p : *cx) freeInto(p, local);
    freeInto(body, local);
    for (const auto& b : bs) removeNames(local, tvName(b));
    unionInto(acc, local);
}

// Lists names in order of first occurrence, from left to right: T b a b gives b, a. Constructors
// and the operators of infix nodes add nothing, because only VarT counts as a variable.
void freeInto(const Type& t, std::vector<Name>& acc) {
    deep([&] {
        std::visit(
            [&](const auto& n) {
                using N = std::decay_t<decltype(n)>;
                if constexpr (std::is_same_v<N, VarT>) addName(acc, n.name);
                else if constexpr (std::is_same_v<N, AppT>) {
                    freeInto(n.fun, acc);
                    freeInto(n.arg, acc);
                } else if constexpr (std::is_same_v<N, AppKindT> || std::is_same_v<N, SigT>) {
                    freeInto(n.type, acc);
                    freeInto(n.kind, acc);
                } else if constexpr (std::is_same_v<N, InfixT> || std::is_same_v<N, UInfixT> || std::is_same_v<N, PromotedInfixT> ||
                                     std::is_same_v<N, PromotedUInfixT>) {
                    freeInto(n.left, acc);
                    freeInto(n.right, acc);
                } else if constexpr (std::is_same_v<N, ParensT> || std::is_same_v<N, ImplicitParamT>) freeInto(n.type, acc);
                else if constexpr (std::is_same_v<N, ForallT>) forallInto(n.binders, &n.context, n.body, acc);
                else if constexpr (std::is_same_v<N, ForallVisT>) forallInto(n.binders, nullptr, n.body, acc);
            },
            t.node().v);
    });
}

// The names that a binder could capture when the replacements in c are placed beneath it.
DS::Set<Name> rangeVariables(const Subst& c) {
    std::vector<Name> r;
    for (const auto& e : c) freeInto(e.second, r);
    return DS::fromList(std::move(r));
}

// The free variables of every forall the substitution walks, computed when a binder first has
// to be renamed and then kept, so that renaming at each of many nested foralls walks the type
// once rather than once per forall. A forall's set is built from its own layer and the sets
// of the foralls directly inside it.
class ForallFreeSets {
public:
    // The names free in the forall t, as a set.
    const DS::Set<Name>& of(const Type& t) {
        // Looks the forall up by the address of its node, so two equal foralls in separate nodes
        // have separate entries.
        if (auto it = memo_.find(&t.node()); it != memo_.end()) return it->second;
        std::vector<Name> acc;
        const auto without = [&](const auto& bs) {
            std::vector<Name> bound;
            for (const auto& b : bs) bound.push_back(tvName(b));
            const DS::Set<Name> boundSet = DS::fromList(std::move(bound));
            // Removes every occurrence, as collect may have added the same name several times.
            std::erase_if(acc, [&](const Name& x) { return DS::member(x, boundSet); });
            return DS::fromList(std::move(acc));
        };
        // Finished before anything is stored under t, because the walk can reach inner foralls and
        // add their sets to memo_ on the way.
        DS::Set<Name> set = deep([&] {
            if (const auto* f = as<ForallT>(t)) {
                for (const auto& b : f->binders) collect(tvKind(b), acc);
                for (const Type& p : f->context) collect(p, acc);
                collect(f->body, acc);
                return without(f->binders);
            }
            // Throws for any other node, so of may only be called with a ForallT or a ForallVisT.
            const auto& v = std::get<ForallVisT>(t.node().v);
            for (const auto& b : v.binders) collect(tvKind(b), acc);
            collect(v.body, acc);
            return without(v.binders);
        });
        // The reference stays valid while later calls add entries, since an unordered_map does not
        // move its elements when it grows.
        return memo_.emplace(&t.node(), std::move(set)).first->second;
    }

private:
    // The free names of t into acc, duplicates allowed; a forall through its kept set.
    void collect(const Type& t, std::vector<Name>& acc) {
        deep([&] {
            std::visit(
                [&](const auto& n) {
                    using N = std::decay_t<decltype(n)>;
                    if constexpr (std::is_same_v<N, VarT>) acc.push_back(n.name);
                    else if constexpr (std::is_same_v<N, AppT>) {
                        collect(n.fun, acc);
                        collect(n.arg, acc);
                    } else if constexpr (std::is_same_v<N, AppKindT> || std::is_same_v<N, SigT>) {
                        collect(n.type, acc);
                        collect(n.kind, acc);
                    } else if constexpr (std::is_same_v<N, InfixT> || std::is_same_v<N, UInfixT> || std::is_same_v<N, PromotedInfixT> ||
                                         std::is_same_v<N, PromotedUInfixT>) {
                        collect(n.left, acc);
                        collect(n.right, acc);
                    } else if constexpr (std::is_same_v<N, ParensT> || std::is_same_v<N, ImplicitParamT>) collect(n.type, acc);
                    else if constexpr (std::is_same_v<N, ForallT> || std::is_same_v<N, ForallVisT>) {
                        // The inner set already lacks the inner binders, so it can be added as it
                        // is, without walking that forall again.
                        const DS::Set<Name>& inner = of(t);
                        acc.insert(acc.end(), inner.begin(), inner.end());
                    }
                },
                t.node().v);
        });
    }

    // Keyed by node: the walked type outlives the substitution, and shared subtrees share a set.
    std::unordered_map<const Orvik::Internal::Zyntax::Syntax::TypeNode*, DS::Set<Name>> memo_;
};

// Carries out one substitution and keeps the free sets of the foralls met on the way. The
// recursion goes down the input tree and not into the replacements, so the node addresses kept in
// free_ belong to types the caller holds.
class Substituter {
public:
    Type substitute(const Subst& s, const Type& t);

private:
    std::vector<Type> substituteAll(const Subst& s, const std::vector<Type>& ts) {
        std::vector<Type> out;
        out.reserve(ts.size());
        for (const Type& t : ts) out.push_back(substitute(s, t));
        return out;
    }

    // The binders of the forall t, left to right, with the substitution carried past each. A
    // binder keeps its name unless a replacement still to be made mentions it; then it takes
    // the first of f<name>, ff<name>, ... that is neither in those replacements nor a name of
    // the forall itself (one of its binders, or free in it), so that it captures nothing.
    template <class Flag>
    std::pair<std::vector<TyVarBndr<Flag>>, Subst> substituteBinders(Subst c, const std::vector<TyVarBndr<Flag>>& bs, const Type& t) {
        // Tests the binders first, so the free set of the forall is computed only for a candidate
        // that is not one of them.
        const auto inScope = [&](const Name& x) {
            for (const auto& b : bs)
                if (tvName(b) == x) return true;
            return DS::member(x, free_.of(t));
        };
        std::vector<TyVarBndr<Flag>> out;
        out.reserve(bs.size());
        for (const auto& b : bs) {
            const Name& n = tvName(b);
            const Subst outer = c; // the binder's own kind sees the outer meaning of n
            // The binder hides n from here on, so an entry for n must not reach the later binders
            // or the body.
            if (DM::member(n, c)) c = DM::delete_(n, c);
            const auto kindOf = [&](const Kind& k) { return substitute(outer, k); };
            // With nothing left to replace no capture is possible, but the binder's kind still has
            // to go through the outer substitution.
            if (c.null()) {
                out.push_back(TyVarBndr_::mapTVKind(kindOf, b));
                continue;
            }
            // Computed after n has been deleted, so a replacement that was meant for n itself does
            // not force a renaming.
            DS::Set<Name> range = rangeVariables(c);
            if (!DS::member(n, range)) {
                out.push_back(TyVarBndr_::mapTVKind(kindOf, b));
                continue;
            }
            Name candidate = n;
            // With x replaced by b in forall b. x b, the range is b and the binder clashes. The
            // first candidate is fb, giving forall fb. b fb; if fb were free in the forall as
            // well, the next round would try ffb.
            do {
                candidate = mkName(U"f" + nameBase(candidate));
            } while (DS::member(candidate, range) || inScope(candidate));
            out.push_back(TyVarBndr_::mapTV([&](const Name&) { return candidate; }, [](const Flag& f) { return f; }, kindOf, b));
            // Carries the new name into the kinds of later binders and into the body. It also puts
            // the candidate into the range computed for the next binder, so two binders cannot end
            // up with the same new name.
            c = DM::insert(n, Type(VarT{candidate}), c);
        }
        return {std::move(out), std::move(c)};
    }

    ForallFreeSets free_;
};

// Compares node identity, not structure, which makes it a constant-time test for whether a
// recursive call handed its input back.
bool same(const Type& a, const Type& b) noexcept { return &a.node() == &b.node(); }

// Subtrees the substitution leaves unchanged are shared, not rebuilt.
Type Substituter::substitute(const Subst& s, const Type& t) {
    if (s.null()) return t;
    return deep([&]() -> Type {
        return std::visit(
            [&](const auto& n) -> Type {
                using N = std::decay_t<decltype(n)>;
                if constexpr (std::is_same_v<N, VarT>) {
                    // The replacement is not walked again, so the entries act at the same time:
                    // with a mapped to b and b mapped to a, the two names are swapped and the walk
                    // still ends.
                    if (const auto* e = s.find(n.name)) return e->second;
                    return t;
                } else if constexpr (std::is_same_v<N, AppT>) {
                    Type f = substitute(s, n.fun), x = substitute(s, n.arg);
                    if (same(f, n.fun) && same(x, n.arg)) return t;
                    return AppT{std::move(f), std::move(x)};
                } else if constexpr (std::is_same_v<N, AppKindT> || std::is_same_v<N, SigT>) {
                    Type x = substitute(s, n.type), k = substitute(s, n.kind);
                    if (same(x, n.type) && same(k, n.kind)) return t;
                    // Building an N keeps the kind of node, so a signature stays a signature and a
                    // kind application stays one.
                    return N{std::move(x), std::move(k)};
                } else if constexpr (std::is_same_v<N, InfixT> || std::is_same_v<N, UInfixT> || std::is_same_v<N, PromotedInfixT> ||
                                     std::is_same_v<N, PromotedUInfixT>) {
                    Type l = substitute(s, n.left), r = substitute(s, n.right);
                    if (same(l, n.left) && same(r, n.right)) return t;
                    return N{std::move(l), n.op, std::move(r)};
                } else if constexpr (std::is_same_v<N, ParensT>) {
                    Type x = substitute(s, n.type);
                    return same(x, n.type) ? t : Type(ParensT{std::move(x)});
                } else if constexpr (std::is_same_v<N, ImplicitParamT>) {
                    Type x = substitute(s, n.type);
                    return same(x, n.type) ? t : Type(ImplicitParamT{n.param, std::move(x)});
                } else if constexpr (std::is_same_v<N, ForallT>) {
                    // The original t is passed along because its node is the key for the free set.
                    // The context and the body use inner, the substitution as it stands after the
                    // last binder.
                    auto [bs, inner] = substituteBinders(s, n.binders, t);
                    return ForallT{std::move(bs), substituteAll(inner, n.context), substitute(inner, n.body)};
                } else if constexpr (std::is_same_v<N, ForallVisT>) {
                    auto [bs, inner] = substituteBinders(s, n.binders, t);
                    return ForallVisT{std::move(bs), substitute(inner, n.body)};
                } else
                    return t;
            },
            t.node().v);
    });
}

Type substitute(const Subst& s, const Type& t) {
    if (s.null()) return t;
    // A new object for each call, so node addresses remembered in one substitution are never
    // looked up in another.
    Substituter run;
    return run.substitute(s, t);
}

std::vector<Type> substituteAll(const Subst& s, const std::vector<Type>& ts) {
    // One object serves the whole list, so a forall node shared by several types has its free set
    // computed once.
    Substituter run;
    std::vector<Type> out;
    out.reserve(ts.size());
    for (const Type& t : ts) out.push_back(run.substitute(s, t));
    return out;
}

} // namespace

Subst renamingToSubst(const Renaming& m) {
    return DM::map([](const Name& n) { return Type(VarT{n}); }, m);
}

} // namespace detail

Type TypeSubstitutionInstance<Type>::applySubstitution(const Subst& s, const Type& t) { return substitute(s, t); }
std::vector<Name> TypeSubstitutionInstance<Type>::freeVariables(const Type& t) {
    std::vector<Name> out;
    freeInto(t, out);
    return out;
}

// Starts from a copy, so the name, strictness and variant carry over unchanged. The constructor's
// own variables are removed from the substitution before their kinds, the context and the fields
// are treated. They keep their names here, unlike the binders of a forall, so the replacements
// must not mention them.
ConstructorInfo TypeSubstitutionInstance<ConstructorInfo>::applySubstitution(const Subst& s, const ConstructorInfo& c) {
    Subst inner = s;
    for (const auto& b : c.constructorVars) inner = DM::delete_(tvName(b), inner);
    ConstructorInfo out = c;
    for (auto& b : out.constructorVars) b = TyVarBndr_::mapTVKind([&](const Kind& k) { return substitute(inner, k); }, b);
    out.constructorContext = substituteAll(inner, c.constructorContext);
    out.constructorFields = substituteAll(inner, c.constructorFields);
    return out;
}
// Treats constructorVars as binders over the context and the fields, and walks their kinds first,
// which puts variables from kinds ahead of those from fields.
std::vector<Name> TypeSubstitutionInstance<ConstructorInfo>::freeVariables(const ConstructorInfo& c) {
    std::vector<Name> local;
    for (const auto& b : c.constructorVars) freeInto(tvKind(b), local);
    for (const Type& p : c.constructorContext) freeInto(p, local);
    for (const Type& f : c.constructorFields) freeInto(f, local);
    for (const auto& b : c.constructorVars) removeNames(local, tvName(b));
    return local;
}

// The result acts like x followed by y, which is why y is also applied to the replacements of x.
// With x mapping a to T b and y mapping b to c, it maps a to T c and b to c. The arguments are not
// interchangeable.
Subst combineSubstitutions(const Subst& x, const Subst& y) {
    return DM::union_(DM::map([&](const Type& t) { return substitute(y, t); }, x), y);
}

Q<Type> freshenFreeVariables(Type t) {
    std::vector<Name> fvs = Datatype::freeVariables(t);
    // A closed type is returned at once, without an action and without asking the environment for
    // names.
    if (fvs.empty()) return t;
    return Q<Type>::action([t = std::move(t), fvs = std::move(fvs)](Quasi& env) {
        std::vector<std::pair<Name, Name>> pairs;
        // Pairs each name with itself, so that the mapping function below, which sees only values,
        // still knows the name it has to replace. Occurrences of one variable share one entry and
        // so receive the same fresh name.
        for (const Name& n : fvs) pairs.emplace_back(n, n);
        Subst fresh = DM::map([&](const Name& n) { return Type(VarT{env.qNewName(nameBase(n))}); }, DM::fromList(std::move(pairs)));
        return substitute(fresh, t);
    });
}

namespace {
using Kinds = DM::Map<Name, Kind>;

// Entries for bound names are dropped because outside the forall the same name stands for another
// variable.
template <class Flag>
Kinds withoutBinders(Kinds m, const std::vector<TyVarBndr<Flag>>& bs) {
    for (const auto& b : bs) m = DM::delete_(tvName(b), m);
    return m;
}
} // namespace

// Records the kind written on a variable: Proxy (a :: k) gives a mapped to k. Signatures on other
// types add no entry of their own, but their parts are searched.
Kinds collectKindSignatures(const Type& t) {
    return deep([&]() -> Kinds {
        return std::visit(
            [&](const auto& n) -> Kinds {
                using N = std::decay_t<decltype(n)>;
                if constexpr (std::is_same_v<N, ForallT>) {
                    Kinds m;
                    for (const Type& p : n.context) m = DM::union_(m, collectKindSignatures(p));
                    return withoutBinders(DM::union_(m, collectKindSignatures(n.body)), n.binders);
                } else if constexpr (std::is_same_v<N, ForallVisT>) return withoutBinders(collectKindSignatures(n.body), n.binders);
                else if constexpr (std::is_same_v<N, AppT>) return DM::union_(collectKindSignatures(n.fun), collectKindSignatures(n.arg));
                else if constexpr (std::is_same_v<N, AppKindT>) return DM::union_(collectKindSignatures(n.type), collectKindSignatures(n.kind));
                else if constexpr (std::is_same_v<N, SigT>) {
                    // Inserted last, so this signature takes precedence over one for the same name
                    // found inside its own kind.
                    if (const auto* v = as<VarT>(n.type)) return DM::insert(v->name, n.kind, collectKindSignatures(n.kind));
                    return DM::union_(collectKindSignatures(n.type), collectKindSignatures(n.kind));
                } else if constexpr (std::is_same_v<N, ImplicitParamT>) return collectKindSignatures(n.type);
                else
                    return Kinds{};
            },
            t.node().v);
    });
}

// Orders names so that a variable comes after the variables its kind mentions, and otherwise keeps
// the given order. For a, k with a of kind k: a is placed with the set {k}; then k is found in
// that set, moves left past a, and the result is k, a.
std::vector<Name> scopedSort(const std::vector<Name>& names, const Kinds& kinds) {
    const auto kindVariablesOf = [&](const Name& n) {
        if (const auto* e = kinds.find(n)) return DS::fromList(Datatype::freeVariables(e->second));
        return DS::Set<Name>{};
    };
    // placed[i] with before[i]: the last element is the most recently placed (the front).
    std::vector<Name> placed;
    // before[i] holds the kind variables of placed[0] to placed[i] together. If v is missing from
    // before[i - 1], nothing further left needs it either, so the search can stop there.
    std::vector<DS::Set<Name>> before;
    for (const Name& v : names) {
        DS::Set<Name> kv = kindVariablesOf(v);
        std::size_t i = placed.size();
        while (i > 0 && DS::member(v, before[i - 1])) {
            // v will stand to the left of this element, so its kind variables now belong in this
            // set too; otherwise a later name needed by v would stop too far right.
            before[i - 1] = DS::union_(before[i - 1], kv);
            --i;
        }
        // Extends the set of the left neighbour, which keeps the sets cumulative.
        DS::Set<Name> set = i > 0 ? DS::union_(before[i - 1], kv) : kv;
        placed.insert(placed.begin() + static_cast<std::ptrdiff_t>(i), v);
        // Must use the same index as the insertion into placed, as the two lists are read in
        // parallel.
        before.insert(before.begin() + static_cast<std::ptrdiff_t>(i), std::move(set));
    }
    return placed;
}

// The free variables as binders, with a kind where the types state one. For Proxy (a :: k) the
// free names are a, k; scopedSort turns them round, giving a plain k and then a with kind k.
std::vector<TyVarBndrUnit> freeVariablesWellScoped(const std::vector<Type>& tys) {
    std::vector<Name> fvs = Datatype::freeVariables(tys);
    Kinds kinds;
    for (const Type& t : tys) kinds = DM::union_(kinds, collectKindSignatures(t));
    std::vector<TyVarBndrUnit> out;
    for (const Name& n : scopedSort(fvs, kinds)) {
        if (const auto* e = kinds.find(n)) out.push_back(KindedTV<Unit>{n, Unit{}, e->second});
        else out.push_back(PlainTV<Unit>{n, Unit{}});
    }
    return out;
}

// A closed type comes back unchanged. If t is already a forall, the new binders are merged into it
// instead of wrapped around it: forall b. a b becomes forall a b. a b.
Type quantifyType(const Type& t) {
    std::vector<TyVarBndr<Specificity>> bs = TyVarBndr_::changeTVFlags(Specificity::SpecifiedSpec, freeVariablesWellScoped({t}));
    if (bs.empty()) return t;
    if (const auto* f = as<ForallT>(t)) {
        // The old binders go last, because their kinds may mention the variables that are being
        // bound now.
        bs.insert(bs.end(), f->binders.begin(), f->binders.end());
        return ForallT{std::move(bs), f->context, f->body};
    }
    return ForallT{std::move(bs), {}, t};
}

// ---- unification ----

Either<std::pair<Type, Type>, Subst> unify_(const Type& t, const Type& u) {
    using R = Either<std::pair<Type, Type>, Subst>;
    // Guards against infinite types: a and T a have no solution, as replacing a would bring a back
    // each time.
    const auto occurs = [](const Name& n, const Type& in) {
        std::vector<Name> fv = Datatype::freeVariables(in);
        return std::find(fv.begin(), fv.end(), n) != fv.end();
    };
    return deep([&]() -> R {
        const auto* tv = as<VarT>(t);
        const auto* uv = as<VarT>(u);
        // Has to come before the occurs check, which would reject a variable paired with itself.
        if (tv && uv && tv->name == uv->name) return Right<Subst>{Subst{}};
        // With variables on both sides the left one is replaced, so a and b give a mapped to b.
        if (tv) {
            if (occurs(tv->name, u)) return Left<std::pair<Type, Type>>{{t, u}};
            return Right<Subst>{DM::singleton(tv->name, u)};
        }
        if (uv) {
            // Reports the variable first, so the pair is in the opposite order to the arguments.
            if (occurs(uv->name, t)) return Left<std::pair<Type, Type>>{{u, t}};
            return Right<Subst>{DM::singleton(uv->name, t)};
        }
        const auto* ta = as<AppT>(t);
        const auto* ua = as<AppT>(u);
        if (ta && ua) {
            R r1 = unify_(ta->fun, ua->fun);
            if (r1.isLeft()) return r1;
            const Subst& s1 = r1.right();
            // What the functions have fixed must be applied to the arguments first. For T a a and
            // T Int b, the first step maps a to Int; the arguments are then Int and b, which maps
            // b to Int, and the combination holds both.
            R r2 = unify_(substitute(s1, ta->arg), substitute(s1, ua->arg));
            if (r2.isLeft()) return r2;
            return Right<Subst>{combineSubstitutions(s1, r2.right())};
        }
        // Signatures are looked through and their kinds are not unified. The variable cases come
        // earlier, so a variable paired with a signature is bound to the type with its signature
        // intact.
        if (const auto* ts = as<SigT>(t)) return unify_(ts->type, u);
        if (const auto* us = as<SigT>(u)) return unify_(t, us->type);
        // The remaining nodes, foralls among them, must be equal as a whole; variables inside them
        // are not solved for.
        if (t == u) return Right<Subst>{Subst{}};
        return Left<std::pair<Type, Type>>{{t, u}};
    });
}

// An empty list yields the empty substitution without touching the environment. Otherwise the
// result makes the listed types agree, or the action fails with a message naming the two parts
// that clashed.
Q<Subst> unifyTypes(std::vector<Type> ts) {
    if (ts.empty()) return Subst{};
    return Q<Subst>::action([ts = std::move(ts)](Quasi& env) {
        std::vector<Type> rs = resolveAll(env, ts);
        Subst s;
        // Each type is compared with the first one under what is known so far. For a, b, Int: the
        // first round maps a to b, the second compares b with Int, and the combination maps both a
        // and b to Int.
        for (std::size_t i = 1; i < rs.size(); ++i) {
            auto r = unify_(substitute(s, rs[0]), substitute(s, rs[i]));
            if (r.isLeft()) {
                String msg = U"Unable to unify types ";
                // Precedence 11 puts compound types in parentheses, so the two types stay distinct
                // within the sentence.
                qz::showsPrec(11, r.left().first, msg);
                msg += U" and ";
                qz::showsPrec(11, r.left().second, msg);
                throwQuoteFailure(toUtf8(msg));
            }
            // The earlier substitution goes first, so that the new bindings are also applied to
            // its replacements.
            s = combineSubstitutions(s, r.right());
        }
        return s;
    });
}

} // namespace qz::Language::Lomen::Zyntax::Datatype
