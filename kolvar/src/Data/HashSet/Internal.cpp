#include "Data/HashSet/Internal.hpp"

namespace qz::Data::HashSet::Internal {

const Typeable::TyCon& hashSetTyCon() {
    static const Typeable::TyCon c = Typeable::mkTyCon(HM::packageId, U"Data.HashSet.Internal", U"HashSet", 0,
                                                       Typeable::typeArrowsKindRep(1));
    return c;
}
const Data::Data_::DataType& hashSetDataType() {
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
void detail::gunfoldNotFromList() {
    error("gunfold", CallStack().push("error", SrcLoc{"kolvar", "Data.HashSet.Internal", "./Data/HashSet/Internal", 236,
                                                      14, 236, 19}));
}
const Language::Lomen::Zyntax::Syntax::Name& detail::liftSetName() {
    static const Language::Lomen::Zyntax::Syntax::Name n =
        Language::Lomen::Zyntax::Syntax::mkNameG_d(HM::packageId, U"Data.HashSet.Internal", U"HashSet");
    return n;
}

} // namespace qz::Data::HashSet::Internal
