#pragma once
// UTF-8 conversion between byte strings and character strings.
#include "qz/Show.hpp"

#include <string>
#include <string_view>

namespace qz {

// Surrogates and values above U+10FFFF, which have no UTF-8 form, become U+FFFD.
std::string toUtf8(std::u32string_view s);

// Each maximal ill-formed subsequence (a bad byte, a truncated, overlong or surrogate
// sequence) becomes one U+FFFD.
String fromUtf8(std::string_view s);

} // namespace qz
