#pragma once
// An example renderer written over the tree form: documents annotated with five HTML styles
// become HTML, each annotated region wrapped as a whole in its opening and closing tag.
//
// The example writes the document's text as it is: it escapes nothing (<, >, & and quotes
// pass unchanged), so it must not be fed text from outside; a real HTML renderer escapes.
#include "Folvane/Render/Tutorials/Html.hpp"
#include "Folvane/Render/Util/SimpleDocTree.hpp"

#include "Data/Text/Internal/Lazy.hpp"

namespace qz::Folvane::Render::Tutorials::TreeRenderingTutorial {

using Builder = Data::Text::Internal::Builder::Builder;
using LazyText = Data::Text::Internal::Lazy::Text;
struct Module;
using Color = detail::HtmlStyles<Module>::Color;
using SimpleHtml = detail::HtmlStyles<Module>::SimpleHtml;
using Doc = Internal::Doc<SimpleHtml>;
using Stream = Internal::SimpleDocStream<SimpleHtml>;
using detail::bold, detail::italics, detail::color, detail::paragraph, detail::headline;

// The opening tag, b, the closing tag.
Builder encloseInTagFor(const SimpleHtml& h, Builder b);
Builder renderTree(const Util::SimpleDocTree::SimpleDocTree<SimpleHtml>& t);
// The HTML of the stream's tree form.
LazyText render(const Stream& s);

} // namespace qz::Folvane::Render::Tutorials::TreeRenderingTutorial
