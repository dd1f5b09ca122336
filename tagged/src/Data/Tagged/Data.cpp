/*
 * Builds the run-time descriptions of Tagged, each held in a function-local static made on first
 * use, and the error that gunfold raises.
 */
#include "Data/Tagged/Data.hpp"

#include "qz/CallStack.hpp"
#include "qz/Exception.hpp"

namespace qz::Data::Tagged {

const Typeable::TyCon& taggedTyCon() {
    static const Typeable::TyCon c = Typeable::mkTyCon(U"tagged", U"Data.Tagged", U"Tagged", 0, Typeable::typeArrowsKindRep(2));
    return c;
}
// forall s b. b -> Tagged s b
const Typeable::TyCon& taggedConTyCon() {
    static const Typeable::TyCon c = Typeable::mkTyCon(
        U"tagged", U"Data.Tagged", U"'Tagged", 2,
        Typeable::KindRepFun{Typeable::KindRepVar{1},
                             Typeable::KindRepTyConApp{taggedTyCon(), {Typeable::KindRepVar{0}, Typeable::KindRepVar{1}}}});
    return c;
}
const Data_::DataType& taggedDataType() {
    // The constructor list is passed as a function because taggedConstr itself needs this data
    // type. Calling it directly here would re-enter the initialisation of t, which is undefined
    // behaviour.
    static const Data_::DataType t = Data_::mkDataType(U"Data.Tagged.Tagged", [] { return std::vector<Data_::Constr>{taggedConstr()}; });
    return t;
}
const Data_::Constr& taggedConstr() {
    static const Data_::Constr c = Data_::mkConstr(taggedDataType(), U"Tagged", {}, Data_::Fixity::Prefix);
    return c;
}

namespace detail {
void gunfoldError() {
    error("gunfold", CallStack().push("error", SrcLoc{"tagged", "Data.Tagged", "src/Data/Tagged", 303, 20, 303, 25}));
}
} // namespace detail

} // namespace qz::Data::Tagged
