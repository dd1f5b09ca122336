/*
 * Shows an automaton state as text for the Show instance.
 */
#include "Data/Text/Internal/Encoding/Utf8.hpp"

namespace qz::Data::Text::Internal::Encoding::Utf8 {

void showsPrec(Int d, DecoderState s, String& out) {
    showParen(
        d >= 11,
        [&](String& o) {
            o += U"DecoderState ";
            // Precedence 11 shows the number as a constructor argument.
            qz::showsPrec(11, s.value, o);
        },
        out);
}

} // namespace qz::Data::Text::Internal::Encoding::Utf8
