// Floating-point numbers rendered into the lazy builder: the format type, the shortest digits
// against the exact generator, every layout row, the entry points and hostile decimal counts.
#include "Data/Text/Internal/Builder.hpp"
#include "Data/Text/Lazy/Builder/RealFloat.hpp"
#include "qz/Exception.hpp"
#include "qz/Num.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"
#include "qz_test/Support.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace builder_realfloat_test_cpp {

namespace B = qz::Data::Text::Internal::Builder;
namespace RF = qz::Data::Text::Lazy::Builder::RealFloat;
namespace LZ = qz::Data::Text::Internal::Lazy;
namespace I = qz::Orvik::Num::Integer;
using B::Builder;
using qz::Double;
using qz::Float;
using qz::Int;
using RF::Digits;
using RF::FPFormat;
using Integer = I::Integer;

std::string render(const Builder& b) {
    std::string s;
    for (LZ::Text t = B::toLazyText(b); t.isChunk();) {
        const auto& c = t.chunk();
        s.append(reinterpret_cast<const char*>(c.array.data() + c.offset), std::size_t(c.length));
        LZ::Text n = t.rest();
        t = std::move(n);
    }
    return s;
}
std::vector<std::string> chunksOf(const Builder& b, Int first) {
    std::vector<std::string> r;
    for (LZ::Text t = B::toLazyTextWith(first, b); t.isChunk();) {
        const auto& c = t.chunk();
        r.emplace_back(reinterpret_cast<const char*>(c.array.data() + c.offset), std::size_t(c.length));
        LZ::Text n = t.rest();
        t = std::move(n);
    }
    return r;
}
Builder prefix(Int n) {
    return B::writeN(n, [n](qz::Data::Text::Array::MArray& a, Int o) { std::fill_n(a.data() + o, n, 'x'); });
}
using qz_test::errorOf;
constexpr std::optional<Int> none = std::nullopt;

// ---- the format type ------------------------------------------------------------------------------

TEST(FPFormat, ShowAndRead) {
    EXPECT_EQ(qz::show(FPFormat::Exponent), U"Exponent");
    EXPECT_EQ(qz::show(FPFormat::Generic), U"Generic");
    qz::String out;
    qz::showsPrec(11, FPFormat::Fixed, out);
    EXPECT_EQ(out, U"Fixed");
    out.clear();
    qz::showList(std::vector<FPFormat>{FPFormat::Exponent, FPFormat::Generic}, out);
    EXPECT_EQ(out, U"[Exponent,Generic]");
    out.clear();
    qz::showList(std::vector<FPFormat>{}, out);
    EXPECT_EQ(out, U"[]");

    struct Case {
        std::u32string in;
        std::optional<FPFormat> value;
        std::u32string rest;
    };
    for (const Case& c : std::vector<Case>{{U"Generic", FPFormat::Generic, U""},
                                           {U" (Generic)", FPFormat::Generic, U""},
                                           {U"((Exponent))x", FPFormat::Exponent, U"x"},
                                           {U"Fixed more words", FPFormat::Fixed, U" more words"},
                                           {U"generic", std::nullopt, U""},
                                           {U"Fixed1", std::nullopt, U""},
                                           {U"(Fixed", std::nullopt, U""}}) {
        auto parses = qz::readsPrec<FPFormat>(11, c.in);
        if (!c.value) {
            EXPECT_TRUE(parses.empty()) << std::string(c.in.begin(), c.in.end());
            continue;
        }
        ASSERT_EQ(parses.size(), 1u) << std::string(c.in.begin(), c.in.end());
        EXPECT_EQ(parses[0].first, *c.value);
        EXPECT_EQ(parses[0].second, c.rest);
    }
    auto list = qz::readList<FPFormat>(U" [Fixed , (Generic),Exponent] !");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].first, (std::vector<FPFormat>{FPFormat::Fixed, FPFormat::Generic, FPFormat::Exponent}));
    EXPECT_EQ(list[0].second, U" !");
}

TEST(FPFormat, ReadsAsAParserAtAPrecedence) {
    namespace RP = qz::Text::ParserCombinators::ReadPrec;
    const auto one = RP::readPrec_to_S(qz::ReadInstance<FPFormat>::readPrec(), 11, U"(Fixed) rest");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].first, FPFormat::Fixed);
    EXPECT_EQ(one[0].second, U" rest");
    const auto list = RP::readPrec_to_S(qz::readListPrec<FPFormat>(), 0, U"[Exponent,Generic]");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].first, (std::vector<FPFormat>{FPFormat::Exponent, FPFormat::Generic}));
    EXPECT_TRUE(RP::readPrec_to_S(qz::readPrec<FPFormat>(), 0, U"fixed").empty());
}

TEST(FPFormat, EnumerationAndBounds) {
    using V = std::vector<FPFormat>;
    const FPFormat E = FPFormat::Exponent, F = FPFormat::Fixed, G = FPFormat::Generic;
    EXPECT_EQ(RF::enumFromTo(RF::minBound<FPFormat>(), RF::maxBound<FPFormat>()), (V{E, F, G}));
    EXPECT_EQ(RF::enumFromTo(G, E), V{});
    EXPECT_EQ(RF::enumFrom(F), (V{F, G}));
    EXPECT_EQ(RF::enumFromThen(G, F).toVector(), (V{G, F, E}));
    EXPECT_EQ(RF::enumFromThen(E, F).toVector(), (V{E, F, G}));
    EXPECT_EQ(RF::enumFromThen(E, G).toVector(), (V{E, G}));
    EXPECT_EQ(RF::enumFromThen(F, F).take(5), (V{F, F, F, F, F})); // a zero step never ends
    EXPECT_EQ(RF::enumFromThenTo(E, F, F).toVector(), (V{E, F}));
    EXPECT_EQ(RF::enumFromThenTo(G, E, E).toVector(), (V{G, E}));
    EXPECT_EQ(RF::enumFromThenTo(F, G, E).toVector(), V{});
    EXPECT_EQ(RF::enumFromThenTo(F, E, G).toVector(), V{});
    EXPECT_EQ(RF::enumFromThenTo(G, G, F).toVector(), V{});
    EXPECT_EQ(RF::enumFromThenTo(G, G, G).take(3), (V{G, G, G}));
    EXPECT_EQ(RF::toEnum(1), F);
    EXPECT_EQ(RF::fromEnum(G), 2);
    EXPECT_EQ(RF::succ(E), F);
    EXPECT_EQ(RF::pred(G), F);
    EXPECT_EQ(errorOf([] { RF::toEnum(3); }), "Enum.toEnum{FPFormat}: tag (3) is outside of bounds (0,2)");
    EXPECT_EQ(errorOf([] { RF::toEnum(-1); }), "Enum.toEnum{FPFormat}: tag (-1) is outside of bounds (0,2)");
    EXPECT_EQ(errorOf([] { RF::succ(FPFormat::Generic); }), "Enum.succ{FPFormat}: tried to take `succ' of maxBound");
    EXPECT_EQ(errorOf([] { RF::pred(FPFormat::Exponent); }), "Enum.pred{FPFormat}: tried to take `pred' of minBound");
}

// Generic code reaches the format's Enum and Bounded tables with the module's header alone.
TEST(FPFormat, EnumAndBoundedTables) {
    using V = std::vector<FPFormat>;
    const FPFormat E = FPFormat::Exponent, F = FPFormat::Fixed, G = FPFormat::Generic;
    static_assert(qz::Enum<FPFormat> && qz::Bounded<FPFormat>);
    EXPECT_EQ(qz::minBound<FPFormat>(), E);
    EXPECT_EQ(qz::maxBound<FPFormat>(), G);
    EXPECT_EQ(qz::succ(E), F);
    EXPECT_EQ(qz::succ(F), G);
    EXPECT_EQ(qz::pred(G), F);
    EXPECT_EQ(qz::pred(F), E);
    EXPECT_EQ(qz::toEnum<FPFormat>(0), E);
    EXPECT_EQ(qz::toEnum<FPFormat>(2), G);
    EXPECT_EQ(qz::fromEnum(F), 1);
    struct Case {
        const char* what;
        qz::List<FPFormat> got;
        V want;
    } cases[] = {
        {"minBound..maxBound", qz::enumFromTo(qz::minBound<FPFormat>(), qz::maxBound<FPFormat>()), {E, F, G}},
        {"Generic..Exponent", qz::enumFromTo(G, E), {}},
        {"Fixed..", qz::enumFrom(F), {F, G}},
        {"Generic, Fixed ..", qz::enumFromThen(G, F), {G, F, E}},
        {"Exponent, Generic ..", qz::enumFromThen(E, G), {E, G}},
        {"Exponent, Fixed .. Fixed", qz::enumFromThenTo(E, F, F), {E, F}},
        {"Generic, Exponent .. Exponent", qz::enumFromThenTo(G, E, E), {G, E}},
        {"Fixed, Generic .. Exponent", qz::enumFromThenTo(F, G, E), {}},
        {"Fixed, Exponent .. Generic", qz::enumFromThenTo(F, E, G), {}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got.toVector(), c.want);
    }
    EXPECT_EQ(qz::enumFromThen(F, F).take(4), (V{F, F, F, F})); // a zero step never ends
    EXPECT_EQ(qz::enumFromThenTo(G, G, G).take(3), (V{G, G, G}));
    EXPECT_EQ(errorOf([] { qz::toEnum<FPFormat>(3); }), "Enum.toEnum{FPFormat}: tag (3) is outside of bounds (0,2)");
    EXPECT_EQ(errorOf([] { qz::toEnum<FPFormat>(-1); }), "Enum.toEnum{FPFormat}: tag (-1) is outside of bounds (0,2)");
    EXPECT_EQ(errorOf([] { qz::succ(FPFormat::Generic); }), "Enum.succ{FPFormat}: tried to take `succ' of maxBound");
    EXPECT_EQ(errorOf([] { qz::pred(FPFormat::Exponent); }), "Enum.pred{FPFormat}: tried to take `pred' of minBound");
}

// ---- powers and digits ----------------------------------------------------------------------------

TEST(CachedPower, TablesAndBeyond) {
    EXPECT_EQ(RF::cachedPower(Integer::IS(2), 1100), I::integerShiftL(Integer::IS(1), 1100));
    EXPECT_EQ(RF::cachedPower(Integer::IS(2), 1101), I::integerShiftL(Integer::IS(1), 1101));
    EXPECT_EQ(RF::cachedPower(Integer::IS(10), 324), qz::power(Integer::IS(10), Int(324)));
    EXPECT_EQ(RF::cachedPower(Integer::IS(10), 325), I::integerMul(RF::cachedPower(Integer::IS(10), 324), Integer::IS(10)));
    EXPECT_EQ(RF::cachedPower(Integer::IS(3), 0), Integer::IS(1));
    EXPECT_EQ(RF::cachedPower(Integer::IS(3), 5), Integer::IS(243));
    EXPECT_EQ(errorOf([] { RF::cachedPower(Integer::IS(10), -1); }), "Negative exponent");
}

Digits dg(std::vector<Int> ds, Int e) { return Digits{std::move(ds), e}; }

TEST(ShortestDigits, KnownValues) {
    struct Case {
        Double x;
        Digits want;
    };
    for (const Case& c : std::vector<Case>{
             {0.0, dg({0}, 0)},
             {1.0, dg({1}, 1)},
             {0.1, dg({1}, 0)},
             {9.5, dg({9, 5}, 1)},
             {123.456, dg({1, 2, 3, 4, 5, 6}, 3)},
             {1e23, dg(std::vector<Int>(16, 9), 23)},
             {5e-324, dg({5}, -323)},
             {std::numeric_limits<Double>::max(), dg({1, 7, 9, 7, 6, 9, 3, 1, 3, 4, 8, 6, 2, 3, 1, 5, 7}, 309)}}) {
        EXPECT_EQ(RF::shortestDigits(c.x), c.want) << c.x;
        EXPECT_EQ(RF::shortestDigitsGeneric(c.x), c.want) << c.x;
    }
    struct FCase {
        Float x;
        Digits want;
    };
    for (const FCase& c : std::vector<FCase>{{16777216.0f, dg({1, 6, 7, 7, 7, 2, 1, 6}, 8)},
                                             {std::numeric_limits<Float>::denorm_min(), dg({1}, -44)},
                                             {std::numeric_limits<Float>::max(), dg({3, 4, 0, 2, 8, 2, 3, 5}, 39)},
                                             {0.1f, dg({1}, 0)}}) {
        EXPECT_EQ(RF::shortestDigits(c.x), c.want) << c.x;
        EXPECT_EQ(RF::shortestDigitsGeneric(c.x), c.want) << c.x;
    }
}

// In a radix other than 2 the exponent's estimate may come out high: it stands, and the digits
// begin with a zero (seven decimal digits, 9999999 * 10^24: 0.09999999 * 10^32).
TEST(ShortestDigits, AHighEstimateStands) {
    using Integer = qz::Orvik::Num::Integer::Integer;
    const Digits d = RF::detail::exactShortestDigits({Integer::IS(10), 7, -57}, Integer::IS(9999999), 24);
    EXPECT_EQ(d, dg({0, 9, 9, 9, 9, 9, 9, 9}, 32));
    EXPECT_EQ(render(RF::doFmt(FPFormat::Exponent, std::nullopt, d)), "0.9999999e31");
    // The plain names take any RealFloat type; for the machine types they are the fast forms.
    static_assert(std::is_same_v<decltype(RF::realFloat(1.5)), decltype(RF::realFloatGeneric(1.5))>);
}

// The fast generators of the machine types agree with the exact one digit for digit, and what
// they produce reads back to the value.
TEST(ShortestDigits, MachineInstancesMatchTheExactGenerator) {
    std::mt19937_64 rng(33);
    auto check = [](auto x) {
        const Digits fast = RF::shortestDigits(x);
        ASSERT_EQ(fast, RF::shortestDigitsGeneric(x)) << x;
        std::string s = "0.";
        for (Int d : fast.digits) s.push_back(char('0' + d));
        s += "e" + std::to_string(fast.exponent);
        if constexpr (std::is_same_v<decltype(x), Double>) {
            ASSERT_EQ(std::strtod(s.c_str(), nullptr), x) << s;
        } else {
            ASSERT_EQ(std::strtof(s.c_str(), nullptr), x) << s;
        }
    };
    for (int i = 0; i < 20000; ++i) {
        const Double d = std::bit_cast<Double>(rng() & 0x7FFFFFFFFFFFFFFFULL);
        if (std::isfinite(d)) check(d);
        const Float f = std::bit_cast<Float>(static_cast<qz::Word32>(rng()) & 0x7FFFFFFFu);
        if (std::isfinite(f)) check(f);
    }
    for (int k = -1074; k <= 1023; k += 7) check(std::ldexp(1.0, k)); // powers of the radix
    for (qz::Word64 m = 1; m < 5000; m += 37) check(std::bit_cast<Double>(m)); // subnormals
    for (int k = -149; k <= 127; k += 3) check(std::ldexp(1.0f, k));
}

// Where the exponent estimate comes out high (a radix other than 2), it stands: the digits may
// begin with zeros, and still spell the value exactly.
TEST(ShortestDigits, HighEstimatesStand) {
    using RF::detail::exactShortestDigits;
    const Integer ten = Integer::IS(10);
    int leadingZeros = 0;
    for (Int e : {Int(-12), Int(-5), Int(-4), Int(-3), Int(0), Int(3), Int(40)}) {
        for (Int f : {Int(1000), Int(1001), Int(5000), Int(9990), Int(9999)}) {
            const Digits d = exactShortestDigits({ten, 4, -99}, Integer::IS(f), e);
            std::size_t z = 0;
            while (z < d.digits.size() && d.digits[z] == 0) ++z;
            leadingZeros += z > 0;
            std::string got, want = std::to_string(f);
            for (std::size_t i = z; i < d.digits.size(); ++i) got.push_back(char('0' + d.digits[i]));
            while (want.back() == '0') want.pop_back();
            EXPECT_EQ(got, want) << f << "e" << e;
            EXPECT_EQ(d.exponent - Int(z), 4 + e) << f << "e" << e; // 0.d.. * 10^k = f * 10^e
        }
    }
    EXPECT_GT(leadingZeros, 0); // some estimates do come out high
}

// ---- layouts ---------------------------------------------------------------------------------------

struct LayoutCase {
    std::vector<Int> ds;
    Int e;
    std::optional<Int> decs;
    std::string want;
};

TEST(ExponentLayout, EveryRow) {
    for (const LayoutCase& c : std::vector<LayoutCase>{
             {{0}, 0, none, "0.0e0"},
             {{1}, 1, none, "1.0e0"},
             {{1}, -2, none, "1.0e-3"},
             {{5}, -323, none, "5.0e-324"},
             {{1}, 23, none, "1.0e22"},
             {{1, 2, 3, 4, 5}, 4, none, "1.2345e3"},
             {{3, 4, 0, 2, 8, 2, 3, 5}, 39, none, "3.4028235e38"},
             {{0}, 0, 3, "0.000e0"},
             {{0}, 0, 0, "0.0e0"},
             {{0}, 0, 1, "0.0e0"},
             {{0}, 0, -5, "0.0e0"},
             {{1, 2, 3, 4, 5}, 4, 2, "1.23e3"},
             {{1, 2, 3, 4, 5}, 4, 1, "1.2e3"},
             {{1, 2, 3, 4, 5}, 4, 0, "1.2e3"},
             {{1, 2, 3, 4, 5}, 4, -3, "1.2e3"},
             {{1, 2, 3, 4, 5}, 4, 3, "1.234e3"},
             {{1, 2, 3, 5, 5}, 4, 3, "1.236e3"},
             {{1, 2, 3, 4, 5, 6}, 6, 3, "1.235e5"},
             {{9, 9, 9}, 1, 1, "1.0e1"},
             {{9, 9, 9, 9, 9, 5}, 5, 3, "1.000e5"},
             {{1}, 1, 3, "1.000e0"},
             {{1, 2, 3, 4, 5}, 5, 20, "1.23450000000000000000e4"},
             {{1, 2, 5}, 0, 1, "1.2e-1"},
             {{1, 3, 5}, 0, 1, "1.4e-1"},
             {{1, 5, 5}, 0, 1, "1.6e-1"},
             {{2, 6, 7, 5}, 1, 2, "2.68e0"}}) {
        EXPECT_EQ(render(RF::doFmt(FPFormat::Exponent, c.decs, Digits{c.ds, c.e})), c.want) << c.want;
    }
}

TEST(FixedLayout, EveryRow) {
    for (const LayoutCase& c : std::vector<LayoutCase>{
             {{0}, 0, none, "0.0"},
             {{0}, 0, 0, "0"},
             {{0}, 0, 2, "0.00"},
             {{1}, 0, none, "0.1"},
             {{5}, -1, none, "0.05"},
             {{1}, -6, none, "0.0000001"},
             {{1}, 1, none, "1.0"},
             {{1}, 3, none, "100.0"},
             {{1, 2, 3, 4, 5}, 3, none, "123.45"},
             {{1, 2, 3, 4, 5, 6, 7}, 7, none, "1234567.0"},
             {{1}, 8, none, "10000000.0"},
             {{1}, 23, none, "1" + std::string(22, '0') + ".0"},
             {{5}, -323, none, "0." + std::string(323, '0') + "5"},
             {{3, 1, 4, 1, 5, 9}, 1, 2, "3.14"},
             {{3, 1, 4, 1, 5, 9}, 1, 0, "3"},
             {{3, 1, 4, 1, 5, 9}, 1, -3, "3"},
             {{9, 9, 9}, 1, 1, "10.0"},
             {{9, 9, 9, 5}, 3, 0, "1000"},
             {{9, 5}, 0, 1, "1.0"},
             {{9, 9, 9}, 0, 2, "1.00"},
             {{5}, 0, 0, "0"},
             {{1, 5}, 1, 0, "2"},
             {{2, 5}, 1, 0, "2"},
             {{1, 2, 5}, 0, 2, "0.12"},
             {{3, 7, 5}, 0, 2, "0.38"},
             {{1, 5}, 0, 1, "0.2"},
             {{2, 5}, 0, 1, "0.2"},
             {{2, 6, 7, 5}, 1, 2, "2.68"},
             {{5}, 0, 3, "0.500"},
             {{1}, 23, 2, "1" + std::string(22, '0') + ".00"},
             {{5}, -1, 1, "0.0"},
             {{6}, -1, 1, "0.1"},
             {{1, 5}, -1, 2, "0.02"},
             {{2, 5}, -1, 2, "0.02"},
             {{4, 5}, -1, 2, "0.04"},
             {{1}, -2, 2, "0.00"},
             {{9, 6}, -2, 0, "0"},
             {{5, 1}, -3, 3, "0.001"},
             {{5}, -323, 3, "0.000"},
             {{9, 9}, -1, 2, "0.10"},
             {{9, 9}, -1, 3, "0.099"},
             {{1, 2}, 4, 3, "1200.000"}}) {
        EXPECT_EQ(render(RF::doFmt(FPFormat::Fixed, c.decs, Digits{c.ds, c.e})), c.want) << c.want;
    }
}

// Counts near the top of the machine range are refused, not wrapped; big ones are written as
// runs, not one list cell per digit.
TEST(Layouts, HugeDecimalCounts) {
    const Int top = std::numeric_limits<Int>::max();
    const std::string tooLarge = "Data.Text.Lazy.Builder.RealFloat.formatRealFloat: decimal count too large";
    EXPECT_EQ(errorOf([&] { RF::formatRealFloat(FPFormat::Exponent, top, 1.5); }), tooLarge);
    EXPECT_EQ(errorOf([&] { RF::formatRealFloat(FPFormat::Fixed, top, 1.5); }), tooLarge);
    EXPECT_EQ(errorOf([&] { RF::formatRealFloat(FPFormat::Fixed, top - 1, 15.5); }), tooLarge);
    // A million decimals: the digits, then zeros to the count.
    const std::string fixed = render(RF::formatRealFloat(FPFormat::Fixed, 1000000, 2.5));
    EXPECT_EQ(fixed.size(), 1000002u);
    EXPECT_EQ(fixed.substr(0, 4), "2.50");
    EXPECT_EQ(fixed.find_first_not_of('0', 3), std::string::npos);
    const std::string zero = render(RF::formatRealFloat(FPFormat::Exponent, 3000000, 0.0));
    EXPECT_EQ(zero, "0." + std::string(3000000, '0') + "e0");
    const std::string tiny = render(RF::formatRealFloat(FPFormat::Fixed, 400, 5e-324));
    EXPECT_EQ(tiny, "0." + std::string(323, '0') + "5" + std::string(76, '0'));
    // Building a builder for an enormous count costs nothing until it runs.
    Builder huge = RF::formatRealFloat(FPFormat::Exponent, Int(1) << 50, 1.25);
    LZ::Text first = B::toLazyText(huge);
    ASSERT_TRUE(first.isChunk());
    EXPECT_EQ(first.chunk().length, 109);
}

// ---- entry points ----------------------------------------------------------------------------------

TEST(FormatRealFloat, SpecialValuesSignsAndTheGenericChoice) {
    const Double nan = std::numeric_limits<Double>::quiet_NaN(), inf = std::numeric_limits<Double>::infinity();
    for (FPFormat f : {FPFormat::Exponent, FPFormat::Fixed, FPFormat::Generic}) {
        for (std::optional<Int> d : {none, std::optional<Int>(0), std::optional<Int>(3)}) {
            EXPECT_EQ(render(RF::formatRealFloat(f, d, nan)), "NaN");
            EXPECT_EQ(render(RF::formatRealFloat(f, d, -nan)), "NaN");
            EXPECT_EQ(render(RF::formatRealFloat(f, d, inf)), "Infinity");
            EXPECT_EQ(render(RF::formatRealFloat(f, d, -inf)), "-Infinity");
            EXPECT_EQ(render(RF::formatRealFloat(f, d, -std::numeric_limits<Float>::infinity())), "-Infinity");
            EXPECT_EQ(render(RF::formatRealFloatGeneric(f, d, -inf)), "-Infinity");
        }
    }
    struct Case {
        FPFormat f;
        std::optional<Int> d;
        Double x;
        std::string want;
    };
    for (const Case& c : std::vector<Case>{{FPFormat::Generic, none, 0.0, "0.0"},
                                           {FPFormat::Generic, none, -0.0, "-0.0"},
                                           {FPFormat::Fixed, 0, -0.0, "-0"},
                                           {FPFormat::Generic, none, 9999999.0, "9999999.0"},
                                           {FPFormat::Generic, none, 1e7, "1.0e7"},
                                           {FPFormat::Generic, none, 0.1, "0.1"},
                                           {FPFormat::Generic, none, 0.01, "1.0e-2"},
                                           {FPFormat::Generic, none, -1.5, "-1.5"},
                                           {FPFormat::Fixed, 1, -0.01, "-0.0"},
                                           {FPFormat::Generic, 2, 1234.5, "1234.50"},
                                           {FPFormat::Generic, 2, 1e8, "1.00e8"},
                                           {FPFormat::Exponent, none, 5e-324, "5.0e-324"},
                                           {FPFormat::Exponent, 2, -2.675, "-2.68e0"},
                                           {FPFormat::Generic, none, 1e22, "1.0e22"},
                                           {FPFormat::Fixed, none, 1e22, "1" + std::string(22, '0') + ".0"}}) {
        EXPECT_EQ(render(RF::formatRealFloat(c.f, c.d, c.x)), c.want) << c.want;
        EXPECT_EQ(render(RF::formatRealFloatGeneric(c.f, c.d, c.x)), c.want) << c.want;
    }
    EXPECT_EQ(render(RF::realFloat(0.1f)), "0.1");
    EXPECT_EQ(render(RF::realFloat(-3.4028235e38f)), "-3.4028235e38");
    EXPECT_EQ(render(RF::realFloatGeneric(0.1f)), "0.1");
}

// Characters go in one character step each (4 free bytes apiece), the exponent in one
// reservation of its length, a zero run as one text.
TEST(FormatRealFloat, ChunkBoundaries) {
    using V = std::vector<std::string>;
    const Builder b = B::append(prefix(3), RF::realFloat(1.5e10));
    EXPECT_EQ(chunksOf(b, 10), (V{"xxx1.5e10"}));
    EXPECT_EQ(chunksOf(b, 9), (V{"xxx1.5", "e10"}));
    EXPECT_EQ(chunksOf(B::append(prefix(3), RF::realFloat(-1.5e-100)), 11), (V{"xxx-1.5e", "-100"}));
    EXPECT_EQ(chunksOf(B::append(prefix(3), RF::realFloat(-1.5e-100)), 12), (V{"xxx-1.5e-100"}));
    EXPECT_EQ(chunksOf(B::append(prefix(3), RF::formatRealFloat(FPFormat::Fixed, std::nullopt, 1e-5)), 8),
              (V{"xxx0.", "00001"}));
    EXPECT_EQ(chunksOf(B::append(prefix(3), RF::formatRealFloat(FPFormat::Fixed, std::nullopt, 1e-200)), 8),
              (V{"xxx0.", std::string(199, '0'), "1"}));
}

// The shortest exponent form is one step of characters and its exponent: after pieces of every
// kind and at every first-buffer size it splits as the general layout does (characters one at a
// time, the exponent whole), for every shape of that form.
TEST(FormatRealFloat, ShortestExponentFormSplitsAsTheGeneralLayoutAtEverySize) {
    const std::vector<Double> doubles{5e-324, -5e-324, 1e100, -2e-8, 1.5e-100, -1.7976931348623157e308,
                                      0.1234567890123456e-5, -9.999999999999999e22, 4.35e-7, 1e8};
    const std::vector<Float> floats{1e-45f, -3.4028235e38f, 1.5e-10f, -1e8f, 0.12345678e-3f};
    const std::vector<std::pair<const char*, Builder>> before{
        {"nothing", Builder()}, {"a reservation", prefix(3)}, {"a character", B::singleton(U'x')},
        {"a number", RF::realFloat(-2.5e-3)}};
    auto check = [&](auto x) {
        for (const auto& [what, b] : before) {
            const Builder got = B::append(b, RF::realFloat(x));
            const Builder want = B::append(b, RF::formatRealFloatGeneric(FPFormat::Generic, none, x));
            for (Int first = 1; first <= 40; ++first)
                ASSERT_EQ(chunksOf(got, first), chunksOf(want, first)) << static_cast<Double>(x) << " after " << what
                                                                       << " first " << first;
        }
    };
    for (Double d : doubles) check(d);
    for (Float f : floats) check(f);
    using V = std::vector<std::string>;
    EXPECT_EQ(chunksOf(B::append(prefix(3), RF::realFloat(-5e-324)), 9), (V{"xxx-5.", "0e-324"}));
    EXPECT_EQ(chunksOf(B::append(prefix(3), RF::realFloat(-5e-324)), 10), (V{"xxx-5.0", "e-324"}));
    EXPECT_EQ(chunksOf(B::append(prefix(3), RF::realFloat(-5e-324)), 11), (V{"xxx-5.0e", "-324"}));
    EXPECT_EQ(chunksOf(B::append(prefix(3), RF::realFloat(-5e-324)), 12), (V{"xxx-5.0e-324"}));
    EXPECT_EQ(chunksOf(RF::realFloat(-1.7976931348623157e308), 112), (V{"-1.7976931348623157e308"}));
}

// All three instances give one text: random doubles and floats in every format.
TEST(FormatRealFloat, InstancesAgree) {
    std::mt19937_64 rng(105);
    for (int i = 0; i < 3000; ++i) {
        const Double d = std::bit_cast<Double>(rng());
        const Float f = std::bit_cast<Float>(static_cast<qz::Word32>(rng()));
        const std::optional<Int> decs = i % 3 == 0 ? none : std::optional<Int>(Int(rng() % 25) - 3);
        for (FPFormat fmt : {FPFormat::Exponent, FPFormat::Fixed, FPFormat::Generic}) {
            ASSERT_EQ(render(RF::formatRealFloat(fmt, decs, d)), render(RF::formatRealFloatGeneric(fmt, decs, d)));
            ASSERT_EQ(render(RF::formatRealFloat(fmt, decs, f)), render(RF::formatRealFloatGeneric(fmt, decs, f)));
        }
        ASSERT_EQ(render(RF::realFloat(d)), render(RF::formatRealFloat(FPFormat::Generic, none, d)));
    }
}

// The shortest Generic form puts its digits in place from their number: every digit count at
// every exponent of the point-kept range and around it, in both signs, against the instance
// over the exact generator and the general layout.
TEST(FormatRealFloat, ShortestGenericMatchesTheGeneralLayoutAtEveryWidth) {
    std::mt19937_64 rng(33);
    auto check = [&](auto x) {
        for (auto v : {x, -x})
            ASSERT_EQ(render(RF::realFloat(v)), render(RF::formatRealFloatGeneric(FPFormat::Generic, none, v)))
                << static_cast<Double>(v);
    };
    for (int digits = 1; digits <= 17; ++digits)
        for (int point = -3; point <= 10; ++point)
            for (int i = 0; i < 6; ++i) {
                // A number of `digits` significant digits with the point after `point` of them.
                std::uint64_t m = 1 + rng() % 9;
                for (int k = 1; k < digits; ++k) m = m * 10 + rng() % 10;
                char text[64];
                std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(m), point - digits);
                Double d{};
                std::from_chars(text, text + std::strlen(text), d);
                check(d);
                if (digits <= 9) check(static_cast<Float>(d));
            }
}

// Doubles and floats lay out their digits straight from a stack buffer: the same characters,
// and the same chunks at every boundary, as the instance over the exact generator. Ties at every
// rounding position, zeros, the extremes and runs longer than a number's inline room, then
// random values.
TEST(FormatRealFloat, MachineInstancesMatchTheExactInstanceAtEveryBoundary) {
    auto check = [&](FPFormat fmt, std::optional<Int> decs, auto x) {
        if (!std::isfinite(x)) return;
        const Builder got = B::append(prefix(3), RF::formatRealFloat(fmt, decs, x));
        const Builder want = B::append(prefix(3), RF::formatRealFloatGeneric(fmt, decs, x));
        char shown[64];
        *std::to_chars(shown, shown + 63, x).ptr = 0;
        for (Int first : {4, 9, 13, 112})
            ASSERT_EQ(chunksOf(got, first), chunksOf(want, first))
                << shown << " format " << int(fmt) << " decs " << (decs ? *decs : -99) << " first " << first;
    };
    std::vector<std::optional<Int>> counts{none, 200, 1000};
    for (Int d = -2; d <= 20; ++d) counts.push_back(d);
    const std::vector<Double> doubles{0.0,      -0.0,    1.0,     0.5,      1.5,     2.5,      0.125,   0.375,
                                      9.5,      9.995,   0.0999,  0.05,     0.051,   0.95,     99.5,    999999.5,
                                      1e22,     1e23,    1e7,     12345678, 1e-5,    1.25e-3,  5e-324,  1.7976931348623157e308,
                                      -2.675,   -0.0005, 123.456, 1e21,     4.35e-7, 0.45,     0.55,    3.0e-2,
                                      // Every width the Generic form keeps a point in.
                                      9999999.0, 1000000.0, 1234567.5, -7.0,  0.1234567890123456, 12.5e-17};
    for (FPFormat fmt : {FPFormat::Exponent, FPFormat::Fixed, FPFormat::Generic})
        for (const auto& decs : counts) {
            for (Double x : doubles) check(fmt, decs, x);
            for (Double x : doubles) check(fmt, decs, static_cast<Float>(x));
        }
    std::mt19937_64 rng(7);
    for (int i = 0; i < 2000; ++i) {
        const Double d = std::bit_cast<Double>(rng());
        const Float f = std::bit_cast<Float>(static_cast<qz::Word32>(rng()));
        // Ordinary magnitudes too, where Fixed keeps digits on both sides of the point.
        const Double o = std::ldexp(static_cast<Double>(rng() >> 11), int(rng() % 80) - 90);
        const std::optional<Int> decs = i % 4 == 0 ? none : std::optional<Int>(Int(rng() % 22) - 2);
        for (FPFormat fmt : {FPFormat::Exponent, FPFormat::Fixed, FPFormat::Generic}) {
            check(fmt, decs, d);
            check(fmt, decs, f);
            check(fmt, decs, o);
        }
    }
}

// Up to sixteen decimals, a machine number's rounded digits are worked out as one number: the
// characters where its units fill every place a word holds and where they no longer fit, the
// exponent form's carry, halves going to the even neighbour, and the step either side of the
// count that still takes that path.
TEST(FormatRealFloat, RoundedDigitsAsOneNumber) {
    struct Case {
        FPFormat f;
        Int decs;
        Double x;
        std::string want;
    };
    for (const Case& c : std::vector<Case>{
             {FPFormat::Fixed, 6, 12345678901234.5, "12345678901234.500000"},      // 20 places in the word
             {FPFormat::Fixed, 6, -12345678901234.5, "-12345678901234.500000"},
             {FPFormat::Fixed, 6, 98765432109876.5, "98765432109876.500000"},      // beyond a word
             {FPFormat::Fixed, 16, 1.5, "1.5000000000000000"},
             {FPFormat::Fixed, 17, 1.5, "1.50000000000000000"},
             {FPFormat::Fixed, 6, -5e-7, "-0.000000"},
             {FPFormat::Fixed, 6, -1.5e-6, "-0.000002"},
             {FPFormat::Fixed, 6, 2.5e-6, "0.000002"},
             {FPFormat::Fixed, 6, 9.9999995, "10.000000"},
             {FPFormat::Fixed, 0, 2.5, "2"},
             {FPFormat::Fixed, 0, 3.5, "4"},
             {FPFormat::Fixed, 0, -0.5, "-0"},
             {FPFormat::Fixed, 0, 12345.0, "12345"},
             {FPFormat::Fixed, -4, 0.0, "0"},
             {FPFormat::Fixed, 3, 1e-30, "0.000"},
             {FPFormat::Fixed, 2, 1e22, "1" + std::string(22, '0') + ".00"},
             {FPFormat::Exponent, 6, 9.9999995, "1.000000e1"},
             {FPFormat::Exponent, 6, 9.9999985, "9.999998e0"},
             {FPFormat::Exponent, 6, -123.0, "-1.230000e2"},
             {FPFormat::Exponent, 0, 25.0, "2.5e1"},
             {FPFormat::Exponent, 1, 0.125, "1.2e-1"},
             {FPFormat::Exponent, 16, 0.1234567890123456, "1.2345678901234560e-1"},
             {FPFormat::Exponent, 17, 0.1234567890123456, "1.23456789012345600e-1"},
             {FPFormat::Exponent, 3, 1.7976931348623157e308, "1.798e308"},
             {FPFormat::Exponent, 2, 5e-324, "5.00e-324"},
             {FPFormat::Exponent, 6, -0.0, "-0.000000e0"},
             {FPFormat::Generic, 3, 1.0005e7, "1.000e7"},
             {FPFormat::Generic, 3, 9999999.5, "9999999.500"},
             {FPFormat::Generic, 1, 0.05, "5.0e-2"}}) {
        EXPECT_EQ(render(RF::formatRealFloat(c.f, c.decs, c.x)), c.want) << c.want;
        EXPECT_EQ(render(RF::formatRealFloatGeneric(c.f, c.decs, c.x)), c.want) << c.want;
    }
    EXPECT_EQ(render(RF::formatRealFloat(FPFormat::Fixed, 10, 0.1f)), "0.1000000000");
    EXPECT_EQ(render(RF::formatRealFloat(FPFormat::Exponent, 6, -3.4028235e38f)), "-3.402824e38");
}

// The same against the layouts over the digit text, for numbers whose shortest digits end in a
// 5 (a half at the last place) or are all 9s (a carry through every digit), of every length,
// with the point anywhere about them, at every count that rounds them; chunks after a piece at
// every first-buffer size a number's few characters can cross.
TEST(FormatRealFloat, RoundedDigitsMatchTheDigitLayoutsAtEveryHalf) {
    std::mt19937_64 rng(61);
    auto layout = [](FPFormat fmt, Int decs, auto x) {
        return std::signbit(x) ? RF::detail::signedFmt(fmt, decs, RF::shortestDigits(-x)) : RF::doFmt(fmt, decs, RF::shortestDigits(x));
    };
    auto check = [&](auto x) {
        for (FPFormat fmt : {FPFormat::Exponent, FPFormat::Fixed, FPFormat::Generic})
            for (Int decs = -1; decs <= 18; ++decs) {
                const Builder got = B::append(B::singleton(U'x'), RF::formatRealFloat(fmt, decs, x));
                const Builder want = B::append(B::singleton(U'x'), layout(fmt, decs, x));
                for (Int first : {3, 8, 15, 112})
                    ASSERT_EQ(chunksOf(got, first), chunksOf(want, first))
                        << static_cast<Double>(x) << " format " << int(fmt) << " decs " << decs << " first " << first;
            }
    };
    for (int digits = 1; digits <= 17; ++digits)
        for (int point = -20; point <= 22; point += 3)
            for (bool nines : {false, true}) {
                std::string text = rng() % 2 ? "-" : "";
                for (int k = 0; k < digits; ++k) text += nines ? '9' : char('0' + (k == 0 ? 1 + rng() % 9 : rng() % 10));
                if (!nines) text.back() = '5';
                text += "e" + std::to_string(point - digits);
                Double d{};
                std::from_chars(text.data(), text.data() + text.size(), d);
                check(d);
                if (digits <= 9) {
                    Float f{};
                    std::from_chars(text.data(), text.data() + text.size(), f);
                    check(f);
                }
            }
}

// Six decimals at the places where rounding the shortest digits and rounding the stored value
// part: halves of the last place kept (to even, and a half with no digit kept before it going
// down), carries that lengthen the integer part or raise the exponent, the units of a fixed
// form filling a word to its last value and one beyond, the smallest and largest magnitudes.
// Both forms of 9.9999995, the exponent form of 5e-324 and 2.675 to two decimals are not what
// std::to_chars with a precision writes (it rounds the stored value: 9.999999, 4.940656e-324,
// 2.67).
TEST(FormatRealFloat, SixDecimalsAtTheRoundingBoundaries) {
    struct Case {
        FPFormat f;
        Int decs;
        Double x;
        std::string want;
    };
    const Double nan = std::numeric_limits<Double>::quiet_NaN(), inf = std::numeric_limits<Double>::infinity();
    for (const Case& c : std::vector<Case>{
             {FPFormat::Fixed, 6, 5e-7, "0.000000"},
             {FPFormat::Fixed, 6, -5e-7, "-0.000000"},
             {FPFormat::Fixed, 6, 5.000000000000001e-7, "0.000001"},
             {FPFormat::Fixed, 6, 1.5e-6, "0.000002"},
             {FPFormat::Exponent, 6, 5e-7, "5.000000e-7"},
             {FPFormat::Fixed, 6, 9.9999995, "10.000000"},
             {FPFormat::Exponent, 6, 9.9999995, "1.000000e1"},
             {FPFormat::Fixed, 6, 0.9999995, "1.000000"},
             {FPFormat::Fixed, 6, 999999.5, "999999.500000"},
             {FPFormat::Fixed, 0, 999999.5, "1000000"},
             {FPFormat::Exponent, 6, 999999.5, "9.999995e5"},
             {FPFormat::Exponent, 5, 999999.5, "1.00000e6"},
             {FPFormat::Fixed, 6, 9999999.9999995, "10000000.000000"},
             {FPFormat::Generic, 6, 9999999.9999995, "10000000.000000"},
             {FPFormat::Generic, 6, 99999999.5, "1.000000e8"},
             {FPFormat::Generic, 6, 0.09999995, "9.999995e-2"},
             {FPFormat::Fixed, 6, 1234567.0000005, "1234567.000000"},
             {FPFormat::Fixed, 6, 2.675, "2.675000"},
             {FPFormat::Exponent, 2, 2.675, "2.68e0"},
             {FPFormat::Fixed, 6, 0.1, "0.100000"},
             {FPFormat::Fixed, 6, 1e-7, "0.000000"},
             {FPFormat::Exponent, 6, 1e-5, "1.000000e-5"},
             {FPFormat::Fixed, 6, 1e13, "10000000000000.000000"},
             {FPFormat::Fixed, 6, 18446744073709.551615, "18446744073709.550000"}, // the last units a word holds
             {FPFormat::Fixed, 6, 18446744073709.56, "18446744073709.560000"},     // one beyond
             {FPFormat::Fixed, 6, 99999999999999.99, "99999999999999.980000"},
             {FPFormat::Fixed, 6, 1e16, "10000000000000000.000000"},
             {FPFormat::Exponent, 6, 1e22, "1.000000e22"},
             {FPFormat::Exponent, 6, 9.9999995e22, "1.000000e23"},
             {FPFormat::Exponent, 6, 5e-324, "5.000000e-324"},
             {FPFormat::Fixed, 6, 5e-324, "0.000000"},
             {FPFormat::Exponent, 6, 2.2250738585072014e-308, "2.225074e-308"}, // the least normal
             {FPFormat::Exponent, 6, -2.225073858507201e-308, "-2.225074e-308"}, // the largest subnormal
             {FPFormat::Exponent, 16, 1.7976931348623157e308, "1.7976931348623157e308"},
             {FPFormat::Fixed, 16, 0.1, "0.1000000000000000"},
             {FPFormat::Fixed, 6, -0.0, "-0.000000"},
             {FPFormat::Fixed, 0, -0.0, "-0"},
             {FPFormat::Exponent, 6, -0.0, "-0.000000e0"},
             {FPFormat::Generic, 2, -0.0, "-0.00"},
             {FPFormat::Fixed, 6, nan, "NaN"},
             {FPFormat::Exponent, 6, -inf, "-Infinity"},
             {FPFormat::Generic, 6, inf, "Infinity"}}) {
        EXPECT_EQ(render(RF::formatRealFloat(c.f, c.decs, c.x)), c.want) << c.want;
        EXPECT_EQ(render(RF::formatRealFloatGeneric(c.f, c.decs, c.x)), c.want) << c.want;
    }
}

// Numbers of ordinary size (where a fixed form's units fit a word), a few ulps about the powers
// of ten, and subnormals, at every count the word path takes and one past it, against the
// layouts over the digit text: the same characters in the same chunks.
TEST(FormatRealFloat, RoundedDigitsMatchTheDigitLayoutsOverManyNumbers) {
    std::mt19937_64 rng(62);
    auto layout = [](FPFormat fmt, Int decs, auto x) {
        return std::signbit(x) ? RF::detail::signedFmt(fmt, decs, RF::shortestDigits(-x)) : RF::doFmt(fmt, decs, RF::shortestDigits(x));
    };
    auto check = [&](auto x) {
        for (FPFormat fmt : {FPFormat::Exponent, FPFormat::Fixed, FPFormat::Generic})
            for (Int decs : {Int(-2), Int(0), Int(1), Int(2), Int(5), Int(6), Int(7), Int(12), Int(16), Int(17)}) {
                const Builder got = B::append(prefix(3), RF::formatRealFloat(fmt, decs, x));
                const Builder want = B::append(prefix(3), layout(fmt, decs, x));
                for (Int first : {12, 112})
                    ASSERT_EQ(chunksOf(got, first), chunksOf(want, first))
                        << std::hexfloat << static_cast<Double>(x) << " format " << int(fmt) << " decs " << decs;
            }
    };
    std::uniform_real_distribution<Double> ordinary(-1e6, 1e6);
    for (int i = 0; i < 1500; ++i) {
        const Double d = ordinary(rng);
        check(d);
        check(static_cast<Float>(d));
        // As many significant digits at other sizes, up to where the units leave a word.
        check(std::ldexp(d, int(rng() % 60) - 40));
    }
    for (int p = -20; p <= 22; ++p) {
        const Double t = std::pow(10.0, p);
        Double below = t, above = t;
        for (int k = 0; k < 3; ++k) {
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 1e300);
            check(below);
            check(-above);
        }
        check(t);
        check(static_cast<Float>(t));
    }
    for (int i = 0; i < 300; ++i) {
        const Double sub = std::bit_cast<Double>(rng() >> (12 + rng() % 52)); // subnormals of every width
        check(sub);
        check(-sub);
    }
}

} // namespace builder_realfloat_test_cpp
