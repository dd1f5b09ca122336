/*
 * Builds two function-local statics that refer to each other, plus a curried SourcePos maker.
 */
#include "Text/Morlin/Pos/Data.hpp"

namespace qz::Text::Morlin::Pos {

const Data::Data_::DataType& sourcePosDataType() {
    // Passed as a lambda because sourcePosConstr's initialiser calls this function; calling it
    // here directly would re-enter an unfinished static.
    static const Data::Data_::DataType t = Data::Data_::mkDataType(U"Text.Morlin.Pos.SourcePos", [] { return std::vector{sourcePosConstr()}; });
    return t;
}

const Data::Data_::Constr& sourcePosConstr() {
    static const Data::Data_::Constr c = Data::Data_::mkConstr(sourcePosDataType(), U"SourcePos", {}, Data::Data_::Fixity::Prefix);
    return c;
}

std::function<std::function<std::function<SourcePos(Column)>(Line)>(SourceName)> sourcePosFunction() {
    return [](SourceName n) {
        return std::function<std::function<SourcePos(Column)>(Line)>([n = std::move(n)](Line l) {
            // Copies n, so one partial application can take several lines.
            return std::function<SourcePos(Column)>([n, l](Column c) { return SourcePos(n, l, c); });
        });
    };
}

} // namespace qz::Text::Morlin::Pos
