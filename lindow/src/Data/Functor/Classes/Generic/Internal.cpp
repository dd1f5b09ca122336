#include "Data/Functor/Classes/Generic/Internal.hpp"

#include "qz/Exception.hpp"

#include <cinttypes>

namespace qz::Data::Functor::Classes::Generic::Internal::detail {

void appendAscii(std::string_view s, String& out) {
    for (char c : s) out.push_back(qz::Char(static_cast<unsigned char>(c)));
}

bool isSymVar(std::u32string_view s) noexcept {
    if (s.empty()) return false;
    qz::Char c = s[0];
    if (c < 128) return std::u32string_view(U"!#$%&*+./<=>?@\\^|~-").find(c) != std::u32string_view::npos;
    return Data::Char::isSymbol(c);
}

namespace {
void hashes(const Options& o, int n, String& out) {
    if (o.orvik8ShowBehavior) out.append(n, U'#');
}
} // namespace

void showUnboxed(const Options& o, Int p, UInt x, String& out) {
    if (o.orvik8ShowBehavior) {
        qz::showsPrec(0, x.uInt, out);
        out.push_back(U'#');
    } else {
        qz::showsPrec(p, x.uInt, out);
    }
}
void showUnboxed(const Options& o, Int, UWord x, String& out) {
    qz::showsPrec(0, x.uWord, out);
    hashes(o, 2, out);
}
void showUnboxed(const Options& o, Int p, UFloat x, String& out) {
    qz::showsPrec(o.orvik8ShowBehavior ? 0 : p, x.uFloat, out);
    hashes(o, 1, out);
}
void showUnboxed(const Options& o, Int p, UDouble x, String& out) {
    qz::showsPrec(o.orvik8ShowBehavior ? 0 : p, x.uDouble, out);
    hashes(o, 2, out);
}
void showUnboxed(const Options& o, Int, UChar x, String& out) {
    qz::showsPrec(0, x.uChar, out);
    hashes(o, 1, out);
}

namespace {
String wide(std::string_view s) {
    String w;
    appendAscii(s, w);
    return w;
}
thread_local int readDepth = 0;
} // namespace

std::optional<Text> expectPunc(const char32_t* p, Text s) { return expectP(Lexeme::Kind::Punc, p, s); }
std::optional<Text> expectSymbol(std::string_view name, Text s) { return expectP(Lexeme::Kind::Symbol, wide(name), s); }
std::optional<Text> expectIdentLexemes(std::string_view name, Text s) {
    if (!name.empty() && name.back() == '#') {
        auto at = expectP(Lexeme::Kind::Ident, wide(name.substr(0, name.size() - 1)), s);
        if (!at) return std::nullopt;
        return expectP(Lexeme::Kind::Symbol, U"#", *at);
    }
    return expectP(Lexeme::Kind::Ident, wide(name), s);
}
std::optional<Text> expectParenthesisedSymbol(std::string_view name, Text s) {
    auto at = expectPunc(U"(", s);
    if (at) at = expectSymbol(name, *at);
    if (at) at = expectPunc(U")", *at);
    return at;
}
bool enterRead() noexcept {
    if (readDepth >= kMaxReadDepth) return false;
    ++readDepth;
    return true;
}
void leaveRead() noexcept { --readDepth; }

void emptyValue() { error("Data.Functor.Classes.Generic.Internal: a value of a type without constructors"); }

} // namespace qz::Data::Functor::Classes::Generic::Internal::detail
