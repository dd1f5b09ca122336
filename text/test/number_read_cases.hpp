/*
 * Supplies tables of number texts and a strict comparison of doubles. The fractional table carries
 * the expected values and the unread rest, so a test reads the input and compares the value
 * through sameDouble, since the table holds NaN and negative zero. The integral table carries
 * inputs alone, and its users must get the expected values in some other way.
 */
#pragma once
// Inputs shared by the tests of the strict and the lazy number readers.
#include "qz/Exception.hpp"
#include "qz/Types.hpp"
#include "qz_test/Support.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace number_read_cases {

using qz::Double;

// Equal bit patterns, or both NaN.
inline bool sameDouble(Double a, Double b) {
    // Plain == would take 0.0 for -0.0 and would reject NaN against itself. Comparing bits settles
    // the first, and the isnan pair accepts NaNs whose bits differ.
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) || (std::isnan(a) && std::isnan(b));
}

// An input, what `rational` at double precision and `double` give, and the rest.
struct FracCase {
    std::string in;
    // Kept apart because the two readers round differently: "3.0e-1" is 0.3 for rational but
    // 0.30000000000000004 for double.
    Double rational, dbl;
    std::string rest;
};

inline const Double inf = std::numeric_limits<Double>::infinity();
inline const Double nan = std::numeric_limits<Double>::quiet_NaN();

inline std::vector<FracCase> fracCases() {
    // A point or an e is consumed only with digits after it, so "1.e5" leaves ".e5". Exponents
    // wrap modulo 2^64: 18446744073709551617 is 2^64 + 1 and acts as 1, giving 10. Without
    // fraction digits rational scales by a rounded power, so "3e-1" is 3 * 0.1, just above 0.3.
    return {
        {"5", 5, 5, ""},
        {"+5", 5, 5, ""},
        {"1.", 1, 1, "."},
        {"1.e5", 1, 1, ".e5"},
        {"1.x", 1, 1, ".x"},
        {"1e", 1, 1, "e"},
        {"1e+", 1, 1, "e+"},
        {"1ex", 1, 1, "ex"},
        {"1E-x", 1, 1, "E-x"},
        {"1.5e", 1.5, 1.5, "e"},
        {"12.5e2xyz", 1250, 1250, "xyz"},
        {"00012.50e+01", 125, 125, ""},
        {"1e5.5", 100000, 100000, ".5"},
        {"1.5.5", 1.5, 1.5, ".5"},
        {"1.5e3x", 1500, 1500, "x"},
        {"007.50", 7.5, 7.5, ""},
        {"1E+05", 100000, 100000, ""},
        {"0.1e1", 1, 1, ""},
        {"2.5e-1", 0.25, 0.25, ""},
        {"1\xd9\xa5", 1, 1, "\xd9\xa5"},
        {"-0", -0.0, -0.0, ""},
        {"-0.0", -0.0, -0.0, ""},
        {"3e-1", 0.30000000000000004, 0.30000000000000004, ""},
        {"3.0e-1", 0.3, 0.30000000000000004, ""},
        {"0.3", 0.3, 0.3, ""},
        {"1.5e-5", 1.5e-05, 1.5000000000000002e-05, ""},
        {"1e308", 1.0000000000000006e308, 1.0000000000000006e308, ""},
        {"1.0e308", 1e308, 1.0000000000000006e308, ""},
        {"1e309", inf, inf, ""},
        {"1e400", inf, inf, ""},
        {"-1e400", -inf, -inf, ""},
        {"0e400", nan, nan, ""},
        {"0.0e400", 0, nan, ""},
        {"1e-309", 0, 0, ""},
        {"1e-320", 0, 0, ""},
        {"1e-400", 0, 0, ""},
        {"1.0e-400", 0, 0, ""},
        {"1.0e-320", 1e-320, 0, ""},
        {"1.0e-323", 1e-323, 0, ""},
        {"1e-323", 0, 0, ""},
        {"1.7976931348623157e308", 1.7976931348623157e308, inf, ""},
        {"4.9e-324", 4.9e-324, 0, ""},
        {"0.0e1000", nan, nan, ""},
        {"2.5e999", inf, inf, ""},
        {"2.5e1000", inf, inf, ""},
        {"1e18446744073709551616", 1, 1, ""},
        {"1e18446744073709551617", 10, 10, ""},
        {"1.5e-18446744073709551615", 15, 15, ""},
        {"1" + std::string(700, '0') + ".0e-999", 1e-299, nan, ""},
        {"1" + std::string(700, '0') + ".0e-1000", nan, nan, ""},
        {"0." + std::string(310, '9'), 1, nan, ""},
        {"0." + std::string(399, '0') + "1", 0, 0, ""},
        {"0." + std::string(400, '9'), 1, nan, ""},
        {"1" + std::string(399, '0') + "e-400", nan, nan, ""},
    };
}


// Inputs of the integral readers: the digit rules, prefixes and signs.
inline std::vector<std::string> integralInputs() {
    // The numbers sit at the edges of integer types: -128 and -129 around the 8-bit minimum, then
    // 2^63, 2^64 and -(2^64 + 1). Others have a sign without digits, a doubled sign, or a prefix
    // with nothing valid behind it.
    return {"", "123abc", "12.5", "0012", " 1", "+1", "-1", "--5", "+-5", "-x", "-", "+", "\xd9\xa3",
            "12\xd9\xa3", "0x1F", "0X1f", "1F", "fA", "0x", "0xg", "0", "0y1", "0x0x1", "x1", "-0x10", "-0xff",
            "+0x1f", "300", "-128", "-129", "9223372036854775808", "18446744073709551616", "-18446744073709551617"};
}

using qz_test::errorOf;

} // namespace number_read_cases
