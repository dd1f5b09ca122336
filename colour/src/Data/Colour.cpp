/*
 * Recognises the linear constructor's name at the front of a text and returns what follows it.
 */
#include "Data/Colour.hpp"

#include "Data/Char.hpp"

namespace qz::Data::Colour::detail {

namespace {
bool identifierChar(qz::Char c) {
    using namespace qz::Data::Char;
    // The dot keeps a qualified name in one run.
    return isAlphaNum(c) || c == U'.' || c == U'_' || c == U'\'';
}
} // namespace

std::optional<std::u32string_view> linearConstructor(std::u32string_view s) {
    std::size_t i = 0;
    while (i < s.size() && qz::Data::Char::isSpace(s[i])) ++i;
    std::size_t j = i;
    while (j < s.size() && identifierChar(s[j])) ++j;
    const std::u32string_view run = s.substr(i, j - i);
    // The whole run must match: " rgb 1" leaves " 1", while "rgba 1" yields the run "rgba" and
    // nullopt.
    if (run == linearConstructorName || run == linearConstructorQualifiedName) return s.substr(j);
    return std::nullopt;
}

} // namespace qz::Data::Colour::detail
