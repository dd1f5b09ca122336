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

using namespace qz::Orvik::Internal::Zyntax::Syntax;
using qz::Language::Lomen::Zyntax::Syntax::throwQuoteFailure;
using qz::Orvik::Internal::Zyntax::Ppr::defaultFixity;
using qz::Orvik::Internal::Zyntax::Ppr::pprint;
using Datatype::Name;
using Datatype::Type;
namespace DM = qz::Data::Map;

inline Type appT(Type f, Type x) { return AppT{std::move(f), std::move(x)}; }
inline Type arrowT(Type a, Type b) { return AppT{AppT{ArrowT{}, std::move(a)}, std::move(b)}; }
template <class V>
const V* as(const Type& t) noexcept {
    return std::get_if<V>(&t.node().v);
}
// f(), on a fresh stack when this one runs low: every walk that nests a call per level.
template <class F>
decltype(auto) deep(F&& f) {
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
std::vector<Type> resolveAll(Quasi& env, const std::vector<Type>& ts);
std::pair<std::vector<TyVarBndrUnit>, FunArgs> bindAnonymous(Quasi& env, const FunArgs& a);
std::optional<Kind> resultKind(Quasi& env, const Name& n, const std::vector<Type>& instTypes, const std::optional<Kind>& sig);
DatatypeInfo normalizeDecWith(Quasi& env, bool reified, const Dec& d);
std::vector<ConstructorInfo> normalizeConWith(Quasi& env, bool reified, const Name& n, const std::vector<TyVarBndrUnit>& vars,
                                              const std::vector<Type>& instTypes, const Kind& k, const Con& c);
DatatypeInfo normalizeInfoWith(Quasi& env, const std::string& entry, bool reified, const Info& i);
ConstructorVariant gadtVariant(Quasi& env, const std::vector<Type>& fields, const Name& n);
DatatypeInfo renameStray(DatatypeInfo di);

Subst renamingToSubst(const Renaming& m);

} // namespace qz::Language::Lomen::Zyntax::Datatype::detail
