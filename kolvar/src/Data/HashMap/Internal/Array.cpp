/*
 * Raises the errors that the array templates' slot checks end in, and builds the expression tree
 * for a lifted array.
 */
#include "Data/HashMap/Internal/Array.hpp"

#include "Language/Lomen/Zyntax/Syntax.hpp"

#include <string>

namespace qz::Data::HashMap::Internal::Array {

void undefinedElem() {
    static const CallStack site = CallStack().push(
        "error", SrcLoc{"kolvar", "Data.HashMap.Internal.Array", "./Data/HashMap/Internal/Array", 440, 17, 440, 22});
    error("Data.HashMap.Internal.Array: Undefined element", site);
}

namespace detail {
template <class E>
E liftedArray(Int size, E items) {
    namespace S = Language::Lomen::Zyntax::Syntax;
    static const S::Name fromList_ = S::mkNameG_v(packageId, U"Data.HashMap.Internal.Array", U"fromList'");
    // Application is curried: three items give ((fromList' 3) items).
    return S::AppE{S::AppE{S::VarE{fromList_}, S::integerLitE(S::Integer(size))}, std::move(items)};
}
// The template's body is visible only here, so lifting with another expression type would fail to
// link.
template Language::Lomen::Zyntax::Syntax::Exp liftedArray(Int, Language::Lomen::Zyntax::Syntax::Exp);

// For a negative count, i is that count and n is 0: new_(-1, x) reports "new: index -1 out of
// range for length 0".
void outOfRange(const char* op, Int i, Int n) {
    error(std::string("Data.HashMap.Internal.Array.") + op + ": index " + std::to_string(i) +
          " out of range for length " + std::to_string(n));
}
} // namespace detail

} // namespace qz::Data::HashMap::Internal::Array
