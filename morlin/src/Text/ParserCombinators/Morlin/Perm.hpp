#pragma once
// The older interface's Perm module: the current one.
#include "Text/Morlin/Perm.hpp"

namespace qz::Text::ParserCombinators::Morlin::Perm {
using qz::Text::Morlin::Perm::Branch, qz::Text::Morlin::Perm::Char, qz::Text::Morlin::Perm::Erased,
      qz::Text::Morlin::Perm::MorlinT, qz::Text::Morlin::Perm::Perm, qz::Text::Morlin::Perm::PermFn,
      qz::Text::Morlin::Perm::StreamBranch, qz::Text::Morlin::Perm::StreamPermParser,
      qz::Text::Morlin::Perm::String, qz::Text::Morlin::Perm::addOpt, qz::Text::Morlin::Perm::addReq,
      qz::Text::Morlin::Perm::addopt, qz::Text::Morlin::Perm::permOpt,
      qz::Text::Morlin::Perm::permReq, qz::Text::Morlin::Perm::permute;
} // namespace qz::Text::ParserCombinators::Morlin::Perm
