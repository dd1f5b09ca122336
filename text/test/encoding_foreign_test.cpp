/*
 * Exercises the passage of texts to and from raw memory, the I8 byte count used for it, and the
 * rounding of decimal digit lists. Lengths and cut positions count UTF-8 bytes, not characters,
 * and a cut inside a character moves forward to that character's end. Bytes coming in are
 * validated and raise a UnicodeException when malformed; bytes going out may contain NUL, so the
 * length travels with the pointer. I8 is expected to print under its own name but calculate like a
 * 64-bit machine integer.
 */
#include "Data/Text/Foreign.hpp"
#include "Data/Text/Internal/Builder/RealFloat/Functions.hpp"
#include "encoding_test_util.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

namespace encoding_foreign_test_cpp {

using namespace enctest;
using namespace qz::Data::Text::Foreign;
namespace RF = qz::Data::Text::Internal::Builder::RealFloat::Functions;

TEST(TextForeign, SplitAtWord8) {
    Text t(std::u32string(U"a\u00e9"));
    struct Case {
        Int n;
        std::u32string first, second;
    } cases[] = {{1, U"a", U"\u00e9"}, {2, U"a\u00e9", U""}, {0, U"", U"a\u00e9"}, {-1, U"", U"a\u00e9"},
                 {3, U"a\u00e9", U""}, {9, U"a\u00e9", U""}};
    for (const Case& c : cases) {
        auto [a, b] = splitAtWord8(I8{c.n}, t);
        EXPECT_EQ(bytesOf(a), u8(c.first)) << c.n;
        EXPECT_EQ(bytesOf(b), u8(c.second)) << c.n;
    }
    Text four(std::u32string(U"\U0001F600bc"));
    // The first character takes four bytes, so cuts at 1, 2 and 3 all move up to 4, where the last
    // case already stands.
    for (Int n : {1, 2, 3, 4}) {
        auto [a, b] = splitAtWord8(I8{n}, four);
        EXPECT_EQ(bytesOf(a), u8(U"\U0001F600")) << n;
        EXPECT_EQ(bytesOf(b), u8(U"bc")) << n;
        EXPECT_TRUE(b.array.sameArray(four.array)); // no copy
    }
    Text three(std::u32string(U"\u20acx"));
    EXPECT_EQ(bytesOf(takeWord8(I8{2}, three)), u8(U"\u20ac"));
    EXPECT_EQ(takeWord8(I8{0}, three).length, 0);
    EXPECT_EQ(bytesOf(dropWord8(I8{0}, three)), bytesOf(three));
    // A slice of a larger array: nothing before the slice is read.
    Text slice = textcore::sliceOf(u8(U"\u00e9z"), 3, 0xF0);
    EXPECT_EQ(bytesOf(takeWord8(I8{1}, slice)), u8(U"\u00e9"));
}

TEST(TextForeign, FromMemory) {
    const char good[] = "h\xc3\xa9llo";
    EXPECT_EQ(bytesOf(fromPtr(reinterpret_cast<const Word8*>(good), I8{6})), u8(U"h\u00e9llo"));
    // A null pointer is accepted together with length zero.
    EXPECT_EQ(fromPtr(nullptr, I8{0}).length, 0);
    EXPECT_EQ(bytesOf(fromPtr0(good)), u8(U"h\u00e9llo"));
    EXPECT_EQ(bytesOf(peekCString(good)), u8(U"h\u00e9llo"));
    const String msg = U"Data.Text.Encoding: Invalid UTF-8 stream";
    const char bad[] = "\xc3\x28";
    // 0xC3 opens a two-byte character but 0x28 cannot continue it, so the error names the lead
    // byte 0xC3 and not the byte after it.
    EXPECT_EQ(thrown([&] { peekCStringLen(bad, 2); }), Err::UnicodeException(Err::DecodeError{msg, Word8(0xC3)}));
    EXPECT_EQ(thrown([&] { peekCString(bad); }), Err::UnicodeException(Err::DecodeError{msg, Word8(0xC3)}));
    // A character cut off by the length raises too, naming its last byte.
    EXPECT_EQ(thrown([&] { peekCStringLen(good, 2); }), Err::UnicodeException(Err::DecodeError{msg, Word8(0xC3)}));
    // Raw bytes never become a text unchecked.
    EXPECT_EQ(thrown([&] { fromPtr(reinterpret_cast<const Word8*>(bad), I8{2}); }),
              Err::UnicodeException(Err::DecodeError{msg, Word8(0xC3)}));
    // A negative length is reported as an ErrorCall, separate from the decoding errors.
    EXPECT_THROW(fromPtr(reinterpret_cast<const Word8*>(good), I8{-1}), qz::ErrorCall);
}

TEST(TextForeign, ToMemory) {
    // The explicit length 3 keeps the embedded NUL; without it the literal would be read as ending
    // after a.
    Text t(std::u32string(U"a\0b", 3));
    withCString(t, [](const char* p) {
        EXPECT_EQ(p[0], 'a');
        EXPECT_EQ(p[1], '\0');
        EXPECT_EQ(p[2], 'b');
        EXPECT_EQ(p[3], '\0');
    });
    withCString(Text(), [](const char* p) { EXPECT_EQ(p[0], '\0'); });
    // The empty text arrives here as a null pointer with length 0, whereas withCString above still
    // supplies a terminator to read.
    withCStringLen(Text(), [](const char* p, Int n) {
        EXPECT_EQ(p, nullptr);
        EXPECT_EQ(n, 0);
    });
    Int got = withCStringLen(t, [](const char* p, Int n) {
        // The string is built from pointer and length, since reading up to the first NUL would
        // stop after one byte.
        EXPECT_EQ(std::string(p, static_cast<std::size_t>(n)), std::string("a\0b", 3));
        return n;
    });
    EXPECT_EQ(got, 3);
    // The foreign library's form: the C string and its length as one pair.
    using CStringLen = std::pair<char*, Int>;
    Text back = withCStringLen(t, [](CStringLen cs) {
        EXPECT_EQ(cs.second, 3);
        return peekCStringLen(cs);
    });
    EXPECT_EQ(back, t);
    EXPECT_EQ(withCStringLen(Text(), [](CStringLen cs) { return cs.first == nullptr && cs.second == 0; }), true);
    // Unlike withCStringLen, the pointer is not null even for the empty text.
    useAsPtr(Text(), [](Word8* p, I8 n) {
        EXPECT_NE(p, nullptr);
        EXPECT_EQ(n, I8{0});
    });
    useAsPtr(t, [&](Word8* p, I8 n) {
        EXPECT_EQ(n, I8{3});
        EXPECT_NE(p, t.bytes()); // a copy
    });
    auto [fp, n] = asForeignPtr(t);
    EXPECT_EQ(n, I8{3});
    EXPECT_EQ(fp[2], 'b');
    // The filler 9 shows where writing stops: three bytes are copied and out[3] keeps its value,
    // so no terminator is added.
    Word8 out[4] = {9, 9, 9, 9};
    unsafeCopyToPtr(t, out);
    EXPECT_EQ(out[2], 'b');
    EXPECT_EQ(out[3], 9);
}

TEST(TextForeign, I8Instances) {
    EXPECT_EQ(qz::show(I8{42}), U"I8 42");
    // A negative number is parenthesised as a constructor argument, and the reader below expects
    // the same form.
    EXPECT_EQ(qz::show(I8{-5}), U"I8 (-5)");
    EXPECT_EQ(qz::show(std::optional<I8>(I8{5})), U"Just (I8 5)");
    EXPECT_EQ(qz::show(std::vector<I8>{I8{1}, I8{2}}), U"[I8 1,I8 2]");
    EXPECT_EQ(qz::read<I8>(U"I8 42"), I8{42});
    EXPECT_EQ(qz::read<I8>(U"(I8 42)"), I8{42});
    EXPECT_EQ(qz::read<I8>(U" ( I8 42 ) "), I8{42});
    EXPECT_EQ(qz::read<I8>(U"I8 (-3)"), I8{-3});
    // I8 1 needs its own parentheses as the argument of Just, so this input does not parse and the
    // outer optional is empty.
    EXPECT_EQ(qz::readMaybe<std::optional<I8>>(U"Just I8 1"), std::nullopt);
    EXPECT_EQ(I8{INT64_MAX} + I8{1}, I8{INT64_MIN});
    EXPECT_LT(I8{-1}, I8{0});
}

TEST(TextForeign, I8NumberClassesAreTheMachineIntegers) {
    using qz_test::errorOf;
    using qz::NumDetail::Integer;
    // Num: wrapping modulo 2^64, conversion from Integer keeps the low 64 bits.
    EXPECT_EQ(qz::plus(I8{INT64_MAX}, I8{1}), I8{INT64_MIN});
    // The true product is 2^63, one above the maximum, and wraps back to INT64_MIN; negate does
    // the same.
    EXPECT_EQ(qz::times(I8{INT64_MIN}, I8{-1}), I8{INT64_MIN});
    EXPECT_EQ(qz::negate(I8{INT64_MIN}), I8{INT64_MIN});
    EXPECT_EQ(qz::abs(I8{-7}), I8{7});
    EXPECT_EQ(qz::signum(I8{-7}), I8{-1});
    EXPECT_EQ(qz::signum(I8{0}), I8{0});
    EXPECT_EQ(qz::fromInteger<I8>((Integer(1) << 64) + Integer(5)), I8{5});
    EXPECT_EQ(qz::fromInteger<I8>(Integer(-3)), I8{-3});
    // Integral: truncating and flooring division, the runtime's division errors.
    EXPECT_EQ(qz::quot(I8{-7}, I8{2}), I8{-3});
    EXPECT_EQ(qz::rem(I8{-7}, I8{2}), I8{-1});
    // -7 / 2 is -3.5: quot truncates to -3 with remainder -1, while div floors to -4 with
    // remainder 1. The remainder of rem follows the dividend's sign, that of mod the divisor's.
    EXPECT_EQ(qz::div(I8{-7}, I8{2}), I8{-4});
    EXPECT_EQ(qz::mod(I8{-7}, I8{2}), I8{1});
    EXPECT_EQ(qz::divMod(I8{7}, I8{-2}), std::make_pair(I8{-4}, I8{-1}));
    EXPECT_EQ(qz::quotRem(I8{7}, I8{-2}), std::make_pair(I8{-3}, I8{1}));
    // The remainder is defined as 0 although the quotient 2^63 does not fit; the built-in % would
    // be undefined for these operands. Division of the same pair throws below.
    EXPECT_EQ(qz::rem(I8{INT64_MIN}, I8{-1}), I8{0});
    EXPECT_EQ(qz::toInteger(I8{INT64_MIN}), -(Integer(1) << 63));
    EXPECT_THROW(qz::quot(I8{1}, I8{0}), qz::ArithException);
    EXPECT_THROW(qz::divMod(I8{INT64_MIN}, I8{-1}), qz::ArithException);
    // Real: the exact ratio.
    EXPECT_EQ(qz::toRational(I8{-12}), qz::NumDetail::Rational(Integer(-12)));
    // Bounded and Enum, with the machine integer's errors at the bounds.
    EXPECT_EQ(qz::minBound<I8>(), I8{INT64_MIN});
    EXPECT_EQ(qz::maxBound<I8>(), I8{INT64_MAX});
    EXPECT_EQ(qz::succ(I8{4}), I8{5});
    EXPECT_EQ(qz::pred(I8{4}), I8{3});
    EXPECT_EQ(qz::toEnum<I8>(9), I8{9});
    EXPECT_EQ(qz::fromEnum(I8{-9}), -9);
    // The message names Int, not I8, because the bounds errors are those of the machine integer.
    EXPECT_EQ(errorOf([] { qz::succ(I8{INT64_MAX}); }), "Prelude.Enum.succ{Int}: tried to take `succ' of maxBound");
    EXPECT_EQ(errorOf([] { qz::pred(I8{INT64_MIN}); }), "Prelude.Enum.pred{Int}: tried to take `pred' of minBound");
    // The step is 3 - 1 = 2, and the list ends at 7 because 9 would pass the limit 8.
    EXPECT_EQ(qz::enumFromThenTo(I8{1}, I8{3}, I8{8}).toVector(), (std::vector<I8>{I8{1}, I8{3}, I8{5}, I8{7}}));
    // Enumeration has to stop on reaching the maximum, since one more step would wrap around to
    // INT64_MIN.
    EXPECT_EQ(qz::enumFromTo(I8{INT64_MAX - 1}, I8{INT64_MAX}).toVector(), (std::vector<I8>{I8{INT64_MAX - 1}, I8{INT64_MAX}}));
    EXPECT_EQ(qz::enumFrom(I8{INT64_MAX}).toVector(), (std::vector<I8>{I8{INT64_MAX}}));
    // The step is -1 and no limit is given, so only the first three elements are requested.
    EXPECT_EQ(qz::enumFromThen(I8{0}, I8{-1}).take(3), (std::vector<I8>{I8{0}, I8{-1}, I8{-2}}));
    // Typeable: "I8" of module Data.Text.Foreign.
    namespace T = qz::Data::Typeable;
    const auto rep = T::someTypeRep<I8>();
    EXPECT_EQ(T::showTypeRep(rep), U"I8");
    EXPECT_EQ(T::tyConModule(T::typeRepTyCon(rep)), U"Data.Text.Foreign");
    EXPECT_EQ(T::tyConPackage(T::typeRepTyCon(rep)), U"text");
}

TEST(TextRoundTo, Rounding) {
    using V = std::vector<Int>;
    struct Case {
        Int d;
        V ds;
        Int carry;
        V out;
    } cases[] = {
        {2, {1, 2, 5}, 0, {1, 2}},   {2, {1, 3, 5}, 0, {1, 4}},       {2, {1, 2, 5, 1}, 0, {1, 3}},
        {2, {1, 2, 4, 9}, 0, {1, 2}}, {1, {9, 5}, 1, {1, 0}},          {2, {9, 9, 5}, 1, {1, 0, 0}},
        {1, {8, 5}, 0, {8}},          {3, {1, 2}, 0, {1, 2, 0}},       {0, {5}, 0, {}},
        {0, {5, 0, 0}, 0, {}},        {0, {5, 0, 1}, 1, {1}},          {0, {6}, 1, {1}},
        {0, {4, 9, 9}, 0, {}},        {0, {}, 0, {}},                  {2, {}, 0, {0, 0}},
        {-1, {1, 2, 3}, 0, {1, 2, 3}}, {1, {10, 0}, 1, {1, 0}},        {1, {11, 0}, 0, {11}},
        {1, {3, 12}, 0, {4}},
    };
    // Digits after the first d are rounded away, ties going to the even digit: 1,2,5 gives 1,2 but
    // 1,3,5 gives 1,4, and 1,2,5,1 is above the tie and gives 1,3. A carry out of the front adds a
    // leading 1, so 9,9,5 at d = 2 returns carry 1 and 1,0,0. Short input is padded with zeros,
    // and a negative d leaves the digits unchanged.
    for (const Case& c : cases) {
        auto [carry, out] = RF::roundTo(c.d, c.ds);
        EXPECT_EQ(carry, c.carry) << c.d << testing::PrintToString(c.ds);
        EXPECT_EQ(out, c.out) << c.d << testing::PrintToString(c.ds);
    }
    // The flag says whether the digit before the list counts as even. A lone 5 is a tie, so it
    // carries when the flag is false and is dropped when it is true.
    EXPECT_EQ(RF::roundTo_f(0, false, {5}), (std::pair<Int, V>{1, {}}));
    EXPECT_EQ(RF::roundTo_f(0, true, {5}), (std::pair<Int, V>{0, {}}));
}

}  // namespace encoding_foreign_test_cpp
