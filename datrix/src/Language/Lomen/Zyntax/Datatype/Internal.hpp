/*
 * Gives the Datatype sources a common vocabulary: short names for the syntax tree nodes, builders
 * for applications and arrows, a typed look into a node, and a guard for deep recursion. The
 * functions taking a Quasi& do their work when called and are meant to be used from inside a
 * running Q action, which hands them its environment. unifyTypes in Subst.cpp shows the pattern:
 * its action calls resolveAll with that environment and then goes on with functions that need
 * none.
 */
#pragma once
// What the parts of Datatype.cpp share: tree helpers, and the direct forms of the Q actions
// (each runs its requests against the environment at once, in the documented order; the
// public actions wrap them).
#include "Language/Lomen/Zyntax/Datatype.hpp"
#include "qz/Stack.hpp"
#include "qz/Utf8.hpp"

#include <string>
#include <utility>
#include <vector>

namespace qz::Language::Lomen::Zyntax::Datatype::detail {

using Orvik::Internal::Zyntax::Syntax::AppKindT, Orvik::Internal::Zyntax::Syntax::AppT,
      Orvik::Internal::Zyntax::Syntax::ArrowT, Orvik::Internal::Zyntax::Syntax::Bang,
      Orvik::Internal::Zyntax::Syntax::BangType, Orvik::Internal::Zyntax::Syntax::ClassI,
      Orvik::Internal::Zyntax::Syntax::ClassOpI, Orvik::Internal::Zyntax::Syntax::ConT,
      Orvik::Internal::Zyntax::Syntax::DataConI, Orvik::Internal::Zyntax::Syntax::DataD,
      Orvik::Internal::Zyntax::Syntax::DataFamilyD, Orvik::Internal::Zyntax::Syntax::DataInstD,
      Orvik::Internal::Zyntax::Syntax::DerivClause, Orvik::Internal::Zyntax::Syntax::EqualityT,
      Orvik::Internal::Zyntax::Syntax::FamilyI, Orvik::Internal::Zyntax::Syntax::ForallC,
      Orvik::Internal::Zyntax::Syntax::ForallT, Orvik::Internal::Zyntax::Syntax::ForallVisT,
      Orvik::Internal::Zyntax::Syntax::GadtC, Orvik::Internal::Zyntax::Syntax::ImplicitParamT,
      Orvik::Internal::Zyntax::Syntax::InfixC, Orvik::Internal::Zyntax::Syntax::InfixT,
      Orvik::Internal::Zyntax::Syntax::KindedTV, Orvik::Internal::Zyntax::Syntax::LineP,
      Orvik::Internal::Zyntax::Syntax::NewtypeD, Orvik::Internal::Zyntax::Syntax::NewtypeInstD,
      Orvik::Internal::Zyntax::Syntax::NormalC, Orvik::Internal::Zyntax::Syntax::ParensT,
      Orvik::Internal::Zyntax::Syntax::PatSynI, Orvik::Internal::Zyntax::Syntax::PlainTV,
      Orvik::Internal::Zyntax::Syntax::Pragma, Orvik::Internal::Zyntax::Syntax::PragmaD,
      Orvik::Internal::Zyntax::Syntax::PrimTyConI, Orvik::Internal::Zyntax::Syntax::PromotedInfixT,
      Orvik::Internal::Zyntax::Syntax::PromotedT, Orvik::Internal::Zyntax::Syntax::PromotedUInfixT,
      Orvik::Internal::Zyntax::Syntax::RecC, Orvik::Internal::Zyntax::Syntax::SigT,
      Orvik::Internal::Zyntax::Syntax::SourceStrictness,
      Orvik::Internal::Zyntax::Syntax::SourceUnpackedness, Orvik::Internal::Zyntax::Syntax::StarT,
      Orvik::Internal::Zyntax::Syntax::TyConI, Orvik::Internal::Zyntax::Syntax::TySynD,
      Orvik::Internal::Zyntax::Syntax::TySynEqn, Orvik::Internal::Zyntax::Syntax::TySynInstD,
      Orvik::Internal::Zyntax::Syntax::TyVarI, Orvik::Internal::Zyntax::Syntax::TypeDataD,
      Orvik::Internal::Zyntax::Syntax::UInfixT, Orvik::Internal::Zyntax::Syntax::VarBangType,
      Orvik::Internal::Zyntax::Syntax::VarT, Orvik::Internal::Zyntax::Syntax::mkName,
      Orvik::Internal::Zyntax::Syntax::mkNameG_tc, Orvik::Internal::Zyntax::Syntax::nameBase;
using qz::Language::Lomen::Zyntax::Syntax::throwQuoteFailure;
using qz::Orvik::Internal::Zyntax::Ppr::defaultFixity;
using qz::Orvik::Internal::Zyntax::Ppr::pprint;
using Datatype::Name;
using Datatype::Type;
namespace DM = qz::Data::Map;

// Applies f to one argument; further arguments are added by nesting, so T a b is appT(appT(T, a),
// b).
inline Type appT(Type f, Type x) { return AppT{std::move(f), std::move(x)}; }
// Builds the arrow as a constructor applied to two arguments. Walks over types therefore need no
// case for arrows: unify_, for one, takes two of them apart with its AppT case.
inline Type arrowT(Type a, Type b) { return AppT{AppT{ArrowT{}, std::move(a)}, std::move(b)}; }
template <class V>
const V* as(const Type& t) noexcept {
    // Null when the node is of another kind, so callers use the result as the test. The pointer
    // leads into the node of t and is valid only as long as that node lives.
    return std::get_if<V>(&t.node().v);
}
// f(), on a fresh stack when this one runs low: every walk that nests a call per level.
template <class F>
decltype(auto) deep(F&& f) {
    // The result type is whatever the stack helper returns, so a callable whose return statements
    // differ in type has to state its own, as the one in Substituter::substitute does with Type.
    return qz::Stack::deep(std::forward<F>(f));
}

// The base string as UTF-8, for messages.
std::string baseOf(const Name& n);
// The name as the trees' Show renders it.
std::string shown(const Name& n);

// ErrorCall with one frame "error" in this module at the given line and columns.
[[noreturn]] void errorAt(std::string message, int line, int startCol, int endCol);

// Requests as direct calls.
std::optional<Info> reifyOrNothing(Quasi& env, const Name& n);
std::optional<Fixity> reifyFixityOrNothing(Quasi& env, const Name& n);
Type resolveSynonyms(Quasi& env, const Type& t);
// unify_ compares trees without consulting the environment, so unifyTypes sends its types through
// here first. It then reads element 0 of the result, so a non-empty input must give a non-empty
// result.
std::vector<Type> resolveAll(Quasi& env, const std::vector<Type>& ts);
std::pair<std::vector<TyVarBndrUnit>, FunArgs> bindAnonymous(Quasi& env, const FunArgs& a);
std::optional<Kind> resultKind(Quasi& env, const Name& n, const std::vector<Type>& instTypes, const std::optional<Kind>& sig);
DatatypeInfo normalizeDecWith(Quasi& env, bool reified, const Dec& d);
std::vector<ConstructorInfo> normalizeConWith(Quasi& env, bool reified, const Name& n, const std::vector<TyVarBndrUnit>& vars,
                                              const std::vector<Type>& instTypes, const Kind& k, const Con& c);
DatatypeInfo normalizeInfoWith(Quasi& env, const std::string& entry, bool reified, const Info& i);
ConstructorVariant gadtVariant(Quasi& env, const std::vector<Type>& fields, const Name& n);
// Is handed no Quasi, unlike the normalizing functions above, and works on its own copy of the
// description.
DatatypeInfo renameStray(DatatypeInfo di);

// Wraps the target names as variables, so that a renaming from a to b can be applied by the
// ordinary substitution.
Subst renamingToSubst(const Renaming& m);

} // namespace qz::Language::Lomen::Zyntax::Datatype::detail
