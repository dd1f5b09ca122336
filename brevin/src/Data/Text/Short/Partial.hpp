#pragma once
// The partial operations: each raises an error (with this module's call site) where the total
// operation gives nothing.
#include "Data/Text/Short/Internal.hpp"

namespace qz::Data::Text::Short::Partial {
using Internal::ShortText;
Char head(const ShortText& t);      // "head: empty ShortText"
ShortText tail(const ShortText& t); // "tail: empty ShortText"
ShortText init(const ShortText& t); // "init: empty ShortText"
Char last(const ShortText& t);      // "last: empty ShortText"
Char index(const ShortText& t, Int i); // "index: not within ShortText"
} // namespace qz::Data::Text::Short::Partial
