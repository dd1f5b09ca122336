#pragma once
// The building blocks of the Invariant/Invariant2 instance deriver: which class is derived and
// the names that follow from it, the global names generated code refers to, the constant maps
// that keep every lambda parameter used, kind tests on type variables, taking types apart and
// building them, the eta-reduction test of an instance head, the type-family argument test and
// fresh name lists. Everything is pure over the syntax trees except isInTypeFamilyApp and
// newNameList, which ask the quotation environment.
#include "Language/Lomen/Zyntax/Datatype.hpp"
#include "qz/Enum.hpp"
#include "qz/List.hpp"

#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace qz::Data::Functor::Invariant::Zyntax::Internal {

namespace Syn = qz::Orvik::Internal::Zyntax::Syntax;
using Syn::Cxt;
using Syn::Exp;
using Syn::Kind;
using Syn::Name;
using Syn::Pred;
using Syn::Type;
template <class A>
using Q = qz::Language::Lomen::Zyntax::Syntax::Q<A>;
using Quasi = qz::Language::Lomen::Zyntax::Syntax::Quasi;

// ---- the class being derived ----

enum class InvariantClass { Invariant, Invariant2 };

// The arity: how many last type parameters the class maps. The Enum table below numbers the
// classes by it.
Int fromEnum(InvariantClass c);
// ErrorCall "No Invariant class for number n" for anything but 1 and 2.
InvariantClass toEnum(Int n);

// ---- what the kind of a type variable may be taken to be ----

struct NotKindStar {
    friend bool operator==(const NotKindStar&, const NotKindStar&) = default;
};
struct KindStar {
    friend bool operator==(const KindStar&, const KindStar&) = default;
};
struct IsKindVar {
    Name name;
    friend bool operator==(const IsKindVar&, const IsKindVar&) = default;
};
using StarKindStatus = std::variant<NotKindStar, KindStar, IsKindVar>;

// ---- global names ----

const Name& invariantTypeName();
const Name& invariant2TypeName();
const Name& invmapValName();
const Name& invmap2ValName();
const Name& invmapConstValName();
const Name& invmap2ConstValName();
const Name& coerceValName();
const Name& seqValName();
const Name& errorValName();

const Name& invariantClassName(InvariantClass c);
const Name& invmapName(InvariantClass c);
const Name& invmapConstName(InvariantClass c);

// The first argument; the others are not touched.
template <class FB, class F, class G, class FA>
FB invmapConst(FB x, const F&, const G&, const FA&) {
    return x;
}
template <class PB, class F, class F_, class G, class G_, class PA>
PB invmap2Const(PB x, const F&, const F_&, const G&, const G_&, const PA&) {
    return x;
}

// ---- kinds of type variables ----

bool hasKindStar(const Type& t);
StarKindStatus canRealizeKindStar(const Type& t);
std::optional<Name> starKindStatusToName(const StarKindStatus& s);
std::vector<Name> catKindVarNames(const std::vector<StarKindStatus>& ss);
bool isStarOrVar(const Kind& k);
Kind tyKind(const Type& t);
Kind createKindChain(Int n);
std::optional<std::vector<Name>> hasKindVarChain(Int arity, const Type& t);
Type substNameWithKind(const Name& n, const Kind& k, const Type& t);
Type applySubstitutionKind(const qz::Data::Map::Map<Name, Kind>& m, const Type& t);
// One name at a time, the last name first.
Type substNamesWithKindStar(const std::vector<Name>& ns, const Type& t);

// ---- type variables ----

std::optional<Name> varTToName_maybe(const Type& t);
// ErrorCall "Not a type variable!" for anything else.
Name varTToName(const Type& t);
bool isTyVar(const Type& t);
Type unSigT(const Type& t);
// Sees variables reached through AppT and SigT only.
bool mentionsName(const Type& t, const std::vector<Name>& ns);
bool predMentionsName(const Pred& p, const std::vector<Name>& ns);

// ---- building and taking apart ----

Pred applyClass(const Name& cls, const Name& var);
Type applyTy(Type f, const std::vector<Type>& args);
Type applyTyCon(const Name& con, const std::vector<Type>& args);
std::pair<Type, std::vector<Type>> unapplyTy(const Type& t);
std::pair<Cxt, std::vector<Type>> uncurryTy(const Type& t);
std::vector<Kind> uncurryKind(const Kind& k);

// ---- instance-head checks ----

bool canEtaReduce(const std::vector<Type>& remaining, const std::vector<Type>& dropped);
Q<bool> isInTypeFamilyApp(std::vector<Name> names, Type head, std::vector<Type> args);
// The same test run against an environment.
bool isInTypeFamilyAppIn(Quasi& env, const std::vector<Name>& names, const Type& head, const std::vector<Type>& args);

// ---- lists and names ----

template <class T>
bool allDistinct(const std::vector<T>& xs) {
    std::set<T> seen;
    for (const T& x : xs)
        if (!seen.insert(x).second) return false;
    return true;
}
template <class K, class B, class C>
std::optional<std::pair<B, C>> lookup2(const K& k, const std::vector<std::tuple<K, B, C>>& xs) {
    for (const auto& [a, b, c] : xs)
        if (a == k) return std::pair<B, C>{b, c};
    return std::nullopt;
}
template <class A, class B, class C>
const A& fst3(const std::tuple<A, B, C>& t) {
    return std::get<0>(t);
}
template <class A, class B, class C>
const C& thd3(const std::tuple<A, B, C>& t) {
    return std::get<2>(t);
}
Q<std::vector<Name>> newNameList(String prefix, Int n);

} // namespace qz::Data::Functor::Invariant::Zyntax::Internal

// Enumerated by arity; everything but fromEnum and toEnum is the class default, so succ and pred
// past the two classes, and the unbounded enumerations' cells past them, raise toEnum's error
// (each cell only when it is demanded).
template <>
struct qz::EnumInstance<qz::Data::Functor::Invariant::Zyntax::Internal::InvariantClass>
    : qz::EnumDefaults<qz::Data::Functor::Invariant::Zyntax::Internal::InvariantClass> {
    using InvariantClass = qz::Data::Functor::Invariant::Zyntax::Internal::InvariantClass;
    static Int fromEnum(const InvariantClass& c) { return qz::Data::Functor::Invariant::Zyntax::Internal::fromEnum(c); }
    static InvariantClass toEnum(Int n) { return qz::Data::Functor::Invariant::Zyntax::Internal::toEnum(n); }
};
