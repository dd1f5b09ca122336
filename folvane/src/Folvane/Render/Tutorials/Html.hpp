#pragma once
// The tag table both HTML examples share (each declares its own copy of the style types).
#include "Data/Text/Internal/Builder.hpp"

namespace qz::Folvane::Render::Tutorials::detail {

// Styles by position: Bold, Italics, Color, Paragraph, Headline; colours Red, Green, Blue.
// Every tag and tag piece is appended as characters, each needing 4 free bytes.
Data::Text::Internal::Builder::Builder openTag(int style, int color);
Data::Text::Internal::Builder::Builder closeTag(int style);

} // namespace qz::Folvane::Render::Tutorials::detail
