/*
 * Appends the Show text of one decoding step to the caller's string.
 */
#include "Data/Text/Unsafe.hpp"

namespace qz::Data::Text::Unsafe {

void showsPrec(Int d, const Iter& it, String& out) {
    if (d >= 11) out.push_back(U'(');
    out.append(U"Iter ");
    qz::showsPrec(11, it.character, out);
    out.push_back(U' ');
    // Precedence 11 makes a backward step's negative delta print in its own parentheses.
    qz::showsPrec(11, it.delta, out);
    if (d >= 11) out.push_back(U')');
}

} // namespace qz::Data::Text::Unsafe
