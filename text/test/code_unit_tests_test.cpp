// The UTF-16 and UTF-32 code-unit tests at the edges of the surrogate and scalar ranges.
#include "Data/Text/Internal/Encoding/Utf16.hpp"
#include "Data/Text/Internal/Encoding/Utf32.hpp"

#include <gtest/gtest.h>

namespace code_unit_tests_test_cpp {

namespace U16 = qz::Data::Text::Internal::Encoding::Utf16;
namespace U32 = qz::Data::Text::Internal::Encoding::Utf32;

// Checked at compile time, so these functions must stay constexpr and a wrong edge stops the
// build.
static_assert(U16::validate1(0x0000) && U16::validate1(0xD7FF) && U16::validate1(0xE000) && U16::validate1(0xFFFF));
static_assert(!U16::validate1(0xD800) && !U16::validate1(0xDBFF) && !U16::validate1(0xDC00) && !U16::validate1(0xDFFF));
static_assert(U16::validate2(0xD800, 0xDC00) && U16::validate2(0xDBFF, 0xDFFF));
// Each rejected pair has one unit outside its range: 0xD7FF and 0xE000 lie just beyond the edges,
// and the others use a low unit first or a high unit second.
static_assert(!U16::validate2(0xDC00, 0xDC00) && !U16::validate2(0xD7FF, 0xDC00) && !U16::validate2(0xD800, 0xDBFF) &&
              !U16::validate2(0xD800, 0xE000));
// For D83D DE00, 0x3D shifted left by 10 is 0xF400; adding 0x200 and 0x10000 gives 0x1F600.
static_assert(U16::chr2(0xD800, 0xDC00) == 0x10000 && U16::chr2(0xD83D, 0xDE00) == 0x1F600 &&
              U16::chr2(0xDBFF, 0xDFFF) == 0x10FFFF);
static_assert(U32::validate(0) && U32::validate(0xD7FF) && U32::validate(0xE000) && U32::validate(0x10FFFF));
static_assert(!U32::validate(0xD800) && !U32::validate(0xDFFF) && !U32::validate(0x110000) && !U32::validate(0xFFFFFFFF));

// chr2 is the pair's code point for every pair validate2 accepts.
TEST(CodeUnitTests, EveryPairDecodesToItsCodePoint) {
    for (qz::Word32 hi = 0xD800; hi <= 0xDBFF; ++hi)
        for (qz::Word32 lo = 0xDC00; lo <= 0xDFFF; lo += 0x3F) {
            // Each high unit meets 17 low units, 0xDC00 to 0xDFF0 in steps of 63.
            ASSERT_TRUE(U16::validate2(qz::Word16(hi), qz::Word16(lo)));
            ASSERT_EQ(U16::chr2(qz::Word16(hi), qz::Word16(lo)), qz::Char(((hi - 0xD800) << 10) + (lo - 0xDC00) + 0x10000));
        }
}

} // namespace code_unit_tests_test_cpp
