#pragma once
// The descriptive instances of Scientific: run-time type identity, the generic description
// (one prefix constructor "Scientific" with the fields "coefficient" and "base10Exponent") and
// lifting into a syntax tree (the constructor applied to two integer literals).
// Data/Scientific.hpp includes them.
#include "Data/Data.hpp"
#include "Data/Scientific.hpp"
#include "Data/Typeable.hpp"
#include "Language/Lomen/Zyntax/Lift.hpp"

#include <functional>
#include <type_traits>

QZ_TYPEABLE(qz::Data::Scientific::Scientific, "scientific", "Data.Scientific", "Scientific")

namespace qz::Data::Scientific {
const Data_::DataType& scientificDataType();
const Data_::Constr& scientificConstr();
// The constructor, curried, as the traversals rebuild with it (through `scientific`).
inline std::function<std::function<Scientific(Int)>(Integer)> mkScientific() {
    return [](Integer c) { return std::function<Scientific(Int)>([c](Int e) { return scientific(c, e); }); };
}
} // namespace qz::Data::Scientific

template <>
struct qz::Data::Data_::DataInstance<qz::Data::Scientific::Scientific>
    : qz::Data::Data_::DataDefaults<qz::Data::Scientific::Scientific> {
    using S = qz::Data::Scientific::Scientific;
    template <class C, class K, class Z>
    static App<C, S> gfoldl(K&& k, Z&& z, const S& x) {
        return k(k(z(qz::Data::Scientific::mkScientific()), x.coefficient), x.base10Exponent);
    }
    template <class C, class K, class Z>
    static App<C, S> gunfold(K&& k, Z&& z, const Constr&) {
        return k(std::type_identity<Int>{},
                 k(std::type_identity<qz::Data::Scientific::Integer>{}, z(qz::Data::Scientific::mkScientific())));
    }
    static Constr toConstr(const S&) { return qz::Data::Scientific::scientificConstr(); }
    static DataType dataTypeOf(const S&) { return qz::Data::Scientific::scientificDataType(); }
};

template <>
struct qz::Language::Lomen::Zyntax::Syntax::LiftInstance<qz::Data::Scientific::Scientific>
    : LiftDefaults<qz::Data::Scientific::Scientific> {
    static Q<Exp> lift(const qz::Data::Scientific::Scientific& s);
};
