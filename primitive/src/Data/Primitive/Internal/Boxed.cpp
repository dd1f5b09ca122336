#include "Data/Primitive/Internal/Boxed.hpp"

namespace qz::Data::Primitive::Internal::Boxed {

void die(const FlavorInfo& fl, const char* fn, const char* problem) {
    SrcLoc loc{"primitive", fl.module, fl.file, fl.dieLine, 19, fl.dieLine, 24};
    error(std::string(fl.module) + "." + fn + ": " + problem, CallStack().push("error", loc));
}

const FlavorInfo& ArrayFlavor::info() noexcept {
    static const FlavorInfo i{"Data.Primitive.Array", "./Data/Primitive/Array", 370, "fromListN", "empty array"};
    return i;
}

const FlavorInfo& SmallFlavor::info() noexcept {
    static const FlavorInfo i{"Data.Primitive.SmallArray", "./Data/Primitive/SmallArray", 491, "smallArrayFromListN",
                              "Empty SmallArray"};
    return i;
}

} // namespace qz::Data::Primitive::Internal::Boxed
