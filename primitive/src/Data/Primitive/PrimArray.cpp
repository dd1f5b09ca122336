#include "Data/Primitive/PrimArray.hpp"

namespace qz::Data::Primitive::PrimArray::detail {

void diePrimArray(const char* fn, const char* problem) {
    SrcLoc loc{"primitive", "Data.Primitive.PrimArray", "./Data/Primitive/PrimArray", 1204, 19, 1204, 24};
    error(std::string("Data.Primitive.PrimArray.") + fn + ": " + problem, CallStack().push("error", loc));
}

} // namespace qz::Data::Primitive::PrimArray::detail
