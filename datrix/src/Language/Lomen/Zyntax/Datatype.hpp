#pragma once
// One normalised description of a data type, whatever its declaration's form (data, newtype,
// type data, data or newtype instance; prefix, infix, record, existential or GADT
// constructors), given as a tree or reified from the environment; and the type operations the
// normalisation is built from: substitution without capture, free variables in well-scoped
// order, unification, synonym expansion, infix resolution, argument telescopes and matching.
//
// Reification asks the caller's environment (Quasi) in a fixed order: the name, then its
// parent, then per declaration the kind lookup, the synonym lookups and fresh names, then per
// constructor its fresh names, synonym lookups and fixity lookups, left to right. Nothing is
// cached between requests or calls. Failures a user can cause are quotation failures (`fail`)
// with fixed texts; pure lookups raise ErrorCall with a fixed frame.
//
// Every walk over a type runs under the runtime's stack guard, so a type nested 100,000 levels
// deep is normalised, substituted and unified like a shallow one.
//
//     QuasiEnv env;
//     env.addDec(myDataDeclaration);
//     DatatypeInfo di = runQ(env, reifyDatatype(myTypeName));
//
// The generic descriptions of the seven model types are in Datatype/Generic.hpp, their data
// descriptions in Datatype/Data.hpp.
#include "Data/Map.hpp"
#include "Language/Lomen/Zyntax/Datatype/TyVarBndr.hpp"
#include "Language/Lomen/Zyntax/Quasi.hpp"
#include "Orvik/Internal/Zyntax/Ppr.hpp"
#include "Orvik/Internal/Zyntax/Syntax.hpp"
#include "qz/Lazy.hpp"
#include "qz/List.hpp"
#include "qz/NonEmpty.hpp"
#include "qz/Types.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"
#include "Text/ParserCombinators/ReadPrec.hpp"

#include <compare>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace qz::Language::Lomen::Zyntax::Datatype {

namespace Syn = qz::Orvik::Internal::Zyntax::Syntax;
using Syn::BndrVis;
using Syn::Con;
using Syn::Cxt;
using Syn::Dec;
using Syn::Fixity;
using Syn::FixityDirection;
using Syn::Info;
using Syn::Kind;
using Syn::Name;
using Syn::Pred;
using Syn::Specificity;
using Syn::Type;
using Syn::TyVarBndr;
using Quasi = qz::Language::Lomen::Zyntax::Syntax::Quasi;
template <class A>
using Q = qz::Language::Lomen::Zyntax::Syntax::Q<A>;
using String = std::u32string;
using TyVarBndrUnit = TyVarBndr<Unit>;

// ---- the information model ----

enum class Unpackedness { UnspecifiedUnpackedness, NoUnpack, Unpack };
enum class Strictness { UnspecifiedStrictness, Lazy, Strict };
enum class DatatypeVariant { Datatype, Newtype, DataInstance, NewtypeInstance, TypeData };

struct FieldStrictness {
    Unpackedness fieldUnpackedness;
    Strictness fieldStrictness;
    friend bool operator==(const FieldStrictness&, const FieldStrictness&) = default;
    friend auto operator<=>(const FieldStrictness&, const FieldStrictness&) = default;
};

struct NormalConstructor {
    friend bool operator==(const NormalConstructor&, const NormalConstructor&) = default;
    friend auto operator<=>(const NormalConstructor&, const NormalConstructor&) = default;
};
struct InfixConstructor {
    friend bool operator==(const InfixConstructor&, const InfixConstructor&) = default;
    friend auto operator<=>(const InfixConstructor&, const InfixConstructor&) = default;
};
// The field selectors in field order.
struct RecordConstructor {
    std::vector<Name> fields;
    friend bool operator==(const RecordConstructor&, const RecordConstructor&) = default;
    friend std::strong_ordering operator<=>(const RecordConstructor& a, const RecordConstructor& b) {
        return std::lexicographical_compare_three_way(a.fields.begin(), a.fields.end(), b.fields.begin(), b.fields.end());
    }
};
struct ConstructorVariant : std::variant<NormalConstructor, InfixConstructor, RecordConstructor> {
    using variant::variant;
};
bool operator==(const ConstructorVariant& a, const ConstructorVariant& b);
std::strong_ordering operator<=>(const ConstructorVariant& a, const ConstructorVariant& b);

struct ConstructorInfo {
    Name constructorName;
    std::vector<TyVarBndrUnit> constructorVars;
    Cxt constructorContext;
    std::vector<Type> constructorFields;
    std::vector<FieldStrictness> constructorStrictness;
    ConstructorVariant constructorVariant;
    friend bool operator==(const ConstructorInfo&, const ConstructorInfo&) = default;
};

struct DatatypeInfo {
    Cxt datatypeContext;
    Name datatypeName;
    std::vector<TyVarBndrUnit> datatypeVars;
    std::vector<Type> datatypeInstTypes;
    DatatypeVariant datatypeVariant;
    Kind datatypeReturnKind;
    std::vector<ConstructorInfo> datatypeCons;
    friend bool operator==(const DatatypeInfo&, const DatatypeInfo&) = default;
};

// The field selectors as functions.
inline const Cxt& datatypeContext(const DatatypeInfo& d) { return d.datatypeContext; }
inline const Name& datatypeName(const DatatypeInfo& d) { return d.datatypeName; }
inline const std::vector<TyVarBndrUnit>& datatypeVars(const DatatypeInfo& d) { return d.datatypeVars; }
inline const std::vector<Type>& datatypeInstTypes(const DatatypeInfo& d) { return d.datatypeInstTypes; }
inline DatatypeVariant datatypeVariant(const DatatypeInfo& d) { return d.datatypeVariant; }
inline const Kind& datatypeReturnKind(const DatatypeInfo& d) { return d.datatypeReturnKind; }
inline const std::vector<ConstructorInfo>& datatypeCons(const DatatypeInfo& d) { return d.datatypeCons; }
inline const Name& constructorName(const ConstructorInfo& c) { return c.constructorName; }
inline const std::vector<TyVarBndrUnit>& constructorVars(const ConstructorInfo& c) { return c.constructorVars; }
inline const Cxt& constructorContext(const ConstructorInfo& c) { return c.constructorContext; }
inline const std::vector<Type>& constructorFields(const ConstructorInfo& c) { return c.constructorFields; }
inline const std::vector<FieldStrictness>& constructorStrictness(const ConstructorInfo& c) { return c.constructorStrictness; }
inline const ConstructorVariant& constructorVariant(const ConstructorInfo& c) { return c.constructorVariant; }
inline Unpackedness fieldUnpackedness(const FieldStrictness& f) { return f.fieldUnpackedness; }
inline Strictness fieldStrictness(const FieldStrictness& f) { return f.fieldStrictness; }

// The type constructor applied to the instance types, each with one outer signature removed.
Type datatypeType(const DatatypeInfo& di);
// The first constructor of that name; ErrorCall when there is none.
const ConstructorInfo& lookupByConstructorName(const Name& n, const DatatypeInfo& di);
// The first record constructor with that field; ErrorCall when there is none.
const ConstructorInfo& lookupByRecordName(const Name& n, const DatatypeInfo& di);
// Of a temporary description, the constructor itself rather than a reference into it, which
// would not outlive the call's expression.
inline ConstructorInfo lookupByConstructorName(const Name& n, DatatypeInfo&& di) {
    return lookupByConstructorName(n, static_cast<const DatatypeInfo&>(di));
}
inline ConstructorInfo lookupByRecordName(const Name& n, DatatypeInfo&& di) {
    return lookupByRecordName(n, static_cast<const DatatypeInfo&>(di));
}

// ---- reification and normalisation ----

Q<DatatypeInfo> reifyDatatype(Name n);
Q<ConstructorInfo> reifyConstructor(Name n);
Q<ConstructorInfo> reifyRecord(Name n);
Q<DatatypeInfo> normalizeInfo(Info i);
Q<DatatypeInfo> normalizeInfo_(std::string entry, bool reified, Info i);
Q<DatatypeInfo> normalizeDec(Dec d);
Q<DatatypeInfo> normalizeDecFor(bool reified, Dec d);
Q<std::vector<ConstructorInfo>> normalizeCon(Name n, std::vector<TyVarBndrUnit> vars, std::vector<Type> instTypes, Kind k, Con c);
Q<std::vector<ConstructorInfo>> normalizeConFor(bool reified, Name n, std::vector<TyVarBndrUnit> vars, std::vector<Type> instTypes, Kind k,
                                                Con c);
// The kind that remains after the instance types: the signature, else the environment's kind
// of n (under recover) expressed through the parameters' variables.
Q<std::optional<Kind>> declaredResultKind(Name n, std::vector<Type> instTypes, std::optional<Kind> sig);
DatatypeInfo defaultReifiedKinds(bool reified, DatatypeInfo di);
Q<DatatypeInfo> renameStrayConstructorVariables(DatatypeInfo di);
Q<ConstructorVariant> gadtConstructorVariant(std::vector<Type> fields, Name n);
// The constructors named by one GADT signature of the datatype n (variables, instance types,
// return kind), under the binders and context gathered by the walk so far: their own variables
// renamed fresh, the result matched against the instance types, each constructor's variant from
// variantOf of its name.
Q<std::vector<ConstructorInfo>> normalizeGadtC(Name n, std::vector<TyVarBndrUnit> vars, std::vector<Type> instTypes, Kind k,
                                               std::vector<TyVarBndrUnit> binders, Cxt context, std::vector<Name> names,
                                               Type result, std::vector<Type> fields, std::vector<FieldStrictness> stricts,
                                               std::function<Q<ConstructorVariant>(const Name&)> variantOf);
FieldStrictness fieldStrictnessOf(const Syn::Bang& b);

// ---- substitution and free variables ----

using Subst = qz::Data::Map::Map<Name, Type>;

template <class T>
struct TypeSubstitutionInstance;
template <class T>
concept TypeSubstitution = requires(const Subst& s, const T& x) {
    { TypeSubstitutionInstance<T>::applySubstitution(s, x) } -> std::same_as<T>;
    { TypeSubstitutionInstance<T>::freeVariables(x) } -> std::same_as<std::vector<Name>>;
};
template <TypeSubstitution T>
T applySubstitution(const Subst& s, const T& x) {
    return TypeSubstitutionInstance<T>::applySubstitution(s, x);
}
template <TypeSubstitution T>
std::vector<Name> freeVariables(const T& x) {
    return TypeSubstitutionInstance<T>::freeVariables(x);
}
template <>
struct TypeSubstitutionInstance<Type> {
    static Type applySubstitution(const Subst& s, const Type& t);
    static std::vector<Name> freeVariables(const Type& t);
};
template <>
struct TypeSubstitutionInstance<ConstructorInfo> {
    static ConstructorInfo applySubstitution(const Subst& s, const ConstructorInfo& c);
    static std::vector<Name> freeVariables(const ConstructorInfo& c);
};
namespace detail {
// x ∪ y on lists without duplicates: x, then the names of y not in x.
void unionInto(std::vector<Name>& x, const std::vector<Name>& y);
} // namespace detail
template <TypeSubstitution A>
struct TypeSubstitutionInstance<std::vector<A>> {
    static std::vector<A> applySubstitution(const Subst& s, const std::vector<A>& xs) {
        std::vector<A> out;
        out.reserve(xs.size());
        for (const A& x : xs) out.push_back(TypeSubstitutionInstance<A>::applySubstitution(s, x));
        return out;
    }
    static std::vector<Name> freeVariables(const std::vector<A>& xs) {
        std::vector<Name> out;
        for (const A& x : xs) detail::unionInto(out, TypeSubstitutionInstance<A>::freeVariables(x));
        return out;
    }
};

// Every type of x with y applied, united with y; x wins on a common key.
Subst combineSubstitutions(const Subst& x, const Subst& y);
// Each free variable replaced by a fresh one, the names drawn in key order.
Q<Type> freshenFreeVariables(Type t);
// The kind signatures recorded by SigT over a variable; the first found for a name wins.
qz::Data::Map::Map<Name, Kind> collectKindSignatures(const Type& t);
// The names in an order where each follows the names its kind mentions; otherwise as given.
std::vector<Name> scopedSort(const std::vector<Name>& names, const qz::Data::Map::Map<Name, Kind>& kinds);
std::vector<TyVarBndrUnit> freeVariablesWellScoped(const std::vector<Type>& tys);
Type quantifyType(const Type& t);

// ---- unification ----

Either<std::pair<Type, Type>, Subst> unify_(const Type& t, const Type& u);
Q<Subst> unifyTypes(std::vector<Type> ts);

// ---- synonyms ----

Q<Type> resolveTypeSynonyms(Type t);
Q<Kind> resolveKindSynonyms(Kind k);
Q<Pred> resolvePredSynonyms(Pred p);

// ---- compatibility builders, predicates and fixity ----

using qz::Orvik::Internal::Zyntax::Ppr::TANormal;
using qz::Orvik::Internal::Zyntax::Ppr::TyArg;
using qz::Orvik::Internal::Zyntax::Ppr::TypeArg;

std::pair<Type, std::vector<TypeArg>> splitTypeSpine(const Type& t);
std::vector<Type> ordinaryTypeArgs(const std::vector<TypeArg>& args);
Type applyOneTypeArg(Type f, const TypeArg& a);

Q<Dec> dataDCompat(Q<Cxt> context, Name name, std::vector<TyVarBndr<BndrVis>> binders, std::vector<Q<Con>> cons,
                   std::vector<Name> derive);
Q<Dec> newtypeDCompat(Q<Cxt> context, Name name, std::vector<TyVarBndr<BndrVis>> binders, Q<Con> con, std::vector<Name> derive);
Q<Dec> tySynInstDCompat(Name family, std::optional<std::vector<Q<TyVarBndrUnit>>> binders, std::vector<Q<Type>> args, Q<Type> rhs);
std::optional<Q<Dec>> pragLineDCompat(Int line, String file);
// The facility's fixity of an operator declared without one.
using qz::Language::Lomen::Zyntax::Syntax::defaultFixity;
Q<std::optional<Fixity>> reifyFixityCompat(Name n);
std::string showFixityDirection(FixityDirection d);
std::string showFixity(const Fixity& f);
Pred classPred(Name n, const std::vector<Type>& args);
Pred equalPred(Type x, Type y);
Kind arrowKCompat(Kind x, Kind y);
// "~" of the primitive types module: the equality name.
const Name& eqTypeName();
std::optional<std::pair<Type, Type>> asEqualPred(const Pred& p);
std::optional<std::pair<Name, std::vector<Type>>> asClassPred(const Pred& p);

// ---- infix types ----

Q<Type> resolveInfixT(Type t);

// ---- argument telescopes and matching ----

struct ForallVis {
    std::vector<TyVarBndrUnit> binders;
    friend bool operator==(const ForallVis&, const ForallVis&) = default;
};
struct ForallInvis {
    std::vector<TyVarBndr<Specificity>> binders;
    friend bool operator==(const ForallInvis&, const ForallInvis&) = default;
};
using ForallTelescope = std::variant<ForallVis, ForallInvis>;

struct FANil;
struct FAForalls;
struct FACxt;
struct FAAnon;
struct FunArgsNode;

// The argument layers of a function type or kind, outermost first: a handle to one immutable
// layer (FAForalls, FACxt, FAAnon), each holding the rest, down to FANil. Built as the
// constructors are written, FAForalls(telescope, FACxt(context, FAAnon(k, FANil{}))), and taken
// apart through node().v. A brace list of layers, FunArgs{FAForalls{t}, FACxt{c}}, joins them
// outermost first, each layer followed by its own rest.
//
// Telescopes as long as the types they come from (100,000 arrows) are compared and released
// without nesting a call per layer.
class FunArgs {
public:
    FunArgs() noexcept = default; // FANil
    FunArgs(FANil) noexcept; // NOLINT(google-explicit-constructor)
    FunArgs(FAForalls l); // NOLINT(google-explicit-constructor)
    FunArgs(FACxt l); // NOLINT(google-explicit-constructor)
    FunArgs(FAAnon l); // NOLINT(google-explicit-constructor)
    FunArgs(std::initializer_list<FunArgs> layers);
    FunArgs(const FunArgs&) = default;
    FunArgs(FunArgs&&) noexcept = default;
    FunArgs& operator=(const FunArgs&) = default;
    FunArgs& operator=(FunArgs&&) noexcept = default;
    ~FunArgs();

    const FunArgsNode& node() const noexcept;
    friend bool operator==(const FunArgs& a, const FunArgs& b);

private:
    std::shared_ptr<const FunArgsNode> n_;
};

struct FANil {
    friend bool operator==(const FANil&, const FANil&) = default;
};
struct FAForalls {
    ForallTelescope telescope;
    FunArgs rest{};
    friend bool operator==(const FAForalls&, const FAForalls&) = default;
};
struct FACxt {
    Cxt context;
    FunArgs rest{};
    friend bool operator==(const FACxt&, const FACxt&) = default;
};
struct FAAnon {
    Kind kind;
    FunArgs rest{};
    friend bool operator==(const FAAnon&, const FAAnon&) = default;
};
using FunArg = std::variant<FANil, FAForalls, FACxt, FAAnon>;
struct FunArgsNode {
    FunArg v;
};

struct VisFADep {
    TyVarBndrUnit binder;
    friend bool operator==(const VisFADep&, const VisFADep&) = default;
};
struct VisFAAnon {
    Kind kind;
    friend bool operator==(const VisFAAnon&, const VisFAAnon&) = default;
};
using VisFunArg = std::variant<VisFADep, VisFAAnon>;

// Non-empty lists from either end: x :| xs is NonEmpty<A>{x, xs}, and xs :|- x is
// NonEmptySnoc<A>{xs, x}.
using qz::NonEmpty;
template <class A>
struct NonEmptySnoc {
    std::vector<A> init;
    A last;
    friend bool operator==(const NonEmptySnoc&, const NonEmptySnoc&) = default;
    friend auto operator<=>(const NonEmptySnoc&, const NonEmptySnoc&) = default;
};
template <class A>
NonEmptySnoc(std::vector<A>, A) -> NonEmptySnoc<A>;

std::pair<FunArgs, Type> splitFunArgs(const Type& t);
Type joinFunArgs(const FunArgs& a, Type r);
std::vector<Type> funArgTypes(const FunArgs& a);
// Pairs each value with the next visible argument, and the arguments left. When the arguments
// run out first, the pairs up to there are had and reading past them, or the arguments left,
// raises ErrorCall "… Too few FunArgs".
std::pair<qz::List<std::pair<Type, VisFunArg>>, qz::Lazy<FunArgs>> filterVisFunArgsUpTo(const FunArgs& a, const std::vector<Type>& xs);
Q<std::pair<std::vector<TyVarBndrUnit>, FunArgs>> bindAnonymousKindArguments(FunArgs a);
template <class Flag>
Type binderAsType(const TyVarBndr<Flag>& b) {
    if (const auto* k = std::get_if<Syn::KindedTV<Flag>>(&b)) return Syn::SigT{Syn::VarT{k->name}, k->kind};
    return Syn::VarT{TyVarBndr_::tvName(b)};
}
struct FunctionType {
    std::vector<TyVarBndr<Specificity>> binders;
    Cxt context;
    std::vector<Type> arguments;
    Type result;
};
FunctionType splitFunctionType(const Type& t);
using Renaming = qz::Data::Map::Map<Name, Name>;
using KindMap = qz::Data::Map::Map<Name, Kind>;
std::pair<Renaming, Cxt> matchTypeArguments(const std::vector<Type>& outer, const std::vector<Type>& inner);
std::pair<Renaming, Cxt> closeMatchOverKinds(const KindMap& innerKinds, const KindMap& outerKinds, std::pair<Renaming, Cxt> match);
// The kinds the binders give their variables (the earlier binder wins), made when first
// consulted; a kind that is a forall type raises there.
qz::Lazy<KindMap> binderKindMap(const std::vector<TyVarBndrUnit>& bs);
std::vector<Type> annotateVariableKinds(const std::vector<TyVarBndrUnit>& bs, const std::vector<Type>& ts);

} // namespace qz::Language::Lomen::Zyntax::Datatype

// ---- rendering and reading ----

namespace qz {
#define QZ_DATRIX_SHOW(T)                                                                                             \
    template <>                                                                                                      \
    struct ShowInstance<Language::Lomen::Zyntax::Datatype::T> : ShowDefaults<Language::Lomen::Zyntax::Datatype::T> { \
        static void showsPrec(Int d, const Language::Lomen::Zyntax::Datatype::T& x, String& out);                    \
    };
QZ_DATRIX_SHOW(Unpackedness)
QZ_DATRIX_SHOW(Strictness)
QZ_DATRIX_SHOW(DatatypeVariant)
QZ_DATRIX_SHOW(FieldStrictness)
QZ_DATRIX_SHOW(ConstructorVariant)
QZ_DATRIX_SHOW(ConstructorInfo)
QZ_DATRIX_SHOW(DatatypeInfo)
#undef QZ_DATRIX_SHOW

// One of the five constructor names as one identifier, in any number of parentheses.
template <>
struct ReadInstance<Language::Lomen::Zyntax::Datatype::DatatypeVariant> : ReadDefaults<Language::Lomen::Zyntax::Datatype::DatatypeVariant> {
    static ReadS<Language::Lomen::Zyntax::Datatype::DatatypeVariant> readsPrec(Int d, std::u32string_view s);
    // readsPrec as a parser at the current precedence.
    static Text::ParserCombinators::ReadPrec::ReadPrec<Language::Lomen::Zyntax::Datatype::DatatypeVariant> readPrec();
    // readList as a parser; the precedence is ignored.
    static Text::ParserCombinators::ReadPrec::ReadPrec<std::vector<Language::Lomen::Zyntax::Datatype::DatatypeVariant>> readListPrec();
};
} // namespace qz


// The generic and data descriptions of the model types: wherever they can be named, so can their
// tables.
#include "Language/Lomen/Zyntax/Datatype/Data.hpp"
#include "Language/Lomen/Zyntax/Datatype/Generic.hpp"
