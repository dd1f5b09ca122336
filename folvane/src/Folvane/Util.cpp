#include "Folvane/Util.hpp"

#include "Data/Text.hpp"

namespace qz::Folvane::Util::detail {

std::vector<Internal::StrictText> wordsOf(const Internal::StrictText& t) { return Data::Text::words(t).toVector(); }

} // namespace qz::Folvane::Util::detail
