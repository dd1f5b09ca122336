/*
 * Raises the list-length errors, builds the syntax tree of an array, and gives the type
 * representations of both array types and their promoted constructors. None of it depends on the
 * element type, so the header's templates share this one compiled copy.
 */
#include "Data/Primitive/PrimArray.hpp"

#include "Language/Lomen/Zyntax/Syntax/ByteArray.hpp"

namespace qz::Data::Primitive::PrimArray::detail {

// The header declares this [[noreturn]], and primArrayFromListN relies on that: with a negative n
// it would otherwise go on to allocate. The source location is the same for every caller; only fn
// and problem vary.
void diePrimArray(const char* fn, const char* problem) {
    SrcLoc loc{"primitive", "Data.Primitive.PrimArray", "./Data/Primitive/PrimArray", 1204, 19, 1204, 24};
    error(std::string("Data.Primitive.PrimArray.") + fn + ": " + problem, CallStack().push("error", loc));
}

} // namespace qz::Data::Primitive::PrimArray::detail

namespace qz::Data::Primitive::PrimArray::detail {

namespace S = Language::Lomen::Zyntax::Syntax;

template <class E>
E liftedPrimArray(const ByteArray& bytes) {
    S::Exp convert{S::VarE{S::mkNameG_v(U"primitive", U"Data.Primitive.PrimArray", U"byteArrayToPrimArray")}};
    return S::AppE{std::move(convert), S::runQ(S::lift(bytes))};
}
// The template's body is visible only here, so the header's lift links against this instantiation;
// another tree type needs its own line.
template S::Exp liftedPrimArray(const ByteArray&);

} // namespace qz::Data::Primitive::PrimArray::detail

namespace qz::Data::Primitive::PrimArray {

namespace {
namespace Ty = qz::Data::Typeable;
Ty::KindRep var(Int i) { return Ty::KindRepVar{i}; }
Ty::KindRep con(const Ty::TyCon& c, std::vector<Ty::KindRep> args = {}) { return Ty::KindRepTyConApp{c, std::move(args)}; }
} // namespace

const Ty::TyCon& primArrayTyCon() {
    static const Ty::TyCon c = Ty::mkTyCon(U"primitive", U"Data.Primitive.PrimArray", U"PrimArray", 0, Ty::typeArrowsKindRep(1));
    return c;
}
const Ty::TyCon& mutablePrimArrayTyCon() {
    static const Ty::TyCon c = Ty::mkTyCon(U"primitive", U"Data.Primitive.PrimArray", U"MutablePrimArray", 0, Ty::typeArrowsKindRep(2));
    return c;
}
// forall a. ByteArray# -> PrimArray a
const Ty::TyCon& primArrayConTyCon() {
    static const Ty::TyCon c = Ty::mkTyCon(U"primitive", U"Data.Primitive.PrimArray", U"'PrimArray", 1,
                                           Ty::KindRepFun{con(Ty::TyCons::ByteArrayPrim()), con(primArrayTyCon(), {var(0)})});
    return c;
}
// forall s a. MutableByteArray# s -> MutablePrimArray s a
const Ty::TyCon& mutablePrimArrayConTyCon() {
    // The 2 counts the quantified variables, numbered from 0: var(0) is s and var(1) is a, so the
    // byte array takes only the state.
    static const Ty::TyCon c =
        Ty::mkTyCon(U"primitive", U"Data.Primitive.PrimArray", U"'MutablePrimArray", 2,
                    Ty::KindRepFun{con(Ty::TyCons::MutableByteArrayPrim(), {var(0)}), con(mutablePrimArrayTyCon(), {var(0), var(1)})});
    return c;
}

} // namespace qz::Data::Primitive::PrimArray
