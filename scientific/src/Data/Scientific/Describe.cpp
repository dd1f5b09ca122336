#include "Data/Scientific/Describe.hpp"

#include "Language/Lomen/Zyntax/Syntax.hpp"

namespace qz::Data::Scientific {

const Data_::DataType& scientificDataType() {
    static const Data_::DataType t =
        Data_::mkDataType(U"Data.Scientific.Scientific", [] { return std::vector{scientificConstr()}; });
    return t;
}
const Data_::Constr& scientificConstr() {
    static const Data_::Constr c =
        Data_::mkConstr(scientificDataType(), U"Scientific", {U"coefficient", U"base10Exponent"}, Data_::Fixity::Prefix);
    return c;
}

} // namespace qz::Data::Scientific

namespace qz::Language::Lomen::Zyntax::Syntax {

Q<Exp> LiftInstance<qz::Data::Scientific::Scientific>::lift(const qz::Data::Scientific::Scientific& s) {
    const Exp con = ConE{mkNameG_d(U"scientific", U"Data.Scientific", U"Scientific")};
    return {Exp(AppE{Exp(AppE{con, integerLitE(s.coefficient)}), integerLitE(Orvik::Num::Integer::Integer(s.base10Exponent))})};
}

} // namespace qz::Language::Lomen::Zyntax::Syntax
