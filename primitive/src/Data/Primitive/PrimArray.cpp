#include "Data/Primitive/PrimArray.hpp"

#include "Language/Lomen/Zyntax/Syntax/ByteArray.hpp"

namespace qz::Data::Primitive::PrimArray::detail {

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
template S::Exp liftedPrimArray(const ByteArray&);

} // namespace qz::Data::Primitive::PrimArray::detail
