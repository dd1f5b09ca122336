#pragma once
// The Hashable, Binary and NFData instances of Scientific; Data/Scientific.hpp includes them.
#include "Control/Vesk.hpp"
#include "Data/Binary/Class.hpp"
#include "Data/Hashable/Class.hpp"
#include "Data/Scientific.hpp"

namespace qz::Data::Scientific::detail {
// The coefficient's encoding, then the exponent's as an Integer; the stored representation.
Binary::Class::Put putScientific(const Scientific& s);
Binary::Class::Get<Scientific> getScientific();
} // namespace qz::Data::Scientific::detail

template <>
struct qz::Data::Hashable::Class::HashableInstance<qz::Data::Scientific::Scientific> {
    static Int hashWithSalt(Int salt, const qz::Data::Scientific::Scientific& x) {
        return qz::Data::Scientific::hashWithSalt(salt, x);
    }
    static Int hash(const qz::Data::Scientific::Scientific& x) { return qz::Data::Scientific::hash(x); }
};

template <>
struct qz::Data::Binary::Class::BinaryInstance<qz::Data::Scientific::Scientific>
    : qz::Data::Binary::Class::BinaryDefaults<qz::Data::Scientific::Scientific> {
    static Put put(const qz::Data::Scientific::Scientific& s) { return qz::Data::Scientific::detail::putScientific(s); }
    static Get<qz::Data::Scientific::Scientific> get() { return qz::Data::Scientific::detail::getScientific(); }
};

template <>
struct qz::Control::Vesk::NFDataInstance<qz::Data::Scientific::Scientific>
    : qz::Control::Vesk::WhnfOnly<qz::Data::Scientific::Scientific> {};
