#pragma once
// Rendering laid-out documents whose annotations are terminal styles, with SGR escape
// sequences: to lazy text, to strict text, or straight to a handle. A stack of complete
// styles, bottom `mempty`, tracks the style in force: an annotation start pushes its style
// laid over the top and writes the new top's escape text, an annotation end pops and writes
// the escape text of the top it uncovers. Each escape text starts with a reset, so it states
// a whole style by itself; it is built once per stack entry and kept beside the style.
//
// The lazy renderer hands out its text one chunk at a time in the builder's chunking (a first
// buffer of 112 bytes, texts over 128 bytes as chunks of their own); an error met by an
// element is raised when the chunk whose walk reaches it is demanded, earlier chunks stay
// usable. `renderStrict` gives the same characters as one text. `renderIO` writes each piece
// the moment it is produced and, unlike the others, checks at the end that exactly the bottom
// style is left.
#include "Folvane/Internal.hpp"
#include "Folvane/Render/Terminal/Style.hpp"
#include "System/Console/ANSI/Types.hpp"
#include "System/IO.hpp"
#include "Data/Text/Internal/Lazy.hpp"

#include <vector>

namespace qz::Folvane::Render::Terminal::Internal {

using Stream = Folvane::Internal::SimpleDocStream<AnsiStyle>;
using StrictText = Folvane::Internal::StrictText;
using LazyText = qz::Data::Text::Internal::Lazy::Text;

System::Console::ANSI::Types::Color convertColor(Color c);
// Reset, then the colours, bold, italics and underlining the style sets, in that order.
std::vector<System::Console::ANSI::Types::SGR> stylesToSgrs(const AnsiStyle& s);
StrictText styleToRawText(const AnsiStyle& s);

LazyText renderLazy(Stream s);
StrictText renderStrict(Stream s);
void renderIO(const System::IO::Handle& h, Stream s);
void hPutDoc(const System::IO::Handle& h, const Folvane::Internal::Doc<AnsiStyle>& d);
void putDoc(const Folvane::Internal::Doc<AnsiStyle>& d);

// "There is no empty style left at the end of rendering (but there should be). Please
// report this as a bug."
[[noreturn]] void panicStyleStackFullyConsumed();

} // namespace qz::Folvane::Render::Terminal::Internal
