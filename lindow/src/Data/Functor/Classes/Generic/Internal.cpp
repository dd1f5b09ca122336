/*
 * Supplies the non-template half of generic rendering and reading, which the header's templates
 * call for each constructor and field. Rendering classifies a constructor with conType, and that
 * kind then picks the text between fields. Reading uses the same kind to expect the matching
 * tokens, so the show and expect functions must change together. The expect functions take the
 * remaining input and return what is left after a match, or nullopt, which callers pass on as a
 * failed parse. The only state is a per-thread nesting count that bounds recursive reads.
 */
#include "Data/Functor/Classes/Generic/Internal.hpp"

#include "qz/Exception.hpp"
#include "qz/Utf8.hpp"

#include <cinttypes>

namespace qz::Data::Functor::Classes::Generic::Internal::detail {

// ASCII bytes are widened one at a time. At the first byte of 0x80 or above the whole remainder is
// decoded in one call, since a multibyte sequence cannot be split; everything before it was ASCII,
// so the cut falls on a character boundary.
void appendName(std::string_view s, String& out) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (static_cast<unsigned char>(s[i]) >= 0x80) {
            out.append(fromUtf8(s.substr(i)));
            return;
        }
        out.push_back(qz::Char(static_cast<unsigned char>(s[i])));
    }
}

bool isSymVar(std::u32string_view s) noexcept {
    if (s.empty()) return false;
    qz::Char c = s[0];
    // The colon is absent from this set, so a name starting with one answers false; code handling
    // constructor names tests for the colon itself.
    if (c < 128) return std::u32string_view(U"!#$%&*+./<=>?@\\^|~-").find(c) != std::u32string_view::npos;
    return Data::Char::isSymbol(c);
}

String nameText(std::string_view s) {
    String w;
    appendName(s, w);
    return w;
}

ConType conType(const ConstructorInfo& c) {
    if (c.isRecord) return Rec{};
    if (isTupleName(c.name)) return Tup{};
    if (!c.fixity.infix) return Pref{};
    return Inf{nameText(c.name)};
}

void showProductSeparator(const ConType& t, String& out) {
    if (std::holds_alternative<Rec>(t)) out.append(U", ");
    else if (std::holds_alternative<Tup>(t)) out.push_back(U',');
    else if (std::holds_alternative<Pref>(t)) out.push_back(U' ');
    else {
        const String& op = std::get<Inf>(t).name;
        out.push_back(U' ');
        // An operator such as :+: is written bare, while an alphabetic name such as foo becomes
        // `foo`.
        if (!op.empty() && op[0] == U':') out.append(op);
        else {
            out.push_back(U'`');
            out.append(op);
            out.push_back(U'`');
        }
        out.push_back(U' ');
    }
}

std::optional<Text> expectPunc(const char32_t* p, Text s) { return expectP(Lexeme::Kind::Punc, p, s); }
std::optional<Text> expectSymbol(std::u32string_view name, Text s) { return expectP(Lexeme::Kind::Symbol, name, s); }
std::optional<Text> expectIdentLexemes(std::u32string_view name, Text s) {
    // Starts engaged and the loop leaves on the first failure, so dereferencing it for the next
    // lexeme is valid.
    std::optional<Text> at = s;
    for (const Lexeme& l : identLexemes(name)) {
        at = expectP(l.kind, l.text, *at);
        if (!at) break;
    }
    return at;
}
std::optional<Text> expectParenthesisedSymbol(std::u32string_view name, Text s) {
    auto at = expectPunc(U"(", s);
    if (at) at = expectSymbol(name, *at);
    if (at) at = expectPunc(U")", *at);
    return at;
}
std::optional<Text> expectProductSeparator(const ConType& t, Text s) {
    if (std::holds_alternative<Rec>(t) || std::holds_alternative<Tup>(t)) return expectPunc(U",", s);
    // Prefix fields have no separator token, so success here consumes nothing.
    if (std::holds_alternative<Pref>(t)) return s;
    const String& op = std::get<Inf>(t).name;
    if (!op.empty() && op[0] == U':') return expectSymbol(op, s);
    auto at = expectPunc(U"`", s);
    if (at) at = expectIdentLexemes(op, *at);
    if (at) at = expectPunc(U"`", *at);
    return at;
}

void snocViewOfEmpty() { error("Util: snocView", CallStack::at("error")); }

namespace {
// Per thread, so parses running in parallel do not use up each other's depth.
thread_local int readDepth = 0;
} // namespace

// A refused call leaves the count unchanged, so leaveRead must be paired only with a call that
// returned true. With a limit of 512, the 513th nested entry is refused.
bool enterRead() noexcept {
    if (readDepth >= kMaxReadDepth) return false;
    ++readDepth;
    return true;
}
void leaveRead() noexcept { --readDepth; }

} // namespace qz::Data::Functor::Classes::Generic::Internal::detail

namespace qz::Data::Functor::Classes::Generic::Internal {

void twoHash(const Options& o, String& out) {
    if (o.orvik8ShowBehavior) out.append(U"##");
}
void uIntShowsPrec(const Options& o, Int p, UInt x, String& out) {
    if (o.orvik8ShowBehavior) {
        qz::showsPrec(0, x.uInt, out);
        out.push_back(U'#');
    } else {
        qz::showsPrec(p, x.uInt, out);
    }
}
// The precedence is ignored because an unsigned value has no minus sign to bracket.
void uWordShowsPrec(const Options& o, Int, UWord x, String& out) {
    qz::showsPrec(0, x.uWord, out);
    twoHash(o, out);
}
void uFloatShowsPrec(const Options& o, Int p, UFloat x, String& out) {
    qz::showsPrec(o.orvik8ShowBehavior ? 0 : p, x.uFloat, out);
    if (o.orvik8ShowBehavior) out.push_back(U'#');
}
void uDoubleShowsPrec(const Options& o, Int p, UDouble x, String& out) {
    qz::showsPrec(o.orvik8ShowBehavior ? 0 : p, x.uDouble, out);
    twoHash(o, out);
}
void uCharShowsPrec(const Options& o, Int, UChar x, String& out) {
    qz::showsPrec(0, x.uChar, out);
    if (o.orvik8ShowBehavior) out.push_back(U'#');
}
void v1ShowsPrec(Int, const V1&, String&) { error("Data.Functor.Classes.Generic.Internal: a value of a type without constructors"); }

std::vector<Lexeme> identLexemes(std::u32string_view name) {
    std::vector<Lexeme> out;
    // An empty name yields one empty identifier; passing it on to snocView would raise an error.
    if (name.empty()) {
        out.push_back(Lexeme{Lexeme::Kind::Ident, String(), {}});
        return out;
    }
    auto [init, last] = snocView(String(name));
    // The name x# becomes the identifier x followed by the symbol #, two lexemes that
    // expectIdentLexemes must match in turn.
    if (last == U'#') {
        out.push_back(Lexeme{Lexeme::Kind::Ident, std::move(init), {}});
        out.push_back(Lexeme{Lexeme::Kind::Symbol, U"#", {}});
    } else {
        out.push_back(Lexeme{Lexeme::Kind::Ident, String(name), {}});
    }
    return out;
}

} // namespace qz::Data::Functor::Classes::Generic::Internal
