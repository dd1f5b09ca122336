#pragma once
// The derived rendering of a constructor over doubles, shared by the summation states and the
// root-finding steps.
#include "qz/Show.hpp"

#include <initializer_list>
#include <string_view>

namespace qz::Numeric::Numbrel::Internal {

// "name f1 f2 ...", each field at precedence 11, parenthesised when d > 10.
void showFields(Int d, std::u32string_view name, std::initializer_list<double> fields, String& out);

} // namespace qz::Numeric::Numbrel::Internal
