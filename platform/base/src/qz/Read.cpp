/*
 * Turns text into values: the front of the input is cut into a lexeme, and the readers pair each
 * value they build with the text left after it. lexToken classifies a lexeme and measures it;
 * lexP, expectP and lex skip white space first and then call it. Number readers try plainNumber,
 * which builds no lexeme, and fall back to readNumber with a conversion callback. The remaining
 * text is passed on as a view into the caller's characters, so those must outlive it. Input that
 * does not fit gives an empty result, not an exception.
 */
#include "qz/Read.hpp"

#include "Data/Char.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace qz {

namespace {

using View = std::u32string_view;
using Kind = Lexeme::Kind;

bool isSpaceChar(Char c) { return Data::Char::isSpace(c); }

bool isDigit(Char c) { return c >= U'0' && c <= U'9'; }
bool isOctDigit(Char c) { return c >= U'0' && c <= U'7'; }
bool isHexDigit(Char c) {
    return isDigit(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}
// The character must already be a digit of the base in use. The tests rely on the order '0'..'9' <
// 'A'..'F' < 'a'..'f': 'b' passes the second test and gives 98 - 97 + 10 = 11.
int digitValue(Char c) {
    if (c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'a') return static_cast<int>(c - U'a' + 10);
    return static_cast<int>(c - U'A' + 10);
}

bool isPuncChar(Char c) {
    switch (c) {
    case U',': case U';': case U'(': case U')': case U'[': case U']': case U'{': case U'}': case U'`':
        return true;
    default:
        return false;
    }
}

bool isAsciiLetter(Char c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool isIdStart(Char c) { return isAsciiLetter(c) || c == U'_' || (c >= 0x80 && Data::Char::isAlpha(c)); }
// Digits and the apostrophe may continue an identifier but not start one, so x1' is a single
// lexeme. ASCII is decided by ranges, and the Unicode predicates are asked from 0x80 up.
bool isIdChar(Char c) {
    return isAsciiLetter(c) || isDigit(c) || c == U'_' || c == U'\'' || (c >= 0x80 && Data::Char::isAlphaNum(c));
}

// Symbol characters: math, currency, modifier and other symbols, dashes, and the other
// punctuation except the quotes; connector punctuation except '_'; never a punctuation lexeme.
bool isSymbolChar(Char c) {
    using GC = Data::Char::GeneralCategory;
    // This has to come before the category test: comma and semicolon are OtherPunctuation and the
    // backquote is a ModifierSymbol, so they would otherwise join a neighbouring operator, as in
    // ",-".
    if (isPuncChar(c)) return false;
    switch (Data::Char::generalCategory(c)) {
    case GC::MathSymbol: case GC::CurrencySymbol: case GC::ModifierSymbol: case GC::OtherSymbol:
    case GC::DashPunctuation:
        return true;
    case GC::OtherPunctuation: return c != U'\'' && c != U'"';
    case GC::ConnectorPunctuation: return c != U'_';
    default: return false;
    }
}

// The whole lexeme is compared, not a prefix: "|" is reserved and becomes Punc, while ":|" is not
// listed and stays a Symbol, the kind the non-empty list reader expects.
bool isReservedOp(View s) {
    static constexpr View ops[] = {U"..", U"::", U"=", U"\\", U"|", U"<-", U"->", U"@", U"~", U"=>"};
    for (View op : ops)
        if (s == op) return true;
    return false;
}

constexpr Char kMaxChar = 0x10FFFF;

// The mnemonic escapes; "SOH" is tried before "SO" so that the longer one wins.
struct AsciiName {
    View name;
    Char c;
};
// The search takes the first match, so a name that extends another must stand before it. Among
// these entries that concerns the one pair named above.
constexpr AsciiName kAsciiEscapes[] = {
    {U"SOH", 0x01}, {U"SO", 0x0E},  {U"NUL", 0x00}, {U"STX", 0x02}, {U"ETX", 0x03}, {U"EOT", 0x04},
    {U"ENQ", 0x05}, {U"ACK", 0x06}, {U"BEL", 0x07}, {U"BS", 0x08},  {U"HT", 0x09},  {U"LF", 0x0A},
    {U"VT", 0x0B},  {U"FF", 0x0C},  {U"CR", 0x0D},  {U"SI", 0x0F},  {U"DLE", 0x10}, {U"DC1", 0x11},
    {U"DC2", 0x12}, {U"DC3", 0x13}, {U"DC4", 0x14}, {U"NAK", 0x15}, {U"SYN", 0x16}, {U"ETB", 0x17},
    {U"CAN", 0x18}, {U"EM", 0x19},  {U"SUB", 0x1A}, {U"ESC", 0x1B}, {U"FS", 0x1C},  {U"GS", 0x1D},
    {U"RS", 0x1E},  {U"US", 0x1F},  {U"SP", 0x20},  {U"DEL", 0x7F}};

// The escape after a backslash: its character and the length of the escape.
std::optional<std::pair<Char, std::size_t>> lexEscape(View s) {
    if (s.empty()) return std::nullopt;
    Char c = s[0];
    switch (c) {
    case U'a': return std::pair{Char{0x07}, std::size_t{1}};
    case U'b': return std::pair{Char{0x08}, std::size_t{1}};
    case U'f': return std::pair{Char{0x0C}, std::size_t{1}};
    case U'n': return std::pair{Char{0x0A}, std::size_t{1}};
    case U'r': return std::pair{Char{0x0D}, std::size_t{1}};
    case U't': return std::pair{Char{0x09}, std::size_t{1}};
    case U'v': return std::pair{Char{0x0B}, std::size_t{1}};
    case U'\\': case U'"': case U'\'': return std::pair{c, std::size_t{1}};
    case U'^':
        // The 32 characters from '@' to '_' map to the codes 0 to 31: "^A" gives 65 - 64 = 1.
        if (s.size() >= 2 && s[1] >= U'@' && s[1] <= U'_') return std::pair{Char(s[1] - U'@'), std::size_t{2}};
        return std::nullopt;
    default: break;
    }
    // Numeric escapes: decimal, \o octal, \x hexadecimal; at most the largest character.
    int base = 10;
    std::size_t i = 0;
    if (c == U'o' || c == U'O') base = 8, i = 1;
    else if (c == U'x' || c == U'X') base = 16, i = 1;
    // With an o or x prefix this branch is taken even when no digit follows; the check on start
    // below then rejects the escape. No mnemonic begins with those letters, so nothing is lost by
    // not trying the table.
    if (base != 10 || isDigit(c)) {
        auto ok = [&](Char d) { return base == 8 ? isOctDigit(d) : base == 16 ? isHexDigit(d) : isDigit(d); };
        std::size_t start = i;
        Word v = 0;
        bool tooBig = false;
        for (; i < s.size() && ok(s[i]); ++i) {
            v = v * static_cast<Word>(base) + static_cast<Word>(digitValue(s[i]));
            // Holding v just above the limit keeps a long run of digits from wrapping round to a
            // valid character. The remaining digits are still consumed, then the escape is
            // refused: \1114111 is accepted as 0x10FFFF and \1114112 is not.
            if (v > kMaxChar) tooBig = true, v = kMaxChar + 1;
        }
        if (i == start || tooBig) return std::nullopt;
        return std::pair{static_cast<Char>(v), i};
    }
    // substr stops at the end of the input, so a name longer than what is left compares unequal
    // instead of reading past it.
    for (const AsciiName& a : kAsciiEscapes)
        if (s.substr(0, a.name.size()) == a.name) return std::pair{a.c, a.name.size()};
    return std::nullopt;
}

// One character of a literal: the character, whether it was escaped, and its length.
struct LitChar {
    Char c;
    // Lets the caller tell a closing quote from an escaped one, which both arrive as the same
    // character.
    bool escaped;
    // Counts source characters, the backslash included.
    std::size_t len;
};
std::optional<LitChar> lexCharE(View s) {
    if (s.empty()) return std::nullopt;
    // A bare character stands for itself, quotes included; whether a quote is allowed at this
    // place is left to lexToken.
    if (s[0] != U'\\') return LitChar{s[0], false, 1};
    auto e = lexEscape(s.substr(1));
    if (!e) return std::nullopt;
    return LitChar{e->first, true, 1 + e->second};
}

// "\&" and gaps ("\ <white space> \") stand for nothing inside a string literal.
std::size_t emptyEscapeLength(View s) {
    // Zero means there is no empty escape here, so the string loop goes on to read an ordinary
    // character.
    if (s.size() < 2 || s[0] != U'\\') return 0;
    if (s[1] == U'&') return 2;
    if (!isSpaceChar(s[1])) return 0;
    std::size_t i = 2;
    while (i < s.size() && isSpaceChar(s[i])) ++i;
    // For a backslash, two spaces and a backslash, i stops at 3 and the length is 4. A gap without
    // its closing backslash gives 0; lexCharE then meets a backslash before white space and fails,
    // which rejects the whole string.
    return (i < s.size() && s[i] == U'\\') ? i + 1 : 0;
}

// Gives the first index from i on whose character fails the test. Getting i itself back means
// there were no digits, which callers use to refuse an empty run.
std::size_t munchDigits(View s, std::size_t i, bool (*ok)(Char)) {
    while (i < s.size() && ok(s[i])) ++i;
    return i;
}

// Narrowing loses nothing because callers pass runs of ASCII digits.
std::string asciiOf(View s) {
    std::string r(s.size(), '\0');
    for (std::size_t i = 0; i < s.size(); ++i) r[i] = static_cast<char>(s[i]);
    return r;
}

// A number at the front of s (which starts with a digit); its length.
std::size_t lexNumber(View s, LexNumber& n) {
    if (s.size() >= 3 && s[0] == U'0') {
        Char b = s[1];
        bool (*ok)(Char) = nullptr;
        int base = 0;
        if (b == U'x' || b == U'X') ok = isHexDigit, base = 16;
        else if (b == U'o' || b == U'O') ok = isOctDigit, base = 8;
        if (ok) {
            std::size_t end = munchDigits(s, 2, ok);
            // With no digit of that base after the prefix, the number is read as decimal instead:
            // "0xg" yields 0 with length 1 and leaves "xg" for the next lexeme.
            if (end > 2) {
                n.base = base;
                n.digits = asciiOf(s.substr(2, end - 2));
                return end;
            }
        }
    }
    n.base = 10;
    std::size_t i = munchDigits(s, 0, isDigit);
    n.digits = asciiOf(s.substr(0, i));
    // The point belongs to the number when a digit follows it. In "1..5" the number is 1 and the
    // points remain for the next lexeme.
    if (i + 1 < s.size() && s[i] == U'.' && isDigit(s[i + 1])) {
        std::size_t end = munchDigits(s, i + 1, isDigit);
        n.fraction = asciiOf(s.substr(i + 1, end - i - 1));
        i = end;
    }
    if (i < s.size() && (s[i] == U'e' || s[i] == U'E')) {
        std::size_t j = i + 1;
        bool neg = false;
        if (j < s.size() && (s[j] == U'-' || s[j] == U'+')) neg = s[j] == U'-', ++j;
        std::size_t end = munchDigits(s, j, isDigit);
        // An e without exponent digits is not consumed, sign included: "2em" gives 2 and leaves
        // "em".
        if (end > j) {
            constexpr Int cap = Int{1} << 62;
            Int e = 0;
            // The exponent saturates near 2^62 instead of overflowing. Once it reaches cap it
            // exceeds cap / 10, so each further digit leaves it there, and there is still room to
            // negate it and subtract a fraction length.
            for (std::size_t k = j; k < end; ++k) e = e > cap / 10 ? cap : e * 10 + static_cast<Int>(s[k] - U'0');
            n.exponent = neg ? -e : e;
            i = end;
        }
    }
    return i;
}

// One lexeme at the very front of s (no white space skipped); its length.
std::optional<std::size_t> lexToken(View s, Lexeme& lx) {
    // The end of input counts as a lexeme of length 0, distinct from nullopt, which means that the
    // text forms no lexeme.
    if (s.empty()) {
        lx.kind = Kind::EOF_;
        return 0;
    }
    Char c = s[0];
    if (c == U'\'') {
        auto ch = lexCharE(s.substr(1));
        // An empty literal '' is refused here, while '\'' passes because its quote was escaped.
        if (!ch || (!ch->escaped && ch->c == U'\'')) return std::nullopt;
        std::size_t end = 1 + ch->len;
        if (end >= s.size() || s[end] != U'\'') return std::nullopt;
        lx.kind = Kind::Char;
        lx.text.assign(1, ch->c);
        return end + 1;
    }
    if (c == U'"') {
        lx.kind = Kind::String;
        std::size_t i = 1;
        for (;;) {
            // Empty escapes must be tried first, since lexCharE knows neither "\&" nor gaps and
            // would fail the string on them.
            if (std::size_t e = emptyEscapeLength(s.substr(i))) {
                i += e;
                continue;
            }
            auto ch = lexCharE(s.substr(i));
            // This also ends the loop on a string with no closing quote: at the end of the input
            // lexCharE has nothing to return.
            if (!ch) return std::nullopt;
            i += ch->len;
            if (ch->c == U'"' && !ch->escaped) return i;
            lx.text.push_back(ch->c);
        }
    }
    if (isPuncChar(c)) {
        lx.kind = Kind::Punc;
        lx.text.assign(1, c);
        return 1;
    }
    // The longest run of symbol characters is taken before it is classified, so "=>" is found as
    // one reserved operator and not as "=" followed by ">".
    if (isSymbolChar(c)) {
        std::size_t i = 1;
        while (i < s.size() && isSymbolChar(s[i])) ++i;
        lx.text.assign(s.substr(0, i));
        lx.kind = isReservedOp(lx.text) ? Kind::Punc : Kind::Symbol;
        return i;
    }
    if (isIdStart(c)) {
        std::size_t i = 1;
        while (i < s.size() && isIdChar(s[i])) ++i;
        lx.kind = Kind::Ident;
        lx.text.assign(s.substr(0, i));
        return i;
    }
    if (isDigit(c)) {
        lx.kind = Kind::Number;
        std::size_t n = lexNumber(s, lx.number);
        // text keeps the spelling in the source, while number holds the separated digits, fraction
        // and exponent.
        lx.text.assign(s.substr(0, n));
        return n;
    }
    // White space also ends up here, so callers must skip it before asking for a lexeme.
    return std::nullopt;
}

// ------------------------------------------------------------------------------------------
// Numbers to values

std::optional<Word> integerOf(const Lexeme& lx) {
    if (lx.kind != Kind::Number) return std::nullopt;
    return lx.number.toWordWrapping();
}

// The common case: a decimal literal, perhaps after a minus sign, at the front of the input.
// Nothing else can then give a parse (no parenthesis opens the input), so it is read without
// building lexemes; anything else goes through the general reader.
struct PlainNumber {
    bool negative;
    bool integer;
    // Excludes the minus sign, and any spaces after it, so the digits can be converted directly
    // and the sign applied afterwards.
    View lexeme;
    View rest;
};
std::optional<PlainNumber> plainNumber(View s) {
    s = skipSpaces(s);
    bool negative = false;
    if (!s.empty() && s[0] == U'-') {
        // A minus followed by another symbol character is part of a longer operator such as "->",
        // not a sign.
        if (s.size() > 1 && isSymbolChar(s[1])) return std::nullopt;
        negative = true;
        s = skipSpaces(s.substr(1));
    }
    if (s.empty() || !isDigit(s[0])) return std::nullopt;
    // Hexadecimal and octal literals need the base handling of lexNumber, so the prefix alone is
    // enough to leave this path.
    if (s.size() > 1 && s[0] == U'0' && (s[1] == U'x' || s[1] == U'X' || s[1] == U'o' || s[1] == U'O'))
        return std::nullopt;
    std::size_t i = munchDigits(s, 0, isDigit);
    bool integer = true;
    // The point and exponent rules must match those in lexNumber; otherwise the same literal would
    // leave a different rest depending on which path read it.
    if (i + 1 < s.size() && s[i] == U'.' && isDigit(s[i + 1])) i = munchDigits(s, i + 1, isDigit), integer = false;
    if (i < s.size() && (s[i] == U'e' || s[i] == U'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == U'-' || s[j] == U'+')) ++j;
        std::size_t end = munchDigits(s, j, isDigit);
        if (end > j) i = end, integer = false;
    }
    return PlainNumber{negative, integer, s.substr(0, i), s.substr(i)};
}

template <class T>
ReadS<T> readIntegral(Int d, View s) {
    if (auto p = plainNumber(s)) {
        // A literal with a fraction or an exponent, such as 1e3, is no integer parse even when its
        // value is whole.
        if (!p->integer) return {};
        Word v = 0;
        for (Char c : p->lexeme) v = v * 10 + static_cast<Word>(c - U'0');
        // Unsigned arithmetic wraps without undefined behaviour, and the cast keeps the low bits:
        // "300" read as Int8 gives 300 - 256 = 44, and "-1" read as Word8 gives 255.
        return {{static_cast<T>(p->negative ? Word{0} - v : v), p->rest}};
    }
    return readNumber(
        [](const Lexeme& lx, bool negative) -> std::optional<T> {
            auto w = integerOf(lx);
            if (!w) return std::nullopt;
            // Every fixed-width reader wraps modulo its width, as a conversion from an
            // unbounded integer does.
            return static_cast<T>(negative ? Word{0} - *w : *w);
        },
        d, s);
}

// Octal digits as hexadecimal digits of the same value.
std::string octalToHex(const std::string& oct) {
    // Each octal digit becomes three bits, and the bits are regrouped in fours. "17" gives 001111,
    // padded to 00001111, which is "0f".
    std::string bits;
    bits.reserve(oct.size() * 3 + 3);
    for (char c : oct) {
        int v = c - '0';
        bits.push_back(static_cast<char>('0' + ((v >> 2) & 1)));
        bits.push_back(static_cast<char>('0' + ((v >> 1) & 1)));
        bits.push_back(static_cast<char>('0' + (v & 1)));
    }
    // The padding goes in front, where zeros do not change the value. The outer % 4 makes it zero,
    // not four, when the length is already a multiple of four.
    bits.insert(0, (4 - bits.size() % 4) % 4, '0');
    std::string hex;
    hex.reserve(bits.size() / 4);
    for (std::size_t i = 0; i < bits.size(); i += 4) {
        int v = (bits[i] - '0') * 8 + (bits[i + 1] - '0') * 4 + (bits[i + 2] - '0') * 2 + (bits[i + 3] - '0');
        hex.push_back("0123456789abcdef"[v]);
    }
    return hex;
}

// The correctly rounded value of a number lexeme; numbers too large for the type are infinite
// and numbers too small are zero.
template <class F>
F floatingOf(const LexNumber& n) {
    constexpr F inf = std::numeric_limits<F>::infinity();
    // Beyond these decimal magnitudes the result is surely infinite or zero.
    constexpr Int maxMag = std::numeric_limits<F>::max_exponent10 + 2;
    // For Double this is -307 - 17 - 2 = -326, below the magnitude -323 of the smallest subnormal
    // and of half of it, so nothing that could round up to a nonzero value is cut off.
    constexpr Int minMag = std::numeric_limits<F>::min_exponent10 - std::numeric_limits<F>::max_digits10 - 2;
    F v{};
    std::from_chars_result r{};
    if (n.base != 10) {
        std::string hex = n.base == 16 ? n.digits : octalToHex(n.digits);
        // from_chars takes hexadecimal digits without a "0x" prefix, and lexNumber has already
        // dropped it. The input is a whole number, so out of range can mean only too large.
        r = std::from_chars(hex.data(), hex.data() + hex.size(), v, std::chars_format::hex);
        if (r.ec == std::errc::result_out_of_range) return inf;
        return v;
    }
    std::string mant = n.digits + n.fraction.value_or("");
    std::size_t lead = mant.find_first_not_of('0');
    // Zero is settled before the exponent is looked at, so 0e999 is 0 and not infinite. From here
    // on the first digit of mant is nonzero, which the magnitude bounds depend on.
    if (lead == std::string::npos) return F{0};
    mant.erase(0, lead);
    Int fracLen = static_cast<Int>(n.fraction ? n.fraction->size() : 0);
    // For 12.5e3, mant is "125" and exp is 3 - 1 = 2, so magnitude is 3 + 2 = 5, and indeed 10^4
    // <= 12500 < 10^5.
    Int exp = n.exponent.value_or(0) - fracLen; // value = mant * 10^exp
    Int magnitude = static_cast<Int>(mant.size()) + exp; // 10^(magnitude-1) <= value < 10^magnitude
    if (magnitude > maxMag) return inf;
    if (magnitude < minMag) return F{0};
    mant.push_back('e');
    char buf[24];
    auto er = std::to_chars(buf, buf + sizeof buf, exp);
    mant.append(buf, er.ptr);
    r = std::from_chars(mant.data(), mant.data() + mant.size(), v, std::chars_format::scientific);
    // from_chars reports overflow and underflow with the same code and leaves v unchanged, so the
    // sign of magnitude decides which of the two happened.
    if (r.ec == std::errc::result_out_of_range) return magnitude > 0 ? inf : F{0};
    return v;
}

template <class F>
ReadS<F> readFloating(Int d, View s) {
    // The limit is the size of the stack buffer that narrows the characters for from_chars. A
    // longer literal is still read, by the general path below.
    if (auto p = plainNumber(s); p && p->lexeme.size() <= 64) {
        char buf[64];
        for (std::size_t i = 0; i < p->lexeme.size(); ++i) buf[i] = static_cast<char>(p->lexeme[i]);
        F v;
        auto r = std::from_chars(buf, buf + p->lexeme.size(), v, std::chars_format::general);
        // Out of range: the general reader decides between zero and infinity.
        if (r.ec == std::errc{}) return {{p->negative ? -v : v, p->rest}};
    }
    return readNumber(
        [](const Lexeme& lx, bool negative) -> std::optional<F> {
            F v;
            // Infinity and NaN are ordinary identifiers to the lexer and get their meaning here,
            // where the case must match exactly. Negating the finished value turns "-0" into
            // negative zero.
            if (lx.kind == Kind::Number) v = floatingOf<F>(lx.number);
            else if (lx.kind == Kind::Ident && lx.text == U"Infinity") v = std::numeric_limits<F>::infinity();
            else if (lx.kind == Kind::Ident && lx.text == U"NaN") v = std::numeric_limits<F>::quiet_NaN();
            else return std::nullopt;
            return negative ? -v : v;
        },
        d, s);
}

// A nullary constructor: one identifier lexeme, at any precedence, optionally in parentheses.
template <class T, std::size_t N>
ReadS<T> readEnum(const std::pair<View, T> (&names)[N], Int d, View s) {
    return parens(
        [&](Int, View in) {
            ReadS<T> out;
            auto a = lexP(in);
            // The complete identifier is compared, so "Trueish" does not read as True with a rest.
            if (!a || a->first.kind != Kind::Ident) return out;
            for (const auto& [name, value] : names)
                if (a->first.text == name) out.emplace_back(value, a->second);
            return out;
        },
        d, s);
}

} // namespace

// ------------------------------------------------------------------------------------------
// Lexer entry points

std::optional<Word> LexNumber::toWordWrapping() const {
    if (!isInteger()) return std::nullopt;
    Word v = 0;
    // digits holds only characters valid in base, so digitValue's precondition is met. The sum
    // wraps modulo the width of Word.
    for (char c : digits) v = v * static_cast<Word>(base) + static_cast<Word>(digitValue(static_cast<unsigned char>(c)));
    return v;
}

View skipSpaces(View s) {
    std::size_t i = 0;
    while (i < s.size() && isSpaceChar(s[i])) ++i;
    return s.substr(i);
}

// Succeeds at the end of input with an EOF_ lexeme, so callers must check the kind before they use
// the text.
std::optional<std::pair<Lexeme, View>> lexP(View s) {
    s = skipSpaces(s);
    Lexeme lx;
    auto n = lexToken(s, lx);
    if (!n) return std::nullopt;
    return std::pair{std::move(lx), s.substr(*n)};
}

std::optional<View> expectP(Lexeme::Kind kind, View text, View s) {
    s = skipSpaces(s);
    // Unlike lexP, this fails on empty input. Character and string lexemes hold decoded text
    // without quotes, so the first-character test below suits the kinds whose text is the source
    // spelling.
    if (s.empty()) return std::nullopt;
    // Punctuation and most other expected lexemes are told apart by their first character.
    if (text.empty() || s[0] != text[0]) return std::nullopt;
    Lexeme lx;
    auto n = lexToken(s, lx);
    // The lexeme must match in full: expecting ":" in front of ":|" passes the first-character
    // test and fails here.
    if (!n || lx.kind != kind || lx.text != text) return std::nullopt;
    return s.substr(*n);
}

// Returns the source spelling, quotes and escapes included, not the decoded text. At the end of
// input it gives one result, an empty string with an empty rest.
ReadS<String> lex(View s) {
    s = skipSpaces(s);
    Lexeme lx;
    auto n = lexToken(s, lx);
    if (!n) return {};
    return {{String(s.substr(0, *n)), s.substr(*n)}};
}

namespace {
std::size_t skipEmpties(View s, std::size_t i) {
    while (i + 1 < s.size() && s[i] == U'\\' && s[i + 1] == U'&') i += 2;
    return i;
}
} // namespace

// White space is not skipped, being a character in its own right. A "\&" after the character is
// dropped from both parts: "\SO\&H" gives "\SO" and the rest "H", where without the separator it
// would be the single escape "\SOH".
ReadS<String> lexLitChar(View s) {
    auto ch = lexCharE(s);
    if (!ch) return {};
    return {{String(s.substr(0, ch->len)), s.substr(skipEmpties(s, ch->len))}};
}

// Takes the same steps as lexLitChar but gives the decoded character, 0x0E in that example.
ReadS<Char> readLitChar(View s) {
    auto ch = lexCharE(s);
    if (!ch) return {};
    return {{ch->c, s.substr(skipEmpties(s, ch->len))}};
}

// Leading white space gives no parse, as does a digit outside '0' to '9'.
ReadS<String> lexDigits(View s) {
    std::size_t n = munchDigits(s, 0, isDigit);
    if (n == 0) return {};
    return {{String(s.substr(0, n)), s.substr(n)}};
}

namespace detail {
// The string is built on the first call and lives until the program ends, so the reference can be
// kept.
const String& readNoParseText() {
    static const String t = U"Prelude.read: no parse";
    return t;
}
const String& readAmbiguousText() {
    static const String t = U"Prelude.read: ambiguous parse";
    return t;
}
void readNoParse() { errorWithoutStackTrace("Prelude.read: no parse"); }
void readAmbiguous() { errorWithoutStackTrace("Prelude.read: ambiguous parse"); }
} // namespace detail

// ------------------------------------------------------------------------------------------
// Instances

ReadS<Int8> ReadInstance<Int8>::readsPrec(Int d, View s) { return readIntegral<Int8>(d, s); }
ReadS<Int16> ReadInstance<Int16>::readsPrec(Int d, View s) { return readIntegral<Int16>(d, s); }
ReadS<Int32> ReadInstance<Int32>::readsPrec(Int d, View s) { return readIntegral<Int32>(d, s); }
ReadS<Int64> ReadInstance<Int64>::readsPrec(Int d, View s) { return readIntegral<Int64>(d, s); }
ReadS<Word8> ReadInstance<Word8>::readsPrec(Int d, View s) { return readIntegral<Word8>(d, s); }
ReadS<Word16> ReadInstance<Word16>::readsPrec(Int d, View s) { return readIntegral<Word16>(d, s); }
ReadS<Word32> ReadInstance<Word32>::readsPrec(Int d, View s) { return readIntegral<Word32>(d, s); }
ReadS<Word64> ReadInstance<Word64>::readsPrec(Int d, View s) { return readIntegral<Word64>(d, s); }
ReadS<Double> ReadInstance<Double>::readsPrec(Int d, View s) { return readFloating<Double>(d, s); }
ReadS<Float> ReadInstance<Float>::readsPrec(Int d, View s) { return readFloating<Float>(d, s); }

ReadS<bool> ReadInstance<bool>::readsPrec(Int d, View s) {
    static const std::pair<View, bool> names[] = {{U"False", false}, {U"True", true}};
    return readEnum(names, d, s);
}

ReadS<Ordering> ReadInstance<Ordering>::readsPrec(Int d, View s) {
    static const std::pair<View, Ordering> names[] = {{U"LT", LT}, {U"EQ", EQ}, {U"GT", GT}};
    return readEnum(names, d, s);
}

ReadS<Unit> ReadInstance<Unit>::readsPrec(Int d, View s) {
    return parens(
        [](Int, View in) {
            ReadS<Unit> out;
            // The parentheses are two lexemes and expectP skips white space before each, so "( )"
            // is read as well as "()".
            if (auto open = expectP(Kind::Punc, U"(", in))
                if (auto close = expectP(Kind::Punc, U")", *open)) out.emplace_back(unit, *close);
            return out;
        },
        d, s);
}

ReadS<Char> ReadInstance<Char>::readsPrec(Int d, View s) {
    return parens(
        [](Int, View in) {
            ReadS<Char> out;
            auto a = lexP(in);
            // Indexing text is valid because lexToken stores exactly one character for this kind.
            if (a && a->first.kind == Kind::Char) out.emplace_back(a->first.text[0], a->second);
            return out;
        },
        d, s);
}

ReadS<String> ReadInstance<Char>::readList(View s) {
    ReadS<String> out = parens(
        [](Int, View in) {
            ReadS<String> r;
            auto a = lexP(in);
            if (a && a->first.kind == Kind::String) r.emplace_back(std::move(a->first.text), a->second);
            return r;
        },
        0, s);
    // The list syntax of character literals is accepted too.
    for (auto& [xs, rest] : ReadDefaults<Char>::readList(s)) out.emplace_back(String(xs.begin(), xs.end()), rest);
    return out;
}

// The precedence is ignored: a string literal or a bracketed list needs no parentheses around it
// in any context.
ReadS<String> ReadInstance<String>::readsPrec(Int, View s) { return ReadInstance<Char>::readList(s); }

} // namespace qz
