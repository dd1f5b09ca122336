#pragma once
// The ready language definitions under their older module name; nothing of its own.
#include "Text/Morlin/Language.hpp"

namespace qz::Text::ParserCombinators::Morlin::Language {

using qz::Text::Morlin::Language::emptyDef;
using qz::Text::Morlin::Language::javaStyle;
using qz::Text::Morlin::Language::LanguageDef_;
using qz::Text::Morlin::Language::lomen;
using qz::Text::Morlin::Language::lomenDef;
using qz::Text::Morlin::Language::lomenStyle;
using qz::Text::Morlin::Language::mondrian;
using qz::Text::Morlin::Language::mondrianDef;
using qz::Text::Morlin::Language::TokenParser_;

} // namespace qz::Text::ParserCombinators::Morlin::Language
