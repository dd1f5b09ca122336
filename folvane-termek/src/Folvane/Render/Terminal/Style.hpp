#pragma once
// Terminal styles, the annotations of terminal-styled documents. A style sets any of five
// attributes (foreground and background colour with an intensity, bold, italics,
// underlining); two styles combine field by field, the left operand's set fields winning,
// and the style with nothing set is the identity. Values are plain and immutable.
#include "qz/Monoid.hpp"
#include "qz/Semigroup.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"

#include <compare>
#include <optional>
#include <utility>

namespace qz::Folvane::Render::Terminal::Internal {

enum class Color : unsigned char { Black, Red, Green, Yellow, Blue, Magenta, Cyan, White };
enum class Intensity : unsigned char { Vivid, Dull };
enum class Layer : unsigned char { Foreground, Background };
struct Bold {
    friend auto operator<=>(const Bold&, const Bold&) = default;
};
struct Italicized {
    friend auto operator<=>(const Italicized&, const Italicized&) = default;
};
struct Underlined {
    friend auto operator<=>(const Underlined&, const Underlined&) = default;
};

struct AnsiStyle {
    std::optional<std::pair<Intensity, Color>> ansiForeground;
    std::optional<std::pair<Intensity, Color>> ansiBackground;
    std::optional<Bold> ansiBold;
    std::optional<Italicized> ansiItalics;
    std::optional<Underlined> ansiUnderlining;
    friend bool operator==(const AnsiStyle&, const AnsiStyle&) = default;
    friend std::strong_ordering operator<=>(const AnsiStyle&, const AnsiStyle&) = default;
};

inline AnsiStyle SetAnsiStyle(std::optional<std::pair<Intensity, Color>> fg, std::optional<std::pair<Intensity, Color>> bg,
                              std::optional<Bold> b, std::optional<Italicized> i, std::optional<Underlined> u) {
    return {fg, bg, b, i, u};
}
inline AnsiStyle color(Color c) { return {std::pair{Intensity::Vivid, c}, {}, {}, {}, {}}; }
inline AnsiStyle bgColor(Color c) { return {{}, std::pair{Intensity::Vivid, c}, {}, {}, {}}; }
inline AnsiStyle colorDull(Color c) { return {std::pair{Intensity::Dull, c}, {}, {}, {}, {}}; }
inline AnsiStyle bgColorDull(Color c) { return {{}, std::pair{Intensity::Dull, c}, {}, {}, {}}; }
inline const AnsiStyle bold{{}, {}, Bold{}, {}, {}};
inline const AnsiStyle italicized{{}, {}, {}, Italicized{}, {}};
inline const AnsiStyle underlined{{}, {}, {}, {}, Underlined{}};

// a's set fields, b's where a sets none.
inline AnsiStyle combine(const AnsiStyle& a, const AnsiStyle& b) {
    return {a.ansiForeground ? a.ansiForeground : b.ansiForeground, a.ansiBackground ? a.ansiBackground : b.ansiBackground,
            a.ansiBold ? a.ansiBold : b.ansiBold, a.ansiItalics ? a.ansiItalics : b.ansiItalics,
            a.ansiUnderlining ? a.ansiUnderlining : b.ansiUnderlining};
}

} // namespace qz::Folvane::Render::Terminal::Internal

namespace qz {

template <>
struct MonoidInstance<Folvane::Render::Terminal::Internal::AnsiStyle> {
    using S = Folvane::Render::Terminal::Internal::AnsiStyle;
    static S mempty() { return {}; }
    static S mappend(const S& a, const S& b) { return Folvane::Render::Terminal::Internal::combine(a, b); }
};
// The combination is idempotent, so a positive count gives the style back.
template <>
struct SemigroupInstance<Folvane::Render::Terminal::Internal::AnsiStyle>
    : IdempotentSemigroupDefaults<Folvane::Render::Terminal::Internal::AnsiStyle> {
    using S = Folvane::Render::Terminal::Internal::AnsiStyle;
    static S append(const S& a, const S& b) { return Folvane::Render::Terminal::Internal::combine(a, b); }
};

#define QZ_TERMINAL_SHOW(T)                                                                        \
    template <>                                                                                    \
    struct ShowInstance<Folvane::Render::Terminal::Internal::T> : ShowDefaults<Folvane::Render::Terminal::Internal::T> { \
        static void showsPrec(Int d, const Folvane::Render::Terminal::Internal::T& x, String& out); \
    };
QZ_TERMINAL_SHOW(Color)
QZ_TERMINAL_SHOW(Intensity)
QZ_TERMINAL_SHOW(Layer)
QZ_TERMINAL_SHOW(Bold)
QZ_TERMINAL_SHOW(Italicized)
QZ_TERMINAL_SHOW(Underlined)
QZ_TERMINAL_SHOW(AnsiStyle)
#undef QZ_TERMINAL_SHOW

} // namespace qz
