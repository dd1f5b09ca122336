#pragma once
// Terminal-styled documents: the styles and the renderers of Terminal/Internal.hpp.
#include "Folvane/Render/Terminal/Internal.hpp"

namespace qz::Folvane::Render::Terminal {

using Internal::AnsiStyle;
using Internal::bgColor;
using Internal::bgColorDull;
using Internal::bold;
using Internal::Bold;
using Internal::color;
using Internal::Color;
using Internal::colorDull;
using Internal::hPutDoc;
using Internal::Intensity;
using Internal::italicized;
using Internal::Italicized;
using Internal::Layer;
using Internal::putDoc;
using Internal::renderIO;
using Internal::renderLazy;
using Internal::renderStrict;
using Internal::underlined;
using Internal::Underlined;

} // namespace qz::Folvane::Render::Terminal
