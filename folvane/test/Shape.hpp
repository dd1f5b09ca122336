/*
 * Turns documents into strings that tests can compare. shape walks the node tree and names its
 * constructors, while render and renderSmart lay the document out and return the text as UTF-8.
 * shape reads child fields with get(), which evaluates lazy ones, so a test about laziness must
 * make its checks before calling it. The two empty structs get their Show behaviour here, to
 * exercise unusual renderings.
 */
#pragma once
// Test helpers: a document's node structure as text (lazy fields forced), and layouts.
#include "Folvane/Internal.hpp"
#include "qz/Exception.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <string>

namespace folvane_test {
// Values whose rendering holds a line feed, or nothing.
struct TwoLines {};
struct NoText {};
} // namespace folvane_test

template <>
struct qz::ShowInstance<folvane_test::TwoLines> : qz::ShowDefaults<folvane_test::TwoLines> {
    // Appends to out, so text already there is kept; the line feed sits between p1 and q2.
    static void showsPrec(qz::Int, folvane_test::TwoLines, qz::String& out) { out.append(U"p1\nq2"); }
};
template <>
struct qz::ShowInstance<folvane_test::NoText> : qz::ShowDefaults<folvane_test::NoText> {
    // Adds nothing, so out keeps whatever it held.
    static void showsPrec(qz::Int, folvane_test::NoText, qz::String&) {}
};
// Overrides nothing: how TwoLines becomes a document is left to PrettyDefaults.
template <>
struct qz::Folvane::Internal::PrettyInstance<folvane_test::TwoLines> : qz::Folvane::Internal::PrettyDefaults<folvane_test::TwoLines> {};

namespace folvane_test {

using namespace qz::Folvane::Internal;
using qz::Int;
using qz::String;
using qz::Unit;
using qz::Char;
using Dc = Doc<Unit>;
using St = SimpleDocStream<Unit>;

// Picks one to four bytes by the size of the code point. U+00E9 falls below 0x800, so it gives
// 0xC0 | 3 = C3 and then 0x80 | 0x29 = A9.
inline std::string utf8(const String& s) {
    std::string o;
    for (char32_t c : s) {
        if (c < 0x80) o += static_cast<char>(c);
        else if (c < 0x800) { o += static_cast<char>(0xC0 | (c >> 6)); o += static_cast<char>(0x80 | (c & 0x3F)); }
        else if (c < 0x10000) { o += static_cast<char>(0xE0 | (c >> 12)); o += static_cast<char>(0x80 | ((c >> 6) & 0x3F)); o += static_cast<char>(0x80 | (c & 0x3F)); }
        else { o += static_cast<char>(0xF0 | (c >> 18)); o += static_cast<char>(0x80 | ((c >> 12) & 0x3F)); o += static_cast<char>(0x80 | ((c >> 6) & 0x3F)); o += static_cast<char>(0x80 | (c & 0x3F)); }
    }
    return o;
}

// "Cat(Char 'a', Text 2 \"bc\")"; functions show as Column/Nesting/WithPageWidth only.
template <class A>
std::string shape(const Doc<A>& d) {
    using N = DocNode<A>;
    using C = typename Doc<A>::Con;
    switch (d.con()) {
    case C::Fail: return "Fail";
    case C::Empty: return "Empty";
    case C::Line: return "Line";
    case C::Char: return "Char '" + utf8(String(1, d.node().template as<typename N::Char>().c)) + "'";
    case C::Text: {
        // Prints the length stored in the node, not one measured here, so a shape checks that too.
        // It counts characters: é followed by x is three bytes but length 2.
        const auto& t = d.node().template as<typename N::Text>();
        return "Text " + std::to_string(t.len) + " \"" + std::string(t.text.view()) + "\"";
    }
    case C::FlatAlt: {
        const auto& n = d.node().template as<typename N::FlatAlt>();
        return "FlatAlt(" + shape(n.x.get()) + ", " + shape(n.y.get()) + ")";
    }
    case C::Cat: {
        const auto& n = d.node().template as<typename N::Cat>();
        return "Cat(" + shape(n.x.get()) + ", " + shape(n.y.get()) + ")";
    }
    case C::Union: {
        const auto& n = d.node().template as<typename N::Union>();
        return "Union(" + shape(n.x.get()) + ", " + shape(n.y.get()) + ")";
    }
    case C::Nest: {
        const auto& n = d.node().template as<typename N::Nest>();
        return "Nest " + std::to_string(n.i) + " (" + shape(n.x.get()) + ")";
    }
    // Function nodes need a column, width or nesting level to yield a document, so shape stops at
    // their name.
    case C::Column: return "Column";
    case C::WithPageWidth: return "WithPageWidth";
    case C::Nesting: return "Nesting";
    case C::Annotated: {
        const auto& n = d.node().template as<typename N::Annotated>();
        std::string a;
        // Unit has no number to print; other annotation types must suit std::to_string. Reading
        // the annotation runs a rewrite that was still pending.
        if constexpr (std::is_same_v<A, Unit>) a = "()";
        else a = std::to_string(n.ann.get());
        return "Annotated " + a + " (" + shape(n.x.get()) + ")";
    }
    }
    // Reached only by a constructor without a case, since the cases all return.
    return "?";
}
inline Dc txt(const char* s) { return prettyText<Unit>(StrictText(std::string_view(s))); }
inline Dc ch(char32_t c) { return D<Unit>::Char(c); }

template <class A>
std::string render(const Doc<A>& d, Int width = 80, double ribbon = 1.0) {
    // With a ribbon of 1.0 the ribbon is as wide as the page, so width alone limits a line.
    return utf8(renderString(layoutPretty(LayoutOptions{PageWidth::AvailablePerLine(width, ribbon)}, d)));
}
template <class A>
std::string renderSmart(const Doc<A>& d, Int width = 80, double ribbon = 1.0) {
    return utf8(renderString(layoutSmart(LayoutOptions{PageWidth::AvailablePerLine(width, ribbon)}, d)));
}

using qz_test::errorOf;

using qz_test::onSmallStack;

} // namespace folvane_test
