/*
 * Builds the run-time descriptions of EnvT that the header's Typeable and Data instances hand out,
 * each a function-local static made on first call and then shared by reference.
 */
#include "Control/Comonad/Trans/EnvData.hpp"

#include "qz/CallStack.hpp"
#include "qz/Exception.hpp"

namespace qz::Control::Comonad::Trans::Env {

const Data::Typeable::TyCon& envTTyCon() {
    // The last typeArrowsKindRep(1) covers both the A argument and the resulting Type.
    static const Data::Typeable::TyCon c =
        // Type -> (Type -> Type) -> Type -> Type
        Data::Typeable::mkTyCon(U"comonad", U"Control.Comonad.Trans.Env", U"EnvT", 0,
                                Data::Typeable::KindRepFun{Data::Typeable::KindRep(),
                                                           Data::Typeable::KindRepFun{Data::Typeable::typeArrowsKindRep(1),
                                                                                      Data::Typeable::typeArrowsKindRep(1)}});
    return c;
}
const Data::Data_::DataType& envTDataType() {
    // The constructor list is passed as a callable because envTConstr's initialiser calls
    // envTDataType; building the list directly here would re-enter this static's initialisation,
    // which is undefined.
    static const Data::Data_::DataType t =
        Data::Data_::mkDataType(U"Control.Comonad.Trans.Env.EnvT", [] { return std::vector<Data::Data_::Constr>{envTConstr()}; });
    return t;
}
const Data::Data_::Constr& envTConstr() {
    static const Data::Data_::Constr c = Data::Data_::mkConstr(envTDataType(), U"EnvT", {}, Data::Data_::Fixity::Prefix);
    return c;
}

namespace detail {
// Declared [[noreturn]], so the call to error must not come back.
void gunfoldError() {
    error("gunfold", CallStack().push("error", SrcLoc{"comonad", "Control.Comonad.Trans.Env", "src/Control/Comonad/Trans/Env", 85, 14, 85, 19}));
}
} // namespace detail

} // namespace qz::Control::Comonad::Trans::Env
