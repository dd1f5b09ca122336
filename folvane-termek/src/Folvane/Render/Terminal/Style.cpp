/*
 * Appends the text form of a terminal style, or of one of its parts, to the caller's string,
 * leaving what is already there.
 */
#include "Folvane/Render/Terminal/Style.hpp"

namespace qz {

using namespace Folvane::Render::Terminal::Internal;

// The enumerator's value is the index, so the table must keep Color's declaration order: Yellow is
// 3 and picks names[3].
void ShowInstance<Color>::showsPrec(Int, const Color& x, String& out) {
    static constexpr std::u32string_view names[] = {U"Black", U"Red", U"Green", U"Yellow", U"Blue", U"Magenta", U"Cyan", U"White"};
    out.append(names[static_cast<int>(x)]);
}
// Two-way choice: a further enumerator would print as Dull until given its own case.
void ShowInstance<Intensity>::showsPrec(Int, const Intensity& x, String& out) {
    out.append(x == Intensity::Vivid ? U"Vivid" : U"Dull");
}
void ShowInstance<Layer>::showsPrec(Int, const Layer& x, String& out) {
    out.append(x == Layer::Foreground ? U"Foreground" : U"Background");
}
// The type has a single value, so the argument goes unread.
void ShowInstance<Bold>::showsPrec(Int, const Bold&, String& out) { out.append(U"Bold"); }
void ShowInstance<Italicized>::showsPrec(Int, const Italicized&, String& out) { out.append(U"Italicized"); }
void ShowInstance<Underlined>::showsPrec(Int, const Underlined&, String& out) { out.append(U"Underlined"); }
// Only here is the precedence d passed on; the bare names above ignore it. Unset fields are handed
// over too.
void ShowInstance<AnsiStyle>::showsPrec(Int d, const AnsiStyle& s, String& out) {
    showRecord(d, U"SetAnsiStyle", out, recordField(U"ansiForeground", s.ansiForeground),
               recordField(U"ansiBackground", s.ansiBackground), recordField(U"ansiBold", s.ansiBold),
               recordField(U"ansiItalics", s.ansiItalics), recordField(U"ansiUnderlining", s.ansiUnderlining));
}

} // namespace qz
