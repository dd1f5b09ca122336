// Floating-point values are written and read straight from their IEEE bits; these tests hold
// that path to the encoding built through big integers, byte for byte and bit for bit.
#include "helpers.hpp"

#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace float_fastpath_test_cpp {

using namespace binary_test;
using qz::Int64;
using qz::Word32;
using qz::Word64;
using qz::Word8;
namespace BI = qz::Orvik::Num::Integer;

namespace {

using DL = std::numeric_limits<double>;
using FL = std::numeric_limits<float>;

Bytes generalBytes(double x) { return run(C::detail::putDoubleGeneral(x)); }
Bytes generalBytes(float x) { return run(C::detail::putFloatGeneral(x)); }
Word64 bitsOf(double x) { return std::bit_cast<Word64>(x); }
Word32 bitsOf(float x) { return std::bit_cast<Word32>(x); }

template <class F>
F generalDecode(const Bytes& b) {
    if constexpr (std::is_same_v<F, double>) {
        return G::runGet(C::detail::getDoubleGeneral(), lazy(b));
    } else {
        return G::runGet(C::detail::getFloatGeneral(), lazy(b));
    }
}

const std::vector<double>& doubleTable() {
    static const std::vector<double> t{
        0.0, -0.0, 1.0, -1.0, 0.5, 2.0, 3.0, 0.1, -0.1, 1.0 / 3, M_PI, -M_E,
        std::ldexp(1.0, 1023), std::ldexp(1.0, -1022), std::ldexp(1.0, -1074), std::ldexp(1.0, -1060), -std::ldexp(1.0, -1073),
        DL::max(), -DL::max(), DL::min(), -DL::min(), DL::denorm_min(), -DL::denorm_min(),
        std::nextafter(DL::min(), 0.0), std::nextafter(1.0, 2.0), std::nextafter(1.0, 0.0), 9007199254740993.0, 1e308, -1e-308,
        DL::infinity(), -DL::infinity(), DL::quiet_NaN(), -DL::quiet_NaN(), std::bit_cast<double>(Word64(0x7FF0000000000001ull)),
    };
    return t;
}

const std::vector<float>& floatTable() {
    static const std::vector<float> t{
        0.0f, -0.0f, 1.0f, -1.0f, 0.1f, -3.25f, std::ldexp(1.0f, 127), std::ldexp(1.0f, -126), std::ldexp(1.0f, -149),
        FL::max(), -FL::max(), FL::min(), FL::denorm_min(), -FL::denorm_min(), std::nextafter(FL::min(), 0.0f),
        FL::infinity(), -FL::infinity(), FL::quiet_NaN(), std::bit_cast<float>(Word32(0xFF800001u)),
    };
    return t;
}

// Random bit patterns cover every sign, exponent field (subnormals, infinities, NaNs included)
// and fraction shape.
std::vector<double> randomDoubles() {
    std::mt19937_64 gen(20261217);
    std::vector<double> v;
    for (int j = 0; j < 3000; ++j) v.push_back(std::bit_cast<double>(gen()));
    // Small exponent fields are rare among random words: add subnormals and near-subnormals.
    for (int j = 0; j < 500; ++j) v.push_back(std::bit_cast<double>(gen() & 0x801FFFFFFFFFFFFFull));
    return v;
}
std::vector<float> randomFloats() {
    std::mt19937_64 gen(7);
    std::vector<float> v;
    for (int j = 0; j < 3000; ++j) v.push_back(std::bit_cast<float>(static_cast<Word32>(gen())));
    for (int j = 0; j < 500; ++j) v.push_back(std::bit_cast<float>(static_cast<Word32>(gen()) & 0x80FFFFFFu));
    return v;
}

template <class F>
void expectSameAsGeneral(const std::vector<F>& xs) {
    for (F x : xs) {
        Bytes fast = enc(x);
        ASSERT_EQ(fast, generalBytes(x)) << std::hexfloat << x;
        F viaFast = G::runGet(C::get<F>(), lazy(fast));
        F viaGeneral = generalDecode<F>(fast);
        ASSERT_EQ(bitsOf(viaFast), bitsOf(viaGeneral)) << std::hexfloat << x;
        if (std::isfinite(x) && x != 0) {
            ASSERT_EQ(bitsOf(viaFast), bitsOf(x)) << std::hexfloat << x;
        }
    }
}

// A list of them, read whole and fed in pieces.
template <class F>
void expectListSameAsGeneral(std::vector<F> xs) {
    auto o = decodeAs<std::vector<F>>(enc(xs));
    ASSERT_TRUE(o.ok) << o.message;
    ASSERT_EQ(o.value->size(), xs.size());
    for (std::size_t j = 0; j < xs.size(); ++j) ASSERT_EQ(bitsOf((*o.value)[j]), bitsOf(generalDecode<F>(generalBytes(xs[j]))));
}

TEST(FloatFastPath, DoublesMatchTheBigNumberForm) {
    expectSameAsGeneral(doubleTable());
    std::vector<double> random = randomDoubles();
    expectSameAsGeneral(random);
    expectListSameAsGeneral(doubleTable());
    expectListSameAsGeneral(std::vector<double>(random.end() - 300, random.end()));
}

TEST(FloatFastPath, FloatsMatchTheBigNumberForm) {
    expectSameAsGeneral(floatTable());
    std::vector<float> random = randomFloats();
    expectSameAsGeneral(random);
    expectListSameAsGeneral(floatTable());
    expectListSameAsGeneral(std::vector<float>(random.end() - 300, random.end()));
}

TEST(FloatFastPath, ExactBytes) {
    // Zero (of either sign) is the small form with exponent 0; a finite double is always 25 bytes.
    EXPECT_EQ(enc(-0.0), Bytes(13, 0));
    EXPECT_EQ(enc(-2.0), cat({{1, 0xFF}, count(7), {0, 0, 0, 0, 0, 0, 0x10}, count(-51)}));
    EXPECT_EQ(enc(DL::denorm_min()), cat({{1, 1}, count(7), {0, 0, 0, 0, 0, 0, 0x10}, count(-1126)}));
    EXPECT_EQ(enc(DL::max()), cat({{1, 1}, count(7), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F}, count(971)}));
    // Infinity decomposes with the exponent field taken as a normal one and reads back as infinity.
    EXPECT_EQ(enc(DL::infinity()), cat({{1, 1}, count(7), {0, 0, 0, 0, 0, 0, 0x10}, count(972)}));
    EXPECT_EQ(enc(-0.0f), Bytes(13, 0));
    EXPECT_EQ(enc(FL::denorm_min()), cat({{0, 0, 0x80, 0, 0}, count(-172)}));
    EXPECT_EQ(enc(-FL::max()), cat({{0, 0xFF, 0x00, 0x00, 0x01}, count(104)}));
}

// Encodings that put never writes still read exactly as the big-number construction reads
// them, whichever reader takes them.
TEST(FloatFastPath, OtherEncodingsReadAsTheGeneralForm) {
    auto big = [](Word8 tag, Word8 sign, const Bytes& mag, Int64 e) { return cat({{tag, sign}, count(static_cast<Int64>(mag.size())), mag, count(e)}); };
    auto small = [](qz::Int32 m, Int64 e) {
        Bytes b{0, 0, 0, 0, 0};
        for (int j = 4; j >= 1; --j, m >>= 8) b[static_cast<std::size_t>(j)] = static_cast<Word8>(m);
        return cat({b, count(e)});
    };
    std::vector<Bytes> inputs{
        big(1, 1, {0, 0, 0, 0, 0, 0, 0x08}, 0),             // a mantissa below 2^52
        big(1, 1, {1, 0, 0, 0, 0, 0, 0x20}, -60),           // 2^53 + 1: rounded
        big(1, 1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 10),
        big(1, 0, {0, 0, 0, 0, 0, 0, 0x10}, 3),             // any sign byte but 01 is negative
        big(7, 1, {0, 0, 0, 0, 0, 0, 0x10}, 3),             // any tag but 00 is the big form
        big(1, 1, {0, 0, 0, 0, 0, 0, 0}, 5),                // a zero magnitude
        big(1, 0xFF, {0, 0, 0, 0, 0, 0, 0x10}, 972),        // overflow
        big(1, 1, {0, 0, 0, 0, 0, 0, 0x10}, -1130),         // underflow with rounding to a subnormal
        big(1, 1, {0, 0, 0, 0, 0, 0, 0x18}, -1127),
        big(1, 1, {0, 0, 0, 0, 0, 0, 0x10}, INT64_MIN),
        big(1, 1, {0, 0, 0, 0, 0, 0, 0x10}, INT64_MAX),
        big(1, 1, {5}, 2),                                  // short magnitudes
        big(1, 1, {1, 0, 0, 0, 0, 0, 0, 0, 1}, -70),        // a magnitude beyond a machine word
        small(0, 99), small(-1, 0), small(INT32_MAX, 1000), small(INT32_MIN, -1100), small(0x00800000, -150), small(0x00FFFFFF, 104),
    };
    for (const Bytes& b : inputs) {
        Bytes doubled = cat({count(2), b, b});
        auto d = decodeAs<double>(b);
        ASSERT_TRUE(d.ok) << d.message;
        EXPECT_EQ(bitsOf(*d.value), bitsOf(generalDecode<double>(b)));
        auto f = decodeAs<float>(b);
        ASSERT_TRUE(f.ok) << f.message;
        EXPECT_EQ(bitsOf(*f.value), bitsOf(generalDecode<float>(b)));
        // In a list the element after an uncommon one is read as before.
        auto ds = decodeAs<std::vector<double>>(cat({count(3), enc(1.5), b, enc(-2.5)}));
        ASSERT_TRUE(ds.ok) << ds.message;
        EXPECT_EQ(bitsOf((*ds.value)[1]), bitsOf(generalDecode<double>(b)));
        EXPECT_EQ((*ds.value)[2], -2.5);
    }
}

TEST(FloatFastPath, ListsAcrossChunksAndShortInput) {
    std::vector<double> ds = doubleTable();
    Bytes b = enc(ds);
    Bytes expected = count(static_cast<Int64>(ds.size()));
    for (double x : ds) expected = cat({expected, generalBytes(x)});
    EXPECT_EQ(b, expected);
    auto o = decodeAs<std::vector<double>>(b); // whole, and in pieces of 1, 3 and 4096 bytes
    ASSERT_TRUE(o.ok);
    ASSERT_EQ(o.value->size(), ds.size());
    for (std::size_t j = 0; j < ds.size(); ++j) EXPECT_EQ(bitsOf((*o.value)[j]), bitsOf(generalDecode<double>(generalBytes(ds[j]))));

    std::vector<float> fs = floatTable();
    Bytes fb = enc(fs);
    EXPECT_EQ(fb.size(), 8 + 13 * fs.size());
    EXPECT_EQ(run(C::putList(fs)), run(C::defaultPutList(fs)));
    auto fo = decodeAs<std::vector<float>>(fb);
    ASSERT_TRUE(fo.ok);
    EXPECT_EQ(fo.value->size(), fs.size());

    // Input ending inside an element fails where the field that runs short starts (for the
    // magnitude's byte list: where the input ends), the same way however it is fed.
    Bytes three = enc(std::vector<double>{1.5, 0.0, -2.5}); // elements at 8, 33 and 46
    ASSERT_EQ(three.size(), 71u);
    for (auto [len, at] : std::vector<std::pair<std::size_t, Int64>>{{59, 59}, {51, 48}, {66, 63}, {40, 38}}) {
        expectFail<std::vector<double>>(Bytes(three.begin(), three.begin() + static_cast<std::ptrdiff_t>(len)), at, "not enough bytes");
    }
    Bytes twoFloats = enc(std::vector<float>{1.0f, 2.0f});
    expectFail<std::vector<float>>(Bytes(twoFloats.begin(), twoFloats.begin() + 21 + 7), 21 + 5, "not enough bytes");
    expectFail<std::vector<float>>(Bytes(twoFloats.begin(), twoFloats.begin() + 21 + 3), 21 + 1, "not enough bytes");
}

} // namespace

}  // namespace float_fastpath_test_cpp
