#include "Folvane/Render/Tutorials/TreeRenderingTutorial.hpp"

#include "Folvane/Render/Tutorials/Html.hpp"

#include <vector>

namespace qz::Folvane::Render::Tutorials::TreeRenderingTutorial {

namespace B = Data::Text::Internal::Builder;
namespace T = Util::SimpleDocTree;

namespace {
Doc annotated(SimpleHtml h, Doc d) { return Internal::D<SimpleHtml>::Annotated(h, std::move(d)); }
} // namespace

Doc bold(Doc d) { return annotated(SimpleHtml::Bold(), std::move(d)); }
Doc italics(Doc d) { return annotated(SimpleHtml::Italics(), std::move(d)); }
Doc color(Color c, Doc d) { return annotated(SimpleHtml::Color(c), std::move(d)); }
Doc paragraph(Doc d) { return annotated(SimpleHtml::Paragraph(), std::move(d)); }
Doc headline(Doc d) { return annotated(SimpleHtml::Headline(), std::move(d)); }

Builder encloseInTagFor(const SimpleHtml& h, Builder b) {
    Builder r = detail::openTag(static_cast<int>(h.con), static_cast<int>(h.color));
    r = B::append(std::move(r), std::move(b));
    return B::append(std::move(r), detail::closeTag(static_cast<int>(h.con)));
}

Builder renderTree(const T::SimpleDocTree<SimpleHtml>& t) {
    return T::detail::walkTree<Builder>(
        t, [](const SimpleHtml& h) { return h; },
        [](const T::SimpleDocTree<SimpleHtml>& l) {
            switch (l.con()) {
            case T::TreeCon::STChar: return B::singleton(l.character());
            case T::TreeCon::STText: return B::fromText(l.text());
            case T::TreeCon::STLine: return B::append(B::singleton(U'\n'), B::fromText(Internal::indentSpaces(l.indentation())));
            default: return Builder();
            }
        },
        [](SimpleHtml&& h, Builder&& inner) { return encloseInTagFor(h, std::move(inner)); },
        [](std::vector<Builder>&& bs) { return B::mconcat(bs); });
}

LazyText render(const Stream& s) { return B::toLazyText(renderTree(T::treeForm(s))); }

} // namespace qz::Folvane::Render::Tutorials::TreeRenderingTutorial
