/*
 * Checks the per-character case mapping functions, which return up to three code points packed
 * into one 64-bit integer, or 0 when the character has no entry. Selected rows and hand-computed
 * values pin the packing and the notable characters. Sweeps over every code point then check the
 * format, the number of entries and a digest of all four tables. The sweeps walk one shared list
 * of functions, whose order the expected counts and the digest depend on.
 */
#include "Data/Text/Internal/Fusion/CaseMapping.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "casemapping_expected.inc"

namespace casemapping_test_cpp {

namespace cm = qz::Data::Text::Internal::Fusion::CaseMapping;
using qz::Int64;

namespace {

// Inclusive: the sweeps below use <= so that this code point is tested too.
constexpr std::uint32_t kLastCodePoint = 0x10FFFF;

// Builds the expected value with the first code point in the lowest 21 bits. 21 bits are enough
// because 0x10FFFF is below 2^21. Three code points fill 63 bits, so callers must not pass more.
// Example: {0x53, 0x73} gives 0x53 + (0x73 << 21) = 0x0E600053.
Int64 packed(std::initializer_list<std::uint32_t> cps) {
    Int64 v = 0;
    int shift = 0;
    for (auto c : cps) {
        // Widened before the shift, since the third code point moves by 42 bits, more than a
        // 32-bit value allows.
        v += static_cast<Int64>(c) << shift;
        shift += 21;
    }
    return v;
}

using Mapping = Int64 (*)(qz::Char) noexcept;
struct Named {
    const char* name;
    Mapping f;
};
// Keep this order: the expected counts are matched by index, and the digest hashes the tables in
// this sequence.
const Named kTables[] = {{"upper", cm::upperMapping},
                         {"lower", cm::lowerMapping},
                         {"title", cm::titleMapping},
                         {"fold", cm::foldMapping}};

// The case pairs Unicode 16.0 added, by side.
std::vector<std::uint32_t> upperSideOfNewPairs() {
    // These are the lower-case letters of the pairs, the ones an upper mapping would start from.
    // Five single letters and the 22 from 0x10D70 to 0x10D85 make the 27 asserted later.
    std::vector<std::uint32_t> v = {0x019B, 0x0264, 0x1C8A, 0xA7CD, 0xA7DB};
    for (std::uint32_t c = 0x10D70; c <= 0x10D85; ++c) v.push_back(c);
    return v;
}
std::vector<std::uint32_t> lowerSideOfNewPairs() {
    std::vector<std::uint32_t> v = {0x1C89, 0xA7CB, 0xA7CC, 0xA7DA, 0xA7DC};
    for (std::uint32_t c = 0x10D50; c <= 0x10D65; ++c) v.push_back(c);
    return v;
}

} // namespace

TEST(CaseMapping, TellingRows) {
    // A 0 in a column means no entry, so the character stands for itself. U+01C5 has 0 under title
    // because it already is the title-case form, yet it has both an upper and a lower mapping.
    struct Row {
        std::uint32_t cp;
        Int64 upper, lower, title, fold;
    };
    const Row rows[] = {
        {0x0061, packed({0x41}), 0, packed({0x41}), 0},
        {0x0041, 0, packed({0x61}), 0, packed({0x61})},
        {0x00DF, packed({0x53, 0x53}), 0, packed({0x53, 0x73}), packed({0x73, 0x73})},
        {0x0130, 0, packed({0x69, 0x307}), 0, packed({0x69, 0x307})},
        {0x0149, packed({0x2BC, 0x4E}), 0, packed({0x2BC, 0x4E}), packed({0x2BC, 0x6E})},
        {0x01C4, 0, packed({0x1C6}), packed({0x1C5}), packed({0x1C6})},
        {0x01C5, packed({0x1C4}), packed({0x1C6}), 0, packed({0x1C6})},
        {0x0345, packed({0x399}), 0, packed({0x399}), packed({0x3B9})},
        {0x0390, packed({0x399, 0x308, 0x301}), 0, packed({0x399, 0x308, 0x301}), packed({0x3B9, 0x308, 0x301})},
        {0x03A3, 0, packed({0x3C3}), 0, packed({0x3C3})},
        {0x03C2, packed({0x3A3}), 0, packed({0x3A3}), packed({0x3C3})},
        {0x0587, packed({0x535, 0x552}), 0, packed({0x535, 0x582}), packed({0x565, 0x582})},
        {0x1E9E, 0, packed({0xDF}), 0, packed({0x73, 0x73})},
        {0x1F80, packed({0x1F08, 0x399}), 0, packed({0x1F88}), packed({0x1F00, 0x3B9})},
        {0x1FB3, packed({0x391, 0x399}), 0, packed({0x1FBC}), packed({0x3B1, 0x3B9})},
        {0x212A, 0, packed({0x6B}), 0, packed({0x6B})},
        {0xA7DC, 0, 0, 0, packed({0x19B})},
        {0xFB03, packed({0x46, 0x46, 0x49}), 0, packed({0x46, 0x66, 0x69}), packed({0x66, 0x66, 0x69})},
        {0x10D50, 0, 0, 0, packed({0x10D70})},
        {0x1E900, 0, packed({0x1E922}), 0, packed({0x1E922})},
        {0x1E922, packed({0x1E900}), 0, packed({0x1E900}), 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << "U+" << r.cp);
        EXPECT_EQ(cm::upperMapping(r.cp), r.upper);
        EXPECT_EQ(cm::lowerMapping(r.cp), r.lower);
        EXPECT_EQ(cm::titleMapping(r.cp), r.title);
        EXPECT_EQ(cm::foldMapping(r.cp), r.fold);
    }
}

TEST(CaseMapping, PackedValuesByteForByte) {
    // Written as a literal so that the layout is checked without the packed helper: 0x53 << 21 is
    // 0x0A600000, plus 0x53.
    EXPECT_EQ(cm::upperMapping(0x00DF), 0x0A600053);
    EXPECT_EQ(cm::lowerMapping(0x0130), Int64{0x69} + Int64{0x307} * (Int64{1} << 21));
    EXPECT_EQ(cm::foldMapping(0x1E9E), Int64{0x73} + Int64{0x73} * (Int64{1} << 21));
    const Int64 ffi = cm::upperMapping(0xFB03);
    EXPECT_EQ(ffi, Int64{0x46} + (Int64{0x46} << 21) + (Int64{0x49} << 42));
    EXPECT_GT(ffi, 0); // below 2^63
    EXPECT_EQ(cm::unI64(ffi), ffi);
    // The unwrapping function returns its argument as it is, negative numbers included.
    EXPECT_EQ(cm::unI64(-5), -5);
}

TEST(CaseMapping, NoEntryGivesZero) {
    for (const auto& t : kTables) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.f(0x0000), 0);
        EXPECT_EQ(t.f(0x10FFFF), 0);
        EXPECT_EQ(t.f(0x0378), 0);   // unassigned
        EXPECT_EQ(t.f(0xD800), 0);   // surrogate
        EXPECT_EQ(t.f(0x110000), 0); // beyond Unicode: still answered, nothing read out of bounds
        EXPECT_EQ(t.f(0xFFFFFFFF), 0);
    }
    EXPECT_EQ(cm::upperMapping(0x0041), 0);
    EXPECT_EQ(cm::lowerMapping(0x0061), 0);
}

// For these pairs the upper, lower and title functions answer 0, and only folding connects the two
// sides, always from the upper-case letter to the lower-case one: 0x10D65 folds to 0x10D85.
TEST(CaseMapping, NewCasePairsOnlyInTheFoldTable) {
    const auto upperSide = upperSideOfNewPairs();
    const auto lowerSide = lowerSideOfNewPairs();
    // Guards the lists themselves: an empty list would let the loops below pass without checking
    // anything.
    ASSERT_EQ(upperSide.size(), 27u);
    ASSERT_EQ(lowerSide.size(), 27u);
    for (auto c : upperSide) {
        SCOPED_TRACE(testing::Message() << std::hex << "U+" << c);
        EXPECT_EQ(cm::upperMapping(c), 0);
        EXPECT_EQ(cm::titleMapping(c), 0);
        EXPECT_EQ(cm::lowerMapping(c), 0); // already lower case
    }
    for (auto c : lowerSide) {
        SCOPED_TRACE(testing::Message() << std::hex << "U+" << c);
        EXPECT_EQ(cm::lowerMapping(c), 0);
        EXPECT_EQ(cm::upperMapping(c), 0); // already upper case
        EXPECT_NE(cm::foldMapping(c), 0);
    }
    EXPECT_EQ(cm::upperMapping(0x019B), 0);
    EXPECT_EQ(cm::lowerMapping(0xA7DC), 0);
    EXPECT_EQ(cm::foldMapping(0xA7DC), packed({0x019B}));
    EXPECT_EQ(cm::foldMapping(0xA7CB), packed({0x0264}));
    EXPECT_EQ(cm::foldMapping(0x1C89), packed({0x1C8A}));
    EXPECT_EQ(cm::foldMapping(0x10D65), packed({0x10D85}));
    // Upper-side letters fold to themselves.
    EXPECT_EQ(cm::foldMapping(0x019B), 0);
    EXPECT_EQ(cm::foldMapping(0x10D70), 0);
}

// Only unconditional mappings are in the tables.
TEST(CaseMapping, NoConditionalMappings) {
    EXPECT_EQ(cm::lowerMapping(0x03A3), packed({0x3C3})); // never the final sigma
    EXPECT_EQ(cm::lowerMapping(0x0049), packed({0x69}));  // not the Turkish dotless i
    EXPECT_EQ(cm::upperMapping(0x0069), packed({0x49}));  // not the Turkish dotted capital I
    EXPECT_EQ(cm::foldMapping(0x0049), packed({0x69}));   // status T folding left out
    EXPECT_EQ(cm::lowerMapping(0x00CC), packed({0xEC}));  // not the Lithuanian form with dot
}

TEST(CaseMapping, EntryCountsAndSplits) {
    struct Expected {
        long entries, one, two, three;
    };
    // Rows follow the order of kTables, and the three split counts add up to the first number:
    // 1423 + 86 + 16 = 1525. The single two-character lower mapping is U+0130.
    const Expected expected[] = {{1525, 1423, 86, 16}, {1433, 1432, 1, 0}, {1452, 1404, 32, 16}, {1557, 1453, 88, 16}};
    for (std::size_t t = 0; t < std::size(kTables); ++t) {
        SCOPED_TRACE(kTables[t].name);
        // Indexed by the number of characters in a mapping. Slot 0 stays unused, because
        // characters without an entry are skipped.
        std::array<long, 4> byLength{};
        for (std::uint32_t c = 0; c <= kLastCodePoint; ++c) {
            const Int64 v = kTables[t].f(c);
            if (v == 0) continue;
            const auto f1 = static_cast<std::uint32_t>(v & 0x1FFFFF);
            const auto f2 = static_cast<std::uint32_t>((v >> 21) & 0x1FFFFF);
            const auto f3 = static_cast<std::uint32_t>((v >> 42) & 0x1FFFFF);
            // The format every reader relies on.
            ASSERT_GT(v, 0) << std::hex << c;
            ASSERT_EQ(v >> 63, 0) << std::hex << c;
            ASSERT_NE(f1, 0u) << std::hex << c;
            // No gaps: a third character requires a second, so a reader can stop at the first zero
            // field.
            ASSERT_TRUE(f2 != 0 || f3 == 0) << std::hex << c;
            ASSERT_TRUE(f1 <= kLastCodePoint && f2 <= kLastCodePoint && f3 <= kLastCodePoint) << std::hex << c;
            // An entry that maps a character to itself would say the same as no entry and would
            // inflate the counts.
            ASSERT_FALSE(f2 == 0 && f1 == c) << "maps to itself: " << std::hex << c;
            // The highest non-zero field gives the length: upper of U+FB03 has all three set and
            // counts under 3.
            ++byLength[f3 ? 3 : f2 ? 2 : 1];
        }
        EXPECT_EQ(byLength[1] + byLength[2] + byLength[3], expected[t].entries);
        EXPECT_EQ(byLength[1], expected[t].one);
        EXPECT_EQ(byLength[2], expected[t].two);
        EXPECT_EQ(byLength[3], expected[t].three);
    }
}

// The header answers ASCII without the tables; both must agree with the data.
TEST(CaseMapping, AsciiShortcutAgreesWithTables) {
    for (std::uint32_t c = 0; c < 0x80; ++c) {
        EXPECT_EQ(cm::upperMapping(c), cm::detail::upperLookup(c)) << c;
        EXPECT_EQ(cm::lowerMapping(c), cm::detail::lowerLookup(c)) << c;
        EXPECT_EQ(cm::titleMapping(c), cm::detail::titleLookup(c)) << c;
        EXPECT_EQ(cm::foldMapping(c), cm::detail::foldLookup(c)) << c;
    }
}

// Folds every answer of the four functions into a single number, including the zeros, so an entry
// that is missing, extra or attached to the wrong character changes the result. A mismatch does
// not tell which table differs; the tests above help to narrow that down.
TEST(CaseMapping, WholeTablesMatchTheData) {
    std::uint64_t h = 0xCBF29CE484222325ULL;
    // Feeds one 32-bit word, lowest byte first, which keeps the digest independent of the
    // machine's byte order. The multiplication wraps modulo 2^64, as unsigned arithmetic does.
    auto word = [&h](std::uint32_t w) {
        for (int i = 0; i < 4; ++i) {
            h ^= (w >> (8 * i)) & 0xFFu;
            h *= 0x100000001B3ULL;
        }
    };
    for (const auto& t : kTables) {
        for (std::uint32_t c = 0; c <= kLastCodePoint; ++c) {
            const auto v = static_cast<std::uint64_t>(t.f(c));
            // Low half first, then high half; swapping the two would change the digest.
            word(static_cast<std::uint32_t>(v));
            word(static_cast<std::uint32_t>(v >> 32));
        }
    }
    EXPECT_EQ(h, expectedCaseMappingDigest);
}

}  // namespace casemapping_test_cpp
