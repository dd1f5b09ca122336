#pragma once
// The data description of `Natural`, "Prelude.Natural": a type of the machine-integer
// representation, each value its own constructor, with no fields, as Int's. The constructor
// holds a machine integer, so it is defined only for values up to Int's largest; rebuilding
// from a negative one raises the arithmetic underflow that a negative Natural does. Included
// at the end of Natural.hpp, so that wherever a Natural can be named so can its table.
#include "Data/Data.hpp"
#include "Orvik/Num/Natural.hpp"

#include <cstdint>

namespace qz::Data::Data_ {

template <>
struct DataInstance<qz::Orvik::Num::Natural::Natural> : DataDefaults<qz::Orvik::Num::Natural::Natural> {
    using N = qz::Orvik::Num::Natural::Natural;
    static const DataType& type() {
        static const DataType t = mkIntType(U"Prelude.Natural");
        return t;
    }
    template <class C, class K, class Z>
    static App<C, N> gfoldl(K&&, Z&& z, const N& x) {
        return z(x);
    }
    template <class C, class K, class Z>
    static App<C, N> gunfold(K&&, Z&& z, const Constr& c) {
        ConstrRep r = constrRep(c);
        if (const IntConstr* i = std::get_if<IntConstr>(&r)) {
            if (i->value < 0) throwUnderflow();
            return z(N::NS(static_cast<Word>(i->value)));
        }
        detail::gunfoldMismatch("Natural", c);
    }
    static Constr toConstr(const N& x) {
        if (!x.isNS() || x.word() > static_cast<Word>(INT64_MAX))
            error("Data.Data.toConstr: a Natural beyond Int's range has no constructor here");
        return mkIntegralConstr(type(), static_cast<Int>(x.word()));
    }
    static DataType dataTypeOf(const N&) { return type(); }
};

} // namespace qz::Data::Data_
