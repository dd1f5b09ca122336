#pragma once
// An example renderer written with the style stack machine: documents annotated with five HTML
// styles become HTML, an opening tag where a region starts and the closing tag of the style
// popped from the stack where it ends.
//
// The example writes the document's text as it is: it escapes nothing (<, >, & and quotes
// pass unchanged), so it must not be fed text from outside; a real HTML renderer escapes.
#include "Folvane/Render/Tutorials/Html.hpp"
#include "Folvane/Render/Util/StackMachine.hpp"

#include "Data/Text/Internal/Lazy.hpp"

namespace qz::Folvane::Render::Tutorials::StackMachineTutorial {

using Builder = Data::Text::Internal::Builder::Builder;
using LazyText = Data::Text::Internal::Lazy::Text;
struct Module;
using Color = detail::HtmlStyles<Module>::Color;
using SimpleHtml = detail::HtmlStyles<Module>::SimpleHtml;
using Doc = Internal::Doc<SimpleHtml>;
using Stream = Internal::SimpleDocStream<SimpleHtml>;
using detail::bold, detail::italics, detail::color, detail::paragraph, detail::headline;

// The opening and the closing tag.
std::pair<Builder, Builder> htmlTag(const SimpleHtml& h);
// One step that writes the whole stream, pushing each region's style and popping it at its end.
Util::StackMachine::StackMachine<Builder, SimpleHtml, Unit> renderStackMachine(Stream s);
// The HTML; styles left open at the end raise "There are <n> unpaired styles! ..." before any
// output.
LazyText render(Stream s);

} // namespace qz::Folvane::Render::Tutorials::StackMachineTutorial
