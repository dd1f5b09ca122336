// Big numbers as printf arguments: any size, signed or not.
#include "Orvik/Num/Integer.hpp"
#include "Orvik/Num/Natural.hpp"

#include <gtest/gtest.h>

#include <string>

namespace printf_test_cpp {

namespace {

using qz::Orvik::Num::Integer::Integer;
using qz::Orvik::Num::Natural::Natural;
using qz::Text::Printf::printf;

TEST(Printf, IntegerConversions) {
    // Its magnitude needs three 64-bit limbs.
    const Integer big("-340282366920938463463374607431768211457"); // -(2^128 + 1)
    // Negating this value does not fit an Int, so its digits cannot come from a plain signed
    // negation.
    const Integer minInt(std::numeric_limits<qz::Int>::min());
    struct Case {
        const char* fmt;
        Integer x;
        std::string want;
    };
    // The bar after a padded field shows where the padding ends. 2^128 is a 1 and 128 / 4 = 32
    // zeros in hexadecimal. The hh modifier reduces to 8 bits, so -1 becomes 255, or ff.
    const Case cases[] = {
        {"%d", Integer(0), "0"},
        {"%d", Integer(-42), "-42"},
        {"%5d|", Integer(42), "   42|"},
        {"%-5d|", Integer(-4), "-4   |"},
        {"%+d", Integer(7), "+7"},
        {"%v", Integer(-7), "-7"},
        {"%d", big, "-340282366920938463463374607431768211457"},
        {"%d", minInt, "-9223372036854775808"},
        {"%x", Integer("340282366920938463463374607431768211456"), "1" + std::string(32, '0')},
        {"%X", Integer(255), "FF"},
        {"%o", Integer(8), "10"},
        {"%hhx", Integer(-1), "ff"},
    };
    for (const auto& c : cases) EXPECT_EQ(printf(c.fmt, c.x), c.want) << c.fmt;
}

// Without a modifier there is no width to reduce a negative number to, so the call raises instead
// of printing a wrapped value.
TEST(Printf, NegativeIntegerUnderUnsignedConversionNeedsAModifier) {
    for (const char* fmt : {"%x", "%u", "%o", "%b"}) {
        try {
            (void)printf(fmt, Integer(-1));
            ADD_FAILURE() << fmt;
        } catch (const qz::ErrorCall& e) {
            EXPECT_EQ(e.message(), "printf: bad argument") << fmt;
        }
    }
}

TEST(Printf, NaturalConversions) {
    EXPECT_EQ(printf("%v", Natural(5)), "5");
    // 2^64 is the first value that no longer fits one word.
    EXPECT_EQ(printf("%d", Natural("18446744073709551616")), "18446744073709551616");
    EXPECT_EQ(printf("%x", Natural("18446744073709551616")), "10000000000000000");
    EXPECT_EQ(printf("%04u", Natural(9)), "0009");
}

} // namespace

}  // namespace printf_test_cpp
