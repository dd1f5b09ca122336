// Terminal styles: builders, the field-by-field algebra, ordering and text forms.
#include "Folvane/Render/Terminal.hpp"
#include "qz/Exception.hpp"

#include <gtest/gtest.h>

namespace style_test_cpp {

using namespace qz::Folvane::Render::Terminal;
using Internal::bgColor;

// Checks terminal styles as plain values, without rendering anything: what the builders set, how
// append and the folds built on it merge fields, how styles compare and how they are shown. The
// helper here narrows each shown character to a char, which suits the ASCII names and punctuation
// these styles produce. The expected texts are compared in full, so field names, order and spacing
// all count.
std::string shown(qz::Int d, const AnsiStyle& s) {
    qz::String out;
    qz::showsPrec(d, s, out);
    return std::string(out.begin(), out.end());
}

TEST(AnsiStyle, BuildersSetOneField) {
    EXPECT_EQ(color(Color::Red).ansiForeground, std::pair(Intensity::Vivid, Color::Red));
    EXPECT_EQ(Internal::colorDull(Color::Blue).ansiForeground, std::pair(Intensity::Dull, Color::Blue));
    EXPECT_EQ(bgColor(Color::White).ansiBackground, std::pair(Intensity::Vivid, Color::White));
    EXPECT_EQ(Internal::bgColorDull(Color::Black).ansiBackground, std::pair(Intensity::Dull, Color::Black));
    EXPECT_TRUE(bold.ansiBold && !bold.ansiForeground && !bold.ansiItalics);
    EXPECT_TRUE(italicized.ansiItalics.has_value());
    EXPECT_TRUE(underlined.ansiUnderlining.has_value());
}

TEST(AnsiStyle, LeftFieldsWin) {
    const AnsiStyle m = qz::mempty<AnsiStyle>();
    // Intensity and colour win or lose together as one pair: vivid red before dull blue stays
    // vivid red, and the reverse order gives dull blue, never a mixture.
    EXPECT_EQ(qz::append(color(Color::Red), Internal::colorDull(Color::Blue)).ansiForeground, std::pair(Intensity::Vivid, Color::Red));
    EXPECT_EQ(qz::append(Internal::colorDull(Color::Blue), color(Color::Red)).ansiForeground, std::pair(Intensity::Dull, Color::Blue));
    // Fields set on different sides both survive, whichever side they come from.
    const AnsiStyle bg = qz::append(bold, color(Color::Green));
    EXPECT_EQ(bg, (AnsiStyle{std::pair(Intensity::Vivid, Color::Green), {}, Bold{}, {}, {}}));
    const AnsiStyle w = qz::append(bgColor(Color::White), Internal::bgColorDull(Color::Black));
    EXPECT_EQ(w.ansiBackground, std::pair(Intensity::Vivid, Color::White));
    // Merging backgrounds leaves a foreground that neither side set empty.
    EXPECT_FALSE(w.ansiForeground);
    // The empty style is the identity on both sides, which is also why folding an empty list gives
    // it.
    EXPECT_EQ(qz::append(m, bg), bg);
    EXPECT_EQ(qz::append(bg, m), bg);
    EXPECT_EQ(qz::mconcat(std::vector<AnsiStyle>{}), m);
    EXPECT_EQ(qz::sconcat(qz::NonEmpty<AnsiStyle>{bold, {}}), bold);
    EXPECT_EQ(qz::mconcat(std::vector<AnsiStyle>{bold, color(Color::Red), underlined}),
              (AnsiStyle{std::pair(Intensity::Vivid, Color::Red), {}, Bold{}, {}, Underlined{}}));
    EXPECT_EQ(qz::stimes(1, bg), bg);
    // Appending a style to itself changes nothing, so any positive count gives the style back.
    EXPECT_EQ(qz::stimes(7, bg), bg);
    // Zero is refused like a negative count, although an empty style exists that could stand for
    // no repetitions.
    for (int n : {0, -3}) {
        try {
            qz::stimes(n, bg);
            ADD_FAILURE();
        } catch (const qz::ErrorCall& e) {
            EXPECT_EQ(e.message(), "stimes: positive multiplier expected");
            // Unlike the renderers' own errors, this one carries no call-site record.
            EXPECT_TRUE(e.callStack().isEmpty());
        }
    }
}

TEST(AnsiStyle, OrderingAndText) {
    const AnsiStyle m{};
    // An unset field sorts before a set one.
    EXPECT_LT(m, bold);
    // Intensity is compared before colour and Vivid precedes Dull, so vivid white comes before
    // dull black even though Black precedes White.
    EXPECT_LT(color(Color::White), Internal::colorDull(Color::Black));
    EXPECT_EQ(bold, qz::append(bold, bold));
    EXPECT_LT(Color::Black, Color::White);
    EXPECT_EQ(shown(0, m), "SetAnsiStyle {ansiForeground = Nothing, ansiBackground = Nothing, ansiBold = Nothing, "
                           "ansiItalics = Nothing, ansiUnderlining = Nothing}");
    EXPECT_EQ(shown(0, qz::append(color(Color::Red), bold)),
              "SetAnsiStyle {ansiForeground = Just (Vivid,Red), ansiBackground = Nothing, ansiBold = Just Bold, "
              "ansiItalics = Nothing, ansiUnderlining = Nothing}");
    // The record form gets parentheses at precedence 11 but not at 10, so these two calls pin the
    // exact threshold.
    EXPECT_EQ(shown(11, m).front(), '(');
    EXPECT_EQ(shown(10, m).front(), 'S');
    qz::String out;
    qz::showList(std::vector<Color>{Color::Magenta, Color::Cyan}, out);
    EXPECT_EQ(out, U"[Magenta,Cyan]");
    EXPECT_EQ(qz::show(Layer::Background), U"Background");
    EXPECT_EQ(qz::show(Intensity::Dull), U"Dull");
    EXPECT_EQ(qz::show(Italicized{}), U"Italicized");
}

} // namespace style_test_cpp
