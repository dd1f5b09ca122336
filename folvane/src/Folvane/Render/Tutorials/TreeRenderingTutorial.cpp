/*
 * Renders a stream to HTML in two passes: treeForm reads it to the end and pairs up the regions,
 * then renderTree folds the tree bottom up into one builder. Unbalanced regions raise inside
 * treeForm, so no tag is written for them.
 */
#include "Folvane/Render/Tutorials/TreeRenderingTutorial.hpp"


#include <vector>

namespace qz::Folvane::Render::Tutorials::TreeRenderingTutorial {

namespace B = Data::Text::Internal::Builder;
namespace T = Util::SimpleDocTree;

Builder encloseInTagFor(const SimpleHtml& h, Builder b) {
    Builder r = detail::openTag(h);
    r = B::append(std::move(r), std::move(b));
    return B::append(std::move(r), detail::closeTag(h));
}

Builder renderTree(const T::SimpleDocTree<SimpleHtml>& t) {
    // The annotation is handed through unchanged on entry and used only once the region's contents
    // are a finished builder, which encloseInTagFor then wraps.
    return T::detail::walkTree<Builder>(
        t, [](const SimpleHtml& h) { return h; },
        [](const T::SimpleDocTree<SimpleHtml>& l) {
            switch (l.con()) {
            case T::TreeCon::STChar: return B::singleton(l.character());
            case T::TreeCon::STText: return B::fromText(l.text());
            case T::TreeCon::STLine: return B::append(B::singleton(U'\n'), B::fromText(Internal::indentSpaces(l.indentation())));
            // walkTree calls this for leaves only, so the default case is STEmpty, which adds
            // nothing.
            default: return Builder();
            }
        },
        [](SimpleHtml&& h, Builder&& inner) { return encloseInTagFor(h, std::move(inner)); },
        [](std::vector<Builder>&& bs) { return B::mconcat(bs); });
}

LazyText render(const Stream& s) { return B::toLazyText(renderTree(T::treeForm(s))); }

} // namespace qz::Folvane::Render::Tutorials::TreeRenderingTutorial
