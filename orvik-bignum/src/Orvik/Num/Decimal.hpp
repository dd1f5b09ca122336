#pragma once
// Conversion of big naturals to and from positional digit strings. Long numbers are split
// on powers 10^(19 * 2^i), computed once per process and kept, so rendering and reading are
// subquadratic whenever the back end's multiplication and division are.
#include "Orvik/Num/BigNat.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace qz::Orvik::Num::Decimal {

using BigNat::BigNat_u;

// Decimal digits of a, most significant first, without leading zeros ("0" for zero).
std::string bigNatToDecimal(const BigNat_u& a);
// The same, appended to out.
void appendBigNatDecimal(const BigNat_u& a, std::string& out);

// The value of a non-empty run of decimal digits (leading zeros allowed); nothing when the
// text is empty or holds anything but '0'..'9'.
std::optional<BigNat_u> bigNatFromDecimal(std::string_view digits);
// The same in base 8, 10 or 16 (hexadecimal letters in either case).
std::optional<BigNat_u> bigNatFromDigits(std::string_view digits, int base);

} // namespace qz::Orvik::Num::Decimal
