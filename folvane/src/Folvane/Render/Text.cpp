#include "Folvane/Render/Text.hpp"

#include "Data/Text/Internal/IO.hpp"

namespace qz::Folvane::Render::Text::detail {

void putChar(const System::IO::Handle& h, Char c) { System::IO::hPutChar(h, c); }
void putText(const System::IO::Handle& h, const Internal::StrictText& t) { Data::Text::Internal::IO::hPutStr(h, t); }
void putLine(const System::IO::Handle& h, Int indent) {
    System::IO::hPutChar(h, U'\n');
    Data::Text::Internal::IO::hPutStr(h, Internal::textSpaces(indent));
}

} // namespace qz::Folvane::Render::Text::detail
