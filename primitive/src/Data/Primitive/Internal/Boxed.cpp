/*
 * Supplies the non-template part of the boxed arrays: each flavor's constant record, and the two
 * raisers that build their message and call site from it.
 */
#include "Data/Primitive/Internal/Boxed.hpp"

namespace qz::Data::Primitive::Internal::Boxed {

void die(const FlavorInfo& fl, const char* fn, const char* problem) {
    SrcLoc loc{"primitive", fl.module, fl.file, fl.dieLine, 19, fl.dieLine, 24};
    // For the ArrayFlavor record, fn "foldr1" and problem "empty array" give
    // "Data.Primitive.Array.foldr1: empty array".
    error(std::string(fl.module) + "." + fn + ": " + problem, CallStack().push("error", loc));
}

void mfixStrict(const FlavorInfo& fl) {
    SrcLoc loc{"primitive", fl.module, fl.file, fl.mfixLine, 13, fl.mfixLine, 18};
    error(std::string("mfix for ") + fl.module + " applied to strict function.", CallStack().push("error", loc));
}

const FlavorInfo& ArrayFlavor::info() noexcept {
    // Built once, on the first call, so the returned reference stays valid for callers that keep
    // it.
    static const FlavorInfo i{"Data.Primitive.Array", "./Data/Primitive/Array", 370, "fromListN", "empty array", 751};
    return i;
}

const FlavorInfo& SmallFlavor::info() noexcept {
    static const FlavorInfo i{"Data.Primitive.SmallArray", "./Data/Primitive/SmallArray", 491, "smallArrayFromListN",
                              "Empty SmallArray", 823};
    return i;
}

} // namespace qz::Data::Primitive::Internal::Boxed
