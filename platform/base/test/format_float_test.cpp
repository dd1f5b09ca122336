// The runtime's float formatter: fixed, exponent and generic layouts from the shortest digits,
// halves to even, signs of zeros and the special values.
#include "qz/FormatFloat.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace format_float_test_cpp {
using qz::FFFormat;
using qz::Int;

// Converts the result to UTF-8 so that it can be compared with the plain string literals in the
// table.
std::string fmt(FFFormat f, std::optional<Int> decs, bool alt, double x) {
    return qz::toUtf8(qz::formatRealFloatAlt(f, decs, alt, x));
}

// Rounding works on the shortest decimal digits, not on the exact binary value. To four decimals,
// 0.00015 is cut between its digits 1 and 5: a half, so the odd 1 goes up and gives 0.0002. In
// 0.00005 the digit before the half is 0, which is even and stays. 9.99996 carries through its
// nines and gains an integer digit.
TEST(FormatFloat, Layouts) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        FFFormat f;
        // nullopt keeps the shortest digits, with at least one decimal: 120.0 gives "120.0".
        std::optional<Int> decs;
        // true keeps the point even when no decimals follow, as in "4.".
        bool alt;
        double x;
        const char* text;
    } cases[] = {
        {FFFormat::Fixed, 4, false, 1.0, "1.0000"},
        {FFFormat::Fixed, 4, false, -2.5, "-2.5000"},
        {FFFormat::Fixed, 4, false, -0.0, "-0.0000"},
        {FFFormat::Fixed, 4, false, 0.12345, "0.1234"}, // shortest digits 12345: half to even
        {FFFormat::Fixed, 4, false, 0.00015, "0.0002"},
        {FFFormat::Fixed, 4, false, 0.00005, "0.0000"},
        {FFFormat::Fixed, 4, false, 9.99996, "10.0000"},
        {FFFormat::Fixed, 4, false, 1e21, "1000000000000000000000.0000"},
        {FFFormat::Fixed, 0, false, 2.5, "2"},
        {FFFormat::Fixed, 0, true, 3.5, "4."},
        {FFFormat::Fixed, std::nullopt, false, 0.001, "0.001"},
        {FFFormat::Fixed, std::nullopt, false, 120.0, "120.0"},
        {FFFormat::Exponent, 2, false, 1234.5, "1.23e3"},
        {FFFormat::Exponent, std::nullopt, false, 0.0, "0.0e0"},
        {FFFormat::Generic, std::nullopt, false, 0.05, "5.0e-2"},
        {FFFormat::Generic, std::nullopt, false, 1234.5, "1234.5"},
        {FFFormat::Fixed, 4, false, std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {FFFormat::Fixed, 4, false, inf, "Infinity"},
        {FFFormat::Exponent, 4, false, -inf, "-Infinity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fmt(c.f, c.decs, c.alt, c.x), c.text);
    }
    // The argument is a float here. 0.125 lies exactly between 0.12 and 0.13, and the even 2
    // stays.
    EXPECT_EQ(qz::toUtf8(qz::formatRealFloatAlt(FFFormat::Fixed, 2, false, 0.125f)), "0.12");
    EXPECT_EQ(qz::toUtf8(qz::showFFloat(4, 10.0)), "10.0000");
}

} // namespace format_float_test_cpp
