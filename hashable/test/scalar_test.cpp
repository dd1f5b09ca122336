// The classes' defaults and combinators, and the instances of numbers and other scalars.
#include "Data/Hashable.hpp"
#include "Data/Hashable/Lifted.hpp"
#include "test_util.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <string>

namespace scalar_test_cpp {

using namespace qz;
using namespace qz::Data::Hashable::Class;
using hashable_test::D;
using hashable_test::W;
using Orvik::Num::Integer::Integer;
using Orvik::Num::Natural::Natural;

namespace {

// A type whose `hash` is its own number but whose hashWithSalt ignores it: the defaults and
// the combinators must go through the right method.
struct Odd {
    Int n;
    [[maybe_unused]] friend bool operator==(const Odd&, const Odd&) = default;
};

// Copying the bytes keeps the exact pattern, including a NaN's payload. A numeric conversion would
// instead turn 0x7FC00000 into the float nearest that integer.
Float floatOfBits(Word32 w) {
    Float f;
    std::memcpy(&f, &w, 4);
    return f;
}

} // namespace

} // namespace scalar_test_cpp

// The specialisation has to sit in a namespace enclosing the primary template, which is why the
// test namespace is closed above and reopened below. It must also come before the first use of
// Odd's hash. Whatever it doesn't define itself comes from HashableDefaults.
template <>
struct qz::Data::Hashable::Class::HashableInstance<scalar_test_cpp::Odd>
    : HashableDefaults<scalar_test_cpp::Odd> {
    // Deliberately unlike the library's mixer, so a result shows whether this method was reached:
    // Odd{5} gives salt ^ 15.
    static Int hashWithSalt(Int salt, const scalar_test_cpp::Odd& x) { return salt ^ (x.n * 3); }
};

namespace scalar_test_cpp {

TEST(Class, DefaultsGoThroughTheInstanceMethods) {
    // The default `hash` is the instance's own hashWithSalt with the default salt.
    EXPECT_EQ(hash(Odd{5}), D ^ 15);
    EXPECT_EQ(defaultHash(Odd{5}), D ^ 15);
    // defaultHashWithSalt mixes `hash` into the salt.
    EXPECT_EQ(defaultHashWithSalt(7, Odd{5}), hashInt(7, D ^ 15));
    // Mixing the word 0 into salt 0 gives 0, so a zero salt hides a zero value. The next line
    // shows that the default salt does not.
    EXPECT_EQ(defaultHashWithSalt(0, Int(0)), 0);
    EXPECT_EQ(defaultHashWithSalt(D, Int(0)), W(0xefd01f60ba992926ULL));
    EXPECT_EQ(defaultHashWithSalt(D, Int(1)), W(0xd4497e6a56ebbba9ULL));
    // std::string has no instance, so trying to hash one is refused at compile time.
    static_assert(Hashable<Odd> && Hashable<Int> && !Hashable<std::string>);
}

TEST(Class, NegativeSaltIsTheSameSalt) {
    // The decimal literal and the hexadecimal word are the same 64 bits, so the sign is only a way
    // of reading the salt.
    EXPECT_EQ(hashWithSalt(Int(-3750763034362895579), Int(1)), hashWithSalt(W(0xcbf29ce484222325ULL), Int(1)));
    EXPECT_EQ(hashWithSalt(D, Int(1)), W(0xd4497e6a56ebbba9ULL));
}

TEST(Class, HashUsingHashesTheImage) {
    // 4 and 10 both map to true and 3 maps to false. The original number must leave no trace in
    // the hash, so the first two agree and the third differs.
    auto parity = [](Int x) { return x % 2 == 0; };
    for (Int s : {Int(0), D, Int(-9)}) {
        EXPECT_EQ(hashUsing(parity, s, Int(4)), hashWithSalt(s, true));
        EXPECT_EQ(hashUsing(parity, s, Int(4)), hashUsing(parity, s, Int(10)));
        EXPECT_NE(hashUsing(parity, s, Int(4)), hashUsing(parity, s, Int(3)));
    }
}

TEST(Class, LiftedFormsFromTheTwoArgumentInstance) {
    const std::pair<Int, Char> p{3, U'x'};
    const Either<Int, Char> e = Right{U'x'};
    for (Int s : {Int(0), D}) {
        EXPECT_EQ(hashWithSalt1(s, p), hashWithSalt(s, p));
        EXPECT_EQ(hashWithSalt2(s, p), hashWithSalt(s, p));
        // The default builds the one-function form from the two-function one, supplying
        // hashWithSalt for the first parameter.
        EXPECT_EQ(defaultLiftHashWithSalt(hashWithSaltFn, s, p), hashWithSalt2(s, p));
        EXPECT_EQ(hashWithSalt1(s, e), liftHashWithSalt2(hashWithSaltFn, hashWithSaltFn, s, e));
        // An element function of our own reaches only the last parameter.
        auto h = [](Int salt, Char) { return salt + 1; };
        // The 3 is mixed in by its own instance and h then adds 1 to that salt. A pair adds no
        // mark or count of its own.
        EXPECT_EQ(liftHashWithSalt(h, s, p), hashWithSalt(s, Int(3)) + 1);
        EXPECT_EQ(defaultLiftHashWithSalt(h, s, p), hashWithSalt(s, Int(3)) + 1);
    }
}

TEST(Scalars, FamilyRuleReferenceValues) {
    struct Case {
        const char* what;
        Int got, expected;
    };
    // A scalar's type does not enter its hash, only its word does: (), False and Int 0 share one
    // value under D, and so do True and Int 1. Signed types are sign-extended, so Int8 -1 matches
    // the largest Word64, while unsigned ones are zero-extended, so Word8 255 stays 255.
    const Case cases[] = {
        {"() with D", hashWithSalt(D, qz::unit), W(0xEFD01F60BA992926ULL)},
        {"False with D", hashWithSalt(D, false), W(0xEFD01F60BA992926ULL)},
        {"True with D", hashWithSalt(D, true), W(0xD4497E6A56EBBBA9ULL)},
        {"Int 1 with D", hashWithSalt(D, Int(1)), W(0xD4497E6A56EBBBA9ULL)},
        {"GT with D", hashWithSalt(D, GT), W(0x8F48B386717FDCCAULL)},
        {"LT word", hash(LT), 0},
        {"EQ word", hash(EQ), 1},
        {"GT word", hash(GT), 2},
        {"Int 1 with 0", hashWithSalt(0, Int(1)), W(0xE01F8B1E4CAD3696ULL)},
        {"Int8 -1 with D", hashWithSalt(D, Int8(-1)), W(0x9CB76B846591C006ULL)},
        {"Int8 -1 word", hash(Int8(-1)), -1},
        {"Int16 -2 word", hash(Int16(-2)), -2},
        {"Int32 min word", hash(std::numeric_limits<Int32>::min()), Int(std::numeric_limits<Int32>::min())},
        {"Word8 255 with D", hashWithSalt(D, Word8(255)), W(0x9E1FB8912C7E96D9ULL)},
        {"Word8 255 word", hash(Word8(255)), 255},
        {"Word32 max word", hash(Word32(0xffffffffU)), Int(0xffffffff)},
        {"Word64 max word", hash(Word64(~0ULL)), -1},
        {"Word64 max with D", hashWithSalt(D, Word64(~0ULL)), W(0x9cb76b846591c006ULL)},
        {"Char a word", hash(Char(U'a')), 97},
        {"Char a with D", hashWithSalt(D, Char(U'a')), W(0x49DF2968B7093BBBULL)},
        {"Char max word", hash(Char(0x10FFFF)), 0x10FFFF},
        {"Int hash", hash(Int(-77)), -77},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(Scalars, FloatingPoint) {
    EXPECT_EQ(hash(0.0f), 0);
    // Negative zero has its sign bit set, so its raw pattern is not 0. Since -0.0 == 0.0, the two
    // must hash alike, and zero is therefore handled apart from other values.
    EXPECT_EQ(hash(-0.0f), 0);
    EXPECT_EQ(hash(0.0), 0);
    EXPECT_EQ(hash(-0.0), 0);
    EXPECT_EQ(hash(1.0f), 0x3F800000);
    EXPECT_EQ(hash(1.0), 0x3FF0000000000000);
    EXPECT_EQ(hash(-1.0f), 0xBF800000); // a negative Float stays below 2^32
    EXPECT_EQ(hash(floatOfBits(0x7FC00000)), 0x7FC00000);
    // NaNs hash by their exact pattern.
    EXPECT_NE(hash(floatOfBits(0x7FC00001)), hash(floatOfBits(0x7FC00000)));
    // The two NaNs differ only in the sign bit, which counts as part of the pattern.
    EXPECT_NE(hash(std::nan("1")), hash(-std::nan("1")));
    EXPECT_EQ(hashWithSalt(D, 1.0), hashInt(D, 0x3FF0000000000000));
    EXPECT_EQ(hashWithSalt(D, -0.0), hashWithSalt(D, 0.0));
}

TEST(Scalars, Integer) {
    // Built from text because 2^63 is one more than the largest Int.
    const Integer two63("9223372036854775808");
    struct Case {
        const char* what;
        Int got, expected;
    };
    // Values that fit a machine integer hash to themselves, right up to both limits. One step
    // beyond either limit the bytes of the magnitude are hashed instead, so 2^63 no longer gives
    // its own bit pattern.
    const Case cases[] = {
        {"hash 5", hash(Integer(5)), 5},
        {"5 with D", hashWithSalt(D, Integer(5)), W(0x73807921BCCA8C70ULL)},
        {"hash 2^63-1", hash(Integer(INT64_MAX)), W(0x7FFFFFFFFFFFFFFFULL)},
        {"hash -2^63", hash(Integer(INT64_MIN)), W(0x8000000000000000ULL)},
        {"hash 2^63", hash(two63), W(0x10E342D8CE80C2BBULL)},
        {"2^63 with 0", hashWithSalt(0, two63), W(0x9FFCA89352A1B5DAULL)},
        {"hash 2^63+1", hash(Integer("9223372036854775809")), W(0xB43C6B6F67AAEB24ULL)},
        {"hash -2^63-1", hash(Integer("-9223372036854775809")), W(0x4BC39490985514DCULL)},
        {"hash 2^64", hash(Integer("18446744073709551616")), W(0x9A012138D192BFA7ULL)},
        {"hash -2^64", hash(Integer("-18446744073709551616")), W(0x65FEDEC72E6D4059ULL)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
    // The seed of a big value is mixHash(salt, byte length).
    EXPECT_EQ(hashInt(D, 8), W(0xC166BAA0CFEC6C5CULL));
    EXPECT_EQ(hashInt(D, 16), W(0x9B180940E71688C0ULL));
    // For big values hash is hashWithSalt with the default salt, and negation negates.
    // (-2^63 is a machine integer, so the negated values start at 2^63 + 1.)
    for (const char* big : {"9223372036854775809", "340282366920938463463374607431768211457"}) {
        const Integer x(big);
        const Integer neg = Orvik::Num::Integer::integerNegate(x);
        EXPECT_EQ(hash(x), hashWithSalt(D, x));
        // The subtraction is done on unsigned words, where it wraps. For 2^63 + 1 it turns
        // 0xB43C6B6F67AAEB24 into 0x4BC39490985514DC, as in the table.
        EXPECT_EQ(hash(neg), Int(0 - static_cast<Word>(hash(x))));
        // The sign is applied after the salted hash is finished, so the rule holds for any salt
        // and not just the default one.
        EXPECT_EQ(hashWithSalt(42, neg), Int(0 - static_cast<Word>(hashWithSalt(42, x))));
    }
}

TEST(Scalars, NaturalAndBigNat) {
    EXPECT_EQ(hash(Natural("18446744073709551616")), W(0x9A012138D192BFA7ULL));
    EXPECT_EQ(hash(Natural(5u)), 5);
    EXPECT_EQ(hashWithSalt(D, Natural(5u)), hashWithSalt(D, Integer(5)));
    // From 2^63 to 2^64 - 1 the natural is small and the integer big.
    EXPECT_EQ(hash(Natural("9223372036854775808")), W(0x8000000000000000ULL));
    EXPECT_NE(hash(Natural("9223372036854775808")), hash(Integer("9223372036854775808")));
    // The samples step from 2^63 - 1 straight to 2^64, leaving out the range where the two types
    // disagree.
    for (const char* v : {"0", "1", "9223372036854775807", "18446744073709551616", "98765432109876543210987654321"}) {
        EXPECT_EQ(hash(Natural(v)), hash(Integer(v))) << v;
        EXPECT_EQ(hashWithSalt(3, Natural(v)), hashWithSalt(3, Integer(v))) << v;
    }
    // A BigNat always hashes its limbs, even a single small one.
    const Orvik::Num::BigNat::BigNat five{Orvik::Num::BigNat::bigNatFromWord(5)};
    // Hashed as the bytes of one limb, so the result is not the 5 that Natural and Integer give.
    EXPECT_EQ(hash(five), W(0x5A044B20B04D9CE2ULL));
    // For a BigNat, hash already includes the default salt. A small Integer differs: its hash is
    // the bare number.
    EXPECT_EQ(hashWithSalt(D, five), hash(five));
}

TEST(Scalars, RatioComplexAndVersion) {
    using Data::Ratio::Ratio;
    using Data::Version::Version;
    EXPECT_EQ(hash(Ratio<Integer>{1, 2}), W(0x22E204AFEBCFC680ULL));
    EXPECT_EQ(hash(Ratio<Int>{1, 2}), W(0x22E204AFEBCFC680ULL));
    // Numerator first, then denominator, each mixed into the salt left by the one before.
    EXPECT_EQ(hashWithSalt(9, Ratio<Int>{1, 2}), hashWithSalt(hashWithSalt(9, Int(1)), Int(2)));
    // Both parts have hash 0, and mixing 0 into 0 gives 0. Starting from the default salt would
    // have given a nonzero word.
    EXPECT_EQ(hash(std::complex<double>(0, 0)), 0);
    EXPECT_EQ(hash(std::complex<double>(1.0, 2.0)), W(0x210427FB2DF59E7EULL));
    // 0x3F800000 and 0x40000000 are the bit patterns of 1.0f and 2.0f, real part first.
    EXPECT_EQ(hashWithSalt(D, std::complex<float>(1.0f, 2.0f)),
              hashInt(hashInt(D, 0x3F800000), 0x40000000));
    EXPECT_EQ(hashWithSalt1(D, std::complex<double>(1.0, 2.0)), hashWithSalt(D, std::complex<double>(1.0, 2.0)));
    EXPECT_EQ(hash(Version{{1, 2}, {}}), W(0x6CE5F41C251A7C83ULL));
    EXPECT_EQ(hash(Version{{}, {}}), W(0xC70B7D317E33BF45ULL));
    EXPECT_EQ(hash(Version{{1}, {U"x"}}), W(0x949264DD3D6E44B8ULL));
}

TEST(Scalars, FingerprintsAndPointers) {
    // The second word of a fingerprint is left out, so values that differ only there collide by
    // design.
    EXPECT_EQ(hash(qz::Fingerprint{7, 1}), hash(qz::Fingerprint{7, 2}));
    EXPECT_EQ(hashWithSalt(D, qz::Fingerprint{7, 1}), hashWithSalt(D, Int(7)));
    int* null = nullptr;
    // hash on a pointer already mixes in the default salt: null gives the value of the word 0
    // under D, whereas hash(Int(0)) is 0.
    EXPECT_EQ(hash(null), W(0xEFD01F60BA992926ULL));
    int x = 0;
    // The address is hashed and not the int it points to. It can change from run to run, so the
    // expected value is computed here instead of written as a constant.
    EXPECT_EQ(hashWithSalt(5, &x), hashInt(5, static_cast<Int>(reinterpret_cast<std::uintptr_t>(&x))));
    void (*fp)() = nullptr;
    EXPECT_EQ(hash(fp), W(0xEFD01F60BA992926ULL));
}

} // namespace scalar_test_cpp
