/*
 * Turns style and color positions into tag builders. The tables are indexed by the enum values of
 * HtmlStyles, so a reordered enum needs reordered tables.
 */
#include "Folvane/Render/Tutorials/Html.hpp"

namespace qz::Folvane::Render::Tutorials::detail {

namespace B = Data::Text::Internal::Builder;

B::Builder openTag(int style, int color) {
    static constexpr const char* open[] = {"<strong>", "<em>", nullptr, "<p>", "<h1>"};
    static constexpr const char* codes[] = {"#f00", "#0f0", "#00f"};
    // Style 2 builds its tag from codes, so the null at that index is not read; other styles
    // ignore color.
    if (style != 2) return B::fromAscii(open[style]);
    return B::append(B::append(B::fromAscii("<span style=\"color: "), B::fromAscii(codes[color])), B::fromAscii("\">"));
}

B::Builder closeTag(int style) {
    static constexpr const char* close[] = {"</strong>", "</em>", "</span>", "</p>", "</h1>"};
    return B::fromAscii(close[style]);
}

} // namespace qz::Folvane::Render::Tutorials::detail
