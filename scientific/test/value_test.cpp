// The value: normalisation, equality and ordering by value, min/max argument rules, hashing.
#include "Data/Scientific/Instances.hpp"
#include "fixtures.hpp"

#include <random>

namespace value_test_cpp {

using namespace st;
namespace S = qz::Data::Scientific;
namespace I = qz::Orvik::Num::Integer;

// Trailing zeros are kept on construction, so 100 with 0 does not turn into 1 with 2. Only
// normalize strips them.
TEST(Value, ConstructorsKeepTheRepresentation) {
    expectRep(S::scientific(Integer::IS(100), 0), 100, 0);
    EXPECT_EQ(S::coefficient(sci(100, 0)), Integer::IS(100));
    EXPECT_EQ(S::base10Exponent(sci(100, -3)), -3);
}

// Each stripped zero raises the exponent by one: -1200 with -5 becomes -12 with -3, and 40 zeros
// take -2 to 38. Zero has no last nonzero digit, so its exponent is set to 0.
TEST(Value, Normalize) {
    struct Case { Scientific in; std::string c; Int e; } cases[] = {
        {sci(0, 7), "0", 0}, {sci(-1200, -5), "-12", -3}, {sci(7, 3), "7", 3},
        {sci(1000000000000000000, 0), "1", 18},
        {sci((tenTo(300) + "7" + std::string(40, '0')).c_str(), -2), tenTo(300) + "7", 38},
        {sci(("-" + tenTo(5000)).c_str(), 1), "-1", 5001},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.c);
        expectRep(S::normalize(k.in), big(k.c.c_str()), k.e);
    }
    // zero is outside normalizePositive's domain and comes back unchanged, without a loop
    auto [c, e] = S::normalizePositive(Integer::IS(0), 9);
    // A zero can be divided by ten without end and still leave no remainder, which is why it needs
    // its own way out.
    EXPECT_TRUE(I::integerIsZero(c));
    EXPECT_EQ(e, 9);
    // an exponent that cannot hold the stripped zeros
    EXPECT_EQ(arithOf([] { S::normalize(sci(10, INT64_MAX)); }), qz::ArithException::Kind::Overflow);
}

TEST(Value, EqualityAndOrdering) {
    EXPECT_EQ(sci(100, 0), sci(1, 2));
    EXPECT_EQ(sci(0, 5), sci(0, -3));
    EXPECT_NE(sci(1, 2), sci(1, 3));
    // Each pair is listed once and the loop below also tests it swapped. Magnitude counts before
    // the coefficient: 1e1000000 beats 9e999999, because at the same exponent it is 10 against 9.
    struct Case { Scientific x, y; qz::Ordering o; } cases[] = {
        {sci(123, 0), sci(1234, -1), qz::LT},       // d = -1 branch
        {sci(1235, -1), sci(123, 0), qz::GT},       // d = 1 branch
        {sci(-2, 0), sci(-3, 0), qz::GT},           {sci(0, 0), sci(-1, 0), qz::GT},
        {sci(0, 0), sci(1, 0), qz::LT},             {sci(1, 1000000), sci(9, 999999), qz::GT},
        {sci(15, -1), sci(150, -2), qz::EQ},        {sci(-15, -1), sci(-14, -1), qz::LT},
        // exponents at the ends of the range still compare (sums in 128 bits)
        {sci(99, INT64_MAX), sci(1, INT64_MAX), qz::GT}, {sci(1, INT64_MIN), sci(1, INT64_MAX), qz::LT},
        {sci(5, INT64_MIN), sci(5, INT64_MIN), qz::EQ},  {sci(-1, INT64_MAX), sci(1, INT64_MIN), qz::LT},
        // a hostile exponent gap answered at once
        {sci(1, 1000000000000000000), sci(1, -1000000000000000000), qz::GT},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(txt(k.x) + " vs " + txt(k.y));
        EXPECT_EQ(S::compare(k.x, k.y), k.o);
        // Swapping the arguments must mirror the answer, so LT and GT change places and EQ stays.
        EXPECT_EQ(S::compare(k.y, k.x), k.o == qz::LT ? qz::GT : k.o == qz::GT ? qz::LT : qz::EQ);
        EXPECT_EQ(k.x < k.y, k.o == qz::LT);
        EXPECT_EQ(k.x <= k.y, k.o != qz::GT);
    }
}

TEST(Value, MinMaxArgumentRules) {
    // Both are ten in different forms, so the result shows which argument a tie returns: the first
    // for min, the second for max.
    const Scientific a = sci(10, 0), b = sci(1, 1);
    expectRep(S::min(a, b), 10, 0);
    expectRep(S::max(a, b), 1, 1);
    expectRep(S::min(sci(2, 0), sci(1, 0)), 1, 0);
    expectRep(S::max(sci(2, 0), sci(1, 0)), 2, 0);
}

TEST(Value, RandomRepresentationsAgainstExactFractions) {
    std::mt19937_64 g(7);
    auto draw = [&] {
        Integer c = Integer::IS(Int(g() % 2001) - 1000);
        // About a quarter of the coefficients grow beyond 64 bits, so large and small integers
        // also meet each other in a comparison.
        if (g() % 4 == 0) c = I::integerMul(c, big("100000000000000000000000"));
        return Scientific{c, Int(g() % 41) - 20};
    };
    for (int i = 0; i < 2000; ++i) {
        const Scientific x = draw(), y = draw();
        const auto rx = S::toRational(x), ry = S::toRational(y);
        // Exact fractions involve no rounding, so this ordering can serve as the reference.
        const qz::Ordering want = rx < ry ? qz::LT : rx == ry ? qz::EQ : qz::GT;
        ASSERT_EQ(S::compare(x, y), want) << txt(x) << " " << txt(y);
        if (want == qz::EQ) {
            // Equal values must hash alike whatever their representation, or hashed lookups would
            // miss them.
            ASSERT_EQ(S::hash(x), S::hash(y));
        }
    }
}

// The hash formula, written out: fmix64 of a + bswap b + (hi ^ lo of a*b).
Word mix(Word a, Word b) {
    // The factor is widened before multiplying. A 64-bit product would lose the high half that the
    // next line folds in.
    const unsigned __int128 p = (unsigned __int128)a * b;
    Word h = a + __builtin_bswap64(b) + (Word(p >> 64) ^ Word(p));
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

// Hashing works on the normal form, so 10 with 0 is mixed as coefficient 1 and then exponent 1.
// Negative parts enter as their 64-bit two's complement words: -30 with -2 goes in as -3 and then
// -1.
TEST(Value, HashOfTheNormalForm) {
    const Word salt = 0xcbf29ce484222325ULL;
    // the small Integer hash is mixHash(salt, n); then the exponent is mixed in
    EXPECT_EQ(Word(S::hash(sci(10, 0))), mix(mix(salt, 1), 1));
    EXPECT_EQ(S::hash(sci(10, 0)), S::hash(sci(1, 1)));
    // Passing the default salt explicitly must give the same result as the unsalted hash.
    EXPECT_EQ(S::hashWithSalt(Int(salt), sci(100, 0)), S::hash(sci(1, 2)));
    EXPECT_EQ(Word(S::hashWithSalt(5, sci(-30, -2))), mix(mix(5, Word(-3)), Word(-1)));
    EXPECT_EQ(S::hash(sci(0, 7)), S::hash(sci(0, -7)));
    EXPECT_EQ(qz::Data::Hashable::Class::hash(sci(10, 0)), S::hash(sci(1, 1)));
    // The same rule for a coefficient beyond 64 bits: 10^42 with -2 and 10^40 with 0 both reduce
    // to 1 with 40.
    EXPECT_EQ(S::hash(sci((tenTo(40) + "00").c_str(), -2)), S::hash(sci(tenTo(40).c_str(), 0)));
}

} // namespace value_test_cpp
