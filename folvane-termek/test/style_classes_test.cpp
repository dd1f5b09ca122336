// The class tables of terminal styles and their parts, reached from the renderer's header
// alone: names shown whatever the precedence, the orderings the attribute types declare, and
// the right-nested combinations of the style monoid.
#include "Folvane/Render/Terminal.hpp"
#include "qz/Foldable.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace style_classes_test_cpp {

using namespace qz::Folvane::Render::Terminal;
using qz::Ordering;

static_assert(qz::Monoid<AnsiStyle> && qz::Semigroup<AnsiStyle>);

template <class T>
qz::String at(qz::Int d, const T& x) {
    qz::String out;
    qz::showsPrec(d, x, out);
    return out;
}

TEST(StyleClasses, EnumerationsShowTheirNameAtEveryPrecedence) {
    const std::vector<std::pair<Color, qz::String>> colours{
        {Color::Black, U"Black"}, {Color::Red, U"Red"},         {Color::Green, U"Green"}, {Color::Yellow, U"Yellow"},
        {Color::Blue, U"Blue"},   {Color::Magenta, U"Magenta"}, {Color::Cyan, U"Cyan"},   {Color::White, U"White"}};
    for (qz::Int d : {0, 11}) {
        for (const auto& [c, name] : colours) EXPECT_EQ(at(d, c), name);
        EXPECT_EQ(at(d, Intensity::Vivid), U"Vivid");
        EXPECT_EQ(at(d, Layer::Foreground), U"Foreground");
        EXPECT_EQ(at(d, Internal::Bold{}), U"Bold");
        EXPECT_EQ(at(d, Internal::Underlined{}), U"Underlined");
    }
    EXPECT_EQ(at(11, qz::append(Internal::bgColorDull(Color::Cyan), italicized)),
              U"(SetAnsiStyle {ansiForeground = Nothing, ansiBackground = Just (Dull,Cyan), ansiBold = Nothing, "
              U"ansiItalics = Just Italicized, ansiUnderlining = Nothing})");
    qz::String list;
    qz::showList(std::vector<AnsiStyle>{}, list);
    EXPECT_EQ(list, U"[]");
    list.clear();
    qz::showList(std::vector<Intensity>{Intensity::Dull, Intensity::Vivid}, list);
    EXPECT_EQ(list, U"[Dull,Vivid]");
}

TEST(StyleClasses, Orderings) {
    EXPECT_EQ(qz::compare(Color::Black, Color::Red), Ordering::LT);
    EXPECT_EQ(qz::compare(Color::White, Color::Cyan), Ordering::GT);
    EXPECT_EQ(qz::compare(Intensity::Vivid, Intensity::Dull), Ordering::LT);
    EXPECT_EQ(qz::compare(Layer::Background, Layer::Foreground), Ordering::GT);
    EXPECT_EQ(qz::compare(Internal::Bold{}, Internal::Bold{}), Ordering::EQ);
    EXPECT_EQ(qz::compare(Internal::Italicized{}, Internal::Italicized{}), Ordering::EQ);
    // The first differing field decides; an absent field is least; pairs by intensity first.
    EXPECT_EQ(qz::compare(bold, color(Color::Black)), Ordering::LT);
    EXPECT_EQ(qz::compare(Internal::colorDull(Color::Black), color(Color::White)), Ordering::GT);
    EXPECT_EQ(qz::compare(qz::append(color(Color::Red), underlined), qz::append(color(Color::Red), bold)), Ordering::LT);
    EXPECT_EQ(qz::compare(bgColor(Color::Red), bold), Ordering::GT);
}

TEST(StyleClasses, CombinationsNestFromTheRight) {
    // Field by field the left set field wins, so the combination of a list is its first
    // setting of each field, whatever the nesting; the fold must still visit every element.
    const std::vector<AnsiStyle> xs{Internal::colorDull(Color::Blue), bold, color(Color::Red), bgColor(Color::Yellow),
                                    qz::append(italicized, bold)};
    const AnsiStyle want{std::pair(Intensity::Dull, Color::Blue), std::pair(Intensity::Vivid, Color::Yellow),
                         Internal::Bold{}, Internal::Italicized{}, {}};
    EXPECT_EQ(qz::mconcat(xs), want);
    EXPECT_EQ(qz::sconcat(qz::NonEmpty<AnsiStyle>{xs[0], {xs.begin() + 1, xs.end()}}), want);
    EXPECT_EQ(qz::foldMap([](const AnsiStyle& s) { return s; }, xs), want);
    EXPECT_EQ(qz::stimes(qz::Word64{3}, want), want);
}

} // namespace style_classes_test_cpp
