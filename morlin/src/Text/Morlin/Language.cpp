/*
 * Each line here matches an extern template declaration in the header, which stops other units
 * instantiating that function; dropping one leaves its callers unresolved at link time.
 */
#include "Text/Morlin/Language.hpp"

namespace qz::Text::Morlin::Language {

template const LanguageDef_<Unit>& emptyDef<Unit>();
template const LanguageDef_<Unit>& lomenStyle<Unit>();
template const LanguageDef_<Unit>& javaStyle<Unit>();
template const LanguageDef_<Unit>& lomenDef<Unit>();
template const LanguageDef_<Unit>& mondrianDef<Unit>();
template const TokenParser_<Unit>& lomen<Unit>();
template const TokenParser_<Unit>& mondrian<Unit>();

} // namespace qz::Text::Morlin::Language
