/*
 * Appends a constructor and its fields to the caller's string; a space goes before each field, so
 * none trails.
 */
#include "Numeric/Numbrel/Internal/ShowFields.hpp"

namespace qz::Numeric::Numbrel::Internal {

void showFields(Int d, std::u32string_view name, std::initializer_list<double> fields, String& out) {
    showParen(d > 10, [&](String& o) {
        o.append(name);
        for (const double f : fields) {
            o.push_back(U' ');
            qz::showsPrec(11, f, o);
        }
    }, out);
}

} // namespace qz::Numeric::Numbrel::Internal
