#pragma once
// Type representations of the boxed and unboxed vector constructors, for the types that carry
// a vector constructor as a parameter (condensed tables among them).
#include "Data/Typeable.hpp"
#include "Data/Vector.hpp"
#include "Data/Vector/Unboxed.hpp"

namespace qz::Data::Vector::detail {
inline const Typeable::TyCon& boxedVectorTyCon() {
    static const Typeable::TyCon c = Typeable::mkTyCon(U"vector", U"Data.Vector", U"Vector", 0, Typeable::typeArrowsKindRep(1));
    return c;
}
inline const Typeable::TyCon& unboxedVectorTyCon() {
    static const Typeable::TyCon c =
        Typeable::mkTyCon(U"vector", U"Data.Vector.Unboxed.Base", U"Vector", 0, Typeable::typeArrowsKindRep(1));
    return c;
}
} // namespace qz::Data::Vector::detail

// The tags stand for the bare constructors.
template <>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Vector::VectorF> {
    static SomeTypeRep typeRep() { return mkTrCon(qz::Data::Vector::detail::boxedVectorTyCon(), {}); }
};
template <>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Vector::Unboxed::VectorF> {
    static SomeTypeRep typeRep() { return mkTrCon(qz::Data::Vector::detail::unboxedVectorTyCon(), {}); }
};
