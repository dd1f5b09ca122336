#pragma once
// The data description of `Integer`, "Prelude.Integer": a type of the machine-integer
// representation, each value its own constructor, with no fields, as Int's. The constructor
// holds a machine integer, so it is defined only for values within Int's range. Included at
// the end of Integer.hpp, so that wherever an Integer can be named so can its table.
#include "Data/Data.hpp"
#include "Orvik/Num/Integer.hpp"

namespace qz::Data::Data_ {

template <>
struct DataInstance<qz::Orvik::Num::Integer::Integer> : DataDefaults<qz::Orvik::Num::Integer::Integer> {
    using I = qz::Orvik::Num::Integer::Integer;
    static const DataType& type() {
        static const DataType t = mkIntType(U"Prelude.Integer");
        return t;
    }
    template <class C, class K, class Z>
    static App<C, I> gfoldl(K&&, Z&& z, const I& x) {
        return z(x);
    }
    template <class C, class K, class Z>
    static App<C, I> gunfold(K&&, Z&& z, const Constr& c) {
        ConstrRep r = constrRep(c);
        if (const IntConstr* i = std::get_if<IntConstr>(&r)) return z(I::IS(i->value));
        detail::gunfoldMismatch("Integer", c);
    }
    static Constr toConstr(const I& x) {
        if (!x.isIS()) error("Data.Data.toConstr: an Integer outside Int's range has no constructor here");
        return mkIntegralConstr(type(), qz::Orvik::Num::Integer::integerToInt(x));
    }
    static DataType dataTypeOf(const I&) { return type(); }
};

} // namespace qz::Data::Data_
