#pragma once
// What the two HTML examples share: the style types, written once as a template so that each
// example has its own distinct copy (HtmlStyles<Module>), the smart constructors and the tag
// table. The examples escape nothing; see their headers.
#include "Folvane/Internal/Types.hpp"

#include "Data/Text/Internal/Builder.hpp"

#include <utility>

namespace qz::Folvane::Render::Tutorials::detail {

template <class Module>
struct HtmlStyles {
    enum class Color : unsigned char { Red, Green, Blue };
    struct SimpleHtml {
        using ColorType = HtmlStyles::Color;
        enum class Con : unsigned char { Bold, Italics, Color, Paragraph, Headline };
        Con con = Con::Bold;
        ColorType color = ColorType::Red; // of Color

        static SimpleHtml Bold() { return {Con::Bold}; }
        static SimpleHtml Italics() { return {Con::Italics}; }
        static SimpleHtml Color(ColorType c) { return {Con::Color, c}; }
        static SimpleHtml Paragraph() { return {Con::Paragraph}; }
        static SimpleHtml Headline() { return {Con::Headline}; }
    };
};

// The document annotated with the style, as annotate does.
template <class H>
Internal::Doc<H> bold(Internal::Doc<H> d) { return Internal::D<H>::Annotated(H::Bold(), std::move(d)); }
template <class H>
Internal::Doc<H> italics(Internal::Doc<H> d) { return Internal::D<H>::Annotated(H::Italics(), std::move(d)); }
template <class H>
Internal::Doc<H> color(typename H::ColorType c, Internal::Doc<H> d) { return Internal::D<H>::Annotated(H::Color(c), std::move(d)); }
template <class H>
Internal::Doc<H> paragraph(Internal::Doc<H> d) { return Internal::D<H>::Annotated(H::Paragraph(), std::move(d)); }
template <class H>
Internal::Doc<H> headline(Internal::Doc<H> d) { return Internal::D<H>::Annotated(H::Headline(), std::move(d)); }

// Styles by position: Bold, Italics, Color, Paragraph, Headline; colours Red, Green, Blue.
// Every tag and tag piece is appended as characters, each needing 4 free bytes.
Data::Text::Internal::Builder::Builder openTag(int style, int color);
Data::Text::Internal::Builder::Builder closeTag(int style);
template <class H>
Data::Text::Internal::Builder::Builder openTag(const H& h) { return openTag(static_cast<int>(h.con), static_cast<int>(h.color)); }
template <class H>
Data::Text::Internal::Builder::Builder closeTag(const H& h) { return closeTag(static_cast<int>(h.con)); }

} // namespace qz::Folvane::Render::Tutorials::detail
