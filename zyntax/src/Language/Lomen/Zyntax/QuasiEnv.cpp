/*
 * Answers reification requests from tables built out of declarations. addDec sorts a declaration
 * into separate tables for types, values, fixities, roles and kinds, deriving constructor, field
 * and method types on the way, and the qReify methods then only read those tables. Types and
 * values are kept apart because one spelling may name both, as in data T = T. A family or class
 * has to be added before its instances. Bad declarations throw userError, while unanswerable
 * requests raise QuoteFailure, which qRecover can catch.
 */
#include "Language/Lomen/Zyntax/QuasiEnv.hpp"

#include "Data/Char.hpp"
#include "qz/Utf8.hpp"

#include <set>
#include <utility>

namespace qz::Language::Lomen::Zyntax::Syntax {

namespace {

std::string shownName(const Name& n) { return toUtf8(showName(n)); }

// The arrow is itself a constructor applied twice, so a -> b is AppT(AppT(ArrowT, a), b). Chains
// must be built from the right to nest as a -> (b -> c).
Type arrow(Type a, Type b) { return AppT{AppT{ArrowT{}, std::move(a)}, std::move(b)}; }

template <class Flag>
const Name& binderName(const TyVarBndr<Flag>& b) {
    // The reference points into b, so it is valid only as long as the binder is.
    return std::visit([](const auto& v) -> const Name& { return v.name; }, b);
}
template <class Flag>
Type binderKind(const TyVarBndr<Flag>& b) {
    if (const auto* k = std::get_if<KindedTV<Flag>>(&b)) return k->kind;
    // An unannotated binder counts as having kind star; no kind is inferred from how the variable
    // is used.
    return StarT{};
}
// Swaps the visibility flag of a declaration's binder for the specificity flag that a ForallT
// needs, keeping the name and any kind annotation.
TyVarBndr<Specificity> specified(const TyVarBndr<BndrVis>& b) {
    if (const auto* k = std::get_if<KindedTV<BndrVis>>(&b)) return KindedTV<Specificity>{k->name, Specificity::SpecifiedSpec, k->kind};
    return PlainTV<Specificity>{binderName(b), Specificity::SpecifiedSpec};
}

// The type constructor applied to its binders' variables.
Type appliedHead(const Name& name, const std::vector<TyVarBndr<BndrVis>>& binders) {
    Type t = ConT{name};
    // Applies from the left: T with binders a and b becomes AppT(AppT(T, a), b), the nesting that
    // headName later walks back down.
    for (const auto& b : binders) t = AppT{std::move(t), VarT{binderName(b)}};
    return t;
}

// The type of a constructor as declared: its fields, then the result, under the declaration's
// binders and the constructor's own quantifier.
Type conType(const Con& c, const Type& result, const std::vector<TyVarBndr<Specificity>>& outer) {
    // Starts from the result and wraps the fields around it. For data T a = MkT Int a, the result
    // T a becomes a -> T a, then Int -> a -> T a, and last forall a. Int -> a -> T a.
    Type t = result;
    std::vector<TyVarBndr<Specificity>> binders = outer;
    const auto fields = [&](const auto& fs, auto typeOf) {
        // Goes through the fields in reverse because each arrow goes outside what is already
        // built; forward order would swap the arguments.
        for (auto it = fs.rbegin(); it != fs.rend(); ++it) t = arrow(typeOf(*it), std::move(t));
    };
    const auto bangType = [](const BangType& bt) { return bt.second; };
    const auto varBangType = [](const VarBangType& vbt) { return std::get<2>(vbt); };
    std::visit(
        [&](const auto& n) {
            using N = std::decay_t<decltype(n)>;
            if constexpr (std::is_same_v<N, NormalC>) fields(n.fields, bangType);
            else if constexpr (std::is_same_v<N, RecC>) fields(n.fields, varBangType);
            else if constexpr (std::is_same_v<N, InfixC>) t = arrow(n.left.second, arrow(n.right.second, std::move(t)));
            else if constexpr (std::is_same_v<N, ForallC>) {
                // The inner call gets no outer binders, since they are merged in once at the end;
                // passing them here would quantify them twice.
                t = ForallT{n.binders, n.context, conType(n.con, result, {})};
            } else if constexpr (std::is_same_v<N, GadtC>) {
                // A GADT constructor states its own result type, which replaces the declaration's
                // head. The declaration's variables do not scope over it, so its binders are
                // dropped as well.
                t = n.result;
                fields(n.fields, bangType);
                binders.clear();
            } else {
                t = n.result;
                fields(n.fields, varBangType);
                binders.clear();
            }
        },
        c.node().v);
    // With nothing to quantify the type stays bare instead of gaining an empty ForallT.
    if (binders.empty()) return t;
    // The constructor's own quantifier joins the declaration's.
    if (const auto* f = std::get_if<ForallT>(&t.node().v)) {
        // Declaration variables come first, giving one flat quantifier: data T a = forall b. Show
        // b => MkT b yields forall a b. Show b => b -> T a.
        binders.insert(binders.end(), f->binders.begin(), f->binders.end());
        return ForallT{std::move(binders), f->context, f->body};
    }
    return ForallT{std::move(binders), {}, std::move(t)};
}

// A GADT declaration can introduce several constructors with one signature, hence a list; the
// other forms yield exactly one name, found beneath a ForallC if there is one.
std::vector<Name> conNames(const Con& c) {
    return std::visit(
        [](const auto& n) -> std::vector<Name> {
            using N = std::decay_t<decltype(n)>;
            if constexpr (std::is_same_v<N, ForallC>) return conNames(n.con);
            else if constexpr (std::is_same_v<N, GadtC> || std::is_same_v<N, RecGadtC>) return n.names;
            else return {n.name};
        },
        c.node().v);
}
// The record fields of a constructor with their types.
std::vector<std::pair<Name, Type>> conFields(const Con& c) {
    return std::visit(
        [](const auto& n) -> std::vector<std::pair<Name, Type>> {
            using N = std::decay_t<decltype(n)>;
            std::vector<std::pair<Name, Type>> out;
            // The quantifier is looked through, as in conNames. Constructors without named fields
            // fall past both branches and give an empty list.
            if constexpr (std::is_same_v<N, ForallC>) return conFields(n.con);
            else if constexpr (std::is_same_v<N, RecC> || std::is_same_v<N, RecGadtC>) {
                for (const auto& f : n.fields) out.emplace_back(std::get<0>(f), std::get<2>(f));
            }
            return out;
        },
        c.node().v);
}

// The head constructor of an applied type (the family of an instance, the class of a head).
std::optional<Name> headName(const Type& t) {
    // Follows the function side of each application without copying: F Int Bool is AppT(AppT(F,
    // Int), Bool) and yields F. A variable, a forall or an infix form at the head yields nothing,
    // and callers must handle that.
    const Type* cur = &t;
    for (;;) {
        const auto& v = cur->node().v;
        if (const auto* a = std::get_if<AppT>(&v)) cur = &a->fun;
        else if (const auto* k = std::get_if<AppKindT>(&v)) cur = &k->type;
        else if (const auto* p = std::get_if<ParensT>(&v)) cur = &p->type;
        else if (const auto* c = std::get_if<ConT>(&v)) return c->name;
        else return std::nullopt;
    }
}

// Appends to out in the order met and keeps duplicates; the synonym check in addDec filters them
// with its own set. Type variables and other leaves add nothing.
void typeConNames(const Type& t, std::vector<Name>& out) {
    std::visit(
        [&](const auto& n) {
            using N = std::decay_t<decltype(n)>;
            if constexpr (std::is_same_v<N, ConT>) out.push_back(n.name);
            else if constexpr (std::is_same_v<N, AppT>) {
                typeConNames(n.fun, out);
                typeConNames(n.arg, out);
            } else if constexpr (std::is_same_v<N, AppKindT> || std::is_same_v<N, SigT>) typeConNames(n.type, out);
            else if constexpr (std::is_same_v<N, ParensT>) typeConNames(n.type, out);
            else if constexpr (std::is_same_v<N, ForallT>) {
                for (const Type& c : n.context) typeConNames(c, out);
                typeConNames(n.body, out);
            } else if constexpr (std::is_same_v<N, ForallVisT>) typeConNames(n.body, out);
            else if constexpr (std::is_same_v<N, InfixT> || std::is_same_v<N, UInfixT>) {
                out.push_back(n.op);
                typeConNames(n.left, out);
                typeConNames(n.right, out);
            }
        },
        t.node().v);
}

} // namespace

// Order matters: instances need their family or class already entered. If a declaration throws,
// the ones before it stay registered.
void QuasiEnv::addDecs(const std::vector<Dec>& ds) {
    for (const Dec& d : ds) addDec(d);
}

std::map<Name, Info>& QuasiEnv::namespaceOf(const Info& info) {
    // Everything not listed here goes with the types, type variables included. The choice has to
    // agree with qLookupInfo, which searches these same two tables.
    const bool value = std::holds_alternative<DataConI>(info) || std::holds_alternative<VarI>(info) ||
                       std::holds_alternative<ClassOpI>(info) || std::holds_alternative<PatSynI>(info);
    return value ? values_ : types_;
}

// A later entry for the same name in the same namespace replaces the earlier one.
void QuasiEnv::addInfo(const Name& n, Info info) { namespaceOf(info).insert_or_assign(n, std::move(info)); }

void QuasiEnv::addTyCon(const Name& name, const Dec& d, size_t arity) {
    types_.insert_or_assign(name, TyConI{d});
    // Roles default to nominal, one per parameter, but only when none are recorded, so a role
    // annotation added before the declaration survives. One added afterwards overwrites the
    // default.
    if (!roles_.contains(name)) roles_[name] = std::vector<Role>(arity, Role::NominalR);
}

// Appends to the entry in place, so reifying the parent afterwards shows the instance too. A
// parent that is unknown, or that is an ordinary type constructor, is refused.
void QuasiEnv::addInstance(const Name& parent, const Dec& d) {
    auto it = types_.find(parent);
    if (it != types_.end()) {
        if (auto* f = std::get_if<FamilyI>(&it->second)) {
            f->instances.push_back(d);
            return;
        }
        if (auto* c = std::get_if<ClassI>(&it->second)) {
            c->instances.push_back(d);
            return;
        }
    }
    throw userError("addDec: " + shownName(parent) + " is not a registered family or class");
}

void QuasiEnv::addDec(const Dec& d) {
    // Enters the constructors of one declaration along with their record fields. The parent is the
    // type's name, or the family's name for a data instance.
    const auto constructors = [&](const std::vector<Con>& cons, const Name& parent, const Type& result,
                                  const std::vector<TyVarBndr<Specificity>>& binders) {
        for (const Con& c : cons) {
            Type t = conType(c, result, binders);
            for (const Name& n : conNames(c)) values_.insert_or_assign(n, DataConI{n, t, parent});
            // A field is entered as a selector function: data P = MkP { x :: Int } gives x the
            // type P -> Int. A field shared by several constructors is written once for each, and
            // the last one stands.
            for (const auto& [field, type] : conFields(c)) values_.insert_or_assign(field, VarI{field, arrow(result, type), std::nullopt});
        }
    };
    const auto specifiedAll = [](const std::vector<TyVarBndr<BndrVis>>& bs) {
        std::vector<TyVarBndr<Specificity>> out;
        out.reserve(bs.size());
        for (const auto& b : bs) out.push_back(specified(b));
        return out;
    };
    std::visit(
        [&](const auto& n) {
            using N = std::decay_t<decltype(n)>;
            if constexpr (std::is_same_v<N, DataD> || std::is_same_v<N, TypeDataD>) {
                addTyCon(n.name, d, n.binders.size());
                constructors(n.cons, n.name, appliedHead(n.name, n.binders), specifiedAll(n.binders));
            } else if constexpr (std::is_same_v<N, NewtypeD>) {
                addTyCon(n.name, d, n.binders.size());
                constructors({n.con}, n.name, appliedHead(n.name, n.binders), specifiedAll(n.binders));
            } else if constexpr (std::is_same_v<N, TySynD>) {
                // Refuse a synonym that reaches itself: expanding it would never end.
                std::vector<Name> pending;
                typeConNames(n.type, pending);
                std::set<Name> seen;
                // Searches every synonym reachable from the right-hand side. With type A = B
                // already stored, adding type B = A takes A from the list, expands it to B and
                // refuses. The seen set keeps repeated names from being expanded again.
                while (!pending.empty()) {
                    Name h = std::move(pending.back());
                    pending.pop_back();
                    if (h == n.name) throw userError("addDec: the type synonym " + shownName(n.name) + " refers to itself");
                    if (!seen.insert(h).second) continue;
                    auto it = types_.find(h);
                    // A name not entered yet is skipped, so synonyms may be added in either order;
                    // a cycle is caught when its last member arrives.
                    if (it == types_.end()) continue;
                    if (const auto* tc = std::get_if<TyConI>(&it->second)) {
                        if (const auto* syn = std::get_if<TySynD>(&tc->dec.node().v)) typeConNames(syn->type, pending);
                    }
                }
                // Entered only after the check, so a refused synonym leaves the tables unchanged
                // and the stored synonyms stay free of cycles.
                addTyCon(n.name, d, n.binders.size());
            } else if constexpr (std::is_same_v<N, ClassD>) {
                types_.insert_or_assign(n.name, ClassI{d, {}});
                if (!roles_.contains(n.name)) roles_[n.name] = std::vector<Role>(n.binders.size(), Role::NominalR);
                for (const Dec& m : n.decs) {
                    // Signatures in the class body become methods. The type is stored as written,
                    // without the class constraint added.
                    if (const auto* sig = std::get_if<SigD>(&m.node().v)) values_.insert_or_assign(sig->name, ClassOpI{sig->name, sig->type, n.name});
                }
            } else if constexpr (std::is_same_v<N, DataFamilyD>) {
                types_.insert_or_assign(n.name, FamilyI{d, {}});
                if (!roles_.contains(n.name)) roles_[n.name] = std::vector<Role>(n.binders.size(), Role::NominalR);
            } else if constexpr (std::is_same_v<N, OpenTypeFamilyD> || std::is_same_v<N, ClosedTypeFamilyD>) {
                // A family starts with an empty instance list, which addInstance fills. Adding the
                // family again replaces the entry and drops the instances gathered so far.
                types_.insert_or_assign(n.head.name, FamilyI{d, {}});
                if (!roles_.contains(n.head.name)) roles_[n.head.name] = std::vector<Role>(n.head.binders.size(), Role::NominalR);
            } else if constexpr (std::is_same_v<N, DataInstD> || std::is_same_v<N, NewtypeInstD>) {
                std::optional<Name> family = headName(n.type);
                if (!family) throw userError("addDec: an instance without a family");
                // Comes before the constructors are entered, so an unknown family throws without
                // leaving constructors behind.
                addInstance(*family, d);
                std::vector<Con> cons;
                if constexpr (std::is_same_v<N, DataInstD>) cons = n.cons;
                else cons = {n.con};
                std::vector<TyVarBndr<Specificity>> binders;
                // Instance binders are optional and carry a Unit flag, so specified does not fit
                // them. When they are absent, the constructors get no added quantifier.
                if (n.binders) {
                    for (const auto& b : *n.binders) {
                        if (const auto* k = std::get_if<KindedTV<Unit>>(&b)) binders.push_back(KindedTV<Specificity>{k->name, Specificity::SpecifiedSpec, k->kind});
                        else binders.push_back(PlainTV<Specificity>{binderName(b), Specificity::SpecifiedSpec});
                    }
                }
                // The result is the instance head itself: data instance F Int = MkF Bool gives MkF
                // the type Bool -> F Int, with F as its parent.
                constructors(cons, *family, n.type, binders);
            } else if constexpr (std::is_same_v<N, TySynInstD>) {
                std::optional<Name> family = headName(n.equation.lhs);
                if (!family) throw userError("addDec: an instance without a family");
                addInstance(*family, d);
            } else if constexpr (std::is_same_v<N, InstanceD>) {
                // A class instance whose head has no constructor name is passed over, whereas a
                // family instance in the same position throws.
                if (std::optional<Name> cls = headName(n.type)) addInstance(*cls, d);
            } else if constexpr (std::is_same_v<N, InfixD>) {
                fixities_.insert_or_assign(n.name, n.fixity);
            } else if constexpr (std::is_same_v<N, RoleAnnotD>) {
                roles_.insert_or_assign(n.name, n.roles);
            } else if constexpr (std::is_same_v<N, KiSigD>) {
                kinds_.insert_or_assign(n.name, n.kind);
            }
        },
        d.node().v);
}

std::optional<Info> QuasiEnv::qLookupInfo(const Name& n) {
    // A global name says its namespace; a name as written is looked up where its spelling
    // points first: a capitalised or colon name is a type before a constructor, any other a
    // value before a type variable.
    const auto find = [&](const std::map<Name, Info>& m) -> std::optional<Info> {
        auto it = m.find(n);
        if (it == m.end()) return std::nullopt;
        return it->second;
    };
    // A global name is searched for only in its own namespace, with no fallback to the other
    // table.
    if (const auto* g = std::get_if<NameG>(&n.flavour)) return find(g->nameSpace == NameSpace::TcClsName ? types_ : values_);
    const String& base = nameBase(n);
    const bool typeFirst = !base.empty() && (base.front() == U':' || Data::Char::isUpper(base.front()));
    std::optional<Info> first = find(typeFirst ? types_ : values_);
    // For data T = T, a plain T therefore finds the type; the constructor is reached by a global
    // name in the value namespace.
    return first ? first : find(typeFirst ? values_ : types_);
}

Type QuasiEnv::qReifyType(const Name& n) {
    // A standalone kind signature takes precedence over the declaration, and answers even when the
    // declaration itself was never added.
    if (auto k = kinds_.find(n); k != kinds_.end()) return k->second;
    Info i = qReify(n);
    return std::visit(
        [&](const auto& v) -> Type {
            using N = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<N, DataConI> || std::is_same_v<N, VarI> || std::is_same_v<N, ClassOpI>) return v.type;
            else if constexpr (std::is_same_v<N, TyVarI>) return v.type;
            else if constexpr (std::is_same_v<N, TyConI> || std::is_same_v<N, ClassI> || std::is_same_v<N, FamilyI>) {
                // Without a signature: each binder's kind (star when unannotated) to the
                // declaration's result kind.
                Type result = std::is_same_v<N, ClassI> ? Type(ConstraintT{}) : Type(StarT{});
                std::vector<TyVarBndr<BndrVis>> binders;
                std::visit(
                    [&](const auto& dn) {
                        using D = std::decay_t<decltype(dn)>;
                        // Data and newtype instances are left out because their binders are
                        // optional quantified variables, not parameters of the type.
                        if constexpr (requires { dn.binders; } && !std::is_same_v<D, DataInstD> && !std::is_same_v<D, NewtypeInstD>) {
                            binders = dn.binders;
                            if constexpr (requires { dn.kind; }) {
                                if (dn.kind) result = *dn.kind;
                            }
                        } else if constexpr (std::is_same_v<D, OpenTypeFamilyD> || std::is_same_v<D, ClosedTypeFamilyD>) {
                            binders = dn.head.binders;
                            if (const auto* ks = std::get_if<KindSig>(&dn.head.result)) result = ks->kind;
                        }
                    },
                    v.dec.node().v);
                // Built from the last binder outwards: class C (f :: * -> *) gives (* -> *) ->
                // Constraint, and data T a b gives * -> * -> *.
                for (auto it = binders.rbegin(); it != binders.rend(); ++it) result = arrow(binderKind(*it), std::move(result));
                return result;
            } else {
                throwQuoteFailure("reifyType: " + shownName(n) + " has no kind to give");
            }
        },
        i);
}

std::optional<Fixity> QuasiEnv::qReifyFixity(const Name& n) {
    auto f = fixities_.find(n);
    if (f != fixities_.end()) return f->second;
    // Tells a known name without a declared fixity, which yields absent, from an unknown one,
    // which fails. It must follow the fixity lookup, since a fixity may be recorded for a name
    // found in neither table.
    if (!types_.contains(n) && !values_.contains(n)) throwQuoteFailure(shownName(n) + " is not in scope at a reifyFixity");
    return std::nullopt;
}

std::vector<Role> QuasiEnv::qReifyRoles(const Name& n) {
    auto r = roles_.find(n);
    if (r != roles_.end()) return r->second;
    throwQuoteFailure(shownName(n) + " is not a type constructor at a reifyRoles");
}

// Each call uses up a number, so two requests for the base x give names that differ in it.
Name QuasiEnv::qNewName(const String& base) { return mkNameU(base, Integer(counter_++)); }

void QuasiEnv::qAddDependentFile(const std::string& path) { dependentFiles_.push_back(path); }

std::string QuasiEnv::qGetPackageRoot() {
    // A QuoteFailure, so a metaprogram can supply a fallback through recover.
    if (!packageRoot_) throwQuoteFailure("getPackageRoot: no package root is set");
    return *packageRoot_;
}

} // namespace qz::Language::Lomen::Zyntax::Syntax
