/*
 * Renders characters and strings as quoted, escaped literals and instantiates the character
 * parsers.
 */
#include "Text/Morlin/Char.hpp"

namespace qz::Text::Morlin::Char {

String showCharString(Char c) {
    String out = U"\"";
    qz::showLitString(std::u32string_view(&c, 1), out);
    out.push_back(U'"');
    return out;
}

String showString(const String& s) {
    String out = U"\"";
    qz::showLitString(s, out);
    out.push_back(U'"');
    return out;
}

// The header expands the same list as extern template, so the definitions come from here.
#define QZ_MORLIN_INSTANCE template
#include "Text/Morlin/Internal/CharInstances.inc"
#undef QZ_MORLIN_INSTANCE

} // namespace qz::Text::Morlin::Char
