#include "Data/HashMap/Internal/Array.hpp"

#include <string>

namespace qz::Data::HashMap::Internal::Array {

void undefinedElem() {
    static const CallStack site = CallStack().push(
        "error", SrcLoc{"kolvar", "Data.HashMap.Internal.Array", "./Data/HashMap/Internal/Array", 440, 17, 440, 22});
    error("Data.HashMap.Internal.Array: Undefined element", site);
}

const Language::Lomen::Zyntax::Syntax::Name& fromList_Name() {
    static const Language::Lomen::Zyntax::Syntax::Name n =
        Language::Lomen::Zyntax::Syntax::mkNameG_v(packageId, U"Data.HashMap.Internal.Array", U"fromList'");
    return n;
}

namespace detail {
void outOfRange(const char* op, Int i, Int n) {
    error(std::string("Data.HashMap.Internal.Array.") + op + ": index " + std::to_string(i) +
          " out of range for length " + std::to_string(n));
}
} // namespace detail

} // namespace qz::Data::HashMap::Internal::Array
