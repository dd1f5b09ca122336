#pragma once
// The generic data description of source positions: one prefix constructor "SourcePos" with
// the name, the line and the column as its fields, in that order. A header of its own, so
// that the parsers need not include the generic-data class.
#include "Data/Data.hpp"
#include "Data/Typeable.hpp"
#include "Text/Morlin/Pos.hpp"

#include <functional>

QZ_TYPEABLE(qz::Text::Morlin::Pos::SourcePos, "morlin", "Text.Morlin.Pos", "SourcePos")

namespace qz::Text::Morlin::Pos {
const Data::Data_::DataType& sourcePosDataType();
const Data::Data_::Constr& sourcePosConstr();
// The constructor, curried: name, then line, then column.
std::function<std::function<std::function<SourcePos(Column)>(Line)>(SourceName)> sourcePosFunction();
} // namespace qz::Text::Morlin::Pos

template <>
struct qz::Data::Data_::DataInstance<qz::Text::Morlin::Pos::SourcePos> : qz::Data::Data_::DataDefaults<qz::Text::Morlin::Pos::SourcePos> {
    using P = qz::Text::Morlin::Pos::SourcePos;
    template <class C, class K, class Z>
    static App<C, P> gfoldl(K&& k, Z&& z, const P& p) {
        return k(k(k(z(::qz::Text::Morlin::Pos::sourcePosFunction()), p.name()), p.line()), p.column());
    }
    template <class C, class K, class Z>
    static App<C, P> gunfold(K&& k, Z&& z, const Constr&) {
        return k(std::type_identity<Int>{},
                 k(std::type_identity<Int>{}, k(std::type_identity<String>{}, z(::qz::Text::Morlin::Pos::sourcePosFunction()))));
    }
    static Constr toConstr(const P&) { return ::qz::Text::Morlin::Pos::sourcePosConstr(); }
    static DataType dataTypeOf(const P&) { return ::qz::Text::Morlin::Pos::sourcePosDataType(); }
};
