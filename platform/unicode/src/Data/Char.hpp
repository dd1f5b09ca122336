#pragma once
// The runtime's character classification over Unicode 16.0: general categories, the
// predicates built on them, simple case mappings and digit conversions. Nothing here depends
// on the C locale. Code units above U+10FFFF are NotAssigned and map to themselves. Every
// test is inline (a table lookup or less) since text processing asks per character.
#include "Data/Char/UnicodeData.hpp"
#include "qz/Types.hpp"

#include <cstdint>

namespace qz::Data::Char {

inline GeneralCategory generalCategory(qz::Char c) noexcept {
    return c <= 0x10FFFF ? UnicodeData::category(static_cast<std::uint32_t>(c)) : GeneralCategory::NotAssigned;
}

// U+0009..U+000D, U+0020 and U+00A0 in Latin-1; general category Space elsewhere (so neither
// U+0085, U+180E, U+200B, U+2028 nor U+FEFF).
inline bool isSpace(qz::Char c) noexcept {
    if (c <= 0xFF) return c == 0x20 || static_cast<std::uint32_t>(c - 0x09) <= 4u || c == 0xA0;
    return generalCategory(c) == GeneralCategory::Space;
}

inline bool isAscii(qz::Char c) noexcept { return c < 0x80; }
inline bool isLatin1(qz::Char c) noexcept { return c <= 0xFF; }
inline bool isAsciiUpper(qz::Char c) noexcept { return c >= U'A' && c <= U'Z'; }
inline bool isAsciiLower(qz::Char c) noexcept { return c >= U'a' && c <= U'z'; }
// Only the ASCII digits; other decimal digits are isNumber.
inline bool isDigit(qz::Char c) noexcept { return c >= U'0' && c <= U'9'; }
inline bool isOctDigit(qz::Char c) noexcept { return c >= U'0' && c <= U'7'; }
inline bool isHexDigit(qz::Char c) noexcept {
    return isDigit(c) || (c >= U'A' && c <= U'F') || (c >= U'a' && c <= U'f');
}

namespace detail {
inline constexpr std::uint32_t bit(GeneralCategory g) noexcept { return 1u << static_cast<unsigned>(g); }
template <class... G>
constexpr std::uint32_t bits(G... g) noexcept { return (bit(g) | ...); }
inline bool categoryIn(qz::Char c, std::uint32_t set) noexcept { return (bit(generalCategory(c)) & set) != 0; }
using GC = GeneralCategory;
inline constexpr std::uint32_t letters =
    bits(GC::UppercaseLetter, GC::LowercaseLetter, GC::TitlecaseLetter, GC::ModifierLetter, GC::OtherLetter);
inline constexpr std::uint32_t numbers = bits(GC::DecimalNumber, GC::LetterNumber, GC::OtherNumber);
inline constexpr std::uint32_t unprintable = bits(GC::LineSeparator, GC::ParagraphSeparator, GC::Control, GC::Format,
                                                  GC::Surrogate, GC::PrivateUse, GC::NotAssigned);
} // namespace detail

// Category Control.
inline bool isControl(qz::Char c) noexcept { return generalCategory(c) == GeneralCategory::Control; }
// Every category but LineSeparator, ParagraphSeparator, Control, Format, Surrogate,
// PrivateUse and NotAssigned (so U+0020 prints).
inline bool isPrint(qz::Char c) noexcept { return !detail::categoryIn(c, detail::unprintable); }
// UppercaseLetter or TitlecaseLetter: the general category, not the Uppercase property.
inline bool isUpper(qz::Char c) noexcept {
    return detail::categoryIn(c, detail::bits(GeneralCategory::UppercaseLetter, GeneralCategory::TitlecaseLetter));
}
// LowercaseLetter only (U+00AA and U+02B0 are other and modifier letters).
inline bool isLower(qz::Char c) noexcept { return generalCategory(c) == GeneralCategory::LowercaseLetter; }
// The five letter categories.
inline bool isAlpha(qz::Char c) noexcept { return detail::categoryIn(c, detail::letters); }
inline bool isLetter(qz::Char c) noexcept { return isAlpha(c); }
// Letters and the three number categories.
inline bool isAlphaNum(qz::Char c) noexcept { return detail::categoryIn(c, detail::letters | detail::numbers); }
inline bool isNumber(qz::Char c) noexcept { return detail::categoryIn(c, detail::numbers); }
inline bool isMark(qz::Char c) noexcept {
    using GC = GeneralCategory;
    return detail::categoryIn(c, detail::bits(GC::NonSpacingMark, GC::SpacingCombiningMark, GC::EnclosingMark));
}
inline bool isPunctuation(qz::Char c) noexcept {
    using GC = GeneralCategory;
    return detail::categoryIn(c, detail::bits(GC::ConnectorPunctuation, GC::DashPunctuation, GC::OpenPunctuation,
                                              GC::ClosePunctuation, GC::InitialQuote, GC::FinalQuote,
                                              GC::OtherPunctuation));
}
inline bool isSymbol(qz::Char c) noexcept {
    using GC = GeneralCategory;
    return detail::categoryIn(c, detail::bits(GC::MathSymbol, GC::CurrencySymbol, GC::ModifierSymbol, GC::OtherSymbol));
}
inline bool isSeparator(qz::Char c) noexcept {
    using GC = GeneralCategory;
    return detail::categoryIn(c, detail::bits(GC::Space, GC::LineSeparator, GC::ParagraphSeparator));
}

// Simple (single code point) mappings of UnicodeData.txt; a character without one maps to
// itself. Full mappings such as U+00DF to "SS" are the text library's.
inline qz::Char toUpper(qz::Char c) noexcept {
    if (c < 0x80) return isAsciiLower(c) ? c - 32 : c;
    return c > 0x10FFFF ? c : static_cast<qz::Char>(static_cast<std::int32_t>(c) + UnicodeData::caseDeltas(c).upper);
}
inline qz::Char toLower(qz::Char c) noexcept {
    if (c < 0x80) return isAsciiUpper(c) ? c + 32 : c;
    return c > 0x10FFFF ? c : static_cast<qz::Char>(static_cast<std::int32_t>(c) + UnicodeData::caseDeltas(c).lower);
}
inline qz::Char toTitle(qz::Char c) noexcept {
    if (c < 0x80) return isAsciiLower(c) ? c - 32 : c;
    return c > 0x10FFFF ? c : static_cast<qz::Char>(static_cast<std::int32_t>(c) + UnicodeData::caseDeltas(c).title);
}

// 0-9, a-f, A-F to their values; anything else raises
// "Char.digitToInt: not a digit " followed by the character as the runtime shows it ('g').
Int digitToInt(qz::Char c);
// 0..15 to '0'-'9', 'a'-'f'; anything else raises "Char.intToDigit: not a digit " and the number.
qz::Char intToDigit(Int i);

inline Int ord(qz::Char c) noexcept { return static_cast<Int>(c); }
// Any value 0..0x10FFFF, surrogates included; anything else raises
// "Prelude.chr: bad argument: " and the number, a negative one in parentheses.
qz::Char chr(Int i);

} // namespace qz::Data::Char
