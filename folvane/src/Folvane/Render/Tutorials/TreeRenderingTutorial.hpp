#pragma once
// An example renderer written over the tree form: documents annotated with five HTML styles
// become HTML, each annotated region wrapped as a whole in its opening and closing tag.
//
// The example writes the document's text as it is: it escapes nothing (<, >, & and quotes
// pass unchanged), so it must not be fed text from outside; a real HTML renderer escapes.
#include "Folvane/Internal/Types.hpp"
#include "Folvane/Render/Util/SimpleDocTree.hpp"

#include "Data/Text/Internal/Builder.hpp"
#include "Data/Text/Internal/Lazy.hpp"

#include <utility>

namespace qz::Folvane::Render::Tutorials::TreeRenderingTutorial {

using Builder = Data::Text::Internal::Builder::Builder;
using LazyText = Data::Text::Internal::Lazy::Text;

enum class Color : unsigned char { Red, Green, Blue };

struct SimpleHtml {
    enum class Con : unsigned char { Bold, Italics, Color, Paragraph, Headline };
    Con con = Con::Bold;
    TreeRenderingTutorial::Color color = TreeRenderingTutorial::Color::Red; // of Color

    static SimpleHtml Bold() { return {Con::Bold}; }
    static SimpleHtml Italics() { return {Con::Italics}; }
    static SimpleHtml Color(TreeRenderingTutorial::Color c) { return {Con::Color, c}; }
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

// The opening tag, b, the closing tag.
Builder encloseInTagFor(const SimpleHtml& h, Builder b);
Builder renderTree(const Util::SimpleDocTree::SimpleDocTree<SimpleHtml>& t);
// The HTML of the stream's tree form.
LazyText render(const Stream& s);

} // namespace qz::Folvane::Render::Tutorials::TreeRenderingTutorial
