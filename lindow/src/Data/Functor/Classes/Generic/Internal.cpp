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

void emptyValue() { error("Data.Functor.Classes.Generic.Internal: a value of a type without constructors"); }

} // namespace qz::Data::Functor::Classes::Generic::Internal::detail
