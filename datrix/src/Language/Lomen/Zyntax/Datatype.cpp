// The information model's queries, constructor and declaration normalisation, and the
// reification entry points.
#include "Language/Lomen/Zyntax/Datatype.hpp"

#include "Language/Lomen/Zyntax/Datatype/Internal.hpp"

#include <algorithm>

namespace qz::Language::Lomen::Zyntax::Datatype {

using namespace detail;
using TyVarBndr_::changeTVFlags;
using TyVarBndr_::tvKind;
using TyVarBndr_::tvName;

bool operator==(const ConstructorVariant& a, const ConstructorVariant& b) {
    // The casts to the base variant choose the library's comparison. Comparing a and b directly
    // would pick this operator again and recurse without end.
    return static_cast<const ConstructorVariant::variant&>(a) == static_cast<const ConstructorVariant::variant&>(b);
}
std::strong_ordering operator<=>(const ConstructorVariant& a, const ConstructorVariant& b) {
    // Different alternatives are ordered by their position in the variant. Past this line both
    // sides hold the same one, which is what makes the std::get on b valid. Alternatives other
    // than records carry nothing that is compared, so they are equal.
    if (a.index() != b.index()) return a.index() <=> b.index();
    if (const auto* r = std::get_if<RecordConstructor>(&a)) return *r <=> std::get<RecordConstructor>(b);
    return std::strong_ordering::equal;
}

// ---- the model's queries ----

Type datatypeType(const DatatypeInfo& di) {
    // The application is built from the left: T with arguments a and b becomes (T a) b. With no
    // arguments the bare constructor is returned.
    Type t = ConT{di.datatypeName};
    for (const Type& x : di.datatypeInstTypes) {
        // One outer kind signature is dropped from each argument, so (a :: Type) contributes plain
        // a. Signatures nested deeper inside an argument are kept.
        const auto* s = as<SigT>(x);
        t = AppT{std::move(t), s ? s->type : x};
    }
    return t;
}

// The result refers into di, so di must outlive it. The first constructor with the name wins, and
// a miss ends in an error and not in a null value.
const ConstructorInfo& lookupByConstructorName(const Name& n, const DatatypeInfo& di) {
    for (const ConstructorInfo& c : di.datatypeCons)
        if (c.constructorName == n) return c;
    errorAt("Datatype " + baseOf(di.datatypeName) + " does not have a constructor named " + baseOf(n), 381, 21, 26);
}

const ConstructorInfo& lookupByRecordName(const Name& n, const DatatypeInfo& di) {
    // Constructors that are not records are skipped. When several constructors share a selector,
    // the first one in declaration order is returned, again as a reference into di.
    for (const ConstructorInfo& c : di.datatypeCons) {
        if (const auto* r = std::get_if<RecordConstructor>(&c.constructorVariant))
            if (std::find(r->fields.begin(), r->fields.end(), n) != r->fields.end()) return c;
    }
    errorAt("Datatype " + baseOf(di.datatypeName) + " does not have any constructors with a record selector named " + baseOf(n), 392, 21,
            26);
}

// ---- constructors ----

FieldStrictness fieldStrictnessOf(const Bang& b) {
    // Both halves start as unspecified and change just for an explicit annotation, so a field with
    // no annotation ends as unspecified in both.
    Unpackedness u = Unpackedness::UnspecifiedUnpackedness;
    if (b.unpackedness == SourceUnpackedness::SourceNoUnpack) u = Unpackedness::NoUnpack;
    else if (b.unpackedness == SourceUnpackedness::SourceUnpack) u = Unpackedness::Unpack;
    Strictness s = Strictness::UnspecifiedStrictness;
    if (b.strictness == SourceStrictness::SourceLazy) s = Strictness::Lazy;
    else if (b.strictness == SourceStrictness::SourceStrict) s = Strictness::Strict;
    return {u, s};
}

namespace detail {

ConstructorVariant gadtVariant(Quasi& env, const std::vector<Type>& fields, const Name& n) {
    // The fixity is asked for before the cheaper tests, so the environment sees this query for
    // each name passed in, even one that could not be infix.
    std::optional<Fixity> fixity = reifyFixityOrNothing(env, n);
    const String& base = nameBase(n);
    // A GADT constructor counts as infix when its name starts with a colon, it has exactly two
    // fields and a fixity was found. So :+ with two fields but no fixity is a normal constructor.
    // The empty test must precede front().
    if (!base.empty() && base.front() == U':' && fields.size() == 2 && fixity) return InfixConstructor{};
    return NormalConstructor{};
}

namespace {

// What walkCon has gathered from the foralls around a constructor. It starts empty, and each
// ForallC passes an extended copy inwards, so the caller's copy is unchanged.
struct Walk {
    std::vector<TyVarBndrUnit> binders;
    Cxt context;
    // Set once a forall has been entered. It makes a plain NormalC beneath it go through the GADT
    // rule for infix names.
    bool gadt = false;
};

// Separates each field into its type and its strictness. The two vectors keep the field order and
// the same length, so index i means the same field in both. The accessors let one loop serve
// fields with and without names.
template <class Fields, class TypeOf, class BangOf>
std::pair<std::vector<Type>, std::vector<FieldStrictness>> splitFields(const Fields& fs, TypeOf typeOf, BangOf bangOf) {
    std::pair<std::vector<Type>, std::vector<FieldStrictness>> out;
    for (const auto& f : fs) {
        out.first.push_back(typeOf(f));
        out.second.push_back(fieldStrictnessOf(bangOf(f)));
    }
    return out;
}
const auto bangTypeOf = [](const BangType& f) { return f.second; };
const auto bangOfBT = [](const BangType& f) { return f.first; };
// A named field is a tuple of name, bang and type, so the type is at index 2, where an unnamed
// field has it second in a pair.
const auto varBangTypeOf = [](const VarBangType& f) { return std::get<2>(f); };
const auto bangOfVBT = [](const VarBangType& f) { return std::get<1>(f); };

// Works from the last field backwards because arrows nest to the right: fields a, b with result r
// give a -> (b -> r). With no fields the result comes back alone.
Type foldArrows(const std::vector<Type>& fields, Type result) {
    for (auto it = fields.rbegin(); it != fields.rend(); ++it) result = arrowT(*it, std::move(result));
    return result;
}

// Restates a GADT constructor in terms of the datatype's own variables. An index that is just a
// variable is renamed to the matching datatype variable. One such as Maybe c in T (Maybe c) b
// becomes an equality constraint instead, and c stays existential.
template <class VariantOf>
std::vector<ConstructorInfo> normalizeGadt(Quasi& env, const Name& n, const std::vector<TyVarBndrUnit>& vs, const std::vector<Type>& ts,
                                           const Kind& k, const Walk& w, const std::vector<Name>& names, const Type& result,
                                           const std::vector<Type>& fields, const std::vector<FieldStrictness>& stricts,
                                           VariantOf variantOf) {
    // 1. The constructor's own variables, implicit ones first.
    std::vector<TyVarBndrUnit> ab = freeVariablesWellScoped(
        {Type(ForallT{changeTVFlags(Specificity::SpecifiedSpec, w.binders), w.context, foldArrows(fields, result)})});
    // The type queried above is closed over the explicit binders, so what it reports is the
    // variables the signature left unbound. The explicit ones are added after them because their
    // kinds may mention the implicit ones.
    ab.insert(ab.end(), w.binders.begin(), w.binders.end());
    // 2. A fresh name for each bound name, drawn in key order.
    std::vector<std::pair<Name, Name>> bound;
    for (const auto& b : ab) {
        bound.emplace_back(tvName(b), tvName(b));
        // Variables inside a binder's kind need fresh names too, or the renamed binder would still
        // mention the old ones. Names repeated here collapse to one key in the map.
        for (const Name& kv : Datatype::freeVariables(tvKind(b))) bound.emplace_back(kv, kv);
    }
    // Fresh names keep a constructor's own a from being mistaken for the datatype's a when the two
    // are matched below; the two are unrelated even if spelled alike.
    Renaming fresh = DM::map([&](const Name& b) { return env.qNewName(nameBase(b)); }, DM::fromList(std::move(bound)));
    Subst F = renamingToSubst(fresh);
    // 3. The parts under their fresh names.
    std::vector<TyVarBndrUnit> abF;
    for (const auto& b : ab) {
        // The lookup needs no check for a miss, because each binder's name was put into bound by
        // the loop above.
        const Name& nn = fresh.find(tvName(b))->second;
        if (const auto* kb = std::get_if<KindedTV<Unit>>(&b)) abF.push_back(KindedTV<Unit>{nn, Unit{}, Datatype::applySubstitution(F, kb->kind)});
        else abF.push_back(PlainTV<Unit>{nn, Unit{}});
    }
    // Context, fields and result go through the same substitution, so a variable shared between
    // them is still the same variable afterwards.
    Cxt cxF = Datatype::applySubstitution(F, w.context);
    std::vector<Type> fieldsF = Datatype::applySubstitution(F, fields);
    Type resultF = Datatype::applySubstitution(F, result);
    // 4, 5. The result, synonyms expanded and one outer signature looked through.
    Type r = resolveSynonyms(env, resultF);
    // Stays empty unless the result carried a signature. Its presence decides below whether the
    // result kinds take part in the matching.
    std::optional<Kind> kr;
    if (const auto* s = as<SigT>(r)) {
        kr = s->kind;
        r = s->type;
    }
    auto [head, args] = splitTypeSpine(r);
    const auto* hc = as<ConT>(head);
    // After synonyms are expanded the result must be an application of the datatype being
    // normalised, named n. Any other head, a variable included, is an error.
    if (!hc || !(hc->name == n)) throwQuoteFailure("normalizeGadtC: Expected type constructor application");
    std::vector<Type> indices = ordinaryTypeArgs(args);
    // 6. Match the indices against the instance types, closed over kinds.
    std::pair<Renaming, Cxt> matched;
    if (kr) {
        // The two kinds go in front of the two argument lists so that positions still line up: k
        // against the written kind, then each instance type against its index. Variables in the
        // kinds are then matched in the same pass.
        std::vector<Type> outer{k};
        outer.insert(outer.end(), ts.begin(), ts.end());
        std::vector<Type> inner{*kr};
        inner.insert(inner.end(), indices.begin(), indices.end());
        matched = matchTypeArguments(outer, inner);
    } else {
        matched = matchTypeArguments(ts, indices);
    }
    // m maps the constructor's fresh variables to the datatype's, and eqs holds the equalities for
    // indices that no renaming could account for. Both are extended using the kinds of the
    // variables on each side.
    auto [m, eqs] = closeMatchOverKinds(*binderKindMap(abF), *binderKindMap(vs), std::move(matched));
    Subst S = renamingToSubst(m);
    // 8, 9. What stays existential, the constraints and the fields in the datatype's terms.
    std::vector<TyVarBndrUnit> exVars;
    for (const auto& b : abF) {
        // A variable found in m has been identified with one of the datatype's variables, so
        // listing it as existential as well would bind it twice.
        if (DM::member(tvName(b), m)) continue;
        // The kind of a remaining variable may mention one that was renamed, so the kind is
        // rewritten although the variable's own name stays.
        exVars.push_back(TyVarBndr_::mapTVKind([&](const Kind& kk) { return Datatype::applySubstitution(S, kk); }, b));
    }
    // The equalities from the indices come first, followed by the constraints the constructor
    // declared itself.
    Cxt context = Datatype::applySubstitution(S, eqs);
    for (const Type& c : cxF) context.push_back(Datatype::applySubstitution(S, c));
    // The fields have now gone through two steps: first to the fresh names, then from those to the
    // datatype's variables where m has a match.
    std::vector<Type> fieldsS = Datatype::applySubstitution(S, fieldsF);
    std::vector<ConstructorInfo> out;
    // A signature may declare several constructors at once. Each name gets its own entry with the
    // same variables, context, fields and strictness, and the variant is worked out for each name.
    for (const Name& name : names) out.push_back(ConstructorInfo{name, exVars, context, fieldsS, stricts, variantOf(name)});
    return out;
}

// Turns one syntactic constructor into its normal form. Foralls are peeled off by recursion,
// plain, record and infix forms are copied across, and the two GADT forms go on to normalizeGadt.
// The result is a vector because a GADT signature can name several constructors.
std::vector<ConstructorInfo> walkCon(Quasi& env, const Name& n, const std::vector<TyVarBndrUnit>& vs, const std::vector<Type>& ts, const Kind& k,
                                     const Walk& w, const Con& con) {
    return deep([&]() -> std::vector<ConstructorInfo> {
        return std::visit(
            [&](const auto& c) -> std::vector<ConstructorInfo> {
                using C = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<C, NormalC>) {
                    auto [types, stricts] = splitFields(c.fields, bangTypeOf, bangOfBT);
                    // Outside a forall a NormalC is taken as normal whatever its name. Inside one
                    // it may be an infix GADT constructor, which needs the fixity query.
                    ConstructorVariant v = w.gadt ? gadtVariant(env, types, c.name) : ConstructorVariant(NormalConstructor{});
                    return {ConstructorInfo{c.name, w.binders, w.context, std::move(types), std::move(stricts), std::move(v)}};
                } else if constexpr (std::is_same_v<C, RecC>) {
                    auto [types, stricts] = splitFields(c.fields, varBangTypeOf, bangOfVBT);
                    std::vector<Name> names;
                    for (const auto& f : c.fields) names.push_back(std::get<0>(f));
                    return {ConstructorInfo{c.name, w.binders, w.context, std::move(types), std::move(stricts), RecordConstructor{std::move(names)}}};
                } else if constexpr (std::is_same_v<C, InfixC>) {
                    return {ConstructorInfo{c.name, w.binders, w.context, {c.left.second, c.right.second},
                                            {fieldStrictnessOf(c.left.first), fieldStrictnessOf(c.right.first)}, InfixConstructor{}}};
                } else if constexpr (std::is_same_v<C, ForallC>) {
                    Walk inner;
                    // Inner binders are placed before those already gathered: for forall x. forall
                    // y. C the first step gives [x] and the second [y, x]. The context is joined
                    // in the same order.
                    inner.binders = changeTVFlags(Unit{}, c.binders);
                    inner.binders.insert(inner.binders.end(), w.binders.begin(), w.binders.end());
                    inner.context = c.context;
                    inner.context.insert(inner.context.end(), w.context.begin(), w.context.end());
                    inner.gadt = true;
                    return walkCon(env, n, vs, ts, k, inner, c.con);
                } else if constexpr (std::is_same_v<C, GadtC>) {
                    auto [types, stricts] = splitFields(c.fields, bangTypeOf, bangOfBT);
                    // The variant is chosen by name because names declared together can differ,
                    // for instance one symbolic and one alphanumeric. The lambda refers to types
                    // in this scope, which is still alive while normalizeGadt runs.
                    return normalizeGadt(env, n, vs, ts, k, w, c.names, c.result, types, stricts,
                                         [&env, &types](const Name& name) { return gadtVariant(env, types, name); });
                } else {
                    auto [types, stricts] = splitFields(c.fields, varBangTypeOf, bangOfVBT);
                    std::vector<Name> names;
                    for (const auto& f : c.fields) names.push_back(std::get<0>(f));
                    // The fields have names here, so the constructors are records and no fixity is
                    // consulted. Each constructor in the signature shares the same selector names.
                    return normalizeGadt(env, n, vs, ts, k, w, c.names, c.result, types, stricts,
                                         [&names](const Name&) { return ConstructorVariant(RecordConstructor{names}); });
                }
            },
            con.node().v);
    });
}

} // namespace

std::vector<ConstructorInfo> normalizeConWith(Quasi& env, bool reified, const Name& n, const std::vector<TyVarBndrUnit>& vars,
                                              const std::vector<Type>& instTypes, const Kind& k, const Con& c) {
    std::vector<ConstructorInfo> out = walkCon(env, n, vars, instTypes, k, Walk{}, c);
    // For reified input a variable without a kind is recorded as having kind StarT. For input
    // written by hand it is left plain, because a missing annotation there does not say what the
    // kind is.
    if (reified) {
        for (ConstructorInfo& ci : out)
            for (auto& b : ci.constructorVars)
                if (const auto* p = std::get_if<PlainTV<Unit>>(&b)) b = KindedTV<Unit>{p->name, Unit{}, StarT{}};
    }
    return out;
}

// ---- declarations ----

std::optional<Kind> resultKind(Quasi& env, const Name& n, const std::vector<Type>& instTypes, const std::optional<Kind>& sig) {
    // A written signature is taken as it stands, and the environment is not asked.
    if (sig) return sig;
    std::optional<Type> k0;
    // The first function is the recovery handler. If reifying the type fails, k0 is empty and the
    // caller gets nullopt in place of an error; normalizeProper then falls back to StarT.
    env.qRecover([&] { k0.reset(); }, [&] { k0 = env.qReifyType(n); });
    if (!k0) return std::nullopt;
    Type k1 = resolveSynonyms(env, *k0);
    auto [fa, r] = splitFunArgs(k1);
    // Pairs the visible arguments of the declared kind with the instance types already supplied.
    // What is left over in rest becomes the result kind.
    auto [pairs, rest] = filterVisFunArgsUpTo(fa, instTypes);
    std::vector<Type> params, kinds;
    for (const auto& [x, arg] : pairs) {
        // A dependent argument ties its binder to the actual type. With kind forall k -> k -> Type
        // applied to j, the pair (j, k) renames k to j, so the remaining k -> Type becomes j ->
        // Type.
        if (const auto* dep = std::get_if<VisFADep>(&arg)) {
            params.push_back(x);
            kinds.push_back(binderAsType(dep->binder));
        } else if (const auto* s = as<SigT>(x)) {
            // For an ordinary argument the kinds are matched, not the types. An argument without a
            // signature shows no kind here and is skipped.
            params.push_back(s->kind);
            kinds.push_back(std::get<VisFAAnon>(arg).kind);
        }
    }
    // Takes the renaming and drops the equalities, so a kind that matches by something other than
    // a renaming adds nothing to the substitution.
    Subst s = renamingToSubst(matchTypeArguments(params, kinds).first);
    return Datatype::applySubstitution(s, joinFunArgs(*rest, r));
}

// Ties constructor variables that the datatype does not bind back to its bound variables by base
// name. If a_1 is bound and the constructors mention a_2, then a_2 becomes a_1.
DatatypeInfo renameStray(DatatypeInfo di) {
    std::vector<Name> bound;
    for (const auto& b : di.datatypeVars) bound.push_back(tvName(b));
    std::vector<Name> stray = Datatype::freeVariables(di.datatypeCons);
    // What remains is the free variables of the constructors that the datatype does not bind. If
    // there are none, the mapping is empty and the substitution changes nothing.
    std::erase_if(stray, [&](const Name& u) { return std::find(bound.begin(), bound.end(), u) != bound.end(); });
    std::vector<std::pair<Name, Name>> keyed;
    for (const Name& u : stray) keyed.emplace_back(u, u);
    Subst mapping = DM::map(
        [&](const Name& u) -> Type {
            std::vector<Name> candidates;
            for (const Name& v : bound)
                if (nameBase(v) == nameBase(u)) candidates.push_back(v);
            // There must be exactly one candidate. None means the variable cannot be placed, and
            // two bound variables with the same base name would make the choice arbitrary, so both
            // cases fail.
            if (candidates.empty()) throwQuoteFailure("Impossible free variable: " + shown(u));
            if (candidates.size() > 1) throwQuoteFailure("Ambiguous free variable: " + shown(u));
            return VarT{candidates.front()};
        },
        DM::fromList(std::move(keyed)));
    // Just the constructors are rewritten. The variables and instance types are the names being
    // mapped to, so they stay as they are.
    di.datatypeCons = Datatype::applySubstitution(mapping, di.datatypeCons);
    return di;
}

namespace {

// Keeps the binders that are passed as ordinary arguments. In data T @k (a :: k) the binder k is
// left out and a is returned as the argument type.
template <class Flag>
std::vector<Type> requiredBinderTypes(const std::vector<TyVarBndr<Flag>>& bs) {
    std::vector<Type> out;
    for (const auto& b : bs)
        if (TyVarBndr_::tvFlag(b) == BndrVis::BndrReq) out.push_back(binderAsType(b));
    return out;
}

// The common route for datatypes and instances. It finds the result kind, gives a variable to each
// argument that the kind leaves unnamed, works out the variables in scope, and then normalises
// each constructor against them.
template <class Flag>
DatatypeInfo normalizeProper(Quasi& env, bool reified, const Cxt& c, const Name& n, const std::vector<TyVarBndr<Flag>>& bs,
                             const std::vector<Type>& ts, const std::optional<Kind>& sig, const std::vector<Con>& cs, DatatypeVariant v) {
    std::optional<Kind> sig1 = resultKind(env, n, ts, sig);
    // Synonyms are expanded before the kind is split, since an arrow hidden behind a synonym would
    // otherwise not be seen as a further argument.
    Kind k = resolveSynonyms(env, sig1 ? *sig1 : Type(StarT{}));
    auto [ka, kr] = splitFunArgs(k);
    // data T a :: Type -> Type takes one more argument than it names. A binder is made for it here
    // and its type joins the instance types below, so T is described with two arguments.
    auto [extra, ka1] = bindAnonymous(env, ka);
    std::vector<Type> scoped;
    for (const auto& b : bs) scoped.push_back(binderAsType(b));
    for (Type& t : funArgTypes(ka1)) scoped.push_back(std::move(t));
    scoped.push_back(kr);
    // The variables are collected from the binders, the argument kinds and the result kind
    // together. This way kind variables that are mentioned but not declared are also listed.
    std::vector<TyVarBndrUnit> vs = freeVariablesWellScoped(scoped);
    std::vector<Type> ts1 = ts;
    for (const auto& b : extra) ts1.push_back(binderAsType(b));
    // This loop must finish before the result is assembled, because it reads vs and ts1, which are
    // moved into the DatatypeInfo afterwards.
    std::vector<ConstructorInfo> cons;
    for (const Con& con : cs)
        for (ConstructorInfo& ci : normalizeConWith(env, reified, n, vs, ts1, kr, con)) cons.push_back(std::move(ci));
    DatatypeInfo di = defaultReifiedKinds(reified, DatatypeInfo{c, n, std::move(vs), std::move(ts1), v, kr, std::move(cons)});
    // Stray variables are repaired just for reified data and newtype instances. Other declarations
    // are returned as normalised, even if a constructor mentions an unbound variable.
    if (reified && (v == DatatypeVariant::DataInstance || v == DatatypeVariant::NewtypeInstance)) return renameStray(std::move(di));
    return di;
}

template <class D>
DatatypeInfo normalizeInstance(Quasi& env, bool reified, const D& d, const std::vector<Con>& cs, const char* what, DatatypeVariant v) {
    // An instance has no name of its own. Family and arguments come from taking its head apart: F
    // Int a gives F with Int and a.
    auto [head, args] = splitTypeSpine(d.type);
    const auto* hc = as<ConT>(head);
    if (!hc) throwQuoteFailure(std::string("Unexpected ") + what + " instance head: " + toUtf8(pprint(d.type)));
    std::vector<Type> ts = ordinaryTypeArgs(args);
    // Explicit binders are used if the instance has them. Otherwise its variables are those free
    // in the arguments, so F Int a binds a alone.
    std::vector<TyVarBndrUnit> bs = d.binders ? *d.binders : freeVariablesWellScoped(ts);
    // Instance binders carry no visibility: each counts as given.
    std::vector<TyVarBndr<BndrVis>> req = changeTVFlags(BndrVis::BndrReq, bs);
    // The arguments are passed as written and not derived from the binders as for an ordinary
    // declaration, because an argument such as Int has no binder.
    return normalizeProper(env, reified, d.context, hc->name, req, ts, d.kind, cs, v);
}

} // namespace

// Sends each kind of declaration to the matching route with its variant tag. A type data
// declaration is given an empty context, and a newtype's single constructor is wrapped in a list.
// Declarations that define no constructors of their own kind of type, such as functions, are
// rejected.
DatatypeInfo normalizeDecWith(Quasi& env, bool reified, const Dec& d) {
    return std::visit(
        [&](const auto& n) -> DatatypeInfo {
            using N = std::decay_t<decltype(n)>;
            if constexpr (std::is_same_v<N, DataD>)
                return normalizeProper(env, reified, n.context, n.name, n.binders, requiredBinderTypes(n.binders), n.kind, n.cons, DatatypeVariant::Datatype);
            else if constexpr (std::is_same_v<N, NewtypeD>)
                return normalizeProper(env, reified, n.context, n.name, n.binders, requiredBinderTypes(n.binders), n.kind, {n.con},
                                       DatatypeVariant::Newtype);
            else if constexpr (std::is_same_v<N, TypeDataD>)
                return normalizeProper(env, reified, {}, n.name, n.binders, requiredBinderTypes(n.binders), n.kind, n.cons, DatatypeVariant::TypeData);
            else if constexpr (std::is_same_v<N, DataInstD>)
                return normalizeInstance(env, reified, n, n.cons, "data", DatatypeVariant::DataInstance);
            else if constexpr (std::is_same_v<N, NewtypeInstD>)
                return normalizeInstance(env, reified, n, {n.con}, "newtype", DatatypeVariant::NewtypeInstance);
            else
                throwQuoteFailure("normalizeDecFor: DataD or NewtypeD required");
        },
        d.node().v);
}

} // namespace detail

DatatypeInfo defaultReifiedKinds(bool reified, DatatypeInfo di) {
    if (!reified) return di;
    // A plain variable is taken to have kind StarT, and its kind is then written out. One that
    // already has a kind is left alone.
    for (auto& b : di.datatypeVars)
        if (const auto* p = std::get_if<PlainTV<Unit>>(&b)) b = KindedTV<Unit>{p->name, Unit{}, StarT{}};
    // Just arguments that are bare variables get a signature: [a, Maybe b] becomes [(a :: Type),
    // Maybe b]. An argument already signed is not a bare variable, so it is not wrapped twice.
    for (Type& t : di.datatypeInstTypes)
        if (as<VarT>(t)) t = SigT{t, StarT{}};
    return di;
}

// ---- reification ----

namespace detail {

namespace {

// Repairs a reified instance's arguments against the family: each variable argument gets the
// kind of the family binder at its position.
Dec repairInstance(Quasi& env, const Dec& fam, const Dec& inst) {
    // Without a data family declaration there are no binders to take kinds from, so the instance
    // is returned unchanged.
    const auto* df = std::get_if<DataFamilyD>(&fam.node().v);
    if (!df) return inst;
    const auto repaired = [&](const Type& head) {
        auto [h, args] = splitTypeSpine(head);
        std::vector<Type> ts = ordinaryTypeArgs(args);
        Kind k = resolveSynonyms(env, df->kind ? *df->kind : Type(StarT{}));
        // A family may take more arguments than it has binders, when its kind has arrows. Binders
        // are made for those positions so that B covers them too.
        auto extra = bindAnonymous(env, splitFunArgs(k).first).first;
        std::vector<TyVarBndrUnit> B = changeTVFlags(Unit{}, df->binders);
        B.insert(B.end(), extra.begin(), extra.end());
        // The head is rebuilt from the family name and the annotated ordinary arguments, applied
        // from the left in their old order.
        Type t = h;
        for (Type& a : annotateVariableKinds(B, ts)) t = AppT{std::move(t), std::move(a)};
        return t;
    };
    if (const auto* n = std::get_if<NewtypeInstD>(&inst.node().v)) {
        // Works on a copy in which the head alone is replaced, so constructors, context and the
        // rest are carried over. An instance of another form falls through to the end unchanged.
        NewtypeInstD r = *n;
        r.type = repaired(n->type);
        return r;
    }
    if (const auto* d = std::get_if<DataInstD>(&inst.node().v)) {
        DataInstD r = *d;
        r.type = repaired(d->type);
        return r;
    }
    return inst;
}

// Finds the datatype that owns a constructor or selector. An ordinary parent is normalised
// directly and the test is not consulted. For a family the instances are searched for the first
// one that satisfies it.
template <class P>
DatatypeInfo lookupParent(Quasi& env, const std::string& prefix, P&& satisfies, const Name& parent) {
    Info i = env.qReify(parent);
    if (const auto* tc = std::get_if<TyConI>(&i)) return normalizeDecWith(env, true, tc->dec);
    if (const auto* fam = std::get_if<FamilyI>(&i)) {
        std::vector<Dec> repaired;
        for (const Dec& d : fam->instances) repaired.push_back(repairInstance(env, fam->dec, d));
        std::vector<DatatypeInfo> infos;
        // Each instance is normalised before the search starts, so an instance that fails to
        // normalise stops the lookup even if an earlier one would have matched.
        for (const Dec& d : repaired) infos.push_back(normalizeDecWith(env, true, d));
        for (DatatypeInfo& di : infos)
            if (satisfies(di)) return std::move(di);
        throwQuoteFailure("PANIC: " + prefix + " lost the instance");
    }
    throwQuoteFailure("PANIC: " + prefix + " unexpected parent");
}

DatatypeInfo recordParent(Quasi& env, const Name& sel, const Type& t) {
    // Built up front because two different failures below report it.
    const std::string message = "reifyRecordType: Not a record selector type: " + baseOf(sel) + " :: " + toUtf8(qz::show(t));
    FunctionType ft = splitFunctionType(t);
    // Must come before front() is used. A type with no argument cannot belong to a selector.
    if (ft.arguments.empty()) throwQuoteFailure(message);
    // The record type is a selector's first argument: for T a -> Int this takes T a and then its
    // head T.
    Type head = splitTypeSpine(ft.arguments.front()).first;
    const auto* c = as<ConT>(head);
    if (!c) throwQuoteFailure(message);
    // The predicate matters when T is a data family, where it picks the instance with a record
    // constructor that has this selector.
    return lookupParent(
        env, "reifyRecordType",
        [&](const DatatypeInfo& di) {
            for (const ConstructorInfo& ci : di.datatypeCons)
                if (const auto* r = std::get_if<RecordConstructor>(&ci.constructorVariant))
                    if (std::find(r->fields.begin(), r->fields.end(), sel) != r->fields.end()) return true;
            return false;
        },
        c->name);
}

} // namespace

// Decides what can be made of a looked-up name. Type constructors are normalised, data
// constructors and selectors lead to their parent datatype, and the rest fail with a message that
// begins with entry.
DatatypeInfo normalizeInfoWith(Quasi& env, const std::string& entry, bool reified, const Info& i) {
    return std::visit(
        [&](const auto& n) -> DatatypeInfo {
            using N = std::decay_t<decltype(n)>;
            if constexpr (std::is_same_v<N, ClassI>) throwQuoteFailure(entry + ": Class not supported");
            else if constexpr (std::is_same_v<N, ClassOpI> || std::is_same_v<N, PatSynI> || std::is_same_v<N, TyVarI>)
                throwQuoteFailure(entry + ": Expected a type constructor");
            else if constexpr (std::is_same_v<N, TyConI>) return normalizeDecWith(env, reified, n.dec);
            else if constexpr (std::is_same_v<N, FamilyI>) {
                // A family name alone does not say which instance is meant, so the message points
                // to a value constructor, which does. Type families have no constructors and get a
                // different message.
                if (std::holds_alternative<DataFamilyD>(n.dec.node().v))
                    throwQuoteFailure(entry + ": Use a value constructor to reify a data family instance");
                throwQuoteFailure(entry + ": Type families not supported");
            } else if constexpr (std::is_same_v<N, PrimTyConI>)
                return normalizeDecWith(env, reified, Dec(DataD{{}, n.name, {}, std::nullopt, {}, {}}));
            else if constexpr (std::is_same_v<N, DataConI>) {
                // The parent is looked up in the environment and normalised as reified, so the
                // reified argument has no effect on this path. Selectors behave the same way.
                return lookupParent(
                    env, "reifyParent",
                    [&](const DatatypeInfo& di) {
                        return std::any_of(di.datatypeCons.begin(), di.datatypeCons.end(),
                                           [&](const ConstructorInfo& c) { return c.constructorName == n.name; });
                    },
                    n.parent);
            } else
                return recordParent(env, n.name, n.type);
        },
        i);
}

} // namespace detail

// ---- the actions ----

Q<DatatypeInfo> reifyDatatype(Name n) {
    // Nothing is looked up until the action runs. The name is moved into the closure because the
    // action outlives this call.
    return Q<DatatypeInfo>::action([n = std::move(n)](Quasi& env) { return normalizeInfoWith(env, "reifyDatatype", true, env.qReify(n)); });
}
Q<ConstructorInfo> reifyConstructor(Name n) {
    return Q<ConstructorInfo>::action([n = std::move(n)](Quasi& env) {
        // The lookup returns a reference into a temporary, but the lambda returns by value, so the
        // constructor is copied before the temporary goes away. Errors from normalising are
        // reported under "reifyDatatype".
        return lookupByConstructorName(n, normalizeInfoWith(env, "reifyDatatype", true, env.qReify(n)));
    });
}
Q<ConstructorInfo> reifyRecord(Name n) {
    return Q<ConstructorInfo>::action([n = std::move(n)](Quasi& env) {
        return lookupByRecordName(n, normalizeInfoWith(env, "reifyDatatype", true, env.qReify(n)));
    });
}
// Treats the information as not reified, so a type constructor's missing kinds are not filled in
// with StarT and stray variables are not renamed.
Q<DatatypeInfo> normalizeInfo(Info i) { return normalizeInfo_("normalizeInfo", false, std::move(i)); }
Q<DatatypeInfo> normalizeInfo_(std::string entry, bool reified, Info i) {
    return Q<DatatypeInfo>::action(
        [entry = std::move(entry), reified, i = std::move(i)](Quasi& env) { return normalizeInfoWith(env, entry, reified, i); });
}
Q<DatatypeInfo> normalizeDec(Dec d) { return normalizeDecFor(false, std::move(d)); }
Q<DatatypeInfo> normalizeDecFor(bool reified, Dec d) {
    return Q<DatatypeInfo>::action([reified, d = std::move(d)](Quasi& env) { return normalizeDecWith(env, reified, d); });
}
Q<std::vector<ConstructorInfo>> normalizeCon(Name n, std::vector<TyVarBndrUnit> vars, std::vector<Type> instTypes, Kind k, Con c) {
    return normalizeConFor(false, std::move(n), std::move(vars), std::move(instTypes), std::move(k), std::move(c));
}
Q<std::vector<ConstructorInfo>> normalizeConFor(bool reified, Name n, std::vector<TyVarBndrUnit> vars, std::vector<Type> instTypes, Kind k,
                                                Con c) {
    // The closure copies its arguments, since references to the parameters would dangle by the
    // time the action runs.
    return Q<std::vector<ConstructorInfo>>::action([=](Quasi& env) { return normalizeConWith(env, reified, n, vars, instTypes, k, c); });
}
Q<std::optional<Kind>> declaredResultKind(Name n, std::vector<Type> instTypes, std::optional<Kind> sig) {
    // With a signature given, the answer is already known and no action that consults the
    // environment is created.
    if (sig) return sig;
    return Q<std::optional<Kind>>::action([=](Quasi& env) { return resultKind(env, n, instTypes, sig); });
}
Q<DatatypeInfo> renameStrayConstructorVariables(DatatypeInfo di) {
    // The captured value is const inside the lambda, so renameStray works on a copy and the action
    // can be run again with the same input.
    return Q<DatatypeInfo>::action([di = std::move(di)](Quasi&) { return renameStray(di); });
}
Q<ConstructorVariant> gadtConstructorVariant(std::vector<Type> fields, Name n) {
    return Q<ConstructorVariant>::action([=](Quasi& env) { return gadtVariant(env, fields, n); });
}
Q<std::vector<ConstructorInfo>> normalizeGadtC(Name n, std::vector<TyVarBndrUnit> vars, std::vector<Type> instTypes, Kind k,
                                               std::vector<TyVarBndrUnit> binders, Cxt context, std::vector<Name> names,
                                               Type result, std::vector<Type> fields, std::vector<FieldStrictness> stricts,
                                               std::function<Q<ConstructorVariant>(const Name&)> variantOf) {
    return Q<std::vector<ConstructorInfo>>::action([=](Quasi& env) {
        Walk w;
        w.binders = binders;
        w.context = context;
        w.gadt = true;
        // Goes straight to the GADT step with the caller's binders and context in place of ones
        // gathered from foralls. variantOf yields an action, so it is run in the same environment
        // for each name.
        return normalizeGadt(env, n, vars, instTypes, k, w, names, result, fields, stricts,
                             [&env, &variantOf](const Name& name) { return runQ(env, variantOf(name)); });
    });
}

} // namespace qz::Language::Lomen::Zyntax::Datatype
