#pragma once
// The rendition values of terminal control: one select-graphic-rendition command (`SGR`) and
// the layers, intensities and colours it names. Plain values; escape texts are Codes.hpp's.
#include "qz/Types.hpp"

#include <variant>

namespace qz::System::Console::ANSI::Types {

enum class Color : unsigned char { Black, Red, Green, Yellow, Blue, Magenta, Cyan, White };
enum class ColorIntensity : unsigned char { Dull, Vivid };
// The layers an SGR colour applies to.
enum class ConsoleLayer : unsigned char { Foreground, Background };
// The layers whose colour a terminal can be asked for.
enum class TerminalLayer : unsigned char { Foreground, Background, Underlining };
enum class ConsoleIntensity : unsigned char { BoldIntensity, FaintIntensity, NormalIntensity };
enum class Underlining : unsigned char { SingleUnderline, DoubleUnderline, NoUnderline };

// One rendition command.
struct SGR {
    struct Reset {};
    struct SetConsoleIntensity { ConsoleIntensity intensity; };
    struct SetItalicized { bool on; };
    struct SetUnderlining { Underlining underlining; };
    struct SetColor { ConsoleLayer layer; ColorIntensity intensity; Color color; };
    using Rep = std::variant<Reset, SetConsoleIntensity, SetItalicized, SetUnderlining, SetColor>;
    Rep rep;

    static SGR reset() { return {Reset{}}; }
    static SGR setConsoleIntensity(ConsoleIntensity i) { return {SetConsoleIntensity{i}}; }
    static SGR setItalicized(bool b) { return {SetItalicized{b}}; }
    static SGR setUnderlining(Underlining u) { return {SetUnderlining{u}}; }
    static SGR setColor(ConsoleLayer l, ColorIntensity i, Color c) { return {SetColor{l, i, c}}; }
};

} // namespace qz::System::Console::ANSI::Types
