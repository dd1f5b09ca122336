/*
 * Builds the syntax tree of an expression that recreates an array of n elements, choosing among
 * three shapes for empty, single and longer arrays.
 */
#include "Data/Primitive/Internal/BoxedLift.hpp"

#include "Language/Lomen/Zyntax/Syntax.hpp"

#include <string>

namespace qz::Data::Primitive::Internal::Boxed::detail {
namespace S = Language::Lomen::Zyntax::Syntax;

namespace {
// Each char becomes one code point with no decoding, so this suits ASCII names only.
std::u32string wide(const std::string& s) { return std::u32string(s.begin(), s.end()); }
} // namespace

template <class E>
E liftedBoxed(const FlavorInfo& fl, Int n, std::vector<E> parts) {
    // Any other module name is treated as the Array flavor.
    const bool small = std::string(fl.module) == "Data.Primitive.SmallArray";
    const std::u32string module = wide(fl.module);
    // parts is not read here, so it may be empty.
    if (n == 0) {
        S::Name con = S::mkNameG_d(U"primitive", module, small ? U"SmallArray" : U"Array");
        S::Name empty = S::mkNameG_v(U"primitive", module, small ? U"emptySmallArray#" : U"emptyArray#");
        S::Name unboxedUnit = S::mkNameG_d(U"orvik-prim", U"Orvik.Types", U"(##)");
        return S::AppE{S::ConE{con}, S::AppE{S::VarE{empty}, S::ConE{unboxedUnit}}};
    }
    if (n == 1) {
        S::Name pure = S::mkNameG_v(U"orvik-internal", U"Orvik.Internal.Base", U"pure");
        // The strict application evaluates the element before pure stores it.
        S::Name strictApply = S::mkNameG_v(U"orvik-internal", U"Orvik.Internal.Base", U"$!");
        return S::InfixE{S::Exp(S::VarE{pure}), S::VarE{strictApply}, std::move(parts[0])};
    }
    S::Name fromListN =
        S::mkNameG_v(U"primitive", module, small ? U"unsafeSmallArrayFromListN'" : U"unsafeArrayFromListN'");
    // For n = 3 this is the function applied to 3, parts[0] and parts[1], so parts must hold two
    // expressions, however large n is.
    return S::AppE{S::AppE{S::AppE{S::VarE{fromListN}, S::integerLitE(S::Integer(n))}, std::move(parts[0])}, std::move(parts[1])};
}
// The template body is visible only in this source file, so other callers can link only against
// this instantiation.
template S::Exp liftedBoxed(const FlavorInfo&, Int, std::vector<S::Exp>);

} // namespace qz::Data::Primitive::Internal::Boxed::detail
