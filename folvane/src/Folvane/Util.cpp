/*
 * Forwards word splitting to Data::Text::words, sparing Util.hpp a direct include.
 */
#include "Folvane/Util.hpp"

#include "Data/Text.hpp"

namespace qz::Folvane::Util::detail {

List<Internal::StrictText> wordsOf(const Internal::StrictText& t) { return Data::Text::words(t); }

} // namespace qz::Folvane::Util::detail
