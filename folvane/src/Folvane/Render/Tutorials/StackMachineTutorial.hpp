#pragma once
// An example renderer written with the style stack machine: documents annotated with five HTML
// styles become HTML, an opening tag where a region starts and the closing tag of the style
// popped from the stack where it ends.
//
// The example writes the document's text as it is: it escapes nothing (<, >, & and quotes
// pass unchanged), so it must not be fed text from outside; a real HTML renderer escapes.
#include "Folvane/Internal/Types.hpp"
#include "Folvane/Render/Util/StackMachine.hpp"

#include "Data/Text/Internal/Builder.hpp"
#include "Data/Text/Internal/Lazy.hpp"

#include <utility>

namespace qz::Folvane::Render::Tutorials::StackMachineTutorial {

using Builder = Data::Text::Internal::Builder::Builder;
using LazyText = Data::Text::Internal::Lazy::Text;

enum class Color : unsigned char { Red, Green, Blue };

struct SimpleHtml {
    enum class Con : unsigned char { Bold, Italics, Color, Paragraph, Headline };
    Con con = Con::Bold;
    StackMachineTutorial::Color color = StackMachineTutorial::Color::Red; // of Color

    static SimpleHtml Bold() { return {Con::Bold}; }
    static SimpleHtml Italics() { return {Con::Italics}; }
    static SimpleHtml Color(StackMachineTutorial::Color c) { return {Con::Color, c}; }
    static SimpleHtml Paragraph() { return {Con::Paragraph}; }
    static SimpleHtml Headline() { return {Con::Headline}; }
};

using Doc = Internal::Doc<SimpleHtml>;
using Stream = Internal::SimpleDocStream<SimpleHtml>;

Doc bold(Doc d);
Doc italics(Doc d);
Doc color(Color c, Doc d);
Doc paragraph(Doc d);
Doc headline(Doc d);

// The opening and the closing tag.
std::pair<Builder, Builder> htmlTag(const SimpleHtml& h);
// One step that writes the whole stream, pushing each region's style and popping it at its end.
Util::StackMachine::StackMachine<Builder, SimpleHtml, Unit> renderStackMachine(Stream s);
// The HTML; styles left open at the end raise "There are <n> unpaired styles! ..." before any
// output.
LazyText render(Stream s);

} // namespace qz::Folvane::Render::Tutorials::StackMachineTutorial
