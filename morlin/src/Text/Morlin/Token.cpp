/*
 * Holds the parts of the token parsers that do not depend on the stream type, plus one
 * instantiation for the string view stream. Reserved words pass through sortedTable and are then
 * searched by sortedTableContains, which relies on that order. Digit runs become values here, and
 * name texts for errors are wrapped to be rendered later.
 */
#include "Text/Morlin/Token.hpp"

#include "Data/Char.hpp"
#include "Orvik/Num/Decimal.hpp"
#include "qz/Read.hpp"

#include <algorithm>

namespace qz::Text::Morlin::Token {

// Pairs with the header's extern template, which stops includers instantiating it themselves;
// without this line they could fail to link.
template GenTokenParser<Prim::StringView, Unit, IdentityM> makeTokenParser(const GenLanguageDef<Prim::StringView, Unit, IdentityM>&);

namespace detail {

bool sortedTableContains(const std::vector<String>& table, const String& key) {
    for (const String& entry : table) {
        int c = entry.compare(key);
        if (c == 0) return true;
        if (c > 0) return false;
    }
    return false;
}

String lowerCased(String s) {
    for (Char& c : s) c = Data::Char::toLower(c);
    return s;
}

std::vector<String> sortedTable(std::vector<String> names, bool lowerCase) {
    // Folding must precede sorting: Zed sorts before abs but zed after it, so a scan for abs would
    // stop at zed.
    if (lowerCase)
        for (String& n : names) n = lowerCased(std::move(n));
    std::stable_sort(names.begin(), names.end());
    return names;
}

Integer digitsValue(const std::string& digits, int base) {
    // The digit parsers deliver only digits of the base, so the reading cannot fail.
    return Orvik::Num::Integer::integerFromBigNat(*Orvik::Num::Decimal::bigNatFromDigits(digits, base));
}

Int boundedDigitsValue(const std::string& digits, int base) {
    constexpr Int past = 0x110000;
    Int v = 0;
    for (char c : digits) {
        Int d = c <= '9' ? Int(c - '0') : c <= 'F' ? Int(c - 'A' + 10) : Int(c - 'a' + 10);
        v = v * base + d;
        // Stopping here also prevents overflow: v enters each step below 0x110000, so even in base
        // 16 it stays under 2^25.
        if (v >= past) return past;
    }
    return v;
}

String decimalText(const Integer& n) { return fromUtf8(Orvik::Num::Integer::toString(n)); }

std::optional<Double> readDouble(const String& text) { return qz::readMaybe<Double>(text); }

String commentMarkerChars(const String& start, const String& end) {
    String out;
    // For start {- and end -} the result is -}{, the shared dash kept once.
    for (const String* s : {&end, &start})
        for (Char c : *s)
            if (out.find(c) == String::npos) out.push_back(c);
    return out;
}

Integer negateInteger(const Integer& n) { return Orvik::Num::Integer::integerNegate(n); }
Integer sameInteger(const Integer& n) { return n; }

Prim::Labels pendingLabel(Error::PendingText text) { return std::make_shared<const std::vector<Error::PendingText>>(1, std::move(text)); }

Error::PendingText shownNameText(String prefix, String name) {
    // The closure owns both strings, as it may run after the caller's are gone.
    return Error::PendingText([prefix = std::move(prefix), name = std::move(name)] { return prefix + Morlin::Char::showString(name); });
}

const std::vector<AsciiName>& asciiNames() {
    static const std::vector<AsciiName> names = {
        {U"NUL", 0},  {U"SOH", 1},  {U"STX", 2},  {U"ETX", 3},  {U"EOT", 4},  {U"ENQ", 5},  {U"ACK", 6}, {U"BEL", 7}, {U"DLE", 16},
        {U"DC1", 17}, {U"DC2", 18}, {U"DC3", 19}, {U"DC4", 20}, {U"NAK", 21}, {U"SYN", 22}, {U"ETB", 23}, {U"CAN", 24}, {U"SUB", 26},
        {U"ESC", 27}, {U"DEL", 127}, {U"BS", 8},  {U"HT", 9},   {U"LF", 10},  {U"VT", 11},  {U"FF", 12},  {U"CR", 13}, {U"SO", 14},
        {U"SI", 15},  {U"EM", 25},  {U"FS", 28},  {U"GS", 29},  {U"RS", 30},  {U"US", 31},  {U"SP", 32}};
    return names;
}

} // namespace detail
} // namespace qz::Text::Morlin::Token
