/*
 * Builds the shared run-time descriptions of the set type for generic code, each a function-local
 * static made on first call, and the quoted form of a set.
 */
#include "Data/HashSet/Internal.hpp"

#include "Language/Lomen/Zyntax/Syntax.hpp"

#include <utility>

namespace qz::Data::HashSet::Internal {

const Typeable::TyCon& hashSetTyCon() {
    static const Typeable::TyCon c = Typeable::mkTyCon(HM::packageId, U"Data.HashSet.Internal", U"HashSet", 0,
                                                       Typeable::typeArrowsKindRep(1));
    return c;
}
const Data::Data_::DataType& hashSetDataType() {
    // The constructor list sits in a callback because fromListConstr calls this function while
    // initialising its own static; building the list here would re-enter that initialisation.
    static const Data::Data_::DataType t = Data::Data_::mkDataType(
        U"Data.HashSet.Internal.HashSet",
        std::function<std::vector<Data::Data_::Constr>()>([] { return std::vector{fromListConstr()}; }));
    return t;
}
const Data::Data_::Constr& fromListConstr() {
    static const Data::Data_::Constr c =
        Data::Data_::mkConstr(hashSetDataType(), U"fromList", {}, Data::Data_::Fixity::Prefix);
    return c;
}
// gunfold ends here for a constructor index other than 1; being noreturn, it needs no result
// afterwards.
void detail::gunfoldNotFromList() {
    error("gunfold", CallStack().push("error", SrcLoc{"kolvar", "Data.HashSet.Internal", "./Data/HashSet/Internal", 236,
                                                      14, 236, 19}));
}
template <class E>
E detail::liftedSet(E map) {
    namespace S = Language::Lomen::Zyntax::Syntax;
    static const S::Name n = S::mkNameG_d(HM::packageId, U"Data.HashSet.Internal", U"HashSet");
    return S::AppE{S::ConE{n}, std::move(map)};
}
// The header only declares this template, so other translation units link against this
// instantiation.
template Language::Lomen::Zyntax::Syntax::Exp detail::liftedSet(Language::Lomen::Zyntax::Syntax::Exp);

} // namespace qz::Data::HashSet::Internal
